/*
 * Turns the messages of a finished agent run into steps, renders those steps as an HTML table, and
 * reads the last step's output back into a value that may name a record. The path runs from
 * get_agent_intermediate_steps to the table, and from the last step through
 * obtain_final_step_result_from_agent_results and extract_entity_id_from_result to the record's
 * view appended to the answer. Reading a stored answer for replay stands apart from that path. The
 * one piece of changeable shared state is the installed view renderer, which is swapped and copied
 * under a mutex.
 */
#include "modules/nlp/answering/action_executor/agent_steps.h"
#include "modules/nlp/base/similarity_core/text.h"

#include <mutex>
#include <stdexcept>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/agent_answer.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/cards/stored_markup.h"
#include "modules/nlp/platform/result_views/dashboard.h"

namespace zembrota::action_executor {
namespace {

using compat::PyValue;

const char* const kRowStart = R"(<tr style="text-align: left; padding: 8px">)";
const char* const kCellStart = R"(<td style="text-align: left; padding: 8px; vertical-align: top;">)";

// Guards g_renderer. It is held just for the swap or the copy, not while a view is being rendered.
std::mutex g_renderer_mutex;
// The dashboard views' primary view of the record (its embedded show page).
PrimaryViewRenderer g_renderer = [](long long entity_eid) {
  return result_views::pn_render_entity_as_primary_view_html(hostkit::Value(static_cast<std::int64_t>(entity_eid)));
};

// The search resumes after the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty: an empty pattern matches at every position and the
// loop would not end.
std::string replace_all(std::string text, std::string_view what, std::string_view with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The first pattern is greedy and keeps what follows the last "Planned Steps:"; the second is lazy
// and keeps what precedes the first "Action:". Both may match one log, and the pieces are joined
// without a separator: "Check it. Action: go Planned Steps: read" gives "readCheck it.". A log
// with neither marker gives the empty text.
std::string log_pieces(const std::string& log) {
  static const Regex planned(R"((.*)(Planned Steps:)(.*$))", {.dotall = true});
  static const Regex before_action(R"((.*?)(Action:))", {.dotall = true});
  std::string out;
  if (auto m = planned.search(log)) out += similarity_core::text::strip(m->group(3));
  if (auto m = before_action.search(log)) out += similarity_core::text::strip(m->group(1));
  return out;
}

// Underscores are replaced before the ending is cut, so "search_tool" becomes "search tool" and
// then "search ", with the space kept. The ending is matched case-sensitively.
std::string tool_label(const std::string& name) {
  std::string label = replace_all(name, "_", " ");
  if (label.ends_with("tool")) label.erase(label.size() - 4);
  return pn_reformat_content_as_html(PyValue::str(label));
}

// A text that reads as a JSON object once its single quotes are double ones.
std::optional<PyValue> quoted_object(const std::string& text) {
  try {
    // Turns {'city': 'Paris'} into {"city": "Paris"} before parsing. Apostrophes inside values are
    // replaced too, which usually makes the parse fail; the caller then shows the text as it is.
    PyValue parsed = compat::from_json(compat::json_loads(replace_all(text, "'", "\"")));
    if (parsed.kind() == PyValue::Kind::Dict) return parsed;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

// Signs, spaces and the empty text are refused, so "-5" is not an id. The unsigned char parameter
// keeps bytes above 127 from reaching isdigit as negative values, which would be undefined
// behaviour.
bool is_digit_text(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::optional<long long> id_of(const PyValue& v) {
  if (v.kind() == PyValue::Kind::Int) return v.as_int();
  if (v.kind() == PyValue::Kind::Str && is_digit_text(v.as_str())) return compat::py_int(v.as_str());
  return std::nullopt;
}

}  // namespace

std::string step_element_text(const StepElement& element) {
  if (const auto* action = std::get_if<AgentAction>(&element))
    return "AgentAction(tool=" + compat::py_repr_text(action->tool) + ", tool_input=" + compat::py_repr(action->tool_input) +
           ", log=" + compat::py_repr_text(action->log.value_or("")) + ")";
  if (const auto* frame = std::get_if<Frame>(&element)) return frame->to_markdown();
  return compat::py_str(std::get<PyValue>(element));
}

std::vector<AgentStep> get_agent_intermediate_steps(const std::vector<provider_catalog::ChatMessage>& messages) {
  using provider_catalog::ChatMessage;
  std::vector<AgentStep> steps;
  for (std::size_t i = 0; i < messages.size(); ++i) {
    const ChatMessage& m = messages[i];
    // The bound on i + 1 has to be tested here, because the next line indexes that message. An AI
    // message at the very end therefore gives no step.
    if (!m.is_ai() || m.tool_calls.empty() || i + 1 >= messages.size()) continue;
    if (messages[i + 1].role != ChatMessage::Role::Tool) continue;
    // Just the first call is kept. An AI message with three calls followed by three tool messages
    // yields one step: the first call paired with the first tool message.
    const provider_catalog::ToolCall& call = m.tool_calls.front();
    // The table renderer looks up "name" and "args" in this mapping, so the keys must stay in step
    // with it.
    PyValue mapping = PyValue::dict({{PyValue::str("name"), PyValue::str(call.name)},
                                     {PyValue::str("args"), compat::from_json(call.args)},
                                     {PyValue::str("id"), PyValue::str(call.id)}});
    steps.push_back({mapping, message_content(messages[i + 1])});
  }
  return steps;
}

std::string parse_agent_results_steps_as_html(const std::vector<AgentStep>& agent_result_steps, bool show_tool_log) {
  std::string view_content;
  if (!agent_result_steps.empty()) view_content += R"(<table  style="text-align: left; padding: 8px">)";
  int number = 0;
  for (const AgentStep& step : agent_result_steps) {
    ++number;
    std::string name_html, input_html, output_html, log_html;
    bool has_log = false;
    for (const StepElement& element : step) {
      const auto* action = std::get_if<AgentAction>(&element);
      const auto* value = std::get_if<PyValue>(&element);
      const bool mapping = value && value->kind() == PyValue::Kind::Dict;
      // The log gets a row of its own above the step's row, and only when logs are asked for and
      // the action carries one.
      if (show_tool_log && action && action->log) {
        has_log = true;
        log_html = pn_reformat_content_as_html(PyValue::str(log_pieces(*action->log)));
      }
      if (action) {
        name_html = tool_label(action->tool);
      } else if (mapping && value->find("name")) {
        const PyValue& name = *value->find("name");
        if (name.kind() != PyValue::Kind::Str) throw compat::TypeError("a tool name must be a text");
        name_html = tool_label(name.as_str());
      }
      if (action) {
        input_html = pn_reformat_content_as_html(action->tool_input);
      } else if (mapping && value->find("args")) {
        // "args" is tested before "llm_response", so a mapping holding both shows its arguments
        // and no response. A mapping with neither, even one with a "name", falls through to the
        // last branch and is shown whole as output.
        input_html = pn_reformat_content_as_html(*value->find("args"));
      } else if (mapping && value->find("llm_response")) {
        // Every text value of the mapping is shown, not just the one under "llm_response"; values
        // of other kinds are skipped.
        for (const auto& [key, v] : value->pairs())
          if (v.kind() == PyValue::Kind::Str) output_html += pn_reformat_content_as_html(v) + "<hr>";
      } else if (value && value->kind() == PyValue::Kind::Str) {
        // A text that reads as an object is shown value by value, without its keys. These pieces
        // are appended, whereas the plain branches below assign and so replace output gathered
        // from earlier elements of the step.
        if (auto parsed = quoted_object(value->as_str())) {
          for (const auto& [key, v] : parsed->pairs()) output_html += pn_reformat_content_as_html(v) + "<hr>";
        } else {
          output_html = pn_reformat_content_as_html(*value);
        }
      } else {
        // With actions handled above, a null `value` means the element is a Frame, so std::get
        // cannot throw here.
        output_html = value ? pn_reformat_content_as_html(*value) : pn_reformat_content_as_html(std::get<Frame>(element));
      }
    }
    if (has_log && !log_html.empty())
      view_content += std::string(kRowStart) + kCellStart + log_html + "</td>" + "</tr>";
    view_content += std::string(kRowStart) + kCellStart + "<h4>" + hostkit::_("Step ") + std::to_string(number) +
                    hostkit::_(":") + " " + name_html + "</h4>" + "</td>" + kCellStart + "<br><h5>" +
                    hostkit::_("Tool input ") + "</h5>" + input_html + "</td>" + kCellStart + "<br><h5>" +
                    hostkit::_("Tool output ") + "</h5>" + output_html + "<br>" + "</td>" + "</tr>";
  }
  if (!agent_result_steps.empty()) view_content += "</table>";
  return view_content;
}

PyValue obtain_final_step_result_from_agent_results(const std::vector<AgentStep>& agent_result_steps) {
  if (agent_result_steps.empty()) return PyValue::str("");
  const AgentStep& last_step = agent_result_steps.back();
  if (last_step.empty()) throw std::invalid_argument("the last agent step is empty");
  // Going through text lets a list and its printed form end up alike, and turns "42" into a
  // number. Text that is no literal, such as a sentence, is returned as text.
  const std::string text = step_element_text(last_step.back());
  try {
    return compat::literal_eval(text);
  } catch (const std::exception&) {
    return PyValue::str(text);
  }
}

std::optional<long long> extract_entity_id_from_result(const PyValue& final_step_result) {
  PyValue value = final_step_result;
  if (value.kind() == PyValue::Kind::Str) {
    try {
      // A text that fails to parse stays as it was, so id_of below can still accept it as plain
      // digits.
      value = compat::from_json(compat::json_loads(replace_all(value.as_str(), "'", "\"")));
    } catch (const std::exception&) {
    }
  }
  if (auto id = id_of(value)) return id;
  std::optional<long long> result;
  if (value.kind() == PyValue::Kind::Dict) {
    if (const PyValue* data = value.find("entity_data")) {
      if (data->kind() == PyValue::Kind::Dict) {
        if (const PyValue* nested = data->find("entity_id")) result = id_of(*nested);
      } else if (data->kind() == PyValue::Kind::Str) {
        result = id_of(*data);
      }
    }
    // A top-level id overrides the nested one only if it is readable: {"entity_id": "n/a",
    // "entity_data": {"entity_id": 12}} still gives 12.
    if (const PyValue* top = value.find("entity_id"))
      if (auto id = id_of(*top)) result = id;
  }
  return result;
}

PrimaryViewRenderer set_primary_view_renderer(PrimaryViewRenderer renderer) {
  std::lock_guard lock(g_renderer_mutex);
  // After the swap the parameter holds the former renderer, which is what gets returned.
  std::swap(g_renderer, renderer);
  return renderer;
}

std::string render_enriched_agent_answer(const void*, const hostkit::Record*, const std::string& answer_view_content,
                                         const PyValue& final_step_result) {
  const std::optional<long long> eid = extract_entity_id_from_result(final_step_result);
  if (!eid) return answer_view_content;
  PrimaryViewRenderer renderer;
  {
    // The copy is called after the lock is released. The mutex is not recursive, so a renderer
    // that installs another one would otherwise deadlock.
    std::lock_guard lock(g_renderer_mutex);
    renderer = g_renderer;
  }
  // Calling an empty std::function throws, so an empty renderer is turned into an empty view here.
  const std::string html = renderer ? renderer(*eid) : std::string();
  return html.empty() ? answer_view_content : answer_view_content + "<hr>" + html + "<hr>";
}

std::pair<nlohmann::ordered_json, bool> extract_answer_from_NLAnswer(const std::optional<hostkit::Record>& existing) {
  nlohmann::ordered_json answer_dict = {
      {"answer_view_content", "I could not load the answer from the database. Please try again."},
      {"steps_view_content", ""}};
  if (!existing) return {answer_dict, true};
  bool success = true;
  nlohmann::ordered_json loaded = "";
  try {
    const hostkit::Value& stored = existing->get("nl_answer_content_json");
    // Thrown inside the try so that a stored value of the wrong kind is logged and reported like a
    // parse failure.
    if (!stored.is_text()) throw compat::TypeError("the stored answer content is not a JSON text");
    loaded = compat::json_loads(stored.as_text());
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "Error with extract_answer_from_NLAnswer:");
    hostkit::pn_log(1, e.what());
    success = false;
    loaded = "";
  }
  if (loaded.is_object()) {
    // The stored content comes back through the database, which other hands
    // may have written: only the markup the renderers write is shown again.
    for (const char* key : {"answer_view_content", "steps_view_content"})
      if (loaded.contains(key) && loaded[key].is_string())
        loaded[key] = result_views::sanitise_stored_markup(loaded[key].get<std::string>());
    return {loaded, success};
  }
  // Reached for stored non-objects and after a failure, so the default message is overwritten in
  // both cases; it is shown only when there is no record.
  answer_dict["answer_view_content"] = result_views::sanitise_stored_markup(compat::py_str(loaded));
  answer_dict["steps_view_content"] = "";
  return {answer_dict, success};
}

}  // namespace zembrota::action_executor
