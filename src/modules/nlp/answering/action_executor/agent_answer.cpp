/*
 * Turns the messages of an agent run into one AgentAnswer.
 * extract_results_from_langgraph_agent_messages picks the source: the newest AI message that calls
 * submit_final_answer, else the last message. Text from the last message becomes a mapping through
 * parse_answer_content, unless it looks like a failed output. Both routes end in
 * extract_attributes, which fills defaults, corrects contradictory has_answer and confidence
 * values and marks failed output, and answer_of then copies the result out. A trusted flag travels
 * along and decides whether an "html" value becomes TrustedHtml or stays plain text.
 */
#include "modules/nlp/answering/action_executor/agent_answer.h"
#include "modules/nlp/base/similarity_core/text.h"

#include <stdexcept>

#include "modules/nlp/platform/regex.h"

namespace zembrota::action_executor {
namespace {

using compat::PyValue;

PyValue key(const char* name) { return PyValue::str(name); }

// The keys extract_attributes handles by name. Other keys found beside an answer count as extra
// fields and turn the shown answer into a mapping, so a new control key has to be added here or it
// will show up in the answer.
const std::vector<std::string>& known_keys() {
  static const std::vector<std::string> keys = {"answer", "llm_response", "has_answer", "raw_has_answer",
                                                "confidence", "citations", "follow_ups"};
  return keys;
}

bool blank(const std::string& text) { return similarity_core::text::strip(text).empty(); }

// Python truthiness across the kinds of content. Whatever is neither a PyValue nor TrustedHtml
// must be a Frame, since std::get throws on a mismatch.
bool truthy(const Content& content) {
  if (const auto* v = std::get_if<PyValue>(&content)) return compat::truthy(*v);
  if (const auto* t = std::get_if<TrustedHtml>(&content)) return !t->html.empty();
  return !std::get<Frame>(content).empty();
}

// Parse errors become an empty optional so that callers can try one notation after another. A
// parsed None is still a value, not a failure.
std::optional<PyValue> read_literal(const std::string& text) {
  try {
    return compat::literal_eval(text);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<PyValue> read_json(const std::string& text) {
  try {
    return compat::from_json(compat::json_loads(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A dict entry to replace or append.
void set_entry(PyValue& dict, const char* name, PyValue value) {
  // Works on a copy of the pairs and then replaces the dict. An existing key keeps its position
  // and a new one goes last. Look entries up again after a call instead of keeping pointers that
  // find gave before it.
  PyValue::Pairs pairs = dict.pairs();
  for (auto& [k, v] : pairs)
    if (k == key(name)) {
      v = std::move(value);
      dict = PyValue::dict(std::move(pairs));
      return;
    }
  pairs.emplace_back(key(name), std::move(value));
  dict = PyValue::dict(std::move(pairs));
}

// The HTML a {"html": ...} payload wraps. Shown as it is only when it came from
// one of the module's own tools; a model's "html" stays text (escaped when shown).
Content unwrap_html_tool_answer(const Content& value, bool trusted) {
  const auto* v = std::get_if<PyValue>(&value);
  if (!v) return value;
  std::optional<PyValue> parsed;
  if (v->kind() == PyValue::Kind::Str) {
    const std::string trimmed = similarity_core::text::strip(v->as_str());
    // A cheap test before parsing: ordinary prose, or an object that never mentions "html" in
    // quotes, is not parsed at all.
    if (trimmed.starts_with('{') &&
        (trimmed.find("\"html\"") != std::string::npos || trimmed.find("'html'") != std::string::npos)) {
      parsed = read_json(trimmed);
      // The second try covers Python notation such as {'html': '<b>5</b>'}, whose single quotes
      // JSON rejects.
      if (!parsed) parsed = read_literal(trimmed);
    }
  }
  const PyValue& candidate = parsed && parsed->kind() == PyValue::Kind::Dict ? *parsed : *v;
  // A value that was already a dict is handled like one parsed from text. A missing, blank or
  // non-text "html" leaves the value as it came in.
  if (candidate.kind() == PyValue::Kind::Dict) {
    const PyValue* html = candidate.find("html");
    if (html && html->kind() == PyValue::Kind::Str && !blank(html->as_str())) {
      if (trusted) return TrustedHtml{html->as_str()};
      return *html;
    }
  }
  return value;
}

// The fields between reading and answer_of. has_answer may be corrected on the way, while
// self_report keeps what the agent said.
struct Attributes {
  Content answer;
  PyValue has_answer, citations, confidence, follow_ups, self_report;
};

// A confidence as a number for the rescue's comparison; none for anything else.
std::optional<double> number_of(const PyValue& v) {
  switch (v.kind()) {
    case PyValue::Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
    case PyValue::Kind::Int: return static_cast<double>(v.as_int());
    case PyValue::Kind::Float: return v.as_float();
    default: return std::nullopt;
  }
}

// First brings the arguments to a dict: a list that starts with a dict gives that dict, and other
// values that are no dict become the answer text, so 42 turns into {"answer": "42"}.
Attributes extract_attributes(PyValue tool_args, bool trusted) {
  if (tool_args.kind() == PyValue::Kind::List && !tool_args.items().empty() &&
      tool_args.items()[0].kind() == PyValue::Kind::Dict) {
    tool_args = tool_args.items()[0];
  } else if (tool_args.kind() != PyValue::Kind::Dict) {
    tool_args = PyValue::dict({{key("answer"), PyValue::str(compat::py_str(tool_args))}});
  }
  const PyValue& args = tool_args;
  Attributes out;
  // A non-blank "html" wins over "answer" and "llm_response", and the other fields are then not
  // shown.
  const PyValue* html = args.find("html");
  if (html && html->kind() == PyValue::Kind::Str && !blank(html->as_str())) {
    out.answer = trusted ? Content(TrustedHtml{html->as_str()}) : Content(*html);
  } else if (args.find("answer") || args.find("llm_response")) {
    const PyValue* answer = args.find("answer");
    // An empty or null "answer" falls back to "llm_response", and to None when that key is absent
    // too.
    PyValue plain = answer && compat::truthy(*answer) ? *answer
                    : args.find("llm_response")       ? *args.find("llm_response")
                                                      : PyValue::none();
    PyValue::Pairs extra;
    for (const auto& [k, v] : args.pairs()) {
      const std::string name = compat::py_str(k);
      if (std::find(known_keys().begin(), known_keys().end(), name) == known_keys().end()) extra.emplace_back(k, v);
    }
    // Extra fields are shown together with the answer. {"answer": "Total 5", "region": "North"}
    // becomes {"llm_response": "Total 5", "region": "North"}, with the answer text first.
    if (!extra.empty()) {
      extra.insert(extra.begin(), {key("llm_response"), plain});
      plain = PyValue::dict(std::move(extra));
    }
    out.answer = plain;
  } else {
    // The whole mapping as our own key/value table.
    out.answer = TrustedHtml{pn_reformat_content_as_html(args)};
  }
  // Catches HTML nested one level down, as when "answer" itself is a {"html": ...} mapping or the
  // text of one.
  out.answer = unwrap_html_tool_answer(out.answer, trusted);
  out.has_answer = args.find("has_answer") ? *args.find("has_answer") : PyValue::boolean(true);
  // Taken before the correction below, so an agent's own "false" survives in
  // agent_reported_has_answer. parse_answer_content adds "raw_has_answer" for the same reason, as
  // it may correct has_answer earlier.
  out.self_report = args.find("raw_has_answer") ? *args.find("raw_has_answer") : out.has_answer;
  out.confidence = args.find("confidence") ? *args.find("confidence") : PyValue::integer(1);
  const bool non_empty = truthy(out.answer) && !blank(content_text(out.answer));
  // A real answer outweighs a has_answer of false. With answer "42 orders", has_answer false and
  // confidence 0.0, the result is true and 0.6; a confidence of 0.8 would stay 0.8.
  if (non_empty && !compat::truthy(out.has_answer)) {
    out.has_answer = PyValue::boolean(true);
    // A confidence that is no number cannot be compared; it counts as too low.
    std::optional<double> c = number_of(out.confidence);
    // The test for an empty optional must come first, as c is dereferenced after it.
    if (!c || *c < 0.6) out.confidence = PyValue::real(0.6);
  } else if (non_empty && !compat::truthy(out.confidence)) {
    out.confidence = PyValue::real(0.6);
  }
  out.citations = args.find("citations") ? *args.find("citations") : PyValue::list();
  out.follow_ups = args.find("follow_ups") ? *args.find("follow_ups") : PyValue::list();
  // Runs after the corrections so that it has the last word: failed-looking output ends at 0.1
  // even if it was just raised to 0.6.
  if (truthy(out.answer) && _looks_like_failed_tool_or_query_output(content_text(out.answer)))
    out.confidence = PyValue::real(0.1);
  return out;
}

// The initializer follows the field order of AgentAnswer, which differs from that of Attributes.
// Most of these fields share one type, so a swapped pair would still compile.
AgentAnswer answer_of(const Attributes& a, const PyValue& final_step_result) {
  return {a.answer, a.has_answer, a.citations, a.confidence, a.follow_ups, final_step_result, a.self_report};
}

}  // namespace

const std::vector<std::string>& _FAILED_TOOL_OR_QUERY_MARKERS() { return agent_tool::failed_output_markers(); }

bool _looks_like_failed_tool_or_query_output(std::string_view content) { return agent_tool::looks_like_failed_output(content); }

// Parts win over the plain text when a message has both. The result is therefore a list or a text,
// and an empty text for a message with neither.
PyValue message_content(const provider_catalog::ChatMessage& message) {
  if (message.parts.empty()) return PyValue::str(message.content);
  PyValue::Items parts;
  parts.reserve(message.parts.size());
  for (const auto& part : message.parts) parts.push_back(compat::from_json(part));
  return PyValue::list(std::move(parts));
}

AgentAnswer extract_results_from_langgraph_agent_messages(const std::vector<provider_catalog::ChatMessage>& messages,
                                                          const PyValue& final_step_result) {
  using provider_catalog::ChatMessage;
  // The fallback below reads messages.back(), which needs at least one message.
  if (messages.empty()) throw std::invalid_argument("an agent run without messages has no answer");
  // Walks from newest to oldest, so a later submission replaces an earlier one. The decrement sits
  // in the condition because the index is unsigned and could never fall below zero.
  for (std::size_t i = messages.size(); i-- > 0;) {
    const ChatMessage& m = messages[i];
    if (!m.is_ai() || m.tool_calls.empty()) continue;
    const provider_catalog::ToolCall* submit = nullptr;
    for (const provider_catalog::ToolCall& call : m.tool_calls)
      if (call.name == kSubmitFinalAnswer) {
        submit = &call;
        break;
      }
    if (!submit) continue;
    AgentAnswer preset;
    preset.agent_answer_success = PyValue::boolean(true);
    preset.agent_reported_has_answer = PyValue::boolean(true);
    preset.answer_confidence = PyValue::integer(1);
    preset.final_step_result = final_step_result;
    PyValue tool_args = compat::from_json(submit->args);
    // Arguments may arrive as text. Text that reads as a Python literal is replaced by its value,
    // and other text becomes the answer itself.
    if (tool_args.kind() == PyValue::Kind::Str) {
      std::optional<PyValue> read = read_literal(tool_args.as_str());
      tool_args = read ? *read : PyValue::dict({{key("answer"), tool_args}});
    }
    // Reached when the arguments are, for example, a list or a number. The run counts as
    // successful, with the default answer text.
    if (tool_args.kind() != PyValue::Kind::Dict) return preset;
    PyValue step_result = final_step_result;
    // The message just before the submission replaces the caller's final_step_result. Text is read
    // as a literal where possible, so "[1, 2]" becomes a list; a list of parts is stored as its
    // string form.
    if (i > 0) {
      const PyValue previous = message_content(messages[i - 1]);
      if (previous.kind() == PyValue::Kind::Str) {
        std::optional<PyValue> read = read_literal(previous.as_str());
        step_result = read ? *read : previous;
      } else if (previous.kind() == PyValue::Kind::Dict) {
        step_result = previous;
      } else {
        step_result = PyValue::str(compat::py_str(previous));
      }
    }
    // Submitted arguments are written by the model, so their "html" is never trusted.
    return answer_of(extract_attributes(tool_args, false), step_result);
  }
  const ChatMessage& last_message = messages.back();
  const PyValue last_content = message_content(last_message);
  // No submission and nothing in the last message: the defaults stand, with success false and
  // confidence 0.
  if (!compat::truthy(last_content)) {
    AgentAnswer none;
    none.final_step_result = final_step_result;
    return none;
  }
  // A list of parts is passed on whole, without the text parser or the corrections of
  // extract_attributes.
  if (last_content.kind() != PyValue::Kind::Str) {
    AgentAnswer parts;
    parts.agent_answer = last_content;
    parts.agent_answer_success = PyValue::boolean(true);
    parts.answer_confidence = PyValue::integer(1);
    parts.agent_reported_has_answer = PyValue::boolean(true);
    parts.final_step_result = final_step_result;
    return parts;
  }
  const std::string& text = last_content.as_str();
  // Failed-looking text skips the parser, so the whole message is kept as the answer even where it
  // contains JSON.
  PyValue structured = _looks_like_failed_tool_or_query_output(text)
                           ? PyValue::dict({{key("answer"), last_content},
                                            {key("has_answer"), PyValue::boolean(true)},
                                            {key("confidence"), PyValue::real(0.1)},
                                            {key("follow_ups"), PyValue::list()}})
                           : parse_answer_content(text);
  // Both conditions are needed: the message comes from a tool and carries the trusted_html flag.
  const bool trusted = last_message.role == ChatMessage::Role::Tool && last_message.trusted_html;
  return answer_of(extract_attributes(structured, trusted), final_step_result);
}

// Tries the strictest notation first and falls through on failure. The result need not be a dict:
// the text "42" gives the number 42, which extract_attributes then wraps as an answer.
PyValue parse_answer_content(const std::string& content) {
  static const Regex fence(R"(^```(json)?|```$)", {.multiline = true});
  // Greedy and across lines, so it spans from the first "{" to the last "}". Two separate objects
  // are taken as one piece, which then fails to parse as JSON.
  static const Regex embedded(R"((\{.*\}))", {.dotall = true});
  const std::string stripped = similarity_core::text::strip(content);
  const std::string cleaned = similarity_core::text::strip(fence.replace(stripped, ""));
  if (auto json = read_json(cleaned)) return *json;
  if (auto literal = read_literal(cleaned)) return *literal;
  if (auto m = embedded.search(content)) {
    const std::string potential_json(m->group(1));
    if (auto parsed = read_json(potential_json); parsed && parsed->kind() == PyValue::Kind::Dict) {
      PyValue data = *parsed;
      std::string outside = content;
      // Removes each copy of the object's text so that just the surrounding prose is left. The
      // match holds at least its two braces, so each pass shortens the string and the loop ends.
      for (std::size_t at = outside.find(potential_json); at != std::string::npos; at = outside.find(potential_json, at))
        outside.erase(at, potential_json.size());
      outside = similarity_core::text::strip(outside);
      // Prose around the object goes before its answer: Found it: {"answer": "5"} gives "Found
      // it:", a blank line and "5". Without an answer in the object, the prose becomes the answer.
      if (!outside.empty()) {
        const PyValue* current = data.find("answer");
        if (current && compat::truthy(*current))
          set_entry(data, "answer", PyValue::str(outside + "\n\n" + compat::py_str(*current)));
        else
          set_entry(data, "answer", PyValue::str(outside));
      }
      if (!data.find("has_answer")) set_entry(data, "has_answer", PyValue::boolean(true));
      // Must come before the correction below, so that the agent's own value is the one recorded.
      if (!data.find("raw_has_answer")) set_entry(data, "raw_has_answer", *data.find("has_answer"));
      const PyValue* answer = data.find("answer");
      // Here a confidence of 0 rises to 0.5, and extract_attributes leaves it there because
      // has_answer is already true. A text that is JSON as a whole returned earlier and gets 0.6
      // there instead.
      if (answer && compat::truthy(*answer) && !compat::truthy(*data.find("has_answer"))) {
        set_entry(data, "has_answer", PyValue::boolean(true));
        // Looked up after has_answer was set, because set_entry replaces the dict.
        const PyValue* confidence = data.find("confidence");
        if (confidence && number_of(*confidence) == 0.0) set_entry(data, "confidence", PyValue::real(0.5));
      }
      return data;
    }
  }
  // Either key is enough. The test is case-sensitive, although the patterns of
  // _parse_yaml_like_text ignore case.
  if (content.find("has_answer:") != std::string::npos || content.find("confidence:") != std::string::npos)
    return _parse_yaml_like_text(content);
  return PyValue::dict({{key("answer"), PyValue::str(content)},
                        {key("has_answer"), PyValue::boolean(true)},
                        {key("confidence"), PyValue::real(1.0)},
                        {key("follow_ups"), PyValue::list()}});
}

PyValue _parse_yaml_like_text(const std::string& content) {
  static const Regex has_answer_line(R"(has_answer:\s*(true|false))", {.ignore_case = true});
  static const Regex confidence_line(R"(confidence:\s*([0-9]*\.?[0-9]+))", {.ignore_case = true});
  // Accepts items such as "- Show totals", "2. Show totals" and "2 Show totals", with or without
  // double quotes around the text.
  static const Regex follow_up_item(R"re(^\s*(?:-|\d+\.?)\s*"?([^\r\n"]+)"?)re", {.multiline = true});
  static const Regex follow_ups_key("follow_ups:", {.ignore_case = true});
  static const Regex answer_label(R"(^(Answer|Response):\s*)", {.ignore_case = true});
  bool has_answer = true;
  if (auto m = has_answer_line.search(content)) {
    std::string word(m->group(1));
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    has_answer = word == "true";
  }
  double confidence = 1.0;
  if (auto m = confidence_line.search(content)) confidence = compat::py_float(m->group(1));
  // Lowered byte by byte, so it keeps the length of content and offsets found in it also fit
  // content.
  std::string lowered = content;
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  PyValue::Items follow_ups;
  if (lowered.find("follow_ups:") != std::string::npos) {
    std::vector<std::string> pieces = follow_ups_key.split(content);
    if (pieces.size() >= 2) {
      // The text after the first key, up to a second one if there is any.
      const std::string& section = pieces[1];
      for (const RegexMatch& m : follow_up_item.find_all(section)) {
        std::string item = similarity_core::text::strip(m.group(1));
        if (!item.empty()) follow_ups.push_back(PyValue::str(item));
      }
    }
  }
  // The answer is what precedes the earliest marker. "Answer: 5 items", then "has_answer: true" on
  // the next line, gives "5 items" once the label is removed. Text that starts with a marker
  // leaves nothing and gets the stock sentence.
  std::size_t cut = content.size();
  for (const char* marker : {"has_answer:", "confidence:", "follow_ups:"})
    if (std::size_t at = lowered.find(marker); at != std::string::npos) cut = std::min(cut, at);
  std::string answer = similarity_core::text::strip(content.substr(0, cut));
  answer = answer_label.replace(answer, "", 1);
  if (answer.empty()) answer = "See details below.";
  return PyValue::dict({{key("has_answer"), PyValue::boolean(has_answer)},
                        {key("confidence"), PyValue::real(confidence)},
                        {key("follow_ups"), PyValue::list(std::move(follow_ups))},
                        {key("answer"), PyValue::str(answer)}});
}

}  // namespace zembrota::action_executor
