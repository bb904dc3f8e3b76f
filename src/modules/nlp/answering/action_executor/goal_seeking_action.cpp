/*
 * Looks for goal phrases in two stages: a fixed query lists entity types, then a command built by
 * the caller's conversion fetches the records of a type. execute_goal_seeking_type_commands runs
 * the loop over the phrases, bundles what a phrase needs in a PhraseSearch and hands the types to
 * search_entity_type, which converts, runs, publishes and renders. The helpers share one
 * GoalSeekingResult and write to the page as they go, so what is already written stays when a
 * later type fails. A standard exception ends only the current phrase: it is logged and becomes
 * why_not_answered, which a search with rows clears at the end.
 */
#include "modules/nlp/answering/action_executor/goal_seeking_action.h"

#include <cctype>
#include <memory>
#include <stdexcept>

#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/support_card.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/entity_titles.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"
#include "modules/nlp/platform/result_views/cards/details.h"

namespace zembrota::action_executor {
namespace {

// Runs on text that is already escaped, so the breaks it puts in stay markup. The marks are
// replaced one kind after another, so a carriage return followed by a newline becomes two breaks.
std::string with_line_breaks(std::string text) {
  for (const char* from : {"\r", "\n", "||| "}) {
    const std::string f = from;
    for (std::size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + 6)) text.replace(at, f.size(), "<br />");
  }
  return text;
}

}  // namespace

// Selects one column, the type's name, which the caller reads as the first cell of a row; both
// named parameters have to be supplied with the query.
const char* const distinct_cwetypes_for_goal_seeking_rql =
    "Any CWETYPE_NAME GROUPBY CWETYPE_NAME WHERE   ENTITY has_text %(goal_to_seek)s , ENTITY is_instance_of CWETYPE , "
    "CWETYPE name CWETYPE_NAME , NLSENTENCE eid %(nlsentence_eid)s , EXISTS (       NLSENTENCE nlsentence_is_limited_to "
    "CWETYPE           )   OR   NOT EXISTS (       NLSENTENCE nlsentence_is_limited_to CWETYPE_ANY                ) ";

std::string goal_text(const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences, const std::string& phrase) {
  // Thrown inside the per-phrase try of execute_goal_seeking_type_commands, so there it ends as a
  // refusal reason and not as an exception to the caller.
  if (sub_sentences.empty()) throw std::out_of_range("the sentence has no sub-sentence");
  std::string verbs;
  if (const auto& tokens = sub_sentences.front().verb_tokens)
    for (const auto& token : *tokens) verbs += (verbs.empty() ? "" : " ") + std::string(token.text());
  // Verb tokens "find" and "buy" with the phrase "new clients" give "find buy new clients";
  // without verb tokens the text starts with the blank.
  return verbs + " " + phrase;
}

// For example eid 12, sequence 0, phrase 1 and row 3 give "12-0-1-3"; the separators keep 1 and 12
// apart from 11 and 2.
std::string goal_seeking_tab_id(std::int64_t eid, std::int64_t sequence, std::size_t phrase, std::size_t row) {
  return std::to_string(eid) + "-" + std::to_string(sequence) + "-" + std::to_string(phrase) + "-" + std::to_string(row);
}

std::string goal_condition(const std::string& entity_type_name) {
  std::string upper = entity_type_name;
  // std::toupper is undefined for negative values other than EOF, which a plain char can hold for
  // bytes above 127, hence the cast to unsigned char.
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The leading comma joins the condition to those already in the WHERE clause, so the text fits
  // only at the end of a command that has one. "Company" gives the variable COMPANY.
  return ", " + upper + " has_text %(goal_to_seek)s";
}

namespace {

namespace sqb = sro_query_builder;

void write_on_page(const hostkit::View& self, const std::string& html) {
  if (self.has_writer()) self.w(html);
}

// The sub-sentence that says the entity type "has" a text matching the goal.
svo_reader::SVO_sub_sentence_class goal_sub_sentence(const std::string& sentence_text, const std::string& type_name,
                                                     const std::string& goal) {
  // Objects and object modifiers go by position: the type name has an empty entry, and "has_text"
  // carries the goal. The token lists stay empty because no words of the sentence stand behind
  // these parts.
  return svo_reader::SVO_sub_sentence_class(
      {.type = "Sub Sent",
       .nl_sentence_text = sentence_text,
       .nl_sub_sentence_text = sentence_text,
       .subject_tokens = svo_reader::new_list<langpipe::Token>(),
       .subjects = svo_reader::new_list<std::string>(),
       .verb_tokens = svo_reader::new_list<langpipe::Token>(),
       .verbs = svo_reader::new_list<std::string>({"has"}),
       .object_tokens = svo_reader::new_list<langpipe::Token>(),
       .objects = svo_reader::new_list<std::string>({type_name, "has_text"}),
       .subject_modifiers = std::make_shared<svo_reader::ModifierEntries>(),
       .object_modifiers = std::make_shared<svo_reader::ModifierEntries>(svo_reader::ModifierEntries{{}, {{goal}}})});
}

hostkit::db::Result found_rows_of(const Frame& table) {
  hostkit::db::Result out{.has_result_set = true, .columns = table.column_names(), .rows = {},
                          .rowcount = static_cast<long long>(table.rows())};
  for (std::size_t r = 0; r < table.rows(); ++r) {
    hostkit::db::Row row;
    for (std::size_t c = 0; c < table.cols(); ++c) row.push_back(table.column_at(c)[r]);
    out.rows.push_back(std::move(row));
  }
  return out;
}

// Each row's "ENTITY URL": the address of the record its first column names.
// A row naming no record ends the search (the record is not there to show).
void add_entity_urls(Frame& table, const data_substrate::PN_Rset& rset) {
  std::vector<hostkit::Value> urls;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    const hostkit::Value& label = table.index().at(r);
    // The index label, when it is an integer, names the row in the result set, which need not be
    // the position in the table: a label 5 at position 0 looks up row 5. Other labels fall back on
    // the position.
    const long long row = label.is_int() ? label.as_int() : static_cast<long long>(r);
    const std::optional<hostkit::Record> record = rset.get_entity(row, 0);
    if (!record) throw std::runtime_error("row " + std::to_string(row) + " of the goal's rows names no record");
    urls.push_back(hostkit::Value(data_substrate::absolute_url(*record)));
  }
  table.set_column("ENTITY URL", std::move(urls));
}

// Context of one phrase, passed down to the helpers. It holds references, so it must not outlive
// the loop pass that made it, where the goal text is a local; the result is the caller's object
// and is filled through it.
struct PhraseSearch {
  const hostkit::View& self;
  const hostkit::Record& entity;
  const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences;
  const GoalSeekingOptions& options;
  const std::string& goal;
  std::size_t phrase;
  GoalSeekingResult& result;
};

void render_found(const PhraseSearch& p, const std::string& type_name, std::size_t row, const data_substrate::PN_Rset& rset,
                  const Frame& shown) {
  const std::int64_t eid = p.entity.get("eid").is_int() ? p.entity.get("eid").as_int() : 0;
  const std::string tab_id = goal_seeking_tab_id(eid, p.options.SVO_structure_sequence, p.phrase, row);
  write_on_page(p.self, "<br><h6><i>" + compat::html_escape(p.options.sentence_text) + " - " +
                            compat::html_escape(hostkit::_(p.goal)) + " " + hostkit::_("using") + " " +
                            compat::html_escape(hostkit::_(type_name)) + "</i> :</h6><hr>");
  result_views::render_results_details_header(p.self);
  try {
    if (rset.rowcount > 0 && p.self.has_view_writer()) {
      const std::string load = data_substrate::pn_obtain_config()->get("nlp", "render_load_type", "");
      p.self.wview(p.options.view_type, found_rows_of(shown), {.load = load, .tabid = tab_id});
    } else if (rset.rowcount <= 0) {
      write_on_page(p.self, "No results found for this ask. (7).");
    }
  } catch (const std::exception&) {
    write_on_page(p.self, "No results found for this ask. (8).");
    hostkit::pn_log(1, "An error has occurred when trying to self.wview(view_type, goal_seeking_rset)");
  }
  // Reached after a failed view as well, so the section opened above is closed.
  result_views::render_results_details_footer(p.self);
}

void render_interpretation(const PhraseSearch& p, const std::string& command,
                           const std::optional<data_substrate::DbConnector>& connector) {
  result_views::render_results_details_header(p.self, {.details_bar_text = compat::html_escape(hostkit::_("Show/Hide interpretation")),
                                                       .shown_by_default = false,
                                                       .background_color = "var(--pn-bg-tertiary, WhiteSmoke)",
                                                       .render_delimiter_line = false});
  std::string command_html = compat::html_escape(command);
  for (std::size_t at = command_html.find('\n'); at != std::string::npos; at = command_html.find('\n', at + 6))
    command_html.replace(at, 1, "<br />");
  write_on_page(p.self, _compose_database_reference_content(connector ? &*connector : nullptr, 0.0));
  write_on_page(p.self, "<br><p>" + hostkit::_("Using this command: ") + "<br />" + command_html + "</p><hr>");
  const hostkit::Value& shown = p.entity.get("show_nl_sentence_composition");
  if (shown.is_bool() && shown.as_bool()) {
    write_on_page(p.self, "<br><h3>" + hostkit::_("Obtained using this Syntactic and Semantic analysis") + "</h3><hr>");
    write_on_page(p.self, p.result.sentence_doc_as_html);
  }
  result_views::render_results_details_footer(p.self, {.render_delimiter_line = false});
}

// Searches one entity type the goal's query named: the sentence converted
// with the goal elements, the goal condition appended, the command run.
void search_entity_type(const PhraseSearch& p, const std::string& type_name, std::size_t row) {
  // Two conversions, in this order: the goal's own sub-sentence gives the schemas from which the
  // sentence's conversion then starts.
  std::vector<svo_reader::SVO_sub_sentence_class> goal_parts = {goal_sub_sentence(p.options.sentence_text, type_name, p.goal)};
  auto [goal_schemas, goal_connector] = p.options.convert(goal_parts, {});
  // A copy, since the conversion takes its list by non-const reference and the original serves
  // every type and phrase.
  std::vector<svo_reader::SVO_sub_sentence_class> parts = p.sub_sentences;
  auto [schemas, connector] = p.options.convert(parts, goal_schemas);
  if (schemas.empty()) throw std::runtime_error("the goal of entity type " + type_name + " gave no sentence schema");
  std::string command = schemas.front().sentence_executable_command.value_or("");
  // Only a command with "WHERE" in capitals gets the condition and is run. Another one is kept in
  // schema_lists and shown as interpretation but fetches nothing, since its rows would not be
  // filtered by the goal.
  const bool filtered = command.find("WHERE") != std::string::npos;
  if (filtered) command += goal_condition(type_name);
  schemas.front().sentence_executable_command = command;
  // The typed query was made before the condition was added and would no longer say the same as
  // the command.
  if (filtered) schemas.front().sentence_typed_query.reset();
  // Recorded before the run, so the schemas stay in the result even when the command throws.
  p.result.schema_lists.push_back(schemas);
  if (!p.options.execute_pn_commands) return;
  if (filtered) {
    const hostkit::Value eid = p.entity.get("eid");
    const hostkit::db::Params parameters = {
        {"goal_to_seek", hostkit::Value(p.goal)}, {"cwetype", hostkit::Value(type_name)}, {"nlsentence_eid", eid}};
    data_substrate::RqlRun run =
        data_substrate::pn_execute_rql(&p.self, &p.entity, command, parameters, "goal_seeking_rset", "", true);
    add_entity_urls(run.df, run.rset);
    // Copied after the addresses are in and before the titles replace values: the data lake gets
    // this frame, while the pool, the result and the page get the one with names.
    const Frame raw = run.df;
    data_substrate::EntityTitlesResult titles = data_substrate::replace_df_values_with_rset_entity_names(&run.df, &run.rset);
    const Frame shown = titles.table ? *titles.table : run.df;
    hostkit::pn_log(2, "After Obtain the CWEntity name from columns that contain CWEntities:");
    hostkit::pn_log(2, shown.to_markdown());
    if (p.options.ROZ_UraveDozoViza)
      dataset_pool::publish_dataset(p.options.ROZ_UraveDozoViza, std::make_shared<Frame>(shown),
                                    {.source_method = std::string(confidence_ledger::METHOD_NATIVE_SVO_SRO),
                                     .source_sentence_eid = eid.is_int() ? std::optional<long long>(eid.as_int()) : std::nullopt,
                                     .entity_type_map = titles.entity_type_map});
    if (p.options.DF_DataLake) p.options.DF_DataLake->push_back({raw, run.rset.rowcount});
    p.result.found.emplace_back(type_name, shown);
    // A single type with rows makes the whole sentence answered; types with none are still listed
    // in found.
    if (run.rset.rowcount > 0) p.result.answered = true;
    if (p.options.sentence_action_to_execute == "goal_seeking") render_found(p, type_name, row, run.rset, shown);
  }
  render_interpretation(p, command, connector);
  const std::string rule(110, '_');
  hostkit::pn_log(1, rule);
  hostkit::pn_log(1, goal_parts.front().str());
  hostkit::pn_log(1, rule);
  for (const auto& schema : schemas) hostkit::pn_log(1, schema.str());
}

}  // namespace

GoalSeekingResult execute_goal_seeking_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                                     const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences,
                                                     const std::string& sentence_doc_as_html,
                                                     const std::vector<std::string>& goal_phrases,
                                                     const GoalSeekingOptions& options) {
  const std::string rule(62, '_');
  hostkit::pn_log(1, rule, "GREEN");
  std::string listed;
  for (const auto& sub_sentence : sub_sentences) listed += sub_sentence.str() + "\n";
  hostkit::pn_log(1, {"Executable command :\n", listed}, "GREEN");
  hostkit::pn_log(1, rule, "GREEN");
  GoalSeekingResult result;
  result.sentence_doc_as_html = sentence_doc_as_html + "<br><br><h3>" + hostkit::_("So I identified and executed:") + "</h3><hr><br>";
  for (const auto& sub_sentence : sub_sentences)
    result.sentence_doc_as_html += with_line_breaks(compat::html_escape(sub_sentence.str()));
  if (goal_phrases.empty()) {
    result.why_not_answered = "no goal to seek was found in the sentence";
    return result;
  }
  bool searched = false;
  for (std::size_t phrase = 0; phrase < goal_phrases.size(); ++phrase) {
    // The try is inside the loop: a failing phrase gives up its remaining types, and the next
    // phrase still runs. A later failure overwrites the reason of an earlier one.
    try {
      const std::string goal = goal_text(sub_sentences, goal_phrases[phrase]);
      const data_substrate::RqlRun types =
          data_substrate::pn_execute_rql(&self, &entity, distinct_cwetypes_for_goal_seeking_rql,
                                         {{"goal_to_seek", hostkit::Value(goal)}, {"nlsentence_eid", entity.get("eid")}},
                                         "distinct_cwetypes_for_goal_seeking_rset", "", true);
      // Set once the types' query has returned, even with no rows; it tells a search without
      // matches from a refused one.
      searched = true;
      if (!options.convert) continue;
      const PhraseSearch search{self, entity, sub_sentences, options, goal, phrase, result};
      for (long long row = 0; row < types.rset.rowcount; ++row) {
        const data_substrate::RsetRow& found = types.rset[row];
        const auto* cells = std::get_if<hostkit::db::Row>(&found);
        // The row must be a plain one with at least one cell; a record or an empty row ends the
        // phrase.
        if (!cells || cells->empty()) throw std::runtime_error("the entity types' query gave a row without a name");
        search_entity_type(search, cells->front().to_text(), static_cast<std::size_t>(row));
      }
    } catch (const data_substrate::NotImplementedError& e) {
      hostkit::pn_log(1, "An error has occurred in execute_goal_seeking_type_commands.");
      hostkit::pn_log(1, e.what());
      result.why_not_answered = "Goal seeking needs RQL execution, which is not available yet.";
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "An error has occurred in execute_goal_seeking_type_commands.");
      hostkit::pn_log(1, e.what());
      result.why_not_answered = std::string("Goal seeking failed: ") + e.what();
    }
  }
  // One answer outweighs any failure, so the reason is dropped. Otherwise a failure's reason is
  // kept, and the plain message is used only when a search ran and left none.
  if (result.answered) result.why_not_answered.reset();
  else if (searched && !result.why_not_answered) result.why_not_answered = "no record matched the goal";
  return result;
}

}  // namespace zembrota::action_executor
