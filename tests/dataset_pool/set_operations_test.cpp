// Combining pooled tables: the operation word, the datasets chosen, the join
// keys (entity-typed first, missing meets missing), suffixes, skipped
// datasets, the capped cross join and the union without duplicates.
#include <gtest/gtest.h>

#include "modules/nlp/base/dataset_pool/set_operations.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace {

using namespace zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::Value;

// Combines small tables from a pool by intersection, join and union and checks the column order,
// the rows kept and the names used. The first test takes the whole route: set_operation reads the
// action keywords out of a sentence and hands them to try_execute_dataset_set_operation, which
// picks the operation and the datasets. The other tests that combine tables call
// intersect_datasets, join_datasets or union_datasets directly with the names to use, and the last
// one checks the choice of join keys by itself.
const Value kNull;

// Columns stay in the order given, which matters because several tests compare the column order of
// the result.
FramePtr frame(std::vector<std::pair<std::string, std::vector<Value>>> columns) {
  return std::make_shared<Frame>(Frame::from_columns(std::move(columns)));
}

// Maps English and Spanish words to the three operations. The query row adds an action word that
// is no set operation, so that "list them" has a keyword and must still be declined.
zembrota::sro_query_builder::SynonymsTable operation_words() {
  return std::make_shared<const Frame>(zembrota::schema_loader::parse_synonyms_csv(
      "term,synonym,keyword_type,interpretation\n"
      "intersect,intersect,action_to_execute,\nintersect,intersecta,action_to_execute,\n"
      "unify,unify,action_to_execute,\nunify,unifica,action_to_execute,\n"
      "join,join,action_to_execute,\njoin,junta,action_to_execute,\n"
      "query,list,action_to_execute,\n"));
}

// The set operation as the cascade runs it: the sentence's action keywords
// read with the table first.
std::optional<SetOperationResult> set_operation(const std::string& sentence, const DatasetPool* pool,
                                                const zembrota::sro_query_builder::SynonymsTable& words) {
  // Stays empty when there is no synonyms table, and without keywords no operation is recognised.
  std::vector<std::string> keywords;
  if (words)
    keywords = zembrota::similarity_core::text::split(
        zembrota::sro_query_builder::identify_keywords(
            "en", sentence, {.include_keyword_types = {"action_to_execute"}, .synonyms_df = words})
            .keywords);
  return try_execute_dataset_set_operation(sentence, pool, keywords);
}

// Spells a missing cell as null, so that missing keys can be compared in the same list as the
// others.
std::vector<std::string> column_texts(const Frame& df, const std::string& column) {
  std::vector<std::string> out;
  for (const Value& v : df.column(column)) out.push_back(v.is_null() ? "null" : v.to_text());
  return out;
}

// Dataset names count only as whole words and in either case, so "C, A and B" finds all three.
// With fewer than two names found, the two latest datasets are used: "a_2 and c" names only c and
// falls back to b and c. When a sentence holds two operation words, intersect wins over join
// although join comes first.
TEST(SetOperations, OperationWordAndDatasetsChosen) {
  DatasetPool pool;
  pool.append(frame({{"k", {Value(1LL)}}}), {.name = "a"});
  pool.append(frame({{"k", {Value(1LL)}}}), {.name = "b"});
  pool.append(frame({{"k", {Value(1LL)}}}), {.name = "c"});
  const auto words = operation_words();
  struct Case {
    std::string sentence;
    std::optional<std::string> operation;
    std::vector<std::string> names;
  };
  const std::vector<Case> cases = {
      {"Intersect them", "intersect", {"b", "c"}},
      {"unify them", "union", {"b", "c"}},
      {"Join them", "join", {"b", "c"}},
      {"join and intersect them", "intersect", {"b", "c"}},
      {"Intersect A", "intersect", {"b", "c"}},            // one name: the two latest
      {"intersect C, A and B", "intersect", {"a", "b", "c"}},  // publication order
      {"intersecta a y c", "intersect", {"a", "c"}},
      {"intersect a_2 and c", "intersect", {"b", "c"}},    // "a" inside a_2 is not named
      {"list them", std::nullopt, {}},
      {"", std::nullopt, {}},
  };
  for (const auto& c : cases) {
    auto result = set_operation(c.sentence, &pool, words);
    // ASSERT ends the test on a mismatch, because the lines below dereference both optionals.
    ASSERT_EQ(result.has_value(), c.operation.has_value()) << c.sentence;
    if (!result) continue;
    EXPECT_EQ(result->operation, *c.operation) << c.sentence;
    EXPECT_EQ(result->names_used, c.names) << c.sentence;
  }
  EXPECT_EQ(set_operation("intersect them", &pool, nullptr), std::nullopt);
  EXPECT_EQ(set_operation("intersect them", nullptr, words), std::nullopt);
  DatasetPool single;
  single.append(frame({{"k", {Value(1LL)}}}), {.name = "a"});
  // One dataset has nothing to be combined with, so the operation word alone is not enough.
  EXPECT_EQ(set_operation("intersect them", &single, words), std::nullopt);
}

// Both tables also share label, but item carries the same entity type on each side and so becomes
// the only key; label is kept twice, as label_x from the left and label_y from the right. Left key
// 1 meets uno, 2 meets nothing, the missing key meets nulo, and 3 meets two rows, which makes four
// rows in the left table's order.
TEST(SetOperations, IntersectJoinsOnEntityTypedKeysWithSuffixes) {
  DatasetPool pool;
  pool.append(frame({{"item", {Value(1LL), Value(2LL), kNull, Value(3LL)}},
                     {"label", {Value("one"), Value("two"), Value("none"), Value("three")}}}),
              {.name = "left", .entity_type_map = {{"item", "Item"}}});
  pool.append(frame({{"label", {Value("uno"), Value("nulo"), Value("tres"), Value("tres bis")}},
                     {"item", {Value(1LL), kNull, Value(3LL), Value(3LL)}}}),
              {.name = "right", .entity_type_map = {{"item", "Item"}}});
  auto result = intersect_datasets(pool, {"left", "right"});
  ASSERT_TRUE(result);
  const Frame& df = *result->table;
  EXPECT_EQ(df.column_names(), (std::vector<std::string>{"item", "label_x", "label_y"}));
  EXPECT_EQ(column_texts(df, "item"), (std::vector<std::string>{"1", "null", "3", "3"}));  // NULL meets NULL
  EXPECT_EQ(column_texts(df, "label_y"), (std::vector<std::string>{"uno", "nulo", "tres", "tres bis"}));
  // Row numbers start again at 0 in the result.
  EXPECT_EQ(df.index().front(), Value(0LL));
  // The pool entries are untouched.
  EXPECT_EQ(pool.get("left")->df->cols(), 2u);
}

// Neither column has an entity type, so both shared columns are keys: ("x'y", 1) is in both tables
// and ("z", 2) is not, which leaves one row. The name full of quotes has to come back character
// for character, and __position has to be treated as an ordinary column of the caller's, not mixed
// up with any internal one.
TEST(SetOperations, KeysAreQuotedAndBoundWhateverTheirNames) {
  DatasetPool pool;
  const std::string hostile = "a\" ) ; DROP TABLE \"left\"; --";
  pool.append(frame({{hostile, {Value("x'y"), Value("z")}}, {"__position", {Value(1LL), Value(2LL)}}}), {.name = "p"});
  pool.append(frame({{hostile, {Value("x'y")}}, {"__position", {Value(1LL)}}}), {.name = "q"});
  auto result = intersect_datasets(pool, {"p", "q"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->table->rows(), 1u);
  EXPECT_EQ(result->table->column_names(), (std::vector<std::string>{hostile, "__position"}));
}

TEST(SetOperations, IntersectSkipsDatasetsWithoutSharedColumns) {
  testsupport::LogCapture log;
  DatasetPool pool;
  pool.append(frame({{"a", {Value(1LL), Value(2LL)}}}), {.name = "first"});
  pool.append(frame({{"b", {Value(9LL)}}}), {.name = "second"});
  pool.append(frame({{"a", {Value(2LL)}}, {"c", {Value("x")}}}), {.name = "third"});
  // The result is built up from left to right. second shares no column with first and is passed
  // over, then third joins on a, where only 2 matches, and adds its column c.
  auto result = intersect_datasets(pool, {"first", "second", "third"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->table->column_names(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(result->table->rows(), 1u);
  EXPECT_EQ(log.count("intersect_datasets: no shared columns between accumulated result and 'second', skipping it"), 1u);

  auto alone = intersect_datasets(pool, {"first", "second"});
  // When the only partner is skipped, the first dataset comes back with equal contents, not an
  // empty table.
  EXPECT_EQ(*alone->table, *pool.get("first")->df);
  // An unknown name leaves a single dataset, too few to intersect, hence nullopt.
  EXPECT_EQ(intersect_datasets(pool, {"first", "missing"}), std::nullopt);
}

// With no shared column each left row is paired with each right row: 200 times 200 is 40000, of
// which the first test keeps 10000.
TEST(SetOperations, JoinWithoutSharedColumnsIsACappedCrossJoin) {
  DatasetPool pool;
  std::vector<Value> many(200, Value(1LL));
  pool.append(frame({{"a", many}}), {.name = "left"});
  pool.append(frame({{"b", many}}), {.name = "right"});
  auto full = join_datasets(pool, {"left", "right"});
  ASSERT_TRUE(full);
  EXPECT_EQ(full->table->rows(), 10000u);  // 40000 pairs, the default cap
  // Holds the full number of pairs when the result was cut, and is nullopt when it was not, so a
  // caller can tell a complete result from a shortened one.
  EXPECT_EQ(full->cross_join_rows, std::optional<long long>(40000));

  testsupport::TempDir dir;
  dir.write("pn_config.ini", "[nlp]\ndataset_cross_join_max_rows = 50000\n");
  // The setting is read from pn_config.ini in the working directory, so the file must be written
  // and the directory switched before the join runs.
  testsupport::ScopedCwd cwd(dir.path());
  auto uncut = join_datasets(pool, {"left", "right"});
  EXPECT_EQ(uncut->table->rows(), 40000u);
  EXPECT_EQ(uncut->cross_join_rows, std::nullopt);
}

TEST(SetOperations, JoinOnSharedColumnsAndEmptyResults) {
  DatasetPool pool;
  pool.append(frame({{"k", {Value(1LL), Value(2LL)}}, {"x", {Value("a"), Value("b")}}}), {.name = "l"});
  pool.append(frame({{"k", {Value(3LL)}}, {"y", {Value("c")}}}), {.name = "r"});
  auto result = join_datasets(pool, {"l", "r"});
  ASSERT_TRUE(result);
  // No key matches, yet there is a result: zero rows with the columns of both tables, as distinct
  // from the nullopt for an operation that cannot be done.
  EXPECT_EQ(result->table->rows(), 0u);
  EXPECT_EQ(result->table->column_names(), (std::vector<std::string>{"k", "x", "y"}));
}

// Columns are matched by name, so it does not matter that q lists b before a. p has no c and gets
// missing cells there, and the combined column order follows first appearance: a, b, then c.
TEST(SetOperations, UnionStacksByNameAndDropsDuplicates) {
  DatasetPool pool;
  pool.append(frame({{"a", {Value(1LL), Value(2LL)}}, {"b", {Value("x"), kNull}}}), {.name = "p"});
  pool.append(frame({{"b", {kNull, Value("y")}}, {"a", {Value(2LL), Value(3LL)}}, {"c", {Value(true), Value(false)}}}),
              {.name = "q"});
  auto result = union_datasets(pool, {"p", "q"});
  ASSERT_TRUE(result);
  const Frame& df = *result->table;
  EXPECT_EQ(df.column_names(), (std::vector<std::string>{"a", "b", "c"}));
  // (2, null, null) from p and (2, null, True) from q differ in c: both stay.
  EXPECT_EQ(column_texts(df, "a"), (std::vector<std::string>{"1", "2", "2", "3"}));
  // The four rows are renumbered 0 to 3; the last one does not keep its number 1 from q.
  EXPECT_EQ(df.index().back(), Value(3LL));

  DatasetPool twins;
  twins.append(frame({{"a", {Value(1LL), kNull}}}), {.name = "p"});
  twins.append(frame({{"a", {kNull, Value(1LL)}}}), {.name = "q"});
  // Missing values count as equal when duplicates are dropped: 1, null, null, 1 shrinks to two
  // rows.
  EXPECT_EQ(union_datasets(twins, {"p", "q"})->table->rows(), 2u);
}

TEST(SetOperations, SharedEntityColumnsPreferTypedKeys) {
  NamedDataset left{"l", frame({{"item", {Value(1LL)}}, {"label", {Value("a")}}}), std::nullopt, std::nullopt,
                    {{"item", "Item"}}};
  NamedDataset right{"r", frame({{"label", {Value("a")}}, {"item", {Value(1LL)}}}), std::nullopt, std::nullopt,
                     {{"item", "Item"}}};
  // label is shared too but untyped, and one key with the same type on both sides is enough to
  // leave it out.
  EXPECT_EQ(_shared_entity_columns(left, right), std::vector<std::string>{"item"});
  // Item against Product is no typed match, so the choice falls back to the column names the two
  // tables share, listed in the left table's order.
  right.entity_type_map = {{"item", "Product"}};
  EXPECT_EQ(_shared_entity_columns(left, right), (std::vector<std::string>{"item", "label"}));
}

}  // namespace
