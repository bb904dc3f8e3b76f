// The confidence and token savings-consumption badges of an answer card's
// header, coloured on a four-level scale whose thresholds are settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::result_views {

struct IndicatorThresholds {
  double confidence_high = 0.85;
  double confidence_medium = 0.7;
  double confidence_low = 0.5;
  std::int64_t tokens_high = 10000;
  std::int64_t tokens_medium = 0;
  std::int64_t tokens_low = -10000;
};

// The six settings of section "nlp", each falling back alone on any failure
// (no configuration, no section, no key, a value of another type).
IndicatorThresholds _resolve_answer_indicator_thresholds(const data_substrate::Config* pn_config);

// "green" (value >= high), else "yellow" (>= medium), else "orange" (>= low),
// else "red".
std::string _answer_indicator_level(double value, double high, double medium, double low);

// Empty, or one wrapper span holding the confidence badge and/or the token
// badge of the record.
std::string render_answer_indicator_badges(const ViewContent& pn_render_view_content,
                                           const IndicatorThresholds& indicator_thresholds);

}  // namespace zembrota::result_views
