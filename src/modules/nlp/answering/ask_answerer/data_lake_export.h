// The knowledge-base data lake: at the end of every answering pass each table
// of the chat's dataset pool is written as one CSV file into
// <assets_dir>pn_knowledge_datalake/<df_dir_id>/, named after its dataset
// name, or, for a table the pool holds under no name, after the record being
// answered and the table's position. Nothing in the system reads the files
// back; the folder is shared by every chat and request of the process.
#pragma once

#include <string>

#include "hostkit/models.h"
#include "modules/nlp/base/dataset_pool/publishing.h"

namespace zembrota::ask_answerer {

struct DataLakeExportOptions {
  std::string df_dir_id = "DataFrames";
  // Prefix of the folder, relative to the working directory unless absolute.
  std::string assets_dir = "assets/";
  // True: the files are written on the exporter's own thread within about
  // half a second after the call returns (the tables are copied during the
  // call; a file exported again meanwhile is written once, with the later
  // table); false: before it returns.
  bool in_background = false;
};

// Each file is replaced whole (written beside it, then renamed; not forced to
// disk), so a reader never sees half an export; files queued in the
// background are written in turn, and all of them before the process ends. A dataset name that is not a plain file name
// ("../x", "a/b") is cleaned to one, so nothing is written outside the folder.
// Every failure (the folder cannot be made, one table cannot be written) is
// logged and the export goes on: it never fails the answer.
void export_knowledge_base_data_lake(const hostkit::Record* entity, const dataset_pool::DatasetSink& ROZ_UraveDozoViza,
                                     const DataLakeExportOptions& options = {});

// Returns once every file queued in the background so far is written (or
// its failure logged).
void wait_for_data_lake_exports();

// The file name of an unnamed table: the record's first non-empty naming
// field (nl_sentence_name, nl_sentence_description, nl_answer_name,
// nl_answer_description, nl_sentence; else "entity_<eid>") with spaces made
// underscores, then every ASCII punctuation character removed, cut to 80
// characters, then "_<position>.csv" (position counted from 1). Throws when
// no field is set and the record has no eid.
std::string data_lake_file_name_from_record(const hostkit::Record* entity, std::size_t position);

// The file name of a named table: "<name>.csv" for a plain name (ASCII letters,
// digits, blanks, "_", "-" and non-ASCII text); any other
// character of the name (a dot or a slash included) becomes "_".
std::string data_lake_file_name_from_registry_name(const std::string& registry_name);

}  // namespace zembrota::ask_answerer
