// Which columns a connector's value index reads as keeping yes or no: 0 and 1
// of an integer column, or texts that each say yes or no in either language,
// with both states among them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"

namespace {

using zembrota::schema_loader::ValueIndex;
using zembrota::sro_query_builder::indexed_as_yes_or_no;

TEST(YesNoValues, AColumnKeepsAStateWhenEveryValueSaysYesOrNo) {
  struct Case {
    const char* column;
    std::vector<std::string> values;
    bool yes_or_no;
  } cases[] = {
      {"insured", {"yes", "no", "yes"}, true},
      {"fragile", {"Y", "N"}, true},
      {"con_vistas", {"Sí", "no"}, true},
      {"archived", {"TRUE", "false"}, true},
      // one state alone may be a code of something else ("N" of north)
      {"heading", {"N", "N"}, false},
      // a letter that says neither ("M" beside "S" of sizes)
      {"size_code", {"S", "M"}, false},
      {"depot", {"Dover", "no"}, false},
  };
  ValueIndex index;
  for (const Case& c : cases) {
    const std::size_t column = index.add_column({"parcel", c.column});
    for (const std::string& value : c.values) index.add_value(column, value);
  }
  index.note_zero_or_one({"parcel", "priority"});
  for (const Case& c : cases) EXPECT_EQ(indexed_as_yes_or_no(index, "parcel", c.column), c.yes_or_no) << c.column;
  EXPECT_TRUE(indexed_as_yes_or_no(index, "parcel", "priority"));
  EXPECT_FALSE(indexed_as_yes_or_no(index, "parcel", "not_indexed"));
}

}  // namespace
