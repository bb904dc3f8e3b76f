// Spanish asks and their English twins on small databases of the tests' own
// (CamelCase with a table prefix, plural snake_case, Spanish names): a plural
// word of a column's name is that column, not a stored value spelt like its
// singular; a year placed in time ("in 1998", "en 2001") compares the column
// of years; a number said "with" compares the attribute its next words
// name ("with 3 axles", "con 3 ejes"); "mayores de 30 años" and "older than
// 30 years" compare an age; a singular names a table whose name is written
// without its accent; words typed without their written accents read as
// written with them, stored values too. Each ask is scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB, and must be answered
// rightly and claimed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& spanish_ask_databases() {
  static const std::vector<OwnDatabase> databases = {
      // "ids" names the key column, though 'ID' is a stored state.
      {"switchboard",
       {"CREATE TABLE tblCall (CallID INTEGER PRIMARY KEY, PhoneNumber TEXT, State TEXT)",
        "INSERT INTO tblCall VALUES (1, '5550101', 'ID'), (2, '5550102', 'NY'), (3, '5550103', 'ID'), "
        "(4, '5550104', 'OR')"},
       "muestra los ids de cada llamada, sus números de teléfono y sus estados.\tes\t"
       "SELECT CallID, PhoneNumber, State FROM tblCall\n"
       "show the call ids, their phone numbers and their states for every call.\ten\t"
       "SELECT CallID, PhoneNumber, State FROM tblCall\n"
       "show call ids, phone numbers and the states of every call.\ten\t"
       "SELECT CallID, PhoneNumber, State FROM tblCall\n"},
      // Typed without the written accents: "cuantos", "numero de",
      // "muestrame", "mas de" read as their accented spellings.
      {"typing",
       {"CREATE TABLE pedidos (id_pedido INTEGER PRIMARY KEY, cliente TEXT, importe REAL, pais TEXT)",
        "INSERT INTO pedidos VALUES (1, 'Ana', 120.5, 'Francia'), (2, 'Luis', 80, 'Chile'), (3, 'Eva', 300, 'Francia'), "
        "(4, 'Juan', 45, 'Peru')"},
       "cuantos pedidos hay?\tes\tSELECT count(*) FROM pedidos\n"
       "¿Cuantos pedidos hay?\tes\tSELECT count(*) FROM pedidos\n"
       "numero de pedidos por pais\tes\tSELECT pais, count(*) FROM pedidos GROUP BY pais\n"
       "muestrame los pedidos de Francia\tes\tSELECT * FROM pedidos WHERE pais = 'Francia'\n"
       "¿cuantos pedidos tienen un importe de mas de 100?\tes\tSELECT count(*) FROM pedidos WHERE importe > 100\n"},
      // A stored value typed without its written accents ("cordoba" of
      // 'Córdoba') is the value the statement compares.
      {"neighbours",
       {"CREATE TABLE vecinos (id_vecino INTEGER PRIMARY KEY, nombre TEXT, ciudad TEXT)",
        "INSERT INTO vecinos VALUES (1, 'Ana', 'Córdoba'), (2, 'Luis', 'León'), (3, 'Eva', 'Córdoba'), "
        "(4, 'Juan', 'Lugo')"},
       "vecinos de cordoba\tes\tSELECT nombre FROM vecinos WHERE ciudad = 'Córdoba'\n"
       "¿Qué vecinos son de leon?\tes\tSELECT nombre FROM vecinos WHERE ciudad = 'León'\n"},
      // A year placed in time with "in"/"en" compares the column of years.
      {"moorings",
       {"CREATE TABLE boats (boat_id INTEGER PRIMARY KEY, boat_name TEXT, build_year INTEGER, tonnage REAL)",
        "INSERT INTO boats VALUES (1, 'Gull', 1998, 12.5), (2, 'Tern', 2004, 30), (3, 'Skua', 1998, 8), "
        "(4, 'Auk', 2011, 15)"},
       "¿cuántos barcos se fabricaron en 1998?\tes\tSELECT count(*) FROM boats WHERE build_year = 1998\n"
       "how many boats were built in 1998?\ten\tSELECT count(*) FROM boats WHERE build_year = 1998\n"
       "what is the total tonnage of the boats made in 2004?\ten\tSELECT sum(tonnage) FROM boats WHERE "
       "build_year = 2004\n"
       "list the names of the boats built in 1998\ten\tSELECT boat_name FROM boats WHERE build_year = 1998\n"},
      // of two columns of years, the one the verb names
      {"shipyard",
       {"CREATE TABLE ships (ship_id INTEGER PRIMARY KEY, ship_name TEXT, launch_year INTEGER, refit_year INTEGER)",
        "INSERT INTO ships VALUES (1, 'Gull', 2001, 2010), (2, 'Tern', 2004, 2001), (3, 'Skua', 2001, 2015)"},
       "how many ships were launched in 2001?\ten\tSELECT count(*) FROM ships WHERE launch_year = 2001\n"
       "how many ships were refitted in 2001?\ten\tSELECT count(*) FROM ships WHERE refit_year = 2001\n"},
      // of two columns of years, the one whose noun the verb names as its
      // measure ("born" of birth_year, "died" of death_year)
      {"painters",
       {"CREATE TABLE painters (painter_id INTEGER PRIMARY KEY, painter_name TEXT, birth_year INTEGER, "
        "death_year INTEGER)",
        "INSERT INTO painters VALUES (1, 'Ilse Varn', 1841, 1919), (2, 'Otto Brel', 1902, 1988), "
        "(3, 'Mara Lind', 1875, 1903)"},
       "which painters were born after 1870?\ten\tSELECT painter_name FROM painters WHERE birth_year > 1870\n"
       "how many painters died before 1950?\ten\tSELECT count(*) FROM painters WHERE death_year < 1950\n"},
      {"cinema",
       {"CREATE TABLE tblStudio (StudioID INTEGER PRIMARY KEY, StudioName TEXT)",
        "CREATE TABLE tblFilm (FilmID INTEGER PRIMARY KEY, FilmTitle TEXT, FilmReleaseYear INTEGER, FilmMinutes INTEGER, "
        "FilmStudioID INTEGER REFERENCES tblStudio(StudioID))",
        "INSERT INTO tblStudio VALUES (1, 'Northlight'), (2, 'Saltmarsh')",
        "INSERT INTO tblFilm VALUES (1, 'Dunes', 2001, 95, 1), (2, 'Harbour', 2001, 120, 2), (3, 'Frost', 1994, 101, 1)"},
       "¿cuántas películas se estrenaron en 2001?\tes\tSELECT count(*) FROM tblFilm WHERE FilmReleaseYear = 2001\n"
       "how many films were released in 1994?\ten\tSELECT count(*) FROM tblFilm WHERE FilmReleaseYear = 1994\n"},
      // "with 3 axles" compares the attribute the words after the number
      // name; "made" says how the records came about, not their make.
      {"haulage",
       {"CREATE TABLE trucks (truck_id INTEGER PRIMARY KEY, make TEXT, axles INTEGER, weight_kg REAL, "
        "model_year INTEGER)",
        "INSERT INTO trucks VALUES (1, 'Volvo', 3, 9000, 2015), (2, 'MAN', 2, 7000, 2015), (3, 'Scania', 3, 9500, 2018), "
        "(4, 'Volvo', 4, 12000, 2012)"},
       "what is the maximum weight of the trucks with 3 axles?\ten\tSELECT max(weight_kg) FROM trucks WHERE axles = 3\n"
       "¿cuál es el peso máximo de los camiones con 3 ejes?\tes\tSELECT max(weight_kg) FROM trucks WHERE axles = 3\n"
       "list the makes of the trucks with 3 axles\ten\tSELECT make FROM trucks WHERE axles = 3\n"
       "lista las marcas de los camiones con 3 ejes\tes\tSELECT make FROM trucks WHERE axles = 3\n"
       "how many trucks with 2 axles are there?\ten\tSELECT count(*) FROM trucks WHERE axles = 2\n"
       "how many trucks were made in 2015?\ten\tSELECT count(*) FROM trucks WHERE model_year = 2015\n"
       "¿cuántos camiones se fabricaron en 2015?\tes\tSELECT count(*) FROM trucks WHERE model_year = 2015\n"},
      // "el salario anual medio": the summary adjective after a column
      // written as a noun and its adjective summarises that column
      {"plantilla",
       {"CREATE TABLE empleado (id_empleado INTEGER PRIMARY KEY, nombre TEXT, salario_anual REAL, departamento TEXT)",
        "INSERT INTO empleado VALUES (1, 'Ana Gil', 31000, 'ventas'), (2, 'Luis Mora', 42000, 'almacén'), "
        "(3, 'Eva Sanz', 28500, 'ventas'), (4, 'Raúl Pino', 39000, 'almacén')"},
       "¿Cuál es el salario anual medio de los empleados?\tes\tSELECT avg(salario_anual) FROM empleado\n"
       "¿Cuál es el salario anual máximo de los empleados de ventas?\tes\tSELECT max(salario_anual) FROM empleado "
       "WHERE departamento = 'ventas'\n"},
      // "mayores de 30 (años)", "older than 30 years": an age, said of
      // records whose age column is named otherwise.
      {"club",
       {"CREATE TABLE tblBranch (BranchID INTEGER PRIMARY KEY, BranchName TEXT)",
        "CREATE TABLE tblMember (MemberID INTEGER PRIMARY KEY, MemberName TEXT, MemberAge INTEGER, MemberCity TEXT, "
        "MemberBranchID INTEGER REFERENCES tblBranch(BranchID))",
        "INSERT INTO tblBranch VALUES (1, 'North'), (2, 'South')",
        "INSERT INTO tblMember VALUES (1, 'Ada Roth', 34, 'Leeds', 1), (2, 'Ben Ortiz', 22, 'York', 2), "
        "(3, 'Cy Marsh', 41, 'Leeds', 1), (4, 'Di Kerr', 19, 'Hull', 2)"},
       "¿cuáles son las distintas ciudades de los miembros mayores de 30 años?\tes\tSELECT DISTINCT MemberCity FROM "
       "tblMember WHERE MemberAge > 30\n"
       "¿cuántos miembros son menores de 25 años?\tes\tSELECT count(*) FROM tblMember WHERE MemberAge < 25\n"
       "¿cuántos miembros son mayores de 20?\tes\tSELECT count(*) FROM tblMember WHERE MemberAge > 20\n"
       "what are the distinct cities of the members older than 30 years?\ten\tSELECT DISTINCT MemberCity FROM "
       "tblMember WHERE MemberAge > 30\n"
       "how many members are younger than 25 years?\ten\tSELECT count(*) FROM tblMember WHERE MemberAge < 25\n"},
      // a noun with an accent that ends like an infinitive and a clitic
      // ("géneros": "géner" + "os") is read whole
      {"catalogue",
       {"CREATE TABLE genres (genre_id INTEGER PRIMARY KEY, genre_name TEXT)",
        "INSERT INTO genres VALUES (1, 'Jazz'), (2, 'Folk'), (3, 'Blues')"},
       "lista los géneros\tes\tSELECT * FROM genres\n"
       "¿cuántos géneros hay?\tes\tSELECT count(*) FROM genres\n"},
      // Values stored in English named by Spanish words: the dictionary's
      // English word for the word or its lemma ("rojos" -> "red") is
      // compared as stored, negated too.
      {"motor_pool",
       {"CREATE TABLE vehicles (vehicle_id INTEGER PRIMARY KEY, plate TEXT, colour TEXT)",
        "INSERT INTO vehicles VALUES (1, 'A1', 'Red'), (2, 'B2', 'White'), (3, 'C3', 'Red'), (4, 'D4', 'Black')"},
       "lista los vehículos rojos\tes\tSELECT plate FROM vehicles WHERE colour = 'Red'\n"
       "lista los vehículos negros\tes\tSELECT plate FROM vehicles WHERE colour = 'Black'\n"
       "lista los vehículos que no son rojos\tes\tSELECT plate FROM vehicles WHERE colour <> 'Red'\n"
       "list the red vehicles\ten\tSELECT plate FROM vehicles WHERE colour = 'Red'\n"},
      // Table names written without their accents ("companias", "duenos"):
      // a singular of the ask names the table, not the key that refers to it.
      {"navieras",
       {"CREATE TABLE companias (id_compania INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE barcos (id_barco INTEGER PRIMARY KEY, nombre TEXT, id_compania INTEGER REFERENCES "
        "companias(id_compania))",
        "INSERT INTO companias VALUES (1, 'Mar Azul'), (2, 'Rías Bajas')",
        "INSERT INTO barcos VALUES (1, 'Gaviota', 1), (2, 'Cormorán', 2), (3, 'Alcatraz', 1)"},
       "lista los barcos con su compañía\tes\tSELECT b.id_barco, b.nombre, c.id_compania, c.nombre FROM barcos b JOIN "
       "companias c ON c.id_compania = b.id_compania\n"},
      // A name written without its "ñ" ("duenos") is named as the word is
      // written; a count of the subject's records "por" a column groups by
      // it.
      {"comercios",
       {"CREATE TABLE duenos (id_dueno INTEGER PRIMARY KEY, nombre TEXT, barrio TEXT, locales INTEGER)",
        "INSERT INTO duenos VALUES (1, 'Faro', 'centro', 2), (2, 'Olivo', 'puerto', 1), (3, 'Brisa', 'centro', 3), "
        "(4, 'Roble', 'norte', 1), (5, 'Nube', 'centro', 2)"},
       "lista los nombres de los dueños\tes\tSELECT nombre FROM duenos\n"
       "cuantos dueños hay por barrio\tes\tSELECT barrio, count(*) FROM duenos GROUP BY barrio\n"},
      // "cuantos" typed without its accent, which the parser hangs on the
      // verb, still counts the subject noun it stands before
      {"editorial",
       {"CREATE TABLE autores (id_autor INTEGER PRIMARY KEY, nombre TEXT)",
        "CREATE TABLE libros (id_libro INTEGER PRIMARY KEY, titulo TEXT, id_autor INTEGER REFERENCES autores(id_autor))",
        "INSERT INTO autores VALUES (1, 'Olmo'), (2, 'Vidal'), (3, 'Paez')",
        "INSERT INTO libros VALUES (1, 'Mareas', 1), (2, 'Cobre', 1), (3, 'Salitre', 2), (4, 'Niebla', 1), "
        "(5, 'Raices', 3), (6, 'Ceniza', 2)"},
       "cuantos libros tiene cada autor\tes\tSELECT a.nombre, count(*) FROM libros l JOIN autores a ON "
       "a.id_autor = l.id_autor GROUP BY a.id_autor\n"},
      // "más caro" of a column named in Spanish ("precio"): the adjective's
      // measure is the English name of the column's word
      {"ferreteria",
       {"CREATE TABLE articulos (id_articulo INTEGER PRIMARY KEY, nombre TEXT, precio REAL)",
        "INSERT INTO articulos VALUES (1, 'martillo', 12.5), (2, 'taladro', 89), (3, 'clavos', 3.2), (4, 'escalera', 64), "
        "(5, 'cinta', 5.75)"},
       "el articulo mas caro\tes\tSELECT nombre FROM articulos ORDER BY precio DESC LIMIT 1\n"
       "los 2 articulos mas baratos\tes\tSELECT nombre FROM articulos ORDER BY precio LIMIT 2\n"},
  };
  return databases;
}

// A number ordered against a column of text ("mayores de 20" read as the
// location) is no comparison of numbers: the ask is declined, not claimed.
const OwnDatabase kTheaters{
    "theaters",
    {"CREATE TABLE theaters (theater_id INTEGER PRIMARY KEY, theater_name TEXT, location TEXT, seats INTEGER)",
     "INSERT INTO theaters VALUES (1, 'Arena', 'Vigo', 900), (2, 'Hall', '5 Quay St', 300), (3, 'Dome', 'Lugo', 1200)"},
    "¿cuáles son las ubicaciones de los teatros mayores de 20?\tes\tSELECT location FROM theaters WHERE seats > 20\n"};

class SpanishAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(SpanishAsks, spanish_ask_databases())

// Of two columns of years, "in 2001" said with a verb that names neither
// compares none: declined, the year listed.
TEST_F(SpanishAsks, AYearOfNoColumnTheAskNamesIsDeclined) {
  const OwnDatabase ships{
      "ships",
      {"CREATE TABLE ships (ship_id INTEGER PRIMARY KEY, ship_name TEXT, launch_year INTEGER, refit_year INTEGER)",
       "INSERT INTO ships VALUES (1, 'Gull', 2001, 2010), (2, 'Tern', 2004, 2001), (3, 'Skua', 2001, 2015)"},
      "how many ships were seen in 2001?\ten\tSELECT count(*) FROM ships WHERE launch_year = 2001\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(ships, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// A Spanish word whose English words are two different stored values
// ("mayorista": 'Wholesale', 'Wholesaler') names neither: declined.
TEST_F(SpanishAsks, AWordOfTwoStoredEnglishValuesIsDeclined) {
  const OwnDatabase vans{
      "vans",
      {"CREATE TABLE vehicles (vehicle_id INTEGER PRIMARY KEY, plate TEXT, trade TEXT)",
       "INSERT INTO vehicles VALUES (1, 'A1', 'Wholesale'), (2, 'B2', 'Wholesaler'), (3, 'C3', 'Retail')"},
      "lista los vehículos mayoristas\tes\tSELECT plate FROM vehicles WHERE trade = 'Wholesale'\n"};
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(vans, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

TEST_F(SpanishAsks, ANumberOrderedAgainstTextIsDeclined) {
  const auto score = own_database::aa::score_ask_set(own_database::make_ask_set(kTheaters, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

}  // namespace
