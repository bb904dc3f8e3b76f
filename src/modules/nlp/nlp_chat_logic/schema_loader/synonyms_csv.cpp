// Reading and writing the synonyms CSV format (see synonyms.h).
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "hostkit/files.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/synonyms.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::schema_loader {
namespace {

// One logical row of the file. The line is the 1-based one the row starts on, so an error can
// still point to it when quoted cells span several lines.
struct Record {
  std::size_t line = 0;
  std::vector<std::string> cells;
};

bool blank(std::string_view content) { return content.find_first_not_of(" \t") == std::string_view::npos; }

// Splits the text into records by the format's rules.
class CsvReader {
 public:
  // Neither argument is copied: the text and the file name must outlive the reader.
  CsvReader(std::string_view text, const std::string& file_name) : text_(text), file_(file_name) {}

  std::vector<Record> records() {
    std::vector<Record> out;
    while (pos_ < text_.size()) {
      Record record;
      // Taken before read_line, which moves line_ past the row.
      record.line = line_;
      if (read_line(record.cells)) out.push_back(std::move(record));
    }
    return out;
  }

 private:
  // The end of the text counts as a line end, so a last line without a newline is closed like the
  // others. A carriage return counts only in front of a newline; alone it is cell content.
  bool at_line_end() const {
    return pos_ >= text_.size() || text_[pos_] == '\n' || (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
  }

  void consume_line_end() {
    if (pos_ < text_.size() && text_[pos_] == '\r') ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    ++line_;
  }

  void skip_comment() {
    while (!at_line_end()) ++pos_;
  }

  // Reads one physical line (more when a quoted cell spans lines); false when
  // the line holds no record (blank or comment only).
  bool read_line(std::vector<std::string>& cells) {
    std::string cell;
    std::string unquoted_content;  // what the line holds outside quotes, to tell blank lines
    bool saw_quote = false;
    bool saw_separator = false;
    while (true) {
      if (at_line_end()) {
        consume_line_end();
        break;
      }
      char c = text_[pos_];
      // Outside quotes a '#' ends the row wherever it stands: a,b # note gives the cells "a" and
      // "b " with its trailing space, since nothing is trimmed.
      if (c == '#') {
        skip_comment();
        consume_line_end();
        break;
      }
      if (c == ',') {
        cells.push_back(std::move(cell));
        // A moved-from string has an unspecified value, so it is cleared before the next cell
        // starts.
        cell.clear();
        saw_separator = true;
        ++pos_;
        continue;
      }
      // A quote opens a quoted cell only while the cell is empty; in ab"c it is plain text.
      if (c == '"' && cell.empty()) {
        saw_quote = true;
        read_quoted(cell);
        continue;
      }
      cell += c;
      unquoted_content += c;
      ++pos_;
    }
    // Spaces alone, or spaces before a comment, make no record. A lone pair of quotes is a record
    // with one empty cell, and a lone comma one with two.
    if (!saw_quote && !saw_separator && blank(unquoted_content)) return false;
    cells.push_back(std::move(cell));
    return true;
  }

  // Appends the content to the cell and leaves pos_ just after the closing quote. Line breaks
  // inside are kept and counted in line_, so the opening line is saved first for the error.
  void read_quoted(std::string& cell) {
    const std::size_t start_line = line_;
    ++pos_;  // opening quote
    while (true) {
      if (pos_ >= text_.size())
        throw SynonymsFileError(fmt::format("{}: line {}: a quoted cell is never closed", file_, start_line));
      char c = text_[pos_];
      if (c == '"') {
        // A doubled quote stands for one: "say ""hi""" reads as say "hi".
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
          cell += '"';
          pos_ += 2;
          continue;
        }
        ++pos_;
        return;
      }
      if (c == '\n') ++line_;
      cell += c;
      ++pos_;
    }
  }

  std::string_view text_;
  const std::string& file_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

// '#' is not tested here because format_synonyms_csv looks for it across the whole row.
bool needs_quotes(const std::string& cell) { return cell.find_first_of(",\"\r\n") != std::string::npos; }

std::string csv_quoted(const std::string& cell) {
  std::string out = "\"";
  for (char c : cell) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

const std::vector<std::string>& SYNONYMS_COLUMNS() {
  static const std::vector<std::string> names = {"term", "synonym", "keyword_type", "interpretation"};
  return names;
}

// Gives the same four columns as a parsed file, with no rows, so callers can treat both alike.
Frame empty_synonyms_table() {
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  for (const auto& name : SYNONYMS_COLUMNS()) columns.emplace_back(name, std::vector<Value>{});
  return Frame::from_columns(std::move(columns));
}

// Cells go to columns by position; the header row supplies only the permitted width. A leading
// byte order mark is dropped first, or it would become part of the first cell.
Frame parse_synonyms_csv(std::string_view text, const std::string& file_name) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (compat::utf8_error_offset(text)) throw SynonymsFileError(file_name + ": the file is not UTF-8 text");
  std::vector<Record> records = CsvReader(text, file_name).records();
  if (records.empty()) throw SynonymsFileError(file_name + ": no header row");
  const std::size_t width = records.front().cells.size();
  // With a header of three cells, interpretation is filled with empty text; with one of six, the
  // last two cells of a row are accepted but dropped.
  const std::size_t kept = std::min(width, SYNONYMS_COLUMNS().size());
  std::vector<std::vector<Value>> columns(SYNONYMS_COLUMNS().size());
  for (std::size_t r = 1; r < records.size(); ++r) {
    auto& cells = records[r].cells;
    // Shorter rows are padded with empty text below, but a longer one is an error, as an unquoted
    // comma would otherwise shift or lose content.
    if (cells.size() > width)
      throw SynonymsFileError(fmt::format("{}: line {}: {} cells where the header row has {}", file_name,
                                          records[r].line, cells.size(), width));
    for (std::size_t c = 0; c < columns.size(); ++c)
      columns[c].emplace_back(c < kept && c < cells.size() ? std::move(cells[c]) : std::string());
  }
  std::vector<std::pair<std::string, std::vector<Value>>> named;
  for (std::size_t c = 0; c < columns.size(); ++c) named.emplace_back(SYNONYMS_COLUMNS()[c], std::move(columns[c]));
  return Frame::from_columns(std::move(named));
}

Frame read_synonyms_csv(const std::filesystem::path& synonyms_file_name) {
  std::ifstream in(synonyms_file_name, std::ios::binary);
  // Opening a directory as a stream can succeed on some platforms, hence the separate test.
  if (!in || std::filesystem::is_directory(synonyms_file_name))
    throw SynonymsFileError(synonyms_file_name.string() + ": cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SynonymsFileError(synonyms_file_name.string() + ": cannot be read");
  return parse_synonyms_csv(text.str(), synonyms_file_name.string());
}

// The leading lines start with '#', so the reader skips them and takes the column line as the
// header row.
std::string format_synonyms_csv(const Frame& table, std::string_view locale) {
  std::string out;
  out += fmt::format("# synonyms (locale: {}) -- keyword vocabulary for the deterministic NL parser.\n", locale);
  out += "#\n";
  out += "# Columns: term,synonym,keyword_type,interpretation\n";
  out += "#   term            canonical token the parser maps the synonym to\n";
  out += "#   synonym         a word that may appear in the user's sentence\n";
  out += "#   keyword_type    role of the keyword\n";
  out += "#   interpretation  colloquial_term rows only: the Vorodov sentence defining the term\n";
  out += "#\n";
  out += "term,synonym,keyword_type,interpretation\n";
  for (std::size_t r = 0; r < table.rows(); ++r) {
    std::vector<std::string> cells;
    bool has_hash = false;
    for (const auto& name : SYNONYMS_COLUMNS()) {
      // A missing column and a null cell are both written as empty text, so a null reads back as
      // empty text.
      const Value& v = table.has_column(name) ? table.at(r, name) : Value();
      cells.push_back(v.is_null() ? std::string() : v.to_text());
      has_hash = has_hash || cells.back().find('#') != std::string::npos;
    }
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c) out += ',';
      // One '#' quotes the whole row, since unquoted it would start a comment: c# and sharp with
      // two empty cells become "c#","sharp","","".
      out += has_hash || needs_quotes(cells[c]) ? csv_quoted(cells[c]) : cells[c];
    }
    out += '\n';
  }
  return out;
}

// The text is complete before the write begins, so an exception while formatting leaves the
// existing file untouched.
void write_synonyms_csv(const std::filesystem::path& path, const Frame& table, std::string_view locale) {
  hostkit::atomic_write_file(path, format_synonyms_csv(table, locale));
}

}  // namespace zembrota::schema_loader
