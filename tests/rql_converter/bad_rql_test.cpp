// RQL that cannot be converted soundly is refused with an error that names
// the fault, by the SQL conversion and by the ORM spec conversion alike.
#include <gtest/gtest.h>

#include "modules/nlp/views/rql_converter/orm_conversion.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"
#include "rql_converter/rql_fixture.h"

namespace {

namespace rc = zembrota::rql_converter;

// One RQL text with the outcome expected from each of the two conversions, which may refuse it for
// different reasons or disagree on whether to refuse it at all.
struct BadCase {
  std::string rql;
  // What the error of each conversion names; none: that conversion accepts it.
  std::optional<std::string> sql_fault;
  // Like sql_fault, a fragment searched for within the error's message, so it need not be the
  // whole message but must be distinctive enough to tell this fault from another.
  std::optional<std::string> spec_fault;
};

// The returned query adds one EXISTS around the body, so depth n yields n + 1 nested tests: depth
// 0 gives one, and depth 16 gives 17, the first count beyond the limit of 16 levels.
std::string nested_exists(int depth) {
  std::string body = "Y is Customer";
  for (int i = 0; i < depth; ++i) body = "Y is Customer, EXISTS(" + body + ")";
  return "Any X WHERE X is Customer, EXISTS(" + body + ")";
}

// Nests on the left, with one UNION for each step: depth 1 gives "(A) UNION (B)" and depth 2 gives
// "((A) UNION (B)) UNION (B)". Here depth equals the number of levels, so 16 is still accepted and
// 17 is refused.
std::string nested_union(int depth) {
  std::string query = "Any N WHERE X is Customer, X name N";
  for (int i = 0; i < depth; ++i) query = "(" + query + ") UNION (Any N WHERE X is Customer, X city N)";
  return query;
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<BadCase>& bad_cases() {
  // Each row gives the text, the SQL fault and the spec fault. A semicolon inside an open quote is
  // reported as the unclosed quote, not as a semicolon. SET and INSERT in their simple forms
  // convert to SQL but not to a spec, while an optional variable (X?) is refused by SQL alone. Two
  // variables of one entity type stop only the spec conversion, which is why nested_exists(16),
  // where X and Y are both customers, fails there for that reason and not for its depth.
  static const std::vector<BadCase> cases = {
      {"Any X WHERE (X is Customer", "never closed", "never closed"},
      {"Any X WHERE X is Customer)", "closes nothing", "closes nothing"},
      {"Any X WHERE X is Customer, X name 'Ann", "does not close", "does not close"},
      {"Any X WHERE X is Customer, X name '; DROP TABLE cw_customer", "does not close", "does not close"},
      {"Any X WHERE X is Customer; DROP TABLE cw_customer", "\";\"", "\";\""},
      {"Any X;DROP WHERE X is Customer", "\";\"", "\";\""},
      {"Any X WHERE X is Customer -- everything", "comment marker", "comment marker"},
      {"Any X WHERE X is Customer /* everything */", "comment marker", "comment marker"},
      {"Any X WHERE X is `Customer`", "\"`\"", "\"`\""},
      {"Any Y WHERE X is Customer", "Unknown variable \"Y\"", "Unknown variable \"Y\""},
      {"Any X WHERE X is Nobody", "Unknown entity type \"Nobody\"", "Unknown entity type \"Nobody\""},
      {"Any X WHERE X is Customer, X colour 'red'", "no attribute \"colour\"", "no attribute \"colour\""},
      {"Any X WHERE X is Customer, X colour > 3", "no attribute \"colour\"", "no attribute \"colour\""},
      {"Any X WHERE X is Customer, X knows O, O is Order", "\"knows\"", "\"knows\""},
      {"Any X WHERE X placed_by C, C is Customer", "\"X\"", "\"X\" is bound to no entity type"},
      {"Any X WHERE X is Customer, X name 'x' OR 1=1", "'x' OR 1=1", "1=1"},
      {"Any X WHERE X is Customer, X credit > 30 OR 1=1", "30 OR 1=1", "1=1"},
      {"Any X WHERE X is Customer, X credit > 30 1", "30 1", "\"30 1\" is not a value"},
      {"Any X WHERE X is Customer, X name NULL", "\"NULL\" is not a value", "\"NULL\" is not a value"},
      {"Any MEDIAN(X) WHERE X is Customer", "Unknown aggregate function \"MEDIAN\"",
       "Unknown aggregate function \"MEDIAN\""},
      {"Any X WHERE X is Customer HAVING MEDIAN(X) > 2", "HAVING", "Unknown aggregate function \"MEDIAN\""},
      {"Any X WHERE X is Customer HAVING X name 'a'", "HAVING", "Cannot read the HAVING condition"},
      {"Any X LIMIT -1 WHERE X is Customer", "LIMIT takes a whole number", "LIMIT takes a whole number"},
      {"Any X LIMIT many WHERE X is Customer", "LIMIT takes a whole number", "LIMIT takes a whole number"},
      {"Any X ORDERBY X; WHERE X is Customer", "\";\"", "\";\""},
      {"Any X GROUPBY 1=1 WHERE X is Customer", "GROUPBY takes variables", "Unknown variable \"1=1\""},
      {"Any X WHERE X is Customer, X? name 'Ann'", "Optional variables", std::nullopt},
      {"DELETE Customer X WHERE X name 'Ann'", "DELETE", "DELETE"},
      {"SET X city 'Nice' WHERE X is Customer", std::nullopt, "SET"},
      {"INSERT Customer X: X name 'Zed'", std::nullopt, "INSERT"},
      {"SET X city 'Nice', Y city 'Lyon' WHERE X is Customer, Y is Customer", "\"X\"", "SET"},
      {"INSERT Customer X: X name 'Zed', X colour 'red'", "no attribute \"colour\"", "INSERT"},
      {"INSERT Customer X: X name 'Zed' WHERE X city 'Paris'", "INSERT with a WHERE", "INSERT"},
      {"Any X WHERE X is Customer WITH X BEING (Any X WHERE X is Customer)", "WITH", "WITH ... BEING"},
      {"Any X WHERE X is Customer, X name LIKE TODAY", "date word", "date word"},
      {"Any X WHERE X is Customer, X name 'Ann' AND NOT EXISTS(X knows Y)", "EXISTS test must be a condition",
       "\"knows\""},
      {"(Any N WHERE X is Customer, X name N) UNION ()", "empty sub-query", "empty UNION member"},
      {"Any X WHERE X is Customer, Y is Customer", std::nullopt, "two variables of one entity type"},
      {"Any X WHERE X is Customer, X is Order", "both Customer and Order", "both Customer and Order"},
      {"Any R WHERE O is Order, O reference R, O placed_by C, O contains C",
       "no relation \"contains\" from Order to Customer", "leads to Product, not to Customer"},
      {"Any N WHERE C is Customer, C name N, EXISTS(C placed_by O, O is Order)", "no relation \"placed_by\"",
       "No relationship or attribute \"placed_by\""},
      {nested_exists(16), "more than 16 levels", "two variables of one entity type"},
      {nested_union(16), std::nullopt, std::nullopt},
      {nested_union(17), "more than 16 levels", "more than 16 levels"},
  };
  return cases;
}

// Both conversions run for every case, whatever the first one did, so a row with a single fault
// also proves that the other conversion accepts the text.
TEST(BadRql, EachConversionNamesTheFault) {
  for (const auto& c : bad_cases()) {
    SCOPED_TRACE(c.rql);
    // A new converter for each case keeps anything a refused text may have left behind from
    // reaching the next one.
    rc::RqlConversion sql(rqltest::rql_schema(), "en", "sqlite");
    if (c.sql_fault) {
      // A try block is used because the message has to be read, not only the type of the error.
      // ADD_FAILURE is reached only if the call returns. An exception that is not an RqlError
      // passes the handler and ends the whole test, leaving the later cases unchecked.
      try {
        sql.convert_rql_into_sql_via_direct_syntax(c.rql);
        ADD_FAILURE() << "the SQL conversion accepted it";
      } catch (const rc::RqlError& e) {
        EXPECT_NE(std::string(e.what()).find(*c.sql_fault), std::string::npos) << e.what();
      }
    } else {
      // An accepted text only has to convert without an exception; the SQL it gives is not looked
      // at here.
      EXPECT_NO_THROW(sql.convert_rql_into_sql_via_direct_syntax(c.rql));
    }
    // This conversion takes the schema by address, and it is the same fixture schema the SQL
    // conversion gets, so a difference in outcome comes from the conversions themselves.
    rc::OrmConversion spec(&rqltest::rql_schema());
    if (c.spec_fault) {
      try {
        spec._convert_rql_to_orm_spec(c.rql);
        ADD_FAILURE() << "the spec conversion accepted it";
      } catch (const rc::RqlError& e) {
        EXPECT_NE(std::string(e.what()).find(*c.spec_fault), std::string::npos) << e.what();
      }
    } else {
      EXPECT_NO_THROW(spec._convert_rql_to_orm_spec(c.rql));
    }
  }
}

// The NLP conversion reads the same text: it refuses what cannot be read.
TEST(BadRql, TheEnglishAskRefusesMalformedText) {
  // One converter serves both calls, so the second also shows that it still refuses bad text after
  // an earlier refusal. Only the type of the error is checked: an unclosed quote first, then a
  // semicolon outside quotes.
  rc::RqlConversion conversion(rqltest::rql_schema(), "en", "sqlite");
  EXPECT_THROW(conversion.convert_rql_into_nl_sentence_or_sql_via_nlp("Any X WHERE X name 'a"), rc::RqlError);
  EXPECT_THROW(conversion.convert_rql_into_nl_sentence_or_sql_via_nlp("Any X; DROP"), rc::RqlError);
}

}  // namespace
