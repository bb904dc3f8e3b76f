#include "modules/nlp/native_road/svo_reader/written_names.h"

#include "modules/nlp/base/schema_loader/person_names.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <sstream>

#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::svo_reader {
namespace {

// The names of the innermost scope, read from its schema when first asked
// for (English asks never ask: their parses need no names).
thread_local WrittenNamesScope::State current_names;

std::vector<std::string> words_of(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(std::move(word));
  return words;
}

void add_labels(const Frame& attributes, const char* column, std::set<std::vector<std::string>>& names) {
  if (!attributes.has_column(column)) return;
  for (const Value& label : attributes.column(column)) {
    if (!label.is_text()) continue;
    std::vector<std::string> words = words_of(lexicon::folded(label.as_text()));
    if (words.size() >= 2) names.insert(std::move(words));
  }
}

// A word of the text stands for a word of a name as it is; the name's head,
// its first word, also in the plural ("Líneas de pedido"). A later word in the
// plural names other things: "el número de pedidos" counts orders, it is no
// "Número de pedido".
// The endings of the plural of a name's first word, of either language's
// construct file (a name is not written in the ask's language), each once.
const std::vector<std::string>& plural_endings() {
  static const std::vector<std::string> endings = [] {
    std::vector<std::string> out;
    for (const auto* row :
         sro_query_builder::reading::either_language_rows(sro_query_builder::reading::Construct::NamePluralEnding))
      if (row->words.size() == 1 && std::find(out.begin(), out.end(), row->words.front()) == out.end())
        out.push_back(row->words.front());
    return out;
  }();
  return endings;
}

bool stands_for(const std::string& written, const std::string& word, bool head) {
  if (written == word) return true;
  if (!head) return false;
  if (written.size() <= word.size() || written.compare(0, word.size(), word) != 0) return false;
  const std::string ending = written.substr(word.size());
  return std::find(plural_endings().begin(), plural_endings().end(), ending) != plural_endings().end();
}

// The number of tokens from `at` that the name takes, or 0 when it does not
// stand there.
int32_t length_at(const std::vector<std::string>& folded_tokens, int32_t at, int32_t end,
                  const std::vector<std::string>& name) {
  if (static_cast<int32_t>(name.size()) > end - at) return 0;
  for (std::size_t k = 0; k < name.size(); ++k)
    if (!stands_for(folded_tokens[static_cast<std::size_t>(at) + k], name[k], k == 0)) return 0;
  return static_cast<int32_t>(name.size());
}

// The names of one letter-only word ("Make", "make"; not "model_year").
void add_one_word_names(const Frame& attributes, const char* column, std::set<std::string>& words) {
  if (!attributes.has_column(column)) return;
  for (const Value& name : attributes.column(column)) {
    if (!name.is_text()) continue;
    const std::vector<std::string> parts = words_of(lexicon::folded(name.as_text()));
    if (parts.size() == 1 && std::all_of(parts.front().begin(), parts.front().end(), [](char c) {
          return std::isalpha(static_cast<unsigned char>(c));
        }))
      words.insert(parts.front());
  }
}

// A reflected schema's fields are named in Spanish in more ways than their
// label says ("Signup_Date": "fecha de registro", "fecha de alta"): each of
// those of several words is one name too.
void add_spanish_forms_of_reflected_fields(const Frame& attributes, std::set<std::vector<std::string>>& names) {
  namespace col = schema_loader::col;
  if (!attributes.has_column(col::ENTITY_ATTR_IS_PK) || !attributes.has_column(col::ENTITY_ATTR_NAME)) return;
  std::set<std::string> seen;
  for (const Value& name : attributes.column(col::ENTITY_ATTR_NAME)) {
    if (!name.is_text() || !seen.insert(name.as_text()).second) continue;
    for (const std::string& form : schema_loader::spanish_forms(schema_loader::read_name(name.as_text()), false)) {
      std::vector<std::string> words = words_of(lexicon::folded(form));
      if (words.size() >= 2) names.insert(std::move(words));
    }
  }
}

void index_first_words(WrittenNames& names) {
  for (std::size_t i = 0; i < names.names.size(); ++i)
    if (!names.names[i].empty()) names.names_by_first_word[names.names[i].front()].push_back(i);
}

std::shared_ptr<const WrittenNames> read_written_names(const Frame& schema_entity_attributes) {
  std::set<std::vector<std::string>> names;
  add_labels(schema_entity_attributes, "ENTITY_TYPE_NAME_LOCALE", names);
  add_labels(schema_entity_attributes, "ENTITY_ATTR_NAME_LOCALE", names);
  add_spanish_forms_of_reflected_fields(schema_entity_attributes, names);
  // A table named as one of its fields ("Allergy Type" beside AllergyType)
  // is no name to join: the words may name the field.
  std::set<std::vector<std::string>> table_names, field_names;
  add_labels(schema_entity_attributes, "ENTITY_TYPE_NAME_LOCALE", table_names);
  add_labels(schema_entity_attributes, "ENTITY_ATTR_NAME_LOCALE", field_names);
  std::erase_if(table_names, [&](const std::vector<std::string>& name) { return field_names.count(name) > 0; });
  std::set<std::string> field_words;
  add_one_word_names(schema_entity_attributes, "ENTITY_ATTR_NAME", field_words);
  add_one_word_names(schema_entity_attributes, "ENTITY_ATTR_NAME_LOCALE", field_words);
  if (names.empty() && field_words.empty()) return nullptr;
  auto out = std::make_shared<WrittenNames>();
  std::string all;
  for (const auto& name : names) {
    for (const auto& word : name) all += word + " ";
    all += "|";
    out->names.push_back(name);
  }
  for (const auto& word : field_words) {
    all += word + "/";
    out->field_words.push_back(word);
  }
  out->table_names.assign(table_names.begin(), table_names.end());
  out->key = std::hash<std::string>{}(all);
  index_first_words(*out);
  return out;
}

// The names in a binary form (kept on disk for a schema kept per version),
// and back; none is a form of its own.
std::string form_of(const std::shared_ptr<const WrittenNames>& names) {
  ByteWriter out;
  out.number(names ? 1 : 0);
  if (!names) return out.take();
  out.number(names->names.size());
  for (const auto& name : names->names) out.texts(name);
  out.texts(names->field_words);
  out.number(names->table_names.size());
  for (const auto& name : names->table_names) out.texts(name);
  out.number(names->key);
  return out.take();
}

std::shared_ptr<const WrittenNames> names_of_form(std::string_view bytes) {
  ByteReader in(bytes);
  std::shared_ptr<WrittenNames> names;
  if (in.number() != 0) {
    names = std::make_shared<WrittenNames>();
    names->names.resize(in.count(1));
    for (auto& name : names->names) name = in.texts();
    names->field_words = in.texts();
    names->table_names.resize(in.count(1));
    for (auto& name : names->table_names) name = in.texts();
    names->key = static_cast<std::size_t>(in.number());
    index_first_words(*names);
  }
  in.expect_end();
  return names;
}

// Read from disk for the attributes of a schema kept per version.
std::shared_ptr<const WrittenNames> read_or_kept_written_names(const Frame& schema_entity_attributes) {
  return schema_loader::derived_through_disk<std::shared_ptr<const WrittenNames>>(
      "written names", schema_loader::derivation_key(&schema_entity_attributes).with("written names with tables"),
      [&] { return read_written_names(schema_entity_attributes); }, names_of_form, form_of);
}

}  // namespace

namespace {

// The names of the tables of the last few owners, found by the owner while it
// lives.
class NamesByOwner {
 public:
  std::shared_ptr<const WrittenNames>* find(const Frame* table, const std::shared_ptr<const void>& owner) {
    for (Entry& e : entries_)
      if (e.table == table && !e.owner.owner_before(owner) && !owner.owner_before(e.owner) && !e.owner.expired())
        return &e.names;
    return nullptr;
  }
  void keep(const Frame* table, const std::shared_ptr<const void>& owner, std::shared_ptr<const WrittenNames> names) {
    std::erase_if(entries_, [](const Entry& e) { return e.owner.expired(); });
    if (entries_.size() >= 8) entries_.erase(entries_.begin());
    entries_.push_back({table, owner, std::move(names)});
  }

 private:
  struct Entry {
    const Frame* table;
    std::weak_ptr<const void> owner;
    std::shared_ptr<const WrittenNames> names;
  };
  std::vector<Entry> entries_;
};

}  // namespace

// Read again only when the schema's names changed (every ask asks).
std::shared_ptr<const WrittenNames> written_names_of_schema(const Frame* schema_entity_attributes,
                                                           const std::shared_ptr<const void>& owner) {
  if (!schema_entity_attributes) return nullptr;
  static std::mutex by_owner_mutex;
  static NamesByOwner by_owner;
  if (owner) {
    std::lock_guard lock(by_owner_mutex);
    if (auto* names = by_owner.find(schema_entity_attributes, owner)) return *names;
  }
  static ColumnMemo<std::shared_ptr<const WrittenNames>> memo(
      {"ENTITY_TYPE_NAME_LOCALE", "ENTITY_ATTR_NAME_LOCALE", "ENTITY_ATTR_NAME", "ENTITY_ATTR_IS_PK"});
  auto names = *memo.get(*schema_entity_attributes, [&] { return read_or_kept_written_names(*schema_entity_attributes); });
  if (owner) {
    std::lock_guard lock(by_owner_mutex);
    by_owner.keep(schema_entity_attributes, owner, names);
  }
  return names;
}

WrittenNamesScope::WrittenNamesScope(const Frame* schema_entity_attributes, std::shared_ptr<const void> owner)
    : previous_(current_names) {
  if (!schema_entity_attributes) return;
  if (schema_entity_attributes == current_names.schema_entity_attributes && current_names.owner) return;
  current_names = {schema_entity_attributes, std::move(owner), nullptr, false};
}

WrittenNamesScope::~WrittenNamesScope() { current_names = std::move(previous_); }

std::shared_ptr<const WrittenNames> current_written_names() {
  if (!current_names.read) {
    current_names.names = written_names_of_schema(current_names.schema_entity_attributes, current_names.owner);
    current_names.read = true;
  }
  return current_names.names;
}

bool names_a_field_of_the_current_schema(std::string_view word) {
  const std::shared_ptr<const WrittenNames> names = current_written_names();
  return names && !word.empty() &&
         std::binary_search(names->field_words.begin(), names->field_words.end(), lexicon::folded(word));
}

namespace {
int32_t english_length_at(const std::vector<std::string>& folded_tokens, int32_t at, int32_t end,
                          const std::vector<std::string>& name);
}  // namespace

bool starts_a_written_name_of_the_current_schema(const langpipe::Token& token) {
  const std::shared_ptr<const WrittenNames> names = current_written_names();
  if (!names || names->names.empty()) return false;
  std::size_t longest = 0;
  for (const auto& name : names->names) longest = std::max(longest, name.size());
  std::vector<std::string> folded = {lexicon::folded(token.text())};
  for (int k = 1; folded.size() < longest; ++k) {
    const auto next = token.nbor(k);
    if (!next) break;
    folded.push_back(lexicon::folded(next->text()));
  }
  const auto end = static_cast<int32_t>(folded.size());
  return std::any_of(names->names.begin(), names->names.end(), [&](const std::vector<std::string>& name) {
    // "the user names and join dates": a list of fields says each in the
    // plural, the English way, on its last word.
    return name.size() >= 2 && (length_at(folded, 0, end, name) >= 2 || english_length_at(folded, 0, end, name) >= 2);
  });
}

std::vector<int32_t> field_word_positions(const langpipe::Doc& doc, const WrittenNames& names) {
  std::vector<int32_t> out;
  if (names.field_words.empty()) return out;
  for (const auto& token : doc)
    if (std::binary_search(names.field_words.begin(), names.field_words.end(), lexicon::folded(token.text())))
      out.push_back(token.i());
  return out;
}

namespace {

using NameLength = int32_t (*)(const std::vector<std::string>&, int32_t, int32_t, const std::vector<std::string>&);
using LongestAt = std::function<int32_t(const std::vector<std::string>& folded_tokens, int32_t at, int32_t end)>;

// The spans where a name is written, of two words or more, the longest at
// each place; `longest_at` says how many words of the text from a place the
// longest name standing there takes (0: none).
std::vector<std::pair<int32_t, int32_t>> spans_where(const langpipe::Doc& doc, const LongestAt& longest_at) {
  std::vector<std::pair<int32_t, int32_t>> spans;
  std::vector<std::string> folded_tokens;
  for (const auto& token : doc) folded_tokens.push_back(lexicon::folded(token.text()));
  for (const auto& sentence : doc.sents()) {
    for (int32_t at = sentence.start(); at < sentence.end();) {
      const int32_t longest = longest_at(folded_tokens, at, sentence.end());
      if (longest >= 2) {
        spans.emplace_back(at, at + longest);
        at += longest;
      } else {
        ++at;
      }
    }
  }
  return spans;
}

// The spans where one of `names` is written; `length_at` says how many words
// of the text from a place a name takes (0: none).
std::vector<std::pair<int32_t, int32_t>> spans_of_names(const langpipe::Doc& doc,
                                                        const std::vector<std::vector<std::string>>& names,
                                                        NameLength length_at) {
  if (names.empty()) return {};
  return spans_where(doc, [&](const std::vector<std::string>& folded_tokens, int32_t at, int32_t end) {
    int32_t longest = 0;
    for (const auto& name : names) longest = std::max(longest, length_at(folded_tokens, at, end, name));
    return longest;
  });
}

// A word of the text stands for the last word of an English name also in
// the plural ("orders", "categories"); the others as they are.
int32_t english_length_at(const std::vector<std::string>& folded_tokens, int32_t at, int32_t end,
                          const std::vector<std::string>& name) {
  if (static_cast<int32_t>(name.size()) > end - at) return 0;
  for (std::size_t k = 0; k < name.size(); ++k) {
    const std::string& written = folded_tokens[static_cast<std::size_t>(at) + k];
    const bool last = k + 1 == name.size();
    if (written != name[k] && !(last && written == lexicon::english_regular_plural(name[k]))) return 0;
  }
  return static_cast<int32_t>(name.size());
}

}  // namespace

std::vector<std::pair<int32_t, int32_t>> written_name_spans(const langpipe::Doc& doc, const WrittenNames& names) {
  if (names.names.empty()) return {};
  // Only the names whose first word the text's word stands for can start
  // there: the word as it is, or without a plural ending (stands_for).
  return spans_where(doc, [&](const std::vector<std::string>& folded_tokens, int32_t at, int32_t end) {
    const std::string& written = folded_tokens[static_cast<std::size_t>(at)];
    int32_t longest = 0;
    const auto names_starting_with = [&](const std::string& first) {
      const auto found = names.names_by_first_word.find(first);
      if (found == names.names_by_first_word.end()) return;
      for (const std::size_t i : found->second)
        longest = std::max(longest, length_at(folded_tokens, at, end, names.names[i]));
    };
    names_starting_with(written);
    for (const std::string& ending : plural_endings())
      if (written.ends_with(ending)) names_starting_with(written.substr(0, written.size() - ending.size()));
    return longest;
  });
}

std::vector<std::pair<int32_t, int32_t>> english_table_name_spans(const langpipe::Doc& doc, const WrittenNames& names) {
  return spans_of_names(doc, names.table_names, english_length_at);
}

namespace {

struct TextWord {
  std::size_t at = 0, size = 0;
  std::string folded;
};

std::vector<TextWord> words_of_text(const std::string& text) {
  std::vector<TextWord> out;
  std::size_t i = 0;
  const auto is_word_byte = [&](std::size_t k) {
    const unsigned char c = static_cast<unsigned char>(text[k]);
    return std::isalnum(c) || c >= 0x80 || c == '_';
  };
  while (i < text.size()) {
    if (!is_word_byte(i)) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && is_word_byte(end)) ++end;
    out.push_back({i, end - i, lexicon::folded(text.substr(i, end - i))});
    i = end;
  }
  return out;
}

// Whether a name of several words ends in the word and a form of the noun.
bool a_name_ends_in(const WrittenNames& names, const std::string& word, const std::vector<std::string>& noun_forms) {
  return std::any_of(names.names.begin(), names.names.end(), [&](const std::vector<std::string>& name) {
    return name.size() >= 2 && name[name.size() - 2] == word &&
           std::find(noun_forms.begin(), noun_forms.end(), name.back()) != noun_forms.end();
  });
}

}  // namespace

std::string with_the_noun_two_field_names_share(const std::string& text, const std::vector<std::string>& joints) {
  const std::shared_ptr<const WrittenNames> names = current_written_names();
  if (!names) return text;
  const std::vector<TextWord> words = words_of_text(text);
  std::string out = text;
  // From the end, so that the places of the words before stay where they are.
  for (std::size_t i = words.size() >= 4 ? words.size() - 4 + 1 : 0; i-- > 0;) {
    const TextWord& first = words[i];
    const TextWord& joint = words[i + 1];
    const TextWord& second = words[i + 2];
    const TextWord& noun = words[i + 3];
    if (std::find(joints.begin(), joints.end(), joint.folded) == joints.end() || first.folded == second.folded) continue;
    std::vector<std::string> forms = lexicon::folded_singular_forms(noun.folded);
    forms.push_back(noun.folded);
    const bool two_names = a_name_ends_in(*names, first.folded, forms) && a_name_ends_in(*names, second.folded, forms);
    const auto parts_of_a_name = [&] {
      return std::any_of(forms.begin(), forms.end(), [&](const std::string& form) {
        return schema_loader::two_name_parts_share_the_noun(first.folded, second.folded, form);
      });
    };
    if (!two_names && !parts_of_a_name()) continue;
    out.insert(first.at + first.size, " " + text.substr(noun.at, noun.size));
  }
  return out;
}

}  // namespace zembrota::svo_reader
