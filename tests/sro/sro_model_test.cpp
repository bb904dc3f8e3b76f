// The sentence schema records: defaults, equality by kind, shared modifier
// groups, the log text form and the JSON form stored with native answers.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace {

using namespace zembrota::sro_query_builder;
using zembrota::compat::PyValue;

// Fills the fields that subject and object records have in common; the caller wraps the result in
// the class of the kind it wants. The probability may be an integer or a real, and the record
// keeps which of the two it was.
schema_entity_type_class entity(std::string name, std::string var, std::string label, ModifierListPtr modifiers,
                                MatchProbability p, std::string svo) {
  return {.schema_entity_type_name = std::move(name),
          .schema_entity_type_var_name = std::move(var),
          .schema_entity_type_label = std::move(label),
          .schema_entity_type_modifiers = std::move(modifiers),
          .match_probability = p,
          .svo_name = std::move(svo)};
}

// An attribute of the entity type Order.
schema_attribute_class attribute(std::string name, std::string var, std::string label, ModifierListPtr modifiers,
                                 double p, std::string svo) {
  // The probability comes in as a plain double, so these records hold a real one even for whole
  // numbers.
  return {.schema_attribute_name = std::move(name),
          .schema_attribute_var_name = std::move(var),
          .schema_attribute_label = std::move(label),
          .schema_attribute_subject_name = "Order",
          .schema_attribute_subject_var_name = "ORDER",
          .schema_attribute_modifiers = std::move(modifiers),
          .match_probability = p,
          .svo_name = std::move(svo)};
}

schema_relation_class order_customer() {
  // Given by position: name, var name and label of the subject, then name and label of the
  // relation, then the three of the object. The JSON text below shows which value lands in which
  // field.
  return {"Order", "ORDER", "Pedido", "customer", "Cliente", "Customer", "CUSTOMER", "Cliente"};
}

// The schema whose JSON text Python's json.dumps gives as kPythonJson below.
SRO_sentence_schema_class spanish_schema() {
  SRO_sentence_schema_class s;
  s.nl_sentence_text = "Muestra los pedidos de clientes de Málaga 😀 \"ya\"";
  // The element fields are lists of lists. The explicit Element keeps the inner list as an item:
  // braces around a single value of the same type can otherwise be read as a copy, which would
  // lose one level.
  s.sentence_schema_subjects = ElementList{Element(ElementList{
      schema_subject_entity_type_class(entity("Order", "ORDER", "Pedido", new_modifier_list(), 85.0, "pedidos"))})};
  s.sentence_schema_relations = ElementList{Element(ElementList{order_customer()})};
  // Holds two cases that are easily lost: the integer 0, written without a decimal point, and an
  // empty modifier group, written as [].
  s.sentence_schema_objects = ElementList{Element(ElementList{schema_object_entity_type_class(
      entity("Customer", "CUSTOMER", "Cliente", new_modifier_list({{"de", "Málaga"}, {}}), MatchProbability::integer(0),
             "clientes"))})};
  s.sentence_schema_attributes = ElementList{Element(ElementList{attribute(
      "total_amount", "ORDER_TOTAL_AMOUNT", "Importe total", new_modifier_list({{"más", "de", "100"}}), 127.5, "importe total")})};
  s.sentence_schema_unmatched_svo_terms = ElementList{Element(ElementList{"zzz", "ñu"})};
  // One empty inner list gives [[]], whereas the empty outer list of the groups below gives [].
  s.sentence_schema_modifier_consumed_svo_terms = ElementList{Element(ElementList{})};
  s.sentence_schema_orders =
      ElementList{Element(ElementList{attribute("order_date", "ORDER_ORDER_DATE", "Fecha del pedido", new_modifier_list(), 0.1, "fecha")})};
  s.sentence_schema_groups = ElementList{};
  s.sentence_executable_command = "SELECT *\nFROM \"order\"\tWHERE x = 'a\\b'";
  s.sentence_executable_command_type = "ORM SQL";
  s.sentence_executable_command_any_clause_labels =
      PyValue::list({PyValue::str("Pedido"), PyValue::str("Importe total")});
  s.sentence_action_to_execute = "list";
  // Covers the number forms where Python's repr is particular: 1e16 is the first power of ten
  // written with an exponent, as 1e+16, the small exponent has two digits, and -0.0 keeps its
  // sign.
  s.sentence_action_specifics =
      PyValue::list({PyValue::integer(1), PyValue::real(2.5), PyValue::real(1e-05), PyValue::real(1e16),
                     PyValue::boolean(true), PyValue::none(), PyValue::list({PyValue::list({PyValue::str("x")})}),
                     PyValue::dict({{PyValue::str("k"), PyValue::real(-0.0)}})});
  s.sentence_db_connector_entities = PyValue::list({PyValue::none()});
  // Standard JSON has no NaN; Python writes the bare word, and the same is expected here.
  s.SRO_to_SVO_match_probability = std::numeric_limits<double>::quiet_NaN();
  return s;
}

// json.dumps of the same document, as Python 3 prints it.
const char* kPythonJson =
    R"({"nl_sentence_text": "Muestra los pedidos de clientes de M\u00e1laga \ud83d\ude00 \"ya\"", )"
    R"("sentence_schema_subjects": [[{"__class__": "schema_subject_entity_type_class", "data": {"schema_entity_type_name": "Order", "schema_entity_type_var_name": "ORDER", "schema_entity_type_label": "Pedido", "schema_entity_type_modifiers": [], "match_probability": 85.0, "svo_name": "pedidos"}}]], )"
    R"("sentence_schema_relations": [[{"__class__": "schema_relation_class", "data": {"schema_relation_subject_name": "Order", "schema_relation_subject_var_name": "ORDER", "schema_relation_subject_label": "Pedido", "schema_relation_name": "customer", "schema_relation_label": "Cliente", "schema_relation_object_name": "Customer", "schema_relation_object_var_name": "CUSTOMER", "schema_relation_object_label": "Cliente"}}]], )"
    R"("sentence_schema_objects": [[{"__class__": "schema_object_entity_type_class", "data": {"schema_entity_type_name": "Customer", "schema_entity_type_var_name": "CUSTOMER", "schema_entity_type_label": "Cliente", "schema_entity_type_modifiers": [["de", "M\u00e1laga"], []], "match_probability": 0, "svo_name": "clientes"}}]], )"
    R"("sentence_schema_attributes": [[{"__class__": "schema_attribute_class", "data": {"schema_attribute_name": "total_amount", "schema_attribute_var_name": "ORDER_TOTAL_AMOUNT", "schema_attribute_label": "Importe total", "schema_attribute_subject_name": "Order", "schema_attribute_subject_var_name": "ORDER", "schema_attribute_modifiers": [["m\u00e1s", "de", "100"]], "match_probability": 127.5, "svo_name": "importe total"}}]], )"
    R"("sentence_schema_unmatched_svo_terms": [["zzz", "\u00f1u"]], "sentence_schema_modifier_consumed_svo_terms": [[]], )"
    R"("sentence_schema_orders": [[{"__class__": "schema_attribute_class", "data": {"schema_attribute_name": "order_date", "schema_attribute_var_name": "ORDER_ORDER_DATE", "schema_attribute_label": "Fecha del pedido", "schema_attribute_subject_name": "Order", "schema_attribute_subject_var_name": "ORDER", "schema_attribute_modifiers": [], "match_probability": 0.1, "svo_name": "fecha"}}]], )"
    R"("sentence_schema_groups": [], "sentence_executable_command": "SELECT *\nFROM \"order\"\tWHERE x = 'a\\b'", )"
    R"("sentence_executable_command_type": "ORM SQL", "sentence_executable_command_any_clause_labels": ["Pedido", "Importe total"], )"
    R"("sentence_action_to_execute": "list", "sentence_action_specifics": [1, 2.5, 1e-05, 1e+16, true, null, [["x"]], {"k": -0.0}], )"
    R"("sentence_db_connector_entities": [null], "SRO_to_SVO_match_probability": NaN})";

// ---------------------------------------------------------------- records

TEST(SchemaRecords, DefaultsTellAnUntouchedEntityTypeFromAnAttribute) {
  schema_subject_entity_type_class subject({.schema_entity_type_name = "Customer",
                                            .schema_entity_type_var_name = "C",
                                            .schema_entity_type_label = "Customer"});
  // The integer 0 prints as 0 and the attribute's real default as 0.0, so the printed form tells
  // the two apart although they compare equal.
  EXPECT_TRUE(subject.match_probability.is_integer());
  EXPECT_EQ(subject.match_probability.repr(), "0");
  EXPECT_EQ(subject.svo_name, "");
  schema_attribute_class attr{.schema_attribute_name = "a", .schema_attribute_var_name = "A",
                              .schema_attribute_label = "a", .schema_attribute_subject_name = "S",
                              .schema_attribute_subject_var_name = "S"};
  EXPECT_FALSE(attr.match_probability.is_integer());
  EXPECT_EQ(attr.match_probability.repr(), "0.0");
  EXPECT_EQ(attr.svo_name, "");
}

TEST(SchemaRecords, EqualityDependsOnKindAndFields) {
  const auto fields = entity("Customer", "C", "Customer", new_modifier_list({{"big"}}), 85.0, "customers");
  const Element subject = schema_subject_entity_type_class(fields);
  const Element same_subject = schema_subject_entity_type_class(
      entity("Customer", "C", "Customer", new_modifier_list({{"big"}}), 85.0, "customers"));
  // Takes the same field values as the subject, so only the kind can make the two differ.
  const Element object = schema_object_entity_type_class(fields);
  EXPECT_EQ(subject, same_subject);  // modifier groups compare by their words
  EXPECT_NE(subject, object);
  // The untouched integer 0 equals a given 0.0.
  EXPECT_EQ(schema_subject_entity_type_class(entity("X", "X", "X", nullptr, MatchProbability::integer(0), "")),
            schema_subject_entity_type_class(entity("X", "X", "X", nullptr, 0.0, "")));
}

TEST(SchemaRecords, ValidatedConstructionRefusesMissingOrMistypedFields) {
  // The eighth field, the object label, is left out first, so that its absence alone causes the
  // refusal; with it added the same mapping is accepted.
  PyValue::Pairs seven;
  for (const char* f : {"schema_relation_subject_name", "schema_relation_subject_var_name",
                        "schema_relation_subject_label", "schema_relation_name", "schema_relation_label",
                        "schema_relation_object_name", "schema_relation_object_var_name"})
    seven.emplace_back(PyValue::str(f), PyValue::str("x"));
  EXPECT_THROW(schema_relation_class::model_validate(PyValue::dict(seven)), ValidationError);
  seven.emplace_back(PyValue::str("schema_relation_object_label"), PyValue::str("x"));
  EXPECT_NO_THROW(schema_relation_class::model_validate(PyValue::dict(seven)));

  PyValue dumped = schema_attribute_class{.schema_attribute_name = "a", .schema_attribute_var_name = "A",
                                          .schema_attribute_label = "a", .schema_attribute_subject_name = "S",
                                          .schema_attribute_subject_var_name = "S"}
                       .model_dump();
  PyValue::Pairs pairs = dumped.pairs();
  // The pairs follow the order of the fields, so index 5 is schema_attribute_modifiers, after
  // three fields of the attribute and two of its subject. The value becomes a string where a list
  // is expected.
  pairs[5].second = PyValue::str("not a list");
  EXPECT_THROW(schema_attribute_class::model_validate(PyValue::dict(pairs)), ValidationError);
  EXPECT_THROW(schema_subject_entity_type_class::model_validate(PyValue::list()), ValidationError);
}

TEST(SchemaRecords, ModifierGroupsAreSharedByEveryHolder) {
  auto groups = new_modifier_list({{"greater", "5"}});
  schema_attribute_class record{.schema_attribute_name = "a", .schema_attribute_var_name = "A",
                                .schema_attribute_label = "a", .schema_attribute_subject_name = "S",
                                .schema_attribute_subject_var_name = "S", .schema_attribute_modifiers = groups};
  SRO_sentence_schema_class schema;
  schema.sentence_schema_attributes = ElementList{Element(ElementList{record})};
  // The copy has its own fields but not its own modifier groups, which both schemas reach through
  // shared pointers.
  SRO_sentence_schema_class copy = schema.copy();

  // A word added to the group through the caller's list shows in both schemas.
  groups->front().group()->emplace_back("total");
  // Points into the copy's attribute list, so it must not be used once that field is replaced
  // below.
  const auto* in_copy = (*copy.sentence_schema_attributes)[0].items()->front().attribute();
  EXPECT_EQ(modifier_list_repr(in_copy->schema_attribute_modifiers), "[['greater', '5', 'total']]");
  // Equal because the added word reached both; with separate groups the copy would lack total.
  EXPECT_EQ(copy, schema);

  // Replacing a field of the copy leaves the source as it was.
  copy.sentence_schema_attributes = ElementList{};
  copy.nl_sentence_text = "other";
  EXPECT_EQ(schema.sentence_schema_attributes->size(), 1u);
  EXPECT_FALSE(schema.nl_sentence_text.has_value());
}

// ---------------------------------------------------------------- text form

TEST(SchemaTextForm, WritesOneEntryPerRecordAndOnlyTheListedFields) {
  SRO_sentence_schema_class s;
  s.nl_sentence_text = "Show customers";
  // The second entry is empty and adds no subject line to the text. Element fields that were not
  // set, such as relations and objects, leave no line either.
  s.sentence_schema_subjects = ElementList{
      ElementList{schema_subject_entity_type_class(entity("Customer", "C", "Customer", new_modifier_list(), 85.0,
                                                          "customers"))},
      ElementList{}};
  s.sentence_executable_command = "SELECT 1";
  s.sentence_executable_command_type = "ORM SQL";
  s.sentence_executable_command_any_clause_labels = PyValue::list({PyValue::str("Customer")});
  s.sentence_action_to_execute = "list";
  s.sentence_db_connector_entities = PyValue::list({PyValue::none()});
  // Set only to show that it is left out, as is the match probability of 99.0 below.
  s.sentence_schema_unmatched_svo_terms = ElementList{Element(ElementList{"never shown"})};
  s.SRO_to_SVO_match_probability = 99.0;
  const std::string rule(64, '_');
  // The specifics were not set and print as [], and None appears as Python writes it. The spaces
  // before some line ends and the 64 underscores at both ends are part of the form.
  EXPECT_EQ(s.str(),
            "\n\nSRO_sentence_schema_class \n" + rule + "\nnl_sentence_text: <Show customers>\n\n"
            "sub_sentence_executable_command_type: <ORM SQL>\n\n"
            "subject: <schema_entity_type_name='Customer' schema_entity_type_var_name='C' "
            "schema_entity_type_label='Customer' schema_entity_type_modifiers=[] match_probability=85.0 "
            "svo_name='customers'>\n\n"
            "sub_sentence_executable_command:\nSELECT 1\n\n"
            "sub_sentence_any_clause_elements_labels_added: ['Customer'] \n"
            "sentence_action_to_execute: list \nsentence_action_specifics: [] \n"
            "sentence_db_connector_entities: [None] \n" + rule + " \n \n");
}

TEST(SchemaTextForm, EmptyElementFieldsGoStraightToTheCommand) {
  SRO_sentence_schema_class s;
  s.nl_sentence_text = "x";
  // An empty command is still a value, so the text is written; after the reset further down there
  // is none, and str() throws.
  s.sentence_executable_command = "";
  s.sentence_executable_command_type = "SQL";
  // With no element fields filled, nothing stands between the type line and the command heading.
  EXPECT_NE(s.str().find("sub_sentence_executable_command_type: <SQL>\n\nsub_sentence_executable_command:\n"),
            std::string::npos);
  s.sentence_executable_command.reset();
  EXPECT_THROW((void)s.str(), zembrota::compat::TypeError);
}

// ---------------------------------------------------------------- JSON form

TEST(SchemaJson, WritesWhatPythonWritesByteForByte) {
  EXPECT_EQ(spanish_schema().to_json_str(), kPythonJson);
}

TEST(SchemaJson, NonFiniteProbabilitiesAreBareWords) {
  SRO_sentence_schema_class s;
  s.SRO_to_SVO_match_probability = -std::numeric_limits<double>::infinity();
  const std::string text = s.to_json_str();
  // The closing brace in the expected text shows that this field is written last.
  EXPECT_NE(text.find(R"("SRO_to_SVO_match_probability": -Infinity})"), std::string::npos);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  EXPECT_TRUE(std::isinf(SRO_sentence_schema_class::from_json_str(text).SRO_to_SVO_match_probability.value()));
}

TEST(SchemaJson, RoundTripsEverySchemaOfTheTable) {
  SRO_sentence_schema_class full = spanish_schema();
  full.SRO_to_SVO_match_probability = 72.5;  // NaN never equals itself

  SRO_sentence_schema_class deep;
  deep.nl_sentence_text = "nested";
  // Puts items of different kinds side by side: a list with a further list inside it, a string and
  // an integer.
  deep.sentence_schema_orders = ElementList{Element(ElementList{ElementList{Element(ElementList{order_customer()})}, "text", PyValue::integer(3)})};
  // No value is not the same as an empty list: the field has to come back without a value.
  deep.sentence_schema_groups = std::nullopt;
  deep.sentence_action_specifics = PyValue::none();
  // Read back as the real 85.0, which still compares equal, so the first round trip passes
  // although the text changes.
  deep.SRO_to_SVO_match_probability = MatchProbability::integer(85);

  SRO_sentence_schema_class merged = spanish_schema();
  merged.SRO_to_SVO_match_probability = 0.0;
  // Adds second entries next to the first ones: an empty list for the subjects, and for the
  // attributes a record with an empty label and a very small probability.
  merged.sentence_schema_subjects->push_back(ElementList{});
  merged.sentence_schema_attributes->push_back(ElementList{attribute(
      "order_date", "ORDER_ORDER_DATE", "", new_modifier_list({{"2024"}, {"after", "May"}}), 1e-7, "")});

  for (const SRO_sentence_schema_class& schema : {SRO_sentence_schema_class{}, full, deep, merged}) {
    const std::string text = schema.to_json_str();
    const SRO_sentence_schema_class back = SRO_sentence_schema_class::from_json_str(text);
    EXPECT_EQ(back, schema) << text;
    // Integer probabilities come back as reals; after that the text is stable.
    const std::string again = back.to_json_str();
    // Compares texts, not schemas, so it would notice a number form that changes on every pass.
    EXPECT_EQ(SRO_sentence_schema_class::from_json_str(again).to_json_str(), again);
  }
}

TEST(SchemaJson, RestoresRecordKindsAndKeepsUnknownTagsAsMappings) {
  const auto back = SRO_sentence_schema_class::from_json_str(spanish_schema().to_json_str());
  EXPECT_NE((*back.sentence_schema_subjects)[0].items()->front().subject(), nullptr);
  const auto* object = (*back.sentence_schema_objects)[0].items()->front().object();
  ASSERT_NE(object, nullptr);
  // Written as the integer 0, read back as the real 0.0.
  EXPECT_EQ(object->match_probability.repr(), "0.0");

  // The first item has a tag that is not one of the restored record kinds. The second has a known
  // tag, but one level down under k, where it is not turned into a record. Both stay mappings, and
  // their empty data raises no error.
  const auto other = SRO_sentence_schema_class::from_json_str(
      R"({"sentence_schema_subjects": [[{"__class__": "schema_entity_type_class", "data": {}}, )"
      R"({"k": {"__class__": "schema_relation_class", "data": {}}}]]})");
  const ElementList& inner = *(*other.sentence_schema_subjects)[0].items();
  ASSERT_NE(inner[0].value(), nullptr);
  EXPECT_EQ(inner[0].value()->kind(), PyValue::Kind::Dict);
  ASSERT_NE(inner[1].value(), nullptr);
  EXPECT_EQ(zembrota::compat::py_repr(*inner[1].value()), "{'k': {'__class__': 'schema_relation_class', 'data': {}}}");
}

TEST(SchemaJson, AbsentMembersTakeTheirFallbacksAndNullStaysNull) {
  // The fallbacks differ by field: text and command have no value, the specifics are None, and
  // orders and connector entities are empty lists.
  const auto empty = SRO_sentence_schema_class::from_json_str("{}");
  EXPECT_FALSE(empty.nl_sentence_text);
  EXPECT_FALSE(empty.sentence_executable_command);
  EXPECT_TRUE(empty.sentence_action_specifics.is_none());
  EXPECT_EQ(empty.sentence_schema_orders, ElementList{});
  EXPECT_EQ(zembrota::compat::py_repr(empty.sentence_db_connector_entities), "[]");
  EXPECT_EQ(empty.SRO_to_SVO_match_probability.repr(), "0.0");

  // A null that is present is kept apart from a missing member, and the unknown member x causes no
  // error.
  const auto nulls = SRO_sentence_schema_class::from_json_str(R"({"sentence_schema_orders": null, "x": 1})");
  EXPECT_FALSE(nulls.sentence_schema_orders.has_value());
}

TEST(SchemaJson, RefusesWhatItCannotRead) {
  // The four cases fail for different reasons: broken JSON, valid JSON that is not an object, a
  // known tag without its data, and data that lacks required fields. Each has its own exception
  // type, so a caller can tell them apart.
  EXPECT_THROW(SRO_sentence_schema_class::from_json_str("{"), zembrota::compat::JSONDecodeError);
  EXPECT_THROW(SRO_sentence_schema_class::from_json_str("[1]"), zembrota::compat::TypeError);
  EXPECT_THROW(
      SRO_sentence_schema_class::from_json_str(R"({"sentence_schema_subjects": [[{"__class__": "schema_subject_entity_type_class"}]]})"),
      std::out_of_range);
  EXPECT_THROW(SRO_sentence_schema_class::from_json_str(
                   R"({"sentence_schema_subjects": [[{"__class__": "schema_subject_entity_type_class", "data": {"schema_entity_type_name": "x"}}]]})"),
               ValidationError);
}

}  // namespace
