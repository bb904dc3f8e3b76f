// What a claimed answer must hold, on databases of the tests' own (a foreign
// key named like the table it points to, Spanish names), scored against
// hand-written SQL on SQLite, PostgreSQL and MariaDB: "which records ... the
// most" asks for the records at the top (ties kept), plural or not, while a
// list of the records is ranked whole; and what must stay declined: a
// superlative whose adjective measures nothing of the schema ("the most
// elegant designs"), however the matcher placed its word, and records listed
// once per row of a table on the way to what the ask compares, and the rows
// of a count kept per related record ordered for "the client who bought the
// most items".
#include <gtest/gtest.h>

#include "hostkit/log.h"
#include "own_database.h"
#include "support/servers.h"
#include "support/test_support.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& claim_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"workshop",
       {"CREATE TABLE builders (builder_id INTEGER PRIMARY KEY, builder_name TEXT, city TEXT)",
        "CREATE TABLE designs (design_id INTEGER PRIMARY KEY, builder INTEGER REFERENCES builders(builder_id), "
        "design TEXT)",
        "INSERT INTO builders VALUES (1, 'Hartwell', 'Leeds'), (2, 'Nordby', 'Oslo'), (3, 'Castellan', 'Porto')",
        "INSERT INTO designs VALUES (1, 1, 'Arc'), (2, 1, 'Spire'), (3, 2, 'Dome'), (4, 1, 'Vault'), "
        "(5, 3, 'Keel'), (6, 2, 'Span')"},
       "Which builders made the most designs?\ten\tSELECT b.builder_name FROM builders b JOIN designs d ON "
       "d.builder = b.builder_id GROUP BY b.builder_id, b.builder_name ORDER BY count(*) DESC LIMIT 1\n"
       "Which builder made the most designs?\ten\tSELECT b.builder_name FROM builders b JOIN designs d ON "
       "d.builder = b.builder_id GROUP BY b.builder_id, b.builder_name ORDER BY count(*) DESC LIMIT 1\n"
       "list the builders with the most designs\ten\tSELECT b.builder_name, count(*) FROM builders b JOIN designs d "
       "ON d.builder = b.builder_id GROUP BY b.builder_id, b.builder_name ORDER BY count(*) DESC\n"},
      {"talleres",
       {"CREATE TABLE talleres (id_taller INTEGER PRIMARY KEY, nombre_taller TEXT, ciudad TEXT)",
        "CREATE TABLE disenos (id_diseno INTEGER PRIMARY KEY, taller INTEGER REFERENCES talleres(id_taller), "
        "diseno TEXT)",
        "INSERT INTO talleres VALUES (1, 'Hartwell', 'Leeds'), (2, 'Nordby', 'Oslo'), (3, 'Castellan', 'Porto')",
        "INSERT INTO disenos VALUES (1, 1, 'Arc'), (2, 1, 'Spire'), (3, 2, 'Dome'), (4, 1, 'Vault'), "
        "(5, 3, 'Keel'), (6, 2, 'Span')"},
       "¿qué talleres hicieron más diseños?\tes\tSELECT t.nombre_taller FROM talleres t JOIN disenos d ON "
       "d.taller = t.id_taller GROUP BY t.id_taller, t.nombre_taller ORDER BY count(*) DESC LIMIT 1\n"
       "lista los talleres con más diseños\tes\tSELECT t.nombre_taller, count(*) FROM talleres t JOIN disenos d ON "
       "d.taller = t.id_taller GROUP BY t.id_taller, t.nombre_taller ORDER BY count(*) DESC\n"},
      // a verb naming the column two tables are joined by; a participle of
      // a verb that frames the ask
      {"fleet",
       {"CREATE TABLE battles (battle_id INTEGER PRIMARY KEY, battle_name TEXT, battle_year INTEGER)",
        "CREATE TABLE ships (ship_id INTEGER PRIMARY KEY, ship_name TEXT, ship_type TEXT, "
        "sunk_in INTEGER REFERENCES battles(battle_id))",
        "INSERT INTO battles VALUES (1, 'Cape Orm', 1701), (2, 'Sound of Vell', 1712), (3, 'Grey Shoals', 1720)",
        "INSERT INTO ships VALUES (1, 'Heron', 'Brig', 1), (2, 'Petrel', 'Frigate', 1), (3, 'Gannet', 'Brig', 3), "
        "(4, 'Skua', 'Sloop', 2), (5, 'Tern', 'Frigate', NULL)"},
       "Name the battles that sunk a 'Brig' type ship.\ten\tSELECT b.battle_name FROM battles b "
       "JOIN ships s ON s.sunk_in = b.battle_id WHERE s.ship_type = 'Brig'\n"
       "How many ships are listed?\ten\tSELECT count(*) FROM ships\n"},
      // the information about a table named by a gerund the parser takes for a clause
      {"courses",
       {"CREATE TABLE staff (staff_id INTEGER PRIMARY KEY, staff_name TEXT)",
        "CREATE TABLE training (staff_id INTEGER REFERENCES staff(staff_id), course TEXT, taken_year INTEGER)",
        "INSERT INTO staff VALUES (1, 'Ida'), (2, 'Per')",
        "INSERT INTO training VALUES (1, 'Safety', 2021), (2, 'Welding', 2022), (1, 'First aid', 2023)"},
       "List all the information about training.\ten\tSELECT * FROM training\n"
       "Show me the details about training.\ten\tSELECT * FROM training\n"},
      // makers listed through their models to their cars: each maker once per car
      {"autos",
       {"CREATE TABLE makers (maker_id INTEGER PRIMARY KEY, maker_name TEXT, country TEXT)",
        "CREATE TABLE models (model_id INTEGER PRIMARY KEY, maker_id INTEGER REFERENCES makers(maker_id), "
        "model_title TEXT)",
        "CREATE TABLE cars (car_id INTEGER PRIMARY KEY, model_id INTEGER REFERENCES models(model_id), "
        "build_year INTEGER, weight INTEGER)",
        "INSERT INTO makers VALUES (1, 'Arvo', 'Finland'), (2, 'Belmont', 'France'), (3, 'Corsa Works', 'Italy')",
        "INSERT INTO models VALUES (1, 1, 'A1'), (2, 1, 'A2'), (3, 2, 'B7'), (4, 3, 'C3')",
        "INSERT INTO cars VALUES (1, 1, 1970, 2100), (2, 1, 1970, 2200), (3, 2, 1970, 2500), (4, 3, 1971, 1900), "
        "(5, 4, 1970, 3100), (6, 4, 1972, 3000)"},
       "list the makers from France\ten\tSELECT maker_name FROM makers WHERE country = 'France'\n"},
      // one group alone is the most of them: every courier lives in one
      // city, one courier carries every parcel
      {"couriers",
       {"CREATE TABLE couriers (courier_id INTEGER PRIMARY KEY, courier_name TEXT, city TEXT)",
        "CREATE TABLE parcels (parcel_id INTEGER PRIMARY KEY, courier_id INTEGER REFERENCES couriers(courier_id), "
        "weight_kg REAL, year INTEGER)",
        "INSERT INTO couriers VALUES (1, 'Noor Haddad', 'Ghent'), (2, 'Elis Varro', 'Ghent'), (3, 'Mika Sato', "
        "'Ghent')",
        "INSERT INTO parcels VALUES (1, 1, 2.5, 2021), (2, 1, 1.0, 2022), (3, 1, 4.0, 2022)"},
       // "most number of" counts the parcels of each year: no order by a "number"
       "Which year saw most number of parcels?\ten\tSELECT year FROM parcels GROUP BY year ORDER BY count(*) DESC "
       "LIMIT 1\n"
       "List the most common city of couriers.\ten\tSELECT city FROM couriers GROUP BY city ORDER BY count(*) DESC "
       "LIMIT 1\n"
       // "the couriers" after "most common" is whose city is counted, nothing to order by
       "What is the most common city of the couriers?\ten\tSELECT city FROM couriers GROUP BY city ORDER BY "
       "count(*) DESC LIMIT 1\n"
       "Which courier has the most parcels?\ten\tSELECT c.courier_name FROM couriers c JOIN parcels p ON "
       "p.courier_id = c.courier_id GROUP BY c.courier_id ORDER BY count(*) DESC LIMIT 1\n"},
      // columns of the record with the most related records, listed before
      // their "of": a number of its own is one value per record, and "name"
      // is the arena's, not the longer show_name's
      {"arenas",
       {"CREATE TABLE arenas (arena_id INTEGER PRIMARY KEY, name TEXT, capacity INTEGER)",
        "CREATE TABLE shows (show_id INTEGER PRIMARY KEY, arena_id INTEGER REFERENCES arenas(arena_id), "
        "show_name TEXT, year INTEGER)",
        "INSERT INTO arenas VALUES (1, 'Kestrel Dome', 5200), (2, 'Marsh Field', 800), (3, 'Harbour Bowl', 12000)",
        "INSERT INTO shows VALUES (1, 1, 'Spring Gala', 2021), (2, 3, 'Night Run', 2022), (3, 3, 'Ice Fair', 2023), "
        "(4, 2, 'Folk Days', 2023), (5, 3, 'Autumn Cup', 2024), (6, 1, 'Winter Gala', 2019), (7, 1, 'Brass Week', "
        "2020), (8, 1, 'Kite Day', 2018)"},
       // the year compared is no count of the shows: among the later shows
       // another arena has the most
       "Which arena has the most shows after 2021?\ten\tSELECT a.name FROM arenas a JOIN shows s ON s.arena_id = "
       "a.arena_id WHERE s.year > 2021 GROUP BY a.arena_id ORDER BY count(*) DESC LIMIT 1\n"
       "What is the name and capacity of the arena with the most shows after 2021?\ten\tSELECT a.name, a.capacity "
       "FROM arenas a JOIN shows s ON s.arena_id = a.arena_id WHERE s.year > 2021 GROUP BY a.arena_id "
       "ORDER BY count(*) DESC LIMIT 1\n"
       "What is the name and capacity of the arena with the most shows?\ten\tSELECT a.name, a.capacity FROM arenas a "
       "JOIN shows s ON s.arena_id = a.arena_id GROUP BY a.arena_id ORDER BY count(*) DESC LIMIT 1\n"
       "What is the capacity and name of the arena with the most shows?\ten\tSELECT a.capacity, a.name FROM arenas a "
       "JOIN shows s ON s.arena_id = a.arena_id GROUP BY a.arena_id ORDER BY count(*) DESC LIMIT 1\n"},
      // a count kept per purchase, asked of a client: the most of a
      // client's items add up their purchases
      {"purchases",
       {"CREATE TABLE clients (client_id INTEGER PRIMARY KEY, name TEXT, age INTEGER)",
        "CREATE TABLE purchases (purchase_id INTEGER PRIMARY KEY, client_id INTEGER REFERENCES clients(client_id), "
        "num_of_item INTEGER)",
        "INSERT INTO clients VALUES (1, 'Ivo Marr', 41), (2, 'Zia Holt', 29), (3, 'Per Lund', 35)",
        "INSERT INTO purchases VALUES (1, 1, 5), (2, 1, 5), (3, 1, 5), (4, 2, 12), (5, 3, 2)"},
       "How many purchases are there?\ten\tSELECT count(*) FROM purchases\n"},
      // keepers named by a first and a last name, several from one town
      {"stables",
       {"CREATE TABLE keepers (keeper_id INTEGER PRIMARY KEY, first_name TEXT, last_name TEXT, town TEXT)",
        "CREATE TABLE horses (horse_id INTEGER PRIMARY KEY, keeper_id INTEGER REFERENCES keepers(keeper_id), "
        "horse_name TEXT)",
        "INSERT INTO keepers VALUES (1, 'Ines', 'Roux', 'Lyon'), (2, 'Olaf', 'Berg', 'Porto'), (3, 'Mara', 'Diaz', "
        "'Lyon')",
        "INSERT INTO horses VALUES (1, 1, 'Comet'), (2, 1, 'Dusk'), (3, 2, 'Ember'), (4, 3, 'Flint'), (5, 3, "
        "'Gale')"},
       "How many horses does each keeper have?\ten\tSELECT k.first_name, count(*) FROM keepers k JOIN horses h ON "
       "h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"
       // "first" of a first_name column is no first record
       "Display the first names of our keepers.\ten\tSELECT first_name FROM keepers\n"
       "Show the first names of our keepers and the number of horses.\ten\tSELECT k.first_name, count(*) FROM "
       "keepers k JOIN horses h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"},
      // clerks reporting to other clerks
      {"clerks",
       {"CREATE TABLE clerks (clerk_id INTEGER PRIMARY KEY, clerk_name TEXT, desk TEXT, reports_to INTEGER "
        "REFERENCES clerks(clerk_id))",
        "INSERT INTO clerks VALUES (1, 'Ana Ruiz', 'A1', NULL), (2, 'Teo Lamb', 'B2', 1), (3, 'Uma Pike', 'B3', 1), "
        "(4, 'Vic Hale', 'C1', 2)"},
       "How many clerks are there?\ten\tSELECT count(*) FROM clerks\n"},
      // products of stored categories, ordered in lines that each hold a quantity
      {"supplies",
       {"CREATE TABLE products (product_id INTEGER PRIMARY KEY, product_name TEXT, category TEXT, unit_price REAL, "
        "units_in_stock INTEGER)",
        "CREATE TABLE order_lines (line_id INTEGER PRIMARY KEY, product_id INTEGER REFERENCES products(product_id), "
        "quantity INTEGER, line_state TEXT)",
        "INSERT INTO products VALUES (1, 'Steel Hammer', 'tools', 12.5, 40), (2, 'Oak Table', 'furniture', 250, 5), "
        "(3, 'Red Paint', 'paint', 8, 0), (4, 'Drill Pro', 'tools', 99.9, 7), (5, 'Primer', 'paint', 6, 3)",
        "INSERT INTO order_lines VALUES (1, 1, 3, 'abierta'), (2, 2, 1, 'cerrada'), (3, 2, 2, 'abierta'), "
        "(4, 4, 1, 'cerrada')"},
       "How many products are there?\ten\tSELECT count(*) FROM products\n"
       // each line holds how many units: the units are the lines' total
       "How many units of Oak Table were ordered?\ten\tSELECT sum(l.quantity) FROM order_lines l JOIN products p ON "
       "p.product_id = l.product_id WHERE p.product_name = 'Oak Table'\n"},
      // prefixed PascalCase names, a staff member's manager in the same table
      {"staffing",
       {"CREATE TABLE tblStaff (StaffID INTEGER PRIMARY KEY, FirstName TEXT, LastName TEXT, Salary REAL, HireDate "
        "DATE, ManagerID INTEGER REFERENCES tblStaff(StaffID))",
        "INSERT INTO tblStaff VALUES (1, 'Ada', 'Moss', 5200, '2019-04-01', NULL), (2, 'Ben', 'Hart', 3900, "
        "'2021-09-15', 1), (3, 'Cleo', 'Diaz', 6100, '2018-01-20', NULL), (4, 'Dan', 'Ng', 3100, '2023-03-03', 3)"},
       "List the staff hired after 2020.\ten\tSELECT FirstName FROM tblStaff WHERE HireDate >= '2021-01-01'\n"},
      // columns named for the summary of each day's measure
      {"tides",
       {"CREATE TABLE tides (tide_id INTEGER PRIMARY KEY, tide_day TEXT, max_height REAL, mean_height REAL, "
        "min_height REAL)",
        "INSERT INTO tides VALUES (1, '2024-03-01', 3.4, 2.1, 0.8), (2, '2024-03-02', 2.9, 1.8, 0.6), "
        "(3, '2024-03-03', 3.8, 2.4, 1.1), (4, '2024-03-04', 3.1, 2.0, 0.9)"},
       "Give me the days when the mean height was higher than 2.\ten\tSELECT tide_day FROM tides WHERE mean_height "
       "> 2\n"},
      // several stays per lodge
      {"lodges",
       {"CREATE TABLE lodges (lodge_id INTEGER PRIMARY KEY, lodge_number TEXT, rooms INTEGER)",
        "CREATE TABLE stays (stay_id INTEGER PRIMARY KEY, lodge_id INTEGER REFERENCES lodges(lodge_id), stay_state "
        "TEXT)",
        "INSERT INTO lodges VALUES (1, 'L-10', 3), (2, 'L-11', 2), (3, 'L-12', 4)",
        "INSERT INTO stays VALUES (1, 1, 'Held'), (2, 1, 'Held'), (3, 2, 'Open'), (4, 3, 'Held'), (5, 1, 'Open')"},
       "How many stays are there?\ten\tSELECT count(*) FROM stays\n"},
      // a type column and a number column in a table named for its owner
      {"passes",
       {"CREATE TABLE Holder_Passes (pass_id INTEGER PRIMARY KEY, holder_id INTEGER, pass_type_code TEXT, "
        "pass_number TEXT)",
        "INSERT INTO Holder_Passes VALUES (1, 1, 'Day', 'P-100'), (2, 2, 'Season', 'P-101'), (3, 1, 'Day', "
        "'P-102'), (4, 3, 'Week', 'P-103')"},
       "How many passes are there?\ten\tSELECT count(*) FROM Holder_Passes\n"
       // the types asked for, each once, where no word names the passes
       "Show all pass type codes.\ten\tSELECT DISTINCT pass_type_code FROM Holder_Passes\n"
       "List the pass type codes of all passes.\ten\tSELECT pass_type_code FROM Holder_Passes\n"},
      // a column that keeps how many of something each record has
      {"regions",
       {"CREATE TABLE regions (region_id INTEGER PRIMARY KEY, region_name TEXT, country TEXT, number_towns INTEGER)",
        "INSERT INTO regions VALUES (1, 'Alto', 'Norland', 12), (2, 'Bajo', 'Norland', 3), (3, 'Costa', 'Sudmark', "
        "7), (4, 'Delta', 'Sudmark', 2)"},
       "How many regions have a number of towns smaller than 5?\ten\tSELECT count(*) FROM regions WHERE "
       "number_towns < 5\n"
       "What is the average number of towns of the regions in Norland?\ten\tSELECT avg(number_towns) FROM regions "
       "WHERE country = 'Norland'\n"},
      // a stored value whose words hold another column's stored value
      {"depots",
       {"CREATE TABLE depots (depot_id INTEGER PRIMARY KEY, depot_name TEXT, city TEXT)",
        "CREATE TABLE drivers (driver_id INTEGER PRIMARY KEY, driver_name TEXT, home_state TEXT, depot_id INTEGER "
        "REFERENCES depots(depot_id))",
        "INSERT INTO depots VALUES (1, 'North Yard', 'Port Royal City'), (2, 'South Yard', 'Elmford')",
        "INSERT INTO drivers VALUES (1, 'Ines Roca', 'Port Royal', 1), (2, 'Tom Hale', 'Vale', 1), (3, 'Una Kerr', "
        "'Port Royal', 2), (4, 'Ravi Shah', 'Vale', 2)"},
       "How many drivers are there?\ten\tSELECT count(*) FROM drivers\n"
       // the words of the depots' city are no drivers' state, though a state is stored alike
       "Find the number of drivers in the depots at Port Royal City.\ten\tSELECT count(*) FROM drivers d JOIN "
       "depots p ON p.depot_id = d.depot_id WHERE p.city = 'Port Royal City'\n"},
      // places in a ranking: the first place is the smallest number
      {"riders",
       {"CREATE TABLE rider (Rider_ID INTEGER PRIMARY KEY, Rider_name TEXT, Debut_Year INTEGER, Rank INTEGER)",
        "INSERT INTO rider VALUES (1, 'Ada Lowe', 2011, 2), (2, 'Bo Chen', 2015, 1), (3, 'Cy Dorn', 2009, 3)"},
       "List the names of riders by rank, in ascending order.\ten\tSELECT Rider_name FROM rider ORDER BY Rank\n"},
      {"ciclistas",
       {"CREATE TABLE ciclistas (id INTEGER PRIMARY KEY, nombre TEXT, anio_debut INTEGER, puesto INTEGER)",
        "INSERT INTO ciclistas VALUES (1, 'Ada Lowe', 2011, 2), (2, 'Bo Chen', 2015, 1), (3, 'Cy Dorn', 2009, 3)"},
       "Lista los nombres de los ciclistas en orden ascendente de puesto.\tes\tSELECT nombre FROM ciclistas ORDER BY "
       "puesto\n"},
      // books and who wrote them
      {"shelves",
       {"CREATE TABLE writer (writer_id INTEGER PRIMARY KEY, full_name TEXT, country TEXT)",
        "CREATE TABLE volume (volume_id INTEGER PRIMARY KEY, title TEXT, writer_id INTEGER REFERENCES "
        "writer(writer_id), pages INTEGER)",
        "INSERT INTO writer VALUES (1, 'Ines Mora', 'Chile'), (2, 'Tom Reed', 'Canada')",
        // catalogue numbers that read like years
        "INSERT INTO volume VALUES (2021, 'Salt Roads', 1, 320), (2022, 'North Wind', 2, 410), (2023, 'Quiet Lines', "
        "1, 90)"},
       "How many volumes are there?\ten\tSELECT count(*) FROM volume\n"},
      // a crew whose members refer to their boss
      {"crew",
       {"CREATE TABLE staff (staff_id INTEGER PRIMARY KEY, staff_name TEXT, role TEXT, boss_id INTEGER REFERENCES "
        "staff(staff_id))",
        "INSERT INTO staff VALUES (1, 'Mara Holt', 'captain', NULL), (2, 'Jon Pike', 'deckhand', 1), (3, 'Tia Ng', "
        "'deckhand', 1)"},
       "Show the boss id of Jon Pike.\ten\tSELECT boss_id FROM staff WHERE staff_name = 'Jon Pike'\n"},
      {"tripulacion",
       {"CREATE TABLE personal (id INTEGER PRIMARY KEY, nombre TEXT, puesto TEXT, jefe_id INTEGER REFERENCES "
        "personal(id))",
        "INSERT INTO personal VALUES (1, 'Mara Holt', 'capitana', NULL), (2, 'Jon Pike', 'marinero', 1), (3, "
        "'Tia Ng', 'marinera', 1)"},
       "¿Cuál es el puesto de Tia Ng?\tes\tSELECT puesto FROM personal WHERE nombre = 'Tia Ng'\n"},
      // ferries and their crossings
      {"ferries",
       {"CREATE TABLE ferry (ferry_id INTEGER PRIMARY KEY, ferry_name TEXT, capacity INTEGER)",
        "CREATE TABLE crossing (crossing_id INTEGER PRIMARY KEY, ferry_id INTEGER REFERENCES ferry(ferry_id), "
        "passengers INTEGER)",
        "INSERT INTO ferry VALUES (1, 'Blue Gull', 900), (2, 'Sea Lark', 600), (3, 'Tern', 300)",
        "INSERT INTO crossing VALUES (1, 1, 700), (2, 1, 650), (3, 2, 400), (4, 2, 380), (5, 3, 120)"},
       "How many crossings did each ferry make?\ten\tSELECT f.ferry_name, count(*) FROM ferry f JOIN crossing c ON "
       "c.ferry_id = f.ferry_id GROUP BY f.ferry_id\n"},
      // a column written without its accent, asked with it, beside a table
      // whose key spells the ask's subject whole
      {"almacen_sin_tildes",
       {"CREATE TABLE productos (id_producto INTEGER PRIMARY KEY, nombre TEXT, categoria TEXT, precio REAL)",
        "INSERT INTO productos VALUES (1, 'Silla', 'muebles', 45), (2, 'Mesa', 'muebles', 120), (3, 'Lámpara', "
        "'iluminación', 30), (4, 'Bombilla', 'iluminación', 3), (5, 'Alfombra', 'decoración', 80)"},
       "¿Cuántos productos hay en cada categoría?\tes\tSELECT categoria, count(*) FROM productos GROUP BY "
       "categoria\n"},
      // a measure kept as its average (the average attendance): "the highest
      // average attendance" ranks the records by that column
      {"venues",
       {"CREATE TABLE venue (venue_id INTEGER PRIMARY KEY, venue_name TEXT, Capacity INTEGER, Average_Attendance "
        "INTEGER)",
        "INSERT INTO venue VALUES (1, 'Ridge Hall', 900, 450), (2, 'Quay Stage', 1500, 700), (3, 'Moor Barn', 400, "
        "150)"},
       "Which venue has the highest average attendance?\ten\tSELECT venue_name FROM venue ORDER BY Average_Attendance "
       "DESC LIMIT 1\n"
       "Give the venue with the lowest average attendance.\ten\tSELECT venue_name FROM venue ORDER BY "
       "Average_Attendance LIMIT 1\n"},
      // how old a warden is is told by the birth year, not by the day of joining
      {"wardens",
       {"CREATE TABLE warden (warden_id INTEGER PRIMARY KEY, warden_name TEXT, birth_year INTEGER, joined_date TEXT)",
        "INSERT INTO warden VALUES (1, 'Ola Brandt', 1990, '2004-05-01'), (2, 'Rui Sequeira', 1958, '2016-09-12'), "
        "(3, 'Edie Marr', 1975, '2010-02-20')"},
       "Which warden is the oldest?\ten\tSELECT warden_name FROM warden ORDER BY birth_year LIMIT 1\n"
       "Who is the youngest warden?\ten\tSELECT warden_name FROM warden ORDER BY birth_year DESC LIMIT 1\n"
       // "who has" asks for the one among the wardens that has it
       "Who has the lowest birth year among the wardens?\ten\tSELECT warden_name FROM warden ORDER BY birth_year "
       "LIMIT 1\n"},
      // the staff's key is named for its employees: "employees" alone finds the key
      {"staff_keys",
       {"CREATE TABLE staff (employee_id INTEGER PRIMARY KEY, full_name TEXT, birth_year INTEGER)",
        "INSERT INTO staff VALUES (1, 'Tove Lind', 1961), (2, 'Amos Okoro', 1990), (40, 'Lia Brun', 1975)"},
       "List the employees with employee id over 30.\ten\tSELECT full_name FROM staff WHERE employee_id > 30\n"},
      // the lighthouses refer to their keepers, a table "keepers" does not name
      {"lighthouses",
       {"CREATE TABLE lightkeeper (keeper_id INTEGER PRIMARY KEY, first_name TEXT, birth_year INTEGER)",
        "CREATE TABLE lighthouse (lighthouse_id INTEGER PRIMARY KEY, lighthouse_name TEXT, keeper_id INTEGER "
        "REFERENCES lightkeeper(keeper_id))",
        "INSERT INTO lightkeeper VALUES (1, 'Tove', 1961), (2, 'Amos', 1990), (40, 'Lia', 1975)",
        "INSERT INTO lighthouse VALUES (1, 'Grenen', 1), (2, 'Hirtshals Fyr', 2), (3, 'Rubjerg', 40)"},
       "Show the lighthouses and their keeper ids.\ten\tSELECT lighthouse_name, keeper_id FROM lighthouse\n"},
      // kayaks rented and brought back, or not yet
      {"kayaks",
       {"CREATE TABLE rental (rental_id INTEGER PRIMARY KEY, kayak_code TEXT, rental_date TEXT, return_date TEXT)",
        "INSERT INTO rental VALUES (1, 'K-1', '2024-05-01', '2024-05-02'), (2, 'K-2', '2024-05-03', NULL), "
        "(3, 'K-1', '2024-06-10', '2024-06-12')"},
       "How many rentals are listed?\ten\tSELECT count(*) FROM rental\n"},
      // repairs and the workshops that made them
      {"repairs",
       {"CREATE TABLE repair (repair_id INTEGER PRIMARY KEY, repair_date TEXT, cost REAL, workshop TEXT)",
        "INSERT INTO repair VALUES (1, '2024-03-14', 40.5, 'Bench Row'), (2, '2024-04-02', 12, 'Fixwell'), "
        "(3, '2024-05-20', 66, 'Bench Row')"},
       "How many repairs are there?\ten\tSELECT count(*) FROM repair\n"},
      // tenants who keep an age and the year they started, asked in Spanish
      {"tenants",
       {"CREATE TABLE tenant (tenant_id INTEGER PRIMARY KEY, full_name TEXT, age INTEGER, start_year INTEGER)",
        "INSERT INTO tenant VALUES (1, 'Aurelio Bastos', 47, 2010), (2, 'Birgit Haller', 24, 1998), (3, 'Caoimhe "
        "Doyle', 84, 2021)"},
       "¿Cuántos inquilinos hay?\tes\tSELECT count(*) FROM tenant\n"},
      // nurses and patients that both keep a ward
      {"wards",
       {"CREATE TABLE nurse (nurse_id INTEGER PRIMARY KEY, nurse_name TEXT, ward TEXT)",
        "CREATE TABLE patient (patient_id INTEGER PRIMARY KEY, patient_name TEXT, ward TEXT, nurse_id INTEGER "
        "REFERENCES nurse(nurse_id))",
        "INSERT INTO nurse VALUES (1, 'Ada Kerr', 'North'), (2, 'Bea Lund', 'South'), (3, 'Cy Dorn', 'North')",
        "INSERT INTO patient VALUES (1, 'Dan Ek', 'North', 1), (2, 'Eva Ro', 'South', 2), (3, 'Fin Oz', 'North', 3)"},
       "Which nurses work in the North ward?\ten\tSELECT nurse_name FROM nurse WHERE ward = 'North'\n"},
      // members dated by the day they joined, and by nothing else they did
      {"joined_members",
       {"CREATE TABLE member (member_id INTEGER PRIMARY KEY, member_name TEXT, joined_date DATE)",
        "INSERT INTO member VALUES (1, 'Ines Mora', '2022-04-01'), (2, 'Tom Reed', '2023-02-11'), (3, 'Ada Holt', "
        "'2023-09-30'), (4, 'Bo Lind', '2024-01-15')"},
       "How many members joined in 2023?\ten\tSELECT count(*) FROM member WHERE joined_date LIKE '2023%'\n"},
      // towns kept by a code of their state, one of which is written like the key's name
      {"town_codes",
       {"CREATE TABLE TOWN_STATS (TOWN_ID INTEGER PRIMARY KEY, TOWN_NAME TEXT, STATE_CODE TEXT, SEAT_TYPE TEXT)",
        "INSERT INTO TOWN_STATS VALUES (1, 'ALDER FLAT', 'ID', 'County seat'), (2, 'BIRCH GAP', 'WA', 'County seat'), "
        "(3, 'CEDAR RUN', 'ID', 'None'), (4, 'DELL CROSS', 'OR', 'County seat'), (5, 'ELM FORD', 'ID', 'County seat')"},
       "List the town names.\ten\tSELECT TOWN_NAME FROM TOWN_STATS\n"},
      // messages that refer to the members twice: who sent them and who received them
      {"member_messages",
       {"CREATE TABLE member (member_id INTEGER PRIMARY KEY, full_name TEXT, trade TEXT)",
        "CREATE TABLE message (message_id INTEGER PRIMARY KEY, sender_id INTEGER REFERENCES member(member_id), "
        "recipient_id INTEGER REFERENCES member(member_id), sent_year INTEGER)",
        "INSERT INTO member VALUES (1, 'Ada Lind', 'poet'), (2, 'Bo Varga', 'smith'), (3, 'Cleo Marr', 'poet'), "
        "(4, 'Dov Sato', 'baker')",
        "INSERT INTO message VALUES (1, 1, 2, 1901), (2, 1, 3, 1902), (3, 2, 4, 1903), (4, 1, 2, 1904), "
        "(5, 3, 1, 1905)"},
       "How many messages are there?\ten\tSELECT count(*) FROM message\n"
       // the key itself, asked by its own word
       "What is the sender id of each message?\ten\tSELECT message_id, sender_id FROM message\n"
       // two trades written in the plural, either of which will do
       "List the poets and the smiths\ten\tSELECT full_name FROM member WHERE trade IN ('poet', 'smith')\n"
       "Which members are poets or smiths?\ten\tSELECT full_name FROM member WHERE trade IN ('poet', 'smith')\n"},
      // games that refer to the players who won and lost them
      {"cup_games",
       {"CREATE TABLE Player (PlayerId INTEGER PRIMARY KEY, FullName TEXT, Club TEXT)",
        "CREATE TABLE Cup (CupId INTEGER PRIMARY KEY, CupName TEXT, Season INTEGER)",
        "CREATE TABLE Game (GameId INTEGER PRIMARY KEY, CupId INTEGER REFERENCES Cup(CupId), WinnerId INTEGER "
        "REFERENCES Player(PlayerId), LoserId INTEGER REFERENCES Player(PlayerId), Points INTEGER, Stage TEXT)",
        "INSERT INTO Player VALUES (1, 'Ines Mora', 'Kestrel'), (2, 'Tom Reed', 'Heron'), (3, 'Ada Holt', "
        "'Kestrel'), (4, 'Bo Lind', 'Heron')",
        "INSERT INTO Cup VALUES (1, 'Oakvale Cup', 2022), (2, 'Frost Cup', 2023)",
        "INSERT INTO Game VALUES (1, 1, 1, 2, 11, 'semifinal'), (2, 1, 3, 4, 9, 'semifinal'), (3, 1, 1, 3, 12, "
        "'final'), (4, 2, 2, 1, 10, 'final')"},
       // the key asked by its own word
       "Show the stage and the winner id of the games in the Oakvale Cup\ten\tSELECT g.Stage, g.WinnerId FROM Game g "
       "JOIN Cup c ON c.CupId = g.CupId WHERE c.CupName = 'Oakvale Cup'\n"},
      // a table of links between reports and members that keeps how many times each is mentioned
      {"report_mentions",
       {"CREATE TABLE member (member_id INTEGER PRIMARY KEY, full_name TEXT, trade TEXT)",
        "CREATE TABLE report (report_id INTEGER PRIMARY KEY, headline TEXT, report_year INTEGER)",
        "CREATE TABLE mention (report_id INTEGER REFERENCES report(report_id), member_id INTEGER REFERENCES "
        "member(member_id), times INTEGER, PRIMARY KEY (report_id, member_id))",
        "INSERT INTO member VALUES (1, 'Ada Lind', 'poet'), (2, 'Bo Varga', 'smith'), (3, 'Cleo Marr', 'poet')",
        "INSERT INTO report VALUES (1, 'Quay works begin', 1901), (2, 'Fair at the green', 1902), (3, 'Mill reopens', "
        "1903)",
        "INSERT INTO mention VALUES (1, 1, 2), (1, 2, 5), (2, 2, 1), (3, 2, 3), (3, 1, 4)"},
       "How many mentions are there?\ten\tSELECT count(*) FROM mention\n"},
  };
  return databases;
}

// Every courier from a city of their own, every courier with as many parcels:
// no city is the most common, no courier has the most.
const OwnDatabase& tied_couriers() {
  static const OwnDatabase database = {
      "tied_couriers",
      {"CREATE TABLE couriers (courier_id INTEGER PRIMARY KEY, courier_name TEXT, city TEXT)",
       "CREATE TABLE parcels (parcel_id INTEGER PRIMARY KEY, courier_id INTEGER REFERENCES couriers(courier_id), "
       "weight_kg REAL)",
       "INSERT INTO couriers VALUES (1, 'Noor Haddad', 'Ghent'), (2, 'Elis Varro', 'Turku'), (3, 'Mika Sato', "
       "'Bari')",
       "INSERT INTO parcels VALUES (1, 1, 2.5), (2, 2, 1.0), (3, 3, 4.0), (4, 1, 0.5), (5, 2, 3.0), (6, 3, 1.5)"},
      ""};
  return database;
}

class Claims : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(Claims, claim_databases())

// The adjective names no column and measures none: whatever column the
// matcher took its word for, and whatever the rows are ordered by, the ask is
// not answered, and says which words it did not understand. Records repeated
// once per row of a table on the way are no list of them either, nor a
// group by a column the records share when the ask counts per record.
TEST_F(Claims, WhatTheStatementDoesNotAnswerIsDeclined) {
  const struct {
    std::size_t database;
    const char* asks;
  } cases[] = {
      {0, "Which builders made the most elegant designs?\ten\tSELECT builder_name FROM builders\n"},
      {1, "¿qué talleres hicieron los diseños más elegantes?\tes\tSELECT nombre_taller FROM talleres\n"},
      // the purchases ordered by their count is no client with the most items
      {7, "Find the name and age of the client who bought the most items.\ten\tSELECT c.name, c.age FROM clients c "
          "JOIN purchases p ON p.client_id = c.client_id GROUP BY c.client_id ORDER BY sum(p.num_of_item) DESC "
          "LIMIT 1\n"},
      {4, "Give the makers whose cars were built during 1970, by name.\ten\tSELECT DISTINCT "
          "m.maker_name FROM makers m JOIN models o ON o.maker_id = m.maker_id JOIN cars c ON c.model_id = "
          "o.model_id WHERE c.build_year = 1970\n"},
      // the verb of a relative clause names the column the ask is about
      // (reports_to), which the clerk's own name compared does not read
      {9, "List the clerks who report to Ana Ruiz.\ten\tSELECT c.clerk_name FROM clerks c JOIN clerks m ON "
          "m.clerk_id = c.reports_to WHERE m.clerk_name = 'Ana Ruiz'\n"},
      // a stored category read as part of the measure's phrase, compared with nothing
      {10, "What is the average unit price of the tools?\ten\tSELECT avg(unit_price) FROM products WHERE category = "
           "'tools'\n"},
      // "out of stock" says the stock is none, which nothing compares
      {10, "Show the products that are out of stock.\ten\tSELECT product_name FROM products WHERE units_in_stock = 0\n"},
      // a question asks which products are at the top: the list ranked whole
      // by price is no answer to it, as it is to "list the ..."
      {10, "What are the names of the products with the highest unit price?\ten\tSELECT product_name FROM products "
           "WHERE unit_price = (SELECT max(unit_price) FROM products)\n"},
      // the cheapest record of each group, not the group whose prices are lowest
      {10, "What is the cheapest product in each category?\ten\tSELECT p.product_name FROM products p WHERE "
           "p.unit_price = (SELECT min(q.unit_price) FROM products q WHERE q.category = p.category)\n"},
      // two records related by the manager, not one compared with itself
      {11, "List the staff whose manager is Cleo Diaz.\ten\tSELECT s.FirstName FROM tblStaff s JOIN tblStaff m ON "
           "m.StaffID = s.ManagerID WHERE m.FirstName = 'Cleo' AND m.LastName = 'Diaz'\n"},
      // a column named in a relative clause restricts the records: shown only, it restricts nothing
      {11, "List the staff who report to a manager.\ten\tSELECT FirstName FROM tblStaff WHERE ManagerID IS NOT "
           "NULL\n"},
      // a part of the name, not the category that stores the same word
      {10, "List the products whose name contains Paint.\ten\tSELECT product_name FROM products WHERE product_name "
           "LIKE '%Paint%'\n"},
      // a state said of the records that no stored value holds (the lines' states are Spanish)
      {10, "How many order lines are pending?\ten\tSELECT count(*) FROM order_lines WHERE line_state = 'pending'\n"},
      // "maximum" is a word of the column's name: no maximum per day was asked
      {12, "What are the days with a maximum height over 3?\ten\tSELECT tide_day FROM tides WHERE max_height > 3\n"},
      // a lodge once per stay that has the state
      {13, "Show the lodge numbers of lodges that have stays with state 'Held'.\ten\tSELECT DISTINCT l.lodge_number "
           "FROM lodges l JOIN stays s ON s.lodge_id = l.lodge_id WHERE s.stay_state = 'Held'\n"},
      // how many types there are, not how many passes of each type
      {14, "Show the number of pass types.\ten\tSELECT count(DISTINCT pass_type_code) FROM Holder_Passes\n"},
      // the number of towns is a column: no count of the countries was asked
      {15, "List each region's country in descending order of its number of towns.\ten\tSELECT country FROM regions "
           "ORDER BY number_towns DESC\n"},
      // a noun before an ordering verb names data, though "sorted" says how to show it
      {15, "What is the list of region capitals sorted by number of towns?\ten\tSELECT region_name FROM regions "
           "ORDER BY number_towns\n"},
      // "the number of them": the products of each category, not one count of categories
      {10, "Find all categories of product and number of them.\ten\tSELECT category, count(*) FROM products GROUP BY "
           "category\n"},
      // "highest" of a place in a ranking says no end of its number
      {17, "What is the debut year of the rider of the highest rank?\ten\tSELECT Debut_Year FROM rider ORDER BY Rank "
           "LIMIT 1\n"},
      {17, "Which rider has the lowest rank?\ten\tSELECT Rider_name FROM rider ORDER BY Rank DESC LIMIT 1\n"},
      {18, "¿Cuál es el nombre del ciclista con el puesto más alto?\tes\tSELECT nombre FROM ciclistas ORDER BY "
           "puesto LIMIT 1\n"},
      // "who" asks for the one who wrote it, not for the record the title names
      {19, "Who wrote North Wind?\ten\tSELECT w.full_name FROM writer w JOIN volume v ON v.writer_id = w.writer_id "
           "WHERE v.title = 'North Wind'\n"},
      {19, "¿Quién escribió North Wind?\tes\tSELECT w.full_name FROM writer w JOIN volume v ON v.writer_id = "
           "w.writer_id WHERE v.title = 'North Wind'\n"},
      // "who" and its verb ask for the writer: the volumes written are not who wrote them
      {19, "Who wrote volumes of over 300 pages?\ten\tSELECT DISTINCT w.full_name FROM writer w JOIN volume v ON "
           "v.writer_id = w.writer_id WHERE v.pages > 300\n"},
      {19, "¿Quién escribió volúmenes de más de 300 páginas?\tes\tSELECT DISTINCT w.full_name FROM writer w JOIN "
           "volume v ON v.writer_id = w.writer_id WHERE v.pages > 300\n"},
      // the volumes keep no date: the year is no catalogue number
      {19, "Which volumes were written in March 2023?\ten\tSELECT title FROM volume WHERE 0\n"},
      // the boss is another record of the staff: its key names nobody
      {20, "Who is the boss of Jon Pike?\ten\tSELECT b.staff_name FROM staff s JOIN staff b ON b.staff_id = "
           "s.boss_id WHERE s.staff_name = 'Jon Pike'\n"},
      {21, "¿Quién es el jefe de Jon Pike?\tes\tSELECT j.nombre FROM personal p JOIN personal j ON j.id = p.jefe_id "
           "WHERE p.nombre = 'Jon Pike'\n"},
      // one average over the ferries, not each ferry's own capacity
      {22, "What is the mean capacity of ferries that made more than one crossing?\ten\tSELECT avg(capacity) FROM ferry "
           "WHERE ferry_id IN (SELECT ferry_id FROM crossing GROUP BY ferry_id HAVING count(*) > 1)\n"},
      // words have no high or low end: the last in the alphabet is no best one
      {10, "What is the best category?\ten\tSELECT category FROM products WHERE 0\n"},
      {10, "What is the finest product name?\ten\tSELECT product_name FROM products WHERE 0\n"},
      // a number said of the employees compares no key: their key measures nothing of them
      {26, "Which employees are under 30?\ten\tSELECT full_name FROM staff WHERE 0\n"},
      // the keepers are the records the lighthouses refer to, not the lighthouses
      {27, "List the keepers with keeper id over 30.\ten\tSELECT first_name FROM lightkeeper WHERE keeper_id > 30\n"},
      // "with a return date" keeps the rentals brought back: the dates shown beside all of them keep none
      {28, "List the return dates of rentals with a return date.\ten\tSELECT return_date FROM rental WHERE return_date "
           "IS NOT NULL\n"},
      // "returned" frames no ask here: it says a state of the rentals their return date keeps
      {28, "How many rentals were returned?\ten\tSELECT count(*) FROM rental WHERE return_date IS NOT NULL\n"},
      // years had are an age: no year the tenants started in is under 30
      {30, "¿Qué inquilinos tienen menos de 30 años?\tes\tSELECT full_name FROM tenant WHERE age < 30\n"},
      // "who" names neither the nurses nor the patients, and both keep the ward
      {31, "Who works in the North ward?\ten\tSELECT nurse_name FROM nurse WHERE ward = 'North'\n"},
      // what the nurses did, which nothing of the schema keeps, is no count of them all
      {31, "How many nurses resigned?\ten\tSELECT count(*) FROM nurse WHERE 0\n"},
      {31, "How many nurses have resigned?\ten\tSELECT count(*) FROM nurse WHERE 0\n"},
      {31, "¿Cuántas enfermeras se han ido?\tes\tSELECT count(*) FROM nurse WHERE 0\n"},
      // the day they joined is no day they renewed
      {32, "How many members renewed in 2023?\ten\tSELECT count(*) FROM member WHERE 0\n"},
      // a stored code read as the name of the key, the towns it keeps lost
      {33, "How many towns in ID are county seats?\ten\tSELECT count(*) FROM TOWN_STATS WHERE STATE_CODE = 'ID' AND "
           "SEAT_TYPE = 'County seat'\n"},
      // "who" asks for someone named: repairs shown by their dates name no one
      {29, "Who works at Bench Row?\ten\tSELECT workshop FROM repair WHERE 0\n"},
      // the ferries keep no sort of ferry: one group per ferry is none of sorts
      {22, "How many ferries of each sort are there?\ten\tSELECT count(*) FROM ferry WHERE 0\n"},
      {22, "How many crossings of each sort are there?\ten\tSELECT count(*) FROM crossing WHERE 0\n"},
      // a number written as a word counts the horses, which nothing compares
      {8, "Give the first names for keepers who have one horse.\ten\tSELECT k.first_name FROM keepers k "
          "JOIN horses h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id HAVING count(*) = 1\n"},
      // grouped by the keepers' town is no group of each keeper
      {8, "Show the town and the number of horses for every keeper.\ten\tSELECT k.town, count(*) FROM keepers k "
          "JOIN horses h ON h.keeper_id = k.keeper_id GROUP BY k.keeper_id\n"},
      // the members read by who sent the messages: the recipients' keys shown are no recipients
      {34, "List the recipients of the messages sent by Ada Lind.\ten\tSELECT DISTINCT r.full_name FROM message m "
           "JOIN member s ON s.member_id = m.sender_id JOIN member r ON r.member_id = m.recipient_id WHERE "
           "s.full_name = 'Ada Lind'\n"},
      // the key of the one who sent each message is no sender
      {34, "Show the sender of each message.\ten\tSELECT m.message_id, s.full_name FROM message m JOIN member s ON "
           "s.member_id = m.sender_id\n"},
      {34, "Show the sender and the recipient of every message\ten\tSELECT m.message_id, s.full_name, r.full_name "
           "FROM message m JOIN member s ON s.member_id = m.sender_id JOIN member r ON r.member_id = m.recipient_id\n"},
      {34, "List every message with its sender\ten\tSELECT m.message_id, s.full_name FROM message m JOIN member s ON "
           "s.member_id = m.sender_id\n"},
      // one trade of who wrote and another of whom they wrote to, not either trade
      {34, "List the poets who wrote to a smith\ten\tSELECT DISTINCT s.full_name FROM message m JOIN member s ON "
           "s.member_id = m.sender_id JOIN member r ON r.member_id = m.recipient_id WHERE s.trade = 'poet' AND "
           "r.trade = 'smith'\n"},
      // the one Ada Lind wrote to is another member than Ada Lind
      {34, "How many members did Ada Lind write to?\ten\tSELECT count(DISTINCT m.recipient_id) FROM message m JOIN "
           "member s ON s.member_id = m.sender_id WHERE s.full_name = 'Ada Lind'\n"},
      // a name asked of the winner: the winner's key is no name
      {35, "Show the stage and the winner name of the games in the Oakvale Cup\ten\tSELECT g.Stage, p.FullName FROM "
           "Game g JOIN Player p ON p.PlayerId = g.WinnerId JOIN Cup c ON c.CupId = g.CupId WHERE c.CupName = "
           "'Oakvale Cup'\n"},
      // the verb parsed as a plural noun is no list of mentions ranked whole: one report is asked
      {36, "Which report mentions Bo Varga the most times?\ten\tSELECT m.report_id FROM mention m JOIN member p ON "
           "p.member_id = m.member_id WHERE p.full_name = 'Bo Varga' ORDER BY m.times DESC LIMIT 1\n"},
      {34, "Show the recipients of messages that Ada Lind sent\ten\tSELECT DISTINCT r.full_name FROM message m "
           "JOIN member s ON s.member_id = m.sender_id JOIN member r ON r.member_id = m.recipient_id WHERE "
           "s.full_name = 'Ada Lind'\n"},
  };
  int made = 0;
  for (const auto& c : cases) {
    const OwnDatabase& db = claim_databases()[c.database];
    // a database file of its own per case: several cases ask one database
    const std::string name = std::string(db.name) + "_" + std::to_string(++made);
    const auto score =
        own_database::aa::score_ask_set(own_database::make_ask_set({name.c_str(), db.statements, c.asks}, dir_.path()), {});
    ASSERT_EQ(score.asks.size(), 1u);
    EXPECT_FALSE(score.asks.front().claimed) << c.asks << score.asks.front().sql;
    EXPECT_FALSE(score.asks.front().unread.empty()) << c.asks;
  }
}

// A word the lexicon knows, of a base of its own, is no misspelling of a
// table's name that it happens to resemble: the repairers are not the
// repairs, the answer is not claimed.
TEST_F(Claims, AWordOfItsOwnIsNoMisspellingOfATable) {
  const OwnDatabase& db = claim_databases()[29];
  const auto score = own_database::aa::score_ask_set(
      own_database::make_ask_set({"repairers", db.statements,
                                  "Which repairers are there?\ten\tSELECT DISTINCT workshop FROM repair\n"},
                                 dir_.path()),
      {});
  ASSERT_EQ(score.asks.size(), 1u);
  EXPECT_FALSE(score.asks.front().claimed) << score.asks.front().sql;
}

// When every group measures the same, none is the most or the least: the
// answer keeps no group and is not claimed.
TEST_F(Claims, NoGroupIsTheMostWhenEveryGroupTies) {
  const char* asks =
      "List the most common city of couriers.\ten\tSELECT city FROM couriers GROUP BY city ORDER BY count(*) DESC "
      "LIMIT 1\n"
      "Which courier has the most parcels?\ten\tSELECT c.courier_name FROM couriers c JOIN parcels p ON "
      "p.courier_id = c.courier_id GROUP BY c.courier_id ORDER BY count(*) DESC LIMIT 1\n"
      "What is the least common city of the couriers?\ten\tSELECT city FROM couriers GROUP BY city ORDER BY "
      "count(*) LIMIT 1\n"
      "Which courier has the fewest parcels?\ten\tSELECT c.courier_name FROM couriers c JOIN parcels p ON "
      "p.courier_id = c.courier_id GROUP BY c.courier_id ORDER BY count(*) LIMIT 1\n";
  const OwnDatabase& db = tied_couriers();
  const auto score =
      own_database::aa::score_ask_set(own_database::make_ask_set({db.name, db.statements, asks}, dir_.path()), {});
  ASSERT_EQ(score.asks.size(), 4u);
  for (const auto& ask : score.asks) EXPECT_FALSE(ask.claimed) << ask.ask.ask << ": " << ask.sql;
}

}  // namespace
