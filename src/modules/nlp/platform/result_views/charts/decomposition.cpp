/*
 * Splits a series into a trend and a repeating seasonal part, in passes that build on each other.
 * The input checks come first, because the averaging loop relies on the length they guarantee. The
 * trend must be filled at both ends before the seasonal means are taken, since those subtract it
 * at every index. No state survives a call.
 */
#include "modules/nlp/platform/result_views/charts/decomposition.h"

#include <cmath>
#include <numeric>
#include <stdexcept>

namespace zembrota::result_views {

namespace {

// The weights of the centred moving average over one period.
std::vector<double> moving_average_weights(std::size_t period) {
  // Period 4 gives 0.125, 0.25, 0.25, 0.25, 0.125: five weights that still sum to 1, so the window
  // has a middle value to centre on.
  const double p = static_cast<double>(period);
  if (period % 2 == 1) return std::vector<double>(period, 1.0 / p);
  std::vector<double> w(period + 1, 1.0 / p);
  w.front() = w.back() = 0.5 / p;
  return w;
}

// Straight line a + b * i through the points (i, y[i]) for i in [first, last],
// by least squares.
std::pair<double, double> fit_line(const std::vector<double>& y, std::size_t first, std::size_t last) {
  const double n = static_cast<double>(last - first + 1);
  double sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (std::size_t i = first; i <= last; ++i) {
    const double x = static_cast<double>(i);
    sx += x;
    sy += y[i];
    sxx += x * x;
    sxy += x * y[i];
  }
  // Zero for a single point; the slope then stays 0 and the line is level at that value.
  const double denominator = n * sxx - sx * sx;
  const double slope = denominator == 0 ? 0.0 : (n * sxy - sx * sy) / denominator;
  return {(sy - slope * sx) / n, slope};
}

}  // namespace

SeasonalDecomposition seasonal_decompose_additive(const std::vector<double>& values, std::size_t period) {
  if (period < 1) throw std::invalid_argument("the decomposition period must be a positive integer");
  const std::size_t n = values.size();
  if (n < 2 * period)
    throw std::invalid_argument("the decomposition needs at least two complete periods of values");
  for (double v : values)
    if (!std::isfinite(v)) throw std::invalid_argument("the decomposition does not handle missing values");

  const std::vector<double> weights = moving_average_weights(period);
  const std::size_t half = weights.size() / 2;
  SeasonalDecomposition out;
  out.trend.assign(n, 0.0);
  // The window fits whole only in this range: with 8 values and period 4, `half` is 2 and indexes
  // 2 to 5 are averaged. Two full periods keep `last` from falling below `first`.
  const std::size_t first = half, last = n - 1 - half;
  for (std::size_t i = first; i <= last; ++i) {
    double sum = 0;
    for (std::size_t k = 0; k < weights.size(); ++k) sum += weights[k] * values[i - half + k];
    out.trend[i] = sum;
  }
  if (half > 0) {
    // Both ends follow the line through every defined trend value.
    auto [a, b] = fit_line(out.trend, first, last);
    for (std::size_t i = 0; i < first; ++i) out.trend[i] = a + b * static_cast<double>(i);
    for (std::size_t i = last + 1; i < n; ++i) out.trend[i] = a + b * static_cast<double>(i);
  }

  std::vector<double> means(period, 0.0);
  for (std::size_t pos = 0; pos < period; ++pos) {
    double sum = 0;
    std::size_t count = 0;
    // Each position has at least two values here; a partial last period adds one more to the
    // earliest positions, hence the count.
    for (std::size_t i = pos; i < n; i += period) {
      sum += values[i] - out.trend[i];
      ++count;
    }
    means[pos] = sum / static_cast<double>(count);
  }
  const double centre = std::accumulate(means.begin(), means.end(), 0.0) / static_cast<double>(period);
  for (double& m : means) m -= centre;
  out.seasonal.resize(n);
  for (std::size_t i = 0; i < n; ++i) out.seasonal[i] = means[i % period];
  return out;
}

}  // namespace zembrota::result_views
