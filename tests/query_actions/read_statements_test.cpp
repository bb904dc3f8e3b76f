// Which command texts the query actions accept as one plain read, and which
// stored ones may run again over the tables of a schema.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modules/nlp/platform/data_substrate/read_statements.h"

namespace {

using zembrota::data_substrate::refused_read_statement;
using zembrota::data_substrate::refused_stored_read;

// Every text here carries something that could be mistaken for a write or a second statement, yet
// is not one: a keyword inside a string value, a quoted name such as "update", a comment, or a
// longer word such as created_at. A check that merely searched for keywords would fail on these.
// std::nullopt means accepted; otherwise the optional holds the reason for the refusal.
TEST(ReadStatements, Accepted) {
  // A final semicolon followed only by blanks is still one statement, and a query may open with a
  // bracket. In the ESCAPE text the SQL holds a single backslash between quotes: a reading in
  // which it escapes the closing quote would leave that string open to the end, and the text must
  // be accepted all the same.
  for (const char* sql : {
           "SELECT * FROM customer",
           "  select a, b from t where c = 'x' ;  ",
           "WITH x AS (SELECT 1 AS a) SELECT a FROM x",
           "(SELECT 1) UNION (SELECT 2)",
           "SELECT 'DELETE FROM t; PRAGMA x' AS note",
           "SELECT \"update\" FROM \"insert\"",
           "SELECT created_at, updated_by, deleted FROM t -- DELETE later\n",
           "SELECT replace(name, 'a', 'b') FROM t /* into */",
           "SELECT 'it''s; drop' FROM t",
           "SELECT a FROM t WHERE LOWER(b) LIKE LOWER('x%') ESCAPE '\\' LIMIT 10",
       })
    EXPECT_EQ(refused_read_statement(sql), std::nullopt) << sql;
}

// Starting with SELECT or WITH is not enough: a DELETE inside a WITH, SELECT INTO and FOR UPDATE
// are refused although the first word fits. Empty and blank texts are refused too, so callers get
// a reason instead of a pass for them.
TEST(ReadStatements, Refused) {
  // The two backslash texts are a pair. In the first, the string ends at the second quote if a
  // backslash is an ordinary character, which exposes the DELETE. In the second, the DELETE is
  // exposed only if the backslash escapes the quote before it. Each is harmless in one reading, so
  // both refusals are needed to cover both readings. The $$ text likewise is one string on
  // PostgreSQL and two statements where $$ does not quote.
  for (const char* sql : {
           "",
           "   ",
           "DELETE FROM customer",
           "PRAGMA query_only = OFF",
           "ATTACH DATABASE 'x.db' AS x",
           "SELECT 1; DELETE FROM customer",
           "SELECT 1; -- fine\n SELECT 2",
           "WITH gone AS (DELETE FROM customer RETURNING *) SELECT * FROM gone",
           "SELECT * INTO copy FROM customer",
           "SELECT * FROM customer FOR UPDATE",
           "SELECT 'a\\'; DELETE FROM customer; -- '",
           "SELECT 'a\\''; DELETE FROM customer; -- '",
           "SELECT 'unclosed",
           "SELECT /*! DELETE */ 1",
           "EXPLAIN SELECT 1",
           "VALUES (1)",
           "SELECT $$; DELETE FROM t$$",
       })
    EXPECT_NE(refused_read_statement(sql), std::nullopt) << sql;
  // The loop above proves only that there is a reason; these two lines fix its exact wording, so a
  // changed message has to be changed here as well.
  EXPECT_EQ(*refused_read_statement("SELECT 1; DELETE FROM t"), "a second statement follows the query");
  // The offending word is reported in capitals even though the text has it in lower case.
  EXPECT_EQ(*refused_read_statement("delete from t"), "DELETE is not a query (a query starts with SELECT or WITH)");
}

// A text checked without its database's name is read as every engine
// would read it: one whose quotes and comments only some engines read
// differently is refused when any of them would run a second statement, and
// a text all engines read alike gets the answer of the first reading.
TEST(ReadStatements, EveryEnginesReadingOfAnUnnamedDatabase) {
  // The same text may stand in several rows with different answers, so the expected result belongs
  // to the pair of text and dialect.
  struct Case {
    const char* sql;
    // Empty stands for a database whose name is not given; a name limits the check to that
    // engine's reading.
    const char* dialect;
    bool refused;
  };
  // In the first pair, [c'] taken as a name ends before the semicolon, so the DELETE is a second
  // statement. Where brackets do not quote, the apostrophe after c opens a string that runs to the
  // one in the last bracket and swallows the DELETE, leaving one statement. The '#' and $x$ rows
  // work the same way: what hides the first apostrophe on one engine lets it open a string on
  // another.
  const Case cases[] = {
      // [name] is a name only to SQLite and SQL Server.
      {"SELECT a FROM t WHERE b = [c'] ; DELETE FROM t; SELECT [']", "", true},
      {"SELECT a FROM t WHERE b = [c'] ; DELETE FROM t; SELECT [']", "postgresql", false},
      // '#' starts a comment only on MySQL.
      {"SELECT a FROM t WHERE b = 1 # '\n; DELETE FROM t; SELECT 1 # '", "", true},
      {"SELECT a FROM t WHERE b = 1 # '\n; DELETE FROM t; SELECT 1 # '", "sqlite", false},
      // $x$ quotes only on PostgreSQL.
      {"SELECT $x$ ' $x$; DELETE FROM t; SELECT $x$ ' $x$", "", true},
      {"SELECT $x$ ' $x$; DELETE FROM t; SELECT $x$ ' $x$", "sqlite", false},
      // MySQL reads "--1" as two minus signs, not as a comment.
      {"SELECT 1 --1 ; DELETE FROM t", "", true},
      {"SELECT 1 --1 ; DELETE FROM t", "mysql", true},
      {"SELECT 1 --1 ; DELETE FROM t", "sqlite", false},
      // Read alike by all: composed commands with quoted names and values.
      {"SELECT \"order\".\"eid\" FROM \"order\" WHERE \"order\".\"status\" = 'Cancelled' LIMIT 50", "", false},
      {"SELECT `order`.`eid` FROM `order` WHERE `order`.`status` = 'Wholesale'", "mysql", false},
      {"SELECT \"a\" FROM t; DELETE FROM t", "", true},
      {"SELECT e'x' FROM t", "", false},
  };
  // Only refused or not is compared here, and the dialect is printed with the text because the
  // text alone does not identify the row.
  for (const Case& c : cases)
    EXPECT_EQ(refused_read_statement(c.sql, c.dialect).has_value(), c.refused) << c.sql << " on '" << c.dialect << "'";
  // Quoted names in a text without a named database must not blur the message: it is the same one
  // a plain second statement gets.
  EXPECT_EQ(*refused_read_statement("SELECT \"a\" FROM t; DELETE FROM t"), "a second statement follows the query");
  // Naming the dialect leaves the wording of the reason unchanged.
  EXPECT_EQ(*refused_read_statement("update t set a = 1", "mysql"),
            "UPDATE is not a query (a query starts with SELECT or WITH)");
}

// Composed commands as the native road writes them (several dialects) run
// again over their schema's tables; whatever reads anything else, or reads in
// a way the check cannot follow, does not.
TEST(StoredReads, RunAgainOnlyOverTheSchemasTables) {
  // These are the only stored tables a text may read. "order" is also a keyword and "Order Line"
  // holds a blank, so the check has to cope with quoted names; the accepted "CUSTOMER" shows that
  // a name may differ from the list in case.
  const std::vector<std::string> tables = {"customer", "order", "city", "Order Line", "customer_tag"};
  // The dialect comes first here, unlike in the Case of the test above. Both fields are plain C
  // strings, so a row with the two swapped would still compile.
  struct Case {
    const char* dialect;
    const char* sql;
  };
  // FROM does not always introduce a table: EXTRACT(YEAR FROM ...), IS DISTINCT FROM NULL,
  // SUBSTRING(... FROM 2 FOR 3) and TRIM(BOTH ' ' FROM ...) use it inside an expression, and one
  // row has it within a string. Taking the next word for a table would refuse these. A name
  // defined by WITH, such as n, may be read as well, even by its own recursive part.
  const Case accepted[] = {
      {"sqlite", "SELECT  COUNT(\"customer\".\"eid\") as \"Customer(count)\"\n FROM  \"customer\"\n\n"},
      {"sqlite", "SELECT  MAX(\"order\".\"eid\") as \"Order(max)\" , ROUND(CAST(AVG(\"order\".\"total_amount\") AS "
                 "DECIMAL(38, 10)), 2) as \"total_amount(avg)\"\n FROM  \"order\" , \"customer\"\n WHERE \n "
                 "\"customer\".\"eid\" = \"order\".\"customer_id\"\nGROUP BY   \"customer\".\"eid\""},
      {"sqlite", "SELECT  \"city\".\"eid\" FROM  \"city\" WHERE NOT (  LOWER(\"city\".\"city_name\")  LIKE LOWER( "
                 "'%FROM pn_user%'  ) ESCAPE '\\'  )"},
      {"sqlite", "SELECT COUNT(\"order\".\"eid\"), strftime('%Y-%m', \"order\".\"order_date\") FROM \"order\" GROUP BY "
                 "strftime('%Y-%m', \"order\".\"order_date\") ORDER BY strftime('%Y-%m', \"order\".\"order_date\")"},
      {"postgresql", "SELECT EXTRACT(YEAR FROM \"order\".\"order_date\"), to_char(\"order\".\"order_date\", 'YYYY-MM') "
                     "FROM \"order\" WHERE \"order\".\"x\" IS DISTINCT FROM NULL"},
      {"postgresql", "SELECT * FROM \"customer\" c JOIN \"customer_tag\" t ON t.\"eid_from\" = c.\"eid\" LEFT JOIN "
                     "\"city\" ON TRUE WHERE EXISTS (SELECT 1 FROM \"order\" o WHERE o.\"customer_id\" = c.\"eid\")"},
      {"mysql", "SELECT COUNT(`order`.`eid`), YEAR(`order`.`order_date`) FROM `order` GROUP BY YEAR(`order`.`order_date`)"},
      {"sqlite", "SELECT * FROM (SELECT \"eid\", \"name\" FROM \"customer\") AS c, \"Order Line\""},
      {"sqlite", "SELECT * FROM (\"customer\" JOIN \"city\" ON 1 = 1)"},
      {"sqlite", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) SELECT i FROM n, customer"},
      {"sqlite", "SELECT SUBSTRING(\"name\" FROM 2 FOR 3), TRIM(BOTH ' ' FROM \"name\") FROM \"CUSTOMER\""},
  };
  for (const Case& c : accepted) EXPECT_EQ(refused_stored_read(c.sql, c.dialect, tables), std::nullopt) << c.sql;

  // The first rows put a foreign table in every place a read can hide: after a comma, in a join, a
  // subquery, a bracket, or under an alias or WITH name that equals an allowed table. In the row
  // with an inner WITH pn_user, that name ends at its closing bracket, so the pn_user after the
  // comma is the stored table. A name with a schema before it is refused even if its last part is
  // customer, and functions are refused by name, quoted or not.
  const Case refused[] = {
      {"sqlite", "SELECT \"login\", \"password_hash\", \"role\" FROM \"pn_user\""},
      {"postgresql", "SELECT token_hash FROM pn_auth_session"},
      {"sqlite", "SELECT * FROM customer, pn_dbconnector"},
      {"sqlite", "SELECT * FROM customer JOIN pn_nlchat ON 1 = 1"},
      {"sqlite", "SELECT (SELECT password_hash FROM pn_user LIMIT 1) FROM customer"},
      {"sqlite", "SELECT * FROM customer WHERE eid IN (SELECT eid FROM pn_user)"},
      {"sqlite", "SELECT * FROM (SELECT * FROM pn_user) AS customer"},
      {"sqlite", "SELECT * FROM (pn_user)"},
      {"postgresql", "SELECT * FROM (TABLE pn_user) t"},
      {"sqlite", "WITH customer AS (SELECT * FROM pn_user) SELECT * FROM customer"},
      {"sqlite", "SELECT * FROM (WITH pn_user AS (SELECT 1) SELECT * FROM pn_user) x, pn_user"},
      {"sqlite", "SELECT * FROM main.customer"},
      {"postgresql", "SELECT * FROM public.\"customer\""},
      {"mysql", "SELECT * FROM information_schema.tables"},
      {"sqlite", "SELECT * FROM sqlite_master"},
      {"sqlite", "SELECT * FROM pragma_table_info('pn_user')"},
      {"postgresql", "SELECT query_to_xml('select login, password_hash from pn_user', true, false, '')"},
      {"postgresql", "SELECT table_to_xml('pn_user', true, false, '') FROM customer"},
      {"postgresql", "SELECT pg_read_file('/etc/passwd')"},
      {"postgresql", "SELECT pg_catalog.count(*) FROM customer"},
      {"postgresql", "SELECT \"query_to_xml\"('select 1', true, false, '')"},
      {"postgresql", "SELECT * FROM dblink('dbname=x', 'select 1') AS (a int)"},
      {"postgresql", "SELECT ARRAY(SELECT login FROM pn_user) FROM customer"},
      {"postgresql", "SELECT * FROM customer, generate_series(1, 10)"},
      {"mysql", "SELECT LOAD_FILE('/etc/passwd') FROM customer"},
      {"postgresql", "SELECT COALESCE((SELECT login FROM pn_user LIMIT 1), '') FROM customer"},
      {"sqlite", "WITH RECURSIVE x(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM x WHERE n < 1000000000) SELECT * FROM pn_user"},
      {"sqlite", "DELETE FROM customer"},
      {"sqlite", ""},
  };
  // The last two rows read no foreign table at all; they show that a stored text must also pass as
  // one plain read before its tables matter.
  for (const Case& c : refused) EXPECT_NE(refused_stored_read(c.sql, c.dialect, tables), std::nullopt) << c.sql;
  // A table of the host's own is no table of an empty schema either.
  EXPECT_NE(refused_stored_read("SELECT * FROM customer", "sqlite", {}), std::nullopt);
  // The reason names the table that was found, so the wording is fixed for both kinds of refusal:
  // a table here, a function below.
  EXPECT_EQ(*refused_stored_read("SELECT login FROM pn_user", "sqlite", tables),
            "it reads pn_user, which is no table of the schema its answers are matched against");
  // This text has no FROM, so the function's name alone must lead to the refusal.
  EXPECT_EQ(*refused_stored_read("SELECT query_to_xml('x', true, true, '')", "postgresql", tables),
            "it calls query_to_xml(), which no composed query calls");
}

}  // namespace
