// Attribute matching: which attribute of the data schema a sentence term
// (a subject or object such as "name", "total sales amount", "status
// Calculating") names. The attributes of the sub-sentence's subject are tried
// first, then those of the entity types already found in the sentence, then
// the sub-sentence's subject words, then the whole schema, and last (when
// asked) a meaning-based search; the term's summary, comparison and value
// words then move into the attribute's modifier word groups.
//
// Match probabilities are on the 0-100 scale times a preference factor (1.5
// by default) for the attributes of entity types already in the sentence, so
// they reach up to 150.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/native_road/sro_query_builder/svo_input.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// The candidate-level matcher of one attribute determination: which rows of a
// candidate set of attribute rows a term names, and how well. Holds the four
// settings of the call that made it.
class AttributeCandidateMatcher {
 public:
  // `ask_text`, the words of the ask the term comes from, settles which of
  // two columns of a record alike is meant when it writes one's whole name.
  AttributeCandidateMatcher(bool find_exact_attribute_name, std::string locale, double match_probability_threshold,
                            SynonymsTable synonyms_df, std::string_view ask_text = {})
      : find_exact_attribute_name_(find_exact_attribute_name),
        locale_(std::move(locale)),
        match_probability_threshold_(match_probability_threshold),
        synonyms_df_(std::move(synonyms_df)),
        ask_text_(ask_text) {}

  struct Result {
    Frame attribute_names_df;  // matched rows (labels kept), empty when nothing matched
    double match_probability = 0;
    // Nothing matched because two columns of one record matched alike: no
    // column farther off is to be taken in their stead.
    bool undecided = false;
  };

  // The entry: the term shortened to its leading attribute label when only
  // that part names one, mapped through declared attribute synonyms, rid of
  // summary-function words, then matched by find_attributes_from_possible_attributes.
  Result determine_attributes_from_possible_attributes(const Frame& possible_attribute_names_df,
                                                       std::string_view attribute_name,
                                                       double attribute_probability_factor = 1.0) const;

  // The tiers: exact (exact mode only; a match scores 100 times the factor),
  // fuzzy over names and labels, and word by word over at most
  // `max_len_for_word_by_word_similarity_matching` rows. With
  // `tell_tied_columns_apart`, a term two measures of one record match alike
  // matches neither unless the ask's words settle which.
  Result find_attributes_from_possible_attributes(const Frame& possible_attribute_names_df,
                                                  std::string_view attribute_name,
                                                  double attribute_probability_factor = 1.0,
                                                  std::size_t max_len_for_word_by_word_similarity_matching = 200,
                                                  bool tell_tied_columns_apart = true) const;

  // Text form, "_" as blanks, trimmed, lower-cased: "item_name" -> "item name".
  static std::string normalize_attribute_label(const Value& attribute_label);

 private:
  // The term with its last word in the singular, matched; none matched: empty.
  Result find_in_the_singular(const Frame& possible, const std::string& term, double factor) const;
  // The column whose name is a counting word, a linking "of" and the term
  // ("trucks" of Count_of_Trucks); none matched: empty.
  Result find_the_count_of_the_term(const Frame& possible, const std::string& term, double factor) const;
  // The candidates a one-word term's word of the same meaning in the
  // thesaurus names ("town" of city_code); none matched: empty.
  Result find_by_a_word_of_its_meaning(const Frame& possible, const std::string& term, double factor) const;
  // True when the words a synonym left of a term ("office" of "office
  // locations") name by themselves a candidate of a table other than the
  // synonym's match.
  bool rest_names_another_candidate(const Frame& possible, const std::vector<std::string>& rest,
                                    const Result& by_synonym, double factor) const;
  // The columns a name of three or four letters of which spells the
  // initials of the term's words ("gross domestic product" of GDP); none
  // matched: empty.
  Result find_by_its_initials(const Frame& possible, const std::string& term, double factor) const;
  // The columns keeping the part of a person's name the term says in other
  // words ("surname" of PUP_LNAME); none matched: empty.
  Result find_the_part_of_a_name(const Frame& possible, const std::string& term, double factor) const;

  bool find_exact_attribute_name_;
  std::string locale_;
  double match_probability_threshold_;
  SynonymsTable synonyms_df_;
  std::string ask_text_;
};

// True when the words from `at` on begin with the name of an attribute of
// the table, as written or read ("last" of "last name" is the name's word,
// not a limit word).
bool words_begin_an_attribute_name(const Frame& schema_entity_attributes, const std::vector<std::string>& words,
                                   std::size_t at);
// True when the words follow each other in an attribute's name or label as
// read ("first name" in rider_first_name): they name a part of it.
bool words_run_in_an_attribute_name(const Frame& schema_entity_attributes, const std::vector<std::string>& words);
// True when the words, all of them, are an attribute's name of the table as
// written or read ("credit limit", "returned").
bool words_are_an_attribute_name(const Frame& schema_entity_attributes, const std::vector<std::string>& words);
// True when a column of this type holds numbers or dates: measures.
bool is_measure_type(const std::string& type);

struct AttributeMatchOptions {
  // Which modifier list of the sub-sentence gives the element's groups.
  std::string identify_attribute_as_subject_or_object = "Object";
  bool find_exact_attribute_name = false;
  std::string locale = "en";
  double match_probability_threshold = 85;
  // Attribute types considered; exactly {"*"} means all.
  std::vector<std::string> attribute_types = {"*"};
  // Position of the record kept when several rows are selected (the last one
  // when beyond the end).
  std::size_t schema_attribute_max_row_to_select = 0;
  double attribute_found_in_schema_entities_so_far_probability_factor = 1.5;
  bool use_semantic_matching = false;
  // The ask's words where no sub-sentence is given: they may write the whole
  // name of one of two columns a term matches alike.
  std::string ask_text;
};

struct AttributeMatch {
  std::string schema_subject_name;                   // as passed in
  std::vector<schema_attribute_class> schema_attributes;  // none or one
  // The element's modifier word groups (the sub-sentence's own list when
  // there is one), with the term's keyword and value words added to the first group.
  ModifierListPtr SVO_attribute_modifiers_lists;
  double match_probability = 0;  // 0 when nothing was found
};

// `schema_subject_name` is the sub-sentence's subject entity type, or "" or
// " " for none; `object_element_seq` selects the element's modifier groups;
// the two lists hold the entity type records found so far in the sentence
// (other items are ignored; null for none). Throws std::out_of_range when the
// attribute table lacks a column read here.
AttributeMatch determine_attribute_in_schema(std::string_view schema_subject_name, std::string_view attribute_name,
                                             std::size_t object_element_seq, const SvoSubSentenceRef* SVO_sub_sentence,
                                             const Frame* schema_entity_attributes,
                                             const ElementList* schema_subjects_so_far_in_sentence,
                                             const ElementList* schema_objects_so_far_in_sentence,
                                             const SynonymsTable& synonyms_df,
                                             const AttributeMatchOptions& options = {});

// The one title column of the candidates that the term, a noun records are
// called by ("names", "nombres"), stands for where none of them is a name:
// the books' name is their title. Empty otherwise.
Frame title_named_as_the_records_name(const Frame& candidates, std::string_view term);

}  // namespace zembrota::sro_query_builder
