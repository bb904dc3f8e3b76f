// The term matcher over the demo company's schema in English and Spanish:
// plural and singular names, typos, vocabulary synonyms, multi-word
// attributes, and terms that must match nothing.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "sro_fixtures.h"

namespace {

using namespace zembrota::sro_query_builder;

struct EntityCase {
  std::string locale;
  std::string term;
  std::string name;   // " " for no match
  std::string label;  // expected label (the locale label, or the synonym's term)
  double probability;
};

class EntityTypeTable : public ::testing::TestWithParam<EntityCase> {};

TEST_P(EntityTypeTable, MatchesTheTermToOneEntityType) {
  srotest::QuietLog quiet;
  const EntityCase& c = GetParam();
  const auto schema = srotest::demo_schema(c.locale);
  const EntityTypeMatch m = determine_SO_entity_type_in_schema(c.term, new_modifier_list(), &schema->entity_types,
                                                               "Object", 85, srotest::vocabulary(c.locale));
  const auto& record = entity_type_fields(m.record);
  EXPECT_EQ(record.schema_entity_type_name, c.name);
  EXPECT_EQ(record.schema_entity_type_label, c.label);
  EXPECT_DOUBLE_EQ(m.match_probability, c.probability);
  EXPECT_EQ(record.match_probability.value(), c.probability);
  EXPECT_EQ(record.svo_name, c.term);
  EXPECT_TRUE(std::holds_alternative<schema_object_entity_type_class>(m.record));
}

INSTANTIATE_TEST_SUITE_P(
    Demo, EntityTypeTable,
    ::testing::Values(
        // A name or label in the plural names its entity type outright.
        EntityCase{"en", "customers", "Customer", "Customer", 100}, EntityCase{"en", "Customer", "Customer", "Customer", 100},
        EntityCase{"en", "custmer", "Customer", "Customer", 93},
        // Vocabulary synonyms: exact (any case) and close.
        EntityCase{"en", "clients", "Customer", "Customer", 100}, EntityCase{"en", "CLIENTS", "Customer", "Customer", 100},
        EntityCase{"en", "client", "Customer", "Customer", 92}, EntityCase{"en", "purchases", "Order", "Order", 100},
        EntityCase{"en", "order lines", "OrderLine", "OrderLine", 90},
        EntityCase{"en", "products", "Product", "Product", 100},
        EntityCase{"en", "zebras", " ", " ", 0}, EntityCase{"en", "unit price", " ", " ", 0},
        EntityCase{"es", "clientes", "Customer", "Cliente", 100}, EntityCase{"es", "pedidos", "Order", "Pedido", 100},
        EntityCase{"es", "líneas de pedido", "OrderLine", "Línea de pedido", 100},
        EntityCase{"es", "compradores", "Customer", "Customer", 100},
        EntityCase{"es", "facturas", "Invoice", "Factura", 100}, EntityCase{"es", "jirafas", " ", " ", 0},
        // a label in the plural, with no synonym, before a near synonym of
        // another entity type ("acciones" is no "naciones")
        EntityCase{"es", "acciones", "Action", "Acción", 100}, EntityCase{"es", "Alertas", "Exceptionalert", "Alerta", 100},
        EntityCase{"en", "actions", "Action", "Action", 100}),
    [](const auto& info) { return info.param.locale + "_" + std::to_string(info.index); });

struct AttributeCase {
  std::string locale;
  std::string subject;  // the sub-sentence's subject entity type, " " for none
  std::vector<std::string> sentence_entities;
  std::string term;
  std::string owner;      // "" for no match
  std::string attribute;  // "" for no match
  double probability;
  std::string modifiers;  // repr of the element's modifier groups after the call
};

class AttributeTable : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(AttributeTable, MatchesTheTermToOneAttribute) {
  srotest::QuietLog quiet;
  const AttributeCase& c = GetParam();
  const auto schema = srotest::demo_schema(c.locale);
  ElementList subjects;
  for (const auto& name : c.sentence_entities)
    subjects.emplace_back(schema_subject_entity_type_class({.schema_entity_type_name = name}));
  const AttributeMatch m = determine_attribute_in_schema(c.subject, c.term, 0, nullptr, &schema->entity_attributes,
                                                         &subjects, nullptr, srotest::vocabulary(c.locale),
                                                         {.locale = c.locale});
  EXPECT_EQ(m.schema_subject_name, c.subject);
  EXPECT_DOUBLE_EQ(m.match_probability, c.probability);
  if (c.attribute.empty()) {
    EXPECT_TRUE(m.schema_attributes.empty());
  } else {
    ASSERT_EQ(m.schema_attributes.size(), 1u);
    const schema_attribute_class& a = m.schema_attributes.front();
    EXPECT_EQ(a.schema_attribute_subject_name, c.owner);
    EXPECT_EQ(a.schema_attribute_name, c.attribute);
    EXPECT_EQ(a.svo_name, c.term);
    EXPECT_EQ(a.match_probability.value(), c.probability);
  }
  EXPECT_EQ(modifier_list_repr(m.SVO_attribute_modifiers_lists), c.modifiers);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, AttributeTable,
    ::testing::Values(
        // Multi-word names (written whole, exact: "unit cost" of unit_cost),
        // and a word that is a declared attribute synonym.
        AttributeCase{"en", " ", {}, "unit cost", "Product", "unit_cost", 100, "[[]]"},
        AttributeCase{"en", " ", {}, "unit price", "Product", "unit_price", 100, "[[]]"},
        AttributeCase{"en", " ", {}, "price", "Product", "unit_price", 100, "[[]]"},
        AttributeCase{"en", " ", {}, "email", "Customer", "email", 100, "[[]]"},
        AttributeCase{"en", " ", {}, "credit limit", "Customer", "credit_limit", 100, "[[]]"},
        AttributeCase{"en", " ", {}, "average price", "Product", "unit_price", 100, "[['average']]"},
        AttributeCase{"en", " ", {}, "order status Shipped", "Order", "order_status", 92, "[['Shipped']]"},
        AttributeCase{"en", " ", {}, "total amount", "Order", "total_amount", 100, "[[]]"},
        // The subject's and the sentence's entity types first, with the factor.
        AttributeCase{"en", "OrderLine", {}, "unit price", "OrderLine", "unit_price", 150, "[[]]"},
        AttributeCase{"en", " ", {"Product", "OrderLine"}, "unit price", "OrderLine", "unit_price", 150, "[[]]"},
        AttributeCase{"en", " ", {"OrderLine", "Product"}, "unit price", "Product", "unit_price", 150, "[[]]"},
        AttributeCase{"en", "Order", {}, "amount", "Order", "total_amount", 100.5, "[[]]"},
        AttributeCase{"en", " ", {}, "zebra", "", "", 0, "[[]]"},
        AttributeCase{"en", " ", {}, "customers", "", "", 0, "[[]]"},
        AttributeCase{"es", " ", {}, "precio unitario", "Product", "unit_price", 100, "[[]]"},
        AttributeCase{"es", " ", {}, "fecha del pedido", "Order", "order_date", 100, "[[]]"},
        AttributeCase{"es", " ", {}, "importe total", "Order", "total_amount", 100, "[[]]"},
        AttributeCase{"es", "Product", {}, "precio medio", "Product", "unit_price", 150, "[['medio']]"},
        AttributeCase{"es", " ", {}, "jirafa", "", "", 0, "[[]]"},
        // a label of several words written whole names its attribute beyond
        // the sentence's entity types; the employee's own "Ciudad" stays theirs
        AttributeCase{"es", " ", {"Employee"}, "nombre de la ciudad", "City", "city_name", 100, "[[]]"},
        AttributeCase{"en", " ", {"Employee"}, "city name", "City", "city_name", 100, "[[]]"},
        AttributeCase{"es", " ", {"Employee"}, "ciudad", "Employee", "city_id", 150, "[[]]"}),
    [](const auto& info) { return info.param.locale + "_" + std::to_string(info.index); });

}  // namespace
