// What the term matcher reads of an SVO sub-sentence and of the sentence
// parsing pipeline, kept to the fields it uses so that the matcher does not
// depend on the language pipelines.
//
// The SVO reader supplies these: it hands its sub-sentence to the matcher as
// an SvoSubSentenceRef whose modifier entries are the very lists its own record
// holds (so words the matcher adds to a group show in the sub-sentence), and
// it installs its classification services when it loads.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::sro_query_builder {

// One token of a parsed sentence, as far as the classification and the value
// search read it.
struct SvoToken {
  std::string text;
  std::string pos_;  // coarse part of speech ("NOUN", "PRON", "ADP", ...)
  std::string dep_;  // dependency label
  // The text of the token's whole entity (the token with its compound parts).
  std::string whole_entity_text;
  // The pipeline's own token, for the services below; opaque here.
  std::shared_ptr<const void> native = nullptr;
};

// The parts of one SVO sub-sentence that the term matcher reads or changes.
struct SvoSubSentenceRef {
  std::string text;  // the sub-sentence as written
  std::vector<std::string> subjects;
  // The object terms, with those handed back from the modifiers ("country"
  // of "the name of the country").
  std::vector<std::string> objects;
  // One entry per subject or object element: its list of modifier word groups.
  std::vector<ModifierListPtr> subject_modifiers;
  std::vector<ModifierListPtr> object_modifiers;
  std::vector<SvoToken> subject_tokens;
  std::vector<SvoToken> object_tokens;
};

// Class label -> sample texts, as the text classifier is trained.
using ClassificationData = std::map<std::string, std::vector<std::string>>;
// A language pipeline with a text-classification component; opaque here.
using ClassificationPipeline = std::shared_ptr<const void>;

// The sentence parsing pipeline's services used by the classification and
// the value search of attributes.
struct ClassificationServices {
  // The entity-types classification table (column entity_type_name), shared:
  // read, not copied, by each value search.
  std::function<std::shared_ptr<const Frame>()> initialize_entity_types_classification;
  // The attribute-types classification table (column attribute_type_name).
  std::function<std::shared_ptr<const Frame>()> initialize_attribute_types_classification;
  // (entity, locale, schema_entity_attributes, key_attribute_types, include_entity_type_names)
  std::function<ClassificationData(const hostkit::Record* entity, const std::string& locale,
                                   const Frame* schema_entity_attributes,
                                   const std::vector<std::string>& key_attribute_types,
                                   const std::vector<std::string>& include_entity_type_names)>
      train_entity_types_classification_data;
  // A pipeline for the locale whose classifier is trained on the data.
  std::function<ClassificationPipeline(const std::string& locale, const ClassificationData& classification_data)>
      initialize_nlp_model;
  // The token table (columns "token" as the token's text, "best_class",
  // "best_class_probability"): subject tokens first, then object tokens.
  std::function<Frame(const ClassificationPipeline& nlp, const std::vector<SvoToken>& subject_tokens,
                      const std::vector<SvoToken>& object_tokens)>
      create_tokens_list;
  // Membership in SUBJECTS_POS.
  std::function<bool(std::string_view pos)> is_subjects_pos;
};

class ClassificationServicesNotBound : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Installed by the SVO reader when it loads (and by tests); replaces what was bound.
void bind_classification_services(ClassificationServices services);
// The services bound at the moment of the call; throws
// ClassificationServicesNotBound when none were bound.
ClassificationServices classification_services();
// The same, shared instead of copied (the value search asks for them per term).
std::shared_ptr<const ClassificationServices> bound_classification_services();

}  // namespace zembrota::sro_query_builder
