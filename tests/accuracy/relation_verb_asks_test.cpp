// A verb or a participle between two things an ask names ("gadgets designed
// by German makers", "tenants residing in Oslo", "los edificios
// gestionados por Ana") says how their records are related; the statement
// that links them in the one way the schema makes is its answer, on
// SQLite, PostgreSQL and MariaDB. Where the schema relates them in two ways
// the verb does not say which, and the ask is declined with the verb named.
// A verb that ends its clause ("in how many towns are the depots located?")
// relates its noun to what was named before it. A measure before the verb
// ("the minutes sailed by the ferry Kittiwake") stands for the records
// that have it, related so to another table's. A verb that names only
// columns of a table of events of the records (a sale's date, of the boats
// sold), answered by the records alone, is declined with the verb; so is a
// bare verb after "did" whose doers a table keeps that the statement does
// not read ("did Ada Quist sail" of sailors, read over a designer).
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

// Gardeners plant seeds (the crops) and lend them to one another (the
// loans, by a lender and a borrower).
const std::vector<const char*>& seed_swap_statements() {
  static const std::vector<const char*> statements = {
      "CREATE TABLE gardener (gardener_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
      "CREATE TABLE seed (seed_id INTEGER PRIMARY KEY, variety TEXT)",
      "CREATE TABLE loan (loan_id INTEGER PRIMARY KEY, seed_id INTEGER REFERENCES seed(seed_id), lender_id INTEGER "
      "REFERENCES gardener(gardener_id), borrower_id INTEGER REFERENCES gardener(gardener_id))",
      "CREATE TABLE crop (gardener_id INTEGER REFERENCES gardener(gardener_id), seed_id INTEGER REFERENCES "
      "seed(seed_id), PRIMARY KEY (gardener_id, seed_id))",
      "INSERT INTO gardener VALUES (1, 'Ines', 'Ely'), (2, 'Tomas', 'Wells'), (3, 'Ruth', 'Ely'), (4, 'Lia', 'Wells')",
      "INSERT INTO seed VALUES (1, 'Crimson Flare'), (2, 'Lemon Drop'), (3, 'Blue Lake')",
      "INSERT INTO loan VALUES (1, 1, 1, 2), (2, 2, 1, 3), (3, 3, 3, 1)",
      "INSERT INTO crop VALUES (1, 1), (2, 1), (2, 2), (3, 3), (4, 2)"};
  return statements;
}

const std::vector<OwnDatabase>& relation_databases() {
  static const std::vector<OwnDatabase> databases = {
      // snake_case; the related records are named by a table joined by one key
      {"gadget_shop",
       {"CREATE TABLE makers (maker_id INTEGER PRIMARY KEY, maker_name TEXT, nationality TEXT)",
        "CREATE TABLE gadgets (gadget_id INTEGER PRIMARY KEY, gadget_name TEXT, maker_id INTEGER REFERENCES "
        "makers(maker_id), weight_grams INTEGER)",
        "INSERT INTO makers VALUES (1, 'Kobo Works', 'Japanese'), (2, 'Hessler', 'German'), (3, 'Nordlys', "
        "'Norwegian'), (4, 'Tanaka Labs', 'Japanese')",
        "INSERT INTO gadgets VALUES (1, 'Pocket lamp', 1, 120), (2, 'Desk fan', 2, 900), (3, 'Travel kettle', 2, "
        "650), (4, 'Ice scraper', 3, 200), (5, 'Bike bell', 4, 80), (6, 'Step counter', 4, 40)",
        "CREATE TABLE repairs (repair_id INTEGER PRIMARY KEY, gadget_id INTEGER REFERENCES gadgets(gadget_id), "
        "cost REAL)",
        "INSERT INTO repairs VALUES (1, 2, 30), (2, 2, 12.5), (3, 5, 4), (4, 6, 9)"},
       "Which gadgets were designed by German makers?\ten\tSELECT g.gadget_name FROM gadgets g JOIN makers m ON "
       "g.maker_id = m.maker_id WHERE m.nationality = 'German'\n"
       "What is the total weight of the gadgets designed by Japanese makers?\ten\tSELECT sum(g.weight_grams) FROM "
       "gadgets g JOIN makers m ON g.maker_id = m.maker_id WHERE m.nationality = 'Japanese'\n"
       // "ever" between the noun and its verb asks for nothing
       "Show the distinct names of the makers who have ever designed a gadget.\ten\tSELECT DISTINCT "
       "m.maker_name FROM makers m JOIN gadgets g ON g.maker_id = m.maker_id\n"
       // a participle the tagger reads as an adjective, negated
       "Give the names of gadgets not involved in any repair.\ten\tSELECT gadget_name FROM gadgets WHERE "
       "gadget_id NOT IN (SELECT gadget_id FROM repairs)\n"
       "How many gadgets were designed by Japanese makers?\ten\tSELECT count(*) FROM gadgets g JOIN makers m ON "
       "g.maker_id = m.maker_id WHERE m.nationality = 'Japanese'\n"},
      // CamelCase; the value is one of the records' own columns
      {"lettings",
       {"CREATE TABLE Tenant (TenantId INTEGER PRIMARY KEY, FullName TEXT, HomeCity TEXT, MonthlyRent REAL)",
        "INSERT INTO Tenant VALUES (1, 'Ana Berg', 'Oslo', 900), (2, 'Per Lund', 'Bergen', 750), (3, 'Eva Dahl', "
        "'Oslo', 1100), (4, 'Ola Moe', 'Tromso', 640), (5, 'Kari Vik', 'Oslo', 980)"},
       "Count the tenants residing in Oslo.\ten\tSELECT count(*) FROM Tenant WHERE HomeCity = 'Oslo'\n"
       "What is the average monthly rent of tenants residing in Bergen?\ten\tSELECT avg(MonthlyRent) FROM Tenant "
       "WHERE HomeCity = 'Bergen'\n"},
      // Spanish names and words
      {"inmuebles",
       {"CREATE TABLE edificios (id_edificio INTEGER PRIMARY KEY, nombre TEXT, gestor TEXT, plantas INTEGER)",
        "INSERT INTO edificios VALUES (1, 'Torre Norte', 'Lucia', 12), (2, 'Casa Azul', 'Ramon', 3), (3, 'Plaza "
        "Sur', 'Lucia', 7), (4, 'Los Olmos', 'Ines', 5)"},
       "¿cuántos edificios gestionados por Lucia hay?\tes\tSELECT count(*) FROM edificios WHERE gestor = 'Lucia'\n"},
      // the verb ends its clause: what it relates the noun to was said
      // before the noun (a column of the noun's own records)
      {"haulage",
       {"CREATE TABLE depot (depot_id INTEGER PRIMARY KEY, depot_name TEXT, town TEXT, region TEXT, trucks INTEGER)",
        "INSERT INTO depot VALUES (1, 'North Yard', 'Leeds', 'North', 4), (2, 'Quay', 'Hull', 'East', 7), "
        "(3, 'Ring Road', 'Leeds', 'North', 2), (4, 'Mill', 'York', 'North', 5)"},
       "In how many different towns are the depots located?\ten\tSELECT count(DISTINCT town) FROM depot\n"},
      // the verb of a relative clause tagged as an adjective ("that
      // involved vessels"): its form and its place say it is the verb
      {"polar_voyages",
       {"CREATE TABLE vessels (vessel_id INTEGER PRIMARY KEY, vessel_name TEXT, flag TEXT)",
        "CREATE TABLE expeditions (expedition_id INTEGER PRIMARY KEY, expedition_name TEXT, outcome TEXT, vessel_id "
        "INTEGER REFERENCES vessels(vessel_id))",
        "INSERT INTO vessels VALUES (1, 'Fram', 'Norway'), (2, 'Endurance', 'Britain'), (3, 'Gjoa', 'Norway')",
        "INSERT INTO expeditions VALUES (1, 'Polar Drift', 'returned', 1), (2, 'Weddell Sea', 'lost', 2), "
        "(3, 'Northwest Passage', 'returned', 3), (4, 'Ross Shelf', 'lost', 2)"},
       "name the expeditions that involved vessels from Britain\ten\tSELECT e.expedition_name "
       "FROM expeditions e JOIN vessels v ON v.vessel_id = e.vessel_id WHERE v.flag = 'Britain'\n"},
      // the noun after the verb names both the related records and the link
      // table between them and the noun's ("garden" of Garden and
      // GardenPlant): the link table is only the way to the gardens. "used"
      // names a column of another table too (LitresUsed), so only the link
      // explains it.
      {"allotments",
       {"CREATE TABLE Garden (GardenId INTEGER PRIMARY KEY, GardenName TEXT, Town TEXT)",
        "CREATE TABLE Plant (PlantId INTEGER PRIMARY KEY, PlantName TEXT, Family TEXT)",
        "CREATE TABLE GardenPlant (GardenId INTEGER REFERENCES Garden(GardenId), PlantId INTEGER REFERENCES "
        "Plant(PlantId), BedCount INTEGER, PRIMARY KEY (GardenId, PlantId))",
        "INSERT INTO Garden VALUES (1, 'Rose Court', 'Ely'), (2, 'Millbank', 'Wells'), (3, 'Hilltop', 'Ely')",
        "INSERT INTO Plant VALUES (1, 'Foxglove', 'plantain'), (2, 'Lupin', 'legume'), (3, 'Sage', 'mint'), "
        "(4, 'Yarrow', 'daisy'), (5, 'Thyme', 'mint')",
        "INSERT INTO GardenPlant VALUES (1, 1, 2), (1, 3, 1), (2, 3, 4), (3, 2, 1)",
        "CREATE TABLE Watering (WateringId INTEGER PRIMARY KEY, GardenId INTEGER REFERENCES Garden(GardenId), "
        "LitresUsed INTEGER)",
        "INSERT INTO Watering VALUES (1, 1, 40), (2, 2, 25), (3, 1, 30)"},
       "Which plants are not used in any garden?\ten\tSELECT PlantName FROM Plant WHERE PlantId NOT IN "
       "(SELECT PlantId FROM GardenPlant)\n"
       "Which plants are not grown in any garden?\ten\tSELECT PlantName FROM Plant WHERE PlantId NOT IN "
       "(SELECT PlantId FROM GardenPlant)\n"},
      // the noun before the verb names a column of the crossings, the
      // records the verb relates to a ferry
      {"ferry_crossings",
       {"CREATE TABLE ferry (ferry_id INTEGER PRIMARY KEY, ferry_name TEXT, home_port TEXT)",
        "CREATE TABLE crossing (crossing_id INTEGER PRIMARY KEY, ferry_id INTEGER REFERENCES ferry(ferry_id), fare "
        "REAL, minutes INTEGER, captain TEXT)",
        "INSERT INTO ferry VALUES (1, 'Aurora', 'Bergen'), (2, 'Kittiwake', 'Oban'), (3, 'Solstice', 'Bergen')",
        "INSERT INTO crossing VALUES (1, 1, 12.5, 40, 'Ines Vale'), (2, 1, 14.0, 55, 'Ines Vale'), (3, 2, 9.0, 30, "
        "'Tom Reyes'), (4, 3, 20.0, 90, 'Tom Reyes'), (5, 2, 11.0, 35, 'Mara Holt')"},
       "Show the minutes sailed by the ferry Kittiwake.\ten\tSELECT c.minutes FROM crossing c JOIN ferry f ON "
       "f.ferry_id = c.ferry_id WHERE f.ferry_name = 'Kittiwake'\n"
       "Muestra los minutos navegados por el ferry Kittiwake.\tes\tSELECT c.minutes FROM crossing c JOIN ferry f ON "
       "f.ferry_id = c.ferry_id WHERE f.ferry_name = 'Kittiwake'\n"},
      // the verb names the one who does it as a column of the loans (the
      // lender, the borrower): the way through the loans, by that column
      {"seed_loans", seed_swap_statements(),
       "Which gardeners have never lent a seed?\ten\tSELECT name FROM gardener WHERE gardener_id NOT IN "
       "(SELECT lender_id FROM loan)\n"
       "Which gardeners have never borrowed a seed?\ten\tSELECT name FROM gardener WHERE gardener_id NOT IN "
       "(SELECT borrower_id FROM loan)\n"},
      // sailors and boats related by the boat's owner and, in two roles, by
      // the outings: the verb names the one who does it as the owner_id the
      // statement joins by
      {"moorings",
       {"CREATE TABLE sailor (sailor_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
        "CREATE TABLE boat (boat_id INTEGER PRIMARY KEY, boat_name TEXT, length_m REAL, owner_id INTEGER REFERENCES "
        "sailor(sailor_id))",
        "CREATE TABLE outing (outing_id INTEGER PRIMARY KEY, boat_id INTEGER REFERENCES boat(boat_id), skipper_id "
        "INTEGER REFERENCES sailor(sailor_id), mate_id INTEGER REFERENCES sailor(sailor_id), outing_date TEXT)",
        "INSERT INTO sailor VALUES (1, 'Ines Vale', 'Oban'), (2, 'Tom Reyes', 'Mallaig'), (3, 'Mara Holt', 'Oban'), "
        "(4, 'Piet Maas', 'Ullapool')",
        "INSERT INTO boat VALUES (1, 'Kittiwake', 8.5, 1), (2, 'Solan', 11.0, 1), (3, 'Fulmar', 6.2, 2)",
        "INSERT INTO outing VALUES (1, 1, 1, 3, '2024-05-01'), (2, 3, 2, 4, '2024-05-03'), (3, 2, 3, 1, "
        "'2024-05-09')"},
       "List the names of the sailors that do not own any boat.\ten\tSELECT name FROM sailor WHERE sailor_id NOT IN "
       "(SELECT owner_id FROM boat)\n"
       "What is the total length of the boats owned by each sailor?\ten\tSELECT s.name, sum(b.length_m) FROM boat b "
       "JOIN sailor s ON b.owner_id = s.sailor_id GROUP BY b.owner_id\n"},
  };
  return databases;
}

class RelationVerbAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RelationVerbAsks, relation_databases())

// Transfers relate two accounts, by the one that sends and by the one that
// receives: "obtained" names neither column, so the verb does not say
// which link, and a statement joining by one of them answers a guess.
// Members follow members through a table of follows: a statement that
// reads the posts of the members Mira is named by leaves out the relation
// "followed" names. Gardeners plant seeds and lend them to one another:
// a verb read by the crops, naming no lender or borrower, leaves out the
// loans it may mean.
const std::vector<OwnDatabase>& unlinked_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"bank",
       {"CREATE TABLE accounts (account_id INTEGER PRIMARY KEY, holder TEXT)",
        "CREATE TABLE transfers (transfer_id INTEGER PRIMARY KEY, sender_id INTEGER REFERENCES "
        "accounts(account_id), recipient_id INTEGER REFERENCES accounts(account_id), amount REAL)",
        "INSERT INTO accounts VALUES (1, 'Mira'), (2, 'Jonas'), (3, 'Lea')",
        "INSERT INTO transfers VALUES (1, 1, 2, 50), (2, 2, 3, 20), (3, 3, 1, 75), (4, 1, 3, 10)"},
       ""},
      {"forum",
       {"CREATE TABLE members (member_id INTEGER PRIMARY KEY, name TEXT)",
        "CREATE TABLE follows (follower_id INTEGER REFERENCES members(member_id), followee_id INTEGER REFERENCES "
        "members(member_id))",
        "CREATE TABLE posts (post_id INTEGER PRIMARY KEY, member_id INTEGER REFERENCES members(member_id), body TEXT)",
        "INSERT INTO members VALUES (1, 'Mira'), (2, 'Jonas'), (3, 'Lea')",
        "INSERT INTO follows VALUES (2, 1), (3, 1), (1, 3)",
        "INSERT INTO posts VALUES (1, 1, 'hello'), (2, 2, 'tea or coffee'), (3, 3, 'rain again')"},
       ""},
      {"registry",
       {"CREATE TABLE clerks (clerk_id INTEGER PRIMARY KEY, clerk_name TEXT, age INTEGER)",
        "CREATE TABLE postings (posting_id INTEGER PRIMARY KEY, clerk_id INTEGER REFERENCES clerks(clerk_id), acting "
        "TEXT)",
        "INSERT INTO clerks VALUES (1, 'Ana', 31), (2, 'Bo', 45), (3, 'Cy', 52)",
        "INSERT INTO postings VALUES (1, 1, 'Yes'), (2, 2, 'No')"},
       ""},
      // expeditions led by one vessel and supplied by another
      {"polar_supply",
       {"CREATE TABLE vessels (vessel_id INTEGER PRIMARY KEY, vessel_name TEXT, flag TEXT)",
        "CREATE TABLE expeditions (expedition_id INTEGER PRIMARY KEY, expedition_name TEXT, lead_vessel_id INTEGER "
        "REFERENCES vessels(vessel_id), supply_vessel_id INTEGER REFERENCES vessels(vessel_id))",
        "INSERT INTO vessels VALUES (1, 'Fram', 'Norway'), (2, 'Endurance', 'Britain'), (3, 'Gjoa', 'Norway')",
        "INSERT INTO expeditions VALUES (1, 'Polar Drift', 1, 2), (2, 'Weddell Sea', 2, 2), (3, 'Ross Shelf', 2, 3)"},
       ""},
      // "sightings" names the sightings and the link table of who logged
      // each; a statement showing the link table's columns reads those
      // records, and each watcher comes once per sighting
      {"birdwatch",
       {"CREATE TABLE bird (bird_id INTEGER PRIMARY KEY, common_name TEXT, family TEXT)",
        "CREATE TABLE watcher (watcher_id INTEGER PRIMARY KEY, name TEXT, country TEXT)",
        "CREATE TABLE sighting (sighting_id INTEGER PRIMARY KEY, bird_id INTEGER REFERENCES bird(bird_id), seen_year "
        "INTEGER)",
        "CREATE TABLE sighting_watcher (sighting_id INTEGER REFERENCES sighting(sighting_id), watcher_id INTEGER "
        "REFERENCES watcher(watcher_id), PRIMARY KEY (sighting_id, watcher_id))",
        "INSERT INTO bird VALUES (1, 'barn owl', 'owls'), (2, 'kestrel', 'falcons')",
        "INSERT INTO watcher VALUES (1, 'Ines', 'Chile'), (2, 'Tomas', 'Peru')",
        "INSERT INTO sighting VALUES (1, 1, 2019), (2, 1, 2021), (3, 2, 2020)",
        "INSERT INTO sighting_watcher VALUES (1, 1), (2, 1), (3, 2)"},
       ""},
      // gardeners related to seeds by the seeds they plant and, in two
      // roles, by the seeds one lends another: a verb that names neither
      // the lender nor the borrower, joined through the crops, may mean a
      // loan
      {"seed_swaps", seed_swap_statements(), ""},
  };
  return databases;
}

// Clerks hold postings, acting or not: "who are acting", with nothing
// after the verb, says a state of the clerks that no condition of the
// statement says, whatever the ask named before them.
TEST_F(RelationVerbAsks, AVerbWhoseLinkIsAbsentOrTwofoldIsDeclined) {
  const std::vector<DeclinedAsk> asks = {
      {0, "What are the amounts of transfers obtained by Mira?", "en", nullptr},
      {1, "Find the posts of members who are followed by Mira.", "en", "followed"},
      {2, "Show the different ages of clerks who are acting.", "en", "acting"},
      {3, "name the expeditions that involved vessels from Norway", "en", "involved"},
      {4, "Give the countries of the watchers who logged sightings of barn owl.", "en", "logged"},
      {5, "Which gardeners have never swapped a seed?", "en", "swapped"},
      {5, "Which gardeners have never traded a seed?", "en", "traded"},
  };
  EXPECT_EQ(own_database::claimed_among(unlinked_databases(), asks, dir_), "");
}

// The captain is a column of the crossings themselves: what follows the
// verb is a value of the measure's own records, not records the verb
// relates them to.
TEST_F(RelationVerbAsks, AVerbAfterAMeasureSaidOfItsOwnRecordsIsDeclined) {
  const std::size_t ferries = relation_databases().size() - 3;
  const std::vector<DeclinedAsk> asks = {
      {ferries, "Show the minutes logged by the captain Tom Reyes.", "en", "logged"},
      {ferries, "What is the fare of the captain named Tom Reyes?", "en", "named"},
  };
  EXPECT_EQ(own_database::claimed_among(relation_databases(), asks, dir_), "");
}

// The boats and their sales: "sold" names the sales' columns, which a
// statement over the boats alone never reads; the boats' own columns
// still answer what they say of the boats.
TEST_F(RelationVerbAsks, AVerbNamingColumnsOfTheRecordsEventsIsDeclinedWhereNoneIsRead) {
  const OwnDatabase boats{"boat_sales",
                          {"CREATE TABLE Boat (BoatNo INTEGER PRIMARY KEY, BoatNm TEXT, Harbour TEXT, AskPrice "
                           "INTEGER)",
                           "CREATE TABLE Sale (SaleNo INTEGER PRIMARY KEY, BoatNo INTEGER REFERENCES Boat(BoatNo), "
                           "SoldOn TEXT, Price INTEGER)",
                           "INSERT INTO Boat VALUES (1, 'Tern', 'Ely', 9000), (2, 'Skua', 'Ely', 12000), (3, "
                           "'Eider', 'Wells', 7000), (4, 'Puffin', 'Wells', 15000)",
                           "INSERT INTO Sale VALUES (1, 1, '2024-02-01', 8800), (2, 3, '2024-05-03', 7400)"},
                          "How many boats are in each harbour?\ten\tSELECT Harbour, count(*) FROM Boat GROUP BY "
                          "Harbour\n"
                          "Which boat has the highest asking price?\ten\tSELECT BoatNm FROM Boat ORDER BY AskPrice "
                          "DESC LIMIT 1\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(boats, dir_.path()), {});
  EXPECT_EQ(own_database::failures(score), "");
  const std::vector<DeclinedAsk> asks = {
      {0, "How many boats were sold in each harbour?", "en", "sold"},
      {0, "Which boat sold for the highest price?", "en", "sold"},
  };
  EXPECT_EQ(own_database::claimed_among({boats}, asks, dir_), "");
}

// A participle followed by "and" and another verb ends its own predicate:
// the value said after the second verb is that verb's, not what the
// participle relates the vans to, and the participle states what no
// column keeps. Both states said of the vans, answered, stay answered.
TEST_F(RelationVerbAsks, AParticipleBeforeAnotherPredicateRelatesNothing) {
  const std::vector<OwnDatabase> databases = {
      {"van_pool",
       {"CREATE TABLE van (van_id INTEGER PRIMARY KEY, plate TEXT, colour TEXT, seats INTEGER)",
        "INSERT INTO van VALUES (1, 'KX-104', 'red', 3), (2, 'KX-221', 'white', 2), (3, 'LM-310', 'red', 6), "
        "(4, 'LM-512', 'blue', 3)"},
       "How many vans are red and have 3 seats?\ten\tSELECT count(*) FROM van WHERE colour = 'red' AND seats = 3\n"},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Which vans are leased and have the colour red?", "en", "leased"},
      {0, "How many vans are insured and are red?", "en", "insured"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

// Sittings of exams with a yes/no column of whether each was passed: "pass"
// says that state, so the pupils' counts of every exam sat answer another
// question; the state compared, and counts the verb does not qualify, stay
// answered.
TEST_F(RelationVerbAsks, AVerbSayingAStateNoConditionKeepsIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"exam_hall",
       {"CREATE TABLE pupil (pupil_id INTEGER PRIMARY KEY, pupil_name TEXT)",
        "CREATE TABLE exam (exam_id INTEGER PRIMARY KEY, subject TEXT)",
        "CREATE TABLE sitting (sitting_id INTEGER PRIMARY KEY, pupil_id INTEGER REFERENCES pupil(pupil_id), "
        "exam_id INTEGER REFERENCES exam(exam_id), passed INTEGER)",
        "INSERT INTO pupil VALUES (1, 'Ana Roy'), (2, 'Ben Cole'), (3, 'Cid Vane')",
        "INSERT INTO exam VALUES (1, 'algebra'), (2, 'botany'), (3, 'chemistry')",
        "INSERT INTO sitting VALUES (1, 1, 1, 1), (2, 1, 2, 0), (3, 1, 3, 1), (4, 2, 1, 0), (5, 2, 2, 0), "
        "(6, 3, 3, 1), (7, 3, 1, 1), (8, 2, 3, 0)"},
       "How many sittings are there for each pupil?\ten\tSELECT p.pupil_id, p.pupil_name, count(*) FROM pupil p "
       "JOIN sitting s ON s.pupil_id = p.pupil_id GROUP BY p.pupil_id\n"
       "List the pupils who passed chemistry.\ten\tSELECT p.pupil_name FROM pupil p WHERE EXISTS (SELECT 1 FROM "
       "sitting s JOIN exam e ON e.exam_id = s.exam_id WHERE s.pupil_id = p.pupil_id AND s.passed = 1 AND "
       "e.subject = 'chemistry')\n"},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "How many exams did each pupil pass?", "en", "pass"},
      {0, "For each pupil, how many exams did they pass?", "en", "pass"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
  EXPECT_EQ(own_database::failures(own_database::aa::score_ask_set(
                own_database::make_ask_set(databases[0], dir_.path()), {})),
            "");
}

// Yachts, their designers, and the sailors who sailed them on voyages
// (a sailor's name in two columns). "Which yachts did Ada Quist sail?" asks
// of a sailor, the doer "sail" names by a table of its own; read over the
// designer of that name the statement says who designed the yachts, and is
// declined with the verb.
TEST_F(RelationVerbAsks, ABareVerbWhoseDoersNoneIsReadIsDeclined) {
  const std::vector<OwnDatabase> databases = {
      {"yachting",
       {"CREATE TABLE designer (designer_id INTEGER PRIMARY KEY, designer_name TEXT)",
        "CREATE TABLE yacht (yacht_id INTEGER PRIMARY KEY, yacht_name TEXT, designer_id INTEGER REFERENCES "
        "designer(designer_id))",
        "CREATE TABLE sailor (sailor_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT)",
        "CREATE TABLE voyage (voyage_id INTEGER PRIMARY KEY, sailor_id INTEGER REFERENCES sailor(sailor_id), "
        "yacht_id INTEGER REFERENCES yacht(yacht_id), nights INTEGER)",
        "INSERT INTO designer VALUES (1, 'Ada Quist'), (2, 'Per Lund')",
        "INSERT INTO yacht VALUES (1, 'Gull', 1), (2, 'Tern', 2), (3, 'Skua', 1), (4, 'Auk', 2)",
        "INSERT INTO sailor VALUES (1, 'Ada', 'Quist'), (2, 'Bo', 'Ek')",
        "INSERT INTO voyage VALUES (1, 1, 2, 3), (2, 1, 4, 2), (3, 2, 1, 5), (4, 1, 3, 1)"},
       ""},
  };
  const std::vector<DeclinedAsk> asks = {
      {0, "Which yachts did Ada Quist sail?", "en", "sail"},
  };
  EXPECT_EQ(own_database::claimed_among(databases, asks, dir_), "");
}

}  // namespace
