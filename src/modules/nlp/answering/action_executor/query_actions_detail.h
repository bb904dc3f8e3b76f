// What the branches of the query actions share: the call's arguments and the
// state of the schema being worked on.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "modules/nlp/answering/action_executor/query_actions.h"

namespace zembrota::action_executor::detail {

// The database reference and badge figures of a call's cards: every card
// of the call and its footers show the same, composed once.
struct SupportFigures {
  std::string database_reference;
  double confidence = 0;
  long long saved_in = 0, saved_out = 0, consumed_in = 0, consumed_out = 0;
};

struct Call {
  const hostkit::View& self;
  const hostkit::Record& entity;
  const std::string& action;
  const std::vector<sro_query_builder::SRO_sentence_schema_class>& schemas;
  const std::string& sentence_text;
  const QueryActionOptions& options;
  QueryActionResult& result;
  std::string action_specifics_text;
  mutable std::optional<SupportFigures> support = std::nullopt;  // see support_figures
};

// The call's support figures, composed on first use.
const SupportFigures& support_figures(const Call& call);

struct Schema {
  const sro_query_builder::SRO_sentence_schema_class& schema;
  std::size_t position = 0;
  std::string command;
  std::string command_type;
  std::vector<std::string> column_labels;  // executable_commands_df_column_names
  std::string tab_id;
  // Set when an SQL or ORM SQL command ran (or failed).
  bool executed = false;
  std::optional<std::string> failure;
  std::optional<data_substrate::PN_Rset> rset;
  std::shared_ptr<Frame> frame;  // the published (labelled) frame
  std::string results_view_html;

  bool has_result() const { return executed && !failure && frame; }
};

// The support figures of one card, from every schema of the sentence.
struct CardBack {
  std::string knowledge_graph;
  std::string database_reference;
  double confidence = 0;
  long long saved_in = 0, saved_out = 0, consumed_in = 0, consumed_out = 0;
};
CardBack card_back(const Call& call, const Schema& s);

// Appends one view record with the branch's main content and support text.
void append_card(const Call& call, const Schema& s, const CardBack& back, std::string main_content,
                 const std::string& support_content,
                 const std::optional<std::string>& html_format = std::nullopt);
// The common tail: the card of `main_content` with the usual support.
void append_results_card(const Call& call, const Schema& s, std::string main_content);

// A record's whole-number field (`fallback` when it holds no integer), and
// its text field ("" when it holds no text).
long long int_field(const hostkit::Record& r, const char* field, long long fallback);
std::string text_field(const hostkit::Record& r, const char* field);

// "No results found for this ask. (n)." translated.
std::string no_results_text(int n);

// The chart kinds step and the chart card, and the reporting-server card.
void run_chart_steps(const Call& call, Schema& s);
// Whether a sentence's view type is a chart kind ("bar", "line", "pie", ...):
// its rows are then drawn as that chart rather than shown in a view.
bool is_chart_view_type(const std::string& view_type);
// The schema's rows drawn as a chart of `kind` on the answer's card.
void draw_chart_view(const Call& call, Schema& s, const std::string& kind);
void run_card_action(const Call& call, const Schema& s, const std::vector<std::string>& chart_types);

}  // namespace zembrota::action_executor::detail
