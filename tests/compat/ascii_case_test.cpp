// The lowered comparison without a copy answers as comparing the lowered
// copy does, for every kind of byte: ASCII letters of either case, digits
// and marks, bytes of UTF-8 characters (which ASCII lowering leaves alone).
#include <gtest/gtest.h>

#include "modules/nlp/platform/ascii_case.h"

namespace zembrota {
namespace {

struct LoweredCase {
  const char* text;
  const char* lowered;
  bool equal;
};

class AsciiLowerEquals : public ::testing::TestWithParam<LoweredCase> {};

TEST_P(AsciiLowerEquals, AgreesWithTheLoweredCopy) {
  const LoweredCase& c = GetParam();
  EXPECT_EQ(ascii_lower_equals(c.text, c.lowered), c.equal);
  EXPECT_EQ(ascii_lower(c.text) == c.lowered, c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsciiLowerEquals,
    ::testing::Values(LoweredCase{"OrderLine", "orderline", true}, LoweredCase{"order_line", "order_line", true},
                      LoweredCase{"ORDERS", "orders", true}, LoweredCase{"", "", true},
                      LoweredCase{"Orders", "order", false}, LoweredCase{"Order", "orders", false},
                      // The lowered side is taken as written: an upper-case letter there never matches.
                      LoweredCase{"orders", "Orders", false}, LoweredCase{"Line2", "line2", true},
                      LoweredCase{"Line2", "line3", false},
                      // Letters beyond ASCII are left as they are on both sides.
                      LoweredCase{"Año", "año", true}, LoweredCase{"AÑO", "año", false},
                      LoweredCase{"[Z]", "[z]", true}, LoweredCase{"@", "`", false}));

}  // namespace
}  // namespace zembrota
