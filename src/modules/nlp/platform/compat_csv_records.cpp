// The comma-separated records reader (the synonyms and classification
// vocabularies, the user-defined tools file).
#include "modules/nlp/platform/compat_csv_records.h"

namespace zembrota::compat {
namespace {

class CsvRecordReader {
 public:
  CsvRecordReader(std::string_view text, const CsvReadOptions& options) : text_(text), options_(options) {}

  std::vector<CsvRecord> records() {
    std::vector<CsvRecord> out;
    std::size_t width = 0;
    while (pos_ < text_.size()) {
      CsvRecord record;
      record.line = line_;
      // Records are most likely as wide as the one before.
      record.cells.reserve(width);
      if (read_line(record.cells)) {
        width = record.cells.size();
        out.push_back(std::move(record));
      }
    }
    return out;
  }

 private:
  bool at_line_end() const {
    return pos_ >= text_.size() || text_[pos_] == '\n' ||
           (text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n');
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
  // the line holds no record (blank, or a comment only).
  bool read_line(std::vector<std::string>& cells) {
    std::string cell;
    bool saw_unquoted_text = false;  // outside quotes, other than blanks: the line is no blank one
    bool saw_quote = false;
    bool saw_separator = false;
    while (true) {
      if (at_line_end()) {
        consume_line_end();
        break;
      }
      const char c = text_[pos_];
      if (options_.comment && c == *options_.comment) {
        skip_comment();
        consume_line_end();
        break;
      }
      if (c == ',') {
        cells.push_back(std::move(cell));
        cell.clear();
        saw_separator = true;
        ++pos_;
        continue;
      }
      if (c == '"' && cell.empty()) {
        saw_quote = true;
        read_quoted(cell);
        continue;
      }
      cell += c;
      saw_unquoted_text = saw_unquoted_text || (c != ' ' && c != '\t');
      ++pos_;
    }
    if (!saw_quote && !saw_separator && !saw_unquoted_text) return false;
    cells.push_back(std::move(cell));
    return true;
  }

  void read_quoted(std::string& cell) {
    const std::size_t start_line = line_;
    ++pos_;  // the opening quote
    while (true) {
      if (pos_ >= text_.size()) throw CsvFormatError(start_line, "a quoted cell is never closed");
      const char c = text_[pos_];
      if (c == '"') {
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
  const CsvReadOptions& options_;
  std::size_t pos_ = 0;
  std::size_t line_ = 1;
};

}  // namespace

std::vector<CsvRecord> read_csv_records(std::string_view text, const CsvReadOptions& options) {
  return CsvRecordReader(text, options).records();
}

}  // namespace zembrota::compat
