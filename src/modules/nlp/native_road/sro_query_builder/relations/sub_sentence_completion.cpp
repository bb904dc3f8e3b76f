// The completion of a dependent sub-sentence: relations between its subject
// or object and the entity types determined for the other sub-sentences of
// its sentence become relation records of the sentence.
#include "hostkit/log.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"

namespace zembrota::sro_query_builder {

namespace {

using namespace relations_detail;

const std::string kUnderscores62(62, '_');
constexpr std::string_view kNotFoundYet = "Not found yet";

// Blank counts as unfinished too, because a failed lookup overwrites the marker with whatever name
// it returned, which may be blank.
bool still_searching(std::string_view state) { return is_blank(state) || state == kNotFoundYet; }

std::string entities_text(const SubSentenceEntities& entry) {
  return "type=" + entry.type + " subjects=" + texts_repr(entry.subjects) + " objects=" + texts_repr(entry.objects);
}

std::string candidates_text(const std::vector<SubSentenceRelationCandidate>& candidates) {
  std::string out = "[";
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const auto& c = candidates[i];
    out += (i ? ", " : "") +
           texts_repr({c.sub_sentence_type, c.relation_subject_name, c.relation_name, c.relation_object_name,
                       c.relation_subject_variable_name, c.relation_object_variable_name});
  }
  return out + "]";
}

}  // namespace

// Tries the own subject, then the own object, against each entry of
// state.schema_entities_determined, and collects every hit in possible_sub_sentence_relations.
// Only after all entries are done do the hits become relation records, appended to the list passed
// as schema_relation_elements. The relation name, the subject name and the object name are running
// values: what one lookup returns is the input of the next.
SubSentenceCompletion complete_sub_sentence_and_relate_it_to_other_sub_sentences(
    ConversionState& state, const svo_reader::SVO_sub_sentence_class& SVO_sub_sentence,
    std::string_view SRO_schema_sub_sentence_type, std::string_view schema_subject_name, std::string_view verb_name,
    std::string_view schema_object_name, const ElementListRef& schema_subjects,
    ElementListRef schema_relation_elements, const ElementListRef& schema_objects,
    const std::vector<svo_reader::SVO_sub_sentence_class>& all_sentence_SRO_schema_sub_sentences,
    const std::optional<TableRef>& schema_relations) {
  SubSentenceCompletion out{.sub_sentence_relation_name = std::string(kNotFoundYet),
                            .schema_subject_name = std::string(schema_subject_name),
                            .schema_object_name = std::string(schema_object_name),
                            .schema_relation_elements = schema_relation_elements,
                            .possible_sub_sentence_relations = {}};
  // A type containing "Sentence" (case matters) skips the search and adds no records. The subject
  // and object names then come back as given, and the relation name comes back empty.
  if (SRO_schema_sub_sentence_type.find("Sentence") == std::string_view::npos) {
    // Relations passed by the caller take precedence; the state's are used only when the optional
    // is absent.
    const TableRef& relations = schema_relations ? *schema_relations : state.schema_relations;
    const std::string type(SRO_schema_sub_sentence_type);
    detail::log_lines(1, {kUnderscores62, detail::line({"Composing the relationship for :", type, ":"}),
                          detail::line({"SVO_sub_sentence :", SVO_sub_sentence.str()}), ""});
    // Serves the log alone. The search below runs over state.schema_entities_determined, not over
    // these sub-sentences.
    for (const auto& other : all_sentence_SRO_schema_sub_sentences)
      if (other.type != SRO_schema_sub_sentence_type) hostkit::pn_log(1, {"Find a relation with SRO: ", other.str()});

    // The loop has no early exit. Once an entry leaves a relation name, the subject lookup for
    // later entries returns its input unchanged and the object lookup is skipped, so those entries
    // only add log lines.
    for (const SubSentenceEntities& entry : state.schema_entities_determined) {
      // Entries are compared by type, so this skips the sub-sentence's own entry and any other
      // entry of the same type.
      if (entry.type == SRO_schema_sub_sentence_type) continue;
      hostkit::pn_log(1, "");
      hostkit::pn_log(1, {"Find a relation of my Subj <" + out.schema_subject_name + ">", "with Schema entities: ",
                          entities_text(entry)});
      const OtherSubSentenceRelation by_subject = determine_both_ways_relation_name_in_schema_with_other_sub_sentences(
          type, out.schema_subject_name, verb_name, *schema_subjects, &entry, out.sub_sentence_relation_name,
          out.possible_sub_sentence_relations, relations, state.schema_entity_attributes, state.synonyms_df,
          state.locale);
      out.sub_sentence_relation_name = by_subject.sub_sentence_relation_name;
      // If the lookup tried no name, it returns the name it was given, so this assignment changes
      // nothing.
      out.schema_subject_name = by_subject.schema_entity_type_name;
      hostkit::pn_log(1, "");
      hostkit::pn_log(1, {"Find a relation of my Obj <" + out.schema_object_name + ">", "with Schema entities: ",
                          entities_text(entry)});
      // The object is tried only when the subject gave no relation with this entry, so a relation
      // of the subject takes precedence.
      if (!still_searching(out.sub_sentence_relation_name)) continue;
      const OtherSubSentenceRelation by_object = determine_both_ways_relation_name_in_schema_with_other_sub_sentences(
          type, out.schema_object_name, verb_name, *schema_objects, &entry, out.sub_sentence_relation_name,
          out.possible_sub_sentence_relations, relations, state.schema_entity_attributes, state.synonyms_df,
          state.locale);
      out.sub_sentence_relation_name = by_object.sub_sentence_relation_name;
      out.schema_object_name = by_object.schema_entity_type_name;
      out.schema_subject_name = by_object.other_schema_entity_object_name;
    }

    hostkit::pn_log(1, "---> Found determine_relation_name_in_schema : <" + out.schema_subject_name + "> " + "<" +
                           out.sub_sentence_relation_name + "> " + "<" + out.schema_object_name + "> ");
    detail::log_lines(1, {detail::line({"---> From these possible_sub_sentence_relations : ",
                                        candidates_text(out.possible_sub_sentence_relations)}),
                          kUnderscores62, ""});
    // The collected candidates, not the running name, decide the result: a miss may have blanked
    // the running name after an earlier hit. Each candidate gives one record, and the last one's
    // name is returned. With candidates "sells" and "ships", two records are added and "ships" is
    // returned.
    for (const SubSentenceRelationCandidate& c : out.possible_sub_sentence_relations) {
      out.sub_sentence_relation_name = c.relation_name;
      if (is_blank(c.relation_name)) continue;
      // Labels repeat the names. Nothing is compared with records already in the list, so a
      // relation found twice is recorded twice.
      schema_relation_elements->push_back(schema_relation_class{
          .schema_relation_subject_name = c.relation_subject_name,
          .schema_relation_subject_var_name = c.relation_subject_variable_name,
          .schema_relation_subject_label = c.relation_subject_name,
          .schema_relation_name = c.relation_name,
          .schema_relation_label = c.relation_name,
          .schema_relation_object_name = c.relation_object_name,
          .schema_relation_object_var_name = c.relation_object_variable_name,
          .schema_relation_object_label = c.relation_object_name});
    }
  }
  // Keeps the internal marker from reaching the caller, both when the search was skipped and when
  // no lookup replaced it.
  if (out.sub_sentence_relation_name == kNotFoundYet) out.sub_sentence_relation_name.clear();
  return out;
}

}  // namespace zembrota::sro_query_builder
