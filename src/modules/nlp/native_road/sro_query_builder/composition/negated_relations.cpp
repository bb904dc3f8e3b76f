#include "modules/nlp/native_road/sro_query_builder/composition/negated_relations.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder {

namespace negated_relation_words {

using accounting::AskToken;

// Words after "no"/"not" that make it the negation of a comparison ("no
// more than 3", "not older than 30", "no más de 5").
bool compares(const AskToken& t, const std::string& locale) {
  if (t.tag == "JJR" || t.tag == "RBR") return true;
  return reading::construct_file_value(locale, reading::Construct::Comparing, t.lower) != nullptr;
}

// How the word negates a relation by the negation rows of the vocabulary of
// the ask's language ("" for a word that negates none).
std::string_view negation_kind(const AskToken& t, const std::string& locale) {
  const std::string* kind = reading::construct_file_value(locale, reading::Construct::Negation, t.lower);
  return kind ? std::string_view(*kind) : std::string_view();
}

// The words that negate on their own, whatever follows.
bool negates_alone(const AskToken& t, const std::string& locale) {
  const std::string_view kind = negation_kind(t, locale);
  return kind == reading::kNegatesAlone || kind == reading::kNegatesAgain;
}

// "no" and "not" negate what follows unless a comparison does.
bool negates_what_follows(const std::vector<AskToken>& tokens, std::size_t i, const std::string& locale) {
  const bool word = reading::negates_what_follows(locale, tokens[i].lower) ||
                    reading::is_contracted_negation(locale, tokens[i].lower);
  if (!word) return false;
  return i + 1 < tokens.size() && !compares(tokens[i + 1], locale);
}

bool is_cue(const std::vector<AskToken>& tokens, std::size_t i, const std::string& locale) {
  if (tokens[i].quoted) return false;
  return negates_alone(tokens[i], locale) || negates_what_follows(tokens, i, locale);
}

// A word in the scope of "no" that repeats the negation ("no tienen ningún
// pedido", "no han comprado nunca").
bool repeats_the_negation(const AskToken& t, const std::string& locale) {
  return negation_kind(t, locale) == reading::kNegatesAgain;
}

// Where the clause of a negation ends: punctuation, a conjunction, a
// relative word that starts another clause.
bool ends_the_clause(const AskToken& t) {
  if (t.quoted) return false;
  if (std::none_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; }))
    return t.text != "'" && t.text != "\"" && t.text != "`" && t.text != "``" && t.text != "''";
  // A conjunction, unless it opens the alternatives ("either"), a relative
  // word, a word of contrast, or one that starts the next request ("then").
  using reading::Construct;
  const std::string* opens = reading::either_language_value(Construct::Either, t.lower);
  const std::string* next_request = reading::either_language_value(Construct::NextRequest, t.lower);
  return (is_word_of_class("", WordClass::Coordinator, t.lower) && !(opens && *opens == reading::kOpensAlternatives)) ||
         is_word_of_class("", WordClass::Relative, t.lower) || is_word_of_class("", WordClass::Whose, t.lower) ||
         is_word_of_class("", WordClass::Contrast, t.lower) || (next_request && next_request->empty());
}

}  // namespace negated_relation_words

std::optional<NegationScope> relation_negation_scope(const std::vector<accounting::AskToken>& tokens,
                                                     const std::string& locale) {
  namespace w = negated_relation_words;
  std::optional<NegationScope> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!w::is_cue(tokens, i, locale)) continue;
    if (found && i <= found->last && w::repeats_the_negation(tokens[i], locale)) {
      found->negation_words.push_back(tokens[i].lower);
      continue;
    }
    if (found) return std::nullopt;  // two negations: which relation each negates is not told
    NegationScope scope{.cue = i, .first = i + 1, .last = i, .negation_words = {tokens[i].lower}};
    for (std::size_t k = i + 1; k < tokens.size() && !w::ends_the_clause(tokens[k]); ++k) scope.last = k;
    if (scope.last < scope.first) return std::nullopt;
    // "not a single truck", "no single order": "single" stresses the negation.
    for (std::size_t k = scope.first; k <= scope.last && k <= scope.first + 1; ++k)
      if (reading::either_language_value(reading::Construct::NegationStress, tokens[k].lower))
        scope.negation_words.push_back(tokens[k].lower);
    found = scope;
  }
  return found;
}

namespace negated_relation_words {

std::string singular(std::string w) {
  if (w.size() > 4 && w.ends_with("ies")) return w.substr(0, w.size() - 3) + "y";
  if (w.size() > 3 && w.ends_with("s") && !w.ends_with("ss")) return w.substr(0, w.size() - 1);
  return w;
}

bool same_word(const AskToken& t, const std::string& word) {
  return t.lower == word || t.lemma == word || singular(t.lower) == singular(word);
}

// The table's name without the part every table's name starts with; the
// name as it is when there is none.
std::string without_the_table_prefix(const std::string& table, const RecordNaming& naming) {
  if (naming.table_prefix.empty()) return table;
  const std::vector<std::string> parts = schema_loader::written_parts(table);
  if (parts.size() < 2 || detail::lower(parts.front()) != naming.table_prefix) return table;
  return detail::join({parts.begin() + 1, parts.end()}, "_");
}

// Whether the word is the whole of another record's name ("glasshouse" of
// the Glasshouses beside a Glasshouse_Sensors).
bool whole_name_of_another(const std::string& word, const std::vector<std::string>& other_names) {
  return std::any_of(other_names.begin(), other_names.end(), [&](const std::string& other) {
    const std::vector<std::string> words = detail::letter_digit_words(detail::lower(other));
    return words.size() == 1 && singular(words.front()) == singular(word);
  });
}

// A record found through a link of the schema carries its table's own name
// ("Crate_Labels" beside the crates the ask names): the words of that name
// that are the whole name of another record of the ask stand for that one,
// not for this ("orders that have no items": only "items" places the
// link's rows). A link named only by the records it links has no words of
// its own: it goes with the related rows, inside the block.
std::string words_of_its_own(const std::string& name, const std::string& svo_name,
                             const std::vector<std::string>& other_names) {
  if (detail::lower(svo_name) != detail::lower(name)) return svo_name;
  std::string out;
  for (const std::string& word : detail::letter_digit_words(detail::lower(svo_name)))
    if (!whole_name_of_another(word, other_names)) out += (out.empty() ? "" : " ") + word;
  return out;
}

// Where the words a record was found for stand in the ask: inside the scope,
// outside it, or both.
struct Placement {
  bool inside = false;
  bool outside = false;
};

Placement placement_of(const std::vector<AskToken>& tokens, const NegationScope& scope, const std::string& svo_name,
                       const std::string& locale, const std::function<bool(const AskToken&)>& names_record,
                       const std::vector<std::string>& other_names = {}) {
  Placement out;
  auto place = [&](std::size_t k) { (k >= scope.first && k <= scope.last ? out.inside : out.outside) = true; };
  // "judges that never judged a show": a verb inside the scope is the
  // negated relation, whatever record its stem names.
  auto verb_inside = [&](std::size_t k) { return k >= scope.first && k <= scope.last && tokens[k].pos == "VERB"; };
  for (const std::string& word : detail::letter_digit_words(detail::lower(svo_name))) {
    if (is_function_word(locale, word)) continue;
    for (std::size_t k = 0; k < tokens.size(); ++k)
      if (k != scope.cue && !verb_inside(k) && same_word(tokens[k], word)) place(k);
  }
  // The schema's naming places a record whose own words the ask does not
  // hold, by the words that name no other record of the ask ("crops" of
  // "crops without any blight" is the crops', not the Crop_blight's).
  auto names_another = [&](const AskToken& t) {
    return whole_name_of_another(t.lower, other_names) || whole_name_of_another(t.lemma, other_names);
  };
  if (names_record && !out.inside && !out.outside)
    for (std::size_t k = 0; k < tokens.size(); ++k)
      if (k != scope.cue && !tokens[k].quoted && !is_function_word(locale, tokens[k].lower) &&
          !names_another(tokens[k]) && names_record(tokens[k]))
        place(k);
  return out;
}

// The one entity type that words inside the scope name and the answer does
// not keep; "" for none or several.
std::string the_one_type_named_inside(const std::vector<AskToken>& tokens, const NegationScope& scope,
                                      const std::string& locale, const RecordNaming& naming,
                                      const std::set<std::string>& kept) {
  std::set<std::string> named;
  for (std::size_t k = scope.first; k <= scope.last; ++k) {
    if (tokens[k].quoted || is_function_word(locale, tokens[k].lower)) continue;
    for (const std::string& type : naming.entity_types_named(tokens[k]))
      if (!kept.count(type)) named.insert(type);
  }
  return named.size() == 1 ? *named.begin() : "";
}

}  // namespace negated_relation_words

std::optional<NegatedRelation> negated_relation(const std::vector<accounting::AskToken>& tokens,
                                                const std::string& locale,
                                                const SRO_sentence_schema_class& schema,
                                                const RecordNaming& naming) {
  namespace w = negated_relation_words;
  const std::optional<NegationScope> scope = relation_negation_scope(tokens, locale);
  if (!scope) return std::nullopt;
  NegatedRelation out{.scope = *scope};
  bool sound = true;
  std::set<std::string> owners_inside;
  auto place = [&](const std::string& name, const std::string& svo_name, const std::string& attribute_name,
                   const std::vector<std::string>& other_names = {}) {
    if (detail::is_blank_name(name)) return;
    const bool attribute = !attribute_name.empty();
    std::function<bool(const w::AskToken&)> names_record;
    if (!attribute && naming.names_entity_type)
      names_record = [&](const w::AskToken& t) { return naming.names_entity_type(t, name); };
    const w::Placement p = w::placement_of(tokens, *scope, svo_name, locale, names_record, other_names);
    if (p.inside && p.outside && !attribute) sound = false;
    if (p.outside) out.kept_entity_types.insert(name);
    else if (p.inside && attribute) owners_inside.insert(name);
    else if (p.inside) out.negated_entity_types.insert(name);
  };
  // The words each entity type of the ask was found for; its table's name
  // names it too, with the part every table's name starts with set aside
  // ("branch" of tbl_branch).
  std::vector<std::pair<std::string, std::string>> found_for;
  for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
    each_record(*list, [&](const Element& e) {
      if (const auto* t = e.entity_type()) found_for.emplace_back(t->schema_entity_type_name, t->svo_name);
    });
  for (const auto& [name, svo_name] : found_for) {
    std::vector<std::string> other_names;
    for (const auto& [other, other_svo] : found_for)
      if (other != name) other_names.insert(other_names.end(), {other_svo, other, w::without_the_table_prefix(other, naming)});
    place(name, w::words_of_its_own(name, svo_name, other_names), "", other_names);
  }
  for (const auto* list : {&schema.sentence_schema_attributes, &schema.sentence_schema_orders,
                           &schema.sentence_schema_groups})
    each_record(*list, [&](const Element& e) {
      if (const auto* a = e.attribute())
        place(a->schema_attribute_subject_name, a->svo_name, a->schema_attribute_name);
    });
  if (!sound || out.kept_entity_types.empty()) return std::nullopt;
  if (out.negated_entity_types.empty()) {
    if (!owners_inside.empty() || !naming.entity_types_named) return std::nullopt;
    out.unjoined_negated_entity_type = w::the_one_type_named_inside(tokens, *scope, locale, naming, out.kept_entity_types);
    if (out.unjoined_negated_entity_type.empty()) return std::nullopt;
    return out;
  }
  for (const std::string& name : out.negated_entity_types)
    if (out.kept_entity_types.count(name)) return std::nullopt;
  // An attribute named inside the scope of an entity type the answer keeps
  // would be a condition on the kept records, not on the negated ones.
  for (const std::string& owner : owners_inside)
    if (!out.negated_entity_types.count(owner)) return std::nullopt;
  return out;
}

std::optional<query::Condition> where_without_negated_rows(const std::optional<query::Condition>& where,
                                                           const std::vector<std::string>& outer_tables,
                                                           const std::vector<std::string>& negated_tables) {
  return where_split_around_related_rows(where, outer_tables, negated_tables, false);
}

std::optional<query::Condition> where_split_around_related_rows(const std::optional<query::Condition>& where,
                                                                const std::vector<std::string>& outer_tables,
                                                                const std::vector<std::string>& negated_tables,
                                                                bool must_exist) {
  if (!where || outer_tables.empty() || negated_tables.empty()) return std::nullopt;
  const query::Conjuncts conjuncts = query::conjuncts_of(*where);
  if (conjuncts.joined_by_or) return std::nullopt;
  std::vector<query::Condition> kept, inner;
  bool correlated = false;
  for (const query::Condition& condition : conjuncts.conditions) {
    if (query::negates(condition)) return std::nullopt;
    if (!query::reads_any_of(condition, negated_tables)) {
      kept.push_back(condition);
      continue;
    }
    correlated = correlated || query::reads_any_of(condition, outer_tables);
    inner.push_back(condition);
  }
  if (!correlated) return std::nullopt;
  kept.push_back(query::Condition{query::RelatedRows{
      .must_exist = must_exist,
      .tables = negated_tables,
      .where = std::make_shared<query::Condition>(query::chain_of(query::Spelling::Conjuncts, std::move(inner)))}});
  return query::chain_of(query::Spelling::BesideMissingRows, std::move(kept));
}

std::optional<query::Condition> where_with_unjoined_negated_table(const std::optional<query::Condition>& where,
                                                                  const std::string& table, const query::Link& link) {
  query::Condition missing{query::RelatedRows{
      .must_exist = false,
      .tables = {table},
      .where = std::make_shared<query::Condition>(query::Join{.links = {link}, .tables = {link.from.table, link.to.table}})}};
  if (!where) return missing;
  const query::Conjuncts conjuncts = query::conjuncts_of(*where);
  for (const query::Condition& condition : conjuncts.conditions)
    if (query::negates(condition)) return std::nullopt;
  std::vector<query::Condition> kept =
      conjuncts.joined_by_or ? std::vector{query::chain_of(query::Spelling::Bracketed, {*where})} : conjuncts.conditions;
  kept.push_back(std::move(missing));
  return query::chain_of(query::Spelling::BesideMissingRows, std::move(kept));
}

}  // namespace zembrota::sro_query_builder
