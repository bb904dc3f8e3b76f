// The dataset pool: its list, the name index, versioned and implicit names,
// the pending name, and tables shared with their producer rather than copied.
#include <gtest/gtest.h>

#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "support/log_capture.h"

namespace {

using namespace zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::Value;

// Publishes small in-memory tables into pools and compares the name that append returns with what
// get, names, items and the log show afterwards. No pool is shared between tests, but within a
// test the order of the append calls matters, since it decides the version suffix and who receives
// the pending name. table() supplies the data: one eid column counting up from 1, so table(3)
// holds 1, 2, 3. Where a test must prove that the same table came back, it keeps the pointer and
// compares that instead of the cells.
FramePtr table(std::size_t rows = 2) {
  std::vector<Value> ids;
  for (std::size_t i = 0; i < rows; ++i) ids.emplace_back(static_cast<long long>(i + 1));
  return std::make_shared<Frame>(Frame::from_columns({{"eid", ids}}));
}

TEST(DatasetPool, NewPoolIsEmptyAndFalse) {
  DatasetPool pool;
  EXPECT_FALSE(pool);
  EXPECT_TRUE(pool.names().empty());
  EXPECT_EQ(pool.get("anything"), nullptr);
  EXPECT_TRUE(pool.summary().empty());
}

// A null table lengthens the list, so size() and the bool conversion count it, yet it gets no
// name. The pending name has to survive it, or the next real table would lose the name meant for
// it.
TEST(DatasetPool, NullValueJoinsTheListButIsNotRegistered) {
  DatasetPool pool;
  pool.set_pending_name("waiting");
  EXPECT_EQ(pool.append(nullptr), std::nullopt);
  EXPECT_EQ(pool.size(), 1u);
  EXPECT_TRUE(pool);
  EXPECT_TRUE(pool.names().empty());
  EXPECT_EQ(pool.pending_name(), std::optional<std::string>("waiting"));
}

// Zero rows is not the same as null: the empty table still takes the default name. publish_dataset
// is stricter and keeps such a table out of the pool.
TEST(DatasetPool, ZeroRowTableIsRegisteredByAppend) {
  DatasetPool pool;
  EXPECT_EQ(pool.append(table(0)), std::optional<std::string>("dataset"));
}

TEST(DatasetPool, NamesAreVersionedNeverReplaced) {
  DatasetPool pool;
  // Kept so that get("x") can be checked by pointer after two more tables ask for the same name.
  auto first = table(1);
  EXPECT_EQ(*pool.append(first, {.name = "x"}), "x");
  EXPECT_EQ(*pool.append(table(), {.name = "x"}), "x_2");
  EXPECT_EQ(*pool.append(table(), {.name = "x"}), "x_3");
  EXPECT_EQ(pool.get("x")->df, first);
  // x_2 is already taken by the second x, and is treated as a base name of its own: the result is
  // x_2_2, not x_4.
  EXPECT_EQ(*pool.append(table(), {.name = "x_2"}), "x_2_2");
  EXPECT_EQ(pool.get("X"), nullptr);  // exact names only
  EXPECT_EQ(*pool.append(table()), "dataset");
  EXPECT_EQ(*pool.append(table()), "dataset_2");
}

// What an attempt the cascade rejects published is taken back, names and
// all; what was there before stays, and a later name is free again.
TEST(DatasetPool, AWithdrawnAttemptLeavesNoDataset) {
  DatasetPool pool;
  auto kept = table(1);
  pool.append(kept, {.name = "customers"});
  // Taken after the first customers, so the withdrawal removes customers_2 and orders and leaves a
  // size of 1.
  const DatasetPool::Mark mark = pool.mark();
  pool.append(table(), {.name = "customers"});
  pool.append(table(), {.name = "orders"});
  pool.withdraw_since(mark);
  EXPECT_EQ(pool.size(), 1u);
  EXPECT_EQ(pool.names(), std::vector<std::string>{"customers"});
  EXPECT_EQ(pool.get("customers")->df, kept);
  EXPECT_EQ(pool.get("orders"), nullptr);
  // Plain orders, not orders_2, shows that the name index was rolled back together with the list.
  EXPECT_EQ(*pool.append(table(), {.name = "orders"}), "orders");
  pool.withdraw_since(pool.mark());  // nothing since: nothing taken
  EXPECT_EQ(pool.size(), 2u);
}

TEST(DatasetPool, PendingNameGoesToTheNextPublicationWithoutAName) {
  DatasetPool pool;
  pool.set_pending_name("qualified_suppliers");
  // An explicit name wins and leaves the pending one waiting for the next unnamed table.
  EXPECT_EQ(*pool.append(table(), {.name = "explicit"}), "explicit");
  EXPECT_EQ(pool.pending_name(), std::optional<std::string>("qualified_suppliers"));
  EXPECT_EQ(*pool.append(table()), "qualified_suppliers");
  EXPECT_EQ(pool.pending_name(), std::nullopt);
  // With no name given and none pending, the name is built from the entity type: Item gives items.
  EXPECT_EQ(*pool.append(table(), {.entity_type_map = {{"eid", "Item"}}}), "items");

  // There is a single pending slot: a second name overwrites the first, and an empty one clears
  // it.
  pool.set_pending_name("first");
  pool.set_pending_name("second");
  EXPECT_EQ(*pool.append(table()), "second");
  pool.set_pending_name("dropped");
  pool.set_pending_name("");
  EXPECT_EQ(pool.pending_name(), std::nullopt);
}

// The type tagged on the most columns wins, so two Location columns beat one Item. Each capital
// after the first gets an underscore before it, which is why Purchase_Order ends up with two. An s
// is added unless the word already ends in one.
TEST(DatasetPool, ImplicitNameFollowsTheDominantEntityType) {
  struct Case {
    EntityTypeMap types;
    std::string name;
  };
  const std::vector<Case> cases = {
      {{}, "dataset"},
      {{{"item", "Item"}, {"location", "Location"}, {"supplier_location", "Location"}}, "locations"},
      {{{"item", "Item"}, {"location", "Location"}}, "items"},  // a tie: the first type
      {{{"a", "PurchaseOrder"}}, "purchase_orders"},
      {{{"a", "NLAnswer"}}, "n_l_answers"},
      {{{"a", "Purchase_Order"}}, "purchase__orders"},
      {{{"a", "Address"}}, "address"},
      {{{"a", "Category"}}, "categorys"},
  };
  for (const auto& c : cases) EXPECT_EQ(DatasetPool::_implicit_name(c.types), c.name) << c.name;
}

TEST(DatasetPool, NamesAreASnapshotItemsAreLive) {
  DatasetPool pool;
  pool.append(table(), {.name = "a"});
  const auto names = pool.names();
  // Must stay a reference: a copy would still hold one item after the second append.
  const auto& items = pool.items();
  pool.append(table(), {.name = "b"});
  EXPECT_EQ(names, std::vector<std::string>{"a"});
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items.back().name, "b");
}

TEST(DatasetPool, EntriesShareTheProducersFrame) {
  DatasetPool pool;
  auto df = table(3);
  auto raw = table(3);
  pool.append(df, {.name = "items", .raw_df = raw});
  // A later step renames and extends the producer's table; the pool sees it.
  df->set_column("label", {Value("a"), Value("b"), Value("c")});
  const NamedDataset* entry = pool.get("items");
  EXPECT_EQ(entry->df.get(), df.get());
  // Indexing the pool yields the table itself, whereas get yields the entry around it.
  EXPECT_EQ(pool[0].get(), df.get());
  EXPECT_TRUE(entry->df->has_column("label"));
  EXPECT_EQ(entry->raw_df.get(), raw.get());
}

// An entry without a source_method is logged as None, while summary() writes unknown for it.
TEST(DatasetPool, LogsEachPublication) {
  testsupport::LogCapture log;
  DatasetPool pool;
  pool.append(table(12), {.name = "items", .source_method = "native_svo_sro"});
  pool.append(table(3));
  EXPECT_TRUE(log.contains("DatasetPool: published 'items' (12 rows, source=native_svo_sro)"));
  EXPECT_TRUE(log.contains("DatasetPool: published 'dataset' (3 rows, source=None)"));
}

}  // namespace
