// The shared agent tool record: arguments checked by the coercion table
// before the body runs, the required names, the schema the providers see.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace {

namespace at = zembrota::agent_tool;
using json = nlohmann::ordered_json;

// Builds the tool the checking tests share. Its body echoes the arguments it receives as JSON
// text, and its schema class name "_t_args" shows up as the prefix of the error for a missing
// argument, so renaming it breaks the message expected below.
at::AgentTool tool_with(std::vector<at::ArgField> fields) {
  at::AgentTool tool{.name = "t", .args_schema = at::ArgSchema{.class_name = "_t_args", .fields = std::move(fields)}};
  tool.run = [](const json& args) { return zembrota::compat::PyValue::str(args.dump()); };
  return tool;
}

TEST(AgentToolArguments, OneCoercionTableForEveryType) {
  struct Case {
    at::ArgType type;
    json given;
    json expected;  // null: refused
  };
  using T = at::ArgType;
  // Null marks a refusal, so no row of this table can expect null as an accepted result; null
  // arguments are covered in the next test.
  const json refused = nullptr;
  // The rules are narrower than a plain parse: the number 5.0 is a whole number but the text "4.0"
  // is not, true never counts as 1 nor 1 as true, and numbers are not turned into text.
  // 18446744073709551615 is one less than 2 to the 64th, beyond a signed 64-bit integer, so it is
  // refused rather than wrapped; 1e300 is whole but out of range as well.
  const Case cases[] = {
      {T::Integer, 5, 5},
      {T::Integer, -5, -5},
      {T::Integer, 5.0, 5},
      {T::Integer, "42", 42},
      {T::Integer, " -7 ", -7},
      {T::Integer, "+3", 3},
      {T::Integer, 5.5, refused},
      {T::Integer, "4.0", refused},
      {T::Integer, "ten", refused},
      {T::Integer, "", refused},
      {T::Integer, true, refused},
      {T::Integer, json::array({1}), refused},
      {T::Integer, "99999999999999999999", refused},
      {T::Integer, 18446744073709551615ULL, refused},
      {T::Integer, 1e300, refused},
      {T::Number, 3, 3.0},
      {T::Number, 2.5, 2.5},
      {T::Number, "2.5", 2.5},
      {T::Number, " 1e3 ", 1000.0},
      {T::Number, "nan", refused},
      {T::Number, "x", refused},
      {T::Number, false, refused},
      {T::Boolean, true, true},
      {T::Boolean, "TRUE", true},
      {T::Boolean, "false", false},
      {T::Boolean, 1, refused},
      {T::Boolean, "yes", refused},
      {T::Text, "x", "x"},
      {T::Text, "", ""},
      {T::Text, 5, refused},
      {T::Text, 2.5, refused},
      {T::Text, true, refused},
      {T::Text, json::object(), refused},
      {T::Json, json::array({1, "a"}), json::array({1, "a"})},
      {T::Json, json::object({{"k", 1}}), json::object({{"k", 1}})},
  };
  for (const Case& c : cases) {
    // A fresh tool per row with one field "v", which is required because that is the default of
    // ArgField.
    const at::AgentTool tool = tool_with({{.name = "v", .type = c.type}});
    const json args = {{"v", c.given}};
    if (c.expected.is_null()) {
      try {
        at::check_arguments(tool, args);
        // Records the failure without leaving the loop, so the remaining rows still run. An
        // exception of another type is not caught here and fails the whole test.
        ADD_FAILURE() << "accepted " << args.dump();
      } catch (const at::ToolArgumentError& e) {
        EXPECT_EQ(e.field(), "v");
        EXPECT_NE(std::string(e.what()).find("argument 'v' should be"), std::string::npos) << e.what();
      }
      continue;
    }
    const json checked = at::check_arguments(tool, args);
    EXPECT_EQ(checked.at("v"), c.expected) << args.dump();
    // JSON numbers compare by value across types, so 5 equals 5.0. Without the type check an
    // Integer field that let 5.0 through uncoerced would pass the comparison above.
    EXPECT_EQ(checked.at("v").type(), c.expected.type()) << args.dump();
  }
}

TEST(AgentToolArguments, NamesPresenceAndShapes) {
  at::AgentTool tool = tool_with({{.name = "a", .type = at::ArgType::Integer},
                                  {.name = "b", .required = false, .default_value = "None"}});
  // Undeclared names dropped, the given order kept, an omitted optional left out.
  EXPECT_EQ(at::check_arguments(tool, {{"zz", 1}, {"a", "3"}}), json({{"a", 3}}));
  // Objects of ordered_json compare in order, so this fails if the result follows the schema (a,
  // b) instead of the call (b, a).
  EXPECT_EQ(at::check_arguments(tool, {{"b", "x"}, {"a", 1}}), json({{"b", "x"}, {"a", 1}}));
  // Null passes for the optional field only.
  EXPECT_EQ(at::check_arguments(tool, {{"a", 1}, {"b", nullptr}}), json({{"a", 1}, {"b", nullptr}}));
  // A required field given as null is refused just like one left out; being present is not enough.
  EXPECT_THROW(at::check_arguments(tool, {{"a", nullptr}}), at::ToolArgumentError);
  // A text goes to the first field.
  EXPECT_EQ(at::check_arguments(tool, "12"), json({{"a", 12}}));
  // Field b is valid here, so the error can only come from the absent a. The message starts with
  // the schema's class name, which tells a reader of the log which tool was called wrongly.
  try {
    at::check_arguments(tool, {{"b", "x"}});
    ADD_FAILURE();
  } catch (const at::ToolArgumentError& e) {
    EXPECT_EQ(e.field(), "a");
    EXPECT_EQ(std::string(e.what()), "_t_args: argument 'a' is required");
  }
  // A list is not spread over the fields by position, although a bare text is accepted for the
  // first one.
  EXPECT_THROW(at::check_arguments(tool, json::array({1})), at::ToolArgumentError);
  EXPECT_THROW(at::check_arguments(tool, nullptr), at::ToolArgumentError) << "null: no arguments, and a is required";

  // Without a schema every argument is dropped.
  const at::AgentTool bare{.name = "bare"};
  EXPECT_EQ(at::check_arguments(bare, {{"x", 1}}), json::object());
  EXPECT_EQ(at::check_arguments(bare, nullptr), json::object());
}

TEST(AgentToolArguments, CallChecksBeforeTheBodyRuns) {
  int runs = 0;
  at::AgentTool tool = tool_with({{.name = "n", .type = at::ArgType::Integer}});
  // Replaces the echoing body with one that counts its runs. It can read "n" as an integer
  // directly because call hands it the coerced arguments: the text "21" arrives as 21 and is
  // doubled to 42.
  tool.run = [&](const json& args) {
    ++runs;
    return zembrota::compat::PyValue::integer(args.at("n").get<long long>() * 2);
  };
  EXPECT_EQ(tool.call({{"n", "21"}}).as_int(), 42);
  EXPECT_THROW(tool.call({{"n", "twenty"}}), at::ToolArgumentError);
  // The second call was refused before the body, so the counter stays at the one accepted call.
  EXPECT_EQ(runs, 1);
}

TEST(AgentToolRequiredNames, RequiredFieldsWithoutThePlumbingNames) {
  struct Case {
    std::vector<at::ArgField> fields;
    std::set<std::string> expected;
  };
  // Names such as run_manager, config, self or kwargs are left out even when their fields are
  // required, since they are not data a caller has to supply. "id" is not among them and stays.
  // When no field is required the set is empty; the optional names do not take their place.
  const Case cases[] = {
      {{{.name = "a"}, {.name = "b", .required = false}, {.name = "run_manager"}}, {"a"}},
      {{{.name = "config"}, {.name = "x", .required = false}}, {}},
      {{{.name = "x", .required = false}, {.name = "y", .required = false}}, {}},
      {{{.name = "self"}, {.name = "kwargs"}, {.name = "callbacks"}, {.name = "tags"}, {.name = "metadata"},
        {.name = "args"}, {.name = "id"}},
       {"id"}},
  };
  for (const Case& c : cases) EXPECT_EQ(at::_required_param_names(tool_with(c.fields)), c.expected);
  EXPECT_TRUE(at::_required_param_names(at::AgentTool{.name = "none"}).empty());
}

TEST(AgentToolSchema, ProvidersSeeTypesDescriptionsDefaultsAndRequiredNames) {
  const at::AgentTool tool =
      tool_with({{.name = "id", .type = at::ArgType::Integer, .description = "Record id"},
                 {.name = "ratio", .type = at::ArgType::Number, .required = false, .default_value = 0.5},
                 {.name = "flag", .type = at::ArgType::Boolean, .required = false},
                 {.name = "items", .type = at::ArgType::Json, .json_schema = {{"type", "array"}}}});
  // Comparing the dumped text also pins the order of the keys. A description or default appears
  // only when the field has one, and the field "items" shows its own json_schema in place of a
  // type derived from Json.
  EXPECT_EQ(at::parameters_json_schema(tool).dump(),
            R"({"type":"object","properties":{"id":{"type":"integer","description":"Record id"},)"
            R"("ratio":{"type":"number","default":0.5},"flag":{"type":"boolean"},"items":{"type":"array"}},)"
            R"("required":["id","items"]})");
  EXPECT_EQ(at::parameters_json_schema(at::AgentTool{.name = "bare"}).dump(),
            R"({"type":"object","properties":{},"required":[]})");
  EXPECT_EQ(at::text_arguments("_x_args", {"p", "q"}).fields.size(), 2u);
}

TEST(AgentToolMarkers, OnlyAModuleMarksAnApiTool) {
  EXPECT_FALSE(at::AgentTool{.name = "curated"}.is_api_tool());
  // The module is set but empty, and the tool still counts as an API tool: what matters is whether
  // the value is present, not what it holds. The name "GET__x" plays no part.
  const at::AgentTool api{.name = "GET__x", .pn_tool_module = ""};
  EXPECT_TRUE(api.is_api_tool());
}

}  // namespace
