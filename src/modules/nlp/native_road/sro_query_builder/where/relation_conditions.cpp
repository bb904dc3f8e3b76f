// The relation branch of the WHERE clause: RQL relation triples, and the SQL
// joins between a relation's two entity-type tables with the links they use
// (column by column from the relation table, or through the relation's link
// table).
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/link_roles.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/sro_query_builder/where/where_detail.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::sro_query_builder::where_detail {

namespace {

bool is_many_to_many_code(const Value& cardinality) {
  if (!cardinality.is_text()) return false;
  const std::string& code = cardinality.as_text();
  return code == "**" || code == "+*" || code == "*+";
}

// The relation's rows: subject, relation and object names equal, exactly.
Frame relation_rows(const Frame& schema_relations, const schema_relation_class& relation) {
  return schema_relations.filter([&](const RowRef& row) {
    auto same = [&](std::string_view column, const std::string& name) {
      const Value& cell = row[column];
      return cell.is_text() && cell.as_text() == name;
    };
    return same("SUBJECT_ENTITY_TYPE_NAME", relation.schema_relation_subject_name) &&
           same("ENTITY_RELATION_NAME", relation.schema_relation_name) &&
           same("OBJECT_ENTITY_TYPE_NAME", relation.schema_relation_object_name);
  });
}

struct JoinColumns {
  bool many_to_many = false;
  std::vector<std::string> subject_columns;
  std::vector<std::string> object_columns;
};

// The one end of a movement the ask's words point to ("flights leaving
// Bergen": the origin); None when they point to none or to both.
LinkRole asked_link_role(const ConversionState& state) {
  bool origin = false, destination = false;
  for (const accounting::AskToken& t : accounting::tokens_of_text(state.sentence_text)) {
    const LinkRole role = role_of_word(t.lower);
    origin = origin || role == LinkRole::Origin;
    destination = destination || role == LinkRole::Destination;
  }
  if (origin == destination) return LinkRole::None;
  return origin ? LinkRole::Origin : LinkRole::Destination;
}

LinkRole role_of_columns(const std::vector<std::string>& columns) {
  for (const std::string& column : columns)
    if (const LinkRole role = role_of_column(column); role != LinkRole::None) return role;
  return LinkRole::None;
}

// The words of the columns' names, but the word of a key ("id").
std::vector<std::string> role_words(const std::vector<std::string>& columns) {
  std::vector<std::string> out;
  for (const std::string& column : columns)
    for (const std::string& word : schema_loader::read_name(column).singular_words)
      if (!reading::is_word_in_either_language(reading::Construct::IdMark, detail::lower(word))) out.push_back(detail::lower(word));
  return out;
}

// "the visiting player of the match" of a match's home and visitor
// columns: the one row whose columns have a word of the ask that no other
// row's columns have, or name the one who does a verb of the ask ("lent"
// of lender_id); none when no row or several have one.
std::optional<std::size_t> row_named_by_the_ask(const Frame& rows, const ConversionState& state) {
  std::vector<std::vector<std::string>> words(rows.rows()), columns(rows.rows());
  for (std::size_t row = 0; row < rows.rows(); ++row) {
    columns[row] = schema_loader::list_cell_items(rows.at(row, "SUBJECT_ENTITY_TYPE_COLUMNS"));
    for (std::string& c : schema_loader::list_cell_items(rows.at(row, "OBJECT_ENTITY_TYPE_COLUMNS")))
      columns[row].push_back(std::move(c));
    words[row] = role_words(columns[row]);
  }
  const auto has = [](const std::vector<std::string>& list, const std::string& w) {
    return std::find(list.begin(), list.end(), w) != list.end();
  };
  const auto names_the_doer = [&](std::size_t row, const accounting::AskToken& t) {
    return t.pos == "VERB" && t.lemma.size() > 1 &&
           std::any_of(columns[row].begin(), columns[row].end(),
                       [&](const std::string& c) { return column_names_the_doer(c, t.lemma); });
  };
  std::optional<std::size_t> chosen;
  for (const accounting::AskToken& t : sentence_ask_tokens(state)) {
    if (t.quoted) continue;
    std::vector<std::size_t> naming;
    for (std::size_t row = 0; row < rows.rows(); ++row)
      if (has(words[row], t.lower) || names_the_doer(row, t)) naming.push_back(row);
    if (naming.size() != 1) continue;
    if (chosen && *chosen != naming.front()) return std::nullopt;
    chosen = naming.front();
  }
  return chosen;
}

// The row of the relation to join by: of two tables related in several
// ways (a flight's source and destination depot), the one whose columns
// hold the end the ask points to, or the one a word of the ask names; the
// first row otherwise.
std::size_t chosen_relation_row(const Frame& rows, const ConversionState& state) {
  if (rows.rows() < 2) return 0;
  const LinkRole asked = asked_link_role(state);
  if (asked == LinkRole::None) return row_named_by_the_ask(rows, state).value_or(0);
  std::optional<std::size_t> chosen;
  for (std::size_t row = 0; row < rows.rows(); ++row) {
    const auto subject = schema_loader::list_cell_items(rows.at(row, "SUBJECT_ENTITY_TYPE_COLUMNS"));
    const auto object = schema_loader::list_cell_items(rows.at(row, "OBJECT_ENTITY_TYPE_COLUMNS"));
    if (role_of_columns(subject) != asked && role_of_columns(object) != asked) continue;
    if (chosen) return 0;  // two rows hold it: the words tell none apart
    chosen = row;
  }
  // "borrowed seeds from the north": the end said belongs to no row's
  // columns (a lender and a borrower hold no ends of a movement).
  if (!chosen) chosen = row_named_by_the_ask(rows, state);
  return chosen.value_or(0);
}

JoinColumns join_columns(const Frame& schema_relations, const schema_relation_class& relation,
                         const ConversionState& state) {
  JoinColumns out;
  if (schema_relations.has_column("CARDINALITY")) {
    const Frame rows = relation_rows(schema_relations, relation);
    if (rows.rows() > 0) out.many_to_many = is_many_to_many_code(rows.at(0, "CARDINALITY"));
  }
  if (!out.many_to_many && schema_relations.has_column("SUBJECT_ENTITY_TYPE_COLUMNS") &&
      schema_relations.has_column("OBJECT_ENTITY_TYPE_COLUMNS")) {
    const Frame rows = relation_rows(schema_relations, relation);
    if (rows.rows() > 0) {
      const std::size_t row = chosen_relation_row(rows, state);
      out.subject_columns = schema_loader::list_cell_items(rows.at(row, "SUBJECT_ENTITY_TYPE_COLUMNS"));
      out.object_columns = schema_loader::list_cell_items(rows.at(row, "OBJECT_ENTITY_TYPE_COLUMNS"));
    }
  }
  return out;
}

// "table.column" of a foreign key into (table, column).
std::pair<std::string, std::string> split_reference(const std::string& reference) {
  const auto dot = reference.rfind('.');
  if (dot == std::string::npos) return {reference, std::string()};
  return {reference.substr(0, dot), reference.substr(dot + 1)};
}

struct LinkColumns {
  std::optional<std::string> subj_fk_col, obj_fk_col, subj_ref_col, obj_ref_col;
};

void scan_link_model(LinkColumns& link, const std::string& relation_db_name, const std::string& subject_table,
                     const std::string& object_table) {
  const hostkit::Model* relation_model = data_substrate::pn_obtain_model_by_name(relation_db_name);
  if (!relation_model) return;
  struct Fk {
    std::string column, table, referenced;
  };
  std::vector<Fk> fks;
  for (const auto& column : relation_model->columns) {
    if (column.foreign_key.empty()) continue;
    auto [table, referenced] = split_reference(column.foreign_key);
    fks.push_back({column.name, table, referenced});
  }
  for (const Fk& fk : fks) {
    if (fk.table == subject_table && !link.subj_fk_col) {
      link.subj_fk_col = fk.column;
      link.subj_ref_col = fk.referenced;
    } else if (fk.table == object_table && !link.obj_fk_col) {
      link.obj_fk_col = fk.column;
      link.obj_ref_col = fk.referenced;
    }
  }
  if ((!link.subj_fk_col || !link.obj_fk_col) && fks.size() >= 2) {
    link.subj_fk_col = fks[0].column;
    link.subj_ref_col = fks[0].referenced;
    link.obj_fk_col = fks[1].column;
    link.obj_ref_col = fks[1].referenced;
  }
}

bool none_or_empty(const std::optional<std::string>& text) { return !text || text->empty(); }

std::string first_primary_key_or_default(const std::string& table) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(table);
  if (!model) return "cw_eid";
  const auto key = model->primary_key();
  if (key.empty()) throw std::out_of_range("model without primary key");
  return key.front()->name;
}

LinkColumns link_columns(const std::string& relation_db_name, const std::string& subject_table,
                         const std::string& object_table) {
  LinkColumns link;
  try {
    scan_link_model(link, relation_db_name, subject_table, object_table);
  } catch (const std::exception&) {
    // Keep what the scan found so far.
  }
  if (none_or_empty(link.subj_fk_col)) link.subj_fk_col = "eid_from";
  if (none_or_empty(link.obj_fk_col)) link.obj_fk_col = "eid_to";
  if (!link.subj_ref_col || !link.obj_ref_col) {
    try {
      if (none_or_empty(link.subj_ref_col)) link.subj_ref_col = first_primary_key_or_default(subject_table);
      if (none_or_empty(link.obj_ref_col)) link.obj_ref_col = first_primary_key_or_default(object_table);
    } catch (const std::exception&) {
      if (none_or_empty(link.subj_ref_col)) link.subj_ref_col = "cw_eid";
      if (none_or_empty(link.obj_ref_col)) link.obj_ref_col = "cw_eid";
    }
  }
  return link;
}

// The SQL join of one relation: the links between the relation's two
// entity-type tables, column by column from the relation table, or through
// the relation's link table.
query::Join sql_join(ConversionState& state, const schema_relation_class& relation) {
  if (!state.schema_relations || !state.schema_entity_types)
    throw std::out_of_range("no relation or entity-type table");
  const Frame& schema_relations = *state.schema_relations;
  const JoinColumns columns = join_columns(schema_relations, relation, state);
  const Frame relation_meta =
      obtain_relation_metadata(Value(relation.schema_relation_name), schema_relations,
                               Value(relation.schema_relation_subject_name), Value(relation.schema_relation_object_name));
  const std::string relation_db_name = first_cell_text(relation_meta, "ENTITY_RELATION_DB_NAME");
  const std::string object_table = first_cell_text(
      obtain_entity_type_metadata(Value(relation.schema_relation_object_name), *state.schema_entity_types),
      "ENTITY_TYPE_DB_NAME");
  const std::string subject_table = first_cell_text(
      obtain_entity_type_metadata(Value(relation.schema_relation_subject_name), *state.schema_entity_types),
      "ENTITY_TYPE_DB_NAME");
  query::Join join{.tables = {subject_table, object_table}};
  // A shorter object list leaves the unpaired subject columns out.
  for (std::size_t i = 0; i < columns.subject_columns.size() && i < columns.object_columns.size(); ++i)
    join.links.push_back({{subject_table, columns.subject_columns[i]}, {object_table, columns.object_columns[i]}});
  if (!join.links.empty()) return join;
  const LinkColumns link = link_columns(relation_db_name, subject_table, object_table);
  return {.links = {{{subject_table, *link.subj_ref_col}, {relation_db_name, *link.subj_fk_col}},
                    {{object_table, *link.obj_ref_col}, {relation_db_name, *link.obj_fk_col}}},
          .link_table = relation_db_name,
          .tables = {subject_table, relation_db_name, object_table}};
}

}  // namespace

void add_relation_conditions(ConversionState& state, std::string_view executable_command_type,
                             WhereClauseAccumulators& acc, const ElementList& entry) {
  for (const Element& element : entry) {
    const schema_relation_class* relation = element.relation();
    if (!relation) throw std::invalid_argument("a relation entry holds something other than a relation");
    const WhereRelationKey key{relation->schema_relation_name, relation->schema_relation_subject_var_name,
                               relation->schema_relation_object_var_name};
    bool seen = false;
    for (const auto& added : acc.where_clause_elements_added) seen = seen || added == WhereElementKey(key);
    if (seen || is_blank_name(key.relation_name) || is_blank_name(key.subject_var_name) ||
        is_blank_name(key.object_var_name))
      continue;
    if (executable_command_type == "RQL") {
      acc.where_clause_elements_added_count += 1;
      const std::string separator = acc.where_clause_elements_added_count == 1 ? " " : " , ";
      acc.where_clause += separator + key.subject_var_name + " " + key.relation_name + " " + key.object_var_name + "\n";
      acc.where_clause_elements_added.emplace_back(key);
    }
    if (!is_sql_command_type(executable_command_type) || relation->schema_relation_name == "identity") continue;
    // Names are looked up before anything is counted, so a failing lookup
    // leaves the accumulators as they were.
    query::Join join = sql_join(state, *relation);
    acc.where_clause_elements_added_count += 1;
    acc.where_clause_elements_added.emplace_back(key);
    acc.joined_tables.push_back(join.tables);
    acc.conditions.push_back(query::Condition{std::move(join)});
  }
}

}  // namespace zembrota::sro_query_builder::where_detail
