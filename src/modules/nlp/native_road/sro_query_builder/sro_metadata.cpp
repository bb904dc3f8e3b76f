/*
 * Answers name lookups against the schema tables by filtering rows, and shapes main-attribute
 * names and attribute records for query composition. The entity-type and attribute lookups use a
 * row index of the table when there is one and the names are text, and otherwise scan the columns;
 * both routes try an exact match before a lower-cased one. The overloads for main-attribute names
 * funnel into the PyValue one, which does the flattening. The attribute merge writes into its
 * input records and into modifier lists that others may hold.
 */
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"

#include <functional>
#include <stdexcept>

#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/schema_rows.h"

namespace zembrota::sro_query_builder {

namespace {

namespace text = similarity_core::text;

// A cell that is not text takes part through its Python text form, so an integer cell 12 can match
// the wanted text "12" in a lower-cased pass although the exact pass treats them as different.
std::string lowered_cell(const Value& cell) {
  return text::lower(cell.is_text() ? cell.as_text() : compat::py_str(cell));
}

const std::vector<Value>& column_or_throw(const Frame& table, const char* name) { return table.column(name); }

// Rows where every (column, predicate) holds.
Frame rows_where(const Frame& table, const std::vector<std::pair<const std::vector<Value>*, std::function<bool(const Value&)>>>& tests) {
  // Every row starts as kept and its first failing test drops it, so an empty test list would keep
  // the whole table. The cells pointers must refer to columns of this same table, because they are
  // indexed by its row numbers.
  std::vector<bool> mask(table.rows(), true);
  for (std::size_t i = 0; i < table.rows(); ++i)
    for (const auto& [cells, test] : tests)
      if (!test((*cells)[i])) {
        mask[i] = false;
        break;
      }
  return table.filter(mask);
}

// The rows of the entity type's attribute, found among the type's own rows:
// as written, else both names compared in lower case.
Frame attribute_rows_of_type(const Frame& attributes, const detail::EntityTypeRows& indexed,
                             const std::string& entity_type_name, const std::string& attribute_name) {
  const auto& names = attributes.column("ENTITY_ATTR_NAME");
  std::vector<std::size_t> kept;
  for (std::size_t row : indexed.of(entity_type_name))
    if (names[row].is_text() && names[row].as_text() == attribute_name) kept.push_back(row);
  // One exact hit ends the search. With rows "Age" and "AGE" under the type, asking for "Age"
  // returns the first alone.
  if (!kept.empty()) return attributes.take(kept);
  const std::string name_wanted = text::lower(attribute_name);
  // This pass relaxes both names together: the type's rows are fetched again by lower-cased type
  // name, so "person"/"AGE" can still find "Person"/"Age".
  for (std::size_t row : indexed.of_lowered(text::lower(entity_type_name)))
    if (lowered_cell(names[row]) == name_wanted) kept.push_back(row);
  return attributes.take(kept);
}

// Looks one level down by size alone: a record or plain value standing here counts as no, while a
// list holding an empty list counts as yes.
bool inner_list_has_element(const Element& item) {
  const ElementList* items = item.items();
  return items && !items->empty();
}

// Looser than inner_list_has_element: a record standing directly in the field counts, and a plain
// value counts by Python truth, so an empty text or 0 does not.
bool item_is_present(const Element& item) {
  if (const ElementList* items = item.items()) return !items->empty();
  if (const PyValue* v = item.value()) return compat::truthy(*v);
  return true;
}

// An empty list passes and gives the caller nothing to iterate; a null field throws. The returned
// reference is valid only as long as the field itself.
const ElementList& field_or_throw(const std::optional<ElementList>& field, const char* name) {
  if (!field) throw compat::TypeError(std::string("'NoneType' object is not iterable: ") + name);
  return *field;
}

std::string stripped_text(const PyValue& item) { return text::strip(compat::py_str(item)); }

// Items need not be text: [" a ", "", 3] gives "a" and "3", the blank being dropped after
// trimming.
std::vector<std::string> names_of_items(const PyValue& list) {
  std::vector<std::string> out;
  for (const auto& item : list.items()) {
    std::string name = stripped_text(item);
    if (!name.empty()) out.push_back(std::move(name));
  }
  return out;
}

bool is_sequence(const PyValue& v) {
  return v.kind() == PyValue::Kind::List || v.kind() == PyValue::Kind::Tuple || v.kind() == PyValue::Kind::Set;
}

// Kinds not listed in the switch turn into their Python text, so normalisation treats them like a
// written name.
PyValue py_of_cell(const Value& cell) {
  switch (cell.kind()) {
    case Value::Kind::Null: return PyValue::none();
    case Value::Kind::Bool: return PyValue::boolean(cell.as_bool());
    case Value::Kind::Int: return PyValue::integer(cell.as_int());
    case Value::Kind::Real: return PyValue::real(cell.as_real());
    case Value::Kind::Text: return PyValue::str(cell.as_text());
    default: return PyValue::str(compat::py_str(cell));
  }
}

}  // namespace

bool identify_a_populated_SRO_sentence_schema(const std::vector<SRO_sentence_schema_class>& schemas) {
  bool populated = false;
  for (const auto& schema : schemas) {
    bool found = false;
    for (const Element& item : field_or_throw(schema.sentence_schema_subjects, "sentence_schema_subjects"))
      if (inner_list_has_element(item)) found = true;
    // Later fields are read only while nothing has been found, so a null objects or attributes
    // field goes unread once a subject list has an element.
    if (!found)
      for (const Element& item : field_or_throw(schema.sentence_schema_objects, "sentence_schema_objects"))
        if (inner_list_has_element(item)) found = true;
    if (!found)
      for (const Element& item : field_or_throw(schema.sentence_schema_attributes, "sentence_schema_attributes"))
        if (item_is_present(item)) found = true;
    // There is no early return: the remaining schemas are still walked, and a null field reached
    // in one of them throws even after a populated schema.
    if (found) populated = true;
  }
  return populated;
}

AttributeInfo get_attribute_info(const Value& schema_attribute_name, const Value& schema_subject_name,
                                 const Frame& schema_entity_attributes) {
  const auto& names = column_or_throw(schema_entity_attributes, "ENTITY_ATTR_NAME");
  const auto& types = column_or_throw(schema_entity_attributes, "ENTITY_TYPE_NAME");
  const auto& constraints = column_or_throw(schema_entity_attributes, "CONSTRAINT_VALUE");
  // This column alone is optional. The three above are fetched unconditionally and throw when
  // missing.
  const std::vector<Value>* type_names = schema_entity_attributes.has_column("ATTRIBUTE_TYPE_NAME")
                                             ? &schema_entity_attributes.column("ATTRIBUTE_TYPE_NAME")
                                             : nullptr;
  AttributeInfo info;
  bool first = true;
  for (std::size_t i = 0; i < schema_entity_attributes.rows(); ++i) {
    if (!(names[i] == schema_attribute_name) || !(types[i] == schema_subject_name)) continue;
    if (first && type_names) {
      const Value& cell = (*type_names)[i];
      std::string type_text = cell.is_text() ? cell.as_text() : compat::py_str(cell);
      // Without a "(" find gives npos and substr keeps the whole text, so "INT" stays "INT".
      // Nothing is trimmed: "CHAR (5)" gives "CHAR " with its trailing space.
      info.attribute_type = type_text.substr(0, type_text.find('('));
    }
    first = false;
    info.constraint_value_array.push_back(constraints[i]);
  }
  return info;
}

Frame obtain_entity_type_metadata(const Value& entity_type_name, const Frame& schema_entity_types) {
  // Fetched before the index is consulted, so a missing column throws on either route.
  const auto& names = column_or_throw(schema_entity_types, "ENTITY_TYPE_NAME");
  if (const auto indexed = detail::entity_type_rows_if_indexed(schema_entity_types); indexed && entity_type_name.is_text()) {
    const std::vector<std::size_t>& exact = indexed->of(entity_type_name.as_text());
    return schema_entity_types.take(exact.empty() ? indexed->of_lowered(text::lower(entity_type_name.as_text())) : exact);
  }
  Frame exact = rows_where(schema_entity_types, {{&names, [&](const Value& c) { return c == entity_type_name; }}});
  // A name that is not text has no lower-cased form to try, so its exact result is final even when
  // empty.
  if (exact.rows() > 0 || !entity_type_name.is_text()) return exact;
  const std::string wanted = text::lower(entity_type_name.as_text());
  return rows_where(schema_entity_types, {{&names, [&](const Value& c) { return lowered_cell(c) == wanted; }}});
}

Frame obtain_entity_attribute_metadata(const Value& entity_type_name, const Value& schema_attribute_name,
                                       const Frame& schema_entity_attributes) {
  const auto& types = column_or_throw(schema_entity_attributes, "ENTITY_TYPE_NAME");
  const auto& names = column_or_throw(schema_entity_attributes, "ENTITY_ATTR_NAME");
  const auto indexed = detail::entity_type_rows_if_indexed(schema_entity_attributes);
  if (indexed && entity_type_name.is_text() && schema_attribute_name.is_text())
    return attribute_rows_of_type(schema_entity_attributes, *indexed, entity_type_name.as_text(),
                                  schema_attribute_name.as_text());
  Frame exact = rows_where(schema_entity_attributes,
                           {{&types, [&](const Value& c) { return c == entity_type_name; }},
                            {&names, [&](const Value& c) { return c == schema_attribute_name; }}});
  if (exact.rows() > 0 || !entity_type_name.is_text() || !schema_attribute_name.is_text()) return exact;
  const std::string type_wanted = text::lower(entity_type_name.as_text());
  const std::string name_wanted = text::lower(schema_attribute_name.as_text());
  return rows_where(schema_entity_attributes,
                    {{&types, [&](const Value& c) { return lowered_cell(c) == type_wanted; }},
                     {&names, [&](const Value& c) { return lowered_cell(c) == name_wanted; }}});
}

Frame obtain_relation_metadata(const Value& relation_name, const Frame& schema_relations,
                               const Value& schema_subject_name, const Value& schema_object_name) {
  const auto& relations = column_or_throw(schema_relations, "ENTITY_RELATION_NAME");
  const auto& subjects = column_or_throw(schema_relations, "SUBJECT_ENTITY_TYPE_NAME");
  const auto& objects = column_or_throw(schema_relations, "OBJECT_ENTITY_TYPE_NAME");
  const Value star("*");
  auto matches = [&](const Value& wanted) {
    // Only the argument acts as a wildcard; a "*" stored in a cell is an ordinary value. The test
    // refers to the caller's argument by reference, so it must not outlive this call.
    return [&wanted, any = wanted == star](const Value& c) { return any || c == wanted; };
  };
  return rows_where(schema_relations, {{&relations, matches(relation_name)},
                                       {&subjects, matches(schema_subject_name)},
                                       {&objects, matches(schema_object_name)}});
}

// ---------------------------------------------------------------- main-attribute names

std::vector<std::string> _normalize_attribute_name_list(const PyValue& raw) {
  PyValue value = raw;
  if (value.is_none()) return {};
  if ((value.kind() == PyValue::Kind::List || value.kind() == PyValue::Kind::Tuple) && value.items().size() == 1) {
    // Moved out through a local because the item lives inside value's own list, which the
    // assignment replaces.
    PyValue only = value.items().front();
    value = std::move(only);
  }
  // Checked again since the unwrapped item may itself be None: [None] must give no names, not a
  // name spelled "None".
  if (value.is_none()) return {};
  if (value.kind() == PyValue::Kind::Str) {
    std::string stripped = text::strip(value.as_str());
    // Must come before front() and back(), which need a non-empty string.
    if (stripped.empty()) return {};
    if (stripped.front() != '[' || stripped.back() != ']') return {stripped};
    try {
      // Reached by unwrapped items too, so the list ["['a', 'b']"] ends as "a" and "b". Bracketed
      // text such as "[a]" is no Python literal and falls back to one name.
      value = compat::literal_eval(stripped);
    } catch (const compat::SyntaxError&) {
      return {stripped};
    } catch (const compat::ValueError&) {
      return {stripped};
    }
  }
  if (is_sequence(value)) return names_of_items(value);
  std::string name = stripped_text(value);
  if (name.empty()) return {};
  return {name};
}

std::vector<std::string> _normalize_attribute_name_list(const Value& raw) {
  return _normalize_attribute_name_list(py_of_cell(raw));
}

std::vector<std::string> _normalize_attribute_name_list(const std::vector<Value>& column_cells) {
  if (column_cells.empty()) return {};
  return _normalize_attribute_name_list(column_cells.front());
}

// ---------------------------------------------------------------- merging attributes

std::vector<schema_attribute_class> deduplicate_schema_attributes_and_combine_their_modifiers(
    std::vector<schema_attribute_class>& schema_attribute_list) {
  // Holds pointers into the input vector, so that vector must not grow or shrink during the loop.
  std::vector<schema_attribute_class*> kept;
  for (auto& record : schema_attribute_list) {
    schema_attribute_class* first = nullptr;
    for (auto* k : kept)
      if (k->schema_attribute_name == record.schema_attribute_name &&
          k->schema_attribute_var_name == record.schema_attribute_var_name) {
        first = k;
        break;
      }
    if (!first) {
      kept.push_back(&record);
      continue;
    }
    if (!first->schema_attribute_modifiers) first->schema_attribute_modifiers = std::make_shared<ModifierList>();
    // Copied first because the duplicate may share its list with the first record, and a vector
    // cannot insert a range of itself.
    ModifierList added = record.schema_attribute_modifiers ? *record.schema_attribute_modifiers : ModifierList{};
    ModifierList& held = *first->schema_attribute_modifiers;
    held.insert(held.end(), added.begin(), added.end());
    // Opens one level of groups. [["old"]] merged with [["tall"]] is held as [["old"], ["tall"]]
    // and becomes [["old", "tall"]]; a third duplicate reopens that group and appends its own
    // words.
    auto flat = std::make_shared<ModifierList>();
    for (const auto& entry : held) {
      if (entry.is_group())
        flat->insert(flat->end(), entry.group()->begin(), entry.group()->end());
      else
        flat->push_back(entry);
    }
    first->schema_attribute_modifiers = std::make_shared<ModifierList>(ModifierList{ModifierItem(flat)});
  }
  std::vector<schema_attribute_class> out;
  out.reserve(kept.size());
  // Copied only after all merges, since a first record's list pointer is replaced at each
  // duplicate and an earlier copy would miss that.
  for (auto* k : kept) out.push_back(*k);
  return out;
}

}  // namespace zembrota::sro_query_builder
