/*
 * Reads database names off the connector list that data_substrate returns, and turns a query
 * response into an HTML sentence with a table. Both name functions fetch the connector list anew
 * on each call and pass its connectors through name_of, so their order is the order of that list.
 * The HTML side makes the header from the first row with element_count and the body from each row
 * with row_cells, so the two must count a row's cells alike.
 */
#include "modules/nlp/answering/ask_answerer/database_names.h"

#include <stdexcept>

#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::ask_answerer {
namespace {

using compat::PyValue;

std::string escaped(const PyValue& v) { return compat::html_escape(compat::py_str(v)); }

// A null database_name becomes an empty string, so a connector without a name still holds its
// place in the list.
std::string name_of(const hostkit::Record& connector) {
  const hostkit::Value& v = connector.get("database_name");
  return v.is_null() ? std::string() : compat::py_str(v);
}

// The cells of one row: a mapping as "key: value" cells, a text one cell per
// character, a list or tuple one cell per element, anything else one cell.
std::string row_cells(const PyValue& item) {
  std::string cells;
  switch (item.kind()) {
    case PyValue::Kind::Dict:
      for (const auto& [k, v] : item.pairs()) cells += "<td>" + escaped(k) + ": " + escaped(v) + "</td>";
      break;
    case PyValue::Kind::Str: {
      const std::string& s = item.as_str();
      for (std::size_t i = 0; i < s.size();) {
        // One cell per character, whole UTF-8 sequences kept together.
        std::size_t len = 1;
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length of the sequence: 0xC3 (as in "é") takes two bytes, 0xE2
        // (as in "€") three. substr stops at the end of the string, so a sequence cut short there
        // yields a shorter cell and no exception.
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        cells += "<td>" + compat::html_escape(s.substr(i, len)) + "</td>";
        i += len;
      }
      break;
    }
    case PyValue::Kind::List:
    case PyValue::Kind::Tuple:
      for (const auto& v : item.items()) cells += "<td>" + escaped(v) + "</td>";
      break;
    default:
      cells = "<td>" + escaped(item) + "</td>";
  }
  return cells;
}

std::size_t element_count(const PyValue& item) {
  switch (item.kind()) {
    case PyValue::Kind::Dict: return item.pairs().size();
    case PyValue::Kind::List:
    case PyValue::Kind::Tuple:
    case PyValue::Kind::Set: return item.items().size();
    case PyValue::Kind::Str: {
      std::size_t n = 0;
      // Skips UTF-8 continuation bytes (10xxxxxx), so "né", three bytes long, counts as 2, the
      // number of cells row_cells makes of it.
      for (unsigned char c : item.as_str())
        if ((c & 0xC0) != 0x80) ++n;
      return n;
    }
    // Reached when the first row is a bare scalar such as a number; the exception leaves
    // convert_list_results_into_HTML as well.
    default: throw compat::TypeError("object of type '" + compat::py_repr(item) + "' has no len()");
  }
}

}  // namespace

std::optional<std::string> get_current_database_name(const hostkit::Record* calling_class) {
  const auto connectors = data_substrate::pn_get_db_connectors_plus_app_own_db(calling_class);
  // None means there is no connector at all; a first connector without a name gives an empty
  // string instead.
  if (connectors.empty()) return std::nullopt;
  return name_of(connectors.front());
}

std::vector<std::string> get_all_database_names(const hostkit::Record* calling_class) {
  std::vector<std::string> names;
  for (const auto& connector : data_substrate::pn_get_db_connectors_plus_app_own_db(calling_class))
    names.push_back(name_of(connector));
  return names;
}

std::string convert_list_results_into_HTML(const PyValue& response) {
  std::string body;
  if (!compat::truthy(response)) {
    body = "No results found for this database.<br>";
  } else if (response.kind() == PyValue::Kind::List) {
    // front() needs a non-empty list, which holds because an empty one is falsy and took the
    // branch above. Only this first row sets the number of headings: rows (1, "a") and (2, "b")
    // give "Column 1" and "Column 2".
    const std::size_t columns = element_count(response.items().front());
    std::string header = "<thead><tr>";
    for (std::size_t c = 1; c <= columns; ++c) header += "<th>" + compat::html_escape("Column " + std::to_string(c)) + "</th>";
    header += "</tr></thead>";
    std::string rows;
    for (const auto& item : response.items()) rows += "<tr>" + row_cells(item) + "</tr>";
    body = R"(Results from the database: <table style="margin: 5px; padding: 5px;">)" + header + "<tbody>" + rows +
           "</tbody></table><br>";
  } else {
    body = "Results from the database: " + escaped(response) + "<br>";
  }
  return "The answer to the ask is: " + body;
}

}  // namespace zembrota::ask_answerer
