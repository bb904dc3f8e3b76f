// Publishing into a pool, a plain list or nothing; the entity types of a
// derived table; and the naming phrases of asks.
#include <gtest/gtest.h>

#include "modules/nlp/base/dataset_pool/publishing.h"

namespace {

using namespace zembrota::dataset_pool;
using zembrota::Frame;
using zembrota::Value;

// Sends tables to a pool, a plain list and the empty kinds of sink, looks up entity types across
// published tables, and splits asks into a name and the remaining text. The steps of the sink test
// build on each other: the pending name set at its start must outlast the rejected tables and go
// to the first one that has rows. rows(n) fills its eid column with n ones, because only the
// number of rows matters here.
FramePtr rows(std::size_t n) {
  std::vector<Value> v(n, Value(1LL));
  return std::make_shared<Frame>(Frame::from_columns({{"eid", v}}));
}

TEST(PublishDataset, EveryKindOfSink) {
  DatasetPool pool;
  pool.set_pending_name("waiting");
  // Empty and null tables are turned away before they reach the pool: its size stays 0 and the
  // pending name is not spent.
  EXPECT_EQ(publish_dataset(&pool, rows(0)), std::nullopt);
  EXPECT_EQ(publish_dataset(&pool, nullptr), std::nullopt);
  EXPECT_EQ(pool.size(), 0u);
  EXPECT_EQ(pool.pending_name(), std::optional<std::string>("waiting"));
  EXPECT_EQ(publish_dataset(&pool, rows(2), {.source_method = "native_svo_sro"}), std::optional<std::string>("waiting"));
  EXPECT_EQ(pool.get("waiting")->source_method, std::optional<std::string>("native_svo_sro"));

  FrameList list;
  auto df = rows(1);
  // A plain list stores the table but keeps no names, so the result is nullopt even though a name
  // was passed. A nullopt from publish_dataset therefore does not mean that nothing was stored.
  EXPECT_EQ(publish_dataset(&list, df, {.name = "ignored"}), std::nullopt);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0], df);
  EXPECT_EQ(publish_dataset(&list, nullptr), std::nullopt);
  EXPECT_EQ(list.size(), 1u);

  EXPECT_EQ(publish_dataset(std::monostate{}, rows(3)), std::nullopt);
  // The cast makes this a pool sink whose pointer is null, a different case from the monostate
  // sink above.
  EXPECT_EQ(publish_dataset(static_cast<DatasetPool*>(nullptr), rows(3)), std::nullopt);
}

TEST(PublishDataset, InferredTypesComeFromTheEarliestTaggingDataset) {
  DatasetPool pool;
  EXPECT_TRUE(infer_entity_type_map_from_registry(&pool, {"supplier"}).empty());
  pool.append(rows(1), {.entity_type_map = {{"supplier", "Supplier"}}});
  pool.append(rows(1), {.entity_type_map = {{"supplier", "Vendor"}, {"item", "Item"}}});
  // The pool is searched from its oldest entry. The first one tags supplier as Supplier, so the
  // later Vendor tag is ignored, and item is found only in the second.
  const EntityTypeMap got = infer_entity_type_map_from_registry(&pool, {"item", "Supplier", "supplier"});
  // Supplier (capital) is another column; entries in the order they were found.
  EXPECT_EQ(got, (EntityTypeMap{{"supplier", "Supplier"}, {"item", "Item"}}));
  EXPECT_TRUE(infer_entity_type_map_from_registry(&pool, {}).empty());
  EXPECT_TRUE(infer_entity_type_map_from_registry(nullptr, {"item"}).empty());
}

// The name runs up to the closing punctuation or the end of the text, is lowercased, and has each
// run of blanks turned into one underscore, so "Top  Items" gives top_items. If the words after
// the phrase do not make a usable name, as with "2024 sales", "top-items" or a word with ñ, the
// phrase stays in the text and no name is returned.
TEST(PublishDirective, PhrasesNamesAndCleanedText) {
  struct Case {
    std::string text;
    std::string locale;
    std::string cleaned;
    // Where this is nullopt, cleaned equals text: an ask without a usable naming phrase must come
    // back unchanged, final full stop included.
    std::optional<std::string> name;
  };
  const std::vector<Case> cases = {
      {"Find the suppliers in Spain, call this result spanish suppliers.", "en", "Find the suppliers in Spain",
       "spanish_suppliers"},
      {"Name it Top  Items. List the items with price over 100.", "en", "List the items with price over 100", "top_items"},
      {"Busca los artículos, llama a este resultado articulos caros.", "es", "Busca los artículos", "articulos_caros"},
      {"How many items are there, name it item count?", "en", "How many items are there, ?", "item_count"},
      {"Call this result 2024 sales.", "en", "Call this result 2024 sales.", std::nullopt},
      {"Find the items, call this result top-items.", "en", "Find the items, call this result top-items.", std::nullopt},
      {"Llama a este resultado proveedores de España.", "es", "Llama a este resultado proveedores de España.",
       std::nullopt},
      // A phrase counts only at the start of a word.
      {"Rename it final list.", "en", "Rename it final list.", std::nullopt},
      {"Save this as a. Call this result b.", "en", "Save this as a", "b"},
      {"List the items and name it cheap items", "en", "List the items and", "cheap_items"},
      {"Lista los clientes, NÓMBRALO Grandes Clientes", "es", "Lista los clientes", "grandes_clientes"},
      // Only the locale's own list is searched; unknown locales use English.
      {"Lista los clientes, call this result x.", "es", "Lista los clientes, call this result x.", std::nullopt},
      {"List them, call this result x.", "fr", "List them", "x"},
      {"List them, call this result x.", "EN", "List them", "x"},
      {"", "en", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // The row with NÓMBRALO shows that phrases match regardless of case, accented capitals
    // included.
    const PublishDirective got = extract_explicit_publish_directive(c.text, c.locale);
    EXPECT_EQ(got.cleaned_text, c.cleaned) << c.text;
    EXPECT_EQ(got.name, c.name) << c.text;
  }
}

}  // namespace
