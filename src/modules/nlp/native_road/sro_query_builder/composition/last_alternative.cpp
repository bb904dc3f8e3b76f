/*
 * Rewrites a copy of the WHERE tree so that a condition joined by AND moves into one branch of an
 * OR. The reading of the ask supplies three values: the first alternative, the last one and the
 * added condition. take_condition removes the added condition from its chain, last_alternative
 * then finds the branch to receive it, and the two are joined there in brackets. If a step finds
 * nothing, no value is returned and the caller's tree is untouched.
 */
#include "modules/nlp/native_road/sro_query_builder/composition/last_alternative.h"

#include <cstdlib>
#include <variant>

#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/alternatives.h"

namespace zembrota::sro_query_builder {
namespace {

using reading::WrittenValue;

// A negated filter never matches. Numbers are compared as numbers, so a stored "5.0" equals 5, and
// the stored text must parse to its end; texts are compared without regard to case.
bool compares_value(const query::Filter& f, const WrittenValue& v) {
  if (f.negated) return false;
  if (f.operand.kind == query::Operand::Kind::Number) {
    if (!v.number) return false;
    char* end = nullptr;
    const double stored = std::strtod(f.operand.value.c_str(), &end);
    return end && *end == '\0' && stored == *v.number;
  }
  return f.operand.kind == query::Operand::Kind::Text && detail::lower(f.operand.value) == detail::lower(v.text);
}

// Whether a condition (or one of its chain's items, at any depth) compares
// the value.
bool holds(const query::Condition& c, const WrittenValue& v) {
  if (const auto* f = std::get_if<query::Filter>(&c.node)) return compares_value(*f, v);
  if (const auto* chain = std::get_if<query::Chain>(&c.node))
    for (const query::ChainItem& item : chain->items)
      if (holds(item.condition, v)) return true;
  return false;
}

// An item's joint ties it to the one before, so the first item has none to judge by. The
// Alternatives spelling makes the later items alternatives whatever their joint says.
bool alternative_at(const query::Chain& chain, std::size_t i) {
  return i > 0 && (chain.items[i].joint == query::Joint::Or || chain.spelling == query::Spelling::Alternatives);
}

// The chain of OR whose items hold the first value and, later, the last one
// as an alternative: the last one's item; none when no chain does.
query::ChainItem* last_alternative(query::Condition& c, const WrittenValue& first, const WrittenValue& last) {
  auto* chain = std::get_if<query::Chain>(&c.node);
  if (!chain) return nullptr;
  // Nested chains are searched first, so the innermost fitting item is returned. The pointer leads
  // into the tree passed in and holds only while the chains around it keep their items.
  for (query::ChainItem& item : chain->items)
    if (query::ChainItem* deeper = last_alternative(item.condition, first, last)) return deeper;
  for (std::size_t i = 0; i < chain->items.size(); ++i) {
    if (!holds(chain->items[i].condition, first)) continue;
    for (std::size_t j = i + 1; j < chain->items.size(); ++j)
      if (alternative_at(*chain, j) && holds(chain->items[j].condition, last) &&
          !holds(chain->items[j].condition, first))
        return &chain->items[j];
  }
  return nullptr;
}

// Takes out of its chain the item joined by AND that compares the value
// and none of the alternatives'.
std::optional<query::Condition> take_condition(query::Condition& c, const reading::LastAlternativeCondition& found) {
  auto* chain = std::get_if<query::Chain>(&c.node);
  if (!chain) return std::nullopt;
  for (std::size_t i = 0; i < chain->items.size(); ++i) {
    query::ChainItem& item = chain->items[i];
    // An item that holds an alternative is never taken itself, but the added condition may sit in
    // a chain within it.
    if (holds(item.condition, found.first) || holds(item.condition, found.last)) {
      if (auto taken = take_condition(item.condition, found)) return taken;
      continue;
    }
    // Only an item tied by AND to those before it qualifies; taking out a branch of an OR would
    // change which records the rest selects.
    if (i == 0 || item.joint != query::Joint::And || chain->spelling == query::Spelling::Alternatives ||
        !holds(item.condition, found.added))
      continue;
    query::Condition taken = std::move(item.condition);
    chain->items.erase(chain->items.begin() + static_cast<std::ptrdiff_t>(i));
    return taken;
  }
  return std::nullopt;
}

}  // namespace

std::optional<query::Condition> with_the_last_alternative_condition(const ConversionState& state,
                                                                    std::string_view executable_command_type,
                                                                    const std::optional<query::Condition>& where) {
  if (!detail::is_sql_command_type(executable_command_type) || !where) return std::nullopt;
  const auto kept_reading = sentence_reading(state);
  const reading::AskReading& read = *kept_reading;
  // With no words, size() - 1 below would wrap around.
  if (read.words.empty()) return std::nullopt;
  const auto found = reading::condition_of_the_last_alternative(read, 0, read.words.size() - 1);
  if (!found) return std::nullopt;
  query::Condition moved = *where;
  // The removal comes before the search for the alternative, because erasing an item shifts its
  // neighbours and could leave a pointer found earlier dangling.
  std::optional<query::Condition> taken = take_condition(moved, *found);
  if (!taken) return std::nullopt;
  query::ChainItem* last = last_alternative(moved, found->first, found->last);
  if (!last) return std::nullopt;
  // For "(points = 5 OR points = 2) AND hours = 6", hours = 6 has been taken out and last is
  // points = 2, which now becomes (points = 2 AND hours = 6). The brackets keep the AND within
  // that branch.
  last->condition = query::chain_of(
      query::Spelling::Bracketed,
      {query::chain_of(query::Spelling::Conjuncts, {std::move(last->condition), std::move(*taken)})});
  hostkit::pn_log(1, {"Condition of", found->added.text, "joined to the last alternative,", found->last.text});
  return moved;
}

}  // namespace zembrota::sro_query_builder
