/*
 * Asks a language model to reword a question in the native syntax and renders the result as an
 * HTML block. `generate_native_syntax_alternative` runs the steps in order: setting, model probe,
 * locale, prompt, call, clean-up, repetition check. Each step that fails ends in an empty
 * optional, so a caller that gets a text has one that is not empty and passed the check. Rendering
 * is separate and needs just the sentence's eid and the text.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_alternative.h"

#include <algorithm>
#include <map>
#include <vector>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

namespace text = similarity_core::text;

// Applied when the prompt is built, not when the labels are collected.
constexpr std::size_t kMaxModelNames = 30;

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so "é", two bytes long,
// counts as one character.
std::size_t code_points(std::string_view s) {
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The display labels of the schema's model names, in order of first
// appearance; none when the table or its column is missing or labelling fails.
std::vector<std::string> model_labels(const Frame* schema_entity_types, const std::string& locale) {
  std::vector<std::string> labels;
  if (!schema_entity_types || !schema_entity_types->has_column("ENTITY_TYPE_NAME")) return labels;
  try {
    std::vector<std::string> names;
    for (const Value& v : schema_entity_types->column("ENTITY_TYPE_NAME")) {
      if (is_missing(v)) continue;
      std::string name = v.is_text() ? v.as_text() : compat::py_str(v);
      // Duplicates are removed by model name, before labelling; two different names that share a
      // label both stay.
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
    for (const auto& name : names) labels.push_back(suggestion_entities::_display_label(name, true, locale));
  } catch (const std::exception&) {
    // All or nothing: labels gathered before the failure are dropped too, and the prompt then goes
    // without its list of models.
    labels.clear();
  }
  return labels;
}

// Trimmed, then the plain double quotes at both ends removed.
std::string cleaned_reply(const std::string& reply) {
  std::string cleaned = text::strip(reply);
  const auto first = cleaned.find_first_not_of('"');
  // Covers both an empty reply and one made of nothing but quotes; without it the `substr` below
  // would start at `npos` and throw.
  if (first == std::string::npos) return "";
  const auto last = cleaned.find_last_not_of('"');
  return cleaned.substr(first, last - first + 1);
}

}  // namespace

std::string native_syntax_alternative_prompt(const std::string& sentence_text, const std::vector<std::string>& model_labels,
                                             const std::string& resolved_locale, const std::string& vocabulary_block) {
  // The reference comes first because the later sentences point back to it as the method and the
  // guidelines "above". The vocabulary and the models are optional and leave no empty heading
  // behind.
  std::string prompt = native_syntax_reference_snippet() + "\n\n";
  if (!vocabulary_block.empty()) prompt += vocabulary_block + "\n\n";
  prompt += "A user asked: \"" + sentence_text +
            "\"\nThis sentence could NOT be answered by the native method above, so it will be answered by an "
            "LLM/agent instead.\n";
  if (!model_labels.empty()) {
    std::string names;
    for (std::size_t i = 0; i < model_labels.size() && i < kMaxModelNames; ++i)
      names += (i ? ", " : "") + model_labels[i];
    prompt += "Available models in this application's schema: " + names + "\n";
  }
  prompt += "Rephrase the user's question as a single alternative sentence that follows the native syntax guidelines "
            "above as closely as possible, preserving the original intent. Write it in " +
            language_name(resolved_locale) +
            ", regardless of the language of the original question. Return ONLY the rephrased sentence -- no quotes, "
            "no prose, no explanation.";
  return prompt;
}

std::optional<std::string> generate_native_syntax_alternative(const std::string& sentence_text,
                                                              const Frame* schema_entity_types,
                                                              const std::optional<std::string>& locale) {
  // Tested before the probe, so a disabled feature does not touch the LLM stack.
  if (!data_substrate::pn_obtain_config()->getboolean("nlp", "enable_ask_suggester_fallback", true)) return std::nullopt;
  const LlmProbe probe = _llm_and_availability();
  if (!probe.available()) return std::nullopt;
  // The same resolved locale serves the labels, the vocabulary and the language the reply is asked
  // for, so the three agree.
  const std::string resolved = _resolve_suggestion_locale(locale);
  const std::string prompt = native_syntax_alternative_prompt(sentence_text, model_labels(schema_entity_types, resolved),
                                                              resolved, _load_synonym_vocabulary(resolved));
  std::string alternative;
  try {
    // The clean-up precedes the checks below, so a reply of bare quotes counts as empty and the
    // quotes around a reply do not count towards its length.
    alternative = cleaned_reply(invoke_llm_guarded(probe.llm, prompt));
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string("ask_suggester.generate_native_syntax_alternative: LLM call failed: ") + e.what());
    return std::nullopt;
  }
  if (alternative.empty()) return std::nullopt;
  if (_is_degenerate_repetition(alternative)) {
    hostkit::pn_log(1, "ask_suggester.generate_native_syntax_alternative: discarded degenerate/repetitive LLM output");
    return std::nullopt;
  }
  return alternative;
}

bool _is_degenerate_repetition(std::string_view text_value, const RepetitionLimits& limits) {
  // The limit itself is allowed: with the default, 300 characters pass and 301 do not.
  if (code_points(text_value) > limits.max_chars) return true;
  const std::vector<std::string> words = text::split(text_value);
  // A phrase length of 0 turns the phrase check off; otherwise each position would yield the same
  // empty phrase and soon exceed the limit.
  if (limits.phrase_words == 0 || words.size() < limits.phrase_words) return false;
  std::map<std::vector<std::string>, int> seen;
  // The windows overlap and move on by one word. With the defaults, six equal words give three
  // equal windows, and the third exceeds the limit of 2; five equal words give two and pass.
  for (std::size_t i = 0; i + limits.phrase_words <= words.size(); ++i) {
    const std::vector<std::string> phrase(words.begin() + static_cast<long>(i),
                                          words.begin() + static_cast<long>(i + limits.phrase_words));
    if (++seen[phrase] > limits.max_repeats) return true;
  }
  return false;
}

std::string render_native_syntax_alternative_html(const hostkit::Value& sentence_eid, const std::string& alternative_text) {
  // The text comes from a model and lands in a quoted attribute as well as in the element's
  // content, so the one escaped copy is used in both places.
  const std::string escaped = compat::html_escape(alternative_text);
  return "<div class=\"pn-native-alt-suggestion\" data-sentence-eid=\"" + sentence_eid.to_text() + "\" data-alt-text=\"" +
         escaped +
         "\" style=\"margin-top:8px;padding:8px 12px;border:1px dashed "
         "#91caff;border-radius:8px;background:#f0f7ff;font-size:13px;\"><span>" +
         hostkit::_("A native-syntax phrasing of your question:") + "</span> <i>" + escaped +
         "</i><br><button type=\"button\" data-alt-action=\"keep\" style=\"margin-top:6px;margin-right:6px;\">" +
         hostkit::_("Keep") + "</button><button type=\"button\" data-alt-action=\"add\" style=\"margin-right:6px;\">" +
         hostkit::_("Add as new sentence") + "</button><button type=\"button\" data-alt-action=\"replace\">" +
         hostkit::_("Replace with this sentence") + "</button></div>";
}

}  // namespace zembrota::ask_suggester
