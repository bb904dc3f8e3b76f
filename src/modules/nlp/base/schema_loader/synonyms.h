// The synonyms table: the per-locale vocabulary of the native answering engine
// (keywords of actions, operands, orderings and the rest, declared synonyms of
// schema names, colloquial terms), one CSV file per locale. The host's own
// copy (<cwd>/../config/synonyms/synonyms_<locale>.csv, written by the AI
// management console) wins over the template packaged with the module.
//
// File format. UTF-8, one record per line (LF or CRLF). Cells are separated by
// commas and may be double-quoted; inside quotes, commas, "#" and line breaks
// are text and "" is one quote. Outside quotes "#" starts a comment that runs
// to the end of the line; blank lines are skipped. The first remaining line is
// the header: its labels are ignored, its number of cells is the file's column
// count. A shorter row gets empty cells; a longer row or an unclosed quote makes
// the file unreadable. Cells are taken exactly as written. Columns are matched
// to SYNONYMS_COLUMNS by position; missing ones are added empty, extra ones
// dropped.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::schema_loader {

// "term", "synonym", "keyword_type", "interpretation".
const std::vector<std::string>& SYNONYMS_COLUMNS();
inline constexpr const char* SYNONYMS_HOST_ASSETS_DIR = "../config/";

// A synonyms file that breaks the format; the message names the file, the line
// and the problem.
class SynonymsFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The four columns and no rows.
Frame empty_synonyms_table();

// Reads one file into a new table (every cell text, rows labelled 0, 1, ...).
// Throws SynonymsFileError for a missing, unreadable or malformed file.
Frame read_synonyms_csv(const std::filesystem::path& synonyms_file_name);
// Parses file content; `file_name` only names it in errors.
Frame parse_synonyms_csv(std::string_view text, const std::string& file_name = "<text>");

// Spanish is often typed without its written accents ("cuantos", "numero
// de"). For each synonym with an acute accent whose spelling without it is
// no synonym of the table already, that spelling: (position in `synonyms`,
// the spelling). "ñ" and "ü" are letters of their own and stay.
std::vector<std::pair<std::size_t, std::string>> spellings_without_accents(const std::vector<std::string>& synonyms);
// The table with a row for each such spelling, a copy of its synonym's row
// (the road's table in Spanish; the file itself is not changed).
Frame with_spellings_without_accents(Frame table);

struct SynonymsLocation {
  std::string df_dir_id = "synonyms";
  std::string assets_dir = SYNONYMS_HOST_ASSETS_DIR;
};

// The absolute, normalised path of the host's copy for `locale` (whether or not
// it exists): assets_dir + df_dir_id + "/synonyms_" + locale + ".csv" against
// the working directory. Throws InvalidLocaleError for a malformed locale.
std::string host_synonyms_path(std::string_view locale, const SynonymsLocation& location = {});

struct SynonymsOptions {
  std::string df_dir_id = "synonyms";
  std::string assets_dir = SYNONYMS_HOST_ASSETS_DIR;
  bool cache_synonyms = true;
  // Spanish rows also found without their accents (with_spellings_without_accents):
  // what reads an ask wants them, what writes one does not.
  bool spellings_without_accents = true;
};

// The file the synonyms of `locale` are read from: the host's copy when it
// exists, else the packaged template (which may be missing too).
std::string synonyms_file_path(std::string_view locale, const SynonymsOptions& options = {});

// The synonyms table of `locale`: the host's copy when it exists, else the
// packaged template. With caching on, one read per file and modification time;
// every caller of an unchanged file gets the same table. A missing or
// unreadable file gives the empty table (logged, and cached like a read one).
// `redis_db` is accepted and not used. Throws InvalidLocaleError for a
// malformed locale.
std::shared_ptr<const Frame> initialize_synonyms(std::string_view locale, const void* redis_db,
                                                 const SynonymsOptions& options = {});

// The text of a synonyms file as the system writes it: eight comment lines, the
// header row, one row per entry; a row with a "#" in any cell has every cell
// quoted, other rows quote only the cells that need it.
std::string format_synonyms_csv(const Frame& table, std::string_view locale);
// Replaces `path` with that text in one step (temporary file and rename).
void write_synonyms_csv(const std::filesystem::path& path, const Frame& table, std::string_view locale);

}  // namespace zembrota::schema_loader
