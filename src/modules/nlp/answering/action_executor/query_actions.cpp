// The spine of the query actions: per schema the command runs and its result
// is published, then the action's branches add their cards, then the footer.
#include "modules/nlp/answering/action_executor/query_actions.h"

#include <fmt/format.h>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "modules/nlp/answering/action_executor/column_names.h"
#include "modules/nlp/answering/action_executor/knowledge_graph.h"
#include "modules/nlp/answering/action_executor/query_actions_detail.h"
#include "modules/nlp/answering/action_executor/support_card.h"
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/result_views/charts/summary_table.h"
#include "modules/nlp/platform/result_views/dashboard.h"

namespace zembrota::action_executor {
namespace detail {
namespace {

namespace sqb = sro_query_builder;
namespace rv = result_views;
using compat::html_escape;
using hostkit::_;

const std::string kQueryLogSeparator(62, '_');

bool has(const hostkit::Record& r, const char* field) { return !r.get(field).is_null(); }

// The second member of each clause-label pair.
std::vector<std::string> column_labels_of(const sqb::SRO_sentence_schema_class& schema) {
  std::vector<std::string> labels;
  const compat::PyValue& pairs = schema.sentence_executable_command_any_clause_labels;
  // A value of another kind, such as None, yields no labels rather than an error.
  if (pairs.kind() != compat::PyValue::Kind::List && pairs.kind() != compat::PyValue::Kind::Tuple) return labels;
  for (const auto& pair : pairs.items()) {
    // Entries with fewer than two members are skipped, so there may be fewer labels than entries.
    if ((pair.kind() == compat::PyValue::Kind::List || pair.kind() == compat::PyValue::Kind::Tuple) &&
        pair.items().size() >= 2)
      labels.push_back(compat::py_str(pair.items()[1]));
  }
  return labels;
}

// The sentence's choice: the large-results view type from its threshold on,
// "table" when the record lacks one of the three fields.
std::string view_type_of(const hostkit::Record& entity, long long rowcount) {
  if (!has(entity, "nl_sentence_view_type") || !has(entity, "large_row_threshold") ||
      !has(entity, "nl_sentence_large_results_view_type"))
    return "table";
  // The threshold itself counts as large: at 100, a result of 99 rows takes nl_sentence_view_type
  // and one of 100 takes the large-results type. A threshold that is not an integer reads as 0,
  // which makes even an empty result large.
  return rowcount < int_field(entity, "large_row_threshold", 0) ? text_field(entity, "nl_sentence_view_type")
                                                                : text_field(entity, "nl_sentence_large_results_view_type");
}

// The schema's text form for the parse HTML, escaped before the section
// breaks go in.
std::string schema_account(const sqb::SRO_sentence_schema_class& schema) {
  std::string text = html_escape(schema.str());
  // The order matters because the later names are contained in the earlier ones. With "sentence_"
  // first, "sub_sentence_2" would be broken after "sub_" and the class name would be cut in two.
  // The inserted "sub sentence " has a blank where the last pattern has an underscore, so the last
  // pass leaves it alone.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"SRO_sentence_schema_class", "<br />Schema Subject Relations and Objects:"},
                                 {"sub_sentence_", "<br /><br />sub sentence "},
                                 {"sentence_", "<br /><br />sentence "}}) {
    // The search resumes behind the inserted text, so a replacement is not scanned again.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
  }
  return text;
}

// Empty when the call works on the record's whole sentence; a text that differs from it, such as a
// sub-sentence, is passed on to the card.
std::string sentence_ask_text(const Call& call) {
  return call.sentence_text == text_field(call.entity, "nl_sentence") ? std::string() : call.sentence_text;
}

// The pointer is set by execute_query_type_commands, to the caller's list or to its own, before a
// Call exists, so it can be dereferenced here without a check.
rv::ViewContentList& views(const Call& call) { return *call.result.pn_render_views_content; }

std::string error_card_text(const std::string& failure) {
  return "<p>" + html_escape(_("This query could not be run:")) + " " + html_escape(failure) + "</p>";
}

// Why the query actions cannot run (a module they bind is not built in), or
// none.
std::optional<std::string> unloadable_query_actions() {
  // Only a missing module becomes a text for the error cards; another exception from the loading
  // leaves the call.
  try {
    hostkit::load_module(kActionExecutorModule);
    return std::nullopt;
  } catch (const hostkit::ModuleNotFound& e) {
    hostkit::pn_log(1, {"execute_query_type_commands: the query actions could not be loaded:", e.what()});
    return std::string("the query actions could not be loaded: ") + e.what();
  }
}

// The actions whose card shows the results view of the rows (see
// run_branches); the others show a summary, a chart or nothing of the rows.
bool shows_results_view(const std::string& action) {
  // Keep this list in step with run_branches: an action that shows a results card there but is
  // absent here would get an empty view, because execute_schema would not have built it.
  for (const char* a : {"query", "include", "edit", "export", "learn", "vorodov", "decompose"})
    if (action == a) return true;
  return false;
}

// Runs the schema's command and leaves the outcome in s: either a failure text, or the result set,
// the labelled frame and, where a card will show it, the rendered view. run_branches decides from
// these fields what to show.
void execute_schema(const Call& call, Schema& s) {
  if (s.command_type == "RQL") data_substrate::pn_execute_rql();
  // Other command types stay unexecuted without being failures; a results card then shows the "no
  // results" text.
  if (s.command_type != "SQL" && s.command_type != "ORM SQL") return;
  // Set before the run, so a failed command counts as executed too. That is why has_result() also
  // tests failure.
  s.executed = true;
  sqb::QueryCommandOptions run_options{.DbConnector_entity = call.options.DbConnector_entity,
                                       .timeout_ms = call.options.timeout_ms,
                                       .typed_query = s.schema.sentence_typed_query};
  if (call.options.ROZ_UraveDozoViza) run_options.ROZ_UraveDozoViza = call.options.ROZ_UraveDozoViza;
  try {
    // Unreadable parameters fail this schema alone; the loop over the schemas goes on to the next
    // one.
    run_options.command_parameters = sqb::stored_command_parameters(s.schema.sentence_executable_command_parameters);
  } catch (const std::invalid_argument&) {
    s.failure = "the values stored for its parameters cannot be read";
    return;
  }
  sqb::ExecutedCommand run = sqb::run_published_command(call.entity, s.command, *call.result.DF_DataLake, run_options);
  if (run.failure) {
    s.failure = run.failure;
    return;
  }
  auto& count = call.result.query_action_row_count;
  // Adds up over the schemas of the call: 3 rows and then 0 rows give 3. The count stays none
  // until a command succeeds, which keeps "ran and found nothing" (0) apart from "did not run".
  count = count.value_or(0) + run.rset.rowcount;
  run.rset.query_command = s.command;
  // Only a results card shows the view; without rendering, or for an action
  // whose card shows something else, building it (titles and links of every
  // row) is wasted.
  if (call.options.render_pn_commands_results && shows_results_view(call.action) &&
      !(call.action == "query" && is_chart_view_type(view_type_of(call.entity, run.rset.rowcount))))
    s.results_view_html = rv::render_query_results_as_dashboard_view_html(
        run.rset, s.command, view_type_of(call.entity, run.rset.rowcount), std::nullopt,
        data_substrate::_is_local_connector(call.options.DbConnector_entity));
  s.frame = run.labelled_df;
  // Moved last, because the count and the view above still read run.rset.
  s.rset = std::move(run.rset);
}

// The query group's card; learn, delimit and decompose show the same card.
// The view goes into the card (a schema shows it once): a large result's
// HTML is not copied.
void results_card(const Call& call, Schema& s) {
  // A failed schema does not get here, as run_branches answers it with an error card first.
  // Unexecuted therefore means that the command type was not one execute_schema runs.
  append_results_card(call, s, s.executed ? std::move(s.results_view_html) : no_results_text(1));
}

void guarded_results_card(const Call& call, Schema& s, const char* fixed_failure_text) {
  try {
    results_card(call, s);
  } catch (const std::exception&) {
    // The fixed text goes straight to the calling view's writer, not into the view list, and the
    // call continues with the next step.
    if (call.self.has_writer()) call.self.w(fixed_failure_text);
    hostkit::pn_log(1, "An error has occurred when trying to self.wview(view_type,executable_command_rset)");
  }
}

void prettify_columns(Schema& s) {
  if (!s.has_result()) return;
  std::vector<std::string> pretty;
  for (const auto& name : s.frame->column_names()) pretty.push_back(_prettify_column_name(name));
  // Different raw names can turn into the same pretty name, so they are made distinct again before
  // the frame is rebuilt.
  pretty = _deduplicate_column_names(pretty);
  const Frame& raw = *s.frame;
  // Renamed column by column: two raw names may not map through one entry.
  std::vector<std::pair<std::string, std::vector<hostkit::Value>>> columns;
  for (std::size_t c = 0; c < raw.cols(); ++c) columns.emplace_back(pretty[c], raw.column_at(c));
  Frame out = Frame::from_columns(std::move(columns));
  // The rebuilt frame knows only the columns, so the row labels are carried over by hand. raw
  // refers to the frame that the next statement overwrites, so it must be read before that.
  out.set_index(raw.index(), raw.index_name());
  *s.frame = std::move(out);  // the pool holds this very frame
}

// Expects run_branches to have prettified the columns already, so that the summary and its added
// columns work with the display names.
void summarize(const Call& call, Schema& s) {
  if (!s.has_result()) {
    results_card(call, s);
    return;
  }
  Frame& frame = *s.frame;
  // The summary counts the rows of a table without measures and totals a
  // table without categories; the published dataset (this very frame) shows
  // the column the summary added.
  rv::add_summary_role_columns(frame);
  const std::string summary =
      rv::pn_render_summary_table(call.self, frame, {.plot_the_summary_table = false, .shown_by_default = true});
  append_results_card(call, s, summary);
}

void footer(const Call& call, const Schema& s) {
  std::string command_html = html_escape(s.command);
  // The step of 6 is the length of the "<br />" just inserted. The escaping comes before this
  // loop, otherwise these tags would be escaped as well.
  for (auto at = command_html.find('\n'); at != std::string::npos; at = command_html.find('\n', at + 6))
    command_html.replace(at, 1, "<br />");
  std::string support = support_figures(call).database_reference;
  support += "<br><p>" + _("Using this command: ") + "<br />" + command_html + "</p><hr>";
  const hostkit::Value& show = call.entity.get("show_nl_sentence_composition");
  if (!compat::truthy(show)) return;
  support += "<br><h3>" + _("Obtained using this Syntactic and Semantic analysis") + "</h3><hr>" +
             call.result.sentence_doc_as_html;
  // With no card in the list there is nothing to carry the text, so it is dropped.
  if (views(call).empty()) return;
  // How the ask was understood goes behind the answer's own card: a card of
  // its own would show an empty front beside the answer.
  views(call).back().element_support_content += support;
}

void run_branches(const Call& call, Schema& s) {
  const std::string& a = call.action;
  const bool render = call.options.render_pn_commands_results;
  // A failure ends the branches early: no chart, summary or dashboard question follows from a
  // command without rows.
  if (s.failure) {
    if (render) append_results_card(call, s, error_card_text(*s.failure));
    return;
  }
  // A chat whose view type is a chart kind sees the rows of its queries drawn.
  const std::string view_type = s.rset ? view_type_of(call.entity, s.rset->rowcount) : std::string();
  // Must agree with the test in execute_schema, which skips building the view for this same case.
  // If the two differed, the results card below would come out empty or a view would be built for
  // nothing.
  if (a == "query" && render && s.has_result() && is_chart_view_type(view_type)) {
    prettify_columns(s);
    draw_chart_view(call, s, view_type);
  } else if ((a == "query" || a == "include" || a == "edit" || a == "export") && render) {
    results_card(call, s);
  }
  if ((a == "learn" || a == "vorodov") && render) guarded_results_card(call, s, "No results found for this ask. (4).");
  if (a == "decompose" && render && (s.command_type == "RQL" || s.executed))
    guarded_results_card(call, s, "No results found for this ask. (6).");
  // Done even when nothing is rendered, because s.frame is also the published dataset and takes
  // the display names there.
  if (a == "summarize" || a == "chart") prettify_columns(s);
  if (a == "summarize" && render) summarize(call, s);
  // The render option is not tested at this point, so these steps are entered with rendering off
  // too.
  if (a == "chart" || a == "card") run_chart_steps(call, s);
}

}  // namespace

long long int_field(const hostkit::Record& r, const char* field, long long fallback) {
  const hostkit::Value& v = r.get(field);
  return v.is_int() ? v.as_int() : fallback;
}

std::string text_field(const hostkit::Record& r, const char* field) {
  const hostkit::Value& v = r.get(field);
  return v.is_text() ? v.as_text() : std::string();
}

// The number is filled in before the translation, so each numbered sentence is looked up as a text
// of its own.
std::string no_results_text(int n) { return _(fmt::format("No results found for this ask. ({}).", n)); }

CardBack card_back(const Call& call, const Schema& s) {
  CardBack back;
  // Built anew for each card because it takes the schema's own command; the figures below are
  // shared by the whole call.
  back.knowledge_graph = show_knowledge_graph(call.self, call.entity, call.schemas, call.sentence_text,
                                              {.execute_pn_commands = call.options.execute_pn_commands,
                                               .render_plot = false,
                                               .database_query_text = s.command});
  const SupportFigures& figures = support_figures(call);
  back.database_reference = figures.database_reference;
  back.confidence = figures.confidence;
  back.saved_in = figures.saved_in;
  back.saved_out = figures.saved_out;
  back.consumed_in = figures.consumed_in;
  back.consumed_out = figures.consumed_out;
  return back;
}

const SupportFigures& support_figures(const Call& call) {
  // The cache is a mutable member, which lets the const Call handed to the branches fill it on
  // first use.
  if (call.support) return *call.support;
  const PerEntityProbabilities records = _extract_per_entity_probabilities(call.schemas);
  // Holds a pointer to the local records, so records must live until both computations below are
  // done.
  const SupportCardOptions support{.per_entity_probabilities = &records, .action_to_execute = call.action};
  SupportFigures figures;
  figures.database_reference = _compose_database_reference_content(call.options.DbConnector_entity,
                                                                   call.options.SRO_to_SVO_match_probability, support);
  // The order must follow the returned tuple. The last four are all long long, so swapping two of
  // them would compile and show wrong badge figures.
  std::tie(figures.confidence, figures.saved_in, figures.saved_out, figures.consumed_in, figures.consumed_out) =
      compute_native_answer_badge_metrics(call.options.SRO_to_SVO_match_probability, support);
  // Returns the copy stored in the call, so the reference stays good as long as the Call does.
  return call.support.emplace(std::move(figures));
}

void append_card(const Call& call, const Schema& s, const CardBack& back, std::string main_content,
                 const std::string& support_content, const std::optional<std::string>& html_format) {
  rv::AppendViewContentOptions record{
      .sentence_ask_text = sentence_ask_text(call),
      .element_to_render_as_view = std::move(main_content),
      .element_support_content = support_content,
      .tab_id = s.tab_id,
      .maximum_columns_per_row = int_field(call.entity, "maximum_chart_columns", 2),
      .answer_confidence = back.confidence,
      .saved_input_tokens = static_cast<double>(back.saved_in),
      .saved_output_tokens = static_cast<double>(back.saved_out),
      .consumed_input_tokens = static_cast<double>(back.consumed_in),
      .consumed_output_tokens = static_cast<double>(back.consumed_out)};
  // Left untouched when no format is given, so the record keeps its own default.
  if (html_format) record.html_format_to_render = *html_format;
  rv::pn_append_view_content(views(call), std::move(record));
}

void append_results_card(const Call& call, const Schema& s, std::string main_content) {
  const CardBack back = card_back(call, s);
  append_card(call, s, back, std::move(main_content), back.database_reference + back.knowledge_graph);
}

}  // namespace detail

QueryActionResult execute_query_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                              const std::string& action_to_execute,
                                              const std::vector<sro_query_builder::SRO_sentence_schema_class>& schemas,
                                              const std::string& sentence_text, const std::string& sentence_doc_as_html,
                                              const QueryActionOptions& options) {
  using namespace detail;
  // The commands on the own database, the titles of the published rows and
  // the links of the results views read through one read-only connection.
  data_substrate::ReadConnectionScope reads;
  // The result is filled in as the loop goes, and the branches write to it through the reference
  // in Call.
  QueryActionResult result{.sentence_doc_as_html = sentence_doc_as_html, .ROZ_UraveDozoViza = options.ROZ_UraveDozoViza};
  result.DF_DataLake = sro_query_builder::lake_or_own(options.DF_DataLake, result.own_lake);
  if (options.pn_render_views_content) {
    result.pn_render_views_content = options.pn_render_views_content;
  } else {
    result.own_views = std::make_shared<result_views::ViewContentList>();
    // The raw pointer stays valid after the result is returned, since own_views travels with it
    // and keeps the list alive. The same holds for own_lake.
    result.pn_render_views_content = result.own_views.get();
  }
  Call call{self, entity, action_to_execute, schemas, sentence_text, options, result, {}, std::nullopt};
  // Joins the words with single blanks: "bar" and "line" become "bar line". No words leave the
  // text empty.
  for (const auto& word : options.action_specifics.value_or(std::vector<std::string>{}))
    call.action_specifics_text += (call.action_specifics_text.empty() ? "" : " ") + word;
  bool any_failure = false;
  // Tried once for the whole call; if it fails, the same text becomes the failure of each command
  // in the loop.
  const std::optional<std::string> unloadable = unloadable_query_actions();
  const long long eid = int_field(entity, "eid", 0);
  for (std::size_t position = 0; position < schemas.size(); ++position) {
    Schema s{.schema = schemas[position], .position = position};
    s.command = schemas[position].sentence_executable_command.value_or("");
    s.command_type = schemas[position].sentence_executable_command_type.value_or("");
    // Record 12, sub-sentence 3 and position 1 give 12003001. The ids stay distinct as long as the
    // sequence and the position are below 1000.
    s.tab_id = std::to_string(eid * 1000000 + options.SVO_structure_sequence * 1000 + static_cast<long long>(position));
    hostkit::pn_log(1, kQueryLogSeparator, "GREEN");
    hostkit::pn_log(1, {"Executable command :\n", s.command}, "GREEN");
    hostkit::pn_log(1, kQueryLogSeparator, "GREEN");
    if (!options.execute_pn_commands) continue;
    // Appended before the branches and the footer run, because the footer copies this text to the
    // back of a card.
    result.sentence_doc_as_html += "<br><br><h3>" + _("So I identified and executed:") + "</h3><hr><br>";
    for (const auto& each : schemas) result.sentence_doc_as_html += schema_account(each);
    s.column_labels = column_labels_of(s.schema);
    hostkit::pn_log(1, {"executable_commands_df_column_names :", compat::py_repr(compat::from_json(nlohmann::ordered_json(s.column_labels)))});
    // An empty command or a single blank is not run and leaves no outcome, so result.commands can
    // be shorter than schemas; schema_position links the two.
    if (!s.command.empty() && s.command != " ") {
      // Both sizes are taken before the run, so that growth afterwards shows what this schema
      // added.
      const std::size_t lake_before = result.DF_DataLake->size();
      const std::size_t views_before = views(call).size();
      if (unloadable) s.failure = unloadable;
      else execute_schema(call, s);
      if (s.failure) any_failure = true;
      run_branches(call, s);
      CommandOutcome outcome{.schema_position = position, .failure = s.failure};
      // A failed schema adds just its error card, so the old size is its index: with 4 cards
      // before, it is number 4. With rendering off the list does not grow and error_card stays
      // none.
      if (s.failure && views(call).size() > views_before) outcome.error_card = views_before;
      if (!s.failure && s.executed && result.DF_DataLake->size() > lake_before) outcome.lake_index = lake_before;
      result.commands.push_back(std::move(outcome));
    }
    if (options.render_pn_commands_results) footer(call, s);
  }
  // A failed command beside one that found 0 rows gives none, while a failed one beside one with 5
  // rows keeps 5.
  if (any_failure && result.query_action_row_count.value_or(0) == 0) result.query_action_row_count = std::nullopt;
  return result;
}

}  // namespace zembrota::action_executor
