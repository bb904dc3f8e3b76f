// Reading and writing the synonyms CSV format (see synonyms.h).
#include <fstream>
#include <sstream>
#include <string_view>
#include <unordered_set>

#include <fmt/format.h>

#include "hostkit/files.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/platform/compat.h"

namespace zembrota::schema_loader {
namespace {

// The records of the file ("#" starts a comment outside quotes).
std::vector<compat::CsvRecord> records_of(std::string_view text, const std::string& file_name) {
  // The CSV reader's own error type is turned into SynonymsFileError here, so callers have one
  // type to catch and the message carries the file name and line.
  try {
    return compat::read_csv_records(text, {.comment = '#'});
  } catch (const compat::CsvFormatError& e) {
    throw SynonymsFileError(fmt::format("{}: line {}: {}", file_name, e.line(), e.what()));
  }
}

// "#" is not in this list: format_synonyms_csv looks for it across the whole row and then quotes
// every cell.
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
  // Built on the first call, so other static initialisers may use it, and the returned reference
  // stays valid afterwards.
  static const std::vector<std::string> names = {"term", "synonym", "keyword_type", "interpretation"};
  return names;
}

Frame empty_synonyms_table() {
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  for (const auto& name : SYNONYMS_COLUMNS()) columns.emplace_back(name, std::vector<Value>{});
  return Frame::from_columns(std::move(columns));
}

Frame parse_synonyms_csv(std::string_view text, const std::string& file_name) {
  // A byte order mark left in place would stand as a cell before the "#" of an opening comment
  // line. That one cell would become the header, and any row of two cells or more would be refused
  // as too long.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  if (compat::utf8_error_offset(text)) throw SynonymsFileError(file_name + ": the file is not UTF-8 text");
  std::vector<compat::CsvRecord> records = records_of(text, file_name);
  // An empty file, or one of comments and blank lines alone, ends here; a header with no rows is
  // valid and gives an empty table.
  if (records.empty()) throw SynonymsFileError(file_name + ": no header row");
  const std::size_t width = records.front().cells.size();
  // With a header of 6 cells, width is 6 and kept is 4, so the last two cells of a row are
  // dropped. With a header of 2, both are 2 and the last two columns are filled with empty text.
  const std::size_t kept = std::min(width, SYNONYMS_COLUMNS().size());
  std::vector<std::vector<Value>> columns(SYNONYMS_COLUMNS().size());
  for (std::size_t r = 1; r < records.size(); ++r) {
    auto& cells = records[r].cells;
    // The limit is the file's own width, not the four known columns, so a file with extra columns
    // still loads.
    if (cells.size() > width)
      throw SynonymsFileError(fmt::format("{}: line {}: {} cells where the header row has {}", file_name,
                                          records[r].line, cells.size(), width));
    // Every column gets exactly one value per row, which keeps the columns equally long; a lacking
    // cell becomes empty text, not null.
    for (std::size_t c = 0; c < columns.size(); ++c)
      columns[c].emplace_back(c < kept && c < cells.size() ? std::move(cells[c]) : std::string());
  }
  std::vector<std::pair<std::string, std::vector<Value>>> named;
  for (std::size_t c = 0; c < columns.size(); ++c) named.emplace_back(SYNONYMS_COLUMNS()[c], std::move(columns[c]));
  return Frame::from_columns(std::move(named));
}

Frame read_synonyms_csv(const std::filesystem::path& synonyms_file_name) {
  std::ifstream in(synonyms_file_name, std::ios::binary);
  if (!in || std::filesystem::is_directory(synonyms_file_name))
    throw SynonymsFileError(synonyms_file_name.string() + ": cannot be opened");
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) throw SynonymsFileError(synonyms_file_name.string() + ": cannot be read");
  return parse_synonyms_csv(text.str(), synonyms_file_name.string());
}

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
  // The order of these labels must follow SYNONYMS_COLUMNS, since the parser matches columns by
  // position and ignores the labels.
  out += "term,synonym,keyword_type,interpretation\n";
  for (std::size_t r = 0; r < table.rows(); ++r) {
    std::vector<std::string> cells;
    bool has_hash = false;
    for (const auto& name : SYNONYMS_COLUMNS()) {
      // A column the table lacks is written like a null, as an empty cell, so both read back as
      // empty text.
      const Value& v = table.has_column(name) ? table.at(r, name) : Value();
      cells.push_back(v.is_null() ? std::string() : v.to_text());
      has_hash = has_hash || cells.back().find('#') != std::string::npos;
    }
    // The row is written in a second pass because a "#" in its last cell also decides the quoting
    // of its first.
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c) out += ',';
      out += has_hash || needs_quotes(cells[c]) ? csv_quoted(cells[c]) : cells[c];
    }
    out += '\n';
  }
  return out;
}

namespace {

// The vowel of an acute-accented one (two UTF-8 bytes), or 0.
char vowel_of_accented(unsigned char lead, unsigned char next) {
  // Lead byte 0xC3 also begins "ñ" (C3 B1) and "ü" (C3 BC); they reach the default case and are
  // kept.
  if (lead != 0xC3) return 0;
  switch (next) {
    case 0xA1: return 'a';
    case 0xA9: return 'e';
    case 0xAD: return 'i';
    case 0xB3: return 'o';
    case 0xBA: return 'u';
    case 0x81: return 'A';
    case 0x89: return 'E';
    case 0x8D: return 'I';
    case 0x93: return 'O';
    case 0x9A: return 'U';
    default: return 0;
  }
}

std::string without_acute_accents(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char vowel = i + 1 < text.size() ? vowel_of_accented(static_cast<unsigned char>(text[i]),
                                                               static_cast<unsigned char>(text[i + 1]))
                                           : 0;
    if (vowel) {
      out += vowel;
      // Skips the second byte of the accented vowel: "cuántos" has 8 bytes and comes out as the 7
      // of "cuantos".
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::size_t, std::string>> spellings_without_accents(const std::vector<std::string>& synonyms) {
  // Few synonyms carry an accent: only their spellings, and the synonyms
  // spelled as one of those, are looked up (an index of every synonym was
  // most of the cost of reading the Spanish vocabulary for one ask).
  std::vector<std::pair<std::size_t, std::string>> spellings;
  for (std::size_t i = 0; i < synonyms.size(); ++i) {
    // A cheap filter only: "señor" passes it too, but comes out unchanged and is dropped by the
    // comparison below.
    if (synonyms[i].find('\xC3') == std::string::npos) continue;
    std::string plain = without_acute_accents(synonyms[i]);
    if (plain != synonyms[i]) spellings.emplace_back(i, std::move(plain));
  }
  if (spellings.empty()) return spellings;
  // These sets hold views into the strings of `spellings` and `synonyms`, so neither vector may
  // change while they are in use.
  std::unordered_set<std::string_view> wanted;
  wanted.reserve(spellings.size());
  for (const auto& spelling : spellings) wanted.insert(spelling.second);
  std::unordered_set<std::string_view> known;
  for (const std::string& synonym : synonyms)
    if (wanted.count(synonym)) known.insert(synonym);
  std::vector<bool> added(spellings.size());
  // The insert fails when the spelling is already a synonym or came from an earlier row: with
  // "cuántos" in rows 0 and 2 and no "cuantos", only row 0 yields one.
  for (std::size_t k = 0; k < spellings.size(); ++k) added[k] = known.insert(spellings[k].second).second;
  // The strings are moved out in a loop of their own, since `known` still views them while the
  // loop above compares.
  std::vector<std::pair<std::size_t, std::string>> out;
  for (std::size_t k = 0; k < spellings.size(); ++k)
    if (added[k]) out.push_back(std::move(spellings[k]));
  return out;
}

Frame with_spellings_without_accents(Frame table) {
  if (!table.has_column("synonym")) return table;
  std::vector<std::string> synonyms;
  synonyms.reserve(table.rows());
  for (const Value& synonym : table.column("synonym")) synonyms.push_back(synonym.to_text());
  const auto added = spellings_without_accents(synonyms);
  if (added.empty()) return table;
  // Each column grows once, in place: the table read is not copied first.
  for (std::size_t c = 0; c < table.cols(); ++c) table.column_at(c).reserve(table.rows() + added.size());
  // The position can be dereferenced unchecked because has_column was tested at the top.
  const std::size_t synonym_column = *table.column_position("synonym");
  for (const auto& [row, spelling] : added) {
    // The cells are gathered before the append because they are read from the same table that
    // grows; `row` always points at one of the original rows.
    std::vector<Value> cells;
    cells.reserve(table.cols());
    for (std::size_t c = 0; c < table.cols(); ++c)
      cells.push_back(c == synonym_column ? Value(spelling) : table.column_at(c).at(row));
    table.append_row(std::move(cells));
  }
  return table;
}

void write_synonyms_csv(const std::filesystem::path& path, const Frame& table, std::string_view locale) {
  hostkit::atomic_write_file(path, format_synonyms_csv(table, locale));
}

}  // namespace zembrota::schema_loader
