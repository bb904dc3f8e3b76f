// SVO_sub_sentence_class: one subject-verb-object sub-sentence of a parsed
// ask, the unit every later step of the native answering path reads.
//
// Lists are shared on purpose: the records made for the verbs of one root
// part hold the very same subject and object token lists, a copular-clause
// record holds one list as both, and my_copy() shares every list. That is why
// each list field is a shared pointer: replacing a field of a copy leaves the
// original alone, changing a list in place changes it for every holder.
//
// The parses the tokens point into are kept alive by the record (`parses`),
// which is no field: it takes no part in equality, text forms or JSON.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "langpipe/doc.h"

namespace zembrota::svo_reader {

template <class T>
using SharedList = std::shared_ptr<std::vector<T>>;

template <class T>
SharedList<T> new_list(std::vector<T> items = {}) {
  return std::make_shared<std::vector<T>>(std::move(items));
}

using TokenList = std::vector<langpipe::Token>;
// One entry per subject (or object): its modifier groups, each a list of texts.
using ModifierEntries = std::vector<std::vector<std::vector<std::string>>>;
using ParseHandle = std::shared_ptr<const langpipe::Doc>;

// Field values by name; a field left unset takes a fresh default.
struct SvoFields {
  std::string type;  // required
  std::string nl_sentence_text;
  std::string nl_sub_sentence_text;
  SharedList<langpipe::Token> subject_tokens;
  SharedList<std::string> subjects;
  SharedList<langpipe::Token> verb_tokens;
  SharedList<std::string> verbs;  // default: a new [""]
  SharedList<langpipe::Token> object_tokens;
  SharedList<std::string> objects;
  std::shared_ptr<ModifierEntries> subject_modifiers;
  std::shared_ptr<ModifierEntries> object_modifiers;
};

class SVO_sub_sentence_class {
 public:
  // Throws std::invalid_argument when `type` is empty (it is required).
  explicit SVO_sub_sentence_class(SvoFields fields);

  std::string type;
  std::string nl_sentence_text;
  std::string nl_sub_sentence_text;
  SharedList<langpipe::Token> subject_tokens;
  SharedList<std::string> subjects;
  SharedList<langpipe::Token> verb_tokens;
  SharedList<std::string> verbs;
  SharedList<langpipe::Token> object_tokens;
  SharedList<std::string> objects;
  std::shared_ptr<ModifierEntries> subject_modifiers;
  std::shared_ptr<ModifierEntries> object_modifiers;

  // Parses that the token lists point into; shared by copies.
  std::shared_ptr<std::vector<ParseHandle>> parses = std::make_shared<std::vector<ParseHandle>>();

  // A shallow copy: the very same lists.
  SVO_sub_sentence_class my_copy() const;

  // The text form used wherever a record is logged or shown.
  std::string str() const;
  // "SVO_sub_sentence_class(type='...', nl_sentence_text='...', ...)".
  std::string repr() const;
  // Field name to value in declaration order; tokens as their texts.
  nlohmann::ordered_json attribute_mapping() const;

  // All eleven fields equal (lists by content, tokens by position and parse).
  bool operator==(const SVO_sub_sentence_class& other) const;
};

// The names of the eleven fields in declaration order.
const std::vector<std::string>& svo_field_names();

// Python-style list forms: "['a', 'b']", tokens as their bare text.
std::string list_form(const std::vector<std::string>& items);
std::string list_form(const std::vector<langpipe::Token>& tokens);
std::string list_form(const std::vector<std::vector<std::string>>& groups);
std::string list_form(const ModifierEntries& entries);
std::string list_form(const std::vector<std::vector<langpipe::Token>>& groups);

}  // namespace zembrota::svo_reader
