/*
 * Hands the reader's results and classification functions to the matcher in the matcher's own
 * types. A parsed sub-sentence record becomes a plain view of texts, modifiers and tokens, and the
 * reader's functions are packed into one set of services that can be bound. Training data crosses
 * the border in both directions, so each side keeps its own container for it. A model travels as
 * an opaque pipeline handle, which the token table turns back into the reader's type.
 */
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"

#include <algorithm>

#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/classification.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/native_road/svo_reader/token_table.h"
#include "modules/nlp/platform/compat.h"

// The reader's side is written in the reader's terms (its ClassificationData
// and the matcher's differ in shape), in a file-local part of its namespace.
namespace zembrota::svo_reader {
namespace {

namespace sro = sro_query_builder;
namespace svo = SVO_extraction_from_NL_sentence;

// The deleter's captured copy of parses is what holds them: they stay at least until the copied
// token has been deleted, even if the record is gone by then.
sro::SvoToken matcher_token(const langpipe::Token& t, const std::shared_ptr<std::vector<ParseHandle>>& parses) {
  // The native part keeps the token's parse alive with it.
  std::shared_ptr<const langpipe::Token> owned(new langpipe::Token(t), [parses](const langpipe::Token* p) { delete p; });
  return {std::string(t.text()), t.pos_(), t.dep_(), svo::obtain_whole_entity(t).text, owned};
}

// The nesting is kept, one list per entry and in it one per group: an entry {{old, red}, {big}}
// gives a list of two lists. An empty entry still gives an empty list, so positions match those of
// the input.
std::vector<sro::ModifierListPtr> matcher_modifiers(const ModifierEntries& entries) {
  std::vector<sro::ModifierListPtr> out;
  for (const auto& entry : entries) {
    auto list = std::make_shared<sro::ModifierList>();
    for (const auto& group : entry) {
      auto words = std::make_shared<sro::ModifierList>();
      for (const auto& w : group) words->emplace_back(w);
      list->emplace_back(words);
    }
    out.push_back(list);
  }
  return out;
}

Frame matcher_token_table(const sro::ClassificationPipeline& pipeline, const std::vector<sro::SvoToken>& subjects,
                          const std::vector<sro::SvoToken>& objects) {
  // This cast is not checked at run time: the handle must really hold an NlpPipeline.
  auto nlp = std::static_pointer_cast<const NlpPipeline>(pipeline);
  std::vector<std::vector<Value>> rows;
  std::vector<sro::SvoToken> terms = subjects;
  terms.insert(terms.end(), objects.begin(), objects.end());
  std::string joined;
  for (const auto& t : terms) joined += (joined.empty() ? "" : " ") + t.text;
  auto doc = (*nlp)(joined);
  auto sents = doc->sents();
  // The columns are there even without rows, and back() below needs at least one sentence.
  if (sents.empty()) return Frame::from_rows({"token", "best_class", "best_class_probability"}, rows);
  for (const auto& token : sents.back().tokens()) {
    std::string best_class = " ";
    Value probability(static_cast<int64_t>(0));
    // The loop does not stop at a match: when several terms share the token's text, the last one
    // that yields classes decides the row. With none, the row keeps " " and 0.
    for (const auto& term : terms) {
      if (term.text != token.text()) continue;
      auto classes = _classify_token_text(*nlp, term.whole_entity_text.empty() ? term.text : term.whole_entity_text);
      if (!classes || classes->empty()) continue;
      const auto& best = *std::max_element(classes->begin(), classes->end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
      best_class = best.first;
      // Rounded twice, with the number of classes as a weight: 0.876 becomes 0.88, and with three
      // classes 0.88 * 3 / 4 gives 0.66. Above four classes the result can exceed 1.
      double rounded = compat::round_half_even(best.second, 2);
      probability = Value(compat::round_half_even(rounded * static_cast<double>(classes->size()) / 4.0, 2));
    }
    std::vector<Value> row;
    row.emplace_back(std::string(token.text()));
    row.emplace_back(best_class);
    row.push_back(probability);
    rows.push_back(std::move(row));
  }
  return Frame::from_rows({"token", "best_class", "best_class_probability"}, rows);
}

// Labels are keys here: if one occurs twice in the reader's sequence, the later samples replace
// the earlier.
sro::ClassificationData matcher_data(const ClassificationData& data) {
  sro::ClassificationData out;
  for (const auto& [label, samples] : data) out[label] = samples;
  return out;
}

ClassificationData reader_data(const sro::ClassificationData& data) {
  ClassificationData out;
  for (const auto& [label, samples] : data) out.emplace_back(label, samples);
  return out;
}

// Only objects may be null, which leaves the view's objects as they start; the other pointers are
// followed unchecked and must be set, the object modifiers and tokens too.
sro::SvoSubSentenceRef matcher_view_of(const SVO_sub_sentence_class& record) {
  sro::SvoSubSentenceRef ref;
  ref.text = record.nl_sub_sentence_text;
  ref.subjects = *record.subjects;
  if (record.objects) ref.objects = *record.objects;
  ref.subject_modifiers = matcher_modifiers(*record.subject_modifiers);
  ref.object_modifiers = matcher_modifiers(*record.object_modifiers);
  for (const auto& t : *record.subject_tokens) ref.subject_tokens.push_back(matcher_token(t, record.parses));
  for (const auto& t : *record.object_tokens) ref.object_tokens.push_back(matcher_token(t, record.parses));
  return ref;
}

sro::ClassificationServices services_of_the_reader() {
  sro::ClassificationServices s;
  s.initialize_entity_types_classification = [] { return initialize_entity_types_classification(nullptr); };
  s.initialize_attribute_types_classification = [] { return initialize_attribute_types_classification(nullptr); };
  s.train_entity_types_classification_data = [](const hostkit::Record* entity, const std::string& locale,
                                                const Frame* attributes, const std::vector<std::string>& keys,
                                                const std::vector<std::string>& include) {
    return matcher_data(train_entity_types_classification_data(entity, locale, attributes, keys, include));
  };
  // The data comes in the matcher's shape, as the training service above returns it, and is turned
  // back for the reader. The handle made here is the kind that create_tokens_list casts back.
  s.initialize_nlp_model = [](const std::string& locale, const sro::ClassificationData& data) {
    return sro::ClassificationPipeline(
        initialize_nlp_model(locale, nullptr, {.cache_nlp = false, .classification_data = reader_data(data)}));
  };
  s.create_tokens_list = matcher_token_table;
  s.is_subjects_pos = [](std::string_view pos) { return svo::SUBJECTS_POS().count(std::string(pos)) > 0; };
  return s;
}

}  // namespace
}  // namespace zembrota::svo_reader

namespace zembrota::sro_query_builder {

SvoSubSentenceRef to_svo_sub_sentence_ref(const svo_reader::SVO_sub_sentence_class& record) {
  return svo_reader::matcher_view_of(record);
}

// The functions in the set capture nothing, so sets from separate calls are interchangeable.
ClassificationServices reader_classification_services() { return svo_reader::services_of_the_reader(); }

void bind_reader_classification_services() { bind_classification_services(reader_classification_services()); }

}  // namespace zembrota::sro_query_builder
