// The additive decomposition against values worked out by hand, ends included.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "modules/nlp/platform/result_views/charts/decomposition.h"

namespace zembrota::result_views {
namespace {

void expect_near_all(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-9) << "at " << i;
}

TEST(SeasonalDecomposition, TwelvePointsOddPeriod) {
  // Period 3: the centred three-point average is 12, 12.33, ..., 15 on
  // positions 1 to 10, the straight line (35 + i) / 3, which also gives the
  // ends 35/3 and 46/3; value minus trend repeats -5/3, 0, 5/3.
  const auto d = seasonal_decompose_additive({10, 12, 14, 11, 13, 15, 12, 14, 16, 13, 15, 17}, 3);
  std::vector<double> trend, seasonal;
  for (int i = 0; i < 12; ++i) trend.push_back((35.0 + i) / 3.0);
  for (int i = 0; i < 12; ++i) seasonal.push_back(i % 3 == 0 ? -5.0 / 3 : i % 3 == 1 ? 0.0 : 5.0 / 3);
  expect_near_all(d.trend, trend);
  expect_near_all(d.seasonal, seasonal);
}

TEST(SeasonalDecomposition, EightPointsEvenPeriod) {
  // Period 2: weights 1/4, 1/2, 1/4 give 6.5, 7.5, 7.75, 7.25, 7.5, 8.5 on
  // positions 1 to 6; their least-squares line 6.55 + 19/70 i gives the ends
  // 6.55 and 8.45. Value minus trend averages -1.95 on even and 1.95 on odd
  // positions.
  const auto d = seasonal_decompose_additive({4, 8, 6, 10, 5, 9, 7, 11}, 2);
  expect_near_all(d.trend, {6.55, 6.5, 7.5, 7.75, 7.25, 7.5, 8.5, 8.45});
  expect_near_all(d.seasonal, {-1.95, 1.95, -1.95, 1.95, -1.95, 1.95, -1.95, 1.95});
}

TEST(SeasonalDecomposition, PeriodOneIsTheSeriesItself) {
  const auto d = seasonal_decompose_additive({3, 1, 4, 1}, 1);
  expect_near_all(d.trend, {3, 1, 4, 1});
  expect_near_all(d.seasonal, {0, 0, 0, 0});
}

TEST(SeasonalDecomposition, RefusesWhatItCannotDecompose) {
  EXPECT_THROW(seasonal_decompose_additive({1, 2, 3}, 0), std::invalid_argument);
  EXPECT_THROW(seasonal_decompose_additive({1, 2, 3}, 2), std::invalid_argument);
  EXPECT_THROW(seasonal_decompose_additive({1, std::nan(""), 3, 4}, 1), std::invalid_argument);
}

}  // namespace
}  // namespace zembrota::result_views
