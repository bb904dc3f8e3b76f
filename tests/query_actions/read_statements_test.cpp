// Which command texts the query actions accept as one plain read.
#include <gtest/gtest.h>

#include "modules/nlp/platform/data_substrate/read_statements.h"

namespace {

using zembrota::data_substrate::refused_read_statement;

TEST(ReadStatements, Accepted) {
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

TEST(ReadStatements, Refused) {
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
  EXPECT_EQ(*refused_read_statement("SELECT 1; DELETE FROM t"), "a second statement follows the query");
  EXPECT_EQ(*refused_read_statement("delete from t"), "DELETE is not a query (a query starts with SELECT or WITH)");
}

}  // namespace
