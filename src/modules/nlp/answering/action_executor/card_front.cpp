/*
 * Builds the HTML front of an answer card and picks the display texts of the record behind it.
 * Composed content mappings and the card layout's renderer and writer all meet in append_mapping,
 * which puts the quoted question first, then the answer, then the collapsed support sections.
 * Texts travel as borrowed pointers up to that point, so their owners must outlive the call. A
 * plain question takes a shorter path that adds the quote alone, and render_results_header uses it
 * to write to a page.
 */
#include "modules/nlp/answering/action_executor/card_front.h"

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/details.h"

namespace zembrota::action_executor {
namespace {

using json = nlohmann::ordered_json;
namespace rv = result_views;

// Escaping happens here, so callers pass the raw question; text escaped beforehand would be
// escaped twice.
std::string question_quote(const std::string& question) {
  return R"(<p style="color: var(--pn-text-link, #B45309); margin:0 0 6px;"><i>)" + compat::html_escape(question) +
         "</i></p>";
}

// The mapping's text under `key` (read in place), or none when the key is
// absent.
const std::string* text_at(const json& mapping, const char* key) {
  auto it = mapping.find(key);
  if (it == mapping.end()) return nullptr;
  // A key that is present with a JSON null also throws; only an absent key counts as missing.
  if (!it->is_string()) throw compat::TypeError(std::string("the answer content's ") + key + " is not text");
  // The pointer leads into `mapping` and is valid only while that mapping lives and is not
  // changed.
  return &it->get_ref<const std::string&>();
}

// `content` goes in as HTML without escaping, while the bar label is escaped. Header and footer
// receive the same flag so that they stay a matching pair.
void append_closed_section(std::string& out, const std::string& content, bool render_pn_commands_results) {
  const hostkit::View no_view;
  out += "<div><br>";
  out += rv::render_results_details_header(no_view, {.details_bar_text = compat::html_escape(hostkit::_("Show / Hide answer support:")),
                                                     .render_pn_commands_results = render_pn_commands_results,
                                                     .shown_by_default = false,
                                                     .background_color = "var(--pn-bg-tertiary, WhiteSmoke)"});
  out += "<p>";
  out += content;
  out += "</p>";
  out += rv::render_results_details_footer(no_view, {.render_pn_commands_results = render_pn_commands_results});
  out += "</div>";
}

// The texts of an answer content mapping, read where they are: an answer's
// HTML can be large, and a card front is built for every answer of a page.
struct MappingTexts {
  // A null pointer means the text is absent. append_mapping treats null and empty alike.
  const std::string* ask = nullptr;
  const std::string* answer = nullptr;
  const std::string* steps = nullptr;
  const std::string* final_step = nullptr;
};

MappingTexts texts_of(const json& mapping) {
  // All four keys are checked before any output is appended, so a non-text value throws even if
  // its text would not have been shown.
  return {.ask = text_at(mapping, "sentence_ask_text"),
          .answer = text_at(mapping, "answer_view_content"),
          .steps = text_at(mapping, "steps_view_content"),
          .final_step = text_at(mapping, "final_step_result")};
}

void append_mapping(std::string& out, const MappingTexts& texts, const ComposeViewOptions& o) {
  static const std::string none;
  const std::string& answer = texts.answer ? *texts.answer : none;
  const bool own_toggle = _answer_already_has_own_results_toggle(answer);
  // An answer with its own results toggle gets no quote, nor does a question that repeats the
  // whole ask.
  if (texts.ask && !own_toggle && !texts.ask->empty() && *texts.ask != o.complete_nl_ask_sentence_text)
    out += question_quote(*texts.ask);
  if (!answer.empty()) {
    // The 11 extra characters are the 5 of "<div>" and the 6 of "</div>".
    out.reserve(out.size() + answer.size() + 11);
    out += "<div>";
    out += answer;
    out += "</div>";
  }
  // Steps come before the final step, and each non-empty text gets its own collapsed section.
  for (const std::string* steps : {texts.steps, texts.final_step})
    if (steps && !steps->empty()) append_closed_section(out, *steps, o.render_pn_commands_results);
}

// Skips values that are not truthy, such as an empty text, and moves on to the next field. A null
// result means no field qualified, which is what the callers test for.
hostkit::Value first_true(const hostkit::Record& entity, std::initializer_list<const char*> fields) {
  for (const char* field : fields)
    if (const hostkit::Value& v = entity.get(field); compat::truthy(v)) return v;
  return {};
}

}  // namespace

std::string compose_view_content_for_nl_sentence(const ContentToRender& content_to_render, const ComposeViewOptions& options) {
  std::string out = options.view_content;
  if (const auto* question = std::get_if<std::string>(&content_to_render)) {
    if (options.show_view_content_for_nl_sentence && !question->empty() &&
        *question != options.complete_nl_ask_sentence_text)
      out += question_quote(*question);
  } else if (const auto* mapping = std::get_if<json>(&content_to_render); mapping && mapping->is_object()) {
    // Nothing is added for an empty variant or for JSON that is not an object; the caller's
    // view_content comes back unchanged.
    append_mapping(out, texts_of(*mapping), options);
  }
  return out;
}

namespace {

// The front of these texts, as for the mapping that holds them.
void append_front(std::string& out, const rv::AnswerTexts& texts, const std::string& complete_ask) {
  // No final step is passed, so its pointer stays null, and the omitted options keep their
  // defaults, including render_pn_commands_results as true.
  append_mapping(out, {.ask = texts.sentence_ask_text, .answer = texts.answer_view_content, .steps = texts.steps_view_content},
                 {.complete_nl_ask_sentence_text = complete_ask});
}

}  // namespace

rv::CardFrontRenderer card_front_renderer() {
  return [](const rv::AnswerContent& content, const std::string& view_content, const std::string& complete_ask) {
    // Must take the optional by reference: the pointer leads into `content`, and a by-value
    // parameter would leave it dangling.
    auto text = [](const std::optional<std::string>& value) { return value ? &*value : nullptr; };
    std::string out = view_content;
    append_front(out,
                 {.sentence_ask_text = text(content.sentence_ask_text),
                  .answer_view_content = text(content.answer_view_content),
                  .steps_view_content = text(content.steps_view_content)},
                 complete_ask);
    return out;
  };
}

rv::CardFrontWriter card_front_writer() { return append_front; }

void render_results_header(const hostkit::View& self, const hostkit::Record& entity, const std::string& sentence_text,
                           bool render_pn_commands_results) {
  if (!render_pn_commands_results) return;
  try {
    // If the stored ask is not text, the comparison is made with the empty text, so any non-empty
    // sentence is quoted.
    const hostkit::Value& whole = entity.get("nl_sentence");
    const std::string html = compose_view_content_for_nl_sentence(
        sentence_text, {.complete_nl_ask_sentence_text = whole.is_text() ? whole.as_text() : std::string()});
    if (self.has_writer()) self.w(html);
  } catch (...) {
    // The quote is a courtesy: a page that cannot take it goes on without it.
  }
}

bool _answer_already_has_own_results_toggle(const std::string& html) {
  // The toggle is written in the language of the request that made it. An
  // answer is a whole results view: the two English spellings share their
  // end, which one search over it rules out for both.
  static constexpr std::string_view kEnglishEnd = "Hide detailed results";
  // The shared ending is searched first, so an answer without it costs one scan instead of two.
  const bool english = html.find(kEnglishEnd) != std::string::npos &&
                       (html.find("Show / Hide detailed results") != std::string::npos ||
                        html.find("Show/Hide detailed results") != std::string::npos);
  if (english) return true;
  const std::string translated = compat::html_escape(hostkit::_("Show/Hide detailed results"));
  // An untranslated label equals the English spelling already ruled out above, so the second
  // search is skipped. The label is compared in escaped form because `html` is markup.
  return translated != "Show/Hide detailed results" && html.find(translated) != std::string::npos;
}

hostkit::Value _entity_display_name(const hostkit::Record& entity) {
  // Empty names are passed over: an empty nl_sentence_name with nl_answer_name "Sales" gives
  // "Sales". With no usable field and eid 12 the name is "entity_12"; a null eid leaves "entity_".
  if (hostkit::Value v = first_true(entity, {"nl_sentence_name", "nl_answer_name", "nl_sentence"}); !v.is_null()) return v;
  const hostkit::Value& eid = entity.get("eid");
  return hostkit::Value(std::string("entity_") + (eid.is_null() ? std::string() : compat::py_str(eid)));
}

hostkit::Value _entity_display_description(const hostkit::Record& entity) {
  // An empty description counts as missing, so the full question stands in for it.
  if (hostkit::Value v = first_true(entity, {"nl_sentence_description", "nl_answer_description", "nl_sentence"}); !v.is_null())
    return v;
  return hostkit::Value(std::string());
}

hostkit::Value _entity_display_sentence(const hostkit::Record& entity) {
  if (hostkit::Value v = first_true(entity, {"nl_sentence"}); !v.is_null()) return v;
  return hostkit::Value(std::string());
}

}  // namespace zembrota::action_executor
