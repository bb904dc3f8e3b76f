#include "modules/nlp/native_road/sro_query_builder/conversion/times_of_a_record.h"

#include <algorithm>
#include <string>
#include <vector>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

// A stem shorter than this opens too many words to name one table by.
constexpr std::size_t kShortestVerbStem = 4;

bool asks_for_times(const ConversionState& state) {
  const auto kept_reading = sentence_reading(state);
  const reading::AskReading& read = *kept_reading;
  return std::any_of(read.demands.begin(), read.demands.end(), [](const reading::Demand& d) {
    return d.construct == reading::Construct::Count && d.occurrences;
  });
}

// What a verb's nouns of its events open with: the lemma without the vowel
// its forms drop ("rent" of "rented", "reserv" of "reserved"; "prest" of
// "prestar" for "préstamos").
std::string verb_stem(const std::string& lemma, std::string_view locale) {
  std::string stem = lexicon::folded(lemma);
  if (locale.substr(0, 2) == "es") {
    for (const reading::VocabularyRow* row :
         reading::construct_file_rows_of("es", reading::Construct::InfinitiveEnding))
      if (stem.size() > 2 && stem.ends_with(row->words.front())) {
        stem.resize(stem.size() - row->words.front().size());
        break;
      }
  } else if (stem.size() > 1 && stem.back() == 'e') {
    stem.pop_back();
  }
  return stem;
}

std::vector<std::string> verb_stems(const ConversionState& state) {
  std::vector<std::string> stems;
  for (const accounting::AskToken& token : sentence_ask_tokens(state))
    if (token.pos == "VERB" && !token.quoted)
      if (std::string stem = verb_stem(token.lemma, state.locale); stem.size() >= kShortestVerbStem)
        stems.push_back(std::move(stem));
  return stems;
}

bool name_opens_with_a_stem(const std::string& table, const std::vector<std::string>& stems) {
  for (const std::string& word : schema_loader::read_name(table).words) {
    const std::string written = lexicon::folded(word);
    for (const std::string& stem : stems)
      if (written.starts_with(stem)) return true;
  }
  return false;
}

// The query counts the rows of its one table, ungrouped.
bool counts_one_tables_rows(const query::TypedQuery& typed) {
  const query::Query& q = typed.rows;
  if (q.from.size() != 1 || !q.where || !q.group_by.empty() || q.having || typed.kept_groups_counted_as ||
      q.select.size() != 1)
    return false;
  const query::Expression& shown = q.select.front().value;
  return shown.kind == query::Expression::Kind::Summary && shown.aggregate.counts() && !shown.aggregate.distinct;
}

// The conditions are held to a text of one of the table's columns, and hold
// nothing nested or negated.
bool held_to_a_text_of(const query::Condition& where, const std::string& table) {
  const query::QueryFacts facts = query::facts_of(where);
  return facts.nested_queries == 0 && !facts.exists && !facts.negation() &&
         std::any_of(facts.comparisons.begin(), facts.comparisons.end(), [&](const query::Comparison& c) {
           return !c.texts.empty() && !c.other_column && detail::lower(c.column.table) == detail::lower(table);
         });
}

// The conditions without the related rows of `table` they require: rows
// joined to each counted row hold them.
query::Condition without_related_rows_of(const query::Condition& where, const std::string& table) {
  const auto* chain = std::get_if<query::Chain>(&where.node);
  if (!chain) return where;
  query::Chain kept = *chain;
  const std::size_t removed = std::erase_if(kept.items, [&](const query::ChainItem& item) {
    const auto* related = std::get_if<query::RelatedRows>(&item.condition.node);
    return related && related->must_exist && related->tables.size() == 1 &&
           detail::lower(related->tables.front()) == detail::lower(table);
  });
  // A chain of two parts written one after the other ("WHERE ... AND
  // EXISTS ...") left with one is that part alone.
  if (removed > 0 && kept.items.size() == 1) return kept.items.front().condition;
  if (kept.items.empty()) return where;
  return query::Condition{std::move(kept)};
}

query::Condition joined_before(query::Condition join, const query::Condition& where) {
  if (const auto* chain = std::get_if<query::Chain>(&where.node); chain && chain->spelling == query::Spelling::Where) {
    query::Chain joined = *chain;
    joined.items.insert(joined.items.begin(), query::ChainItem{query::Joint::And, std::move(join)});
    return query::Condition{std::move(joined)};
  }
  return query::chain_of(query::Spelling::Where, {std::move(join), where});
}

}  // namespace

std::optional<query::TypedQuery> with_the_times_of_the_record(const ConversionState& state,
                                                              const query::TypedQuery& typed) {
  if (!state.schema_relations || !counts_one_tables_rows(typed) || !asks_for_times(state)) return std::nullopt;
  const std::vector<std::string> stems = verb_stems(state);
  const auto naming = sentence_schema_naming(state);
  if (stems.empty() || !naming) return std::nullopt;
  const std::string& table = typed.rows.from.front();
  std::optional<TableLink> found;
  for (const TableLink& link : table_links(*state.schema_relations, *naming)) {
    const bool refers_to_the_table =
        detail::lower(link.to.table) == detail::lower(table) && detail::lower(link.from.table) != detail::lower(table);
    if (!refers_to_the_table || !name_opens_with_a_stem(link.from.table, stems))
      continue;
    if (found) return std::nullopt;  // two tables, or one referring twice
    found = link;
  }
  if (!found) return std::nullopt;
  const query::Condition held = without_related_rows_of(*typed.rows.where, found->from.table);
  if (!held_to_a_text_of(held, table)) return std::nullopt;
  query::TypedQuery counted = typed;
  counted.rows.from.push_back(found->from.table);
  query::Condition join{query::Join{.links = {{found->from, found->to}}, .tables = {found->from.table, table}}};
  counted.rows.where = joined_before(std::move(join), held);
  return counted;
}

}  // namespace zembrota::sro_query_builder
