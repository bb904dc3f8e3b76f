// Readable, unique result column names for the summarize and chart actions.
#include <gtest/gtest.h>

#include "modules/nlp/answering/action_executor/column_names.h"

namespace {

namespace ae = zembrota::action_executor;

// Table-driven checks that hold the two name helpers to exact output.
TEST(PrettifyColumnName, OnlyIdSuffixesGo) {
  // A name that loses its suffix keeps its case, so proveedor_id gives proveedor, while unit_price
  // is capitalised to Unit price. A bare _id has nothing before the suffix and just trades its
  // underscore for a space.
  const std::pair<const char*, const char*> cases[] = {
      {"unit_price", "Unit price"},       {"order_item_name", "Order item name"}, {"proveedor_id", "proveedor"},
      {"customer__eid", "customer"},      {"Customer_EID", "Customer"},           {"LOCATION", "Location"},
      {"Customer", "Customer"},           {"_id", " id"},                          {"valid", "valid"},
  };
  for (const auto& [raw, pretty] : cases) EXPECT_EQ(ae::_prettify_column_name(raw), pretty) << raw;
}

TEST(DeduplicateColumnNames, RepeatsAreNumberedAndNeverRepeatNames) {
  using List = std::vector<std::string>;
  // A numbered name in the input is reserved wherever it stands: in a, a, a (2) the second a
  // becomes a (3).
  const std::pair<List, List> cases[] = {
      {{}, {}},
      {{"a", "b"}, {"a", "b"}},
      {{"proveedor", "proveedor", "fecha", "proveedor"}, {"proveedor", "proveedor (2)", "fecha", "proveedor (3)"}},
      {{"a", "a (2)", "a"}, {"a", "a (2)", "a (3)"}},
      {{"a", "a", "a (2)"}, {"a", "a (3)", "a (2)"}},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(ae::_deduplicate_column_names(in), out);
}

}  // namespace
