/*
 * Defines the submit_final_answer tool, through which an agent hands over its final answer. A
 * call's JSON arguments go through RichAgentAnswer::from_json, which converts loosely typed values
 * and refuses the rest with a ToolArgumentError; submit_final_answer_implementation then turns the
 * record back into JSON with uniform types. The descriptions and schema built here tell the model
 * what to send. The tool and its spec are each built once, on first use, and shared from then on.
 */
#include "modules/nlp/answering/action_executor/agent_messages.h"

#include <cmath>
#include <limits>

#include "modules/nlp/platform/compat.h"

namespace zembrota::action_executor {
namespace {

using json = nlohmann::ordered_json;
using agent_tool::ToolArgumentError;

// Used both as the schema's class name and as the prefix of each refusal message.
constexpr const char* kSchemaName = "RichAgentAnswer";

// The [[noreturn]] matters to from_json, which dereferences its optionals and iterators right
// after a failed check would have ended here. An empty field name stands for the arguments as a
// whole.
[[noreturn]] void refuse(const std::string& field, const std::string& what) {
  throw ToolArgumentError(field, std::string(kSchemaName) + ": " + what);
}

// int(value) as the citation coercion takes it; 0 for what does not convert.
long long citation_source_id(const json& value) {
  // Null, false, zero and empty values all give 0.
  if (!compat::truthy(value)) return 0;
  // The JSON library does not count a boolean as a number, so without this line true would fall
  // through to 0.
  if (value.is_boolean()) return 1;
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    // Casting a double that long long cannot hold is undefined behaviour, so infinities, NaN and
    // magnitudes close to 2^63 are turned away first. Below that the fraction is cut: 2.9 gives 2
    // and -2.9 gives -2.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
    return static_cast<long long>(std::trunc(d));
  }
  if (value.is_string()) {
    // "7" gives 7. Text that is no integer costs the citation its source id, but not its quote.
    try {
      return compat::py_int(value.get<std::string>());
    } catch (const std::exception&) {
      return 0;
    }
  }
  return 0;
}

// str(value) of a JSON value as Python would write it.
std::string text_form(const json& value) { return value.is_string() ? value.get<std::string>() : compat::py_str(value); }

// pydantic's lax bool.
std::optional<bool> lax_bool(const json& value) {
  // Accepts true and false, 0 and 1 as integer or float, and the listed words in any case. The
  // number 2, or "yes" with a space around it, gives no value, which from_json turns into a
  // refusal.
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number_integer()) {
    const auto i = value.get<long long>();
    if (i == 0 || i == 1) return i == 1;
  }
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (d == 0.0 || d == 1.0) return d == 1.0;
  }
  if (value.is_string()) {
    std::string t = value.get<std::string>();
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* yes : {"1", "on", "t", "true", "y", "yes"})
      if (t == yes) return true;
    for (const char* no : {"0", "off", "f", "false", "n", "no"})
      if (t == no) return false;
  }
  return std::nullopt;
}

// pydantic's lax float.
std::optional<double> lax_float(const json& value) {
  // Booleans count as 1.0 and 0.0, and text is read as Python's float would. Null, lists and
  // objects give no value.
  if (value.is_number() && !value.is_boolean()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_string()) return compat::try_py_float(value.get<std::string>());
  return std::nullopt;
}

// What the model is told to send. coerce_citations_to_list_of_citations takes looser forms as
// well, such as a bare string.
json citation_schema() {
  return {{"type", "object"},
          {"properties",
           {{"source_id", {{"type", "integer"}, {"description", "The integer ID of the source text."}, {"default", 0}}},
            {"quote", {{"type", "string"}, {"description", "The substring from the text."}, {"default", ""}}}}}};
}

}  // namespace

json Citation::to_json() const { return {{"source_id", source_id}, {"quote", quote}}; }

// The order is part of the contract: submit_final_answer picks the texts by position, d[0] to
// d[4], so an entry inserted in the middle would shift the descriptions onto the wrong arguments.
const std::vector<std::pair<std::string, std::string>>& rich_agent_answer_descriptions() {
  static const std::vector<std::pair<std::string, std::string>> descriptions = {
      {"answer", "The final answer to the user."},
      {"has_answer",
       "Set to TRUE only if you successfully found the requested data or performed the action. Set to FALSE if the "
       "tool returned an error, 'not found', 'could not be created', or empty results."},
      {"citations", "List of citations (e.g. [{'source_id': 1, 'quote': '...'}])"},
      {"confidence",
       "Your confidence in the data found. If the tool returned an error or 'not found', this MUST be 0.0."},
      {"follow_ups",
       "List up to 3 suggested follow-up queries that the USER might type next. They must be phrased in the USER's "
       "voice (First Person). Do NOT ask conversational questions like 'Would you like to...?' or 'Shall I...?' BAD "
       "Example: 'Would you like to see sales for 2024?'GOOD Example: 'Show me the total amount' or 'which items are "
       "included in this transaction?'"},
  };
  return descriptions;
}

// Never refuses: a value that is no list gives an empty list, and items that are neither objects
// nor non-empty strings are dropped. The list ["p. 3", {"source": "Report", "source_id": "7"}, 5]
// gives quote "p. 3" with id 0 and quote "Report" with id 7.
json RichAgentAnswer::coerce_citations_to_list_of_citations(const json& value) {
  json out = json::array();
  if (!value.is_array()) return out;
  for (const json& item : value) {
    if (item.is_object()) {
      const auto source_id = item.find("source_id");
      const long long id = source_id == item.end() ? 0 : citation_source_id(*source_id);
      std::string quote;
      const auto q = item.find("quote");
      const auto s = item.find("source");
      // An empty or null "quote" counts as missing, so "source" can stand in. With neither, the
      // citation is kept with an empty quote.
      if (q != item.end() && compat::truthy(*q)) quote = text_form(*q);
      else if (s != item.end() && compat::truthy(*s)) quote = text_form(*s);
      out.push_back({{"source_id", id}, {"quote", quote}});
    } else if (item.is_string() && !item.get<std::string>().empty()) {
      out.push_back({{"source_id", 0}, {"quote", item}});
    }
  }
  return out;
}

// A lone text becomes a one-item list and an empty text an empty list. Other values pass through
// unchanged so that from_json can refuse them by type.
json RichAgentAnswer::coerce_follow_ups_to_list(const json& value) {
  if (!value.is_string()) return value;
  return value.get<std::string>().empty() ? json::array() : json::array({value});
}

// Only "answer" is required; an absent key leaves the record's default. A key that is present but
// null is not the same as absent: it is refused for has_answer, confidence and follow_ups, and
// gives an empty list for citations.
RichAgentAnswer RichAgentAnswer::from_json(const json& args) {
  if (!args.is_object()) refuse("", "the arguments should be a mapping of names to values, got " + compat::py_repr(args));
  RichAgentAnswer out;
  const auto answer = args.find("answer");
  if (answer == args.end()) refuse("answer", "argument 'answer' is required");
  // No conversion here, unlike for the other fields: an answer of 42 is refused, not turned into
  // "42".
  if (!answer->is_string()) refuse("answer", "argument 'answer' should be a text, got " + compat::py_repr(*answer));
  out.answer = answer->get<std::string>();
  if (const auto has = args.find("has_answer"); has != args.end()) {
    const auto flag = lax_bool(*has);
    if (!flag) refuse("has_answer", "argument 'has_answer' should be true or false, got " + compat::py_repr(*has));
    out.has_answer = *flag;
  }
  // The coercion writes both keys with fixed types into each item, so the typed reads below cannot
  // fail.
  if (const auto citations = args.find("citations"); citations != args.end())
    for (const json& c : coerce_citations_to_list_of_citations(*citations))
      out.citations.push_back({c["source_id"].get<long long>(), c["quote"].get<std::string>()});
  if (const auto confidence = args.find("confidence"); confidence != args.end()) {
    const auto number = lax_float(*confidence);
    if (!number) refuse("confidence", "argument 'confidence' should be a number, got " + compat::py_repr(*confidence));
    out.confidence = *number;
  }
  if (const auto follow_ups = args.find("follow_ups"); follow_ups != args.end()) {
    // Coerced before the type check, otherwise a single text would be refused. The items are not
    // converted: one that is no text refuses the whole call.
    const json list = coerce_follow_ups_to_list(*follow_ups);
    if (!list.is_array()) refuse("follow_ups", "argument 'follow_ups' should be a list of texts, got " + compat::py_repr(list));
    for (const json& item : list) {
      if (!item.is_string()) refuse("follow_ups", "a follow-up should be a text, got " + compat::py_repr(item));
      out.follow_ups.push_back(item.get<std::string>());
    }
  }
  return out;
}

// These keys are the ones extract_attributes in agent_answer.cpp looks up by name, so a renamed
// key here must be renamed there too.
json submit_final_answer_implementation(const std::string& answer, bool has_answer, const std::vector<Citation>& citations,
                                        double confidence, const std::vector<std::string>& follow_ups) {
  json cited = json::array();
  for (const Citation& c : citations) cited.push_back(c.to_json());
  return {{"answer", answer},
          {"has_answer", has_answer},
          {"citations", std::move(cited)},
          {"confidence", confidence},
          {"follow_ups", follow_ups}};
}

const agent_tool::AgentToolPtr& submit_final_answer() {
  static const agent_tool::AgentToolPtr tool = [] {
    using agent_tool::ArgField;
    using agent_tool::ArgType;
    const auto& d = rich_agent_answer_descriptions();
    agent_tool::AgentTool t;
    // The same constant by which extract_results_from_langgraph_agent_messages recognises the
    // call.
    t.name = kSubmitFinalAnswer;
    t.description = "ALWAYS call this tool to return the final answer.";
    // Citations and follow-ups reach the body as sent: their coercions run
    // there, before their type checks, as the record's own would.
    t.args_schema = agent_tool::ArgSchema{
        .class_name = kSchemaName,
        .fields = {ArgField{.name = "answer", .type = ArgType::Text, .required = true, .description = d[0].second},
                   ArgField{.name = "has_answer", .type = ArgType::Json, .required = false, .default_value = false,
                            .description = d[1].second, .json_schema = {{"type", "boolean"}}},
                   ArgField{.name = "citations", .type = ArgType::Json, .required = false, .default_value = json::array(),
                            .description = d[2].second,
                            .json_schema = {{"type", "array"}, {"items", citation_schema()}}},
                   ArgField{.name = "confidence", .type = ArgType::Json, .required = false, .default_value = 0.0,
                            .description = d[3].second, .json_schema = {{"type", "number"}}},
                   ArgField{.name = "follow_ups", .type = ArgType::Json, .required = false, .default_value = json::array(),
                            .description = d[4].second,
                            .json_schema = {{"type", "array"}, {"items", {{"type", "string"}}}}}}};
    // The arguments are read into the record and written out again, so the result holds all five
    // keys even when the model sent just "answer". A refusal leaves this function as an exception.
    t.run = [](const json& args) {
      const RichAgentAnswer a = RichAgentAnswer::from_json(args);
      return compat::from_json(
          submit_final_answer_implementation(a.answer, a.has_answer, a.citations, a.confidence, a.follow_ups));
    };
    return std::make_shared<const agent_tool::AgentTool>(std::move(t));
  }();
  return tool;
}

// Derived from the tool itself, so the name, description and parameters offered to the model
// cannot drift from what the tool accepts.
const provider_catalog::ToolSpec& submit_final_answer_tool() {
  static const provider_catalog::ToolSpec spec{.name = submit_final_answer()->name,
                                               .description = submit_final_answer()->description,
                                               .parameters = agent_tool::parameters_json_schema(*submit_final_answer())};
  return spec;
}

}  // namespace zembrota::action_executor
