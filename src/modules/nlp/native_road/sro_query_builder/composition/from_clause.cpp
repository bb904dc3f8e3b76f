/*
 * Gathers the tables an SQL statement reads from, one sentence schema entry at a time. Entity
 * types bring their own table; a relation brings its subject's table, its object's and then its
 * own. The clause state passed in is shared by the calls, so a name listed for an earlier entry is
 * not listed again.
 */
#include <stdexcept>

#include "modules/nlp/native_road/sro_query_builder/composition/clause_builders.h"
#include "modules/nlp/native_road/sro_query_builder/composition/schema_names.h"

namespace zembrota::sro_query_builder {

namespace {

// Compares schema names, not table names: two names kept in one table would each list it.
bool listed(const ClauseState& clause, const std::string& name) { return clause.holds(ElementKey::variable(name)); }

// Count, key and table are added together; a table pushed without its key would be listed again by
// the next element that names it.
void list_table(FromClauseState& clause, const std::string& name, const std::string& table_name) {
  ++clause.count;
  clause.added.push_back(ElementKey::variable(name));
  clause.tables.push_back(table_name);
}

void add_entity_type_table(const ConversionState& state, std::string_view command_type, FromClauseState& clause,
                           const std::string& name) {
  if (listed(clause, name) || is_blank_name(name) || !is_sql_command_type(command_type)) return;
  list_table(clause, name, entity_type_table_name(schema_table(state.schema_entity_types, "entity-type"), name));
}

}  // namespace

// The reference points into the entry, which must outlive it.
const ElementList& entry_items(const Element& entry) {
  const ElementList* items = entry.items();
  if (!items) throw compat::TypeError("a sentence schema entry must be a list of schema elements, not " + entry.repr());
  return *items;
}

void add_schema_element_to_from_clause(const ConversionState& state, std::string_view executable_command_type,
                                       FromClauseState& from_clause, const Element& one_schema_element_for_from_clause,
                                       std::string_view element_type) {
  const ElementList& elements = entry_items(one_schema_element_for_from_clause);
  // The type is matched as a substring, so a longer type name that contains it also counts.
  if (element_type.find("relation_type") != std::string_view::npos) {
    for (const Element& element : elements) {
      const schema_relation_class* relation = element.relation();
      if (!relation) throw compat::TypeError("a relations entry holds " + element.repr());
      add_entity_type_table(state, executable_command_type, from_clause, relation->schema_relation_subject_name);
      add_entity_type_table(state, executable_command_type, from_clause, relation->schema_relation_object_name);
      const std::string& name = relation->schema_relation_name;
      // A relation "borrows" from reader to book lists reader, book, borrows; a second one,
      // "reserves", from reader to book then adds only its own table. "identity" never adds a
      // table, though its subject and object still do.
      if (listed(from_clause, name) || is_blank_name(name) || name == "identity" ||
          !is_sql_command_type(executable_command_type))
        continue;
      list_table(from_clause, name,
                 relation_table_name(schema_table(state.schema_relations, "relation"), name, relation->schema_relation_subject_name,
                                      relation->schema_relation_object_name));
    }
  }
  if (element_type.find("entity_type") != std::string_view::npos) {
    for (const Element& element : elements) {
      const schema_entity_type_class* entity_type = element.entity_type();
      if (!entity_type) throw compat::TypeError("an entity-type entry holds " + element.repr());
      add_entity_type_table(state, executable_command_type, from_clause, entity_type->schema_entity_type_name);
    }
  }
}

}  // namespace zembrota::sro_query_builder
