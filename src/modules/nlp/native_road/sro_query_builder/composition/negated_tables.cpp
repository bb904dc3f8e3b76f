#include "modules/nlp/native_road/sro_query_builder/composition/negated_tables.h"

#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/composition/negated_relations.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder {

namespace negated_tables_detail {

using detail::is_blank_name;
using detail::is_sql_command_type;

// The one link between `table` and one of `others` by the schema's
// relations; none for none or several.
std::optional<query::Link> the_one_link(const ConversionState& state, const std::string& type_name,
                                        const std::vector<std::string>& others) {
  namespace col = schema_loader::col;
  if (!state.schema_relations || !state.schema_entity_types) return std::nullopt;
  const Frame& relations = *state.schema_relations;
  for (const char* column : {col::CARDINALITY, col::SUBJECT_ENTITY_TYPE_NAME, col::OBJECT_ENTITY_TYPE_NAME,
                             col::SUBJECT_ENTITY_TYPE_COLUMNS, col::OBJECT_ENTITY_TYPE_COLUMNS})
    if (!relations.has_column(column)) return std::nullopt;
  const Frame& types = schema_table(state.schema_entity_types, "entity-type");
  const auto text = [&](std::size_t row, const char* column) {
    const Value& cell = relations.at(row, column);
    return cell.is_text() ? cell.as_text() : std::string();
  };
  const std::string table = entity_type_table_name(types, type_name);
  std::vector<query::Link> links;
  for (std::size_t row = 0; row < relations.rows(); ++row) {
    const std::string cardinality = text(row, col::CARDINALITY);
    if (cardinality != schema_loader::CARDINALITY_MANY_TO_ONE && cardinality != schema_loader::CARDINALITY_ONE_TO_MANY)
      continue;
    // The side that refers (the many side) to the side referred to.
    const bool many_first = cardinality == schema_loader::CARDINALITY_MANY_TO_ONE;
    const std::string subject = text(row, col::SUBJECT_ENTITY_TYPE_NAME), object = text(row, col::OBJECT_ENTITY_TYPE_NAME);
    if ((many_first ? subject : object) != type_name) continue;
    const std::string other = entity_type_table_name(types, many_first ? object : subject);
    if (std::find(others.begin(), others.end(), other) == others.end()) continue;
    const auto subject_columns = schema_loader::list_cell_items(relations.at(row, col::SUBJECT_ENTITY_TYPE_COLUMNS));
    const auto object_columns = schema_loader::list_cell_items(relations.at(row, col::OBJECT_ENTITY_TYPE_COLUMNS));
    if (subject_columns.size() != 1 || object_columns.size() != 1) return std::nullopt;
    // Written from the referring side, whichever way the row reads.
    const std::string& referring = many_first ? subject_columns.front() : object_columns.front();
    const std::string& referred = many_first ? object_columns.front() : subject_columns.front();
    const query::Link link{{table, referring}, {other, referred}};
    if (std::find(links.begin(), links.end(), link) == links.end()) links.push_back(link);
  }
  if (links.size() != 1) return std::nullopt;
  return links.front();
}

// "drivers who did not get fined": the reading kept the drivers and
// joined nothing; the fines, named inside the negation, are linked to them
// by the schema's one relation between the two.
std::optional<NegatedTables> unjoined_negated_table(const ConversionState& state, const NegatedRelation& relation,
                                                    const std::set<std::string>& kept_tables,
                                                    const std::vector<std::string>& from_tables) {
  const Frame& types = schema_table(state.schema_entity_types, "entity-type");
  const std::string table = entity_type_table_name(types, relation.unjoined_negated_entity_type);
  if (from_tables.empty() || std::find(from_tables.begin(), from_tables.end(), table) != from_tables.end())
    return std::nullopt;
  for (const std::string& from : from_tables)
    if (!kept_tables.count(from)) return std::nullopt;
  const std::optional<query::Link> link = the_one_link(state, relation.unjoined_negated_entity_type, from_tables);
  if (!link) return std::nullopt;
  return NegatedTables{.outer = from_tables, .inner = {table}, .negation_words = relation.scope.negation_words,
                       .unjoined_link = link};
}

// "but" or "and" ("pero", "y"): a word that closes the clause before it, so
// that a verb said there is not the negation's.
bool ends_a_clause_before_the_negation(const std::string& locale, const std::string& word) {
  return is_word_of_class(locale, WordClass::Contrast, word) ||
         reading::Vocabulary::of(locale)->is(reading::Construct::Joint, word);
}

// A word and, for an English verb form the tagger left as written, its
// stems: "fined" names the fines, "pruned" the prunings (the noun of "prune"
// made with "-ing", its final "e" dropped).
std::vector<std::string> verb_stems(const accounting::AskToken& t, const std::string& locale) {
  std::vector<std::string> out = {t.lower};
  if (t.lemma != t.lower) out.push_back(t.lemma);
  const std::string& w = t.lower;
  for (const std::string_view language : {"en", "es"})
    for (const std::string& past : reading::construct_file_phrases(language, reading::Construct::PastEnding)) {
      if (w.size() <= past.size() + 2 || !w.ends_with(past)) continue;
      const std::string stem = w.substr(0, w.size() - past.size());
      // The stem with the last letter of the ending kept ("fine" of "fined"),
      // the stem, and the noun of the act ("pruning" of "pruned").
      out.push_back(w.substr(0, w.size() - 1));
      out.push_back(stem);
      out.push_back(stem + *reading::construct_file_value(language, reading::Construct::PastEnding, past));
      // "inspected" of the inspections: the act the verb names, a record. A
      // word that frames the ask ("located in", "selected") names none.
      const auto vocabulary = reading::Vocabulary::of(locale);
      const auto frames = [&](const std::string& word) {
        return accounting::is_frame_word(locale, word) ||
               vocabulary->value_of(reading::Construct::Frame, word) == reading::kIntroducesAName;
      };
      for (const std::string& act : reading::construct_file_phrases(language, reading::Construct::ActEnding))
        if (w.ends_with(act) && !frames(w) && !frames(t.lemma))
          out.push_back(w.substr(0, w.size() - act.size()) +
                        *reading::construct_file_value(language, reading::Construct::ActEnding, act));
    }
  return out;
}

// Which entity types the ask's words name, by the candidate's schema naming.
RecordNaming record_naming_of(const ConversionState& state) {
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(state);
  RecordNaming record_naming;
  if (!naming) return record_naming;
  record_naming.table_prefix = detail::lower(naming->table_prefix());
  record_naming.names_entity_type = [naming](const accounting::AskToken& t, const std::string& type) {
    const std::string table = detail::lower(naming->table_of(type));
    for (const std::string* word : {&t.lower, &t.lemma})
      for (const accounting::NamedElement& e : naming->named_by(*word))
        if (e.column.empty() && detail::lower(e.table) == table) return true;
    return false;
  };
  record_naming.entity_types_named = [naming, locale = state.locale](const accounting::AskToken& t) {
    std::vector<std::string> out;
    for (const std::string& word : verb_stems(t, locale))
      for (const accounting::NamedElement& e : naming->named_by(word))
        if (e.column.empty())
          for (const auto& [type, table] : naming->tables())
            if (detail::lower(table) == detail::lower(e.table) && std::find(out.begin(), out.end(), type) == out.end())
              out.push_back(type);
    return out;
  };
  return record_naming;
}

// A past form of a verb that no ask is framed by ("reviewed", "fined", not
// "listed"), or its participle tagged as an adjective ("got loaned"): it can
// say the records have related rows.
bool is_past_verb(const accounting::AskToken& t, const std::string& locale) {
  const auto past_form = [&](std::string_view language) {
    const std::vector<std::string>& endings = reading::construct_file_phrases(language, reading::Construct::PastEnding);
    return std::any_of(endings.begin(), endings.end(), [&](const std::string& e) { return t.lower.ends_with(e); });
  };
  const bool past = (t.pos == "VERB" && (t.tag == "VBN" || t.tag == "VBD")) ||
                    (t.pos == "ADJ" && (past_form("en") || past_form("es")));
  return !t.quoted && past && !accounting::is_frame_word(locale, t.lower) && !accounting::is_frame_word(locale, t.lemma);
}

std::string names_text(const std::set<std::string>& names) { return detail::join({names.begin(), names.end()}, ", "); }

}  // namespace negated_tables_detail

std::optional<NegatedTables> negated_tables_of(const ConversionState& state, std::string_view type,
                                               const SRO_sentence_schema_class& schema,
                                               const std::vector<std::string>& from_tables) {
  using namespace negated_tables_detail;
  if (!is_sql_command_type(type) || from_tables.empty() || !state.schema_entity_types) return std::nullopt;
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(state);
  // Most asks negate nothing: the schema's naming is not read for them.
  if (!relation_negation_scope(tokens, state.locale)) return std::nullopt;
  const std::optional<NegatedRelation> relation = negated_relation(tokens, state.locale, schema, record_naming_of(state));
  if (!relation) return std::nullopt;
  hostkit::pn_log(2, {"Negation of related records: kept", names_text(relation->kept_entity_types), "negated",
                      names_text(relation->negated_entity_types), "unjoined", relation->unjoined_negated_entity_type});
  const Frame& types = schema_table(state.schema_entity_types, "entity-type");
  auto tables_of = [&](const std::set<std::string>& names) {
    std::set<std::string> out;
    for (const std::string& name : names) out.insert(entity_type_table_name(types, name));
    return out;
  };
  const std::set<std::string> kept = tables_of(relation->kept_entity_types);
  if (!relation->unjoined_negated_entity_type.empty()) return unjoined_negated_table(state, *relation, kept, from_tables);
  if (from_tables.size() < 2) return std::nullopt;
  const std::set<std::string> negated = tables_of(relation->negated_entity_types);
  NegatedTables out{.entity_types = relation->negated_entity_types, .negation_words = relation->scope.negation_words};
  for (const std::string& table : from_tables) {
    if (kept.count(table) && negated.count(table)) return std::nullopt;
    (kept.count(table) ? out.outer : out.inner).push_back(table);
  }
  for (const std::string& table : negated)
    if (std::find(out.inner.begin(), out.inner.end(), table) == out.inner.end()) return std::nullopt;
  if (out.outer.empty() || out.inner.empty()) return std::nullopt;
  // The records that link the negated ones to the kept ones are no part of
  // the answer either.
  for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects}) {
    if (!*list) continue;
    for (const Element& entry : **list)
      for (const Element& record : entry.items() ? *entry.items() : ElementList{entry})
        if (const auto* t = record.entity_type(); t && !is_blank_name(t->schema_entity_type_name) &&
                                                  std::find(out.inner.begin(), out.inner.end(),
                                                            entity_type_table_name(types, t->schema_entity_type_name)) !=
                                                      out.inner.end())
          out.entity_types.insert(t->schema_entity_type_name);
  }
  return out;
}

std::optional<query::Condition> related_rows_named_by_a_verb(const ConversionState& state, std::string_view type,
                                                             const std::vector<std::string>& from_tables) {
  using namespace negated_tables_detail;
  if (!is_sql_command_type(type) || from_tables.empty() || !state.schema_entity_types) return std::nullopt;
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(state);
  if (std::none_of(tokens.begin(), tokens.end(), [&](const auto& t) { return is_past_verb(t, state.locale); }))
    return std::nullopt;
  // "hives that were inspected but never harvested": a verb said before the
  // negation, in a clause of its own that "but" or "and" ends, keeps the
  // records its rows name as in an ask with no negation; any other verb
  // may be the negation's.
  const std::optional<NegationScope> negation = relation_negation_scope(tokens, state.locale);
  const auto negated_word = [&](std::size_t at) {
    if (!negation) return false;
    const std::size_t opens = std::min(negation->cue, negation->first);
    if (at >= opens) return true;
    for (std::size_t between = at + 1; between < opens; ++between)
      if (!tokens[between].quoted && ends_a_clause_before_the_negation(state.locale, tokens[between].lower))
        return false;
    return true;
  };
  const RecordNaming naming = record_naming_of(state);
  if (!naming.entity_types_named) return std::nullopt;
  const Frame& types = schema_table(state.schema_entity_types, "entity-type");
  std::set<std::string> named;
  const auto read_already = [&](const std::string& table) {
    return std::find(from_tables.begin(), from_tables.end(), table) != from_tables.end();
  };
  for (std::size_t at = 0; at < tokens.size(); ++at) {
    const accounting::AskToken& t = tokens[at];
    if (!is_past_verb(t, state.locale)) continue;
    if (negated_word(at)) continue;
    std::vector<std::string> tables;
    for (const std::string& entity_type : naming.entity_types_named(t))
      tables.push_back(entity_type_table_name(types, entity_type));
    // A word that names a table the statement reads already is that table's
    // noun, however the tagger took it ("how many stays does kennel K-A
    // have", "kennel" as a participle): a longer name holding the word
    // ("kennel_visits") is no table its rows must have.
    if (std::any_of(tables.begin(), tables.end(), read_already)) continue;
    for (const std::string& entity_type : naming.entity_types_named(t))
      named.insert(entity_type);
  }
  if (named.size() != 1) return std::nullopt;
  const std::optional<query::Link> link = the_one_link(state, *named.begin(), from_tables);
  if (!link) return std::nullopt;
  hostkit::pn_log(2, {"Records kept by related rows a verb names:", *named.begin()});
  return linked_rows(true, entity_type_table_name(types, *named.begin()), *link);
}

query::Condition linked_rows(bool must_exist, const std::string& table, const query::Link& link) {
  query::Join join{.links = {link}, .tables = {link.from.table, link.to.table}};
  return query::Condition{query::RelatedRows{
      .must_exist = must_exist, .tables = {table}, .where = std::make_shared<query::Condition>(std::move(join))}};
}

}  // namespace zembrota::sro_query_builder
