// The "insert" and "prepare" actions: the composed insert command shown in a
// collapsed details section and, for "insert", run. Insert commands are RQL,
// which this system does not run yet: a run request is refused, reported on
// the page and to the caller, and nothing is created. Once an RQL runner
// exists, the record a run created is shown (written and rendered through
// the page's view writer) and handed to the caller.
#pragma once

#include <optional>
#include <string>

#include "hostkit/models.h"
#include "hostkit/view.h"
#include "modules/nlp/platform/data_substrate/rset.h"
#include "modules/nlp/platform/result_views/cards/view_content.h"

namespace zembrota::action_executor {

struct InsertOptions {
  bool execute_insert_command = true;
  // "RQL", "SQL" or "ORM SQL"; only an RQL command is run.
  std::string executable_command_type = "ORM SQL";
  std::string view_type = "table";
  bool render_pn_commands_results = true;
  result_views::ViewContentList* pn_render_views_content = nullptr;
};

struct InsertResult {
  // The insert's result set: none when nothing ran or the run failed.
  std::optional<data_substrate::PN_Rset> insert_rset;
  // Why the run was refused or failed (the runner's message); none otherwise.
  std::optional<std::string> failure;
  // The record the run created (its identity: the record itself), when it
  // created one.
  std::optional<data_substrate::PN_Rset> created;
};

// Writes the results header and a collapsed details section (the outcome),
// runs the command when asked, and appends the support record (the command
// and, when the sentence shows its composition, its parse) to the view list.
// A page without a writer gets nothing written and no failure.
// Reads nothing but the runner's result; the created record is the one the
// result set names in row 0, column 0.
InsertResult execute_insert_type_commands(const hostkit::View& self, const hostkit::Record& entity,
                                          const std::string& executable_insert_command, const std::string& sentence_text,
                                          const std::string& sentence_doc_as_html, const InsertOptions& options = {});

}  // namespace zembrota::action_executor
