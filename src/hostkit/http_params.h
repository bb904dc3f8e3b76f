// The host's HTTP layer, declared parameters: what a route takes from the
// path, the query, a JSON body, a form or its files, checked before the
// handler runs (422, one entry per failing parameter) and handed to it as
// Args.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/http_types.h"

namespace hostkit::http {

struct Route;

enum class ParamIn { Path, Query, Body, Form, File, Request, Session };

// One field of a record model that a route takes as its JSON body.
struct FieldDescriptor {
  std::string name;
  std::string type = "str";  // declared type text: "str", "int", "Optional[int]", "List[str]"
  bool required = true;
  // The default as JSON text; none for a required field or a field whose
  // default is made when a record is made (a list, a time stamp).
  std::optional<std::string> default_json = std::nullopt;
  std::string description = {};
};

// One declared parameter of a route. `type` is the declared type as written
// in the declaration ("int", "str", "bool", "float", "Optional[str]",
// "Optional[int]", "dict", "Optional[UploadFile]", "Request", "Session").
// Request and session parameters are receivers, not inputs: they are recorded
// for the route's description and never fail.
struct Param {
  std::string name;
  ParamIn in = ParamIn::Query;
  std::string type = "str";
  bool required = false;
  // The default as JSON text ("null", "1", "false", "25"); used when absent.
  std::string default_json = "null";
  std::string alias;        // the name in the query string, when it differs
  std::string description;  // documentation text
  std::optional<double> ge;  // inclusive bounds of a number
  std::optional<double> le;
  std::string pattern;       // a value must contain a match (anchor it with ^...$)
  std::optional<std::size_t> min_length;  // characters, for texts
  // A body taken as a record model: its class name and fields (empty for a
  // JSON object of any shape).
  std::string model = {};
  std::vector<FieldDescriptor> fields = {};

  // The name in the request: the alias when there is one.
  const std::string& wire_name() const { return alias.empty() ? name : alias; }

  Param&& with_ge(double v) && { ge = v; return std::move(*this); }
  Param&& with_le(double v) && { le = v; return std::move(*this); }
  Param&& with_alias(std::string v) && { alias = std::move(v); return std::move(*this); }
  Param&& with_description(std::string v) && { description = std::move(v); return std::move(*this); }
  Param&& with_pattern(std::string v) && { pattern = std::move(v); return std::move(*this); }
  Param&& with_min_length(std::size_t v) && { min_length = v; return std::move(*this); }
};

namespace param {
// A path parameter ("{name}" or "{name:path}" in the path).
Param path(std::string name, std::string type = "str");
// An optional query parameter with a default given as JSON text.
Param query(std::string name, std::string type, std::string default_json = "null");
// A required query parameter.
Param required_query(std::string name, std::string type = "str");
// The whole JSON request body, a JSON object, required (set `required`
// false for one that may be left out: it then reads as null).
Param body(std::string name = "body");
// The JSON body read as the record model `model` with these fields.
Param body_model(std::string model, std::vector<FieldDescriptor> fields, std::string name = "body");
// A field of a form body, default none.
Param form(std::string name, std::string type = "Optional[str]");
// An uploaded file of a multipart body, default none.
Param file(std::string name = "file");
Param request();
Param session();
}  // namespace param

// The checked values of a route's declared parameters, by parameter name:
// integers, numbers, booleans, texts, null for an absent optional value, the
// body as an ordered JSON object, an uploaded file as {"filename",
// "content_type", "content"}.
class Args {
 public:
  Args();
  ~Args();
  Args(const Args&);
  Args& operator=(const Args&);
  Args(Args&&) noexcept;
  Args& operator=(Args&&) noexcept;

  bool has(std::string_view name) const;
  bool is_null(std::string_view name) const;
  // The value; a null value when the route declares no such parameter.
  const nlohmann::ordered_json& operator[](std::string_view name) const;
  std::optional<long long> integer(std::string_view name) const;
  std::optional<std::string> text(std::string_view name) const;
  std::optional<bool> boolean(std::string_view name) const;
  // Every value as one JSON object, in declaration order.
  const nlohmann::ordered_json& all() const;
  nlohmann::ordered_json& all();

 private:
  std::unique_ptr<nlohmann::ordered_json> values_;
};

// Checks `request` (its path_params already set) against the route's
// declared parameters: the arguments, or throws HttpError 422 (or 413 for a
// body over `max_body_bytes`) listing every failing parameter.
Args bind_arguments(const Route& route, const Request& request, std::size_t max_body_bytes = 1024 * 1024);
// The one reader of JSON request bodies: the JSON object `body` holds, or
// HttpError 422 with the same detail a declared body parameter gets (an
// empty body, text that is not JSON, a number no double holds such as 1e999,
// a value that is not an object).
nlohmann::ordered_json read_json_object(std::string_view body);
// Refuses a body object that lacks one of `members` (a route that replaces
// a file or a list reads only what is sent: a body without its members
// would otherwise empty it): HttpError 422 with one {"loc": ["body",
// member], "msg", "type": "missing"} entry per absent member; `hint` ends
// each "msg" (how to empty the file on purpose, say).
void require_members(const nlohmann::ordered_json& body, const std::vector<std::string>& members,
                     std::string_view hint = {});

}  // namespace hostkit::http
