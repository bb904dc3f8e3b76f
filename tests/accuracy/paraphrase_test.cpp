// One meaning said in several ways, in English and Spanish, on a database
// of the tests' own: every wording is answered with the rows of the meaning
// or declined, never claimed with other rows. The wordings answered today
// must stay answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "own_database.h"

namespace {

namespace aa = zembrota::ask_accuracy;

// One row of the table the test runs through. The first three strings are later joined into one
// tab-separated line ended by a newline, so none of them may hold a tab or a line break of its
// own.
struct Wording {
  const char* ask;
  const char* lang;
  // Hand-written query for the meaning. Wordings of the same meaning repeat the same query, so a
  // change to what counts as right for one has to be made in each of its siblings.
  const char* gold_sql;
  // A lower bound, not a forecast: true makes any outcome but a right claim fail the test, while
  // false demands nothing except that the ask is not claimed with wrong rows. A false row that
  // comes to be answered rightly passes unnoticed until its flag is turned to true, and only then
  // is it held.
  bool answered;  // claimed with the right rows today
};

// Schema and rows that the gold queries depend on. Mechanic 4 has no repair, so the "no repairs"
// asks yield just Piet Vos and the joined counts have four groups (2, 2, 3 and 1 for mechanics 1,
// 2, 3 and 5). Somebody was hired in exactly 2017, so "in or after 2017" keeps three mechanics
// where a strict comparison would keep two. The open repairs cost 150 + 130 + 60 = 340, against
// 2115 for all of them.
const std::vector<const char*>& workshop_statements() {
  // Order matters: repair refers to mechanic, so mechanic is created and filled first, or a
  // database that enforces foreign keys would refuse the later statements. Two traits of the rows
  // must survive an edit. The top cost, 610, belongs to one repair, so LIMIT 1 has a single right
  // answer; and no repair has a null mechanic_id, since one null would make the NOT IN gold
  // queries return no rows at all.
  static const std::vector<const char*> statements = {
      "CREATE TABLE mechanic (mechanic_id INTEGER PRIMARY KEY, full_name TEXT, city TEXT, hourly_rate REAL, "
      "hired_year INTEGER)",
      "CREATE TABLE repair (repair_id INTEGER PRIMARY KEY, mechanic_id INTEGER REFERENCES mechanic(mechanic_id), "
      "vehicle_make TEXT, cost REAL, status TEXT)",
      "INSERT INTO mechanic VALUES (1, 'Iris Okafor', 'Leeds', 42.5, 2015), (2, 'Tomas Berg', 'York', 38.0, 2019), "
      "(3, 'Ana Ruiz', 'Leeds', 51.0, 2011), (4, 'Piet Vos', 'Hull', 35.5, 2021), (5, 'Lena Marsh', 'York', 47.0, 2017)",
      "INSERT INTO repair VALUES (1, 1, 'Volvo', 320.0, 'done'), (2, 1, 'Fiat', 150.0, 'open'), "
      "(3, 2, 'Volvo', 90.0, 'done'), (4, 3, 'Skoda', 610.0, 'done'), (5, 3, 'Fiat', 275.0, 'done'), "
      "(6, 3, 'Volvo', 130.0, 'open'), (7, 5, 'Skoda', 480.0, 'done'), (8, 2, 'Fiat', 60.0, 'open')"};
  return statements;
}

// The asks, grouped by meaning. A row's position is its identity in the test, which pairs the i-th
// scored ask with the i-th row here; a row can be added or moved freely because the ask text is
// built from this same list.
const std::vector<Wording>& wordings() {
  // Built on the first call and shared afterwards, so the test can call the function again for
  // each index without rebuilding the list.
  static const std::vector<Wording> rows = {
      // a count of the records
      {"How many mechanics are there?", "en", "SELECT count(*) FROM mechanic", true},
      {"What is the number of mechanics?", "en", "SELECT count(*) FROM mechanic", true},
      {"Count the mechanics.", "en", "SELECT count(*) FROM mechanic", true},
      {"¿Cuántos mecánicos hay?", "es", "SELECT count(*) FROM mechanic", true},
      {"Dame el número de mecánicos.", "es", "SELECT count(*) FROM mechanic", true},
      // a count with a stored value
      {"How many mechanics work in Leeds?", "en", "SELECT count(*) FROM mechanic WHERE city = 'Leeds'", true},
      {"Count the mechanics based in Leeds.", "en", "SELECT count(*) FROM mechanic WHERE city = 'Leeds'", true},
      {"What is the number of mechanics whose city is Leeds?", "en", "SELECT count(*) FROM mechanic WHERE city = 'Leeds'", false},
      {"¿Cuántos mecánicos hay en Leeds?", "es", "SELECT count(*) FROM mechanic WHERE city = 'Leeds'", true},
      {"¿Cuántos mecánicos tienen la ciudad Leeds?", "es", "SELECT count(*) FROM mechanic WHERE city = 'Leeds'", true},
      // a year compared
      {"List the names of the mechanics hired after 2016.", "en", "SELECT full_name FROM mechanic WHERE hired_year > 2016", true},
      {"Which mechanics were hired later than 2016? Give their names.", "en", "SELECT full_name FROM mechanic WHERE hired_year > 2016", true},
      // a sentence pointing back in words that do not say what to show of
      // the one before: never the whole table's values
      {"Which mechanics are based in York? Show their hire years.", "en", "SELECT hired_year FROM mechanic WHERE city = 'York'", false},
      {"Show the full names of mechanics with a hired year above 2016.", "en", "SELECT full_name FROM mechanic WHERE hired_year > 2016", false},
      {"Muestra los nombres de los mecánicos contratados después de 2016.", "es", "SELECT full_name FROM mechanic WHERE hired_year > 2016", true},
      {"Lista los mecánicos con año de contratación posterior a 2016.", "es", "SELECT full_name FROM mechanic WHERE hired_year > 2016", false},
      // a year compared, the year itself included
      {"List the mechanics hired in or after 2017.", "en", "SELECT full_name FROM mechanic WHERE hired_year >= 2017", true},
      {"Show the mechanics hired in 2017 or later.", "en", "SELECT full_name FROM mechanic WHERE hired_year >= 2017", true},
      {"Which mechanics were hired no earlier than 2017?", "en", "SELECT full_name FROM mechanic WHERE hired_year >= 2017", true},
      {"Lista los mecánicos contratados en 2017 o después.", "es", "SELECT full_name FROM mechanic WHERE hired_year >= 2017", false},
      {"Muestra los mecánicos contratados a partir de 2017.", "es", "SELECT full_name FROM mechanic WHERE hired_year >= 2017", true},
      // an average
      {"What is the average hourly rate of the mechanics?", "en", "SELECT avg(hourly_rate) FROM mechanic", true},
      {"Show the mean hourly rate of all mechanics.", "en", "SELECT avg(hourly_rate) FROM mechanic", false},
      {"On average, what do mechanics charge per hour as hourly rate?", "en", "SELECT avg(hourly_rate) FROM mechanic", false},
      {"¿Cuál es la tarifa por hora media de los mecánicos?", "es", "SELECT avg(hourly_rate) FROM mechanic", false},
      {"Dame el promedio de la tarifa por hora de los mecánicos.", "es", "SELECT avg(hourly_rate) FROM mechanic", false},
      // a count for each record of another table
      {"How many repairs does each mechanic have?", "en", "SELECT m.full_name, count(*) FROM mechanic m JOIN repair r ON r.mechanic_id = m.mechanic_id GROUP BY m.mechanic_id", true},
      {"Count the repairs of every mechanic.", "en", "SELECT m.full_name, count(*) FROM mechanic m JOIN repair r ON r.mechanic_id = m.mechanic_id GROUP BY m.mechanic_id", false},
      {"Show the number of repairs per mechanic.", "en", "SELECT m.full_name, count(*) FROM mechanic m JOIN repair r ON r.mechanic_id = m.mechanic_id GROUP BY m.mechanic_id", true},
      {"¿Cuántas reparaciones tiene cada mecánico?", "es", "SELECT m.full_name, count(*) FROM mechanic m JOIN repair r ON r.mechanic_id = m.mechanic_id GROUP BY m.mechanic_id", false},
      {"Muestra el número de reparaciones por mecánico.", "es", "SELECT m.full_name, count(*) FROM mechanic m JOIN repair r ON r.mechanic_id = m.mechanic_id GROUP BY m.mechanic_id", true},
      // each value once
      {"What are the different vehicle makes of the repairs?", "en", "SELECT DISTINCT vehicle_make FROM repair", true},
      {"List each vehicle make once.", "en", "SELECT DISTINCT vehicle_make FROM repair", false},
      {"Which distinct vehicle makes were repaired?", "en", "SELECT DISTINCT vehicle_make FROM repair", true},
      {"¿Cuáles son las distintas marcas de vehículo de las reparaciones?", "es", "SELECT DISTINCT vehicle_make FROM repair", true},
      {"Lista las marcas de vehículo distintas.", "es", "SELECT DISTINCT vehicle_make FROM repair", true},
      // the record at one end
      {"Which repair has the highest cost?", "en", "SELECT repair_id FROM repair ORDER BY cost DESC LIMIT 1", true},
      {"Show the most expensive repair.", "en", "SELECT repair_id FROM repair ORDER BY cost DESC LIMIT 1", true},
      {"What is the repair with the largest cost?", "en", "SELECT repair_id FROM repair ORDER BY cost DESC LIMIT 1", true},
      {"¿Qué reparación tiene el mayor coste?", "es", "SELECT repair_id FROM repair ORDER BY cost DESC LIMIT 1", false},
      {"Muestra la reparación más cara.", "es", "SELECT repair_id FROM repair ORDER BY cost DESC LIMIT 1", true},
      // in alphabetical order
      {"List the mechanics' names in alphabetical order.", "en", "SELECT full_name FROM mechanic ORDER BY full_name", true},
      {"Show the names of the mechanics sorted alphabetically.", "en", "SELECT full_name FROM mechanic ORDER BY full_name", false},
      {"Give the mechanic names ordered by name.", "en", "SELECT full_name FROM mechanic ORDER BY full_name", true},
      {"Lista los nombres de los mecánicos por orden alfabético.", "es", "SELECT full_name FROM mechanic ORDER BY full_name", true},
      {"Muestra los nombres de los mecánicos ordenados por nombre.", "es", "SELECT full_name FROM mechanic ORDER BY full_name", false},
      // records with none of another table
      {"Which mechanics have no repairs?", "en", "SELECT full_name FROM mechanic WHERE mechanic_id NOT IN (SELECT mechanic_id FROM repair)", true},
      {"Show the mechanics without any repair.", "en", "SELECT full_name FROM mechanic WHERE mechanic_id NOT IN (SELECT mechanic_id FROM repair)", true},
      {"List the mechanics that did not do a repair.", "en", "SELECT full_name FROM mechanic WHERE mechanic_id NOT IN (SELECT mechanic_id FROM repair)", true},
      {"¿Qué mecánicos no tienen reparaciones?", "es", "SELECT full_name FROM mechanic WHERE mechanic_id NOT IN (SELECT mechanic_id FROM repair)", true},
      {"Muestra los mecánicos sin reparaciones.", "es", "SELECT full_name FROM mechanic WHERE mechanic_id NOT IN (SELECT mechanic_id FROM repair)", true},
      // a total with a stored value
      {"What is the total cost of the open repairs?", "en", "SELECT sum(cost) FROM repair WHERE status = 'open'", true},
      {"Sum the cost of repairs whose status is open.", "en", "SELECT sum(cost) FROM repair WHERE status = 'open'", false},
      {"Give the combined cost of all repairs with status open.", "en", "SELECT sum(cost) FROM repair WHERE status = 'open'", false},
      {"¿Cuál es el coste total de las reparaciones abiertas?", "es", "SELECT sum(cost) FROM repair WHERE status = 'open'", true},
      {"Suma el coste de las reparaciones con estado open.", "es", "SELECT sum(cost) FROM repair WHERE status = 'open'", false},
  };
  return rows;
}

// Adds nothing to the base; it gives the test its suite name and access to the inherited dir_,
// whose path is handed over when the ask set is made.
class Paraphrases : public own_database::AskSuite {};

// Scores the whole table in one run and gathers the offenders as text, so a failure lists every
// bad wording at once instead of stopping at the first.
TEST_F(Paraphrases, EachWordingIsAnsweredRightlyOrDeclined) {
  std::string asks;
  // Each row becomes one line, such as "Count the mechanics.", tab, "en", tab, "SELECT count(*)
  // FROM mechanic", newline. The std::string around w.ask is needed because two plain C strings
  // cannot be added.
  for (const Wording& w : wordings()) asks += std::string(w.ask) + "\t" + w.lang + "\t" + w.gold_sql + "\n";
  // The pointer from asks.c_str() is valid only while asks is alive and unchanged, so the string
  // must not be edited between here and the end of the scoring.
  const aa::Score score = aa::score_ask_set(
      own_database::make_ask_set({"workshop", workshop_statements(), asks.c_str()}, dir_.path()), {});
  // Must be an ASSERT, which leaves the test at once: the loop indexes wordings() by the position
  // of the scored ask, and a surplus ask would read past the end. Only the number is checked here;
  // the pairing also relies on the scores coming back in the order of the rows.
  ASSERT_EQ(score.asks.size(), wordings().size());
  std::string claimed_wrongly, no_longer_answered;
  for (std::size_t i = 0; i < score.asks.size(); ++i) {
    const aa::ScoredAsk& a = score.asks[i];
    // The parentheses hold the choice together, since + binds tighter than ?: and would otherwise
    // swallow the text before it. The reason is left out when empty.
    const std::string line = "  [" + a.ask.lang + "] " + a.ask.ask + (a.why.empty() ? "" : "  -- " + a.why) +
                             "\n       SQL: " + a.sql + "\n";
    // The answered flag plays no part here: a wrong claim counts against any row.
    if (a.outcome() == aa::Outcome::ClaimedWrong) claimed_wrongly += line;
    // A row marked true that is claimed with wrong rows lands in both lists; one that is declined
    // lands only in this one.
    if (wordings()[i].answered && a.outcome() != aa::Outcome::ClaimedRight) no_longer_answered += line;
  }
  // EXPECT rather than ASSERT, so that the second list is still reported when the first is not
  // empty.
  EXPECT_EQ(claimed_wrongly, "");
  EXPECT_EQ(no_longer_answered, "");
}

}  // namespace
