/*
 * Builds the HTML that tells a user which words of an ask were not understood and which schema
 * names could be used instead. decline_card_front wraps the caller's markup with the text of
 * decline_explanation_html, which splits the words into those the user typed and phrases of the
 * system's own. Typed words go to schema_names_near, which scores them against entity type and
 * attribute names; the system's phrases are translated and get no suggestions. The sentences are
 * put together as plain text and escaped once at the end.
 */
#include "modules/nlp/answering/ask_answerer/decline_card.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "hostkit/i18n.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::ask_answerer {
namespace {

namespace st = schema_loader::col;

// "due_date" and "DueDate" read as "due date".
std::string spaced_lower(std::string_view name) {
  // Runs of separators give one space and leading ones none. A capital opens a new word only after
  // a lowercase letter, so "OrderID" reads "order id" and not "order i d".
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '_' || c == '-') {
      if (!out.empty() && out.back() != ' ') out += ' ';
      continue;
    }
    // The islower test on the previous character also guarantees that out is not empty when back()
    // is called, since that character was appended in the step before.
    if (std::isupper(c) && i > 0 && std::islower(static_cast<unsigned char>(name[i - 1])) && out.back() != ' ') out += ' ';
    out += static_cast<char>(std::tolower(c));
  }
  return out;
}

// A missing column and a cell that is not text both read as empty, which lets schema_names fall
// back from the localised name to the plain one.
std::string text_cell(const Frame& frame, std::size_t row, const char* column) {
  if (!frame.has_column(column)) return {};
  const auto& v = frame.at(row, column);
  return v.is_text() ? v.as_text() : std::string();
}

// The names asks can use for the schema's elements: the request's language's
// own name where the schema gives one, else the name read as words.
std::vector<std::string> schema_names(const std::shared_ptr<const Frame>& table, const char* name, const char* localised) {
  std::vector<std::string> out;
  // A null table is allowed and simply offers no names.
  if (!table) return out;
  for (std::size_t r = 0; r < table->rows(); ++r) {
    std::string shown = text_cell(*table, r, localised);
    if (shown.empty()) shown = spaced_lower(text_cell(*table, r, name));
    if (!shown.empty()) out.push_back(shown);
  }
  return out;
}

std::vector<std::string> words_of(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  // The added space closes the last word, which would otherwise be lost.
  for (char c : text + " ") {
    if (c == ' ') {
      if (!word.empty()) out.push_back(std::move(word));
      // A moved-from string has an unspecified value; clear() makes it empty again before the next
      // word.
      word.clear();
    } else {
      word += c;
    }
  }
  return out;
}

// How near a schema name stands to the word: 100 when one holds the other as
// a word of three letters or more ("overdue" and "due date"), else the fuzzy
// ratio of the two.
int nearness(const std::string& word, const std::string& name) {
  // "overdue" against "due date" gives 100, as "due" lies inside it. The length limit is on the
  // part of the name and counts bytes: the "id" of "order id" is passed over, or it would match
  // words such as "paid".
  for (const std::string& part : words_of(name))
    if (part.size() >= 3 && (word.find(part) != std::string::npos || part.find(word) != std::string::npos)) return 100;
  return similarity_core::fuzzy::ratio(word, name);
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// Replaces the first occurrence only and does not scan the inserted value again, so braces inside
// a user's word stay as typed. A text without the placeholder comes back unchanged.
std::string filled(std::string text, const std::string& key, const std::string& value) {
  const std::string placeholder = "{" + key + "}";
  if (const auto at = text.find(placeholder); at != std::string::npos) text.replace(at, placeholder.size(), value);
  return text;
}

// The lowest nearness that is still suggested; the 100 for a shared word part passes in any case.
constexpr int kNearEnough = 80;

// Bytes of multi-byte UTF-8 characters count as part of a word, so "a" is not found as a whole
// word in "año".
bool is_word_byte(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b >= 0x80 || std::isalnum(b);
}

// The user typed `word` when the ask holds it as whole words: "and" is not
// typed in "cuando", nor "what" in "whatever".
bool typed_in(const std::string& typed, const std::string& word) {
  // find() matches an empty string at position 0, so an empty word has to be turned away first.
  if (word.empty()) return false;
  // A hit inside a longer word does not end the search: in "whatever what" the hit at 0 fails
  // because "e" follows, and the one at 9 succeeds.
  for (auto at = typed.find(word); at != std::string::npos; at = typed.find(word, at + 1)) {
    // A boundary is asked for only where the word itself begins with a word byte; one that begins
    // with a sign such as ">" may directly follow a letter. The end is tested the same way.
    const bool starts = at == 0 || !is_word_byte(typed[at - 1]) || !is_word_byte(word.front());
    const std::size_t end = at + word.size();
    const bool ends = end == typed.size() || !is_word_byte(typed[end]) || !is_word_byte(word.back());
    if (starts && ends) return true;
  }
  return false;
}

// A part of the statement nobody asked for is named by a phrase of the
// system's own, some of them around a name of the data ("table orders"):
// shown in the request's language, the name as it stands.
std::string statement_part_shown(const std::string& phrase) {
  // The trailing space is part of each lead. "table orders" is looked up as "table {name}" and
  // then filled with "orders", so the translations need one entry per lead and not one per table.
  // A lead with no name after it is translated as a whole phrase.
  static constexpr std::string_view kAroundAName[] = {"table ", "order by ", "joined by "};
  for (const std::string_view lead : kAroundAName)
    if (phrase.size() > lead.size() && phrase.compare(0, lead.size(), lead) == 0)
      return filled(hostkit::_(std::string(lead) + "{name}"), "name", phrase.substr(lead.size()));
  return hostkit::_(phrase);
}

}  // namespace

std::vector<std::string> schema_names_near(const std::string& word, const std::shared_ptr<const Frame>& entity_types,
                                           const std::shared_ptr<const Frame>& entity_attributes, std::size_t limit) {
  // The word gets the same form as the names it is compared with, so "DueDate" and "due_date"
  // score alike.
  const std::string lowered = spaced_lower(word);
  std::vector<std::pair<int, std::string>> scored;
  std::set<std::string> seen;
  // Entity types come before attributes, and seen drops a name already met, so one found in both
  // is scored once, as an entity type.
  for (const auto& names : {schema_names(entity_types, st::ENTITY_TYPE_NAME, st::ENTITY_TYPE_NAME_LOCALE),
                            schema_names(entity_attributes, st::ENTITY_ATTR_NAME, st::ENTITY_ATTR_NAME_LOCALE)})
    for (const auto& name : names)
      if (seen.insert(name).second) {
        // The comparison uses the lowered form, while the name is returned as the schema shows it,
        // capitals of a localised name included.
        const int score = nearness(lowered, spaced_lower(name));
        if (score >= kNearEnough) scored.emplace_back(score, name);
      }
  // Best scores first; the stable sort leaves equal scores in schema order. Sorting has to come
  // before the cut to limit, or a better name further down could be lost.
  std::stable_sort(scored.begin(), scored.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> out;
  for (const auto& [score, name] : scored)
    if (out.size() < limit) out.push_back(name);
  return out;
}

std::string decline_explanation_html(const std::vector<std::string>& words_not_understood, const std::string& ask_text,
                                     const std::shared_ptr<const Frame>& entity_types,
                                     const std::shared_ptr<const Frame>& entity_attributes) {
  // The empty string tells decline_card_front that there is nothing to explain.
  if (words_not_understood.empty()) return {};
  const std::string typed = compat::py_lower(ask_text);
  std::vector<std::string> quoted, known;
  for (const auto& word : words_not_understood) {
    // Both sides are lowered, so "Overdue" is found in "show overdue orders"; the quote below
    // still shows the word in its own case.
    const bool typed_by_user = typed_in(typed, compat::py_lower(word));
    quoted.push_back("\u201c" + (typed_by_user ? word : statement_part_shown(word)) + "\u201d");
    if (!typed_by_user) continue;
    // The limit of schema_names_near holds for one word at a time, so the joined list can grow
    // longer with several words; the find keeps a name from appearing twice.
    for (const auto& name : schema_names_near(word, entity_types, entity_attributes))
      if (std::find(known.begin(), known.end(), name) == known.end()) known.push_back(name);
  }
  const std::string said = filled(hostkit::_("Words not understood: {words}."), "words", joined(quoted));
  const std::string advice =
      known.empty() ? hostkit::_("Ask again in other words, with the names your data uses for what you want to see.")
                    : filled(hostkit::_("Your data knows these words for it: {names}. Ask again with one of them."), "names",
                             joined(known));
  // Escaping comes after the words and names are filled in, so markup characters in an ask or a
  // schema name show as text. Translations are escaped too and cannot carry tags.
  return "<p class=\"pn-decline-reason\"><strong>" + compat::html_escape(said) + "</strong></p><p class=\"pn-decline-advice\">" +
         compat::html_escape(advice) + "</p>";
}

std::string decline_card_front(const std::vector<std::string>& words_not_understood, const std::string& ask_text,
                               const std::string& method_front, const std::shared_ptr<const Frame>& entity_types,
                               const std::shared_ptr<const Frame>& entity_attributes) {
  const std::string explanation = decline_explanation_html(words_not_understood, ask_text, entity_types, entity_attributes);
  // With no words to explain, the caller's front is returned untouched, without the wrapping div.
  if (explanation.empty()) return method_front;
  // method_front is inserted as it is, so it must already be finished HTML, while explanation was
  // escaped when it was built.
  return "<div class=\"pn-decline\">" + explanation +
         "<div class=\"pn-decline-method\" style=\"margin-top:8px;color:var(--pn-text-secondary,#475569);font-size:0.9em;\">" +
         method_front + "</div></div>";
}

}  // namespace zembrota::ask_answerer
