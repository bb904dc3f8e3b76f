// Classical additive seasonal decomposition by moving averages, as the
// seasonality and trend charts overlay it on a measure's line:
//  - trend: the centred moving average over one period (for an even period
//    the 2 x period average: half weights at both ends over period + 1
//    values), its undefined ends extended by the least-squares straight line
//    through every defined trend value;
//  - seasonal: per position within the period, the mean of value minus trend
//    over all periods, these means shifted to average 0, repeated along the
//    series.
#pragma once

#include <cstddef>
#include <vector>

namespace zembrota::result_views {

struct SeasonalDecomposition {
  std::vector<double> trend;
  std::vector<double> seasonal;
};

// Throws std::invalid_argument for a period below 1, a series shorter than
// two periods, or a missing (NaN) or infinite value.
SeasonalDecomposition seasonal_decompose_additive(const std::vector<double>& values, std::size_t period);

}  // namespace zembrota::result_views
