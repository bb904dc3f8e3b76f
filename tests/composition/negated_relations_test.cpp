// The negation of related records: which words of an ask a negation governs
// (and which negations negate a comparison, or come twice, and so govern no
// relation), and the WHERE part that moves the negated tables and their
// conditions into related rows that must not exist, or refuses to when that
// would not read soundly.
#include <gtest/gtest.h>

#include "modules/nlp/native_road/sro_query_builder/composition/negated_relations.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::query {
// A condition as the failure message shows it.
void PrintTo(const Condition& condition, std::ostream* os) { *os << condition_text(condition, SqlDialect::Sqlite); }
}  // namespace zembrota::sro_query_builder::query

namespace {

using zembrota::sro_query_builder::relation_negation_scope;
using zembrota::sro_query_builder::where_without_negated_rows;
namespace ac = zembrota::sro_query_builder::accounting;

std::string scope_text(const std::string& ask, const std::string& locale) {
  const std::vector<ac::AskToken> tokens = ac::tokens_of_text(ask);
  const auto scope = relation_negation_scope(tokens, locale);
  if (!scope) return "(none)";
  std::string out = tokens[scope->cue].lower + ":";
  for (std::size_t k = scope->first; k <= scope->last; ++k) out += " " + tokens[k].lower;
  out += " [";
  for (const std::string& w : scope->negation_words) out += (w == scope->negation_words.front() ? "" : " ") + w;
  out += "]";
  return out;
}

TEST(RelationNegationScope, GovernsTheWordsOfItsClause) {
  struct Case {
    const char* ask;
    const char* locale;
    const char* scope;
  };
  const Case cases[] = {
      {"show the customers without any order", "en", "without: any order [without]"},
      {"list the customers who never placed an order", "en", "never: placed an order [never]"},
      {"which depots have no vehicles?", "en", "no: vehicles [no]"},
      {"list the customers who do not have orders but live in Leeds", "en", "not: have orders [not]"},
      {"show the suppliers that do not ship any part which weighs 5", "en", "not: ship any part [not]"},
      {"towns in which there is not a single bakery", "en", "not: a single bakery [not single]"},
      {"muestra los clientes que no tienen ningún pedido", "es", "no: tienen ningún pedido [no ningún]"},
      {"muestra los clientes sin pedidos", "es", "sin: pedidos [sin]"},
      // the vocabulary says how each word negates: a contracted "not", a word
      // that negates alone, a Spanish one said again within the reach of "no"
      {"list the drivers who didn't get fined", "en", "didn't: get fined [didn't]"},
      {"show the harbours with none of the ferries", "en", "none: of the ferries [none]"},
      {"muestra los socios que nunca pagaron cuotas", "es", "nunca: pagaron cuotas [nunca]"},
      {"muestra las granjas que no tienen ningunas vacas", "es", "no: tienen ningunas vacas [no ningunas]"},
      {"muestra los socios que no han pagado jamás", "es", "no: han pagado jamás [no jamás]"},
      // a negation that leaves out values negates no relation
      {"show the ferries except the small ones", "en", "(none)"},
      {"muestra los barcos excepto los pequeños", "es", "(none)"},
      // a negated comparison negates no relation
      {"show the vehicles with no more than 5 seats", "en", "(none)"},
      {"show the players whose age is not older than 25", "en", "(none)"},
      {"muestra los empleados con no más de 3 hijos", "es", "(none)"},
      {"list the rafts with not only two oars", "en", "(none)"},
      {"muestra las granjas no antes de 1990", "es", "(none)"},
      {"muestra los socios que no solo pagan cuotas", "es", "(none)"},
      // two negations: which relation each negates is not told
      {"customers who are not from Leeds and do not have orders", "en", "(none)"},
      // no negation at all
      {"show the customers with orders", "en", "(none)"},
      // a negation word inside quotation marks is a value
      {"show the films titled 'no way out'", "en", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(scope_text(c.ask, c.locale), c.scope) << c.ask;
}

// How a negation word negates a relation is the detail of its row: one of
// the three ways, or none; any other detail is no row of a vocabulary.
TEST(RelationNegationScope, ANegationRowSaysOneOfTheWaysANegationReaches) {
  namespace rd = zembrota::sro_query_builder::reading;
  const rd::Vocabulary vocabulary = rd::Vocabulary::parse(
      "construct,phrase,value\nnegation,nope,follows\nnegation,sans,alone\nnegation,nunca,repeats\nnegation,bar,\n",
      "test");
  EXPECT_TRUE(rd::negates_what_follows(vocabulary, "nope"));
  for (const char* word : {"sans", "nunca", "bar", "other"})
    EXPECT_FALSE(rd::negates_what_follows(vocabulary, word)) << word;
  EXPECT_EQ(vocabulary.value_of(rd::Construct::Negation, "sans"), rd::kNegatesAlone);
  EXPECT_EQ(vocabulary.value_of(rd::Construct::Negation, "nunca"), rd::kNegatesAgain);
  EXPECT_THROW(rd::Vocabulary::parse("construct,phrase,value\nnegation,nope,sometimes\n", "test"),
               std::invalid_argument);
}

namespace q = zembrota::sro_query_builder::query;

q::Condition join(const q::Column& from, const q::Column& to) {
  return {q::Join{.links = {{from, to}}, .tables = {from.table, to.table}}};
}

// One attribute's condition as the composer adds it: its lists of values,
// here one list of one value.
q::Condition values_of(q::Filter filter) {
  return q::chain_of(q::Spelling::Values, {q::Condition{std::move(filter)}});
}
q::Condition attribute_condition(q::Filter filter) {
  return q::chain_of(q::Spelling::AttributeLists, {values_of(std::move(filter))});
}

q::Filter equal_number(const q::Column& column, const char* number) {
  return {.subject = q::Expression::column_of(column.table, column.column),
          .operand = {.kind = q::Operand::Kind::Number, .value = number}};
}

q::Condition where(std::vector<q::Condition> items, q::Joint joint = q::Joint::And) {
  return q::chain_of(q::Spelling::Where, std::move(items), joint);
}

q::Condition missing(std::vector<std::string> tables, std::vector<q::Condition> conditions) {
  return {q::RelatedRows{.must_exist = false,
                         .tables = std::move(tables),
                         .where = std::make_shared<q::Condition>(q::chain_of(q::Spelling::Conjuncts, std::move(conditions)))}};
}

TEST(WhereWithoutNegatedRows, MovesTheNegatedTablesAndTheirConditionsIntoMissingRelatedRows) {
  const q::Column order_customer{"orders", "cust_id"}, customer{"customers", "id"};
  const q::Filter city{.subject = q::Expression::column_of("customers", "city"),
                       .op = q::Comparator::Like,
                       .operand = {.kind = q::Operand::Kind::Text, .value = "Leeds AND York"}};
  const q::Filter year = equal_number({"orders", "year"}, "2021");
  struct Case {
    const char* name;
    q::Condition where;
    std::vector<std::string> outer, negated;
    std::optional<q::Condition> expected;  // none: refused
  };
  const Case cases[] = {
      {"the join alone", where({join(order_customer, customer)}), {"customers"}, {"orders"},
       q::chain_of(q::Spelling::BesideMissingRows, {missing({"orders"}, {join(order_customer, customer)})})},
      // a condition on the outer table stays outside, one on the negated
      // table goes in with the join
      {"conditions on either side",
       where({join(order_customer, customer), attribute_condition(city), attribute_condition(year)}), {"customers"},
       {"orders"},
       q::chain_of(q::Spelling::BesideMissingRows,
                   {values_of(city), missing({"orders"}, {join(order_customer, customer), values_of(year)})})},
      // through a link table: each link is a condition of its own
      {"through a link table",
       where({q::Condition{q::Join{.links = {{{"members", "id"}, {"membership", "member_id"}},
                                             {{"clubs", "id"}, {"membership", "club_id"}}},
                                   .link_table = "membership",
                                   .tables = {"members", "membership", "clubs"}}}}),
       {"members"}, {"membership", "clubs"},
       q::chain_of(q::Spelling::BesideMissingRows,
                   {missing({"membership", "clubs"},
                            {join({"members", "id"}, {"membership", "member_id"}),
                             join({"clubs", "id"}, {"membership", "club_id"})})})},
      // nothing links the negated table to the outer one
      {"nothing links them", where({attribute_condition(year)}), {"customers"}, {"orders"}, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(where_without_negated_rows(c.where, c.outer, c.negated), c.expected) << c.name;

  // a condition already negated: the negation word would be read twice
  q::Filter not_web{.subject = q::Expression::column_of("orders", "kind"),
                    .op = q::Comparator::Like,
                    .operand = {.kind = q::Operand::Kind::Text, .value = "web"},
                    .negated = true};
  EXPECT_FALSE(where_without_negated_rows(where({join(order_customer, customer), attribute_condition(not_web)}),
                                          {"customers"}, {"orders"}));
  // conditions joined by OR: which side the negation takes is not told
  EXPECT_FALSE(where_without_negated_rows(where({join(order_customer, customer), attribute_condition(year)}, q::Joint::Or),
                                          {"customers"}, {"orders"}));
  EXPECT_FALSE(where_without_negated_rows(std::nullopt, {"customers"}, {"orders"}));
}

TEST(Conjuncts, AreTheOuterConditionsJoinedByAnd) {
  const q::Condition two_links{q::Join{.links = {{{"a", "x"}, {"b", "x"}}, {{"a", "y"}, {"b", "y"}}},
                                       .tables = {"a", "b"}}};
  q::Condition either = q::chain_of(
      q::Spelling::Values, {q::Condition{equal_number({"a", "n"}, "1")}, q::Condition{equal_number({"a", "n"}, "2")}},
      q::Joint::Or, true);
  const q::Condition lists = q::chain_of(q::Spelling::AttributeLists, {either, either});
  const q::Conjuncts conjuncts = q::conjuncts_of(where({two_links, lists}));
  EXPECT_EQ(conjuncts.conditions,
            (std::vector<q::Condition>{join({"a", "x"}, {"b", "x"}), join({"a", "y"}, {"b", "y"}), either, either}));
  EXPECT_FALSE(conjuncts.joined_by_or);
  // lists joined by OR stand between brackets: one condition
  const q::Condition alternatives = q::chain_of(q::Spelling::AttributeLists, {either, either}, q::Joint::Or, true);
  EXPECT_EQ(q::conjuncts_of(where({two_links, alternatives})).conditions.size(), 3u);
  EXPECT_TRUE(q::conjuncts_of(where({two_links, either}, q::Joint::Or)).joined_by_or);
}

}  // namespace
