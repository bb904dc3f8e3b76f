#include "modules/nlp/answering/ask_answerer/colloquial_definition_check.h"

#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/colloquial_lexicon/matching.h"
#include "modules/nlp/native_road/colloquial_lexicon/sentence_context.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::ask_answerer {
namespace {

namespace sqb = sro_query_builder;
namespace text = similarity_core::text;
using data_substrate::DbConnector;
using hostkit::_;
using compat::PyValue;

constexpr const char* kPreviewAlias = "pn_colloquial_term_preview";

std::string text_field(const hostkit::Record& record, const char* field) {
  const hostkit::Value& v = record.get(field);
  return v.is_text() ? v.as_text() : "";
}

std::string connector_name(const std::optional<DbConnector>& connector) {
  if (connector) {
    if (auto alias = text_field(*connector, "database_alias"); !alias.empty()) return alias;
    if (auto name = text_field(*connector, "database_name"); !name.empty()) return name;
  }
  return "";
}

struct AnsweringSchema {
  schema_loader::SchemaPtr schema;
  std::optional<DbConnector> connector;  // none: the application's own database
};

// The schema answering would start from: the connector's, else (or when its
// introspection fails) the application's own.
AnsweringSchema load_answering_schema(const hostkit::Record& sentence, const DbConnector& connector,
                                      const std::string& locale) {
  if (!data_substrate::_is_local_connector(&connector)) {
    try {
      return {schema_loader::schema_loader_data_model_for_answering(connector, locale), connector};
    } catch (const std::exception& e) {
      const std::string name = connector_name(connector);
      hostkit::pn_log(1, {"Schema introspection failed for \"" + (name.empty() ? std::string("unknown") : name) +
                              "\" \xE2\x80\x94 falling back to in-memory schema:",
                          e.what()});
    }
  }
  return {schema_loader::schema_loader_data_model_in_memory_db(nullptr, &sentence, nullptr), std::nullopt};
}

// The action of the first main sub-sentence that has a verb, or none.
std::optional<std::string> interpretation_action(const std::vector<svo_reader::SVO_sub_sentence_class>& records,
                                                 const std::string& locale, const sqb::SynonymsTable& synonyms_df,
                                                 PyValue& specifics) {
  for (const auto& record : records) {
    if (record.type.find("Sentence") == std::string::npos || !record.verb_tokens || record.verb_tokens->empty()) continue;
    auto decided = ask_answerer::determine_action_of_sub_sentence(record, locale, synonyms_df);
    PyValue::Items items;
    for (auto& word : decided.action_specifics) items.push_back(PyValue::str(std::move(word)));
    specifics = PyValue::list(std::move(items));
    return decided.action_to_execute;
  }
  return std::nullopt;
}

bool has_where_clause(const sqb::SRO_sentence_schema_class& schema) {
  return ascii_upper(schema.sentence_executable_command.value_or("")).find("WHERE") != std::string::npos;
}

std::string trimmed_command(const std::optional<std::string>& command) { return text::strip(command.value_or("")); }

// Surrounding white space, then trailing ";" characters, go.
std::string without_trailing_semicolons(const std::string& sql) {
  std::string out = text::strip(sql);
  while (!out.empty() && out.back() == ';') out.pop_back();
  return out;
}

data_substrate::QueryResult run_preview(const std::string& sql, const std::optional<DbConnector>& connector,
                                        std::optional<long long> row_limit) {
  data_substrate::ExecuteSqlOptions options{
      .pn_action = "colloquial_term_preview",
      .max_retries = 0,
      .use_db_query_if_available = false,
      .results_row_limit = row_limit,
      .readable_df_values_with_entity_names = false,
      .execute_mutable_command = false,
      .DbConnector_entity = connector ? &*connector : nullptr,
      .timeout_ms = 60000,
  };
  data_substrate::QueryResult result = data_substrate::pn_execute_sql(sql, options);
  if (result.connection) {
    try {
      result.connection->close();
    } catch (const std::exception&) {
      // The preview has its rows; a failed close changes nothing for it.
    }
  }
  return result;
}

std::string term_key(const std::string& synonym) {
  std::string key;
  for (const std::string& word : text::split(text::lower(synonym))) key += (key.empty() ? "" : " ") + word;
  return key;
}

std::string cell_text(const Frame& table, const char* column, std::size_t row) {
  if (!table.has_column(column)) return "";
  const Value& v = table.column(column)[row];
  if (is_missing(v)) return "";
  return v.is_text() ? v.as_text() : v.to_text();
}

ColloquialCheckResult failed_result(const std::string& term, const std::string& synonym, const std::string& interpretation,
                                    std::string message) {
  ColloquialCheckResult result{term, synonym, interpretation};
  result.errors.push_back(std::move(message));
  return result;
}

}  // namespace

nlohmann::ordered_json ColloquialCheckResult::to_json() const {
  nlohmann::ordered_json j;
  j["term"] = term;
  j["synonym"] = synonym;
  j["interpretation"] = interpretation;
  j["valid"] = valid;
  j["errors"] = errors;
  j["sql"] = sql;
  j["database"] = database;
  j["row_count"] = row_count ? nlohmann::ordered_json(*row_count) : nlohmann::ordered_json(nullptr);
  j["sample_columns"] = sample_columns;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  for (const auto& row : sample_rows) {
    nlohmann::ordered_json cells = nlohmann::ordered_json::array();
    for (const auto& cell : row) cells.push_back(cell ? nlohmann::ordered_json(*cell) : nlohmann::ordered_json(nullptr));
    rows.push_back(std::move(cells));
  }
  j["sample_rows"] = std::move(rows);
  if (row_index) j["row_index"] = *row_index;
  return j;
}

std::optional<std::string> _first_schema_entity_type_name(
    const std::vector<sqb::SRO_sentence_schema_class>& SRO_sentence_schemas) {
  std::optional<std::string> found;
  auto look = [&found](const sqb::Element& element, auto& self) -> void {
    if (found) return;
    if (const sqb::ElementList* items = element.items()) {
      for (const sqb::Element& item : *items) self(item, self);
    } else if (const auto* entity_type = element.entity_type(); entity_type && !entity_type->schema_entity_type_name.empty()) {
      found = entity_type->schema_entity_type_name;
    }
  };
  for (const auto& schema : SRO_sentence_schemas)
    for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
      if (*list)
        for (const sqb::Element& element : **list) look(element, look);
  return found;
}

PreviewRows _preview_rows(const std::string& sql, const std::optional<DbConnector>& DbConnector_entity) {
  PreviewRows preview;
  auto counted = run_preview("SELECT COUNT(*) FROM (" + without_trailing_semicolons(sql) + ") " + kPreviewAlias,
                             DbConnector_entity, std::nullopt);
  if (counted.success && counted.df().rows() > 0 && counted.df().cols() > 0) {
    const Value& v = counted.df().column_at(0)[0];
    if (v.is_int()) preview.row_count = v.as_int();
    else if (v.is_real() && !is_missing(v)) preview.row_count = static_cast<long long>(v.as_real());
  }
  auto sample = run_preview(sql, DbConnector_entity, static_cast<long long>(colloquial_lexicon::COLLOQUIAL_PREVIEW_SAMPLE_ROWS));
  if (!sample.success) return preview;
  const Frame& df = sample.df();
  preview.columns = df.column_names();
  for (std::size_t r = 0; r < std::min(df.rows(), colloquial_lexicon::COLLOQUIAL_PREVIEW_SAMPLE_ROWS); ++r) {
    std::vector<std::optional<std::string>> row;
    for (std::size_t c = 0; c < df.cols(); ++c) {
      const Value& v = df.column_at(c)[r];
      row.push_back(v.is_null() ? std::nullopt : std::optional<std::string>(v.is_real() ? compat::float_repr(v.as_real()) : v.to_text()));
    }
    preview.rows.push_back(std::move(row));
  }
  return preview;
}

ColloquialCheckResult validate_colloquial_term_definition(const std::string& term, const std::string& synonym,
                                                          const std::string& interpretation, const std::string& locale,
                                                          const sqb::SynonymsTable& synonyms_df) {
  ColloquialCheckResult result{term, synonym, interpretation};
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence", Value(interpretation));
  sentence.set("nl_sentence_language", Value(locale));

  const std::string database_name = data_substrate::pn_obtain_config()->get("nlp", "default_database_name", "");
  const DbConnector start = data_substrate::pn_obtain_db_connector(Value(database_name)).first;
  AnsweringSchema answering = load_answering_schema(sentence, start, locale);
  // The definition's own locale pipeline: one per locale, so a check never
  // changes the pipeline an ask in another language is using.
  auto [nlp, pipeline_locale] = svo_reader::initialize_nlp(sentence, nullptr, &answering.schema->entity_attributes, false);
  std::vector<svo_reader::SVO_sub_sentence_class> records = colloquial_lexicon::parse_interpretation_into_SVO_structures(interpretation, *nlp);

  PyValue specifics = PyValue::list();
  if (interpretation_action(records, locale, synonyms_df, specifics) != std::optional<std::string>("vorodov")) {
    result.errors.push_back(fmt::format(
        fmt::runtime(_("The interpretation must be a Vorodov sentence, like \"Vorodov the {term} which has ...\".")),
        fmt::arg("term", term)));
    return result;
  }

  const schema_loader::SchemaPtr& schema = answering.schema;
  sqb::QueryDriverOptions driver{.locale = locale,
                                 .sentence_text = interpretation,
                                 .sentence_executable_command_type = "SQL",
                                 .sentence_action_to_execute = "vorodov",
                                 .sentence_action_specifics = specifics,
                                 .DbConnector_entity = answering.connector};
  sqb::QueryDriverResult converted = sqb::parse_SVO_structures_into_query_SRO_sentence_schemas_for_one_sentence(
      nullptr, &sentence, records, sqb::TableRef(schema, &schema->entity_types),
      sqb::AttributeTable(schema, &schema->entity_attributes), sqb::TableRef(schema, &schema->relations), synonyms_df,
      driver);

  std::vector<std::string> commands;
  for (const auto& s : converted.SRO_sentence_schemas) commands.push_back(trimmed_command(s.sentence_executable_command));
  for (const auto& command : commands)
    if (!command.empty()) result.sql += (result.sql.empty() ? "" : "\n") + command;
  const std::string database = connector_name(converted.DbConnector_entity_element);
  result.database = database.empty() ? _("Application's own Database") : database;
  if (result.sql.empty()) {
    result.errors.push_back(_("The interpretation could not be turned into a query on any database."));
    return result;
  }

  const std::optional<std::string> found = _first_schema_entity_type_name(converted.SRO_sentence_schemas);
  if (colloquial_lexicon::_normalized_name(found.value_or("")) != colloquial_lexicon::_normalized_name(term))
    result.errors.push_back(fmt::format(
        fmt::runtime(_("The interpretation is about \"{found}\", not about the term's entity type \"{term}\".")),
        fmt::arg("found", found && !found->empty() ? *found : "?"), fmt::arg("term", term)));
  bool filters = false;
  for (const auto& s : converted.SRO_sentence_schemas) filters = filters || has_where_clause(s);
  if (!filters) result.errors.push_back(_("The interpretation does not filter anything: its query has no WHERE clause."));

  if (result.errors.empty()) {
    // The first command that was composed (a schema without one is passed over).
    std::string previewed;
    for (const auto& command : commands)
      if (previewed.empty()) previewed = command;
    PreviewRows preview = _preview_rows(previewed, converted.DbConnector_entity_element);
    result.row_count = preview.row_count;
    result.sample_columns = std::move(preview.columns);
    result.sample_rows = std::move(preview.rows);
    result.valid = true;
  }
  return result;
}

std::vector<ColloquialCheckResult> validate_colloquial_term_definitions(const sqb::SynonymsTable& rows,
                                                                        const std::string& locale,
                                                                        const std::set<std::size_t>& unchanged_row_indexes) {
  std::vector<ColloquialCheckResult> results;
  if (!rows) return results;
  const Frame& table = *rows;
  auto is_colloquial = [&](std::size_t r) { return text::strip(cell_text(table, "keyword_type", r)) == colloquial_lexicon::COLLOQUIAL_TERM_KEYWORD_TYPE; };

  // The terms of the rows already saved count wherever those rows stand, so
  // that a new row repeating one of them further down is a duplicate too.
  std::set<std::string> terms_in_use;
  for (std::size_t r : unchanged_row_indexes)
    if (r < table.rows() && is_colloquial(r)) terms_in_use.insert(term_key(text::strip(cell_text(table, "synonym", r))));

  for (std::size_t r = 0; r < table.rows(); ++r) {
    if (!is_colloquial(r) || unchanged_row_indexes.count(r)) continue;
    const std::string term = text::strip(cell_text(table, "term", r));
    const std::string synonym = text::strip(cell_text(table, "synonym", r));
    const std::string interpretation = text::strip(cell_text(table, "interpretation", r));
    ColloquialCheckResult result;
    if (interpretation.empty()) {
      result = failed_result(term, synonym, interpretation, _("A colloquial term needs an interpretation."));
    } else {
      try {
        result = validate_colloquial_term_definition(term, synonym, interpretation, locale, rows);
      } catch (const std::exception& e) {
        hostkit::pn_log(1, {"Colloquial term", synonym, "could not be validated:", e.what()});
        result = failed_result(term, synonym, interpretation,
                               fmt::format(fmt::runtime(_("The interpretation could not be checked: {error}")),
                                           fmt::arg("error", e.what())));
      }
    }
    const std::string key = term_key(synonym);
    if (!terms_in_use.insert(key).second) {
      result.valid = false;
      result.errors.push_back(fmt::format(fmt::runtime(_("The colloquial term \"{synonym}\" is defined more than once.")),
                                          fmt::arg("synonym", synonym)));
    }
    result.row_index = r;
    results.push_back(std::move(result));
  }
  return results;
}

std::set<std::size_t> unchanged_synonyms_rows(const Frame& rows, const Frame* saved) {
  std::set<std::size_t> unchanged;
  if (!saved) return unchanged;
  static const char* const columns[] = {"term", "synonym", "keyword_type", "interpretation"};
  auto normalised_row = [](const Frame& table, std::size_t r) {
    std::vector<std::string> cells;
    for (const char* c : columns) cells.push_back(py_text::collapse_whitespace(cell_text(table, c, r)));
    return cells;
  };
  std::set<std::vector<std::string>> saved_rows;
  for (std::size_t r = 0; r < saved->rows(); ++r) saved_rows.insert(normalised_row(*saved, r));
  for (std::size_t r = 0; r < rows.rows(); ++r)
    if (saved_rows.count(normalised_row(rows, r))) unchanged.insert(r);
  return unchanged;
}

std::vector<ColloquialCheckResult> check_synonyms_save(const sqb::SynonymsTable& rows, const std::string& locale) {
  std::optional<Frame> saved;
  try {
    saved = schema_loader::read_synonyms_csv(schema_loader::synonyms_file_path(locale));
  } catch (const std::exception&) {
    // Nothing counts as saved: every colloquial term is checked.
  }
  const std::set<std::size_t> unchanged =
      rows ? unchanged_synonyms_rows(*rows, saved ? &*saved : nullptr) : std::set<std::size_t>{};
  return validate_colloquial_term_definitions(rows, locale, unchanged);
}

}  // namespace zembrota::ask_answerer
