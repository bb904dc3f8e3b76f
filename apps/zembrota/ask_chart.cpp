/*
 * Decides from a sentence's action and its words whether it asks for a chart, then gathers the
 * chart kinds and the grouped result columns. The columns come from the SQL text alone: the select
 * and GROUP BY lists are cut out between top-level keywords, split at top-level commas and
 * compared item by item. No parse tree is built, so an expression matches only when both lists
 * spell it alike, letter case included.
 */
#include "apps/zembrota/ask_chart.h"

#include <algorithm>
#include <cctype>

#include "modules/nlp/nlp_chat_logic/schema_loader/synonyms.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/keywords.h"

namespace zembrota::app {

namespace {

namespace sqb = zembrota::sro_query_builder;

// Works byte by byte and keeps the length, so an offset found in the lowered copy is valid in the
// original text too.
std::string lower_ascii(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The top-level comma-separated items of a clause.
std::vector<std::string> top_level_items(const std::string& clause) {
  std::vector<std::string> items;
  std::string item;
  int depth = 0;
  char quote = 0;
  for (char c : clause) {
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"' || c == '`') {
      quote = c;
    } else if (c == '(') {
      ++depth;
    } else if (c == ')') {
      --depth;
    } else if (c == ',' && depth == 0) {
      items.push_back(item);
      item.clear();
      continue;
    }
    // Quotes and parentheses stay part of the item; only a separating comma is dropped. "a, f(b,
    // c)" gives "a" and " f(b, c)".
    item += c;
  }
  // No comma follows the last item, so it is added here; an empty clause gives one empty item, not
  // none.
  items.push_back(item);
  return items;
}

std::string squeezed(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string unquoted(std::string name) {
  if (name.size() >= 2 && (name.front() == '"' || name.front() == '`' || name.front() == '[')) name = name.substr(1, name.size() - 2);
  return name;
}

// Offset of a keyword at the top level of the statement (outside literals and
// parentheses), or npos.
std::size_t find_top_level(const std::string& sql, const std::string& keyword, std::size_t from = 0) {
  const std::string lowered = lower_ascii(sql);
  int depth = 0;
  char quote = 0;
  // The scan starts at 0 even when from is larger, because quote and depth are right only if every
  // earlier character was counted.
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
      continue;
    }
    if (c == '\'' || c == '"' || c == '`') quote = c;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && i >= from && lowered.compare(i, keyword.size(), keyword) == 0 &&
             (i == 0 || std::isspace(static_cast<unsigned char>(sql[i - 1]))))
      return i;
  }
  return std::string::npos;
}

}  // namespace

std::vector<std::string> grouping_result_columns(const std::string& sql, const std::vector<std::string>& columns) {
  const std::size_t select = find_top_level(sql, "select");
  const std::size_t from = find_top_level(sql, "from");
  const std::size_t group = find_top_level(sql, "group by");
  if (select == std::string::npos || from == std::string::npos || group == std::string::npos) return {};
  std::size_t group_end = sql.size();
  // npos is the largest size_t, so an absent keyword leaves group_end alone and the earliest one
  // present wins.
  for (const char* next : {"having", "order by", "limit", "offset", "fetch", "union"})
    group_end = std::min(group_end, find_top_level(sql, next, group));
  std::vector<std::pair<std::string, std::string>> select_items;  // (expression, alias)
  // The 6 is the length of "select", as the 8 below is that of "group by". In "SELECT a FROM t
  // GROUP BY a" the offsets are 0, 9 and 16, which cuts out " a " and " a".
  for (const auto& item : top_level_items(sql.substr(select + 6, from - select - 6))) {
    const std::string text = squeezed(item);
    // The last " as " is taken, so "CAST(d AS date) AS day" splits into "CAST(d AS date)" and
    // "day".
    const std::size_t as = lower_ascii(text).rfind(" as ");
    // Without an alias the name after the last dot serves: "c.name" gives "name". With no dot,
    // npos + 1 wraps to 0 and the whole text is kept.
    if (as == std::string::npos) select_items.emplace_back(text, unquoted(text.substr(text.rfind('.') + 1)));
    else select_items.emplace_back(text.substr(0, as), unquoted(text.substr(as + 4)));
  }
  std::vector<std::string> out;
  for (const auto& key : top_level_items(sql.substr(group + 8, group_end - group - 8))) {
    const std::string expression = squeezed(key);
    for (const auto& [select_expression, alias] : select_items)
      if (select_expression == expression && std::find(columns.begin(), columns.end(), alias) != columns.end() &&
          std::find(out.begin(), out.end(), alias) == out.end())
        out.push_back(alias);
  }
  return out;
}

std::optional<ChartAsk> chart_ask_of(const sqb::NativeSentenceAnswer& sentence, const std::string& locale) {
  const auto synonyms = schema_loader::initialize_synonyms(locale, nullptr);
  const auto actions = sqb::keyword_terms_in_text(locale, sentence.text, {"action_to_execute"}, synonyms);
  const bool asks_chart = sentence.action_to_execute == "chart" ||
                          std::find(actions.begin(), actions.end(), "chart") != actions.end();
  if (!asks_chart) return std::nullopt;
  ChartAsk chart;
  chart.kinds = sqb::keyword_terms_in_text(locale, sentence.text, {"chart_type"}, synonyms);
  chart.grouping_columns = grouping_result_columns(sentence.sql, sentence.columns);
  return chart;
}


}  // namespace zembrota::app
