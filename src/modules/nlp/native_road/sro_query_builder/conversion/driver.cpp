// The query driver: the candidate databases of an ask, the conversion on each
// candidate (with its delimit combination), the rating of each result and the
// choice of the best.
#include <algorithm>
#include <set>
#include <stdexcept>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/scope_resolver/schema_filter.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/native_road/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/native_road/sro_query_builder/apply_option_actions.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/follow_up_rows.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/schema_rows.h"
#include "modules/nlp/native_road/sro_query_builder/value_search_budget.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::sro_query_builder {
namespace {

using data_substrate::DbConnector;

// One database to try. The connector can be empty, when the apply-option case of
// candidate_databases keeps to a caller that gave none, so code that reads it has to test it or
// know that the candidate came from the connector list.
struct Candidate {
  std::optional<DbConnector> connector;
  // The caller's own connector: converted with the caller's schema and command type.
  bool callers_own = false;
};

// The tables the driver was called with. The state's own table fields are overwritten for each
// candidate, so these are held apart and put back when the caller's own connector has its turn.
struct CallerSchema {
  TableRef schema_entity_types;
  AttributeTable schema_entity_attributes;
  TableRef schema_relations;
};

bool is_one_of(const std::string& word, const std::vector<std::string>& words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// Empty for an eid that is not an integer; the scope filter in candidate_databases then has
// nothing to compare and keeps such a connector only if it is the local one.
std::optional<long long> eid_of(const DbConnector& connector) {
  const hostkit::Value& eid = connector.get("eid");
  if (eid.is_int()) return eid.as_int();
  return std::nullopt;
}

// The order of the result matters: the driver stops at the first candidate that reaches the
// threshold, and a tie goes to the earlier one. The two early returns yield exactly one candidate,
// because an action that builds on the earlier sentence has to stay on the database that sentence
// was asked of.
std::vector<Candidate> candidate_databases(const hostkit::Record* entity, const scope_resolver::ChatScope& scope,
                                           const QueryDriverOptions& options) {
  const auto& callers = options.DbConnector_entity;
  const std::string& action = options.sentence_action_to_execute;
  if (is_one_of(action, options.actions_to_execute_able_to_reuse_previous_SRO_when_empty) &&
      !data_substrate::_is_local_connector(callers))
    return {{callers, true}};
  if (is_apply_option_action(action) &&
      !options.SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with.empty())
    return {{callers, callers.has_value()}};

  // The first connector of the list is taken to be the caller's own whenever the caller gave one,
  // so the flag holds only as long as the list starts with it. A wrong flag would convert another
  // database with the caller's schema.
  std::vector<Candidate> candidates;
  bool first = true;
  for (DbConnector& connector : data_substrate::pn_get_db_connectors_plus_app_own_db(entity, {callers})) {
    candidates.push_back({std::move(connector), first && callers.has_value()});
    first = false;
  }
  // An unset eid list means no restriction, while a set but empty one leaves just the local
  // database. The filter can remove every candidate; the driver's loop then does not run and the
  // result carries no schemas.
  if (scope.db_connector_eids) {
    std::vector<Candidate> allowed;
    for (Candidate& candidate : candidates) {
      auto eid = eid_of(*candidate.connector);
      if (data_substrate::_is_local_connector(candidate.connector) || (eid && scope.db_connector_eids->count(*eid)))
        allowed.push_back(std::move(candidate));
    }
    candidates = std::move(allowed);
  }
  return candidates;
}

// The name a reader can recognise the connector by in logs and notes: the first non-empty text of
// alias and database name, then the eid. An alias of "" with the name "sales" gives "sales"; with
// neither, an eid of 12 gives "12" and a null eid gives "None".
std::string connector_alias(const DbConnector& connector) {
  for (const char* field : {"database_alias", "database_name"}) {
    const hostkit::Value& value = connector.get(field);
    if (value.is_text() && !value.as_text().empty()) return value.as_text();
  }
  const hostkit::Value& eid = connector.get("eid");
  return eid.is_int() ? std::to_string(eid.as_int()) : eid.is_null() ? "None" : "";
}

// The schema tables' rows by entity type, indexed once per table object, so
// that the lookups made by name while the ask is composed find them without
// scanning the whole schema.
void index_schema_rows(const ConversionState& state) {
  detail::entity_type_rows(state.schema_entity_types);
  detail::entity_type_rows(state.schema_entity_attributes);
}

// Each reference is made from the schema's shared pointer and the address of one table inside it,
// so that it carries the owner along with the table. The three are replaced together, as entity
// types, attributes and relations refer to each other by name.
void use_schema(ConversionState& state, const schema_loader::SchemaPtr& schema) {
  state.schema_entity_types = TableRef(schema, &schema->entity_types);
  state.schema_entity_attributes = AttributeTable(schema, &schema->entity_attributes);
  state.schema_relations = TableRef(schema, &schema->relations);
}

// The candidate's schema tables and command type; false when its schema
// cannot be loaded (logged: the candidate is skipped).
bool load_candidate_schema(ConversionState& state, const void* self, const Candidate& candidate,
                           const CallerSchema& caller, const QueryDriverOptions& options,
                           const scope_resolver::ChatScope& scope) {
  const bool local = data_substrate::_is_local_connector(candidate.connector);
  if (!local) {
    // The caller's own connector needs no introspection: its tables came with the call. It is also
    // the one case where the command type may be something other than SQL.
    if (candidate.callers_own) {
      state.schema_entity_types = caller.schema_entity_types;
      state.schema_entity_attributes = caller.schema_entity_attributes;
      state.schema_relations = caller.schema_relations;
      state.sentence_executable_command_type = options.sentence_executable_command_type;
    } else {
      // The load finishes before any field of the state is assigned, so after a failure the state
      // still describes the previous candidate. The driver must therefore go to the next candidate
      // on false and not convert with what is there.
      try {
        use_schema(state, schema_loader::schema_loader_data_model_for_answering(*candidate.connector, state.locale));
      } catch (const std::exception& error) {
        hostkit::pn_log(1, {"Skipping DbConnector \"" + connector_alias(*candidate.connector) +
                                "\" \xE2\x80\x94 connection or introspection failed:",
                            error.what()});
        return false;
      }
      state.sentence_executable_command_type = "SQL";
    }
  } else {
    // Without a sentence record the locale of the ask picks the labels.
    use_schema(state, state.entity ? schema_loader::schema_loader_data_model_in_memory_db(self, state.entity, nullptr)
                                   : schema_loader::schema_loader_data_model_in_memory_db_for_locale(state.locale));
    state.sentence_executable_command_type = "SQL";
  }
  // Modules narrow the local schema alone; the tables of an external database are left whole. The
  // filtered tables are new objects, held by a shared pointer because the state's references
  // outlive this function.
  if (local && scope.modules) {
    auto filtered = std::make_shared<const scope_resolver::FilteredSchema>(scope_resolver::filter_schema_by_modules(
        *state.schema_entity_types, *state.schema_entity_attributes, *state.schema_relations, *scope.modules));
    state.schema_entity_types = TableRef(filtered, &filtered->schema_entity_types);
    state.schema_entity_attributes = AttributeTable(filtered, &filtered->schema_entity_attributes);
    state.schema_relations = TableRef(filtered, &filtered->schema_relations);
  }
  // Indexing follows the filter, since the index belongs to the table object: rows indexed earlier
  // would be those of the unfiltered tables.
  index_schema_rows(state);
  state.DbConnector_entity_element = candidate.connector;
  state.sql_dialect = sql_dialect_of_connector(candidate.connector ? &*candidate.connector : nullptr);
  return true;
}

// Needs the candidate's schema and connector in the state, so it runs after load_candidate_schema.
// It starts from the caller's synonyms each time and writes to candidate_synonyms_df, leaving
// synonyms_df as it was, so that the values found in one database do not become synonyms in the
// next. The attribute table is replaced too, hence the second indexing.
void augment_synonyms(ConversionState& state) {
  const DbConnector* connector = state.DbConnector_entity_element ? &*state.DbConnector_entity_element : nullptr;
  AugmentedTables augmented = augment_synonyms_with_attribute_value_synonyms(
      state.synonyms_df, state.schema_entity_types.get(), state.schema_entity_attributes, state.locale, connector,
      nullptr);
  state.candidate_synonyms_df = augmented.synonyms_df;
  state.schema_entity_attributes = augmented.schema_entity_attributes;
  index_schema_rows(state);
}

// Earlier schemas with records of their own, so that what one candidate adds
// to a seeded record (modifier words) is never seen by another.
std::vector<SRO_sentence_schema_class> own_copies_of(const std::vector<SRO_sentence_schema_class>& schemas) {
  std::vector<SRO_sentence_schema_class> copies = schemas;
  // Copying the vector is not enough, as the copied elements would still refer to the records of
  // the originals. A list that is not set stays unset.
  for (SRO_sentence_schema_class& schema : copies)
    for (auto* field : {&schema.sentence_schema_subjects, &schema.sentence_schema_relations,
                        &schema.sentence_schema_objects, &schema.sentence_schema_attributes,
                        &schema.sentence_schema_orders, &schema.sentence_schema_groups})
      if (*field) **field = deep_copy_elements(**field);
  return copies;
}

// The first members of a composed command's clause-label pairs: the names
// of the entity types and attributes it showed.
std::set<std::string> names_shown_by(const SRO_sentence_schema_class& schema) {
  // Pairs such as ("customers", "Customers") and ("city", "City") give {"customers", "city"}.
  // Anything that is not a list or tuple gives an empty set, which the caller reads as "not
  // known", not as "nothing was shown".
  std::set<std::string> out;
  const compat::PyValue& pairs = schema.sentence_executable_command_any_clause_labels;
  if (pairs.kind() != compat::PyValue::Kind::List && pairs.kind() != compat::PyValue::Kind::Tuple) return out;
  for (const auto& pair : pairs.items())
    if ((pair.kind() == compat::PyValue::Kind::List || pair.kind() == compat::PyValue::Kind::Tuple) &&
        !pair.items().empty())
      out.insert(compat::py_str(pair.items()[0]));
  return out;
}

// An entity type an earlier sentence joined only for a value's condition
// ("the customers in Madrid": the city) stays out of what this one shows:
// one whose command showed neither it nor any attribute of it.
template <typename Visit>
void for_each_record(const std::optional<ElementList>& list, const Visit& visit) {
  if (!list) return;
  // A stack in place of recursion. A nested list waits until the rest of its parent is done, and
  // the last one found goes first: [a, [b], [c], d] is visited as a, d, c, b. A visitor must not
  // depend on the order; those below only fill sets.
  std::vector<const ElementList*> pending = {&*list};
  while (!pending.empty()) {
    const ElementList* items = pending.back();
    pending.pop_back();
    for (const Element& e : *items) {
      if (const ElementList* inner = e.items()) pending.push_back(inner);
      else visit(e);
    }
  }
}

void remember_earlier_value_joins(ConversionState& state, const std::vector<SRO_sentence_schema_class>& earlier) {
  for (const SRO_sentence_schema_class& schema : earlier) {
    // A sentence that gave no command, or one whose labels cannot be read, tells nothing about
    // what was shown, so none of its types is marked.
    if (!schema.sentence_executable_command) continue;
    const std::set<std::string> shown = names_shown_by(schema);
    if (shown.empty()) continue;
    // The owners have to be complete before the types are judged. Say the command showed "name",
    // an attribute of customers, and the sentence also holds the type cities: customers is an
    // owner and stays unmarked, cities is neither shown nor an owner and is marked. Attributes are
    // compared by name alone, so a shown name counts for each type the sentence lists it under.
    std::set<std::string> owners_shown;
    for_each_record(schema.sentence_schema_attributes, [&](const Element& e) {
      if (const auto* a = e.attribute(); a && shown.count(a->schema_attribute_name))
        owners_shown.insert(a->schema_attribute_subject_name);
    });
    for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
      for_each_record(*list, [&](const Element& e) {
        const auto* type = e.entity_type();
        if (!type || detail::is_blank_name(type->schema_entity_type_name)) return;
        const std::string& name = type->schema_entity_type_name;
        if (!shown.count(name) && !owners_shown.count(name)) state.entity_types_joined_for_values.insert(name);
      });
  }
}

// Runs once for each candidate, on fresh copies, and adds to the six lists as the state's reset
// left them.
void seed_from_earlier_schemas(ConversionState& state, const QueryDriverOptions& options) {
  const auto earlier = own_copies_of(options.SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with);
  remember_earlier_value_joins(state, earlier);
  // The lists go in as subjects, relations, objects, while the calls that take four lists want
  // subjects, objects, relations. The positions must be kept by hand, as a swap between lists of
  // one type would still build.
  SixElementLists seeded = append_SRO_sentences_schemas_to_sentence_schema_entities(
      {state.sentence_schema_subjects, state.sentence_schema_relations, state.sentence_schema_objects,
       state.sentence_schema_attributes, state.sentence_schema_orders, state.sentence_schema_groups},
      &earlier);
  state.sentence_schema_subjects = seeded.subjects;
  state.sentence_schema_relations = seeded.relations;
  state.sentence_schema_objects = seeded.objects;
  state.sentence_schema_attributes = seeded.attributes;
  state.sentence_schema_orders = seeded.orders;
  state.sentence_schema_groups = seeded.groups;
}

std::vector<SRO_sentence_schema_class> convert_for_candidate(ConversionState& state,
                                                             const ConversionOperations& operations,
                                                             SvoStructures& sub_sentences,
                                                             const QueryDriverOptions& options) {
  // An ask that does not fit one schema must not end the search, so an exception becomes an empty
  // list. That list has no records to sum, which leaves the candidate with a match ratio of 0
  // while the loop goes on to the next.
  try {
    return convert_SVO_sub_sentences_structures_in_a_sentence_into_SRO_sentence_schema(
        state, operations, sub_sentences, state.sentence_schema_subjects, state.sentence_schema_objects,
        state.sentence_schema_relations, state.sentence_schema_attributes, state.candidate_synonyms_df,
        state.schema_relation_sequence, state.locale, state.sentence_text, state.sentence_executable_command_type,
        state.sentence_action_to_execute, state.sentence_action_specifics, state.executable_commands_creation_level,
        state.DbConnector_entity_element,
        {.enforce_schema_relations_among_entity_types = state.enforce_schema_relations_among_entity_types,
         .main_sub_sentence_applies = options.main_sub_sentence_applies});
  } catch (const std::exception& error) {
    hostkit::pn_log(1, {"Skipping DbConnector for this sentence (could not build an executable command in its schema):",
                        error.what()});
    return {};
  }
}

SvoStructures concatenated(const SvoStructures& first, const SvoStructures& second) {
  SvoStructures all = first;
  all.insert(all.end(), second.begin(), second.end());
  return all;
}

// The ask combined with the chat's delimits and its colloquial terms. A
// delimit that cannot be combined is logged and noted as unapplied (for every
// action), and the ask goes on without it.
std::vector<SRO_sentence_schema_class> combine_with_delimits(ConversionState& state,
                                                             const ConversionOperations& operations,
                                                             std::vector<SRO_sentence_schema_class> own_schemas,
                                                             const QueryDriverOptions& options) {
  const std::string& action = state.sentence_action_to_execute;
  // These two actions are returned as converted, with no delimits added.
  if (action == "insert" || action == "prepare") return own_schemas;
  // Deep copies, because the options serve every candidate and the combination works on the terms
  // it is given.
  const SvoStructures chat_vorodov = deep_copy_sub_sentences(options.SVO_sub_sentences_structures_to_append_to_this_sentence);
  const SvoStructures colloquial =
      deep_copy_sub_sentences(options.colloquial_SVO_structures_for_this_sentence.value_or(SvoStructures{}));
  // Without terms to add, or without a command to add them to, there is nothing to combine.
  if ((chat_vorodov.empty() && colloquial.empty()) || !_any_executable_command(&own_schemas)) return own_schemas;

  // Taken before the first attempt, so that a second one starts from the ask's own elements and
  // not from what the failed attempt left in the state. All four lists are dereferenced, so they
  // must be set by the time a command exists.
  const FourElementLists own_sentence_schema_elements =
      _copy_sentence_schema_elements(*state.sentence_schema_subjects, *state.sentence_schema_objects,
                                     *state.sentence_schema_relations, *state.sentence_schema_attributes);
  std::vector<SRO_sentence_schema_class> delimited;
  bool failed = false;
  try {
    delimited = vorodov_this_sentence_by(state, operations, concatenated(chat_vorodov, colloquial),
                                         {state.sentence_schema_subjects, state.sentence_schema_objects,
                                          state.sentence_schema_relations, state.sentence_schema_attributes});
  } catch (const std::exception& error) {
    hostkit::pn_log(1, {"The delimits in effect could not be combined with this delimit sentence:", error.what()});
    failed = true;
  }
  if ((action == "vorodov" || failed) && !chat_vorodov.empty() && !_any_executable_command(&delimited)) {
    // Just the chat's delimits are given up here. The colloquial terms, if there are any, get a
    // second attempt without them, and when that throws as well the ask's own schemas stand. The
    // texts are noted before either return, so the reader learns of the dropped delimits in both
    // cases.
    colloquial_lexicon::note_unapplied_vorodov_texts(_main_sentence_texts(chat_vorodov));
    if (colloquial.empty()) return own_schemas;
    try {
      return vorodov_this_sentence_by(state, operations, deep_copy_sub_sentences(colloquial), own_sentence_schema_elements);
    } catch (const std::exception& error) {
      hostkit::pn_log(1, {"The delimits in effect could not be combined with this delimit sentence:", error.what()});
      return own_schemas;
    }
  }
  return delimited;
}

// Adds up the records found directly inside the groups of the subject, object and attribute lists;
// an element that is not a group is passed over, and relations, orders and groupings do not count.
// One entity type at 100 and one attribute at 80 give 180.
double summed_match_probability(const std::vector<SRO_sentence_schema_class>& schemas) {
  double sum = 0;
  for (const SRO_sentence_schema_class& schema : schemas)
    for (const auto* field :
         {&schema.sentence_schema_subjects, &schema.sentence_schema_objects, &schema.sentence_schema_attributes}) {
      if (!*field) continue;
      for (const Element& group : **field) {
        const ElementList* records = group.items();
        if (!records) continue;
        for (const Element& record : *records) {
          if (const auto* entity_type = record.entity_type()) sum += entity_type->match_probability.value();
          if (const auto* attribute = record.attribute()) sum += attribute->match_probability.value();
        }
      }
    }
  return sum;
}

// The share of the ask's subject and object terms that the schemas account
// for, on the 0 to 100 scale of every match probability. The sum counts
// attribute records, and elements seeded from earlier schemas or delimits,
// beyond the terms they stand for, so it can pass the denominator; a whole
// match is 100 however it is reached (shown and stored as the sentence's
// match, it must read as a probability).
double SRO_to_SVO_match_ratio(double summed_probability, long long SVO_sentences_probability) {
  // An ask without subject or object terms has a denominator of 0 and is rated 0, which also
  // avoids the division. Otherwise a sum of 150 over 200 gives 75, and 250 over 200 would give 125
  // and is held at 100.
  if (SVO_sentences_probability <= 0) return 0.0;
  return std::min(100.0, summed_probability / static_cast<double>(SVO_sentences_probability) * 100);
}

// Each subject and object term is worth 100, the most it can be matched by: one subject and two
// objects make 300. A list that is not set counts as no terms.
long long term_count_probability(const SvoStructures& records) {
  long long total = 0;
  for (const SVO_sub_sentence_class& record : records)
    total += 100 * static_cast<long long>((record.subjects ? record.subjects->size() : 0) +
                                         (record.objects ? record.objects->size() : 0));
  return total;
}

// What has to survive of the leading candidate, as the shared state is overwritten by the next
// one. A probability of 0 means that no candidate has led yet.
struct BestCandidate {
  std::vector<SRO_sentence_schema_class> schemas;
  std::optional<DbConnector> connector;
  double probability = 0;
  SvoStructures sub_sentences;  // the candidate's segmented copies
  std::vector<std::string> unused_words;
  std::vector<std::string> notes;
};

}  // namespace

// Tries the candidates in turn on one shared state: load the schema, add synonyms, reset, seed,
// convert, combine with the delimits, rate. The best result is returned, and the caller's
// sub-sentences receive the winner's terms; if none rates above 0 they are left as they were.
QueryDriverResult parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
    const void* self, const hostkit::Record* entity, SvoStructures& SVO_sub_sentences_structures_in_a_sentence,
    TableRef schema_entity_types, AttributeTable schema_entity_attributes, TableRef schema_relations,
    SynonymsTable synonyms_df, const QueryDriverOptions& options) {
  const KeywordSettingsScope keyword_settings;
  // The stored-value searches of the conversion share a budget (the ask's,
  // else one of their own: one read-only connection, each text asked once in
  // each attribute) and read one snapshot of the database.
  std::optional<ValueSearchBudget> own_value_searches;
  // An enclosing budget is used if there is one. The own budget is declared ahead of the snapshot,
  // and locals are destroyed in reverse order, so it outlives the snapshot; keep the two in this
  // order.
  if (!ValueSearchBudget::current()) own_value_searches.emplace(value_search_queries_per_ask_setting(), std::nullopt);
  const ValueSearchBudget::Snapshot value_snapshot;
  const ConversionOperations& operations = options.operations ? *options.operations : default_conversion_operations();
  ConversionState state;
  state.entity = entity;
  state.synonyms_df = synonyms_df;
  state.locale = options.locale;
  state.sentence_text = options.sentence_text;
  state.original_sentence_text = options.sentence_text;
  // Unset texts and statements are skipped, so the two lists can differ in length and must not be
  // matched by index. The reading on earlier rows depends on how many statements end up here: it
  // wants exactly one.
  for (const SRO_sentence_schema_class& earlier : options.SRO_sentence_schema_for_one_sentence_to_start_this_sentence_with) {
    if (earlier.nl_sentence_text) state.seed_texts.push_back(*earlier.nl_sentence_text);
    if (earlier.sentence_typed_query) state.seed_statements.push_back(earlier.sentence_typed_query);
  }
  for (const auto* structures :
       {&options.SVO_sub_sentences_structures_to_append_to_this_sentence,
        options.colloquial_SVO_structures_for_this_sentence ? &*options.colloquial_SVO_structures_for_this_sentence
                                                            : nullptr})
    if (structures)
      for (const svo_reader::SVO_sub_sentence_class& record : *structures)
        state.texts_combined_in.push_back(record.nl_sentence_text);
  state.sentence_action_to_execute = options.sentence_action_to_execute;
  state.sentence_action_specifics = options.sentence_action_specifics;
  state.executable_commands_creation_level = options.executable_commands_creation_level;
  state.enforce_schema_relations_among_entity_types = options.enforce_schema_relations_among_entity_types;
  state.main_sub_sentence_applies = options.main_sub_sentence_applies;
  state.now = options.now;
  const CallerSchema caller{schema_entity_types, schema_entity_attributes, schema_relations};

  const scope_resolver::ChatScope scope = entity ? scope_resolver::resolve_chat_scope(*entity) : scope_resolver::ChatScope{};
  const std::vector<Candidate> candidates = candidate_databases(entity, scope, options);
  const long long threshold =
      data_substrate::pn_obtain_config()->getint("nlp", "SRO_to_SVO_match_probability_threshold", 70);
  // The denominator is the same for every candidate, so it is counted once, from the ask's terms
  // and the chat's delimits. Colloquial terms are left out of it although the records they bring
  // can enter the sum, one more way for the ratio to reach its cap.
  const long long SVO_sentences_probability =
      term_count_probability(SVO_sub_sentences_structures_in_a_sentence) +
      term_count_probability(options.SVO_sub_sentences_structures_to_append_to_this_sentence);

  BestCandidate best;
  // Connectors that could not be opened: the reader is told, so that an
  // answer from another database is never taken for theirs.
  std::vector<std::string> unavailable;
  for (const Candidate& candidate : candidates) {
    if (!load_candidate_schema(state, self, candidate, caller, options, scope)) {
      if (candidate.connector) unavailable.push_back(connector_alias(*candidate.connector));
      continue;
    }
    augment_synonyms(state);
    // The reset stands between the tables just loaded and the seeding. It must leave the schema
    // tables and candidate synonyms alone, since the conversion reads them, and it must come
    // before the seeding, which fills the lists the conversion starts from.
    state.reset_candidate_working_state();
    seed_from_earlier_schemas(state, options);
    // Each candidate segments its own copy of the ask's terms.
    SvoStructures sub_sentences = deep_copy_sub_sentences(SVO_sub_sentences_structures_in_a_sentence);
    state.SVO_sub_sentences_structures_in_a_sentence = sub_sentences;
    std::vector<SRO_sentence_schema_class> schemas = convert_for_candidate(state, operations, sub_sentences, options);
    schemas = combine_with_delimits(state, operations, std::move(schemas), options);
    // The checks below get the schemas both through the state and as an argument; the two have to
    // agree whenever one of them changes.
    state.SRO_sentence_schemas_in_one_sentence = schemas;

    std::vector<std::string> unused_words = unused_content_words(state, schemas);
    std::vector<std::string> read_by_constructs;
    std::vector<std::string> unaccounted = unaccounted_ask_parts(state, schemas, &read_by_constructs);
    // A follow-up read on its own lost what the sentence before kept its
    // records by: the earlier statement, showing what the follow-up names,
    // where that accounts for every word.
    if (!unaccounted.empty() || !unused_words.empty())
      if (auto on_earlier_rows = schemas_on_the_earlier_rows(state, schemas)) {
        state.SRO_sentence_schemas_in_one_sentence = *on_earlier_rows;
        std::vector<std::string> earlier_read_by_constructs;
        std::vector<std::string> earlier_unaccounted =
            unaccounted_ask_parts(state, *on_earlier_rows, &earlier_read_by_constructs);
        drop_what_the_earlier_reading_accounted_for(state, earlier_unaccounted);
        std::vector<std::string> earlier_unused = unused_content_words(state, *on_earlier_rows);
        // The same exemption as the one after this block, made early because the choice below asks
        // whether any word is left at all.
        std::erase_if(earlier_unused, [&](const std::string& word) {
          return std::find(earlier_read_by_constructs.begin(), earlier_read_by_constructs.end(), word) !=
                 earlier_read_by_constructs.end();
        });
        // The earlier rows replace the follow-up's own reading only if they leave nothing over; a
        // partial gain is not enough. On refusal the state gets the own schemas back, as it was
        // pointed at the other reading for the checks.
        if (earlier_unaccounted.empty() && earlier_unused.empty()) {
          schemas = std::move(*on_earlier_rows);
          unused_words = std::move(earlier_unused);
          unaccounted.clear();
          read_by_constructs = std::move(earlier_read_by_constructs);
        } else {
          state.SRO_sentence_schemas_in_one_sentence = schemas;
        }
      }
    // A verb relating what the statement links ("located at", "managed
    // by") is read by that link, and a noun of a column's kind ("phone
    // numbers") by that column, not as words of the records' modifiers.
    std::erase_if(unused_words, [&](const std::string& word) {
      return std::find(read_by_constructs.begin(), read_by_constructs.end(), word) != read_by_constructs.end();
    });
    // A part already among the unused words is not added again, so it weighs once: {"old"} and
    // {"old", "table cities"} make two entries, not three.
    for (std::string& part : unaccounted)
      if (std::find(unused_words.begin(), unused_words.end(), part) == unused_words.end())
        unused_words.push_back(std::move(part));
    const double probability = match_probability_with_unused_words(
        SRO_to_SVO_match_ratio(summed_match_probability(schemas), SVO_sentences_probability), unused_words.size());
    // Strictly greater, so the first of equals stays. With a threshold of 70, ratings of 60, 60
    // and 75 keep the first, pass over the second, then take the third and stop; a fourth
    // candidate would not be opened. The schemas and terms are moved out here, and nothing later
    // in the turn may read them.
    if (probability > best.probability)
      best = {std::move(schemas), candidate.connector, probability, std::move(sub_sentences), std::move(unused_words),
              state.composition_refusals};
    if (probability >= static_cast<double>(threshold)) break;
  }

  QueryDriverResult result;
  // Added whether or not a candidate won, and ahead of the winner's own notes. Connectors after
  // the one that ended the loop were not tried and are not listed.
  for (const std::string& alias : unavailable) {
    std::string note = hostkit::_("The database connector \"{alias}\" is unavailable (it could not be opened) and was not searched.");
    // The alias is filled in after translation, so the text looked up stays the same for every
    // connector. 7 is the length of "{alias}"; a translation without the placeholder is shown as
    // it is.
    if (const auto at = note.find("{alias}"); at != std::string::npos) note.replace(at, 7, alias);
    result.notes.push_back(std::move(note));
  }
  if (best.probability > 0) {
    // Done for the winner alone: each candidate segmented a copy, so the terms of the losing ones
    // never reach the caller.
    write_back_sub_sentence_terms(best.sub_sentences, SVO_sub_sentences_structures_in_a_sentence);
    result.SRO_sentence_schemas = std::move(best.schemas);
    result.DbConnector_entity_element = std::move(best.connector);
    result.SRO_to_SVO_match_probability = MatchProbability(best.probability);
    result.unused_words = std::move(best.unused_words);
    for (auto& note : best.notes) result.notes.push_back(std::move(note));
    for (SRO_sentence_schema_class& schema : result.SRO_sentence_schemas)
      schema.SRO_to_SVO_match_probability = result.SRO_to_SVO_match_probability;
  } else {
    for (SRO_sentence_schema_class& schema : result.SRO_sentence_schemas)
      schema.SRO_to_SVO_match_probability = result.SRO_to_SVO_match_probability;
  }
  return result;
}

}  // namespace zembrota::sro_query_builder
