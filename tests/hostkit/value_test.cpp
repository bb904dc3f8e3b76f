#include <gtest/gtest.h>

#include "hostkit/value.h"

using hostkit::Value;

TEST(Value, EqualityFollowsPythonNumbers) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_FALSE(Value("1") == Value(1));
  EXPECT_FALSE(Value() == Value(0));
}

TEST(Value, TextForms) {
  using namespace std::chrono;
  EXPECT_EQ(Value(3.0).to_text(), "3.0");
  EXPECT_EQ(Value(0.1).to_text(), "0.1");
  EXPECT_EQ(Value(42).to_text(), "42");
  EXPECT_EQ(Value(hostkit::Date{year{2024} / 5 / 7}).to_text(), "2024-05-07");
  hostkit::DateTime t = local_days{year{2024} / 5 / 7} + hours{13} + minutes{4} + seconds{5};
  EXPECT_EQ(Value(t).to_text(), "2024-05-07 13:04:05");
}

TEST(Value, OrderPutsNullFirstAndComparesNumbersAcrossKinds) {
  EXPECT_LT(Value(), Value(-5));
  EXPECT_LT(Value(1), Value(1.5));
  EXPECT_LT(Value(2.5), Value(3));
  EXPECT_LT(Value(9), Value("a"));
}
