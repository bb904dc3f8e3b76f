// Type declarations and cell readers shared by the catalogue readers.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <memory>

#include "modules/nlp/base/schema_loader/catalog.h"

namespace zembrota::schema_loader::detail {
namespace {

std::string lower(std::string_view text) {
  std::string out(text);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string collapse_blanks(std::string_view text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Splits "a, 'b,c', d" at the commas that stand outside single quotes.
std::vector<std::string> split_parameters(std::string_view text) {
  std::vector<std::string> out;
  std::string current;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\'') {
      if (quoted && i + 1 < text.size() && text[i + 1] == '\'') {
        current += "''";
        ++i;
        continue;
      }
      quoted = !quoted;
    }
    if (c == ',' && !quoted) {
      out.push_back(collapse_blanks(current));
      current.clear();
      continue;
    }
    current += c;
  }
  if (!collapse_blanks(current).empty() || !out.empty()) out.push_back(collapse_blanks(current));
  return out;
}

std::string unquote_label(const std::string& quoted) {
  if (quoted.size() < 2 || quoted.front() != '\'' || quoted.back() != '\'') return quoted;
  std::string out;
  for (std::size_t i = 1; i + 1 < quoted.size(); ++i) {
    out += quoted[i];
    if (quoted[i] == '\'' && i + 2 < quoted.size() && quoted[i + 1] == '\'') ++i;
  }
  return out;
}

bool is_integer_base(const std::string& base) {
  static const char* const names[] = {"int", "integer", "int4", "bigint", "int8", "smallint", "int2", "mediumint", "tinyint"};
  return std::any_of(std::begin(names), std::end(names), [&](const char* n) { return base == n; });
}

std::string canonical_base(const std::string& base) {
  if (base == "int" || base == "int4" || base == "integer") return "INTEGER";
  if (base == "int8") return "BIGINT";
  if (base == "int2") return "SMALLINT";
  if (base == "bool") return "BOOLEAN";
  if (base == "character varying") return "VARCHAR";
  if (base == "character") return "CHAR";
  if (base == "timestamp without time zone") return "TIMESTAMP";
  if (base == "time without time zone") return "TIME";
  std::string out = base;
  for (auto& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

std::string type_declaration(std::string_view base, const std::vector<std::string>& parameters) {
  std::string out = canonical_base(lower(collapse_blanks(base)));
  if (parameters.empty()) return out;
  out += '(';
  for (std::size_t i = 0; i < parameters.size(); ++i) out += (i ? ", " : "") + parameters[i];
  return out + ')';
}

std::string enum_declaration(const std::vector<std::string>& labels) {
  std::string out = "ENUM(";
  for (std::size_t i = 0; i < labels.size(); ++i) {
    if (i) out += ", ";
    out += '\'';
    for (char c : labels[i]) {
      if (c == '\'') out += '\'';
      out += c;
    }
    out += '\'';
  }
  return out + ')';
}

std::string normalise_declaration(std::string_view declared) {
  const std::string text = collapse_blanks(declared);
  if (text.empty()) return "";
  const auto open = text.find('(');
  const std::string base = lower(collapse_blanks(text.substr(0, open)));
  std::vector<std::string> parameters;
  if (open != std::string::npos) {
    // The parameters run to the closing parenthesis that stands outside quotes.
    bool quoted = false;
    std::size_t close = std::string::npos;
    for (std::size_t i = open + 1; i < text.size(); ++i) {
      if (text[i] == '\'') quoted = !quoted;
      if (text[i] == ')' && !quoted) {
        close = i;
        break;
      }
    }
    parameters = split_parameters(std::string_view(text).substr(open + 1, (close == std::string::npos ? text.size() : close) - open - 1));
  }
  if (base == "enum") {
    std::vector<std::string> labels;
    for (const auto& p : parameters) labels.push_back(unquote_label(p));
    return enum_declaration(labels);
  }
  if (base == "tinyint" && parameters.size() == 1 && parameters[0] == "1") return "BOOLEAN";
  // An integer's display width ("int(11)") says nothing about its values.
  if (is_integer_base(base)) return type_declaration(base);
  return type_declaration(base, parameters);
}

std::string text_of(const hostkit::Value& v) {
  if (v.is_null()) return "";
  return v.is_text() ? v.as_text() : v.to_text();
}

std::optional<std::string> optional_text(const hostkit::Value& v) {
  if (v.is_null()) return std::nullopt;
  return text_of(v);
}

long long int_of(const hostkit::Value& v) {
  if (v.is_int()) return v.as_int();
  if (v.is_bool()) return v.as_bool() ? 1 : 0;
  if (v.is_real()) return static_cast<long long>(v.as_real());
  if (v.is_text()) {
    long long out = 0;
    const std::string& t = v.as_text();
    std::from_chars(t.data(), t.data() + t.size(), out);
    return out;
  }
  return 0;
}

namespace {

// Closes the connection when the read ends, whatever the outcome.
struct ClosingConnection {
  std::unique_ptr<hostkit::db::Connection> connection;
  ~ClosingConnection() {
    if (connection) {
      try {
        connection->close();
      } catch (...) {
      }
    }
  }
};

bool read_through_odbc(const std::string& dialect) {
  return dialect != "sqlite" && dialect != "postgresql" && dialect != "postgres" && dialect != "mysql" &&
         dialect != "mariadb";
}

}  // namespace

DatabaseCatalog read_catalog(const hostkit::db::Engine& engine) {
  const std::string dialect = engine.dialect();
  if (read_through_odbc(dialect)) return read_odbc_catalog(engine.url());
  ClosingConnection guard{engine.connect()};
  hostkit::db::Connection& connection = *guard.connection;
  if (dialect == "sqlite") return read_sqlite_catalog(connection);
  if (dialect == "mysql" || dialect == "mariadb") return read_mysql_catalog(connection);
  return read_postgresql_catalog(connection);
}

std::optional<std::string> read_catalog_fingerprint(const hostkit::db::Engine& engine) {
  const std::string dialect = engine.dialect();
  if (read_through_odbc(dialect)) return std::nullopt;
  ClosingConnection guard{engine.connect()};
  hostkit::db::Connection& connection = *guard.connection;
  if (dialect == "sqlite") return read_sqlite_catalog_fingerprint(connection);
  if (dialect == "mysql" || dialect == "mariadb") return read_mysql_catalog_fingerprint(connection);
  return read_postgresql_catalog_fingerprint(connection);
}

void finish_catalog(DatabaseCatalog& catalog) {
  std::erase_if(catalog.tables, [](const CatalogTable& t) { return t.name.empty(); });
  std::stable_sort(catalog.tables.begin(), catalog.tables.end(),
                   [](const CatalogTable& a, const CatalogTable& b) { return a.name < b.name; });
}

}  // namespace zembrota::schema_loader::detail
