/*
 * Writes the entries and tokens found in one sub-sentence in two forms, an HTML fragment and a
 * block of log lines. The two options work independently: the fragment is the return value, and
 * logging does not change it.
 */
#include "modules/nlp/native_road/svo_reader/display.h"

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::svo_reader {
namespace {

// Fills the label with underscores up to 93 characters: "Subjects:" has 9 and gets 84. The label
// must not be longer than 93, since the unsigned subtraction would wrap around to a huge count.
std::string heading(const std::string& label) { return label + std::string(93 - label.size(), '_'); }

// Puts a blank only between tokens, unlike join_tokens_text, which also ends with one. No tokens
// give the empty text.
std::string joined(const TokenList& tokens) {
  std::string out;
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (k) out += ' ';
    out += tokens[k].text();
  }
  return out;
}

// The separator is left to the caller because the HTML line uses a blank and the log line a comma.
std::string entries_form(const std::vector<SVO_extraction_from_NL_sentence::SvoEntry>& SVOs, const char* separator) {
  std::string out;
  for (size_t k = 0; k < SVOs.size(); ++k) {
    if (k) out += separator;
    out += SVOs[k].str();
  }
  return out;
}

}  // namespace

std::string show_sentence_SVO_and_predicate(const std::string& sentence_text,
                                            const std::vector<SVO_extraction_from_NL_sentence::SvoEntry>& SVOs,
                                            const TokenList& subs, const TokenList& verbs, const TokenList& objs,
                                            const ShowSvoOptions& options) {
  std::string html;
  if (options.add_to_sentence_HTML) {
    html += "<br><br>";
    html += "<p>" + compat::html_escape(sentence_text) + "</p>";
    // Escaping comes after joining, so characters such as < in the entries show up as text.
    html += "<li>SVOs: " + compat::html_escape(entries_form(SVOs, " ")) + "</li>";
    html += "<li>Subjects: " + compat::html_escape(joined(subs)) + "</li>";
    html += "<li>Verbs: " + compat::html_escape(joined(verbs)) + "</li>";
    html += "<li>Objects: " + compat::html_escape(joined(objs)) + "</li>";
  }
  if (options.show_in_console) {
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, heading("Sentence text."));
    hostkit::pn_log(1, sentence_text);
    hostkit::pn_log(1, heading("Subject, Verb and Object from each sentence."));
    // The brackets are added here, so two entries read "[a, b]" and none read "[]".
    hostkit::pn_log(1, "[" + entries_form(SVOs, ", ") + "]");
    hostkit::pn_log(1, heading("Subjects:"));
    hostkit::pn_log(1, list_form(subs));
    hostkit::pn_log(1, heading("Verbs:"));
    hostkit::pn_log(1, list_form(verbs));
    hostkit::pn_log(1, heading("Objects:"));
    hostkit::pn_log(1, list_form(objs));
    hostkit::pn_log(1, "");
  }
  return html;
}

}  // namespace zembrota::svo_reader
