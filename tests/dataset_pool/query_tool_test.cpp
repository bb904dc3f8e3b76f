// The dataset query tool for agents and its closed filter evaluator,
// including input meant to break out of it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/dataset_pool/query_tool.h"

namespace {

using namespace zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::Value;

// Runs filter expressions over a fixed table of four rows and compares the eids kept, or the
// reason for a refusal, then checks the sentences and CSV text that query_named_dataset returns.
// Both filter tests go through matching_eids, which builds the table, asks evaluate_row_filter for
// a flag per row and collects the eids of the flagged rows. A refusal leaves the evaluator as a
// RowFilterError, while query_named_dataset reports the same kind of failure in its answer text.
// kNull, a default-built Value, fills the missing cells.
const Value kNull;

// The expected eids depend on the gaps: row 4 has no name and row 3 has no since date. The blank
// in "in stock" forces expressions to put that column in backquotes.
Frame items() {
  return Frame::from_columns({{"eid", {Value(1LL), Value(2LL), Value(3LL), Value(4LL)}},
                              {"name", {Value("pen"), Value("ink"), Value("pad"), kNull}},
                              {"price", {Value(1.5), Value(120.0), Value(30.0), Value(7.0)}},
                              {"in stock", {Value(true), Value(false), Value(true), Value(true)}},
                              {"since", {Value(hostkit::Date(std::chrono::year(2024) / 1 / 5)),
                                         Value(hostkit::Date(std::chrono::year(2023) / 6 / 1)), kNull,
                                         Value(hostkit::Date(std::chrono::year(2024) / 3 / 1))}}});
}

std::vector<long long> matching_eids(const std::string& expression) {
  const Frame df = items();
  // The flags are in row order, so the same index reads both keep and the eid column.
  const auto keep = evaluate_row_filter(df, expression);
  std::vector<long long> out;
  for (std::size_t r = 0; r < df.rows(); ++r)
    if (keep[r]) out.push_back(df.column("eid")[r].as_int());
  return out;
}

// Comparisons bind tighter than not, & and |, so "~(price > 10) & eid != 1" needs no brackets
// around its second half: the first half leaves 1 and 4, the second drops 1. A missing cell equals
// nothing, not even None, which is why "name == None" keeps no row. Text compared with a date
// column is read as a date, and the row without a date drops out.
TEST(RowFilter, Conditions) {
  struct Case {
    std::string expression;
    std::vector<long long> eids;
  };
  const std::vector<Case> cases = {
      {"price > 100", {2}},
      {"price >= 7 and price < 100", {3, 4}},
      {"7 <= price < 100", {3, 4}},  // chained
      {"price < 5 or name == 'ink'", {1, 2}},
      {"price < 5 | name == \"ink\"", {1, 2}},
      {"not price > 10", {1, 4}},
      {"~(price > 10) & eid != 1", {4}},
      {"name in ['pen', 'pad']", {1, 3}},
      {"name not in ('pen', 'pad')", {2, 4}},  // missing is in no list
      {"name != 'pen'", {2, 3, 4}},            // missing differs from everything
      {"name == None", {}},
      {"`in stock`", {1, 3, 4}},
      {"`in stock` == True and eid in [1, 2, 4]", {1, 4}},
      {"since >= '2024-01-01'", {1, 4}},
      {"eid == 2.0", {2}},
      {"price > -1e3", {1, 2, 3, 4}},
      {"True", {1, 2, 3, 4}},
      {"((eid > 1))", {2, 3, 4}},
  };
  for (const auto& c : cases) EXPECT_EQ(matching_eids(c.expression), c.eids) << c.expression;
}

// A column can stand alone as a condition only if it holds booleans, so price is refused where `in
// stock` was accepted. The nesting limit counts operators as well as brackets, as the run of 100 ~
// signs shows. The padded expression also ends in a dangling or, yet its length is the reason
// reported.
TEST(RowFilter, RefusesWithAReason) {
  struct Case {
    std::string expression;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"colour == 'red'", "name 'colour' is not defined"},
      {"price >", "unexpected 'end of the expression'"},
      {"price = 3", "compare with '=='"},
      {"name > 3", "'>' not supported between instances of 'str' and 'int'"},
      {"price", "gives float values"},
      {"__import__('os').system('id')", "not allowed"},
      {"len(name) > 2", "function calls ('len(...)') are not allowed"},
      {"name.str.len() > 2", "attribute access"},
      {"price > @limit", "variables (@name) are not available"},
      {"price + 1 > 2", "unexpected character '+'"},
      {"name == 'unterminated", "unterminated string"},
      {"`in stock", "unterminated `quoted name`"},
      {"eid in [1, price]", "a list may hold only"},
      {"eid in price", "needs a list of values"},
      {"[1, 2]", "is a list, not a condition"},
      {"eid > 1 and price", "'and' needs conditions"},
      {"eid > 1; DROP TABLE items", "unexpected character ';'"},
      {std::string(200, '(') + "True" + std::string(200, ')'), "nested too deeply"},
      {"not " + std::string(100, '~') + "True", "nested too deeply"},
      {"eid == 1 or " + std::string(5000, ' '), "too long"},
  };
  for (const auto& c : cases) {
    try {
      matching_eids(c.expression);
      // Reached only if the expression was accepted, since a refusal throws first.
      ADD_FAILURE() << "accepted: " << c.expression;
    } catch (const RowFilterError& e) {
      // The reason is looked for anywhere in the message, so the words around it may change
      // without breaking the test.
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.expression << " -> " << e.what();
    }
  }
}

TEST(QueryNamedDataset, SchemaRowsAndFailures) {
  DatasetPool pool;
  EXPECT_EQ(query_named_dataset(&pool, "items"), "No datasets have been published yet in this conversation.");
  EXPECT_EQ(query_named_dataset(nullptr, "items"), "No datasets have been published yet in this conversation.");
  pool.append(std::make_shared<Frame>(items()), {.name = "items", .source_method = "native_svo_sro"});
  // Goes in through append because publish_dataset would drop a table without rows.
  pool.append(std::make_shared<Frame>(Frame::from_columns({{"a", {}}})), {.name = "nothing"});

  EXPECT_EQ(query_named_dataset(&pool, "items"),
            "Dataset 'items': 4 rows, columns [eid, name, price, in stock, since] (source: native_svo_sro).");
  EXPECT_EQ(query_named_dataset(&pool, "nothing"), "Dataset 'nothing': 0 rows, columns [a] (source: unknown).");
  // Names are matched exactly, so Items fails; the answer lists the names that would work, in
  // publication order.
  EXPECT_EQ(query_named_dataset(&pool, "Items"), "Dataset 'Items' not found. Available datasets: items, nothing.");
  // Rows 2, 3 and 4 match but the limit is 2, so the heading gives both counts. The last line ends
  // in a comma because the missing date is written as an empty field.
  EXPECT_EQ(query_named_dataset(&pool, "items", "price > 5", 2),
            "3 rows matched (showing first 2 of 3 matching rows):\n"
            "eid,name,price,in stock,since\n2,ink,120.0,False,2023-06-01\n3,pad,30.0,True,\n");
  // The number of matches equals the limit, nothing is left out, and the heading carries no note
  // about a shortened listing.
  EXPECT_EQ(query_named_dataset(&pool, "items", "price > 100", 1),
            "1 rows matched:\neid,name,price,in stock,since\n2,ink,120.0,False,2023-06-01\n");
  // A filter on a table without rows is still valid and returns the header line alone.
  EXPECT_EQ(query_named_dataset(&pool, "nothing", "a > 1"), "0 rows matched:\na\n");
  EXPECT_EQ(query_named_dataset(&pool, "items", "weight > 1"),
            "Could not apply query 'weight > 1' to dataset 'items': name 'weight' is not defined. "
            "Available columns: eid, name, price, in stock, since.");
}

TEST(QueryNamedDataset, PlanDetailOverride) {
  const auto registry = nlohmann::ordered_json::parse(
      R"({"rich": {"description": "x", "data_lake_context_detail": "full"}, "plain": {"description": "y"}})");
  EXPECT_EQ(get_plan_data_lake_context_detail_override(registry, "rich"), std::optional<std::string>("full"));
  EXPECT_EQ(get_plan_data_lake_context_detail_override(registry, "plain"), std::nullopt);
  EXPECT_EQ(get_plan_data_lake_context_detail_override(registry, "absent"), std::nullopt);
  // A registry that is not an object gives nullopt instead of throwing, the same answer as for an
  // absent plan or one without the field.
  EXPECT_EQ(get_plan_data_lake_context_detail_override(nlohmann::ordered_json::array(), "rich"), std::nullopt);
  EXPECT_EQ(get_plan_data_lake_context_detail_override(nlohmann::ordered_json::object(), "rich"), std::nullopt);
}

}  // namespace
