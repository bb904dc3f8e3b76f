// Asks that need a construct no statement here writes, which a nearby
// construct would answer with other rows: an amount of a measure over a
// period shown record by record, a share of records answered by a column
// kept in percent, a column whose name ends in "count" read as a count as
// well, the first records within each group answered by the first groups, a
// verb naming another table's records dated by the records' own date, what
// every record shares answered by a listing, a speed compared on a column of
// minutes, a difference of two years answered by one of them, a rate
// answered by its two measures side by side, an average compared answered
// by the rows compared, the count of one ranked record answered by the
// count of all, ordered, the dearest record ranked by a price per unit, and
// the records each group stands for answered by the references to them.
// Each stays declined with the word it was not understood by; the
// neighbours each construct has (a total, a measure of one ranked record, a
// percent column compared, a largest value, the first records, a year, a
// longer time, a listing of every record, the ranked record, a named
// record's count, the highest price per unit, counts by the references an
// ask names by their id) are answered.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::DeclinedAsk;
using own_database::OwnDatabase;

const std::vector<OwnDatabase>& seed_bank_databases() {
  static const std::vector<OwnDatabase> databases = {
      // seed lots, and the germination tests run on them
      {"seed_bank",
       {"CREATE TABLE seed_lot (lot_id INTEGER PRIMARY KEY, variety VARCHAR(20), family VARCHAR(12), weight_g REAL, "
        "viability_pct REAL, collected_date DATE)",
        "INSERT INTO seed_lot VALUES (1, 'Early Red', 'tomato', 120.5, 92.0, '2023-08-14'), (2, 'Long Green', "
        "'bean', 300.0, 85.5, '2023-09-02'), (3, 'Yellow Pear', 'tomato', 80.0, 95.0, '2022-08-30'), (4, 'Purple "
        "Pod', 'bean', 210.0, 78.0, '2023-07-21'), (5, 'Sweet Round', 'pea', 150.0, 88.0, '2022-06-11'), (6, 'Black "
        "Cherry', 'tomato', 95.5, 81.0, '2023-08-29'), (7, 'Snow Flat', 'pea', 175.0, 90.5, '2023-06-18')",
        "CREATE TABLE germination_test (test_id INTEGER PRIMARY KEY, lot_id INTEGER REFERENCES seed_lot(lot_id), "
        "tester VARCHAR(10), test_date DATE, sprout_count INTEGER)",
        "INSERT INTO germination_test VALUES (1, 1, 'Ruth', '2024-02-01', 46), (2, 2, 'Omar', '2024-02-03', 41), (3, "
        "3, 'Ruth', '2024-02-05', 48), (4, 4, 'Lena', '2024-02-07', 37), (5, 5, 'Omar', '2024-02-09', 44), (6, 6, "
        "'Lena', '2024-02-11', 40), (7, 7, 'Ruth', '2024-02-13', 45), (8, 1, 'Omar', '2024-03-01', 43)",
        "CREATE TABLE seed_order (order_id INTEGER PRIMARY KEY, lot_id INTEGER REFERENCES seed_lot(lot_id), packets "
        "INTEGER, price_per_packet REAL)",
        "INSERT INTO seed_order VALUES (1, 1, 40, 2.5), (2, 2, 5, 4.0), (3, 3, 12, 3.0), (4, 5, 30, 1.5), (5, 7, 8, "
        "3.5)"},
       "What is the total weight of the lots collected in 2023?\ten\tSELECT sum(weight_g) FROM seed_lot WHERE "
       "collected_date >= '2023-01-01' AND collected_date < '2024-01-01'\n"
       "How much weight does the lightest lot have?\ten\tSELECT weight_g FROM seed_lot ORDER BY weight_g LIMIT 1\n"
       "Which seed lots have a viability percentage above 90?\ten\tSELECT variety FROM seed_lot WHERE viability_pct "
       "> 90\n"
       "What is the average viability of the seed lots?\ten\tSELECT avg(viability_pct) FROM seed_lot\n"
       "Which tester found the largest sprout count?\ten\tSELECT tester FROM germination_test WHERE sprout_count = "
       "(SELECT max(sprout_count) FROM germination_test)\n"
       "List the 2 heaviest seed lots\ten\tSELECT variety FROM seed_lot ORDER BY weight_g DESC LIMIT 2\n"
       "Which seed order has the highest price per packet?\ten\tSELECT order_id FROM seed_order ORDER BY "
       "price_per_packet DESC LIMIT 1\n"},
      // courier depots named in CamelCase: their vans, the dispatches they
      // send and the inspections they had
      {"courier_depots",
       {"CREATE TABLE Depot (DepotID INTEGER PRIMARY KEY, DepotName VARCHAR(20), Region VARCHAR(10), OpenedDate DATE, "
        "StaffSize INTEGER)",
        "INSERT INTO Depot VALUES (1, 'Ashgrove', 'North', '2019-04-02', 14), (2, 'Brookend', 'South', '2015-09-12', "
        "31), (3, 'Cliffside', 'North', '2021-01-20', 9), (4, 'Dunham', 'East', '2019-11-05', 22)",
        "CREATE TABLE Van (VanID INTEGER PRIMARY KEY, DepotID INTEGER REFERENCES Depot(DepotID), Make VARCHAR(12), "
        "LoadKg INTEGER)",
        "INSERT INTO Van VALUES (1, 1, 'Kestrel', 900), (2, 1, 'Otter', 1200), (3, 2, 'Kestrel', 950), (4, 3, "
        "'Kestrel', 1100), (5, 4, 'Kestrel', 1000), (6, 4, 'Otter', 1300), (7, 2, 'Badger', 800)",
        "CREATE TABLE Dispatch (DispatchID INTEGER PRIMARY KEY, DepotID INTEGER REFERENCES Depot(DepotID), VanID "
        "INTEGER REFERENCES Van(VanID), DispatchDate DATE, Kind VARCHAR(10), HandoverMins INTEGER, FeeEur INTEGER)",
        "INSERT INTO Dispatch VALUES (1, 1, 1, '2023-03-04', 'parcel', 12, 15), (2, 1, 2, '2023-07-19', 'pallet', "
        "35, 60), (3, 2, 3, '2023-11-02', 'parcel', 8, 12), (4, 2, 7, '2024-01-15', 'letter', 3, 5), (5, 3, 4, "
        "'2024-02-21', 'pallet', 28, 55), (6, 4, 5, '2024-03-09', 'parcel', 15, 18), (7, 4, 6, '2024-05-30', "
        "'pallet', 40, 70), (8, 1, 1, '2024-06-12', 'letter', 4, 6), (9, 3, 4, '2024-08-01', 'parcel', 10, 14), "
        "(10, 2, 3, '2024-09-17', 'pallet', 31, 58)",
        "CREATE TABLE Inspection (InspectionID INTEGER PRIMARY KEY, DepotID INTEGER REFERENCES Depot(DepotID), "
        "InspectionDate DATE, Passed INTEGER)",
        "INSERT INTO Inspection VALUES (1, 1, '2024-03-11', 1), (2, 2, '2024-03-25', 0), (3, 3, '2024-06-02', 1), "
        "(4, 1, '2024-09-14', 1)"},
       "How many dispatches were there in 2023?\ten\tSELECT count(*) FROM Dispatch WHERE DispatchDate >= "
       "'2023-01-01' AND DispatchDate < '2024-01-01'\n"
       "How many dispatches were there before 2024?\ten\tSELECT count(*) FROM Dispatch WHERE DispatchDate < "
       "'2024-01-01'\n"
       "Which dispatches had a longer handover than the average?\ten\tSELECT DispatchID FROM Dispatch WHERE "
       "HandoverMins > (SELECT avg(HandoverMins) FROM Dispatch)\n"
       "What are the makes of every van?\ten\tSELECT Make FROM Van\n"
       "What is the fee of each dispatch?\ten\tSELECT FeeEur FROM Dispatch\n"
       "Which depot has the largest staff?\ten\tSELECT DepotName FROM Depot ORDER BY StaffSize DESC LIMIT 1\n"
       "How many dispatches did Brookend send?\ten\tSELECT count(*) FROM Dispatch d JOIN Depot p ON p.DepotID = "
       "d.DepotID WHERE p.DepotName = 'Brookend'\n"},
      // stations and their callouts, asked in Spanish too
      {"callouts",
       {"CREATE TABLE Station (StationID INTEGER PRIMARY KEY, StationName VARCHAR(20), Region VARCHAR(10))",
        "INSERT INTO Station VALUES (1, 'Harrow', 'West'), (2, 'Lydd', 'East'), (3, 'Marsh End', 'East')",
        "CREATE TABLE Callout (CalloutID INTEGER PRIMARY KEY, StationID INTEGER REFERENCES Station(StationID), "
        "CalloutDate DATE, Minutes INTEGER)",
        "INSERT INTO Callout VALUES (1, 1, '2024-01-03', 12), (2, 1, '2024-02-11', 30), (3, 2, '2024-02-20', 7), (4, "
        "3, '2024-03-02', 18), (5, 3, '2024-03-09', 25), (6, 3, '2024-04-14', 9)"},
       "how many callouts did each station attend?\ten\tSELECT s.StationName, count(*) FROM Callout c JOIN Station s "
       "ON s.StationID = c.StationID GROUP BY s.StationID\n"
       "how many callouts are there for each station id?\ten\tSELECT StationID, count(*) FROM Callout GROUP BY "
       "StationID\n"},
  };
  return databases;
}

class ConstructBeyondTheStatement : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ConstructBeyondTheStatement, seed_bank_databases())

TEST_F(ConstructBeyondTheStatement, NearbyConstructIsNoAnswer) {
  const std::vector<DeclinedAsk> asks = {
      // the weight of each lot of the year, not the amount they add up to
      {0, "How much weight was collected in 2023?", "en", "How much"},
      // the lots whose viability passes, not their share of all the lots
      {0, "What percentage of seed lots have a viability above 90?", "en", "percentage"},
      // the testers ranked by how many tests they ran
      {0, "Which tester found the highest sprout count?", "en", "count"},
      // the first two families, not the two heaviest lots of each
      {0, "List the top 2 seed lots by weight in each family", "en", "top"},
      // ranked by the price of one packet, not by what the order costs
      {0, "Which seed order is the most expensive?", "en", "most expensive"},
      // the depots' own opening dates, not the days they were inspected
      {1, "Which depots were inspected in March 2024?", "en", "inspected"},
      // each van's make beside its depot, not the makes all the depots share
      {1, "Which makes are used at every depot?", "en", "every"},
      // a slower handover takes more minutes, a faster one fewer
      {1, "Which dispatches had slower handovers than the average?", "en", "slower"},
      {1, "Which dispatches had a faster handover than the average?", "en", "faster"},
      // the count of one of the two years alone (the end of 2023 is the
      // first day of 2024)
      {1, "How many more dispatches were there in 2024 than in 2023?", "en", "2024"},
      {1, "How many fewer dispatches were there in 2023 than in 2024?", "en", "2023"},
      {1, "How many dispatches were there in 2024 compared with 2023?", "en", "2023"},
      // every dispatch counted, ordered by the largest staff: one row
      {1, "How many dispatches did the depot with the largest staff send?", "en", "largest"},
      // each dispatch's fee beside its minutes, not the one divided by the other
      {1, "What is the fee per handover minute of each dispatch?", "en", "per"},
      // the stations' references counted, no station named
      {2, "¿cuántos callouts atendió cada estación?", "es", "estación"},
      // each dispatch's own minutes compared, not the average of each kind
      {1, "Which kinds of dispatch had an average handover time above 20 minutes?", "en", "average"},
  };
  EXPECT_EQ(own_database::claimed_among(seed_bank_databases(), asks, dir_), "");
}

}  // namespace
