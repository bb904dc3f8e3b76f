#include "modules/nlp/base/schema_loader/value_index.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <list>
#include <map>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {

namespace {

std::string upper(std::string s) {
  for (auto& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}

std::string lower(std::string s) {
  for (auto& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool is_text_type(const std::string& declared) {
  const std::string t = upper(declared);
  if (t.find("BLOB") != std::string::npos || t.find("BINARY") != std::string::npos || t.find("BYTEA") != std::string::npos)
    return false;
  for (const char* text : {"CHAR", "TEXT", "CLOB", "STRING", "NAME", "ENUM", "CITEXT"})
    if (t.find(text) != std::string::npos) return true;
  return false;
}

// Well-formed UTF-8 without control characters: a text a person could type.
bool readable_text(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t extra = 0;
    if (c < 0x80) {
      if (c < 0x20 || c == 0x7f) return false;
    } else if ((c >> 5) == 0x6) {
      extra = 1;
    } else if ((c >> 4) == 0xe) {
      extra = 2;
    } else if ((c >> 3) == 0x1e) {
      extra = 3;
    } else {
      return false;
    }
    if (i + extra >= s.size()) return false;
    for (std::size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 0x2) return false;
    i += extra + 1;
  }
  return true;
}

// The dialects that write a row limit as LIMIT n.
bool limits_rows_with_limit(const std::string& dialect) {
  return dialect == "sqlite" || dialect == "postgresql" || dialect == "mysql" || dialect == "mariadb";
}

// The statement that reads at most `cap` distinct values among the first
// `scan` rows of one column; none for a dialect whose row limit we do not write.
std::optional<std::string> distinct_values_sql(const std::string& dialect, const std::string& table,
                                               const std::string& column, long long scan, long long cap) {
  const std::string t = hostkit::db::quote_identifier(table, dialect);
  const std::string c = hostkit::db::quote_identifier(column, dialect);
  if (limits_rows_with_limit(dialect))
    return fmt::format("SELECT DISTINCT s.{1} FROM (SELECT {1} FROM {0} LIMIT {2}) s WHERE s.{1} IS NOT NULL LIMIT {3}",
                       t, c, scan, cap);
  if (dialect == "mssql")
    return fmt::format("SELECT DISTINCT TOP ({3}) s.{1} FROM (SELECT TOP ({2}) {1} FROM {0}) s WHERE s.{1} IS NOT NULL",
                       t, c, scan, cap);
  return std::nullopt;
}

struct Candidate {
  std::string entity_type_name, attribute_name, table, column;
};

// The reflected attributes (those with key flags) that are no reference and,
// with `own_keys` false, no key of their table, whose name and declared type
// `wanted` keeps.
template <typename Wanted>
std::vector<Candidate> attributes_where(const DataSchema& schema, bool own_keys, const Wanted& wanted) {
  std::vector<Candidate> out;
  const Frame& a = schema.entity_attributes;
  if (!a.has_column(col::ENTITY_ATTR_IS_PK)) return out;
  for (std::size_t i = 0; i < a.rows(); ++i) {
    const Value& pk = a.at(i, col::ENTITY_ATTR_IS_PK);
    const Value& fk = a.at(i, col::ENTITY_ATTR_IS_FK);
    if ((fk.is_bool() && fk.as_bool()) || (!own_keys && pk.is_bool() && pk.as_bool())) continue;
    const std::string name = a.at(i, col::ENTITY_ATTR_NAME).to_text();
    if (!wanted(name, a.at(i, col::ATTRIBUTE_TYPE_NAME).to_text())) continue;
    out.push_back({a.at(i, col::ENTITY_TYPE_NAME).to_text(), name, a.at(i, col::ATTR_TYPE_ENTITY_TYPE_NAME).to_text(),
                   a.at(i, col::ENTITY_ATTR_DB_NAME).to_text()});
  }
  return out;
}

// A reference holds the values of the key it refers to: the key is read
// once, where it is a table's own (a code people type: 'AKO'); a key of
// numbers is no text.
// A declared yes/no type: SQLite keeps what is written in it, often the
// texts 'T' and 'F', which are read as a text column's values.
bool is_declared_yes_no_type(const std::string& declared) { return upper(declared).find("BOOL") != std::string::npos; }

std::vector<Candidate> text_attributes(const DataSchema& schema) {
  return attributes_where(schema, true, [](const std::string& name, const std::string& type) {
    return (is_text_type(type) || is_declared_yes_no_type(type)) && !is_secret_like_column_name(name);
  });
}

// A declared integer type ("INTEGER", "SMALLINT", "INT(11)"): such a column
// may keep a yes/no state as 0 and 1.
bool is_integer_type(const std::string& declared) {
  const std::string t = upper(declared);
  return t.find("INT") != std::string::npos && t.find("POINT") == std::string::npos &&
         t.find("INTERVAL") == std::string::npos;
}

// The integer columns, keys and references aside, whose name is short
// enough to say a state ("paid", "is_active", "has_shipped"); a longer
// name is a measure's or a count's, and reading it would spend the build's
// budget for nothing on a schema of many tables.
std::vector<Candidate> integer_attributes(const DataSchema& schema) {
  constexpr std::size_t kLongestStateName = 3;
  return attributes_where(schema, false, [](const std::string& name, const std::string& type) {
    return is_integer_type(type) && name_words(name).size() <= kLongestStateName;
  });
}

// The reflected attributes that refer to another table's key.
std::vector<Candidate> reference_attributes(const DataSchema& schema) {
  std::vector<Candidate> out;
  const Frame& a = schema.entity_attributes;
  if (!a.has_column(col::ENTITY_ATTR_IS_FK)) return out;
  for (std::size_t i = 0; i < a.rows(); ++i) {
    const Value& fk = a.at(i, col::ENTITY_ATTR_IS_FK);
    if (!fk.is_bool() || !fk.as_bool()) continue;
    out.push_back({a.at(i, col::ENTITY_TYPE_NAME).to_text(), a.at(i, col::ENTITY_ATTR_NAME).to_text(),
                   a.at(i, col::ATTR_TYPE_ENTITY_TYPE_NAME).to_text(), a.at(i, col::ENTITY_ATTR_DB_NAME).to_text()});
  }
  return out;
}

// The statement that counts, over the first `scan` rows and one more of a
// column, the rows, the values and the distinct values; none for a
// dialect whose row limit we do not write.
std::optional<std::string> value_counts_sql(const std::string& dialect, const std::string& table,
                                            const std::string& column, long long scan) {
  const std::string t = hostkit::db::quote_identifier(table, dialect);
  const std::string c = hostkit::db::quote_identifier(column, dialect);
  if (limits_rows_with_limit(dialect))
    return fmt::format("SELECT COUNT(*), COUNT(s.{1}), COUNT(DISTINCT s.{1}) FROM (SELECT {1} FROM {0} LIMIT {2}) s", t,
                       c, scan + 1);
  if (dialect == "mssql")
    return fmt::format("SELECT COUNT(*), COUNT(s.{1}), COUNT(DISTINCT s.{1}) FROM (SELECT TOP ({2}) {1} FROM {0}) s",
                       t, c, scan + 1);
  return std::nullopt;
}

// True when the counts of value_counts_sql say every row was read (no
// more than `scan`) and no value stands twice among them.
bool each_value_once(const std::vector<hostkit::db::Row>& rows, long long scan) {
  if (rows.size() != 1 || rows.front().size() != 3) return false;
  long long counts[3] = {0, 0, 0};
  for (std::size_t k = 0; k < 3; ++k) {
    const Value& v = rows.front()[k];
    if (v.is_int()) counts[k] = v.as_int();
    else if (v.is_text()) counts[k] = std::atoll(v.as_text().c_str());
    else return false;
  }
  return counts[0] <= scan && counts[1] == counts[2];
}

// True when the rows read hold a value and every one is 0 or 1.
bool only_zero_or_one(const std::vector<hostkit::db::Row>& rows) {
  bool any = false;
  for (const auto& row : rows) {
    if (row.empty() || row.front().is_null()) continue;
    const Value& v = row.front();
    const bool flag = (v.is_int() && (v.as_int() == 0 || v.as_int() == 1)) || v.is_bool() ||
                      (v.is_text() && (v.as_text() == "0" || v.as_text() == "1"));
    if (!flag) return false;
    any = true;
  }
  return any;
}

// The connector key and the database it reaches, as the schema cache keys them.
std::string registry_key(const hostkit::Record& connector) {
  const ConnectorCacheKey key = _db_connector_cache_key(connector);
  const std::string database = "\n" + connector_database_identity(connector);
  if (const auto* eid = std::get_if<long long>(&key)) return "#" + std::to_string(*eid) + database;
  return "@" + std::get<std::string>(key) + database;
}

// The indexes of the most recently published connectors: a process that
// answers on many databases keeps a few of them, those it answers on now.
constexpr std::size_t kPublished = 32;
std::mutex g_registry_mutex;
std::list<std::pair<std::string, std::shared_ptr<const ValueIndex>>> g_registry;  // most recent first

auto registry_entry(const std::string& key) {
  return std::find_if(g_registry.begin(), g_registry.end(), [&](const auto& entry) { return entry.first == key; });
}

}  // namespace

void mark_types_stored_as_text(DataSchema& schema, const ValueIndex& index) {
  Frame& a = schema.entity_attributes;
  if (!a.has_column(col::ATTRIBUTE_TYPE_NAME)) return;
  std::vector<Value>& types = a.column(col::ATTRIBUTE_TYPE_NAME);
  for (std::size_t i = 0; i < a.rows(); ++i) {
    const std::string entity = a.at(i, col::ENTITY_TYPE_NAME).to_text();
    const std::string attribute = a.at(i, col::ENTITY_ATTR_NAME).to_text();
    if (auto moment = index.moment_type_of(entity, attribute)) {
      types[i] = Value(std::move(*moment));
      continue;
    }
    const auto column = index.column_of(entity, attribute);
    if (column && index.holds_only_numbers(*column)) types[i] = Value(std::string(NUMBERS_STORED_AS_TEXT_TYPE));
  }
}

ValueIndexCaps ValueIndexCaps::from_config() {
  ValueIndexCaps caps;
  try {
    const auto config = data_substrate::pn_obtain_config();
    caps.enabled = config->getboolean("nlp", "value_index", caps.enabled);
    caps.max_distinct_per_column =
        config->getint("nlp", "value_index_max_distinct_per_column", caps.max_distinct_per_column);
    caps.scan_rows = config->getint("nlp", "value_index_scan_rows", caps.scan_rows);
    caps.max_values = config->getint("nlp", "value_index_max_values", caps.max_values);
    caps.max_value_length = config->getint("nlp", "value_index_max_value_length", caps.max_value_length);
    caps.max_build_ms = config->getint("nlp", "value_index_max_build_ms", caps.max_build_ms);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"value index: the settings could not be read, the defaults apply:", e.what()});
  }
  return caps;
}

std::size_t ValueIndex::add_column(IndexedColumn column) {
  read_form_digest_.reset();
  positions_.emplace(std::make_pair(column.entity_type_name, column.attribute_name), columns_.size());
  columns_.push_back(std::move(column));
  value_counts_.push_back(0);
  number_counts_.push_back(0);
  positions_of_column_.emplace_back();
  return columns_.size() - 1;
}

namespace {

// An optional sign, digits with one decimal point at most, blanks around.
bool writes_a_number(std::string_view text) {
  std::size_t from = text.find_first_not_of(" \t");
  std::size_t to = text.find_last_not_of(" \t");
  if (from == std::string_view::npos) return false;
  text = text.substr(from, to - from + 1);
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  bool digit = false, point = false;
  for (char c : text) {
    if (std::isdigit(static_cast<unsigned char>(c))) digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

// True for an empty text, or one of blanks alone.
bool is_blank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// True when a text read is empty, or blanks alone.
bool holds_an_empty_text(const std::vector<hostkit::db::Row>& rows) {
  return std::any_of(rows.begin(), rows.end(), [](const hostkit::db::Row& row) {
    return !row.empty() && row.front().is_text() && is_blank(row.front().as_text());
  });
}

// The order of the parts of days written in another fixed form, when the
// values tell it: the compact form; a first part above 12 is a day, a second
// part above 12 is. None when a value writes no such day, when the forms or
// orders are mixed, or when every part fits both a day and a month.
std::optional<data_substrate::TextDayOrder> text_day_order(const std::vector<hostkit::db::Row>& rows) {
  using data_substrate::TextDayOrder;
  bool compact = false, written = false, day_first = false, month_first = false;
  for (const auto& row : rows) {
    if (row.empty() || row.front().is_null()) continue;
    if (!row.front().is_text()) return std::nullopt;
    const std::string& text = row.front().as_text();
    if (is_blank(text)) continue;
    const auto parts = data_substrate::read_text_day_parts(text);
    if (!parts) return std::nullopt;
    (parts->compact ? compact : written) = true;
    day_first = day_first || (!parts->compact && parts->first > 12);
    month_first = month_first || (!parts->compact && parts->second > 12);
  }
  if (compact && !written) return TextDayOrder::CompactYearMonthDay;
  if (compact || day_first == month_first) return std::nullopt;
  return day_first ? TextDayOrder::DayMonthYear : TextDayOrder::MonthDayYear;
}

// Marks the column when every text read of it writes an ISO day, or a day
// in one other fixed form. An empty text, like a null, writes no day: a
// record that lacks one may keep it.
void note_when_iso_moments(ValueIndex& index, const IndexedColumn& column, const std::vector<hostkit::db::Row>& rows) {
  bool with_time = false, any = false;
  for (const auto& row : rows) {
    if (row.empty() || row.front().is_null()) continue;
    if (!row.front().is_text()) return;
    const std::string& text = row.front().as_text();
    if (is_blank(text)) continue;
    const auto day = data_substrate::read_iso_day(text);
    if (!day) {
      if (const auto order = text_day_order(rows)) index.note_text_days(column, *order);
      return;
    }
    with_time = with_time || day->with_time;
    any = true;
  }
  if (any) index.note_iso_moments(column, with_time);
}

}  // namespace

void ValueIndex::add_value(std::size_t column, std::string value) {
  read_form_digest_.reset();
  std::string key = lexicon::folded(value);
  if (key.empty() || column >= columns_.size()) return;
  keys_.emplace(std::move(key), values_.size());
  count_value(column, std::move(value));
}

void ValueIndex::count_value(std::size_t column, std::string value) {
  kept_facts_.forget();
  ++value_counts_[column];
  if (writes_a_number(value)) ++number_counts_[column];
  positions_of_column_[column].push_back(values_.size());
  values_.push_back({std::move(value), column});
}

void ValueIndex::note_zero_or_one(IndexedColumn column) {
  read_form_digest_.reset();
  zero_or_one_columns_.emplace(std::move(column.entity_type_name), std::move(column.attribute_name));
}

bool ValueIndex::holds_zero_or_one(std::string_view entity_type_name, std::string_view attribute_name) const {
  return zero_or_one_columns_.count({std::string(entity_type_name), std::string(attribute_name)}) > 0;
}

void ValueIndex::note_empty_texts(IndexedColumn column) {
  read_form_digest_.reset();
  empty_text_columns_.emplace(std::move(column.entity_type_name), std::move(column.attribute_name));
}

bool ValueIndex::holds_empty_texts(std::string_view entity_type_name, std::string_view attribute_name) const {
  return empty_text_columns_.count({std::string(entity_type_name), std::string(attribute_name)}) > 0;
}

// The references are kept in lower case: the accounting names a column as
// the ask's statement writes it.
void ValueIndex::note_refers_once(IndexedColumn column) {
  read_form_digest_.reset();
  once_references_.emplace(lower(column.entity_type_name), lower(column.attribute_name));
}

bool ValueIndex::refers_once(std::string_view entity_type_name, std::string_view attribute_name) const {
  return once_references_.count({lower(std::string(entity_type_name)), lower(std::string(attribute_name))}) > 0;
}

void ValueIndex::note_reference_of_several_spellings(IndexedColumn column) {
  read_form_digest_.reset();
  references_of_several_spellings_.emplace(lower(column.entity_type_name), lower(column.attribute_name));
}

bool ValueIndex::refers_in_several_spellings(std::string_view entity_type_name,
                                             std::string_view attribute_name) const {
  return references_of_several_spellings_.count(
             {lower(std::string(entity_type_name)), lower(std::string(attribute_name))}) > 0;
}

void ValueIndex::note_reference_to_absent_records(IndexedColumn column) {
  read_form_digest_.reset();
  references_to_absent_records_.emplace(lower(column.entity_type_name), lower(column.attribute_name));
}

bool ValueIndex::refers_to_absent_records(std::string_view entity_type_name, std::string_view attribute_name) const {
  return references_to_absent_records_.count(
             {lower(std::string(entity_type_name)), lower(std::string(attribute_name))}) > 0;
}

namespace {

std::string pair_key(std::string_view first, std::string_view second) {
  std::string a = lower(std::string(first)), b = lower(std::string(second));
  if (b < a) std::swap(a, b);
  return a + '\x1f' + b;
}

}  // namespace

void ValueIndex::note_repeated_pair(std::string_view entity_type_name, std::string_view first,
                                    std::string_view second) {
  read_form_digest_.reset();
  references_of_repeated_pairs_.emplace(lower(std::string(entity_type_name)), pair_key(first, second));
}

bool ValueIndex::repeats_pair(std::string_view entity_type_name, std::string_view first,
                              std::string_view second) const {
  return references_of_repeated_pairs_.count({lower(std::string(entity_type_name)), pair_key(first, second)}) > 0;
}

bool ValueIndex::holds_only_numbers(std::size_t column) const {
  return column < columns_.size() && value_counts_[column] > 0 && number_counts_[column] == value_counts_[column];
}

namespace {

bool is_currency_sign(std::string_view text) {
  for (std::string_view sign : {"$", "€", "£", "¥"})
    if (text == sign) return true;
  return false;
}

// The text without a currency sign or code before the number ("$", "EUR ")
// and a currency sign, a code or a unit of letters after it (" €", "h",
// " hrs", " kg", "%"); whether it had either.
std::pair<std::string_view, bool> without_number_marks(std::string_view text) {
  bool marked = false;
  auto trim = [](std::string_view t) {
    while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
    while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
    return t;
  };
  text = trim(text);
  for (std::size_t n : {3u, 1u})  // "€" is three bytes, "$" one
    if (text.size() > n && is_currency_sign(text.substr(0, n))) {
      text = trim(text.substr(n));
      marked = true;
      break;
    }
  std::size_t letters = 0;
  while (letters < text.size() && std::isupper(static_cast<unsigned char>(text[letters]))) ++letters;
  if (letters == 3 && text.size() > 4 && text[3] == ' ') {
    text = trim(text.substr(4));
    marked = true;
  }
  for (std::size_t n : {3u, 1u})
    if (text.size() > n && is_currency_sign(text.substr(text.size() - n))) {
      text = trim(text.substr(0, text.size() - n));
      marked = true;
      break;
    }
  std::size_t end = text.size();
  while (end > 0 && (std::isalpha(static_cast<unsigned char>(text[end - 1])) || text[end - 1] == '%' ||
                     text[end - 1] == '.'))
    --end;
  constexpr std::size_t kLongestUnit = 12;
  const bool unit_first = end < text.size() && (std::isalpha(static_cast<unsigned char>(text[end])) || text[end] == '%');
  if (unit_first && end > 0 && text.size() - end <= kLongestUnit) {
    text = trim(text.substr(0, end));
    marked = true;
  }
  return {text, marked};
}

// Whether the text writes a number in one of the ways people group and
// point it: "1215", "1215.5", "12,5", "1,215.00", "1.213,50"; and whether
// the way has marks (a separator of thousands, a decimal comma).
std::pair<bool, bool> writes_a_grouped_number(std::string_view text) {
  static const std::regex plain(R"(^[+-]?\d+(\.\d+)?$)");
  static const std::regex grouped(R"(^[+-]?(\d+,\d+|\d{1,3}(,\d{3})+(\.\d+)?|\d{1,3}(\.\d{3})+(,\d+)?)$)");
  const std::string t(text);
  if (std::regex_match(t, plain)) return {true, false};
  if (std::regex_match(t, grouped)) return {true, true};
  return {false, false};
}

// A word a column of numbers keeps where it has none ("n/a", "none",
// "TBD"): the database orders it among the numbers as a text.
bool stands_for_no_number(std::string_view text) {
  std::string word;
  for (char c : text)
    if (c != ' ') word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view none : {"n/a", "na", "n.a.", "none", "nil", "null", "tbd", "tba", "unknown"})
    if (word == none) return true;
  return false;
}

// The number a text writes, with or without marks ("$1,215.00", "12 kg",
// "17%", "1.213,50 €"); none for a text that writes no number.
std::optional<double> number_written(std::string_view text) {
  const auto [number, outer_marks] = without_number_marks(text);
  const auto [written, inner_marks] = writes_a_grouped_number(number);
  if (!written) return std::nullopt;
  std::string digits(number);
  // "1.213,50" and "12,5" point with a comma; "1,215.00" groups with it.
  const std::size_t comma = digits.rfind(','), point = digits.rfind('.');
  const bool comma_points = comma != std::string::npos && (point == std::string::npos || point < comma) &&
                            (point != std::string::npos || digits.size() - comma - 1 != 3);
  std::string plain;
  for (char c : digits) {
    if (c == (comma_points ? '.' : ',')) continue;
    plain += c == ',' ? '.' : c;
  }
  char* end = nullptr;
  const double value = std::strtod(plain.c_str(), &end);
  if (end == plain.c_str() || *end != '\0') return std::nullopt;
  return value;
}

}  // namespace

ValueIndex::KeptColumnFacts& ValueIndex::KeptColumnFacts::operator=(const KeptColumnFacts&) {
  forget();
  return *this;
}

void ValueIndex::KeptColumnFacts::forget() {
  if (!any.load(std::memory_order_acquire)) return;
  const std::lock_guard<std::mutex> lock(mutex);
  marked_numbers.clear();
  several_spellings.clear();
  any.store(false, std::memory_order_release);
}

namespace {

// The fact kept for the column, or worked out (outside the lock: two asks
// may work it out at once, to the same value) and kept.
template <typename WorkOut>
bool kept_fact(std::mutex& mutex, std::atomic<bool>& any, std::map<std::size_t, bool>& kept, std::size_t column,
               WorkOut&& work_out) {
  {
    const std::lock_guard<std::mutex> lock(mutex);
    if (const auto it = kept.find(column); it != kept.end()) return it->second;
  }
  const bool fact = work_out();
  const std::lock_guard<std::mutex> lock(mutex);
  kept.emplace(column, fact);
  any.store(true, std::memory_order_release);
  return fact;
}

}  // namespace

bool ValueIndex::holds_numbers_written_with_marks(std::size_t column) const {
  return kept_fact(kept_facts_.mutex, kept_facts_.any, kept_facts_.marked_numbers, column,
                   [&] { return work_out_numbers_written_with_marks(column); });
}

bool ValueIndex::holds_a_value_in_several_spellings(std::size_t column) const {
  return kept_fact(kept_facts_.mutex, kept_facts_.any, kept_facts_.several_spellings, column,
                   [&] { return work_out_a_value_in_several_spellings(column); });
}

bool ValueIndex::work_out_numbers_written_with_marks(std::size_t column) const {
  if (column >= positions_of_column_.size() || positions_of_column_[column].empty()) return false;
  bool some_marked = false, some_number = false;
  for (std::size_t position : positions_of_column_[column]) {
    const std::string& value = values_[position].value;
    if (stands_for_no_number(value)) {
      some_marked = true;
      continue;
    }
    const auto [number, outer_marks] = without_number_marks(value);
    const auto [written, inner_marks] = writes_a_grouped_number(number);
    if (!written) return false;
    some_number = true;
    some_marked = some_marked || outer_marks || inner_marks;
  }
  return some_number && some_marked;
}

namespace {

std::string without_outer_blanks(std::string_view text) {
  const std::size_t from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(" \t") - from + 1));
}

std::string in_lower_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}


// A value as its spellings share it: without outer blanks, in lower case,
// and, when it is written in letters, digits and blanks only, without its
// written accents ("Cádiz" typed "Cadiz"). A value with other marks keeps
// them: "R&D" and "R D" may be two values.
std::string spelling_key(const std::string& value) {
  const bool plain = std::all_of(value.begin(), value.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || std::isalnum(u) || c == ' ' || c == '\t';
  });
  return plain ? lexicon::folded(value) : in_lower_case(without_outer_blanks(value));
}

// The letters a text writes beside its number, in lower case ("kg" of
// "12 kg", "a" of "6a"); none for "$1,215.00" or "17%".
std::string letters_beside_the_number(const std::string& value) {
  std::string letters;
  for (char c : value)
    if (std::isalpha(static_cast<unsigned char>(c))) letters += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return letters;
}

// True when two texts writing one number are spellings of one value: their
// marks differ only in blanks, case and signs, or one of them writes the
// number bare ("12 kg", "12kg" and "12"). Letters of their own on both
// sides keep them apart: "6a" and "6b" are two grades, "12 kg" and "12 lb"
// two weights.
bool spell_one_value(const std::string& a, const std::string& b) {
  if (spelling_key(a) == spelling_key(b)) return false;
  const std::string letters_a = letters_beside_the_number(a), letters_b = letters_beside_the_number(b);
  return letters_a.empty() || letters_b.empty() || letters_a == letters_b;
}

// A short form in capitals: two to four letters, all of them capitals
// ("NY", "CT", "HR").
bool is_capital_short_form(const std::string& text) {
  return text.size() >= 2 && text.size() <= 4 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// The words of a text of letters and blanks alone, in lower case; none when
// the text holds another mark (a digit, a point, a hyphen).
std::vector<std::string> plain_words(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (std::isalpha(u)) {
      word += static_cast<char>(std::tolower(u));
    } else if (c == ' ') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      return {};
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

// True when `code` (a short form in capitals) shortens the written-out
// `full`: the first letters of its words ("NY" for "New York"), or, for a
// single word of at least five letters, its first letter and then letters of
// it in their order ("CT" for "Connecticut", "TX" for "Texas"); `full` is
// written with small letters. Rows typed by hand keep one value both ways,
// which no comparison with one of the two finds whole.
bool shortens(const std::string& code, const std::string& full) {
  if (!is_capital_short_form(code)) return false;
  // A text in capitals alone ("RODNEY" beside "ROY") is written as the
  // column writes every value, not spelt out beside a short form.
  if (std::none_of(full.begin(), full.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
  const std::vector<std::string> words = plain_words(full);
  const std::string letters = in_lower_case(code);
  if (words.size() >= 2) {
    if (words.size() != letters.size()) return false;
    for (std::size_t i = 0; i < words.size(); ++i)
      if (words[i].front() != letters[i]) return false;
    return true;
  }
  if (words.size() != 1 || letters.size() > 3) return false;
  const std::string& word = words.front();
  if (word.size() < 5 || word.front() != letters.front()) return false;
  std::size_t at = 1;
  for (std::size_t i = 1; i < letters.size(); ++i) {
    at = word.find(letters[i], at);
    if (at == std::string::npos) return false;
    ++at;
  }
  return true;
}

}  // namespace

bool ValueIndex::work_out_a_value_in_several_spellings(std::size_t column) const {
  if (column >= positions_of_column_.size()) return false;
  std::set<std::string> spellings;
  std::set<std::string> short_forms;
  for (std::size_t position : positions_of_column_[column]) {
    std::string bare = without_outer_blanks(values_[position].value);
    if (is_capital_short_form(bare)) short_forms.insert(std::move(bare));
    std::string folded = spelling_key(values_[position].value);
    if (folded.empty()) continue;
    if (!spellings.insert(std::move(folded)).second) return true;
  }
  // One number in two spellings: "0042" beside "42" in a column of plain
  // numbers kept as text (a code or a link typed with and without its
  // leading zeros), which = and groups tell apart; "12 kg" beside "12kg" or
  // "12" in a column of numbers written with marks.
  if (holds_only_numbers(column) || holds_numbers_written_with_marks(column)) {
    // Each number's distinct writings, by their spelling key.
    std::map<double, std::map<std::string, const std::string*>> writings_of_number;
    for (std::size_t position : positions_of_column_[column]) {
      const std::string& value = values_[position].value;
      const std::optional<double> number = number_written(value);
      if (!number) continue;
      auto& writings = writings_of_number[*number];
      if (!writings.emplace(spelling_key(value), &value).second) continue;
      if (std::any_of(writings.begin(), writings.end(),
                      [&](const auto& other) { return spell_one_value(*other.second, value); }))
        return true;
    }
  }
  if (short_forms.empty()) return false;
  for (std::size_t position : positions_of_column_[column]) {
    const std::string full = without_outer_blanks(values_[position].value);
    if (std::any_of(short_forms.begin(), short_forms.end(),
                    [&](const std::string& code) { return shortens(code, full); }))
      return true;
  }
  return false;
}

bool ValueIndex::stores_another_spelling(std::size_t column, std::string_view text, bool letter_case) const {
  if (column >= positions_of_column_.size()) return false;
  const std::string wanted = in_lower_case(without_outer_blanks(text));
  if (wanted.empty()) return false;
  const std::string bare = without_outer_blanks(text);
  // A column of numbers written with marks: a row writing the compared
  // number in other marks ("12kg" for "12 kg", "17%" for "17") is missed
  // whether or not the compared text itself is stored.
  if (holds_numbers_written_with_marks(column))
    if (const std::optional<double> number = number_written(text)) {
      for (std::size_t position : positions_of_column_[column]) {
        const std::string& value = values_[position].value;
        if (in_lower_case(without_outer_blanks(value)) == wanted) continue;
        if (number_written(value) == number && spell_one_value(value, bare)) return true;
      }
    }
  // "ct" compared where the column keeps "CT" too is that short form.
  std::string code = bare;
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const bool stored_in_capitals = std::any_of(
      positions_of_column_[column].begin(), positions_of_column_[column].end(),
      [&](std::size_t position) { return without_outer_blanks(values_[position].value) == code; });
  if (!stored_in_capitals) code = bare;
  bool as_compared = false, other = false;
  for (std::size_t position : positions_of_column_[column]) {
    const std::string& value = values_[position].value;
    if (in_lower_case(without_outer_blanks(value)) != wanted) {
      const std::string stored = without_outer_blanks(value);
      other = other || shortens(stored, bare) || shortens(code, stored);
      continue;
    }
    const bool same = letter_case ? value == text : in_lower_case(value) == in_lower_case(std::string(text));
    (same ? as_compared : other) = true;
  }
  return as_compared && other;
}

std::vector<std::string> ValueIndex::values_of(std::size_t column) const {
  std::vector<std::string> out;
  if (column >= positions_of_column_.size()) return out;
  out.reserve(positions_of_column_[column].size());
  for (std::size_t position : positions_of_column_[column]) out.push_back(values_[position].value);
  return out;
}

void ValueIndex::note_iso_moments(IndexedColumn column, bool with_time) {
  read_form_digest_.reset();
  day_columns_[{std::move(column.entity_type_name), std::move(column.attribute_name)}] =
      with_time ? DayForm::IsoMoment : DayForm::IsoDay;
}

void ValueIndex::note_text_days(IndexedColumn column, data_substrate::TextDayOrder order) {
  read_form_digest_.reset();
  using data_substrate::TextDayOrder;
  day_columns_[{std::move(column.entity_type_name), std::move(column.attribute_name)}] =
      order == TextDayOrder::DayMonthYear   ? DayForm::DayMonthYear
      : order == TextDayOrder::MonthDayYear ? DayForm::MonthDayYear
                                            : DayForm::CompactYearMonthDay;
}

std::optional<std::string> ValueIndex::moment_type_of(std::string_view entity_type_name,
                                                      std::string_view attribute_name) const {
  const auto it = day_columns_.find({std::string(entity_type_name), std::string(attribute_name)});
  if (it == day_columns_.end()) return std::nullopt;
  switch (it->second) {
    case DayForm::IsoDay: return std::string(DATE_STORED_AS_TEXT_TYPE);
    case DayForm::IsoMoment: return std::string(MOMENT_STORED_AS_TEXT_TYPE);
    case DayForm::DayMonthYear: return std::string(DAY_MONTH_YEAR_TEXT_TYPE);
    case DayForm::MonthDayYear: return std::string(MONTH_DAY_YEAR_TEXT_TYPE);
    case DayForm::CompactYearMonthDay: return std::string(COMPACT_DAY_TEXT_TYPE);
  }
  return std::nullopt;
}

std::optional<data_substrate::TextDayOrder> text_day_order_of_type(std::string_view type) {
  using data_substrate::TextDayOrder;
  if (type == DAY_MONTH_YEAR_TEXT_TYPE) return TextDayOrder::DayMonthYear;
  if (type == MONTH_DAY_YEAR_TEXT_TYPE) return TextDayOrder::MonthDayYear;
  if (type == COMPACT_DAY_TEXT_TYPE) return TextDayOrder::CompactYearMonthDay;
  return std::nullopt;
}

std::optional<std::size_t> ValueIndex::column_of(std::string_view entity_type_name,
                                                 std::string_view attribute_name) const {
  const auto it = positions_.find(std::make_pair(std::string(entity_type_name), std::string(attribute_name)));
  if (it == positions_.end()) return std::nullopt;
  return it->second;
}

std::vector<ValueHit> ValueIndex::find(std::string_view text) const {
  std::vector<ValueHit> out;
  const std::string key = lexicon::folded(text);
  if (key.empty()) return out;
  const auto [from, to] = keys_.equal_range(key);
  for (auto it = from; it != to; ++it) out.push_back({values_[it->second].column, values_[it->second].value});
  return out;
}

namespace {
constexpr std::string_view kIndexFormat = "zembrota value index 12";
}  // namespace

std::string ValueIndex::serialize() const {
  ByteWriter out;
  out.text(kIndexFormat);
  out.number(columns_.size());
  for (const auto& c : columns_) {
    out.text(c.entity_type_name);
    out.text(c.attribute_name);
  }
  out.number(values_.size());
  for (const auto& v : values_) {
    out.number(v.column);
    out.text(v.value);
  }
  // The folded keys in their order, so that reading the form back neither
  // folds every value again nor sorts (the file is kept per build of the
  // library, so the folding that wrote it is the one that reads it).
  out.number(keys_.size());
  for (const auto& [key, position] : keys_) {
    out.text(key);
    out.number(position);
  }
  out.number(day_columns_.size());
  for (const auto& [column, form] : day_columns_) {
    out.text(column.first);
    out.text(column.second);
    out.number(static_cast<std::uint64_t>(form));
  }
  for (const auto* marked :
       {&zero_or_one_columns_, &once_references_, &empty_text_columns_, &references_of_several_spellings_,
        &references_to_absent_records_, &references_of_repeated_pairs_}) {
    out.number(marked->size());
    for (const auto& [type, attribute] : *marked) {
      out.text(type);
      out.text(attribute);
    }
  }
  out.number(stats.columns_indexed);
  out.number(stats.columns_skipped);
  out.number(stats.values);
  out.value(Value(stats.build_ms));
  out.number(stats.capped ? 1 : 0);
  return out.take();
}

ValueIndex ValueIndex::deserialize(std::string_view text) {
  ValueIndex index;
  try {
    ByteReader in(text);
    if (in.text() != kIndexFormat) throw std::invalid_argument("not a value index");
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      index.add_column({std::move(type), in.text()});
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      const auto column = static_cast<std::size_t>(in.number());
      if (column >= index.columns_.size()) throw std::invalid_argument("not a value index: a value of no column");
      index.count_value(column, in.text());
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string key = in.text();
      const auto position = static_cast<std::size_t>(in.number());
      if (position >= index.values_.size()) throw std::invalid_argument("not a value index: a key of no value");
      index.keys_.emplace_hint(index.keys_.end(), std::move(key), position);
    }
    for (std::size_t n = in.count(3); n > 0; --n) {
      std::string type = in.text();
      std::string attribute = in.text();
      const auto form = in.number();
      if (form > static_cast<std::uint64_t>(DayForm::CompactYearMonthDay))
        throw std::invalid_argument("not a value index: no form of a day");
      index.day_columns_[{std::move(type), std::move(attribute)}] = static_cast<DayForm>(form);
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      index.note_zero_or_one({std::move(type), in.text()});
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      index.note_refers_once({std::move(type), in.text()});
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      index.note_empty_texts({std::move(type), in.text()});
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      index.note_reference_of_several_spellings({std::move(type), in.text()});
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      index.note_reference_to_absent_records({std::move(type), in.text()});
    }
    for (std::size_t n = in.count(2); n > 0; --n) {
      std::string type = in.text();
      std::string pair = in.text();
      index.references_of_repeated_pairs_.emplace(std::move(type), std::move(pair));
    }
    index.stats.columns_indexed = static_cast<std::size_t>(in.number());
    index.stats.columns_skipped = static_cast<std::size_t>(in.number());
    index.stats.values = static_cast<std::size_t>(in.number());
    const Value build_ms = in.value();
    if (!build_ms.is_real()) throw std::invalid_argument("not a value index: no build time");
    index.stats.build_ms = build_ms.as_real();
    index.stats.capped = in.number() != 0;
    in.expect_end();
  } catch (const ByteCodecError& e) {
    throw std::invalid_argument(std::string("not a value index: ") + e.what());
  }
  index.read_form_digest_ = bytes_digest(text);
  return index;
}

std::uint64_t ValueIndex::form_digest() const {
  return read_form_digest_ ? *read_form_digest_ : bytes_digest(serialize());
}

namespace {

// The rows a statement reads of a candidate column; none, logged and with
// the connection rolled back, when the driver fails on it.
std::optional<hostkit::db::Result> read_column(hostkit::db::Connection& connection, const std::string& sql,
                                               const Candidate& c) {
  try {
    return connection.execute(sql);
  } catch (const std::exception& e) {
    hostkit::pn_log(2, {"value index: column", c.table + "." + c.column, "not read:", e.what()});
    try {
      connection.rollback();
    } catch (const std::exception&) {
    }
    return std::nullopt;
  }
}

// Reads at most three distinct values of each integer column, after the
// text columns and within what is left of the build's time budget, and
// marks those that hold only 0 and 1.
template <typename Elapsed>
void note_zero_or_one_columns(ValueIndex& index, hostkit::db::Connection& connection, const std::string& dialect,
                              const std::vector<Candidate>& candidates, const ValueIndexCaps& caps,
                              const Elapsed& elapsed_ms) {
  constexpr long long kValuesToTell = 3;
  for (const Candidate& c : candidates) {
    if (elapsed_ms() > static_cast<double>(caps.max_build_ms)) {
      index.stats.capped = true;
      return;
    }
    const auto sql = distinct_values_sql(dialect, c.table, c.column, caps.scan_rows, kValuesToTell);
    if (!sql) return;
    const std::optional<hostkit::db::Result> result = read_column(connection, *sql, c);
    if (result && only_zero_or_one(result->rows)) index.note_zero_or_one({c.entity_type_name, c.attribute_name});
  }
}

// Counts the values of each reference, after the other reads and within
// what is left of the build's time budget, and marks those that name each
// record once at most.
template <typename Elapsed>
void note_references_naming_once(ValueIndex& index, hostkit::db::Connection& connection, const std::string& dialect,
                                 const std::vector<Candidate>& references, const ValueIndexCaps& caps,
                                 const Elapsed& elapsed_ms) {
  for (const Candidate& c : references) {
    if (elapsed_ms() > static_cast<double>(caps.max_build_ms)) {
      index.stats.capped = true;
      return;
    }
    const auto sql = value_counts_sql(dialect, c.table, c.column, caps.scan_rows);
    if (!sql) return;
    const std::optional<hostkit::db::Result> result = read_column(connection, *sql, c);
    if (result && each_value_once(result->rows, caps.scan_rows))
      index.note_refers_once({c.entity_type_name, c.attribute_name});
  }
}

// Reads the distinct values of each reference kept as text, after the other
// reads and within what is left of the build's time budget, and marks those
// of numbers that write one number in several ways ("0042" and "42"): a
// link an export wrote otherwise than its key, so the rows of a whole way
// are lost to the join. A stray blank or letter case in a reference of
// words loses its own row alone, which few asks reach, and is not marked.
// A reference of more distinct values than a column of the index may hold
// is left unread.
template <typename Elapsed>
void note_references_of_several_spellings(ValueIndex& index, hostkit::db::Connection& connection,
                                          const std::string& dialect, const std::vector<Candidate>& references,
                                          const ValueIndexCaps& caps, const Elapsed& elapsed_ms) {
  for (const Candidate& c : references) {
    if (elapsed_ms() > static_cast<double>(caps.max_build_ms)) {
      index.stats.capped = true;
      return;
    }
    const auto sql = distinct_values_sql(dialect, c.table, c.column, caps.scan_rows, caps.max_distinct_per_column + 1);
    if (!sql) return;
    const std::optional<hostkit::db::Result> result = read_column(connection, *sql, c);
    if (!result || static_cast<long long>(result->rows.size()) > caps.max_distinct_per_column) continue;
    // The spellings are told apart by an index of the reference's values alone.
    ValueIndex values;
    const std::size_t column = values.add_column({c.entity_type_name, c.attribute_name});
    bool texts = true;
    for (const hostkit::db::Row& row : result->rows) {
      if (row.empty() || !row.front().is_text()) {
        texts = false;
        break;
      }
      values.add_value(column, row.front().as_text());
    }
    if (texts && values.holds_only_numbers(column) && values.holds_a_value_in_several_spellings(column))
      index.note_reference_of_several_spellings({c.entity_type_name, c.attribute_name});
  }
}

// The db name of each entity type's table.
std::map<std::string, std::string> tables_of_types(const DataSchema& schema) {
  std::map<std::string, std::string> out;
  const Frame& t = schema.entity_types;
  if (!t.has_column(col::ENTITY_TYPE_NAME) || !t.has_column(col::ENTITY_TYPE_DB_NAME)) return out;
  for (std::size_t i = 0; i < t.rows(); ++i)
    out.emplace(t.at(i, col::ENTITY_TYPE_NAME).to_text(), t.at(i, col::ENTITY_TYPE_DB_NAME).to_text());
  return out;
}

// The statement that finds, among the first `scan` rows of a reference with
// a value, one whose value no row of the referred table holds; none for a
// dialect whose row limit we do not write.
std::optional<std::string> absent_referred_sql(const std::string& dialect, const std::string& table,
                                               const std::string& column, const std::string& referred_table,
                                               const std::string& referred_column, long long scan) {
  if (!limits_rows_with_limit(dialect)) return std::nullopt;
  const auto q = [&](const std::string& name) { return hostkit::db::quote_identifier(name, dialect); };
  return fmt::format(
      "SELECT 1 FROM (SELECT {1} AS v FROM {0} WHERE {1} IS NOT NULL LIMIT {4}) s WHERE NOT EXISTS "
      "(SELECT 1 FROM {2} r WHERE r.{3} = s.v) LIMIT 1",
      q(table), q(column), q(referred_table), q(referred_column), scan);
}

// Reads, for each reference of one column, whether some row names a record
// the referred table lacks, after the other reads and within what is left
// of the build's time budget, and marks those that do.
template <typename Elapsed>
void note_references_to_absent_records(ValueIndex& index, hostkit::db::Connection& connection,
                                       const std::string& dialect, const DataSchema& schema,
                                       const std::vector<Candidate>& references, const ValueIndexCaps& caps,
                                       const Elapsed& elapsed_ms) {
  const Frame& r = schema.relations;
  if (!r.has_column(col::CARDINALITY) || !r.has_column(col::SUBJECT_ENTITY_TYPE_COLUMNS) ||
      !r.has_column(col::OBJECT_ENTITY_TYPE_COLUMNS))
    return;
  const std::map<std::string, std::string> tables = tables_of_types(schema);
  for (std::size_t row = 0; row < r.rows(); ++row) {
    if (r.at(row, col::CARDINALITY).to_text() != CARDINALITY_MANY_TO_ONE) continue;
    const std::vector<std::string> from = list_cell_items(r.at(row, col::SUBJECT_ENTITY_TYPE_COLUMNS));
    const std::vector<std::string> to = list_cell_items(r.at(row, col::OBJECT_ENTITY_TYPE_COLUMNS));
    if (from.size() != 1 || to.size() != 1) continue;
    const std::string subject = r.at(row, col::SUBJECT_ENTITY_TYPE_NAME).to_text();
    const auto referred = tables.find(r.at(row, col::OBJECT_ENTITY_TYPE_NAME).to_text());
    if (referred == tables.end()) continue;
    for (const Candidate& c : references) {
      if (c.entity_type_name != subject || lower(c.column) != lower(from.front())) continue;
      if (elapsed_ms() > static_cast<double>(caps.max_build_ms)) {
        index.stats.capped = true;
        return;
      }
      const auto sql = absent_referred_sql(dialect, c.table, c.column, referred->second, to.front(), caps.scan_rows);
      if (!sql) return;
      const std::optional<hostkit::db::Result> result = read_column(connection, *sql, c);
      if (result && !result->rows.empty()) index.note_reference_to_absent_records({c.entity_type_name, c.attribute_name});
    }
  }
}

// Reads, for each two references of one table, whether some pair of values
// stands on more than one row among the first rows read, after the other reads and within what is left of the build's
// time budget, and marks both references where one does.
template <typename Elapsed>
void note_references_of_repeated_pairs(ValueIndex& index, hostkit::db::Connection& connection,
                                       const std::string& dialect, const std::vector<Candidate>& references,
                                       const ValueIndexCaps& caps, const Elapsed& elapsed_ms) {
  if (!limits_rows_with_limit(dialect)) return;
  const auto q = [&](const std::string& name) { return hostkit::db::quote_identifier(name, dialect); };
  for (std::size_t i = 0; i < references.size(); ++i)
    for (std::size_t j = i + 1; j < references.size(); ++j) {
      const Candidate& a = references[i];
      const Candidate& b = references[j];
      if (a.table != b.table || a.column == b.column) continue;
      if (elapsed_ms() > static_cast<double>(caps.max_build_ms)) {
        index.stats.capped = true;
        return;
      }
      const std::string sql = fmt::format(
          "SELECT 1 FROM (SELECT {1} AS a, {2} AS b FROM {0} LIMIT {3}) s WHERE s.a IS NOT NULL AND s.b IS NOT "
          "NULL GROUP BY s.a, s.b HAVING COUNT(*) > 1 LIMIT 1",
          q(a.table), q(a.column), q(b.column), caps.scan_rows);
      const std::optional<hostkit::db::Result> result = read_column(connection, sql, a);
      if (!result || result->rows.empty()) continue;
      index.note_repeated_pair(a.entity_type_name, a.attribute_name, b.attribute_name);
    }
}

}  // namespace

std::shared_ptr<const ValueIndex> build_value_index(const hostkit::db::Engine& engine, const DataSchema& schema,
                                                    const ValueIndexCaps& caps) {
  auto index = std::make_shared<ValueIndex>();
  if (!caps.enabled) return index;
  const auto started = std::chrono::steady_clock::now();
  const auto elapsed_ms = [&] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  };
  const std::vector<Candidate> candidates = text_attributes(schema);
  const std::vector<Candidate> integers = integer_attributes(schema);
  const std::vector<Candidate> references = reference_attributes(schema);
  if (candidates.empty() && integers.empty() && references.empty()) return index;
  std::unique_ptr<hostkit::db::Connection> connection;
  try {
    connection = engine.connect();
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"value index: no connection to read stored values:", e.what()});
    return index;
  }
  const std::string dialect = engine.dialect();
  // SQLite stores days as text, and an ISO day's text orders and compares as
  // the day; elsewhere a text column is no date to the database.
  const bool moments_compare_as_text = dialect == "sqlite";
  ValueIndex::Stats& stats = index->stats;
  for (const Candidate& c : candidates) {
    if (elapsed_ms() > static_cast<double>(caps.max_build_ms) ||
        static_cast<long long>(index->size()) >= caps.max_values) {
      stats.capped = true;
      break;
    }
    const auto sql = distinct_values_sql(dialect, c.table, c.column, caps.scan_rows, caps.max_distinct_per_column + 1);
    if (!sql) break;
    std::optional<hostkit::db::Result> read = read_column(*connection, *sql, c);
    if (!read) {
      ++stats.columns_skipped;
      continue;
    }
    const hostkit::db::Result& result = *read;
    if (moments_compare_as_text) note_when_iso_moments(*index, {c.entity_type_name, c.attribute_name}, result.rows);
    if (holds_an_empty_text(result.rows)) index->note_empty_texts({c.entity_type_name, c.attribute_name});
    if (static_cast<long long>(result.rows.size()) > caps.max_distinct_per_column) {
      ++stats.columns_skipped;
      continue;
    }
    const std::size_t column = index->add_column({c.entity_type_name, c.attribute_name});
    ++stats.columns_indexed;
    for (const auto& row : result.rows) {
      if (row.empty() || !row.front().is_text()) continue;
      const std::string& value = row.front().as_text();
      if (static_cast<long long>(value.size()) > caps.max_value_length || !readable_text(value)) continue;
      if (static_cast<long long>(index->size()) >= caps.max_values) {
        stats.capped = true;
        break;
      }
      index->add_value(column, value);
    }
  }
  note_zero_or_one_columns(*index, *connection, dialect, integers, caps, elapsed_ms);
  note_references_naming_once(*index, *connection, dialect, references, caps, elapsed_ms);
  note_references_of_several_spellings(*index, *connection, dialect, references, caps, elapsed_ms);
  note_references_to_absent_records(*index, *connection, dialect, schema, references, caps, elapsed_ms);
  note_references_of_repeated_pairs(*index, *connection, dialect, references, caps, elapsed_ms);
  try {
    connection->rollback();
    connection->close();
  } catch (const std::exception&) {
  }
  stats.values = index->size();
  stats.build_ms = elapsed_ms();
  hostkit::pn_log(1, {fmt::format("value index: {} values of {} columns ({} left out{}) in {:.1f} ms", stats.values,
                                  stats.columns_indexed, stats.columns_skipped,
                                  stats.capped ? ", stopped at its cap" : "", stats.build_ms)});
  return index;
}

void publish_value_index(const hostkit::Record& DbConnector_entity, std::shared_ptr<const ValueIndex> index) {
  const std::string key = registry_key(DbConnector_entity);
  std::lock_guard lock(g_registry_mutex);
  if (auto it = registry_entry(key); it != g_registry.end()) g_registry.erase(it);
  g_registry.emplace_front(key, std::move(index));
  if (g_registry.size() > kPublished) g_registry.pop_back();
}

std::shared_ptr<const ValueIndex> value_index_for(const hostkit::Record& DbConnector_entity) {
  const std::string key = registry_key(DbConnector_entity);
  std::lock_guard lock(g_registry_mutex);
  auto it = registry_entry(key);
  return it == g_registry.end() ? nullptr : it->second;
}

}  // namespace zembrota::schema_loader
