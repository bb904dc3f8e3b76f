// The chart of a terminal ask: a sentence that asks for a chart (an action
// word of "chart" in the keyword vocabulary, such as chart, plot, graph,
// gráfica) is answered by the chart action of the query actions in the
// chart kinds it names ("a bar chart", "un gráfico de tarta").
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/ask.h"

namespace zembrota::app {

struct ChartAsk {
  // Kind words in the order the sentence names them; empty draws a bar chart.
  std::vector<std::string> kinds;
  // Result columns the query groups by, in GROUP BY order (x, then z).
  std::vector<std::string> grouping_columns;
};

// No value when the sentence asks for no chart.
std::optional<ChartAsk> chart_ask_of(const sro_query_builder::NativeSentenceAnswer& sentence, const std::string& locale);

// The result columns whose select expressions the query groups by, in the
// order of its GROUP BY list.
std::vector<std::string> grouping_result_columns(const std::string& sql, const std::vector<std::string>& columns);

}  // namespace zembrota::app
