// A term that names an attribute: the attribute, the entity type that owns it
// (so the query selects from it) and the relation that joins that owner to
// the sentence, found by the verb in either direction.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"

namespace zembrota::sro_query_builder::relations_detail {

namespace {

schema_object_entity_type_class owner_of(const schema_attribute_class& attribute) {
  schema_entity_type_class fields;
  fields.schema_entity_type_name = attribute.schema_attribute_subject_name;
  fields.schema_entity_type_var_name = attribute.schema_attribute_subject_var_name;
  fields.schema_entity_type_label = attribute.schema_attribute_subject_name;
  return schema_object_entity_type_class(std::move(fields));
}

// The entity type records of the sentence so far: subjects, then objects.
std::vector<schema_entity_type_class> entity_types_so_far(const ElementList& subjects, const ElementList& objects) {
  std::vector<schema_entity_type_class> out;
  for (const ElementList* list : {&subjects, &objects})
    for (const Element& item : *list)
      if (const schema_entity_type_class* record = item.entity_type()) out.push_back(*record);
  return out;
}

schema_relation_class relation_record(const schema_entity_type_class& related, const BothWaysRelation& found) {
  if (found.schema_relation_direction == "to")
    return {.schema_relation_subject_name = related.schema_entity_type_name,
            .schema_relation_subject_var_name = related.schema_entity_type_var_name,
            .schema_relation_subject_label = related.schema_entity_type_label,
            .schema_relation_name = found.schema_relation_name,
            .schema_relation_label = found.schema_relation_name,
            .schema_relation_object_name = found.schema_relation_object_name,
            .schema_relation_object_var_name = found.schema_relation_object_variable_name,
            .schema_relation_object_label = found.schema_relation_object_name};
  return {.schema_relation_subject_name = found.schema_relation_subject_name,
          .schema_relation_subject_var_name = found.schema_relation_subject_variable_name,
          .schema_relation_subject_label = found.schema_relation_subject_name,
          .schema_relation_name = found.schema_relation_name,
          .schema_relation_label = found.schema_relation_name,
          .schema_relation_object_name = related.schema_entity_type_name,
          .schema_relation_object_var_name = related.schema_entity_type_var_name,
          .schema_relation_object_label = related.schema_entity_type_label};
}

// The rows of the entity type's attributes whose names hold every word of
// `name` ("horse_age" holds "age").
std::vector<std::size_t> attribute_rows_named_like(const AttributeTable& attributes, const std::string& owner,
                                                   const std::string& name) {
  std::vector<std::size_t> rows;
  if (!attributes || !attributes->has_column("ENTITY_TYPE_NAME") || !attributes->has_column("ENTITY_ATTR_NAME"))
    return rows;
  const std::vector<std::string> wanted = schema_loader::name_words(name);
  if (wanted.empty()) return rows;
  const auto& owners = attributes->column("ENTITY_TYPE_NAME");
  const auto& names = attributes->column("ENTITY_ATTR_NAME");
  for (std::size_t i = 0; i < attributes->rows(); ++i) {
    if (owners[i].to_text() != owner) continue;
    const std::vector<std::string> words = schema_loader::name_words(names[i].to_text());
    if (std::all_of(wanted.begin(), wanted.end(),
                    [&](const std::string& w) { return std::find(words.begin(), words.end(), w) != words.end(); }))
      rows.push_back(i);
  }
  return rows;
}

bool has_attribute_named_like(const AttributeTable& attributes, const std::string& owner, const std::string& name) {
  return !attribute_rows_named_like(attributes, owner, name).empty();
}

// Two entity types joined through a link table must each own the columns the
// ask reads in them: a column read in one that the other also has ("age" of
// the people when the horses have "horse_age") may belong to either, and the
// join would answer for the wrong one.
bool columns_read_in_their_own_table(const AttributeTermRecording& r, const schema_attribute_class& attribute,
                                     const std::string& other) {
  if (has_attribute_named_like(r.schema_entity_attributes, other, attribute.schema_attribute_name)) return false;
  for (const Element& item : r.schema_attribute_elements) {
    const schema_attribute_class* read = item.attribute();
    if (!read || read->schema_attribute_subject_name != other) continue;
    if (has_attribute_named_like(r.schema_entity_attributes, attribute.schema_attribute_subject_name,
                                 read->schema_attribute_name))
      return false;
  }
  return true;
}

// "the towns and the number of members of each club": no relation
// runs between the members and the clubs, a link table of
// memberships refers to both. The owner is joined through it when exactly one
// entity type of the sentence reaches it that way; false when none or several
// do, or when a step names no relation.
bool join_through_link_table(const AttributeTermRecording& r, const schema_attribute_class& attribute,
                             const std::vector<schema_entity_type_class>& so_far) {
  const std::string& owner = attribute.schema_attribute_subject_name;
  std::vector<std::string> chosen;
  for (const schema_entity_type_class& related : so_far) {
    if (related.schema_entity_type_name == owner || is_blank(related.schema_entity_type_name)) continue;
    std::vector<std::string> path = link_table_path(r.schema_relations, related.schema_entity_type_name, owner);
    if (path.empty()) continue;
    if (!chosen.empty() && chosen != path) return false;
    if (!columns_read_in_their_own_table(r, attribute, related.schema_entity_type_name)) return false;
    chosen = std::move(path);
  }
  if (chosen.empty()) return false;
  std::vector<schema_relation_class> steps;
  for (std::size_t i = 0; i + 1 < chosen.size(); ++i) {
    const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
        chosen[i], r.verb_name, chosen[i + 1], detail::upper(chosen[i]), detail::upper(chosen[i + 1]),
        r.schema_relations, r.schema_entity_attributes, r.synonyms_df, r.locale);
    if (is_blank(found.schema_relation_name)) return false;
    steps.push_back(relation_of(found));
  }
  hostkit::pn_log(1, {"Joined through the link table:", chosen[1], "from", chosen[0], "to", owner});
  for (schema_relation_class& step : steps) {
    ++r.schema_relation_sequence;
    r.schema_relation_elements.push_back(std::move(step));
  }
  return true;
}

// True when the owner is one of the sentence's entity types or a relation
// joins it to one of them (also when the sentence has none yet).
bool sentence_reaches_directly(const AttributeTermRecording& r, const std::string& owner,
                               const std::vector<schema_entity_type_class>& so_far) {
  if (so_far.empty()) return true;
  for (const schema_entity_type_class& related : so_far) {
    const std::string& name = related.schema_entity_type_name;
    if (name == owner) return true;
    if (is_blank(name)) continue;
    const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
        name, r.verb_name, owner, detail::upper(name), detail::upper(owner), r.schema_relations,
        r.schema_entity_attributes, r.synonyms_df, r.locale);
    if (!is_blank(found.schema_relation_name)) return true;
  }
  return false;
}

// The row of the one attribute of the entity type whose name holds every
// word of `name`; none when none or several do.
std::optional<std::size_t> only_attribute_named_like(const AttributeTable& attributes, const std::string& owner,
                                                     const std::string& name) {
  const std::vector<std::size_t> rows = attribute_rows_named_like(attributes, owner, name);
  if (rows.size() != 1) return std::nullopt;
  return rows.front();
}

bool is_owner_record_of(const Element& item, const std::string& owner) {
  const schema_entity_type_class* record = item.entity_type();
  return record && record->schema_entity_type_name == owner && record->svo_name.empty();
}

// "the average age for each horse breed": "age" was read, before anything else
// of the ask, in the one table with a column named so (the owners'), and
// the horses, read next, are joined to no table of the ask. When that column
// is all the ask read of its table and the new table has one column of the
// same name words ("horse_age"), the column is read there instead and its
// table leaves the sentence. False when the ask reads more of the first
// table, or it is not the only one, or the new table has no such column.
bool read_again_in_the_new_table(const AttributeTermRecording& r, const schema_attribute_class& attribute,
                                 const std::vector<schema_entity_type_class>& so_far) {
  if (so_far.empty()) return false;
  const std::string& first = so_far.front().schema_entity_type_name;
  const std::string& owner = attribute.schema_attribute_subject_name;
  if (is_blank(first) || first == owner || !so_far.front().svo_name.empty()) return false;
  for (const schema_entity_type_class& other : so_far)
    if (other.schema_entity_type_name != first) return false;
  schema_attribute_class* earlier = nullptr;
  for (Element& item : r.schema_attribute_elements) {
    schema_attribute_class* read = item.attribute();
    if (!read || read->schema_attribute_subject_name != first) continue;
    if (earlier) return false;
    earlier = read;
  }
  if (!earlier) return false;
  const std::optional<std::size_t> row =
      only_attribute_named_like(r.schema_entity_attributes, owner, earlier->schema_attribute_name);
  if (!row) return false;
  const Frame& attributes = *r.schema_entity_attributes;
  const std::string again = attributes.column("ENTITY_ATTR_NAME")[*row].to_text();
  hostkit::pn_log(1, {"Read again in the table the ask reads next:", owner, again, "for", first,
                      earlier->schema_attribute_name});
  earlier->schema_attribute_name = again;
  earlier->schema_attribute_var_name = detail::upper(owner) + "_" + detail::upper(again);
  earlier->schema_attribute_label = attributes.has_column("ENTITY_ATTR_NAME_LOCALE")
                                        ? attributes.column("ENTITY_ATTR_NAME_LOCALE")[*row].to_text()
                                        : again;
  earlier->schema_attribute_subject_name = owner;
  earlier->schema_attribute_subject_var_name = detail::upper(owner);
  for (ElementList* list : {&r.schema_subjects, &r.schema_objects})
    std::erase_if(*list, [&](const Element& item) { return is_owner_record_of(item, first); });
  return true;
}

}  // namespace

void record_attribute_term(const AttributeTermRecording& r) {
  for (const schema_attribute_class& attribute : r.possible_schema_attributes) {
    if (attribute.schema_attribute_name != r.schema_attribute_name) continue;
    hostkit::pn_log(1, {"schema_attribute_name being added as " + std::string(r.SO_element_type) + " with : Subj<" +
                            attribute.schema_attribute_subject_name + ">",
                        " Attr<" + attribute.schema_attribute_name + ">"});
    const std::vector<schema_entity_type_class> so_far = entity_types_so_far(r.schema_subjects, r.schema_objects);
    const schema_object_entity_type_class owner = owner_of(attribute);
    if (!sentence_reaches_directly(r, attribute.schema_attribute_subject_name, so_far) &&
        read_again_in_the_new_table(r, attribute, so_far)) {
      r.schema_attribute_elements.push_back(attribute);
      r.schema_SO_added = Element(owner);
      (r.SO_element_type == "Subject" ? r.schema_subjects : r.schema_objects).push_back(owner);
      r.schema_SO_entity_type = owner;
      continue;
    }
    r.schema_attribute_elements.push_back(attribute);
    r.schema_SO_added = Element(owner);
    (r.SO_element_type == "Subject" ? r.schema_subjects : r.schema_objects).push_back(owner);

    bool joined = so_far.empty();
    for (const schema_entity_type_class& related : so_far) {
      // The attribute's own entity type needs no join to reach it: its rows
      // already carry the attribute, and a relation of a type to itself
      // names no relation of the schema.
      if (related.schema_entity_type_name == attribute.schema_attribute_subject_name) {
        joined = true;
        continue;
      }
      const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
          related.schema_entity_type_name, r.verb_name, attribute.schema_attribute_subject_name,
          detail::upper(r.schema_subject_name), detail::upper(attribute.schema_attribute_subject_name),
          r.schema_relations, r.schema_entity_attributes, r.synonyms_df, r.locale);
      if (is_blank(found.schema_relation_name)) continue;
      ++r.schema_relation_sequence;
      r.schema_relation_elements.push_back(relation_record(related, found));
      r.schema_SO_entity_type = owner;
      joined = true;
      break;
    }
    if (!joined && join_through_link_table(r, attribute, so_far)) r.schema_SO_entity_type = owner;
  }
}

}  // namespace zembrota::sro_query_builder::relations_detail
