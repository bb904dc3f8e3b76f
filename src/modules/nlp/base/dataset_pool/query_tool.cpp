/*
 * Answers an agent's question about one published dataset as text, and looks up a plan's context
 * detail. A request passes through checks in a fixed order: whether anything is published, whether
 * the name is known, and whether there is a filter at all. A filter is evaluated over the whole
 * frame, and the row cap is applied only to the rows that matched.
 */
#include "modules/nlp/base/dataset_pool/query_tool.h"

#include <exception>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"

namespace zembrota::dataset_pool {
namespace {

using hostkit::_;

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", " : "") + items[i];
  return out;
}

std::string schema_line(std::string_view name, const NamedDataset& dataset) {
  const Frame& df = *dataset.df;
  const std::string source =
      dataset.source_method && !dataset.source_method->empty() ? *dataset.source_method : _("unknown");
  return _("Dataset") + " '" + std::string(name) + "': " + std::to_string(df.rows()) + " " + _("rows") + ", " +
         _("columns") + " [" + joined(df.column_names()) + "] (" + _("source") + ": " + source + ").";
}

}  // namespace

std::string query_named_dataset(const DatasetPool* registry, std::string_view name, std::string_view query,
                                std::optional<long long> max_rows) {
  if (!registry || registry->items().empty()) return _("No datasets have been published yet in this conversation.");
  const NamedDataset* dataset = registry->get(name);
  if (!dataset || !dataset->df)
    return fmt::format(fmt::runtime(_("Dataset '{name}' not found. Available datasets: {names}.")),
                       fmt::arg("name", name), fmt::arg("names", joined(registry->names())));
  // Only a truly empty query asks for the schema; one made of blanks goes to the evaluator, which
  // rejects it as an unexpected end.
  if (query.empty()) return schema_line(name, *dataset);
  const Frame& df = *dataset->df;
  Frame matching;
  // The evaluator reports a bad expression by throwing. The answer carries that reason together
  // with the column names, which a corrected filter can use.
  try {
    matching = df.filter(evaluate_row_filter(df, query));
  } catch (const std::exception& e) {
    return fmt::format(
        fmt::runtime(_("Could not apply query '{query}' to dataset '{name}': {error}. Available columns: {columns}.")),
        fmt::arg("query", query), fmt::arg("name", name), fmt::arg("error", e.what()),
        fmt::arg("columns", joined(df.column_names())));
  }
  // The total is taken before the cap: with 25 matches and max_rows 10 the answer says 25 rows
  // matched, notes that the first 10 of 25 are shown, and prints 10 rows.
  const long long total = static_cast<long long>(matching.rows());
  std::string note;
  Frame shown = matching;
  if (max_rows) {
    // The clamp keeps a negative cap from turning into a huge unsigned count in the cast.
    shown = matching.head(static_cast<std::size_t>(std::max(0LL, *max_rows)));
    if (total > *max_rows)
      note = fmt::format(fmt::runtime(_(" (showing first {max_rows} of {total} matching rows)")),
                         fmt::arg("max_rows", *max_rows), fmt::arg("total", total));
  }
  return std::to_string(total) + " " + _("rows matched") + note + ":\n" + shown.to_csv();
}

std::optional<std::string> get_plan_data_lake_context_detail_override(const nlohmann::ordered_json& plan_registry,
                                                                      std::string_view plan_name) {
  try {
    if (!plan_registry.is_object()) return std::nullopt;
    auto plan = plan_registry.find(std::string(plan_name));
    if (plan == plan_registry.end() || !plan->is_object()) return std::nullopt;
    auto detail = plan->find("data_lake_context_detail");
    // get would throw for a value that is not a string, so the type is tested first.
    if (detail == plan->end() || !detail->is_string()) return std::nullopt;
    return detail->get<std::string>();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace zembrota::dataset_pool
