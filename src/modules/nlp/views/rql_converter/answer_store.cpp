/*
 * Moves an answer record from waiting to converted, and writes the HTML pieces that report on it.
 * The conversion entry first checks the record with the gate, then hands the new query to the
 * store, which repeats the same status and dialect test inside its UPDATE. That second test is the
 * one that counts, because the record in memory may be out of date by then. The report helpers
 * touch no database and escape the texts they are given.
 */
#include "modules/nlp/views/rql_converter/answer_store.h"

#include <nlohmann/json.hpp>

#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter::detail {

// A null or a number gives empty text, so a record without a status fails the gate below.
std::string text_field(const hostkit::Record& record, const char* field) {
  const hostkit::Value& value = record.get(field);
  return value.is_text() ? value.as_text() : std::string();
}

// Both comparisons are exact, so a dialect written "rql" does not pass.
bool waits_for_conversion(const hostkit::Record& NLAnswer_entity) {
  return text_field(NLAnswer_entity, "db_query_string_creation_status") == kQueryStringNotYetCreated &&
         text_field(NLAnswer_entity, "db_query_dialect") == "RQL";
}

std::string parameters_json(const hostkit::db::Params& parameters) {
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& parameter : parameters) {
    const hostkit::Value& v = parameter.value;
    // Numbers, booleans and nulls keep their JSON type; other values are written as text. A
    // minimum of 5000 stays a number rather than becoming "5000". If a name occurs twice, the
    // later value replaces the earlier one.
    if (v.is_int()) object[parameter.name] = v.as_int();
    else if (v.is_real()) object[parameter.name] = v.as_real();
    else if (v.is_bool()) object[parameter.name] = v.as_bool();
    else if (v.is_null()) object[parameter.name] = nullptr;
    else object[parameter.name] = v.to_text();
  }
  return compat::json_dumps(object, {.ensure_ascii = false});
}

bool store_converted_query(hostkit::Session& session, hostkit::Record& NLAnswer_entity, const ConvertedQuery& converted) {
  const hostkit::Model& model = hostkit::host_models().NLAnswer;
  const std::string dialect = session.dialect();
  const auto q = [&](std::string_view name) { return hostkit::db::quote_identifier(name, dialect); };
  hostkit::db::Params params;
  params.emplace_back("description", hostkit::Value(std::string(kConvertedFromPrefix) + converted.former_query));
  params.emplace_back("query", hostkit::Value(converted.query));
  params.emplace_back("created", hostkit::Value(std::string(kQueryStringCreatedFromDescription)));
  params.emplace_back("dialect", hostkit::Value(converted.dialect));
  // No parameters: null, as for a query that was never converted.
  hostkit::Value stored_parameters;
  if (!converted.parameters.empty()) stored_parameters = hostkit::Value(parameters_json(converted.parameters));
  params.emplace_back("parameters", std::move(stored_parameters));
  params.emplace_back("eid", NLAnswer_entity.pk());
  params.emplace_back("waiting", hostkit::Value(std::string(kQueryStringNotYetCreated)));
  params.emplace_back("rql", hostkit::Value("RQL"));
  std::string set = q("nl_answer_description") + " = :description, " + q("db_query_string") + " = :query, " +
                    q("db_query_string_creation_status") + " = :created, " + q("db_query_dialect") + " = :dialect, " +
                    q("db_query_parameters") + " = :parameters";
  // The column and its binding are added together, so the statement never names a parameter that
  // has no value.
  if (converted.nl_sentence) {
    set = q("nl_sentence") + " = :sentence, " + set;
    params.emplace_back("sentence", hostkit::Value(*converted.nl_sentence));
  }
  // The status test makes the update its own lock: of two conversions of one
  // record, the second finds it converted and changes nothing.
  const std::string sql = "UPDATE " + q(model.table_name) + " SET " + set + " WHERE " + q("eid") + " = :eid AND " +
                          q("db_query_string_creation_status") + " = :waiting AND " + q("db_query_dialect") + " = :rql";
  try {
    const hostkit::db::Result result = session.execute(sql, params);
    // A count of 0 means no row with this eid was still waiting, which also covers a record
    // deleted in the meantime.
    if (result.rowcount != 1) {
      session.rollback();
      return false;
    }
    session.commit();
  } catch (...) {
    // Also reached when the commit itself fails. The exception is passed on unchanged after the
    // rollback.
    session.rollback();
    throw;
  }
  // Brings the caller's copy in line with the row, so a report written afterwards shows the stored
  // query. If the record cannot be found again the old copy stays, and the result is still true
  // because the write was committed.
  if (auto reloaded = session.get(model, NLAnswer_entity.pk())) NLAnswer_entity = std::move(*reloaded);
  return true;
}

std::string report_text(std::string_view text, bool line_breaks) {
  // Escaping comes before the line breaks are put in; the other way round, the added tags would be
  // escaped and shown as text.
  std::string escaped = compat::html_escape(text);
  if (!line_breaks) return escaped;
  std::string out;
  for (char c : escaped) {
    if (c == '\n')
      out += "<br>";
    else
      out += c;
  }
  return out;
}

std::string report_heading(std::string_view english_heading) {
  return "<h2>" + report_text(hostkit::_(english_heading), false) + "</h2>" + "<hr>";
}

std::string parsed_elements_block(const data_substrate::RqlSections& parsed_rql) {
  std::string block;
  // Absent clauses and empty ones are both skipped. Line feeds inside a clause stay as they are,
  // so a clause written over two lines remains one entry.
  for (const auto& [name, text] : parsed_rql)
    if (text && !text->empty()) block += name + ": " + report_text(*text, false) + "<br><br>";
  return block;
}

}  // namespace zembrota::rql_converter::detail
