// The negation of related records: which words of an ask a negation governs
// (and which negations negate a comparison, or come twice, and so govern no
// relation), and the WHERE clause that moves the negated tables and their
// conditions into a correlated NOT EXISTS, or refuses to when that would not
// read soundly.
#include <gtest/gtest.h>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/negated_relations.h"

namespace {

using zembrota::sro_query_builder::relation_negation_scope;
using zembrota::sro_query_builder::split_where_conjuncts;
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
      {"countries where there is not a single maker", "en", "not: a single maker [not single]"},
      {"muestra los clientes que no tienen ningún pedido", "es", "no: tienen ningún pedido [no ningún]"},
      {"muestra los clientes sin pedidos", "es", "sin: pedidos [sin]"},
      // a negated comparison negates no relation
      {"show the vehicles with no more than 5 seats", "en", "(none)"},
      {"show the players whose age is not older than 25", "en", "(none)"},
      {"muestra los empleados con no más de 3 hijos", "es", "(none)"},
      // two negations: which relation each negates is not told
      {"customers who are not from Leeds and do not have orders", "en", "(none)"},
      // no negation at all
      {"show the customers with orders", "en", "(none)"},
      // a negation word inside quotation marks is a value
      {"show the films titled 'no way out'", "en", "(none)"},
  };
  for (const Case& c : cases) EXPECT_EQ(scope_text(c.ask, c.locale), c.scope) << c.ask;
}

std::string quoted(const std::string& table) { return "\"" + table + "\""; }

TEST(WhereWithoutNegatedRows, MovesTheNegatedTablesAndTheirConditionsIntoNotExists) {
  struct Case {
    const char* where;
    std::vector<std::string> outer, negated;
    const char* expected;  // "(none)": refused
  };
  const Case cases[] = {
      {R"( "orders"."cust_id" = "customers"."id" )",
       {"customers"},
       {"orders"},
       R"( NOT EXISTS ( SELECT 1 FROM "orders" WHERE "orders"."cust_id" = "customers"."id" ) )"},
      // a condition on the outer table stays outside, one on the negated
      // table goes in with the join; a literal holding AND is no split
      {R"( "orders"."cust_id" = "customers"."id" 
 AND ( LOWER("customers"."city") LIKE LOWER( 'Leeds AND York' ) ESCAPE '\' ) 
 AND ( "orders"."year" = 2021 ) )",
       {"customers"},
       {"orders"},
       R"( ( LOWER("customers"."city") LIKE LOWER( 'Leeds AND York' ) ESCAPE '\' )
 AND NOT EXISTS ( SELECT 1 FROM "orders" WHERE "orders"."cust_id" = "customers"."id" AND ( "orders"."year" = 2021 ) ) )"},
      // through a link table
      {R"( "members"."id" = "membership"."member_id" AND "membership"."club_id" = "clubs"."id" )",
       {"members"},
       {"membership", "clubs"},
       R"( NOT EXISTS ( SELECT 1 FROM "membership" , "clubs" WHERE "members"."id" = "membership"."member_id" AND "membership"."club_id" = "clubs"."id" ) )"},
      // nothing links the negated table to the outer one
      {R"( ( "orders"."year" = 2021 ) )", {"customers"}, {"orders"}, "(none)"},
      // a condition already negated: the negation word would be read twice
      {R"( "orders"."cust_id" = "customers"."id" AND NOT ( LOWER("orders"."kind") LIKE LOWER( 'web' ) ESCAPE '\' ) )",
       {"customers"},
       {"orders"},
       "(none)"},
      {R"( "orders"."cust_id" = "customers"."id" AND "orders"."year" <> 2021 )", {"customers"}, {"orders"}, "(none)"},
      // a top-level OR: which side the negation takes is not told
      {R"( "orders"."cust_id" = "customers"."id" OR "customers"."age" > 30 )", {"customers"}, {"orders"}, "(none)"},
  };
  for (const Case& c : cases) {
    const auto where = where_without_negated_rows(c.where, c.outer, c.negated, quoted);
    EXPECT_EQ(where.value_or("(none)"), c.expected) << c.where;
  }
}

TEST(WhereConjuncts, SplitsAtTopLevelAndOnly) {
  const auto conjuncts = split_where_conjuncts(R"( a = 1 AND ( b = 2 AND c = 3 ) 
 AND d LIKE 'x AND y' )");
  EXPECT_EQ(conjuncts.conditions, (std::vector<std::string>{"a = 1", "( b = 2 AND c = 3 )", "d LIKE 'x AND y'"}));
  EXPECT_FALSE(conjuncts.has_top_level_or);
  EXPECT_TRUE(split_where_conjuncts(" a = 1 OR b = 2 ").has_top_level_or);
}

}  // namespace
