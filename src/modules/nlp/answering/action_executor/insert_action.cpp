#include "modules/nlp/answering/action_executor/insert_action.h"

#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/answering/action_executor/support_card.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"
#include "modules/nlp/platform/result_views/cards/details.h"

namespace zembrota::action_executor {
namespace {

using hostkit::_;

void write_insert_html(const hostkit::View& self, const std::string& html) {
  if (self.has_writer()) self.w(html);
}

// A record's "identity" relation leads to the record itself.
data_substrate::PN_Rset identity_of(const std::optional<hostkit::Record>& record) {
  if (!record) return data_substrate::PN_Rset(data_substrate::RsetRows{}, std::nullopt, "", 0);
  return data_substrate::PN_Rset(data_substrate::RsetRows{*record}, std::nullopt, "", 1);
}

hostkit::db::Result rows_of(const data_substrate::PN_Rset& rset) {
  hostkit::db::Result out{.has_result_set = true, .columns = rset.rset_df.column_names(), .rows = {}, .rowcount = rset.rowcount};
  for (std::size_t r = 0; r < rset.rset_df.rows(); ++r) {
    hostkit::db::Row row;
    for (std::size_t c = 0; c < rset.rset_df.cols(); ++c) row.push_back(rset.rset_df.column_at(c)[r]);
    out.rows.push_back(std::move(row));
  }
  return out;
}

std::string insert_text_with_line_breaks(std::string text) {
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 6))
    text.replace(at, 1, "<br />");
  return text;
}

}  // namespace

InsertResult execute_insert_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                          const std::string& executable_insert_command, const std::string& sentence_text,
                                          const std::string& sentence_doc_as_html, const InsertOptions& options) {
  render_results_header(self, entity, sentence_text);
  result_views::render_results_details_header(self, {.shown_by_default = false});
  hostkit::pn_log(1, "Executing insert RQL command");
  hostkit::pn_log(1, executable_insert_command);
  InsertResult result;
  try {
    if (options.executable_command_type == "RQL" && options.execute_insert_command) {
      data_substrate::RqlRun run =
          data_substrate::pn_execute_rql(&self, &entity, executable_insert_command, {}, "insert_command_rset", "");
      result.insert_rset = run.rset;
      if (run.rset.rowcount > 0) {
        const data_substrate::PN_Rset related = identity_of(run.rset.get_entity(0, 0));
        if (related.rowcount > 0) {
          result.created = related;
          write_insert_html(self, "<br>" + _("I created this new entity for you:"));
          if (self.has_view_writer()) self.wview(options.view_type, rows_of(related), {});
          write_insert_html(self, "<br>");
        }
      } else {
        write_insert_html(self, "<br>I did not create any new entities yet. Please fulfill the mandatory pre-requisites first.<br>");
      }
    }
  } catch (const std::exception& e) {
    result.failure = e.what();
    write_insert_html(self, "No results found for this request.");
    hostkit::pn_log(1, "An error has occurred when trying to self.wview(view_type,executable_command_rset)");
    hostkit::pn_log(1, e.what());
  }
  result_views::render_results_details_footer(self);
  if (!options.render_pn_commands_results) return result;
  std::string support = _compose_database_reference_content(nullptr, 0.0);
  support += "<br><p>" + _("Using this command: ") + "<br />" + insert_text_with_line_breaks(compat::html_escape(executable_insert_command)) +
             "</p><hr>";
  const bool show_composition = entity.get("show_nl_sentence_composition").is_bool() &&
                                entity.get("show_nl_sentence_composition").as_bool();
  auto* views = options.pn_render_views_content;
  if (show_composition && views && !views->empty()) {
    support += "<br><h3>" + _("Obtained using this Syntactic and Semantic analysis") + "</h3><hr>" + sentence_doc_as_html;
    const auto& stored = entity.get("nl_sentence");
    result_views::pn_append_view_content(
        *views, {.sentence_ask_text = stored.is_text() && stored.as_text() == sentence_text ? "" : sentence_text,
                 .element_support_content = support,
                 .row_column = views->back().row_column});
  }
  return result;
}

}  // namespace zembrota::action_executor
