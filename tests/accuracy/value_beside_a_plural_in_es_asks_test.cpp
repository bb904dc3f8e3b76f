// "list the status of engines at Carrow Sheds": the shown column's words
// hold the name of a depot beside the plural of the table's name. A plural
// in "-es" of a name that ends in "e" ("engines" of Engine) is a word of the
// schema, so the value is the depot's name alone, not also a status.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

static const std::vector<OwnDatabase> kEngineSheds = {
    {"engine_sheds",
     {"CREATE TABLE Depot (depot_id INTEGER PRIMARY KEY, name TEXT, town TEXT)",
      "CREATE TABLE Engine (engine_id INTEGER PRIMARY KEY, depot_id INTEGER REFERENCES Depot(depot_id), class TEXT, "
      "status TEXT)",
      "INSERT INTO Depot VALUES (1, 'Carrow Sheds', 'Norwich'), (2, 'Tyne Yard', 'Gateshead'), (3, 'Old Oak', "
      "'Acton')",
      "INSERT INTO Engine VALUES (1, 1, 'Tank', 'Working'), (2, 1, 'Pacific', 'Stored'), (3, 2, 'Tank', "
      "'Working'), (4, 3, 'Mogul', 'Scrapped'), (5, 2, 'Pacific', 'Working')"},
     "list the status of engines at Carrow Sheds\ten\tSELECT e.status FROM Engine e JOIN Depot d ON e.depot_id = "
     "d.depot_id WHERE d.name = 'Carrow Sheds'\n"
     "show the class of the engines kept at Tyne Yard\ten\tSELECT e.class FROM Engine e JOIN Depot d ON "
     "e.depot_id = d.depot_id WHERE d.name = 'Tyne Yard'\n"}};

class ValueBesideAPluralInEsAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(ValueBesideAPluralInEsAsks, kEngineSheds)

}  // namespace
