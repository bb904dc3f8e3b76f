// The RQL to ORM conversion entry: the gate, the spec, the report (clauses,
// the spec as JSON, the joins) and the store under the dialect "ORM".
#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/views/rql_converter/answer_store.h"
#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

using detail::report_heading;
using detail::report_text;

// A missing key and a null both give the fallback; a value that is no text is written in its
// Python form.
std::string cell(const json& entry, const char* key, const std::string& fallback = "") {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return fallback;
  return it->is_string() ? it->get<std::string>() : compat::py_str(*it);
}

std::string joins_section(const json& spec) {
  std::string section = report_heading("Join Resolution:");
  // A spec without "joins" is treated like one with an empty list, and both lead to the notice
  // instead of a table.
  const json joins = spec.contains("joins") ? spec["joins"] : json::array();
  if (joins.empty())
    return section + "<div>" + report_text(hostkit::_("No relationship joins were generated."), false) + "</div>";
  section +=
      "<table border='1' cellpadding='6' cellspacing='0'><tr><th>Left Model</th><th>RQL Relation</th>"
      "<th>ORM Relationship</th><th>Join Type</th></tr>";
  for (const auto& join : joins) {
    // The relationship key also fills the RQL Relation column when the join records no
    // "source_rel"; a join without a type is shown as "inner".
    const std::string rel = cell(join, "rel");
    section += "<tr><td>" + report_text(cell(join, "left"), false) + "</td><td>" +
               report_text(cell(join, "source_rel", rel), false) + "</td><td>" + report_text(rel, false) +
               "</td><td>" + report_text(cell(join, "type", "inner"), false) + "</td></tr>";
  }
  return section + "</table>";
}

}  // namespace

// Gate, conversion, report and store run in this order. The conversion throws RqlError on a query
// it cannot express, and because it runs before the store, nothing has been written by then.
OrmQueryConversion convert_rql_to_orm_query(hostkit::Record NLAnswer_entity, hostkit::Session& session) {
  if (!detail::waits_for_conversion(NLAnswer_entity))
    return {std::move(NLAnswer_entity), json::object(), std::string(kQueryStringAlreadyCreatedReport)};
  const std::string rql = detail::text_field(NLAnswer_entity, "db_query_string");
  // The same object must serve until the store below, since converting the query fills the
  // parameters that are saved with the spec.
  OrmConversion conversion;
  json orm_spec = conversion._convert_rql_to_orm_spec(rql);

  std::string view_content = report_heading("RQL elements:");
  view_content += detail::parsed_elements_block(data_substrate::parse_query_sections(rql));
  view_content += report_heading("ORM JSON spec:");
  // One JSON text serves both the report and the store, so the reader sees exactly what is saved.
  const std::string orm_spec_json = compat::json_dumps(orm_spec, {.indent = 2});
  view_content += "<pre>" + report_text(orm_spec_json, false) + "</pre>";
  view_content += joins_section(orm_spec);

  const bool stored = detail::store_converted_query(session, NLAnswer_entity,
                                                    {.former_query = rql,
                                                     .query = orm_spec_json,
                                                     .dialect = "ORM",
                                                     .parameters = conversion.parameters()});
  // A refused store gives the same answer as the gate: an empty spec and the fixed report, with
  // the report built above discarded.
  if (!stored) return {std::move(NLAnswer_entity), json::object(), std::string(kQueryStringAlreadyCreatedReport)};
  return {std::move(NLAnswer_entity), std::move(orm_spec), std::move(view_content)};
}

}  // namespace zembrota::rql_converter
