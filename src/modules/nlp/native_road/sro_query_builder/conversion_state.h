// The working state of one call of the query driver: what the driver, the
// sub-sentence conversion, the relation steps, the query command composition
// and the WHERE clause builders share while one ask is turned into sentence
// schemas against one candidate database after another.
//
// One ConversionState lives for one driver call and is handed by reference to
// every operation that runs inside it; each reads the values in effect when it
// runs. The element lists are shared lists (ElementListRef) because several
// names may refer to the very same list (a sub-sentence's starting lists are
// the sentence lists themselves when a whole sentence is converted at once).
#pragma once

#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_value_synonyms.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sql_dialect.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/svo_reader/svo_record.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

using ElementListRef = std::shared_ptr<ElementList>;
inline ElementListRef new_element_list(ElementList items = {}) {
  return std::make_shared<ElementList>(std::move(items));
}

using TableRef = std::shared_ptr<const Frame>;

// What was determined for one sub-sentence, read by the completion of the
// other sub-sentences through relations: its type and the entity type names
// of its subjects and objects.
struct SubSentenceEntities {
  std::string type;
  std::vector<std::string> subjects;
  std::vector<std::string> objects;
};

// A list of modifier words asked for the summary function it names, with
// what else the answer depends on: the language, the target's dialect (none for a command
// that is no SQL) and the synonyms table (held, so that no other table can
// take its place at the same address).
struct SummaryWordsKey {
  std::vector<std::string> words;
  std::string locale;
  std::optional<SqlDialect> dialect;
  SynonymsTable synonyms;
  auto operator<=>(const SummaryWordsKey&) const = default;
};

struct ConversionState {
  // ---- fixed for the whole call -------------------------------------------
  // The NL sentence being answered (an NLSentence record); may be null in
  // tools and tests that convert text without a stored sentence.
  const hostkit::Record* entity = nullptr;
  // The ask's sub-sentences as this candidate converts them (the driver hands
  // every candidate its own deep copy and writes back only the chosen one's).
  std::vector<svo_reader::SVO_sub_sentence_class> SVO_sub_sentences_structures_in_a_sentence;
  SynonymsTable synonyms_df;  // the caller's synonyms table of the locale
  std::string locale = "en";
  std::string sentence_text;
  std::string original_sentence_text;
  // The earlier sentences the conversion was seeded with ("order them by
  // name" starts from "list the customers in Madrid"): what the statement
  // takes from them is accounted for by their words.
  std::vector<std::string> seed_texts;
  // The statements of those earlier sentences, whose records a follow-up
  // names ("give their names").
  std::vector<std::shared_ptr<const query::TypedQuery>> seed_statements;
  // The texts whose elements the conversion combines in beside the ask's
  // own: the chat's delimits and the interpretations of its colloquial
  // terms. What the statement takes from them is accounted for by their words.
  std::vector<std::string> texts_combined_in;
  std::string sentence_action_to_execute = " ";
  PyValue sentence_action_specifics = PyValue::list();
  std::string executable_commands_creation_level = "by sentence";
  bool enforce_schema_relations_among_entity_types = true;
  std::optional<std::string> main_sub_sentence_applies;
  // The moment periods of the ask are measured from; none: the current local time.
  std::optional<hostkit::DateTime> now;

  // ---- set anew for each candidate database -------------------------------
  // The candidate: a registered connector, the synthetic connector of the
  // host's own database, or none (also the host's own database).
  std::optional<data_substrate::DbConnector> DbConnector_entity_element;
  // The SQL dialect of the candidate, for what differs between databases
  // (identifier quoting, literals, row limits, dates).
  SqlDialect sql_dialect = SqlDialect::Sqlite;
  TableRef schema_entity_types;
  AttributeTable schema_entity_attributes;
  TableRef schema_relations;
  std::string sentence_executable_command_type = "SQL";
  SynonymsTable candidate_synonyms_df;
  std::vector<std::string> order_verbs{"order"};
  std::vector<std::string> group_verbs{"group"};
  std::vector<SubSentenceEntities> schema_entities_determined;
  long long SO_entity_sequence = 1;
  long long schema_attribute_sequence = 1;
  long long schema_relation_sequence = 1;
  std::vector<SRO_sentence_schema_class> SRO_sentence_schemas_in_one_sentence;

  // The running element lists of the candidate being converted.
  ElementListRef sentence_schema_subjects = new_element_list();
  ElementListRef sentence_schema_relations = new_element_list();
  ElementListRef sentence_schema_objects = new_element_list();
  ElementListRef sentence_schema_attributes = new_element_list();
  ElementListRef sentence_schema_orders = new_element_list();
  ElementListRef sentence_schema_groups = new_element_list();
  ElementListRef sentence_schema_unmatched_svo_terms = new_element_list();
  ElementListRef sentence_schema_modifier_consumed_svo_terms = new_element_list();
  // Entity types the value search joined only to hold the condition on a
  // stored value ("albums of <an artist's name>": the artist): the ask did
  // not name them, so the answer does not show them.
  std::set<std::string> entity_types_joined_for_values;
  // The words (lower case) of superlatives that became an order of the rows
  // ("most recent" of "the most recent 10 tickets"): the order reads them,
  // though no command writes them.
  std::set<std::string> words_read_as_superlatives;
  // The words (lower case) that said how a condition compares and that no
  // command writes: "substring" of "names that contain the substring 'Al'".
  std::set<std::string> words_read_as_conditions;
  // The subject nouns (lower case) of one thing the asker takes as known
  // ("the gallery" of "how many paintings does the gallery have?"): no
  // stored value of a kind, whichever search meets them.
  std::set<std::string> known_single_thing_words;
  // The conditions on stored values that a negating phrase of the ask
  // negated ("other than", "except", a "not" said of a state word), with the
  // condition as it reads without the negation and the phrase's words: a
  // column that holds another condition of the ask merges them into one
  // list, where the negation would hold for all of them.
  struct PhraseNegatedValue {
    ModifierListPtr modifiers;
    ModifierList positive;
    std::vector<std::string> phrase;
    std::string entity_type_name, attribute_name;
  };
  std::vector<PhraseNegatedValue> values_negated_by_phrases;
  // The title columns (entity type, column) shown beside a summary of other
  // records: each group is one of their records ("every skipper's name
  // beside how many boats they sail"), so the grouping takes the record's key
  // as well and two skippers of one name stay two groups.
  std::set<std::pair<std::string, std::string>> groups_of_records;
  // The columns that keep how many did what a verb of the ask says, read
  // from the counted noun and the verb ("the number of pupils enrolled" of
  // a column enrollment), with those words (lower case): the column answers
  // the count, and explains the words once the statement uses it.
  struct StoredCount {
    std::string entity_type_name, attribute_name;
    std::vector<std::string> words;
  };
  std::vector<StoredCount> stored_counts;
  // The states the ask says of its records that a yes/no column keeps
  // ("paid", "not active", "sin pagar"): each is the column true or false,
  // and explains its words once the statement holds that condition.
  struct FlagState {
    std::string entity_type_name;
    std::string attribute_name;
    bool holds = true;     // false for a state said with a negating prefix ("unpaid")
    bool negated = false;  // said under a negation ("not paid", "sin pagar")
    bool kept_as_integer = false;  // 0 and 1 in an integer column, not a declared boolean
    // The texts a column that keeps the state as words stores for true and
    // for false ("Y" and "N"); empty for the other columns.
    std::string true_text, false_text;
    // Those texts are stored in several letter cases: compared in any.
    bool texts_in_any_case = false;
    std::vector<std::string> words;  // lower case: the state word, and the negation that turns it
    std::string table, column;       // the column's database names
    // Said after a copula of the records ("son vip"): the words say the
    // state alone, and a statement that does not hold it leaves them unread.
    bool must_hold = false;
  };
  std::vector<FlagState> flag_states;
  // The values the ask says its records lack ("with no phone", "sin
  // correo", "whose manager is unknown"): each is the column holding none,
  // and explains its words once the statement holds that condition.
  struct MissingValue {
    std::string entity_type_name;
    std::string attribute_name;
    std::string table, column;       // the column's database names
    bool empty_text_too = false;     // a text column that keeps empty texts
    std::vector<std::string> words;  // lower case: the word that says it is missing, and the column's words
  };
  std::vector<MissingValue> missing_values;
  // Why commands composed for the candidate were refused (never run), once
  // each: notes for the reader of an ask the candidate leaves unanswered.
  std::vector<std::string> composition_refusals;
  // The summary functions (name and term; empty for none) that word lists
  // were found to name: composing asks the same lists again for every clause
  // and candidate, and the answer holds for the whole call.
  mutable std::map<SummaryWordsKey, std::pair<std::string, std::string>> summary_functions_named;

  // Resets the per-candidate lists, counters and verb lists (the tables, the
  // connector and the command type are set by the driver itself).
  void reset_candidate_working_state();
};

}  // namespace zembrota::sro_query_builder
