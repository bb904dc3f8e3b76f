// The agent tool record every agent, plan and tool chain of the module shares:
// a named callable with the description the model reads, an ordered, typed
// argument schema, the return-direct flag (its output is the answer and ends
// the run) and the markers API tools carry.
//
// A tool is built once and never changes afterwards, so tool lists hold shared
// pointers to const tools: capping a list or narrowing it to a chat's scope
// shares the tools, never copies them.
//
// Arguments are checked against the schema before the body runs, by one
// coercion table (agent_tool.cpp, check_arguments): integral numbers and digit
// texts become integers, "true"/"false" texts booleans, numbers never become
// texts, names the schema does not declare are dropped. Arguments the model
// left out stay out: the body applies its own defaults.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::dataset_pool {
class DatasetPool;
}

namespace zembrota::agent_tool {

// The text every failed tool result begins with.
inline constexpr const char* TOOL_ERROR_MARKER = "[TOOL_ERROR";

// The texts that mark a failed tool or query output, in this order:
// TOOL_ERROR_MARKER, then the error class names of the common database driver
// interface ("OperationalError", "IntegrityError", "ProgrammingError",
// "DataError", "InternalError", "NotSupportedError", "InterfaceError",
// "DatabaseError"), which show in a text when a database error reaches a
// tool's output.
const std::vector<std::string>& failed_output_markers();
// True when one of the markers occurs anywhere in `text` (exact case).
bool looks_like_failed_output(std::string_view text);

// The tool every agent run ends with: its arguments are the final answer.
inline constexpr const char* kSubmitFinalAnswer = "submit_final_answer";

// The four types of the argument schema, and Json for a value the body reads
// as it comes (a list of citations, say).
enum class ArgType { Integer, Number, Boolean, Text, Json };

// One argument.
struct ArgField {
  std::string name;
  ArgType type = ArgType::Text;
  bool required = true;
  // Optional fields only: the default the model is shown (null: none).
  nlohmann::ordered_json default_value = nullptr;
  std::string description = {};
  // Json fields only: the JSON schema of the value shown to the model (null: any value).
  nlohmann::ordered_json json_schema = nullptr;
};

// The ordered argument schema of a tool, named like the record class it
// stands for ("_GET__customers_args").
struct ArgSchema {
  std::string class_name;
  std::vector<ArgField> fields;

  // The field called `name`, or null.
  const ArgField* field(std::string_view name) const;
};

// Arguments the schema refuses; `field()` names the first field at fault
// (empty when the arguments as a whole are not a mapping).
class ToolArgumentError : public std::invalid_argument {
 public:
  ToolArgumentError(std::string field, const std::string& what);
  const std::string& field() const { return field_; }

 private:
  std::string field_;
};

// One parameter of a tool's run operation, as the plan step runner reads it
// to decide which call arguments the tool takes and which it lacks.
struct RunParameter {
  std::string name;
  bool has_default = false;
  // Takes any further keyword argument: no call argument is dropped.
  bool catch_all = false;
  // The declared type (none: not declared).
  std::optional<ArgType> type = std::nullopt;
};

// The body of a tool: runs with the checked arguments and returns its output
// (mostly a text; any value).
using ToolBody = std::function<compat::PyValue(const nlohmann::ordered_json& args)>;

struct AgentTool {
  std::string name;
  std::string description;
  // None: the tool declares no arguments (every argument given is dropped).
  std::optional<ArgSchema> args_schema = std::nullopt;
  bool return_direct = false;
  // The names of the fields the tool's result carries (empty: none declared).
  std::vector<std::string> output_fields = {};
  // Present on every tool built from an API tools registry entry (the entry's
  // module, possibly empty), absent on every other tool.
  std::optional<std::string> pn_tool_module = std::nullopt;
  // API tools: the first segment of the route path; whether the route is a
  // generic create/read/update/delete route of a table; the query parameter
  // marked for free-text search ("" for none).
  std::string pn_tool_route_group = {};
  bool pn_tool_is_generic_crud = false;
  std::string pn_free_text_search_param = {};
  // The chat's dataset pool when the tool serves it (null otherwise), so that
  // prompt builders that see only the tool list find the pool.
  dataset_pool::DatasetPool* ROZ_UraveDozoViza = nullptr;
  // The parameters of the run operation when the tool declares them; none:
  // one per schema field (run_signature).
  std::optional<std::vector<RunParameter>> run_parameters = std::nullopt;
  ToolBody run = {};

  bool is_api_tool() const { return pn_tool_module.has_value(); }
  // check_arguments, then the body. Throws ToolArgumentError for refused
  // arguments (the body is not run); what the body throws passes through.
  compat::PyValue call(const nlohmann::ordered_json& args) const;
};

using AgentToolPtr = std::shared_ptr<const AgentTool>;
using AgentTools = std::vector<AgentToolPtr>;

// A tool list handed from one answering step to the next (a chat page's
// sentences): built the first time something asks for it and kept from
// then on, so that a page builds its tools once, and not at all when no
// agent runs for any of its asks. Used by one thread at a time.
class DeferredAgentTools {
 public:
  // A list with nothing to build: empty until a caller adds to it.
  DeferredAgentTools() = default;
  explicit DeferredAgentTools(std::function<AgentTools()> build) : build_(std::move(build)) {}

  // The tools; the first call builds them. A build that throws leaves
  // nothing built, and the next call tries again.
  AgentTools& get();
  bool built() const { return tools_.has_value(); }

 private:
  std::function<AgentTools()> build_;
  std::optional<AgentTools> tools_;
};

// The arguments as the body receives them: each declared field the model
// gave, converted to its type by the coercion table, in the order given;
// undeclared names dropped. A text given to a tool with fields goes to the
// first field; null counts as no arguments. Throws ToolArgumentError for a
// missing required field, a value its type refuses, a null for a required
// field, or arguments that are neither a mapping, a text nor null.
nlohmann::ordered_json check_arguments(const AgentTool& tool, const nlohmann::ordered_json& args);

// The JSON schema of the arguments as providers take it: an object schema
// with one property per field (type, description, default) and the required
// names.
nlohmann::ordered_json parameters_json_schema(const AgentTool& tool);

// The run operation's parameters: the declared ones, else one per schema
// field in order (a default exactly when the field is optional, its type),
// none for a tool without a schema.
std::vector<RunParameter> run_signature(const AgentTool& tool);

// The declared arguments ("args"): field name -> its JSON schema ("type",
// "description", "default"), in schema order; empty without a schema.
nlohmann::ordered_json declared_args(const AgentTool& tool);

// A schema of required text fields, in order.
ArgSchema text_arguments(std::string class_name, const std::vector<std::string>& names);

// The framework's plumbing names that are never reported as required:
// "self", "args", "kwargs", "config", "callbacks", "tags", "metadata",
// "run_manager".
const std::set<std::string>& _IGNORED_PARAMS();

// The inputs the tool cannot be called without, without _IGNORED_PARAMS, in
// name order: the required fields of a schema that has fields (and nothing
// else, even when none is required); without one, the run operation's
// declared parameters that have no default; else none.
std::set<std::string> _required_param_names(const AgentTool& tool);

}  // namespace zembrota::agent_tool
