// The second chance of a term that named no entity type: the entity type and
// attribute whose stored values (or whose classification) hold the term. The
// entity type joins the sentence with its relation, and each attribute record
// of that name joins with a "similar" modifier holding the term.
#include "hostkit/log.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/attribute_matching.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/classification_search.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/relations/relations.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/relations/relations_detail.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/term_matcher_services.h"

namespace zembrota::sro_query_builder {

namespace {

using namespace relations_detail;

// Frames the log block of an added attribute record: second line and last but one.
const std::string kUnderscores77(77, '_');

// The sentence term at the position: a subject term for "Subject", else an object term.
std::string sentence_term(const svo_reader::SVO_sub_sentence_class* record, std::string_view role, std::size_t seq) {
  // The record may be null when the input came only as a view, so this throws as soon as a
  // matching attribute needs the term's text. By then the entity type, and its relation if one was
  // found, have already been appended.
  if (!record) throw std::out_of_range("the sub-sentence of the term is missing");
  const auto& terms = role == "Subject" ? *record->subjects : *record->objects;
  // at() makes a position past the last term throw std::out_of_range instead of reading beyond the
  // list.
  return terms.at(seq);
}

// Names and labels are taken as found; the search result has no variable names here, so both are
// made from the names with detail::upper.
schema_relation_class relation_record(const EntityTypeAndRelation& found) {
  return {.schema_relation_subject_name = found.relation_subject_name,
          .schema_relation_subject_var_name = detail::upper(found.relation_subject_name),
          .schema_relation_subject_label = found.relation_subject_label,
          .schema_relation_name = found.relation_name,
          .schema_relation_label = found.relation_label,
          .schema_relation_object_name = found.relation_object_name,
          .schema_relation_object_var_name = detail::upper(found.relation_object_name),
          .schema_relation_object_label = found.relation_object_label};
}

}  // namespace

// Works in three steps that feed each other: the search names an entity type and attribute for the
// term, the relation step ties that type to the sentence, and the attribute match yields the
// records to extend. When the relation step gives a blank entity type name, nothing is appended,
// and the lists, the sequence and the SO_added element go back as they came in.
ClassificationOrValueSearchResult determine_attribute_from_classification_or_value_search_for_subj_or_obj(
    ConversionState& state, const SubSentenceInput& SVO_sub_sentence, bool determine_attributes_from_classification,
    std::string_view locale, std::size_t SO_element_seq,
    const ModifierListPtr& SO_modifiers_from_classification_or_value_search,
    ElementListRef schema_attribute_elements, long long /*schema_attribute_sequence*/,
    const AttributeTable& schema_entity_attributes_from_classification_or_value_search,
    std::optional<Element> schema_SO_added_from_classification_or_value_search, ElementListRef schema_subjects,
    ElementListRef schema_relation_elements, ElementListRef schema_objects,
    long long schema_relation_sequence_from_classification, const TableRef& schema_relations,
    const SynonymsTable& synonyms_df, std::string_view identify_attribute_as_subject_or_object,
    std::string_view classification_or_value_search_method,
    const data_substrate::DbConnector* DbConnector_entity) {
  // Declared outside the if because view may point into it until the function ends. With neither a
  // view nor a record in the input, view stays null and is passed on as null.
  std::optional<SvoSubSentenceRef> own_view;
  const SvoSubSentenceRef* view = SVO_sub_sentence.view;
  if (!view && SVO_sub_sentence.record) view = &own_view.emplace(svo_reader::to_svo_sub_sentence_ref(*SVO_sub_sentence.record));
  const Frame* attributes = schema_entity_attributes_from_classification_or_value_search.get();

  // The two names found here drive the rest: the entity type name goes into the relation step, and
  // both go into the attribute match.
  const EntityTypeAndAttribute term_owner = determine_attribute_in_schema_from_classification_or_attribute_value_search(
      SO_element_seq, view, locale, attributes, classification_or_value_search_method, *schema_subjects,
      *schema_objects, identify_attribute_as_subject_or_object, 50,
      {.determine_attributes_from_classification = determine_attributes_from_classification,
       .entity = state.entity,
       .synonyms_df = synonyms_df,
       .DbConnector_entity = DbConnector_entity});

  // Must run before the new entity type is appended below, so that the lists searched hold only
  // the types that were in the sentence before this term.
  EntityTypeAndRelation found = determine_SO_entity_type_and_relation_in_schema(
      " ", term_owner.schema_entity_type_name, SO_modifiers_from_classification_or_value_search, *schema_subjects,
      *schema_objects, state.schema_entity_types, schema_relations, synonyms_df,
      identify_attribute_as_subject_or_object,
      {.enforce_schema_relations_among_entity_types = true, .match_probability_threshold = 100});
  // The blank name fails the is_blank test below, so nothing joins the sentence, while the result
  // returned to the caller still has a record with the term's modifiers.
  if (!found.record)  // no tier ran: read as a record with a blank name
    found.record = make_entity_type_record(identify_attribute_as_subject_or_object,
                                           {.schema_entity_type_name = " ",
                                            .schema_entity_type_var_name = " ",
                                            .schema_entity_type_label = " ",
                                            .schema_entity_type_modifiers = SO_modifiers_from_classification_or_value_search});

  ClassificationOrValueSearchResult out;
  if (!is_blank(found.record_name())) {
    (identify_attribute_as_subject_or_object == "Subject" ? *schema_subjects : *schema_objects)
        .push_back(Element(*found.record));
    // Counts the added entity type whether or not a relation came with it: a sequence of 3 is
    // returned as 4 even when related is false.
    ++schema_relation_sequence_from_classification;
    const bool related = !is_blank(found.relation_name);
    if (related) schema_relation_elements->push_back(relation_record(found));

    // Runs after the append above, so the subjects or objects passed in already include the new
    // entity type.
    AttributeMatch attribute = determine_attribute_in_schema(
        term_owner.schema_entity_type_name, term_owner.schema_attribute_name, SO_element_seq, view, attributes,
        schema_subjects.get(), schema_objects.get(), synonyms_df, {.locale = std::string(locale)});
    out.possible_schema_attributes = std::move(attribute.schema_attributes);
    out.schema_attribute_match_probability = attribute.match_probability;

    std::string attribute_name = term_owner.schema_attribute_name;
    // Taken by reference, since the modifier has to land in the candidates that are returned in
    // out as well as in the copies appended to the sentence.
    for (schema_attribute_class& candidate : out.possible_schema_attributes) {
      if (candidate.schema_attribute_name != attribute_name) continue;
      attribute_name = candidate.schema_attribute_name;
      // Added before the record is copied into the attribute elements, so the copy has it too. For
      // the term Madrid the group is "similar", "Madrid".
      candidate.schema_attribute_modifiers->emplace_back(new_modifier_group(
          {"similar", sentence_term(SVO_sub_sentence.record, identify_attribute_as_subject_or_object, SO_element_seq)}));
      // An empty name gets this far only with a record whose name is empty too. That record is not
      // appended, and the name compared from then on is a single blank, so later records with an
      // empty name are passed over.
      if (attribute_name.empty()) {
        attribute_name = " ";
        continue;
      }
      std::vector<std::string> lines{"", kUnderscores77,
                                     detail::line({"Determined schema_attribute_name_from_classification being added "
                                                   "as Obj with : Subj<" +
                                                       candidate.schema_attribute_subject_name + ">",
                                                   " Attr<" + attribute_name + ">"})};
      if (related) {
        lines.push_back("schema_relation_from_classification:");
        lines.push_back(relation_record(found).str());
      } else {
        lines.push_back("No schema_relation_from_classification was determined:");
      }
      lines.insert(lines.end(), {kUnderscores77, ""});
      detail::log_lines(1, lines);
      schema_attribute_elements->push_back(candidate);
      // Each match overwrites the one before, so the last record appended is returned; without a
      // match the caller's own element stays.
      schema_SO_added_from_classification_or_value_search = Element(candidate);
    }
  }
  // The moves come last because found and the lists are read up to the end of the loop above.
  out.schema_SO_added_from_classification_or_value_search = std::move(schema_SO_added_from_classification_or_value_search);
  out.schema_entity_type_from_classification = std::move(found);
  out.schema_relation_sequence_from_classification = schema_relation_sequence_from_classification;
  out.schema_subjects = std::move(schema_subjects);
  out.schema_relation_elements = std::move(schema_relation_elements);
  out.schema_objects = std::move(schema_objects);
  return out;
}

}  // namespace zembrota::sro_query_builder
