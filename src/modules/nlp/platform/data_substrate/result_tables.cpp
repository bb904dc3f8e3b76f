#include "modules/nlp/platform/data_substrate/result_tables.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/orm_rows.h"
#include "modules/nlp/platform/data_substrate/query_text.h"

namespace zembrota::data_substrate {
namespace {

std::string replace_all(std::string_view text, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t start = 0;
  for (size_t at = text.find(from); at != std::string_view::npos; at = text.find(from, start)) {
    out.append(text.substr(start, at - start));
    out.append(to);
    start = at + from.size();
  }
  out.append(text.substr(start));
  return out;
}

std::string trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return std::string(s.substr(b, e - b));
}

// Python's str.capitalize: the first character in title case, the rest lower.
std::string capitalize(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (u.isEmpty()) return {};
  UChar32 first = u.char32At(0);
  icu::UnicodeString rest = u.tempSubString(U16_LENGTH(first));
  rest.toLower(icu::Locale::getRoot());
  icu::UnicodeString out;
  out.append(u_totitle(first));
  out.append(rest);
  std::string result;
  out.toUTF8String(result);
  return result;
}

const RsetRows& rows_of(const std::variant<PN_Rset, RsetRows>& rset) {
  static const RsetRows none;
  if (const auto* r = std::get_if<PN_Rset>(&rset)) return r->rset ? *r->rset : none;
  return std::get<RsetRows>(rset);
}

long long count_of(const std::variant<PN_Rset, RsetRows>& rset) {
  if (const auto* r = std::get_if<PN_Rset>(&rset)) return r->rowcount;
  return static_cast<long long>(std::get<RsetRows>(rset).size());
}

Frame renamed(const Frame& frame, const std::vector<std::string>& names) {
  std::vector<std::pair<std::string, std::vector<Value>>> columns;
  for (size_t i = 0; i < frame.cols(); ++i) columns.emplace_back(names.at(i), frame.column_at(i));
  Frame out = Frame::from_columns(std::move(columns));
  if (out.rows() == frame.rows()) out.set_index(frame.index(), frame.index_name());
  return out;
}

// Rows with exactly these names; throws when the widths differ.
Frame frame_named(const RsetRows& rows, const std::vector<std::string>& names) {
  Frame f = _df_from_orm_rset(rows);
  if (f.cols() != names.size()) throw std::invalid_argument("The names do not fit the rows");
  return renamed(f, names);
}

}  // namespace

std::vector<std::string> pn_extract_column_names_from_SQL(std::string_view sql_statement) {
  std::string text(sql_statement);
  std::replace(text.begin(), text.end(), '\n', ' ');
  std::replace(text.begin(), text.end(), '\r', ' ');
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  size_t select = text.find("select");
  if (select == std::string::npos) return {};
  size_t from = text.find("from", select + 7);
  if (from == std::string::npos) throw std::out_of_range("no select list followed by from in the command");
  std::string list = text.substr(select + 6, from - select - 6);
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    std::string piece = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (size_t as = piece.rfind(" as "); as != std::string::npos) piece = piece.substr(as + 4);
    names.push_back(replace_all(trim(piece), " ", "_"));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

std::vector<std::string> pn_pretty_df_column_names(const std::vector<std::string>& columns,
                                                   const std::vector<std::string>& strings_to_replace,
                                                   bool capitalize_column_names) {
  std::vector<std::string> out;
  out.reserve(columns.size());
  for (const auto& column : columns) {
    std::string name = column;
    for (const auto& s : strings_to_replace) name = replace_all(name, s, " ");
    out.push_back(capitalize_column_names ? capitalize(name) : name);
  }
  return out;
}

long long pn_rowcount(const PN_Rset& element) { return std::max(0LL, element.rowcount); }
long long pn_rowcount(const Frame& element) { return static_cast<long long>(element.rows()); }
long long pn_rowcount(const RsetRows& element) { return static_cast<long long>(element.size()); }
long long pn_rowcount(const std::vector<hostkit::db::Row>& element) { return static_cast<long long>(element.size()); }
long long pn_rowcount(std::string_view element) {
  long long n = 0;
  for (unsigned char c : element) n += (c & 0xC0) != 0x80;
  return n;
}
long long pn_rowcount(const hostkit::Value& element) {
  return element.is_text() ? pn_rowcount(std::string_view(element.as_text())) : 0;
}

const std::set<std::string>& attribute_type_names() {
  static const std::set<std::string> names = {"String", "RichString", "Date",    "Datetime", "Int",
                                              "Float",  "Decimal",    "Boolean", "Time"};
  return names;
}

Frame pn_create_df_from_rset(const std::variant<PN_Rset, RsetRows>& rset, std::string_view rql_command,
                             const CreateDfOptions& options) {
  const RsetRows& rows = rows_of(rset);
  Frame frame;
  if (options.rql_column_names) {
    try {
      frame = _df_from_orm_rset(rows);
      if (options.rql_column_names->size() == frame.cols()) frame = renamed(frame, *options.rql_column_names);
    } catch (const std::exception&) {
      hostkit::pn_log(1, "An exception has occurred in pn_create_df_from_rset while assigning rql_column_names.");
      hostkit::pn_log(1, "Using defaults.");
    }
  } else {
    std::vector<std::string> names;
    for (const auto& segment : pn_extract_variable_segments_from_query_section(rql_command))
      names.push_back(segment.variable_name);
    bool named = false;
    if (!names.empty()) {
      try {
        const auto* result = std::get_if<PN_Rset>(&rset);
        if (options.get_rql_column_names_from_rset && count_of(rset) > 0) {
          if (!result || !result->description || result->description->empty())
            throw std::invalid_argument("no description");
          const auto& types = result->description->front();
          for (size_t i = 0; i < types.size(); ++i) {
            if (attribute_type_names().count(types[i])) continue;
            std::string label;
            try {
              label = capitalize(hostkit::_(types[i]));
            } catch (const std::exception&) {
              label = capitalize(types[i]);
            }
            names.at(i) = label;
          }
        }
        frame = frame_named(rows, names);
        named = true;
      } catch (const std::exception&) {
      }
    }
    if (!named) frame = count_of(rset) > 0 ? _df_from_orm_rset(rows) : Frame();
  }
  if (options.pretty_df_column_names) frame = renamed(frame, pn_pretty_df_column_names(frame.column_names()));
  return frame;
}

}  // namespace zembrota::data_substrate
