// The many-to-one links of a schema's relations as the accounting reads
// them, kept between asks while the relations hold the same values.
#include <gtest/gtest.h>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"

namespace {

namespace sqb = zembrota::sro_query_builder;
namespace col = zembrota::schema_loader::col;
using zembrota::Frame;
using hostkit::Value;

// Builds small relation frames from literal rows and checks the many-to-one links that table_links
// reads out of them. relations_of makes the frame and written turns each link into one line of
// text, so a test compares the whole result, order included. Within a test one naming serves every
// call, so a link kept from an earlier call would show up in a later expectation.
struct Relation {
  const char* cardinality;
  const char* from_type;
  const char* from_columns;
  const char* to_type;
  const char* to_columns;
};

Frame relations_of(const std::vector<Relation>& relations) {
  std::vector<std::vector<Value>> rows;
  for (const Relation& r : relations)
    rows.push_back({Value(r.cardinality), Value(r.from_type), Value(r.from_columns), Value(r.to_type), Value(r.to_columns)});
  // The names stand in the same order as the cells of each row above; change one list and the
  // other must follow, or texts land under the wrong column.
  return Frame::from_rows({col::CARDINALITY, col::SUBJECT_ENTITY_TYPE_NAME, col::SUBJECT_ENTITY_TYPE_COLUMNS,
                           col::OBJECT_ENTITY_TYPE_NAME, col::OBJECT_ENTITY_TYPE_COLUMNS},
                          rows);
}

std::vector<std::string> written(const std::vector<sqb::TableLink>& links) {
  std::vector<std::string> out;
  for (const auto& l : links) out.push_back(l.from.table + "." + l.from.column + " -> " + l.to.table + "." + l.to.column);
  return out;
}

TEST(SchemaLinks, EachManyToOneRelationLinksTheFirstColumnsOfItsSides) {
  const sqb::accounting::SchemaNaming naming(nullptr, Frame(), nullptr, "en");
  // Row one links by reader_id alone and leaves out branch; the 1* row gives nothing, nor does the
  // row with an empty list; book_code, written without brackets, still counts as a column name.
  const Frame relations = relations_of({{"*1", "loan", "['reader_id', 'branch']", "reader", "['id']"},
                                        {"1*", "reader", "['id']", "loan", "['reader_id']"},
                                        {"*1", "loan", "[]", "book", "['id']"},
                                        {"*1", "loan", "book_code", "book", "['code']"}});
  EXPECT_EQ(written(sqb::table_links(relations, naming)),
            (std::vector<std::string>{"loan.reader_id -> reader.id", "loan.book_code -> book.code"}));
  EXPECT_TRUE(sqb::table_links(Frame::from_rows({col::CARDINALITY}, {{Value("*1")}}), naming).empty())
      << "relations without their column lists link nothing";
}

TEST(SchemaLinks, ARelationsFrameWithOtherValuesIsReadAgain) {
  const sqb::accounting::SchemaNaming naming(nullptr, Frame(), nullptr, "en");
  Frame relations = relations_of({{"*1", "visit", "['pet_id']", "pet", "['id']"}});
  EXPECT_EQ(written(sqb::table_links(relations, naming)), (std::vector<std::string>{"visit.pet_id -> pet.id"}));
  // The same frame edited in place, then another frame with the first values.
  relations.column(col::SUBJECT_ENTITY_TYPE_COLUMNS)[0] = Value("['animal_id']");
  EXPECT_EQ(written(sqb::table_links(relations, naming)), (std::vector<std::string>{"visit.animal_id -> pet.id"}));
  // Only the cardinality changes here, so the column lists alone can't decide whether an earlier
  // answer still holds.
  relations.column(col::CARDINALITY)[0] = Value("1*");
  EXPECT_TRUE(sqb::table_links(relations, naming).empty());
  EXPECT_EQ(written(sqb::table_links(relations_of({{"*1", "visit", "['pet_id']", "pet", "['id']"}}), naming)),
            (std::vector<std::string>{"visit.pet_id -> pet.id"}));
}

}  // namespace
