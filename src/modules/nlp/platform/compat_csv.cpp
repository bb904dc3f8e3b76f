// Python's csv.reader in its default dialect, as a state machine over the
// whole text (the reader's own states; a line end is "\n", "\r" or "\r\n").
#include "modules/nlp/platform/compat_csv.h"

#include "modules/nlp/platform/compat_text.h"

namespace zembrota::compat {
namespace {

enum class State { StartRecord, StartField, InField, InQuotedField, QuoteInQuotedField, EatCrlf };

class CsvReader {
 public:
  std::vector<std::vector<std::string>> read(std::string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
      const std::size_t run = run_joining_the_cell(text, i);
      if (run) {
        field_.append(text.data() + i, run);
        i += run - 1;
        continue;
      }
      const char c = text[i];
      if (c == '\0') throw CsvError("line contains NUL");
      step(c);
    }
    finish();
    return std::move(rows_);
  }

 private:
  // Inside a cell, the characters up to the next one that may end it (or a
  // NUL) only join it: taken as one run, not a character at a time.
  std::size_t run_joining_the_cell(std::string_view text, std::size_t from) const {
    std::size_t end = from;
    if (state_ == State::InField) {
      while (end < text.size() && text[end] != ',' && text[end] != '\n' && text[end] != '\r' && text[end] != '\0')
        ++end;
    } else if (state_ == State::InQuotedField) {
      while (end < text.size() && text[end] != '"' && text[end] != '\0') ++end;
    }
    return end - from;
  }

  void step(char c) {
    switch (state_) {
      case State::EatCrlf:
        state_ = State::StartRecord;
        if (c == '\n') return;
        [[fallthrough]];
      case State::StartRecord:
        if (c == '\n' || c == '\r') {
          rows_.emplace_back();  // an empty line is an empty row
          state_ = c == '\r' ? State::EatCrlf : State::StartRecord;
          return;
        }
        state_ = State::StartField;
        [[fallthrough]];
      case State::StartField:
        if (c == '"') state_ = State::InQuotedField;
        else if (c == ',') save_field();
        else if (c == '\n' || c == '\r') end_record(c);
        else {
          field_ += c;
          state_ = State::InField;
        }
        return;
      case State::InField:
        if (c == ',') {
          save_field();
          state_ = State::StartField;
        } else if (c == '\n' || c == '\r') {
          end_record(c);
        } else {
          field_ += c;
        }
        return;
      case State::InQuotedField:
        if (c == '"') state_ = State::QuoteInQuotedField;
        else field_ += c;
        return;
      case State::QuoteInQuotedField:
        if (c == '"') {
          field_ += c;
          state_ = State::InQuotedField;
        } else if (c == ',') {
          save_field();
          state_ = State::StartField;
        } else if (c == '\n' || c == '\r') {
          end_record(c);
        } else {
          // Text after the closing quote joins the cell.
          field_ += c;
          state_ = State::InField;
        }
        return;
    }
  }

  void save_field() {
    record_.push_back(std::move(field_));
    field_.clear();
  }

  void end_record(char line_end) {
    save_field();
    // The next row is most likely as wide: its cells are placed without growing.
    const std::size_t width = record_.size();
    rows_.push_back(std::move(record_));
    record_ = {};
    record_.reserve(width);
    state_ = line_end == '\r' ? State::EatCrlf : State::StartRecord;
  }

  // The last line need not end with a line break; a quoted cell still open
  // ends with the text.
  void finish() {
    if (state_ == State::StartRecord || state_ == State::EatCrlf) return;
    save_field();
    rows_.push_back(std::move(record_));
  }

  State state_ = State::StartRecord;
  std::string field_;
  std::vector<std::string> record_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace

std::vector<std::vector<std::string>> csv_rows(std::string_view text) { return CsvReader().read(text); }

bool is_valid_utf8(std::string_view text) { return !utf8_error_offset(text); }

}  // namespace zembrota::compat
