/*
 * Builds, copies, compares and prints the record of one sub-sentence. The constructor swaps each
 * unset list for a new one, and the text, JSON and comparison methods rely on that: they
 * dereference the lists without a check, so a list replaced later must be replaced by another
 * list, not by null. The eleven fields are written out by hand in the name list, the constructor,
 * the copy, both text forms, the JSON and the comparison, so a new field has to be added to each
 * of them.
 */
#include "modules/nlp/native_road/svo_reader/svo_record.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::svo_reader {
namespace {

// Hands back the caller's own list, not a copy, so lists shared between records stay shared
// through construction; only null gives a new empty list.
template <class T>
SharedList<T> or_new(SharedList<T> list) {
  return list ? list : new_list<T>();
}

// ModifierEntries would also fit the template above; for equal arguments a plain function wins
// over a template, so the modifier fields come here.
std::shared_ptr<ModifierEntries> or_new(std::shared_ptr<ModifierEntries> entries) {
  return entries ? entries : std::make_shared<ModifierEntries>();
}

template <class T, class F>
std::string bracketed(const std::vector<T>& items, F item_form) {
  std::string out = "[";
  for (size_t k = 0; k < items.size(); ++k) {
    // The separator goes before each item but the first, so no items give "[]".
    if (k) out += ", ";
    out += item_form(items[k]);
  }
  return out + "]";
}

// Compares what the lists hold, not the pointers, so records built separately can be equal. Both
// pointers must be non-null.
bool same_tokens(const SharedList<langpipe::Token>& a, const SharedList<langpipe::Token>& b) { return *a == *b; }

nlohmann::ordered_json token_texts(const std::vector<langpipe::Token>& tokens) {
  // Starts as an array because a default-made JSON value is null, and an empty token list has to
  // come out as [].
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const auto& t : tokens) out.push_back(std::string(t.text()));
  return out;
}

}  // namespace

const std::vector<std::string>& svo_field_names() {
  static const std::vector<std::string> names = {"type",           "nl_sentence_text", "nl_sub_sentence_text",
                                                 "subject_tokens", "subjects",         "verb_tokens",
                                                 "verbs",          "object_tokens",    "objects",
                                                 "subject_modifiers", "object_modifiers"};
  return names;
}

std::string list_form(const std::vector<std::string>& items) {
  return bracketed(items, [](const std::string& s) { return compat::py_repr_text(s); });
}
// Tokens go out unquoted, so a token that is itself a comma looks like a separator: this form is
// for reading, not for parsing back.
std::string list_form(const std::vector<langpipe::Token>& tokens) {
  return bracketed(tokens, [](const langpipe::Token& t) { return std::string(t.text()); });
}
std::string list_form(const std::vector<std::vector<std::string>>& groups) {
  return bracketed(groups, [](const std::vector<std::string>& g) { return list_form(g); });
}
// Each level calls the overload one level down: one subject with the groups {"big", "red"} and {}
// gives "[[['big', 'red'], []]]".
std::string list_form(const ModifierEntries& entries) {
  return bracketed(entries, [](const std::vector<std::vector<std::string>>& e) { return list_form(e); });
}
std::string list_form(const std::vector<std::vector<langpipe::Token>>& groups) {
  return bracketed(groups, [](const std::vector<langpipe::Token>& g) { return list_form(g); });
}

// Unset `verbs` become a list with one empty text, so such a record still has a first verb; a list
// that is given but empty stays empty.
SVO_sub_sentence_class::SVO_sub_sentence_class(SvoFields f)
    : type(std::move(f.type)),
      nl_sentence_text(std::move(f.nl_sentence_text)),
      nl_sub_sentence_text(std::move(f.nl_sub_sentence_text)),
      subject_tokens(or_new(std::move(f.subject_tokens))),
      subjects(or_new(std::move(f.subjects))),
      verb_tokens(or_new(std::move(f.verb_tokens))),
      verbs(f.verbs ? std::move(f.verbs) : new_list<std::string>({""})),
      object_tokens(or_new(std::move(f.object_tokens))),
      objects(or_new(std::move(f.objects))),
      subject_modifiers(or_new(std::move(f.subject_modifiers))),
      object_modifiers(or_new(std::move(f.object_modifiers))) {
  // Tests the member, since f.type has been moved from by now.
  if (type.empty()) throw std::invalid_argument("SVO_sub_sentence_class: the field 'type' is required");
}

// The non-null pointers pass through the constructor unchanged, while the three texts are copied.
// Throws if `type` was emptied after construction.
SVO_sub_sentence_class SVO_sub_sentence_class::my_copy() const {
  SVO_sub_sentence_class copy({.type = type,
                               .nl_sentence_text = nl_sentence_text,
                               .nl_sub_sentence_text = nl_sub_sentence_text,
                               .subject_tokens = subject_tokens,
                               .subjects = subjects,
                               .verb_tokens = verb_tokens,
                               .verbs = verbs,
                               .object_tokens = object_tokens,
                               .objects = objects,
                               .subject_modifiers = subject_modifiers,
                               .object_modifiers = object_modifiers});
  // SvoFields does not carry the parses, so the constructor gave the copy an empty holder. Sharing
  // the original's keeps the tokens' parses alive even if the original goes first.
  copy.parses = parses;
  return copy;
}

// Blanks and bars differ by field: verbs are followed by " || ", subjects and objects by "|| ",
// and "subject_modifiers:" has no blank after its colon.
std::string SVO_sub_sentence_class::str() const {
  std::string s = "\n\n";
  s += "type: " + type + " || " + " " + nl_sentence_text + "\n\n";
  s += "nl_sub_sentence_text: " + nl_sub_sentence_text + "\n\n" + " ||| ";
  s += "subjects: " + list_form(*subjects) + "|| subject_tokens:" + " " + list_form(*subject_tokens) + "\n\n" + " ||| ";
  s += "verbs: " + list_form(*verbs) + " || verb_tokens:" + " " + list_form(*verb_tokens) + "\n\n" + " ||| ";
  s += "objects: " + list_form(*objects) + "|| object_tokens:" + " " + list_form(*object_tokens) + "\n\n" + " ||| ";
  s += "subject_modifiers:" + list_form(*subject_modifiers) + "\n\n" + " ||| ";
  s += "object_modifiers: " + list_form(*object_modifiers) + "\n\n" + " ||| ";
  return s;
}

std::string SVO_sub_sentence_class::repr() const {
  std::string s = "SVO_sub_sentence_class(";
  s += "type=" + compat::py_repr_text(type);
  s += ", nl_sentence_text=" + compat::py_repr_text(nl_sentence_text);
  s += ", nl_sub_sentence_text=" + compat::py_repr_text(nl_sub_sentence_text);
  s += ", subject_tokens=" + list_form(*subject_tokens);
  s += ", subjects=" + list_form(*subjects);
  s += ", verb_tokens=" + list_form(*verb_tokens);
  s += ", verbs=" + list_form(*verbs);
  s += ", object_tokens=" + list_form(*object_tokens);
  s += ", objects=" + list_form(*objects);
  s += ", subject_modifiers=" + list_form(*subject_modifiers);
  s += ", object_modifiers=" + list_form(*object_modifiers);
  return s + ")";
}

// ordered_json keeps the order of insertion, where plain nlohmann::json would sort the keys. The
// values are copies, so later changes to a shared list do not reach the result.
nlohmann::ordered_json SVO_sub_sentence_class::attribute_mapping() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["type"] = type;
  j["nl_sentence_text"] = nl_sentence_text;
  j["nl_sub_sentence_text"] = nl_sub_sentence_text;
  j["subject_tokens"] = token_texts(*subject_tokens);
  j["subjects"] = *subjects;
  j["verb_tokens"] = token_texts(*verb_tokens);
  j["verbs"] = *verbs;
  j["object_tokens"] = token_texts(*object_tokens);
  j["objects"] = *objects;
  j["subject_modifiers"] = *subject_modifiers;
  j["object_modifiers"] = *object_modifiers;
  return j;
}

// Stops at the first difference, with the plain texts tested first. Equal records may hold
// separate lists, so equality does not tell whether a change in one shows in the other.
bool SVO_sub_sentence_class::operator==(const SVO_sub_sentence_class& o) const {
  return type == o.type && nl_sentence_text == o.nl_sentence_text && nl_sub_sentence_text == o.nl_sub_sentence_text &&
         same_tokens(subject_tokens, o.subject_tokens) && *subjects == *o.subjects &&
         same_tokens(verb_tokens, o.verb_tokens) && *verbs == *o.verbs && same_tokens(object_tokens, o.object_tokens) &&
         *objects == *o.objects && *subject_modifiers == *o.subject_modifiers &&
         *object_modifiers == *o.object_modifiers;
}

}  // namespace zembrota::svo_reader
