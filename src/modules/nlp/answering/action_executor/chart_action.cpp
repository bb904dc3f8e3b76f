// The chart and card actions of the query actions: the chart kinds named in
// the action specifics, the axis columns from the sentence's groupings, one
// chart card per schema, or a saved question on the reporting server.
#include <algorithm>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/action_executor/column_names.h"
#include "modules/nlp/answering/action_executor/dashboard_card.h"
#include "modules/nlp/answering/action_executor/query_actions_detail.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/charts/charts.h"
#include "modules/nlp/platform/result_views/rset_html.h"

namespace zembrota::action_executor {
namespace {

namespace rv = result_views;
namespace sqb = sro_query_builder;

// Passed with chart cards and no-result cards alike, so both kinds get the same dimensions.
constexpr const char* kChartFormat = "width: 100%; min-width: 500px; height: 100%; min-height: 500px; padding: 2px;";

const std::vector<std::string>& possible_chart_types() {
  // The order matters: chart_types_of walks this list from the front, and its skip rules look at
  // what was already taken. The "-horizontal" kinds must stay ahead of "bar", "stacked" and
  // "area", or the plain kinds would be taken as well.
  static const std::vector<std::string> kinds = {
      "bar-horizontal", "stacked-horizontal", "area-horizontal", "bar",     "bubble",  "pie",      "line",
      "stacked",        "boxplot",            "seasonal",        "trend",   "3d",      "area",     "donut",
      "scatter",        "histogram",          "waterfall",       "heatmap", "crosstab", "radar",   "combo",
      "card",           "dynamic",            "dashboard",       "analysis", "analytic"};
  return kinds;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The texts an element could be selected under: attribute label, entity
// type variable name, entity type label (those present and not empty).
std::vector<std::string> candidates_of(const sqb::Element& item) {
  // The order is a preference: resolve takes the first candidate that matches, so an attribute
  // label is tried before the entity type's names.
  std::vector<std::string> out;
  if (const auto* a = item.attribute(); a && !a->schema_attribute_label.empty()) out.push_back(a->schema_attribute_label);
  if (const auto* t = item.entity_type()) {
    if (!t->schema_entity_type_var_name.empty()) out.push_back(t->schema_entity_type_var_name);
    if (!t->schema_entity_type_label.empty()) out.push_back(t->schema_entity_type_label);
  }
  return out;
}

// Column positions for the x and z axes, each with an optional name at the same index. The vectors
// hold one entry from the start and are only replaced by one-entry vectors, which is why
// run_chart_steps can read index 0 unchecked.
struct Axes {
  std::vector<long long> x = {0}, z = {0};
  std::vector<std::optional<std::string>> x_name = {std::nullopt}, z_name = {std::nullopt};
};

// Position and name of the item's column: a table column (by its pretty
// form) wins over a command label (position among the labels, label as name).
std::optional<std::pair<long long, std::optional<std::string>>> resolve(const sqb::Element& item,
                                                                        const std::vector<std::string>& table_columns,
                                                                        const std::vector<std::string>& labels) {
  const auto candidates = candidates_of(item);
  // Every candidate is tried against the table columns before any is tried against the labels, so
  // a later candidate that is a column beats an earlier one that is just a label.
  for (const auto& c : candidates) {
    const std::string pretty = _prettify_column_name(c);
    if (auto it = std::find(table_columns.begin(), table_columns.end(), pretty); it != table_columns.end())
      return std::pair{static_cast<long long>(it - table_columns.begin()), std::optional<std::string>(pretty)};
  }
  for (const auto& c : candidates)
    if (auto it = std::find(labels.begin(), labels.end(), c); it != labels.end()) {
      // The position counts labels, not table columns: with labels "City" and "Year", an item
      // labelled "Year" that is no table column gives 1 and "Year".
      const auto position = static_cast<long long>(it - labels.begin());
      return std::pair{position, std::optional<std::string>(labels[static_cast<std::size_t>(position)])};
    }
  return std::nullopt;
}

Axes axes_of(const detail::Schema& s) {
  Axes axes;
  // Without a result there are no table columns, and items can resolve through the command labels
  // alone.
  const std::vector<std::string> table_columns = s.has_result() ? s.frame->column_names() : std::vector<std::string>{};
  if (!s.schema.sentence_schema_groups) return axes;
  for (const auto& group : *s.schema.sentence_schema_groups) {
    // A group without an item list is treated as a list holding just itself.
    const sqb::ElementList items = group.items() ? *group.items() : sqb::ElementList{group};
    if (!items.empty()) {
      // Reset for each non-empty group, so the last such group decides x. With groups [Region,
      // Year] and then [City], x comes from City while z keeps Year, since only groups of two or
      // more items touch z.
      axes.x = {0};
      axes.x_name = {std::nullopt};
      if (auto found = resolve(items[0], table_columns, s.column_labels)) {
        axes.x = {found->first};
        axes.x_name = {found->second};
      }
    }
    if (items.size() >= 2) {
      // An unresolved second item falls back to column 1, whereas z stays at column 0 when no
      // group has a second item.
      axes.z = {1};
      axes.z_name = {std::nullopt};
      if (auto found = resolve(items[1], table_columns, s.column_labels)) {
        axes.z = {found->first};
        axes.z_name = {found->second};
      }
    }
  }
  return axes;
}

std::string name_text(const std::optional<std::string>& name) { return name ? *name : std::string("None"); }

// Dereferences both s.frame and s.rset, so callers must check has_result() first.
void draw_chart(const detail::Call& call, const detail::Schema& s, const std::vector<std::string>& chart_types,
                const Axes& axes) {
  const std::string description = detail::text_field(call.entity, "nl_sentence_description");
  // The chart's collapsible section is kept around the chart, inside its card.
  std::string section_open, section_close;
  // The first non-empty write lands in section_open and everything after it in section_close. This
  // relies on the opening markup arriving in a single write. The lambda refers to local strings,
  // so the view must not outlive this function.
  const hostkit::View section{[&](std::string_view html) { (section_open.empty() ? section_open : section_close) += html; }};
  const std::string block = rv::pn_plot_chart_from_DataFrame(
      section, *s.frame,
      {.chart_types = chart_types,
       .shown_by_default = true,
       .categorical_column_for_x_axis = axes.x,
       .categorical_column_for_z_axis = axes.z,
       .categorical_column_for_x_axis_name = axes.x_name,
       .categorical_column_for_z_axis_name = axes.z_name,
       .max_subplot_columns = detail::int_field(call.entity, "maximum_chart_columns", 2),
       .plot_chart_name = description,
       .plot_chart_title = description.empty() ? " : " + detail::text_field(call.entity, "nl_sentence") : description});
  // Joined only after the plot call has returned, because the closing part is not complete before
  // then.
  const std::string chart = section_open + block + section_close;
  const detail::CardBack back = detail::card_back(call, s);
  const std::string table = rv::pn_render_html_from_rset(call.self, *s.rset, "table");
  detail::append_card(call, s, back, chart, back.database_reference + back.knowledge_graph + "<br><hr><br>" + table,
                      kChartFormat);
}

// Without a result of its own, each drawable kind gets a card saying so.
void no_result_charts(const detail::Call& call, detail::Schema& s, const std::vector<std::string>& chart_types) {
  const long long eid = detail::int_field(call.entity, "eid", 0);
  for (std::size_t k = 0; k < chart_types.size(); ++k) {
    // Packs four numbers into one id: eid 12, sequence 3, position 1 and k 2 give 12003102. Ids
    // stay distinct while k is below 100, the position below 10 and the sequence below 1000. It is
    // set before the card calls because they receive `s`.
    s.tab_id = std::to_string(eid * 1000000 + call.options.SVO_structure_sequence * 1000 +
                              static_cast<long long>(s.position) * 100 + static_cast<long long>(k));
    const std::string& kind = chart_types[k];
    bool drawable = false;
    // Matches parts of words, so "bar-horizontal" passes through "bar". Kinds such as "area",
    // "donut" or "scatter" match none of these and get no card.
    for (const char* word : {"bar", "stacked", "pie", "line", "bubble", "boxplot", "trend", "seasonal", "3d"})
      drawable = drawable || contains(kind, word);
    if (!drawable) continue;
    const detail::CardBack back = detail::card_back(call, s);
    detail::append_card(call, s, back, detail::no_results_text(1),
                        back.database_reference + back.knowledge_graph + "<br><hr><br>" + detail::no_results_text(3),
                        kChartFormat);
  }
}

}  // namespace

std::vector<std::string> chart_types_of(const std::string& action_specifics_text) {
  const std::string text = ascii_lower(action_specifics_text);
  std::vector<std::string> taken;
  const auto taken_contains = [&](const std::string& part) {
    return std::any_of(taken.begin(), taken.end(), [&](const std::string& t) { return contains(t, part); });
  };
  for (const auto& word : possible_chart_types()) {
    // Matches anywhere in the lowered text, and the result follows the list's order, not the
    // text's: "a line and a pie chart" gives "pie", then "line".
    if (!contains(text, word)) continue;
    // Any horizontal kind suppresses "bar", while the two checks below look for their own
    // horizontal form. "stacked-horizontal bar" therefore gives just "stacked-horizontal".
    if (word == "bar" && taken_contains("horizontal")) continue;
    if (word == "stacked" && std::find(taken.begin(), taken.end(), "stacked-horizontal") != taken.end()) continue;
    if (word == "area" && std::find(taken.begin(), taken.end(), "area-horizontal") != taken.end()) continue;
    taken.push_back(word);
  }
  // Keeps the result non-empty, so a text that names no kind is drawn as a bar chart.
  if (taken.empty()) taken.push_back("bar");
  return taken;
}

namespace detail {

void run_chart_steps(const Call& call, Schema& s) {
  const std::vector<std::string> chart_types = chart_types_of(call.action_specifics_text);
  const Axes axes = axes_of(s);
  if (!s.column_labels.empty()) {
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, {"categorical_column_for_x_axis:", std::to_string(axes.x[0]), name_text(axes.x_name[0])});
    hostkit::pn_log(1, {"categorical_column_for_z_axis:", std::to_string(axes.z[0]), name_text(axes.z_name[0])});
    hostkit::pn_log(1, "");
  }
  const bool render = call.options.render_pn_commands_results;
  // Charts and the "card" action exclude each other. A "card" action without a result produces
  // nothing, while other actions still get their no-result cards.
  if (render && call.action != "card") {
    if (s.has_result())
      draw_chart(call, s, chart_types, axes);
    else
      no_result_charts(call, s, chart_types);
  }
  if (call.action == "card" && render && s.has_result()) run_card_action(call, s, chart_types);
}

bool is_chart_view_type(const std::string& view_type) {
  // Compared as whole words, unlike chart_types_of, so "bar-horizontal" is not accepted here.
  for (const char* kind : {"bar", "stacked", "line", "area", "pie", "donut"})
    if (view_type == kind) return true;
  return false;
}

void draw_chart_view(const Call& call, Schema& s, const std::string& kind) {
  // Unlike run_chart_steps, a missing result adds no card at all here.
  if (!call.options.render_pn_commands_results || !s.has_result()) return;
  draw_chart(call, s, {kind}, axes_of(s));
}

void run_card_action(const Call& call, const Schema& s, const std::vector<std::string>& chart_types) {
  DashboardCardRequest card;
  card.query = s.command;
  card.chart_types = chart_types;
  // Positions count from 0, so the first schema's card name ends in 1.
  card.query_name = compat::py_str(_entity_display_name(call.entity)) + " " + std::to_string(s.position + 1);
  card.query_description = compat::py_str(_entity_display_description(call.entity)) + " : " +
                           compat::py_str(_entity_display_sentence(call.entity));
  if (call.options.DbConnector_entity)
    card.database_analytical_db_id = call.options.DbConnector_entity->get("database_analytical_db_id");
  // With a deferred list the card is only queued, and whoever supplied the list has to create it
  // later. Without one it is created at once.
  if (call.options.deferred_dashboard_cards)
    call.options.deferred_dashboard_cards->push_back(std::move(card));
  else
    create_dashboard_query_card(call.self, card);
}

}  // namespace detail
}  // namespace zembrota::action_executor
