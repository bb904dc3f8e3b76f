/*
 * Builds nested HTML from a result set by resolving its cells to records and showing each such
 * record with its children below it. show_decomposition drives the walk and asks related for the
 * record, its type name and, through children_html, its child records; related answers from the
 * record itself or by selects on foreign keys and link tables. The type name picks the candidate
 * relations from the schema frame, chosen_relation_rows narrows them and is_composite lets the
 * child relations through. The HTML gathers in one string, which is returned and, if asked,
 * written at the end.
 */
#include "modules/nlp/answering/action_executor/decomposition.h"

#include "hostkit/i18n.h"
#include "hostkit/session.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/cards/details.h"
#include "modules/nlp/platform/result_views/rset_html.h"

namespace zembrota::action_executor {
namespace {

namespace ds = data_substrate;
namespace rv = result_views;
using hostkit::_;

ds::PN_Rset records_rset(std::vector<hostkit::Record> records) {
  ds::RsetRows rows;
  for (auto& r : records) rows.emplace_back(std::move(r));
  // Counted before the move below, which would leave nothing to count.
  const auto count = static_cast<long long>(rows.size());
  return ds::PN_Rset(std::move(rows), std::nullopt, "", count);
}

// Empty text stands for a missing column as well as for a cell that holds no text, so callers can
// compare the result without checking first.
std::string text_cell(const Frame& f, std::size_t row, const char* column) {
  if (!f.has_column(column)) return {};
  const hostkit::Value& v = f.at(row, column);
  return v.is_text() ? v.as_text() : std::string();
}

// A link model: its own eid plus eid_from and eid_to.
bool is_link_model(const hostkit::Model& m) {
  return m.columns.size() == 3 && m.column("eid_from") && m.column("eid_to");
}

// The records of `target` that `rel` relates `record` to, through its link
// table when it has one.
std::vector<hostkit::Record> follow(hostkit::Session& session, const hostkit::Record& record,
                                    const hostkit::Relationship& rel, const hostkit::Model& target) {
  const hostkit::Model* link = hostkit::link_model_of(rel);
  if (!link) return session.select(target, rel.remote_column + " = :v", {{"v", record.get(rel.local_column)}});
  std::vector<hostkit::Record> out;
  // With a link table there is one select for the link rows and one more for each of them: link
  // rows pointing to 7 and 9 make three selects in all. A target linked twice comes out twice.
  for (const auto& l : session.select(*link, rel.secondary_local_column + " = :v", {{"v", record.get(rel.local_column)}}))
    for (auto& r : session.select(target, rel.remote_column + " = :v", {{"v", l.get(rel.secondary_remote_column)}}))
      out.push_back(std::move(r));
  return out;
}

std::vector<hostkit::Record> follow_relationship(const hostkit::Record& record, std::string_view name, bool as_subject) {
  const hostkit::Model& model = record.model();
  auto session = hostkit::get_session();
  // Declared relationships are tried only from the subject side, and the first match by name or by
  // target class wins; a match whose target model is not found is passed over. After that the name
  // is taken as a link model's class name.
  if (as_subject) {
    for (const auto& r : model.relationships)
      if (r.name == name || r.target == name)
        if (const hostkit::Model* target = hostkit::find_model(r.target)) return follow(*session, record, r, *target);
  }
  if (const hostkit::Model* link = hostkit::find_model(name); link && is_link_model(*link)) {
    // For a subject record with key 5 the link rows with eid_from = 5 are read and their eid_to
    // values looked up; for an object the two columns swap.
    const std::string near = as_subject ? "eid_from" : "eid_to", far = as_subject ? "eid_to" : "eid_from";
    const auto* far_column = link->column(far);
    // The far table is the part of the foreign key before the dot, so "company.eid" gives
    // "company"; a key without a dot is taken whole.
    const std::string far_table = far_column ? far_column->foreign_key.substr(0, far_column->foreign_key.find('.')) : "";
    const hostkit::Model* target = hostkit::find_model_by_table(far_table);
    if (!target) return {};
    std::vector<hostkit::Record> out;
    for (const auto& l : session->select(*link, near + " = :v", {{"v", record.pk()}}))
      for (auto& r : session->select(*target, "eid = :v", {{"v", l.get(far)}})) out.push_back(std::move(r));
    return out;
  }
  return {};
}

std::string view_type_for(const hostkit::Record& entity, long long rowcount) {
  const hostkit::Value& threshold = entity.get("large_row_threshold");
  // Strictly above the threshold: with 100, a set of 100 rows keeps the normal view and 101 rows
  // take the large one. A threshold that is no integer never counts as passed.
  const bool large = threshold.is_int() && rowcount > threshold.as_int();
  const hostkit::Value& v = entity.get(large ? "nl_sentence_large_results_view_type" : "nl_sentence_view_type");
  return v.is_text() ? v.as_text() : std::string("table");
}

bool is_composite(const Frame& relations, std::size_t row) {
  const std::string cardinality = text_cell(relations, row, "CARDINALITY");
  // Four exact cardinalities are enough by themselves; for others the COMPOSITE cell must be
  // "object".
  for (const char* c : {"+1", "+?", "*1", "*?"})
    if (cardinality == c) return true;
  return text_cell(relations, row, "COMPOSITE") == "object";
}

std::string children_html(const hostkit::View& view, const hostkit::Record& entity, const hostkit::Record& main_entity,
                          const Frame& candidates) {
  std::string out;
  for (std::size_t r = 0; r < candidates.rows(); ++r) {
    if (!is_composite(candidates, r)) continue;
    const std::string child_type = text_cell(candidates, r, "OBJECT_ENTITY_TYPE_NAME");
    const ds::PN_Rset children = related(main_entity, text_cell(candidates, r, "ENTITY_RELATION_NAME"), "subject");
    if (children.rowcount <= 0) continue;
    out += "<h3>" + compat::html_escape(_("The following are my")) + " " + compat::html_escape(_(child_type)) + "</h3><hr>";
    // The section wraps the child rows in the returned HTML (written with it
    // when the caller writes the whole).
    const hostkit::View no_view;
    out += rv::render_results_details_header(no_view, {.details_bar_text = compat::html_escape(_("Show/Hide breakdown")),
                                                    .shown_by_default = true});
    out += rv::pn_render_html_from_rset(view, children, view_type_for(entity, children.rowcount));
    out += rv::render_results_details_footer(no_view);
  }
  return out;
}

// The rows of the relation chosen among the type's relations; with no verb
// to choose by, the first relation of the table.
Frame chosen_relation_rows(const sro_query_builder::AllRelationNames& candidates) {
  if (candidates.relation_names.rows() > 0 || candidates.possible_relation_names.rows() == 0)
    return candidates.relation_names;
  const Frame& possible = candidates.possible_relation_names;
  const std::string first = text_cell(possible, 0, "ENTITY_RELATION_NAME");
  // Keeps every row bearing that name, not the first alone.
  return possible.filter([&](const RowRef& r) { return r["ENTITY_RELATION_NAME"] == hostkit::Value(first); });
}

}  // namespace

ds::PN_Rset related(const hostkit::Record& record, std::string_view relation_name, std::string_view role) {
  if (relation_name == "identity") return records_rset({record});
  if (relation_name == "is_instance_of") {
    ds::RsetRows rows;
    rows.emplace_back(hostkit::db::Row{record.pk(), hostkit::Value("is_instance_of"), hostkit::Value(record.model().class_name)});
    return ds::PN_Rset(std::move(rows), std::nullopt, "", 1);
  }
  // Whatever is not "object" counts as the subject role, an empty role included.
  return records_rset(follow_relationship(record, relation_name, role != "object"));
}

std::string show_decomposition(const hostkit::View& view, const hostkit::Record& entity, const ds::PN_Rset& resulting_rset,
                               const Frame& schema_relations, bool show) {
  std::string content;
  long long row_index = 0;
  for (const auto& row : resulting_rset.rset.value_or(ds::RsetRows{})) {
    const std::size_t width = std::holds_alternative<hostkit::Record>(row) ? 1 : std::get<hostkit::db::Row>(row).size();
    for (std::size_t column = 0; column < width; ++column) {
      std::optional<hostkit::Record> main_entity;
      try {
        // Cells that name no record, whether get_entity returns nothing or throws, are skipped
        // without a trace in the HTML.
        main_entity = resulting_rset.get_entity(row_index, static_cast<long long>(column));
      } catch (const std::exception&) {
      }
      if (!main_entity) continue;
      const ds::PN_Rset own = related(*main_entity, "identity", "subject");
      const ds::PN_Rset instance = related(*main_entity, "is_instance_of", "subject");
      const std::string type_name = compat::py_str(std::get<hostkit::db::Row>(instance[0]).at(2));
      const auto candidates =
          sro_query_builder::determine_all_relation_names_in_schema(type_name, "", "*", schema_relations, {.locale = "en"});
      // The indent grows by 40 pixels a column: the record in column 2 starts at 80px.
      content += "<div style=\"margin-left: " + std::to_string(column * 40) + "px;\"><h4>" +
                 compat::html_escape(_(type_name)) + ": " + compat::html_escape(hostkit::build_model_str_label(*main_entity)) +
                 "</h4><hr><br>";
      if (own.rowcount > 0) {
        // A failure here costs only the record's own table; the heading and the children still
        // follow. children_html below is outside the try, so its exceptions end the whole
        // decomposition.
        try {
          content += rv::pn_render_html_from_rset(view, own, view_type_for(entity, own.rowcount));
        } catch (const std::exception&) {
        }
      }
      content += "<br>";
      const Frame chosen = chosen_relation_rows(candidates);
      if (chosen.rows() > 0) content += children_html(view, entity, *main_entity, chosen);
      content += "</div>";
    }
    content += "<br>";
    ++row_index;
  }
  if (show && view.has_writer()) view.w(content);
  return content;
}

}  // namespace zembrota::action_executor
