/*
 * Hands result tables to whichever sink the caller holds and reads naming phrases out of
 * sentences. Publishing drops null and rowless tables first, then lets a pool choose the name or
 * appends to a plain list. Phrase extraction tries the locale's compiled patterns in turn and cuts
 * the match out of the sentence; the captured words become a snake-case name and the remaining
 * text is tidied. Entity types for derived columns are looked up in the datasets published
 * earlier.
 */
#include "modules/nlp/base/dataset_pool/publishing.h"

#include <map>

#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::dataset_pool {
namespace {

// The phrases of each locale, in the order they are tried. Each must stand at
// the start of a word, so that "Rename it final list." names nothing.
const std::map<std::string, std::vector<std::string>, std::less<>>& directive_phrases() {
  static const std::map<std::string, std::vector<std::string>, std::less<>> phrases = {
      {"en", {R"(call\s+this\s+result\s+)", R"(publish\s+this\s+as\s+)", R"(name\s+it\s+)", R"(save\s+this\s+as\s+)"}},
      {"es",
       {R"(llama\s+a\s+este\s+resultado\s+)", R"(publica\s+esto\s+como\s+)", R"(n[óo]mbralo\s+)",
        R"(guarda\s+esto\s+como\s+)"}},
  };
  return phrases;
}

// The name is matched lazily up to the first ".", "!" or "?" or the end. The lookahead leaves that
// mark outside the match, so it stays in the sentence.
constexpr const char* kNameToken = R"(([A-Za-z_][A-Za-z0-9_ ]*?)(?=[\.\!\?]|$))";

// The compiled directive patterns of a locale, built once.
const std::vector<Regex>& directive_patterns(std::string_view locale) {
  static const std::map<std::string, std::vector<Regex>, std::less<>> compiled = [] {
    std::map<std::string, std::vector<Regex>, std::less<>> out;
    for (const auto& [code, phrases] : directive_phrases()) {
      auto& list = out[code];
      for (const auto& phrase : phrases)
        list.emplace_back(std::string(R"((?<!\w))") + phrase + kNameToken, RegexOptions{.ignore_case = true});
    }
    return out;
  }();
  auto it = compiled.find(locale);
  return it == compiled.end() ? compiled.at("en") : it->second;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The words of `text` (split at runs of white space) joined by `joiner`.
std::string joined_words(std::string_view text, char joiner) {
  std::string out;
  bool in_space = false;
  for (char c : text) {
    if (is_blank(c)) {
      in_space = true;
      continue;
    }
    // The joiner is written only when another word follows, so blanks at either end leave no
    // trace: " late  orders " with '_' gives "late_orders".
    if (in_space && !out.empty()) out += joiner;
    in_space = false;
    out += c;
  }
  return out;
}

// Runs of white space become one blank; then blanks, full stops and commas go
// from both ends.
std::string tidy(std::string_view text) {
  const std::string out = joined_words(text, ' ');
  const std::string strip_set = " .,";
  const std::size_t b = out.find_first_not_of(strip_set);
  if (b == std::string::npos) return "";
  return out.substr(b, out.find_last_not_of(strip_set) - b + 1);
}

std::string snake_name(std::string_view raw) { return ascii_lower(joined_words(raw, '_')); }

}  // namespace

std::optional<std::string> publish_dataset(DatasetSink llm_smart_data_lake, const FramePtr& df,
                                           const PublishOptions& options) {
  if (!df || df->rows() == 0) return std::nullopt;
  // get_if gives null when the variant holds another alternative, and the pointer it holds may
  // itself be null; both are tested before use.
  if (auto* const* pool = std::get_if<DatasetPool*>(&llm_smart_data_lake); pool && *pool)
    return (*pool)->append(df, options);
  if (auto* const* list = std::get_if<FrameList*>(&llm_smart_data_lake); list && *list) (*list)->push_back(df);
  return std::nullopt;
}

EntityTypeMap infer_entity_type_map_from_registry(const DatasetPool* registry, const std::vector<std::string>& columns) {
  EntityTypeMap inferred;
  if (!registry) return inferred;
  // Once a column has a type, later datasets cannot change it, and a column listed twice is
  // entered once.
  auto known = [&](const std::string& column) {
    for (const auto& [name, type] : inferred)
      if (name == column) return true;
    return false;
  };
  for (const NamedDataset& dataset : registry->items())
    for (const std::string& column : columns)
      if (!known(column))
        if (auto type = dataset.entity_type_of(column)) inferred.emplace_back(column, *type);
  return inferred;
}

PublishDirective extract_explicit_publish_directive(std::string_view sentence_text, std::string_view locale) {
  if (sentence_text.empty()) return {std::string(sentence_text), std::nullopt};
  // The order of the list decides, not the place in the sentence: the first pattern that matches
  // anywhere wins.
  for (const Regex& pattern : directive_patterns(locale)) {
    auto match = pattern.search(sentence_text);
    if (!match) continue;
    std::string name = snake_name(match->group(1));
    std::string rest = std::string(sentence_text.substr(0, match->start())) + std::string(sentence_text.substr(match->end()));
    // "List suppliers, call this result Qualified Suppliers." leaves "List suppliers, .", which
    // tidy cuts to "List suppliers"; the name is "qualified_suppliers".
    PublishDirective directive{tidy(rest), std::nullopt};
    if (!name.empty()) directive.name = std::move(name);
    return directive;
  }
  return {std::string(sentence_text), std::nullopt};
}

}  // namespace zembrota::dataset_pool
