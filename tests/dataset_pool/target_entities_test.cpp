// Target entities: the seed dataset and the narrowing of raw native results
// to the rows about them, which never guesses.
#include <gtest/gtest.h>

#include "hostkit/demo/demo.h"
#include "hostkit/models.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"

namespace {

using namespace zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::Value;

// Seeds pools with customer and product records and checks which rows of a raw table remain once
// it is narrowed to them. seed_target_entities publishes the targets as the dataset
// _target_entities, and scope_dataframe_to_target_entities later reads them back from the pool, so
// seeding has to come first. customer() registers the demo models before its lookup, because the
// result of find_model is dereferenced at once; the Product lookup in the first test relies on an
// earlier customer() call for the same reason.
hostkit::Record customer(long long eid, const char* name) {
  hostkit::demo::register_demo_models();
  hostkit::Record r(*hostkit::find_model("Customer"));
  r.set("eid", Value(eid));
  r.set("customer_name", Value(name));
  return r;
}

FramePtr raw(std::vector<std::pair<std::string, std::vector<Value>>> columns) {
  return std::make_shared<Frame>(Frame::from_columns(std::move(columns)));
}

TEST(TargetEntities, SeedAndKeys) {
  DatasetPool pool;
  // No targets means no seed dataset at all, so the pool stays empty.
  EXPECT_EQ(seed_target_entities(pool, {}), std::nullopt);
  EXPECT_FALSE(pool);
  EXPECT_EQ(*seed_target_entities(pool, {customer(42, "Acme"), customer(43, "Bolt")}), "_target_entities");
  const NamedDataset* seed = pool.get("_target_entities");
  EXPECT_EQ(seed->source_method, std::optional<std::string>("target_entities_seed"));
  EXPECT_EQ(seed->entity_type_map, (EntityTypeMap{{"eid", "Customer"}}));
  EXPECT_EQ(seed->df->column_names(), (std::vector<std::string>{"entity_type", "eid", "label"}));
  EXPECT_EQ(seed->df->column("label")[0], Value("Acme"));

  hostkit::Record product(*hostkit::find_model("Product"));
  product.set("eid", Value(7LL));
  DatasetPool mixed;
  seed_target_entities(mixed, {customer(1, "A"), product});
  // With two types among the targets, the eid column cannot be tagged with one type and is left
  // untagged.
  EXPECT_TRUE(mixed.get("_target_entities")->entity_type_map.empty());
  auto df = raw({{"customer_id", {Value(1LL), Value(2LL)}}});
  EXPECT_EQ(scope_dataframe_to_target_entities(df, &mixed), df);  // mixed seeds never scope
}

// In the first case 42.0 and " 42 " count as 42, while 43.0, "42a", true, 42.5 and the missing
// cell do not, which keeps 2 rows. With two typed columns only the first is consulted:
// Customer__eid holds 42 in the second row, so the 42 under customer_id in the first row does not
// save that one.
TEST(TargetEntities, ScopingKeepsOnlyRowsAboutTheTargets) {
  DatasetPool pool;
  seed_target_entities(pool, {customer(42, "Acme")});
  struct Case {
    const char* what;
    FramePtr df;
    std::size_t rows;  // rows kept
    // A table that cannot be scoped, or has no rows, comes back as the same pointer; the
    // comparison below is by identity, not contents.
    bool unchanged;    // the same frame comes back
  };
  const std::vector<Case> cases = {
      {"whole reals and blank-padded texts match", raw({{"customer_id", {Value(42.0), Value(43.0), Value(" 42 "), Value("42a"), Value(true), Value(42.5), Value()}}}), 2, false},
      {"the first typed column decides", raw({{"Customer__eid", {Value(1LL), Value(42LL)}}, {"customer_id", {Value(42LL), Value(1LL)}}}), 1, false},
      {"a typed column without the targets empties", raw({{"customer_id", {Value(5LL)}}}), 0, false},
      {"a bare eid column encodes no type", raw({{"eid", {Value(42LL), Value(5LL)}}}), 2, true},
      {"another type is not scoped", raw({{"product_id", {Value(42LL), Value(5LL)}}}), 2, true},
      {"no rows", raw({{"customer_id", {}}}), 0, true},
  };
  for (const auto& c : cases) {
    FramePtr out = scope_dataframe_to_target_entities(c.df, &pool);
    EXPECT_EQ(out->rows(), c.rows) << c.what;
    EXPECT_EQ(out == c.df, c.unchanged) << c.what;
  }
  auto df = raw({{"customer_id", {Value(1LL)}}});
  EXPECT_EQ(scope_dataframe_to_target_entities(df, nullptr), df);
  DatasetPool unseeded;
  EXPECT_EQ(scope_dataframe_to_target_entities(df, &unseeded), df);
}

TEST(TargetEntities, KeyFollowsTheModelsConvention) {
  hostkit::Model with_id;
  with_id.class_name = "HostThing";
  hostkit::ColumnDef id;
  id.name = "id";
  id.kind = hostkit::ColumnKind::Integer;
  with_id.columns = {hostkit::eid_column(), id};
  hostkit::Record r(with_id);
  r.set("id", Value(7LL));
  // eid exists but has no value yet, so the key falls back to id; once eid is set to 3 it takes
  // precedence over the 7.
  EXPECT_EQ(get_entity_pk(r), Value(7LL));  // eid none: the id
  r.set("eid", Value(3LL));
  EXPECT_EQ(get_entity_pk(r), Value(3LL));
  hostkit::Model bare;
  bare.class_name = "Bare";
  // A model with neither column gives a null key instead of an error.
  EXPECT_TRUE(get_entity_pk(hostkit::Record(bare)).is_null());
}

}  // namespace
