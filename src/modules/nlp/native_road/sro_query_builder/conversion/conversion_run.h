// The state of one conversion run and the stages that share it: set-up of a
// sub-sentence, subject terms, object terms with their order, group and
// aggregate requests, and the assembly of sentence schemas. Internal to the
// conversion.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
// The steps compare words in ASCII lower case (ascii_lower).
#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::sro_query_builder::conversion_detail {

struct ConversionRun {
  ConversionState& state;
  const ConversionOperations& operations;
  SvoStructures& sub_sentences;

  // Rebound by every term resolution and by each assembly.
  ElementListRef sentence_schema_subjects;
  ElementListRef sentence_schema_objects;
  ElementListRef sentence_schema_relations;
  ElementListRef sentence_schema_attributes;
  long long schema_relation_sequence = 1;

  SynonymsTable synonyms_df;
  std::string locale;
  std::string sentence_text;
  std::string sentence_executable_command_type;
  std::string sentence_action_to_execute;
  PyValue sentence_action_specifics;
  std::string executable_commands_creation_level;
  std::optional<data_substrate::DbConnector> DbConnector_entity;
  ConversionOptions options;

  // ---- for the whole run
  bool create_executable_commands = true;
  std::vector<SRO_sentence_schema_class> SRO_sentence_schemas_in_one_sentence;
  bool sentence_has_explicit_group_request = false;
  std::optional<Element> last_schema_subject_added;
  std::optional<Element> last_schema_object_added;

  // ---- for one sub-sentence
  std::size_t schema_sub_sentence_row = 0;
  SVO_sub_sentence_class* SVO_sub_sentence = nullptr;
  SvoSubSentenceRef SVO_sub_sentence_view;
  std::optional<Element> antecedent_schema_element;
  std::size_t original_sub_sentence_object_count = 0;
  std::string schema_subject_name = " ";
  std::string schema_object_name = " ";
  PyValue attribute_action_specifics = PyValue::list();
  std::string verb_name = " ";
  ElementListRef sentence_schema_objects_to_start_with;
  std::optional<Element> schema_subject_added;
  bool determine_attributes_from_classification = true;
  // The terms written after the "by" of an order request ("sort the names
  // by age": "age"); an order verb orders by those alone.
  std::vector<std::string> terms_ordered_by;
  // "for each plant family" read as "plant" and then "family": the
  // group asked of the whole term waits for its last words (the term's
  // position among the objects), what the first ones named standing by.
  std::optional<std::size_t> group_waits_for_term;
  std::optional<Element> group_of_the_first_words;

  // ---- for one object term
  std::size_t object_element_seq = 0;
  std::string object_element_name;
  std::optional<Element> schema_object_added;
  bool object_term_resolved = false;

  // ---- for one subject or object term: set when a phrase of it was taken
  // as an entity type (the resolver gives back no element for those).
  bool term_named_entity_type = false;
  // Set by each phrase resolved: it named an entity type, perhaps one the
  // sentence held already.
  bool phrase_named_entity_type = false;
};

// Records a sentence term that resolved to nothing. Left out: sentence-
// structure vocabulary (other steps read it), a term taken as an entity type,
// and marks that hold no word ("¿").
void record_unmatched_term(ConversionRun& run, const std::string& term);

// The words that may count a subject noun: its determiners, and the word
// right before it that the parser hung on the verb ("cuantos libros tiene
// cada autor", typed without the accent, parses "cuantos" as the verb's).
std::vector<langpipe::Token> counting_word_candidates(const langpipe::Token& noun);

// Stages, in the order they run.
bool scan_for_explicit_group_request(const ConversionRun& run);
void set_up_sub_sentence(ConversionRun& run, std::size_t row);
void resolve_subject_terms(ConversionRun& run);
void resolve_object_terms(ConversionRun& run);
// Steps after one object term was handled; `after_resolution` is false on
// the path where a "perform" object term became modifier words.
void record_order_group_and_aggregate_requests(ConversionRun& run, bool after_resolution);
// Superlative adjectives of the resolved elements ("the 5 longest calls",
// "the highest order total"): an ordering attribute with a row limit, or
// the maximum or minimum of the attribute.
void apply_superlatives(ConversionRun& run);
// A column named with a word of summing ("total_amount", "importe total")
// said of all its records ("of the orders", "de los pedidos") is summed; said
// of each ("of each order"), it is listed per record
// (conversion/named_totals.cpp).
void read_totals_named_by_a_column(ConversionRun& run);
// "the cities of the customers, without repeats": a phrase of each row once
// said of the values shown gives every attribute shown the distinct word
// (conversion/distinct_rows.cpp).
void show_each_row_once(ConversionRun& run);
// True when the words hold a superlative that apply_superlatives reads ("most
// expensive", "longest", "más largas").
bool names_a_superlative(const ConversionRun& run, const std::vector<std::string>& words);
// True when the words open with how often a value is held ("most common",
// "least frequent", "más frecuente").
bool opens_with_how_often(const ConversionRun& run, const std::vector<std::string>& words);
// Comparisons of an attribute with a number ("weight heavier than 10",
// "more than 4 cylinders", "above age 20", "older than 30", "before 1980",
// "between 5000 and 10000", "más caras que 10"), wherever the reader left
// their words: one condition group on the attribute's record each
// (conversion/number_comparisons.cpp). Run once per sentence, with its last
// sub-sentence.
void read_number_comparisons(ConversionRun& run);
// A word a column keeps as a letter ("the female students" over a column of
// F and M): one condition on that column (conversion/coded_words.cpp). Run
// once per sentence, with its last sub-sentence.
void read_coded_words(ConversionRun& run);
// A value between quotation marks compared with a column of text ("whose
// home city is not 'X'", "whose codes hold the substring 'Ka'"): one
// condition group on the column's record (conversion/quoted_values.cpp).
// Run once per sentence, with its last sub-sentence.
void read_quoted_values(ConversionRun& run);
// The numeric or date attribute of the entity type a comparing adjective
// measures ("heavy" -> weight, "old" -> age), as a record; none when the
// adjective measures nothing known or the entity type has no such attribute.
std::optional<schema_attribute_class> attribute_measured_by(const ConversionRun& run, const std::string& entity_type,
                                                            const std::string& adjective);
// The numeric attribute of the entity type a verb names as a measure
// ("earns" -> salary, "pesa" -> peso), as a record; none when the verb
// measures nothing known or the entity type has no such attribute.
std::optional<schema_attribute_class> attribute_measured_by_verb(const ConversionRun& run, const std::string& entity_type,
                                                                 const std::string& verb, const std::string& lemma);
// True when the attribute is a key of its table or refers to another's:
// numbers that name records, not measures of them.
bool is_key_attribute(const ConversionRun& run, const schema_attribute_class& attribute);
// True when the adjective names the larger values of the attribute ("heavy",
// "old" of an age), false for the smaller ("light", "old" of a date: the
// earlier ones).
bool adjective_names_high_end(const ConversionRun& run, const std::string& adjective,
                              const schema_attribute_class& attribute);
// "who earns the most?", "who was hired last?": the entity type of the one
// schema table with a column the sub-sentence's verb names as its measure,
// when an end is said after the verb; none when no table or several keep it.
std::optional<std::string> records_the_verb_measures(const ConversionRun& run);
// True when the attribute holds moments: dates, or years written as numbers.
bool attribute_holds_moments(const ConversionRun& run, const schema_attribute_class& attribute);
// "When was it built?": the column of moments of the sentence's records the
// question's verb names, shown (moment_asked.cpp).
void show_the_moment_asked(ConversionRun& run);
// "Where is it located?": the column of the sentence's records the
// question's participle names, shown (moment_asked.cpp).
void show_the_place_asked(ConversionRun& run);
// "How heavy is it?": the column of the sentence's records the adjective
// of the amount asked measures, shown (moment_asked.cpp).
void show_the_measure_asked(ConversionRun& run);
// A count of related records compared with a number ("the carriers that have
// at least 10 flights"): the listed records grouped, the related ones
// counted, the comparison kept for the groups.
void apply_count_comparisons(ConversionRun& run);
// A summary shown beside plain columns, with no group asked for ("the
// maximum weight and pet type"): grouped by those columns.
void group_by_the_columns_shown_beside_a_summary(ConversionRun& run);
void log_sub_sentence_requests(const ConversionRun& run);
void relate_and_assemble_sub_sentence(ConversionRun& run);
void finish_sentence(ConversionRun& run);

// ---- helpers shared by the stages

// One resolver call for a phrase of the current sub-sentence; rebinds the
// four sentence lists and the relation sequence, returns the element.
std::optional<Element> resolve_phrase(ConversionRun& run, const std::string& schema_subject_name,
                                      const std::string& phrase, const char* SO_element_type,
                                      std::size_t SO_element_seq, bool use_semantic_matching);

// A one-word subject or object term and the bare noun written after it with
// "de" ("tipos de pago", "listas de reproducción": Spanish writes compound
// names so), resolved as one phrase by string matching. When it names an
// entity type the record reads the phrase as the term and the complement
// leaves its modifier words (it would be searched as a value); otherwise
// the record is left as it was. `role`: "Subject" or "Object".
std::optional<Element> resolve_compound_name(ConversionRun& run, const char* role, std::size_t seq,
                                             const std::string& term);

// Python's str.split() and " ".join().
std::vector<std::string> split_words(std::string_view text);
std::string join_words(const std::vector<std::string>& words, std::size_t count);
// Python's str.split(" "): every single blank separates, so "" gives [""].
std::vector<std::string> split_at_single_blanks(const std::string& text);
// "" and " " stand for "no keyword".
inline bool no_keyword(const std::string& keyword) { return keyword.empty() || keyword == " "; }
// True when the text (any letter case) is, at full match probability, a
// keyword of the type ("order_type", "limit_operand"...); blank text is none.
bool exact_keyword(const ConversionRun& run, const std::string& text, const char* keyword_type);

// The modifier list of an entity-type or attribute element (null for others).
ModifierListPtr modifiers_of(const Element& element);
bool is_entity_type_element(const Element& element);
bool contains_equal(const ElementList& list, const Element& element);
// The list without repeated elements, first occurrences in order.
ElementList unique_elements(const ElementList& list);
// Element's svo_name ("" for relations and values).
std::string svo_name_of(const Element& element);
// True when the token's morphology says plural ("products", "clientes").
bool is_plural(const langpipe::Token& token);
// True when a superlative said of the records the token names ranks them
// all: the token is plural ("the players with the most goals") and no
// question word asks which of them reach the top ("which players scored the
// most goals?", "¿qué clientes tienen más pedidos?": those at the top, ties
// kept, as for one record).
bool ranks_several_records(const langpipe::Token& token);

}  // namespace zembrota::sro_query_builder::conversion_detail
