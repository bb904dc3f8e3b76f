/*
 * Turns the terms matched in a sentence context into a note for language models, a reworded text
 * for the deterministic matchers and HTML paragraphs for a card back. The two text functions first
 * narrow the current context's matches to those found in the given text, while the HTML block
 * shows the matches of its context without that filter.
 */
#include "modules/nlp/native_road/colloquial_lexicon/texts.h"

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"

namespace zembrota::colloquial_lexicon {
namespace {

namespace text = similarity_core::text;
using hostkit::_;

// The translated pattern is known only at run time, hence fmt::runtime; named arguments let a
// translation put the two parts in another order.
std::string meaning_note(const ColloquialTermMatch& match) {
  return fmt::format(fmt::runtime(_("(where '{term}' means: {interpretation})")), fmt::arg("term", match.matched_text),
                     fmt::arg("interpretation", text::strip(match.interpretation)));
}

std::string rstrip(const std::string& s) {
  std::size_t end = s.size();
  while (end > 0 && std::string_view(" \t\n\r\f\v").find(s[end - 1]) != std::string_view::npos) --end;
  return s.substr(0, end);
}

// Escapes the whole finished sentence, so callers pass terms, interpretations and delimits
// unescaped and they show as text, not as markup.
std::string paragraph(const std::string& sentence) { return "<p>" + compat::html_escape(sentence) + "</p>"; }

}  // namespace

std::vector<ColloquialTermMatch> _context_matches_in(const std::optional<std::string>& text_in) {
  SentenceContextPtr context = current_sentence_context();
  if (!context || !text_in || text_in->empty()) return {};
  const std::string lowered = text::lower(*text_in);
  std::vector<ColloquialTermMatch> found;
  // This is a substring test, so a term also counts inside a longer word.
  for (const ColloquialTermMatch& match : context->matches)
    if (lowered.find(text::lower(match.matched_text)) != std::string::npos) found.push_back(match);
  return found;
}

std::string compose_meaning_note(const std::vector<ColloquialTermMatch>& matches) {
  std::string note;
  for (const ColloquialTermMatch& match : matches) note += (note.empty() ? "" : " ") + meaning_note(match);
  return note;
}

std::optional<std::string> text_for_llm(const std::optional<std::string>& text_in) {
  const auto matches = _context_matches_in(text_in);
  // A match implies that text_in holds a value, so it can be dereferenced below.
  if (matches.empty()) return text_in;
  return rstrip(*text_in) + " " + compose_meaning_note(matches);
}

std::optional<std::string> text_for_deterministic_methods(const std::optional<std::string>& text_in) {
  std::optional<std::string> out = text_in;
  for (const ColloquialTermMatch& match : _context_matches_in(text_in)) {
    // Each pass works on the result of the one before, so a later match also sees words that an
    // earlier replacement brought in. Escaping makes a term like "a.b" match that spelling and not
    // "axb".
    const Regex words(Regex::escape(match.matched_text), RegexOptions{.ignore_case = true});
    const std::string replacement = match.replacement_text;
    out = words.replace(*out, [&replacement](const RegexMatch&) { return replacement; });
  }
  return out;
}

std::string render_interpretations_html(const SentenceContextPtr& sentence_context) {
  const SentenceContextPtr context = sentence_context ? sentence_context : current_sentence_context();
  if (!context || (context->matches.empty() && context->unapplied_vorodov_texts.empty())) return "";
  std::string block = INTERPRETATIONS_HTML_MARKER;
  for (const ColloquialTermMatch& match : context->matches)
    block += paragraph(fmt::format(fmt::runtime(_("Interpreted '{term}' as \"{interpretation}\"")),
                                   fmt::arg("term", match.matched_text),
                                   fmt::arg("interpretation", text::strip(match.interpretation))));
  if (!context->unapplied_vorodov_texts.empty()) {
    std::string delimits;
    for (const auto& t : context->unapplied_vorodov_texts) delimits += (delimits.empty() ? "" : "; ") + t;
    block += paragraph(fmt::format(
        fmt::runtime(_("These delimits could not be combined with this sentence and were not applied: {delimits}")),
        fmt::arg("delimits", delimits)));
  }
  return block;
}

std::optional<std::string> add_interpretations_to_support_content(const std::optional<std::string>& support_content) {
  const std::string block = render_interpretations_html();
  // The marker test keeps a second call from adding the block twice; with nothing to add, an
  // absent card back stays absent rather than becoming an empty string.
  if (block.empty() || support_content.value_or("").find(INTERPRETATIONS_HTML_MARKER) != std::string::npos)
    return support_content;
  return block + support_content.value_or("");
}

}  // namespace zembrota::colloquial_lexicon
