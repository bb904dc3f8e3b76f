// A count per record that also lists a column of the records ("the book ids
// and the number of chapters in each book") shows the column as it is, beside
// the count: no summary of it (a highest id, a highest title) that no word
// asks for. On databases of the tests' own in three naming styles: the rows
// scored against hand-written SQL on SQLite, PostgreSQL and MariaDB, and the
// statement's columns read from its typed query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/demo/demo.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_ask.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/query/query.h"
#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& grouped_count_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"manuscripts",
       {"CREATE TABLE Books (Book_ID INTEGER PRIMARY KEY, Book_Title TEXT, Author TEXT)",
        "CREATE TABLE Chapters (Chapter_ID INTEGER PRIMARY KEY, Book_ID INTEGER REFERENCES Books(Book_ID), "
        "Chapter_Text TEXT)",
        "INSERT INTO Books VALUES (10, 'Salt Roads', 'Ines Varga'), (20, 'Tin Harbour', 'Ole Brand'), (30, 'Glass "
        "Fields', 'Ines Varga'), (40, 'Quiet Loom', 'Pia Ruud')",
        "INSERT INTO Chapters VALUES (1, 10, 'Dawn'), (2, 10, 'Dusk'), (3, 20, 'Tide'), (4, 10, 'Noon'), (5, 30, "
        "'Frost'), (6, 30, 'Thaw'), (7, 20, 'Storm')"},
       "Show the book ids and the number of chapters in each book.\ten\tSELECT Book_ID, count(*) FROM Chapters "
       "GROUP BY Book_ID\n"
       "What is the number of chapters in each book?\ten\tSELECT Book_ID, count(*) FROM Chapters GROUP BY Book_ID\n"},
      {"discography",
       {"CREATE TABLE albums (album_id INTEGER PRIMARY KEY, album_title TEXT)",
        "CREATE TABLE tracks (track_id INTEGER PRIMARY KEY, album_id INTEGER REFERENCES albums(album_id), "
        "track_title TEXT)",
        "INSERT INTO albums VALUES (1, 'Low Tide'), (2, 'North'), (3, 'Embers')",
        "INSERT INTO tracks VALUES (1, 1, 'Reed'), (2, 1, 'Shoal'), (3, 2, 'Fjord'), (4, 3, 'Ash'), (5, 3, 'Coal'), "
        "(6, 3, 'Spark')"},
       "List the album ids and the number of tracks of each album.\ten\tSELECT album_id, count(*) FROM tracks "
       "GROUP BY album_id\n"
       "Show the album ids and the number of tracks in each album.\ten\tSELECT album_id, count(*) FROM tracks "
       "GROUP BY album_id\n"},
  };
  return databases;
}

class GroupedCounts : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(GroupedCounts, grouped_count_databases())

// The summaries of the select list other than the count asked for.
std::string unasked_summaries(const zembrota::sro_query_builder::query::TypedQuery& query) {
  std::string out;
  for (const auto& item : query.rows.select)
    if (item.value.kind == zembrota::sro_query_builder::query::Expression::Kind::Summary &&
        !item.value.aggregate.counts())
      out += item.value.aggregate.function + "(" + item.label.value_or("") + ") ";
  return out;
}

TEST_F(GroupedCounts, TheColumnsListedBesideACountAreNotSummarised) {
  namespace answerer = zembrota::ask_answerer;
  hostkit::demo::register_demo_models();
  for (const OwnDatabase& db : grouped_count_databases()) {
    const auto file = dir_.path() / (std::string(db.name) + "_typed.sqlite");
    const std::string url = "sqlite:///" + file.string();
    own_database::run_statements(url, db.statements);
    answerer::NativeAskOptions options{.locale = "en"};
    options.connector = zembrota::sro_query_builder::transient_connector_for_url(url, db.name);
    options.only_this_connector = true;
    std::string asks = db.asks;
    for (std::size_t at = 0; at < asks.size();) {
      const std::size_t end = asks.find('\n', at);
      const std::string ask = asks.substr(at, asks.find('\t', at) - at);
      at = end == std::string::npos ? asks.size() : end + 1;
      SCOPED_TRACE(ask);
      const auto answer = answerer::answer_ask_natively(ask, options);
      ASSERT_FALSE(answer.error) << *answer.error;
      ASSERT_FALSE(answer.sentences.empty());
      const auto& last = answer.sentences.back();
      ASSERT_TRUE(last.typed_query) << last.sql;
      EXPECT_EQ(unasked_summaries(*last.typed_query), "") << last.sql;
    }
  }
}

}  // namespace

namespace {

// "the lighthouse that has the maximum height" asks for the lighthouse at
// the top: the maximum of each lighthouse grouped by its name is no answer.
// Grouped by a kind, the maximum is that of each kind.
TEST_F(GroupedCounts, AMaximumOfEachRecordIsNoRecordAtTheTop) {
  const std::vector<OwnDatabase> databases = {
      {"coast",
       {"CREATE TABLE lighthouse (lighthouse_id INTEGER PRIMARY KEY, name TEXT, kind TEXT, height REAL)",
        "INSERT INTO lighthouse VALUES (1, 'Kerr Point', 'tower', 31), (2, 'Gull Rock', 'pile', 12), "
        "(3, 'Marrow Head', 'tower', 44), (4, 'Sand Spit', 'pile', 9)"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Find the name of the lighthouse that has the maximum height.", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "which region has the most sales": the regions are values of a column,
// so its groups are the region's; the kiosks ranked with their region shown
// as the largest of each kiosk's answer another question.
TEST_F(GroupedCounts, ValuesOfAColumnAreRankedByTheirOwnGroups) {
  const OwnDatabase asks{
      "kiosks",
      {"CREATE TABLE kiosks (kiosk_id INTEGER PRIMARY KEY, kiosk_name TEXT, region TEXT)",
       "CREATE TABLE sales (sale_id INTEGER PRIMARY KEY, kiosk_id INTEGER REFERENCES kiosks(kiosk_id), amount REAL)",
       "INSERT INTO kiosks VALUES (1, 'Pier', 'North'), (2, 'Mall', 'North'), (3, 'Dock', 'South'), (4, 'Park', "
       "'South'), (5, 'Gate', 'South')",
       "INSERT INTO sales VALUES (1, 1, 5), (2, 1, 6), (3, 1, 7), (4, 2, 3), (5, 2, 4), (6, 3, 9), (7, 4, 2), "
       "(8, 5, 1)"},
      "which region has the most sales?\ten\tSELECT k.region FROM kiosks k JOIN sales s ON s.kiosk_id = k.kiosk_id "
      "GROUP BY k.region ORDER BY count(*) DESC LIMIT 1\n"
      "what region has got the highest number of sales?\ten\tSELECT k.region FROM kiosks k JOIN sales s ON "
      "s.kiosk_id = k.kiosk_id GROUP BY k.region ORDER BY count(*) DESC LIMIT 1\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(asks, dir_), "");
}

}  // namespace
