// The synonyms page of the console: a locale's vocabulary read from the host's
// copy (else the template) and replaced in the host's copy, after the new and
// changed colloquial terms passed the check that `zembrota synonyms save`
// runs too.
#include <algorithm>

#include "modules/nlp/answering/ask_answerer/colloquial_definition_check.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/nl_endpoints/console.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::nl_endpoints {
namespace {

namespace sl = schema_loader;

void require_supported(const std::string& locale) {
  const auto& locales = _SUPPORTED_SYNONYM_LANGUAGES();
  if (std::find(locales.begin(), locales.end(), locale) == locales.end())
    throw hostkit::http::HttpError(400, "Unsupported locale: " + locale);
}

Json rows_json(const Frame& table) {
  Json rows = Json::array();
  for (std::size_t r = 0; r < table.rows(); ++r) {
    Json row = Json::object();
    for (const auto& column : sl::SYNONYMS_COLUMNS()) {
      const Value& v = table.at(r, column);
      row[column] = v.is_null() ? std::string() : v.to_text();
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

// A cell as the file stores it: empty for a missing key, null, false, zero and
// empty values; the text form of anything else; whitespace collapsed.
std::optional<std::string> cell_text(const Json& value) {
  if (value.is_array() || value.is_object()) {
    if (!value.empty()) return std::nullopt;
    return std::string();
  }
  if (!compat::truthy(value)) return std::string();
  return py_text::collapse_whitespace(compat::py_str(value));
}

// The request's rows normalised, in order, the rows without a term, synonym
// or keyword type dropped. Refuses the request (422, naming each row) when a
// row is not a mapping of texts or a cell is too long.
Frame cleaned_rows(const Json& rows) {
  Json rejected = Json::array();
  std::vector<std::vector<Value>> kept;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    if (!row.is_object()) {
      rejected.push_back({{"row", i}, {"reason", "A row must be an object of term, synonym, keyword_type and interpretation."}});
      continue;
    }
    std::vector<Value> cells;
    for (const auto& column : sl::SYNONYMS_COLUMNS()) {
      const auto text = cell_text(row.contains(column) ? row[column] : Json());
      if (!text) {
        rejected.push_back({{"row", i}, {"column", column}, {"reason", "A cell must be a text."}});
      } else if (text->size() > kConsoleTextLimit) {
        rejected.push_back({{"row", i},
                            {"column", column},
                            {"reason", "A cell must not be longer than " + std::to_string(kConsoleTextLimit) +
                                           " characters."}});
      }
      cells.emplace_back(text.value_or(std::string()));
    }
    if (!cells[0].as_text().empty() && !cells[1].as_text().empty() && !cells[2].as_text().empty())
      kept.push_back(std::move(cells));
  }
  if (!rejected.empty())
    throw hostkit::http::HttpError::with_json_detail(
        422, Json{{"message", "Some rows are not valid; nothing was saved."}, {"rejected", std::move(rejected)}});
  return Frame::from_rows(sl::SYNONYMS_COLUMNS(), kept);
}

}  // namespace

std::string _host_synonyms_path(const std::string& locale) { return sl::host_synonyms_path(locale); }

std::string _package_synonyms_path(const std::string& locale) {
  return (data_substrate::packaged_nlp_dir() / "config" / "synonyms" / ("synonyms_" + locale + ".csv")).string();
}

std::string _resolve_synonyms_path(const std::string& locale) { return sl::synonyms_file_path(locale); }

Json get_synonyms(const std::string& locale) {
  require_supported(locale);
  const std::string path = _resolve_synonyms_path(locale);
  Json rows;
  try {
    rows = rows_json(sl::read_synonyms_csv(path));
  } catch (const std::exception& e) {
    throw hostkit::http::HttpError(500, std::string("Could not read synonyms: ") + e.what());
  }
  return Json{{"locale", locale}, {"rows", std::move(rows)}, {"path", path}};
}

Json update_synonyms(const std::string& locale, const Json& body) {
  require_supported(locale);
  // The file is replaced by what is sent: emptying it takes "rows": [].
  hostkit::http::require_members(body, {"rows"}, "send \"rows\": [] to empty the vocabulary");
  const Json& rows = body["rows"];
  if (!rows.is_array()) throw hostkit::http::HttpError(400, "'rows' must be an array");
  auto table = std::make_shared<const Frame>(cleaned_rows(rows));
  if (!rows.empty() && table->rows() == 0)
    throw hostkit::http::HttpError::with_json_detail(
        422, Json{{"message", "No row has a term, a synonym and a keyword_type; nothing was saved (send \"rows\": [] "
                              "to empty the vocabulary)."},
                  {"rejected", Json::array()}});
  // The check parses and previews each definition; it holds no lock.
  const auto results = ask_answerer::check_synonyms_save(table, locale);
  Json checked = Json::array();
  bool valid = true;
  for (const auto& r : results) {
    checked.push_back(r.to_json());
    valid = valid && r.valid;
  }
  if (!valid)
    throw hostkit::http::HttpError::with_json_detail(
        422, Json{{"message", "Some colloquial terms are not valid; nothing was saved."},
                  {"colloquial_lexicon", std::move(checked)}});
  sl::write_synonyms_csv(_host_synonyms_path(locale), *table, locale);
  return Json{{"status", "ok"},
              {"locale", locale},
              {"rows_written", table->rows()},
              {"colloquial_lexicon", std::move(checked)}};
}

}  // namespace zembrota::nl_endpoints
