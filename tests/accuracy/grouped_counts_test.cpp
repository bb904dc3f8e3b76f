// A count per record that also lists a column of the records ("the book ids
// and the number of chapters in each book") shows the column as it is, beside
// the count: no summary of it (a highest id, a highest title) that no word
// asks for, nor the largest label of a link table the count goes through.
// On databases of the tests' own in several naming styles: the rows
// scored against hand-written SQL on SQLite, PostgreSQL and MariaDB, and the
// statement's columns read from its typed query.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/demo/demo.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& grouped_count_databases() {
  static const std::vector<OwnDatabase> databases = {
      // "the crews and their number of sailors": the possessive points back
      // to the crews, so the count is one per crew.
      {"regatta",
       {"CREATE TABLE crew (crew_id INTEGER PRIMARY KEY, crew_nm TEXT)",
        "CREATE TABLE sailor (sailor_id INTEGER PRIMARY KEY, full_nm TEXT, crew_id INTEGER REFERENCES crew(crew_id), "
        "weight_kg REAL)",
        "INSERT INTO crew VALUES (1, 'Storm Petrel'), (2, 'Blue Tern'), (3, 'Kittiwake')",
        "INSERT INTO sailor VALUES (1, 'Ada Holm', 1, 61), (2, 'Bo Lind', 1, 80), (3, 'Cy Moor', 2, 74), "
        "(4, 'Di Rask', 1, 58), (5, 'Ed Sund', 3, 90)"},
       "List the crews and their number of sailors.\ten\tSELECT c.crew_id, c.crew_nm, count(*) FROM crew c JOIN "
       "sailor s ON s.crew_id = c.crew_id GROUP BY c.crew_id\n"
       "List the crews with their number of sailors.\ten\tSELECT c.crew_id, c.crew_nm, count(*) FROM crew c JOIN "
       "sailor s ON s.crew_id = c.crew_id GROUP BY c.crew_id\n"},
      // "the number of volumes" over a table titled by Volume_Title whose
      // title may be empty: the records are counted, not their titles
      {"bookshop",
       {"CREATE TABLE volume_rack (rack_id INTEGER PRIMARY KEY, Volume_Title TEXT, Genre TEXT, Publisher TEXT)",
        "INSERT INTO volume_rack VALUES (1, 'Salt Roads', 'crime', 'Orbit'), (2, 'Nine Locks', 'crime', 'Orbit'), "
        "(3, NULL, 'poetry', 'Vale'), (4, 'Low Tide', 'poetry', 'Orbit')"},
       "For each publisher, give the number of volumes.\ten\tSELECT Publisher, count(*) FROM volume_rack GROUP BY "
       "Publisher\n"},
      {"huertos",
       {"CREATE TABLE huertos (id_huerto INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE arboles (id_arbol INTEGER PRIMARY KEY, especie TEXT, id_huerto INTEGER REFERENCES "
        "huertos(id_huerto))",
        "INSERT INTO huertos VALUES (1, 'La Vega'), (2, 'El Soto')",
        "INSERT INTO arboles VALUES (1, 'olivo', 1), (2, 'almendro', 1), (3, 'olivo', 2), (4, 'nogal', 1)"},
       "Lista los huertos y su número de árboles.\tes\tSELECT h.id_huerto, h.nombre, count(*) FROM huertos h JOIN "
       "arboles a ON a.id_huerto = h.id_huerto GROUP BY h.id_huerto\n"},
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
      // a link table with a label of its own (the fee band of a booking):
      // counted per gala or per speaker, the bookings show no largest label
      {"galas",
       {"CREATE TABLE gala (gala_id INTEGER PRIMARY KEY, motif VARCHAR(20), venue VARCHAR(20))",
        "CREATE TABLE speaker (speaker_id INTEGER PRIMARY KEY, name VARCHAR(20), country VARCHAR(20))",
        "CREATE TABLE booking (gala_id INTEGER REFERENCES gala(gala_id), speaker_id INTEGER REFERENCES "
        "speaker(speaker_id), fee_band VARCHAR(4), PRIMARY KEY (gala_id, speaker_id))",
        "INSERT INTO gala VALUES (1, 'Jazz', 'Old Mill'), (2, 'Disco', 'Pier Hall'), (3, 'Opera', 'Glasshouse')",
        "INSERT INTO speaker VALUES (1, 'Ines Mato', 'Spain'), (2, 'Olaf Brun', 'Norway'), (3, 'Liv Berg', "
        "'Norway'), (4, 'Tom Ruud', 'Denmark')",
        "INSERT INTO booking VALUES (1, 1, 'A'), (1, 2, 'B'), (2, 3, 'A'), (2, 4, 'C'), (2, 1, 'B'), (3, 2, 'A')"},
       "How many speakers does each gala have?\ten\tSELECT g.motif, count(*) FROM gala g JOIN booking b ON "
       "b.gala_id = g.gala_id GROUP BY g.gala_id\n"
       "For each gala, how many speakers are there?\ten\tSELECT g.motif, count(*) FROM gala g JOIN booking b ON "
       "b.gala_id = g.gala_id GROUP BY g.gala_id\n"
       "What are the names of speakers who have more than one booking?\ten\tSELECT s.name FROM speaker s JOIN "
       "booking b ON b.speaker_id = s.speaker_id GROUP BY s.speaker_id HAVING count(*) > 1\n"},
      // the same in Spanish names
      {"fiestas",
       {"CREATE TABLE fiestas (id_fiesta INTEGER PRIMARY KEY, tema VARCHAR(20), lugar VARCHAR(20))",
        "CREATE TABLE anfitriones (id_anfitrion INTEGER PRIMARY KEY, nombre VARCHAR(20), pais VARCHAR(20))",
        "CREATE TABLE encargos (id_fiesta INTEGER REFERENCES fiestas(id_fiesta), id_anfitrion INTEGER REFERENCES "
        "anfitriones(id_anfitrion), es_principal VARCHAR(1), PRIMARY KEY (id_fiesta, id_anfitrion))",
        "INSERT INTO fiestas VALUES (1, 'Jazz', 'Molino'), (2, 'Disco', 'Muelle'), (3, 'Ópera', 'Invernadero')",
        "INSERT INTO anfitriones VALUES (1, 'Inés Mato', 'España'), (2, 'Olaf Brun', 'Noruega'), (3, 'Liv Berg', "
        "'Noruega'), (4, 'Tom Ruud', 'Dinamarca')",
        "INSERT INTO encargos VALUES (1, 1, 'T'), (1, 2, 'F'), (2, 3, 'T'), (2, 4, 'F'), (2, 1, 'F'), (3, 2, 'T')"},
       "¿Cuántos anfitriones tiene cada fiesta?\tes\tSELECT f.tema, count(*) FROM fiestas f JOIN encargos e ON "
       "e.id_fiesta = f.id_fiesta GROUP BY f.id_fiesta\n"
       "Para cada fiesta, ¿cuántos anfitriones hay?\tes\tSELECT f.tema, count(*) FROM fiestas f JOIN encargos e "
       "ON e.id_fiesta = f.id_fiesta GROUP BY f.id_fiesta\n"},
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
    std::string asks = db.asks;
    for (std::size_t at = 0; at < asks.size();) {
      const std::size_t end = asks.find('\n', at);
      const std::size_t tab = asks.find('\t', at);
      const std::string ask = asks.substr(at, tab - at);
      const std::string lang = asks.substr(tab + 1, asks.find('\t', tab + 1) - tab - 1);
      at = end == std::string::npos ? asks.size() : end + 1;
      SCOPED_TRACE(ask);
      answerer::NativeAskOptions options{.locale = lang};
      options.connector = zembrota::sro_query_builder::transient_connector_for_url(url, db.name);
      options.only_this_connector = true;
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

// "for each gala, the name of its speaker": a gala has several speakers, and
// the largest of their names is one of them shown as if it were the gala's.
// Grouped by the gala, its own venue is one value per group.
TEST_F(GroupedCounts, AValueOfTheManyPerGroupIsNotShownAsTheGroups) {
  const auto& databases = grouped_count_databases();
  const std::size_t galas = databases.size() - 2, fiestas = databases.size() - 1;
  const std::vector<own_database::DeclinedAsk> asks = {
      {galas, "Give every gala's motif beside the name of its speaker.", "en"},
      {fiestas, "Para cada fiesta, devuelve su tema y el nombre de su anfitrión.", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  const OwnDatabase venue{databases[galas].name, databases[galas].statements,
                          "Which venue held the gala with the most speakers?\ten\tSELECT g.venue FROM gala g "
                          "JOIN booking b ON b.gala_id = g.gala_id GROUP BY g.gala_id ORDER BY count(*) DESC "
                          "LIMIT 1\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(venue, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

// "which speakers does each gala have" asks for the speakers of each gala,
// not how many: the count a group of a table's noun brings is declined when
// a question word stands before the noun counted, and stays with "how many".
TEST_F(GroupedCounts, AQuestionWordBeforeTheCountedNounAsksForTheRecords) {
  const auto& databases = grouped_count_databases();
  const std::size_t galas = databases.size() - 2, fiestas = databases.size() - 1;
  const std::vector<own_database::DeclinedAsk> asks = {
      {galas, "Which speakers does each gala have?", "en", "count"},
      {galas, "What speakers has each gala?", "en", "count"},
      {fiestas, "¿Qué anfitriones tiene cada fiesta?", "es", "count"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "which kilns have total firings above 100" asks for kilns: a total or a
// largest value of every kiln kept, with no kiln shown, answers another
// question. Claimed with the kilns, or declined.
TEST_F(GroupedCounts, AQuestionWordBeforeARecordsNounIsNoSummaryOfThem) {
  const OwnDatabase kilns{"pottery",
                          {"CREATE TABLE kiln (kiln_id INTEGER PRIMARY KEY, kiln_nm TEXT, town TEXT, total_firings "
                           "INTEGER, max_temp_c INTEGER)",
                           "INSERT INTO kiln VALUES (1, 'Ember', 'Stoke', 140, 1300), (2, 'Cinder', 'Stoke', 60, 1100), "
                           "(3, 'Flint', 'Leek', 210, 1250), (4, 'Ash', 'Leek', 90, 1280)"},
                          "Which kilns have total firings above 100?\ten\tSELECT kiln_nm FROM kiln WHERE "
                          "total_firings > 100\n"
                          "Which kilns have a max temp greater than 1200?\ten\tSELECT kiln_nm FROM kiln WHERE "
                          "max_temp_c > 1200\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(kilns, dir_), "");
}

// "the crews and their total sailor weight": the total is one per crew or
// no answer at all; a total of every sailor beside no crew is not claimed.
TEST_F(GroupedCounts, ASummaryAfterAPossessiveIsNeverOneOfEveryRecord) {
  const OwnDatabase total{grouped_count_databases()[0].name, grouped_count_databases()[0].statements,
                          "Show the crews with their total sailor weight.\ten\tSELECT c.crew_nm, sum(s.weight_kg) "
                          "FROM crew c JOIN sailor s ON s.crew_id = c.crew_id GROUP BY c.crew_id\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(total, dir_), "");
}

// "List the players and the number of games they played as white": the
// players listed first are rows of the answer; one count of every game
// with a white player, beside no player, lists none. Declined.
TEST_F(GroupedCounts, RecordsListedBesideACountAreNoSingleCount) {
  const std::vector<OwnDatabase> databases = {
      {"chess_games",
       {"CREATE TABLE player (player_id INTEGER PRIMARY KEY, full_name TEXT, rating INTEGER)",
        "CREATE TABLE game (game_id INTEGER PRIMARY KEY, white_id INTEGER REFERENCES player(player_id), black_id "
        "INTEGER REFERENCES player(player_id), result TEXT)",
        "INSERT INTO player VALUES (1, 'Ines Roa', 2100), (2, 'Tomas Lind', 1900), (3, 'Ruth Ames', 2300)",
        "INSERT INTO game VALUES (1, 1, 2, '1-0'), (2, 2, 3, '0-1'), (3, 3, 1, 'draw'), (4, 1, 3, '0-1')"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "List the players and the number of games they played as white", "en", "players"},
      {0, "List the players, and how many games they played as white", "en", "players"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "the number of members for each sport kind" grouped by each sport (the
// key of the table of kinds) beside its kind: five groups where the words
// ask for three. Declined, in English and in Spanish names.
TEST_F(GroupedCounts, GroupsOfRecordsAreNoGroupsOfTheirKind) {
  const std::vector<OwnDatabase> databases = {
      {"sports",
       {"CREATE TABLE Member (MemberID INTEGER PRIMARY KEY, FullName VARCHAR(20))",
        "CREATE TABLE Sport_Kind (Sport VARCHAR(20) PRIMARY KEY, SportKind VARCHAR(20))",
        "CREATE TABLE Plays (MemberID INTEGER REFERENCES Member(MemberID), Sport VARCHAR(20) REFERENCES "
        "Sport_Kind(Sport))",
        "INSERT INTO Member VALUES (1, 'Ines Mato'), (2, 'Olaf Brun'), (3, 'Liv Berg')",
        "INSERT INTO Sport_Kind VALUES ('Rowing', 'water'), ('Sailing', 'water'), ('Chess', 'board'), ('Go', "
        "'board'), ('Judo', 'combat')",
        "INSERT INTO Plays VALUES (1, 'Rowing'), (1, 'Chess'), (2, 'Sailing'), (2, 'Judo'), (3, 'Go'), (3, 'Rowing')"},
       ""},
      {"deportes",
       {"CREATE TABLE Socio (IdSocio INTEGER PRIMARY KEY, Nombre VARCHAR(20))",
        "CREATE TABLE Clase_Deporte (Deporte VARCHAR(20) PRIMARY KEY, ClaseDeporte VARCHAR(20))",
        "CREATE TABLE Practica (IdSocio INTEGER REFERENCES Socio(IdSocio), Deporte VARCHAR(20) REFERENCES "
        "Clase_Deporte(Deporte))",
        "INSERT INTO Socio VALUES (1, 'Inés Mato'), (2, 'Olaf Brun'), (3, 'Liv Berg')",
        "INSERT INTO Clase_Deporte VALUES ('Remo', 'agua'), ('Vela', 'agua'), ('Ajedrez', 'tablero'), ('Go', "
        "'tablero'), ('Judo', 'combate')",
        "INSERT INTO Practica VALUES (1, 'Remo'), (1, 'Ajedrez'), (2, 'Vela'), (2, 'Judo'), (3, 'Go'), (3, 'Remo')"},
       ""},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "Show the number of members for each sport kind.", "en"},
      {1, "Muestra el número de socios para cada clase de deporte.", "es"},
      {1, "¿Cuántos socios hay por cada clase de deporte?", "es"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

// "how many hives have an excluder?": the column the verb says of the
// counted hives tells which hives count, so a count per value of it
// answers another question: the state is the condition, or the ask is
// declined, whatever letters keep the state.
TEST_F(GroupedCounts, AColumnTheVerbSaysOfTheCountedRecordsIsNoGroup) {
  const std::vector<OwnDatabase> databases = {
      {"apiary",
       {"CREATE TABLE hives (hive_id INTEGER PRIMARY KEY, site TEXT, has_excluder TEXT)",
        "INSERT INTO hives VALUES (1, 'Orchard', 'Y'), (2, 'Orchard', 'N'), (3, 'Meadow', 'Y'), (4, 'Heath', 'Y')"},
       "How many hives have an excluder?\ten\tSELECT count(*) FROM hives WHERE has_excluder = 'Y'\n"},
      {"ferries",
       {"CREATE TABLE Boat (BoatId INTEGER PRIMARY KEY, BoatName TEXT, CarRamp TEXT)",
        "INSERT INTO Boat VALUES (1, 'Tern', 'yes'), (2, 'Skua', 'no'), (3, 'Eider', 'yes'), (4, 'Auk', 'no'), "
        "(5, 'Gannet', 'no')"},
       "How many boats have a car ramp?\ten\tSELECT count(*) FROM Boat WHERE CarRamp = 'yes'\n"
       "Which boats do not have a car ramp?\ten\tSELECT BoatName FROM Boat WHERE CarRamp = 'no'\n"},
  };
  for (const OwnDatabase& db : databases) EXPECT_EQ(own_database::claimed_wrong_among(db, dir_), "") << db.name;
}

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

// "¿cuántas cargas recibió cada sitio?" grouped by the loads' site number
// alone shows the sites by their numbers, where the sites' table says what
// each is: declined with the word of the sites. Asked by the number ("each
// site id"), the number is the answer.
TEST_F(GroupedCounts, GroupsOfAnotherTablesRecordsAreNotShownByTheirNumbersAlone) {
  static const std::vector<OwnDatabase> databases = {
      {"yard",
       {"CREATE TABLE Sites (site_id INTEGER PRIMARY KEY, site_name TEXT, town TEXT)",
        "CREATE TABLE Loads (load_id INTEGER PRIMARY KEY, site_id INTEGER REFERENCES Sites(site_id), pallets INTEGER, "
        "haulier TEXT)",
        "INSERT INTO Sites VALUES (1, 'Quay Shed', 'Ayr'), (2, 'Moss Yard', 'Troon'), (3, 'Kiln Barn', 'Ayr')",
        "INSERT INTO Loads VALUES (1, 1, 4, 'Rapid'), (2, 1, 7, 'Birk'), (3, 2, 2, 'Rapid'), (4, 3, 9, 'Birk'), "
        "(5, 3, 1, 'Birk'), (6, 3, 3, 'Rapid')"},
       "How many loads does each site id have?\ten\tSELECT site_id, count(*) FROM Loads GROUP BY site_id\n"},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "¿Cuántas cargas recibió cada sitio?", "es", "sitio"},
      {0, "¿Cuántas cargas hay por sitio?", "es", "sitio"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases.front(), dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

// "for each venue, how many bookings were made for its rooms?": the one
// group asked is the venue's. A count per venue and room (grouped by the
// rooms' key as well) gives each venue several rows, so the group phrase is
// left unread; the count per venue stays answered.
TEST_F(GroupedCounts, RecordsOfAnotherTableGroupedBesideTheAskedGroupAreDeclined) {
  static const std::vector<OwnDatabase> databases = {
      {"lock_rooms",
       {"CREATE TABLE venue (venue_id INTEGER PRIMARY KEY, name TEXT, city TEXT)",
        "CREATE TABLE room (room_id INTEGER PRIMARY KEY, venue_id INTEGER REFERENCES venue(venue_id), title TEXT, "
        "price REAL)",
        "CREATE TABLE booking (booking_id INTEGER PRIMARY KEY, room_id INTEGER REFERENCES room(room_id), play_date "
        "TEXT, players INTEGER)",
        "INSERT INTO venue VALUES (1, 'Lantern Yard', 'Leeds'), (2, 'Owl House', 'York')",
        "INSERT INTO room VALUES (1, 1, 'Vault', 80), (2, 1, 'Cabin', 70), (3, 2, 'Tomb', 90), (4, 2, 'Lab', 60)",
        "INSERT INTO booking VALUES (1, 1, '2024-01-01', 4), (2, 1, '2024-01-02', 3), (3, 2, '2024-01-03', 5), "
        "(4, 3, '2024-01-04', 2), (5, 4, '2024-01-05', 6), (6, 4, '2024-01-06', 4), (7, 4, '2024-01-07', 3)"},
       "For each venue, show the number of bookings.\ten\tSELECT v.venue_id, v.name, count(*) FROM venue v JOIN room "
       "r ON r.venue_id = v.venue_id JOIN booking b ON b.room_id = r.room_id GROUP BY v.venue_id\n"
       "Count the bookings of each room.\ten\tSELECT r.room_id, r.title, count(*) FROM room r JOIN booking b ON "
       "b.room_id = r.room_id GROUP BY r.room_id\n"},
  };
  const std::vector<own_database::DeclinedAsk> asks = {
      {0, "For each venue, how many bookings were made for its rooms?", "en", "For each"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(databases.front(), dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
}

}  // namespace
