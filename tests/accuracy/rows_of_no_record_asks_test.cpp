// "the maker name of every puppet": a column of the record each row refers
// to, shown beside the rows' own columns for every one of them. An inner
// join would leave out the rows whose reference is NULL or names no record
// (a puppet of no known maker, a locker let to a member since struck off),
// and the list would look whole while it is not: those rows are kept, with
// nothing in the record's columns. A record asked for by a value ("made by
// a maker") still keeps only the rows that refer to it.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& rows_of_no_record_databases() {
  static const std::vector<OwnDatabase> databases = {
      // a puppet theatre's puppets and their makers; two puppets came with
      // no maker noted, one was made by a maker no longer listed
      {"puppet_theatre",
       {"CREATE TABLE makers (maker_id INTEGER PRIMARY KEY, maker_name TEXT, workshop_town TEXT)",
        "INSERT INTO makers VALUES (1, 'Ilse Vranken', 'Ghent'), (2, 'Tomas Brandt', 'Bremen'), (3, 'Noor "
        "Haddou', 'Lille')",
        "CREATE TABLE puppets (puppet_id INTEGER PRIMARY KEY, puppet_name TEXT, height_cm INTEGER, maker_id "
        "INTEGER)",
        "INSERT INTO puppets VALUES (1, 'Old Fox', 60, 1), (2, 'Moon Girl', 45, NULL), (3, 'Baker', 50, 2), (4, "
        "'Crow', 35, 7), (5, 'King Reynard', 70, 1), (6, 'Sailor', 40, NULL)"},
       "Show the puppet name and maker name of every puppet.\ten\tSELECT p.puppet_name, m.maker_name FROM puppets "
       "p LEFT JOIN makers m ON p.maker_id = m.maker_id\n"
       "List the height and maker name of all puppets.\ten\tSELECT p.height_cm, m.maker_name FROM puppets p LEFT "
       "JOIN makers m ON p.maker_id = m.maker_id\n"},
      // a swimming pool's lockers and the members they are let to
      {"pool_lockers",
       {"CREATE TABLE MEMBERS (MEMBER_ID INTEGER PRIMARY KEY, MEMBER_NAME TEXT, JOINED_YEAR INTEGER)",
        "INSERT INTO MEMBERS VALUES (1, 'Greta Lind', 2019), (2, 'Omar Faris', 2021), (3, 'Ada Novak', 2022)",
        "CREATE TABLE LOCKERS (LOCKER_ID INTEGER PRIMARY KEY, LOCKER_NO TEXT, ROW_NAME TEXT, MEMBER_ID INTEGER)",
        "INSERT INTO LOCKERS VALUES (1, 'L-01', 'North', 1), (2, 'L-02', 'North', NULL), (3, 'L-03', 'North', 3), "
        "(4, 'L-04', 'South', 12), (5, 'L-05', 'South', 2), (6, 'L-06', 'South', NULL)"},
       "List the locker number and member name of all lockers.\ten\tSELECT l.LOCKER_NO, m.MEMBER_NAME FROM LOCKERS "
       "l LEFT JOIN MEMBERS m ON l.MEMBER_ID = m.MEMBER_ID\n"
       "Show the row name and member name of each locker.\ten\tSELECT l.ROW_NAME, m.MEMBER_NAME FROM LOCKERS l "
       "LEFT JOIN MEMBERS m ON l.MEMBER_ID = m.MEMBER_ID\n"
       "Which members have lockers in the South row?\ten\tSELECT m.MEMBER_NAME FROM LOCKERS l JOIN MEMBERS m ON "
       "l.MEMBER_ID = m.MEMBER_ID WHERE l.ROW_NAME = 'South'\n"},
  };
  return databases;
}

class RowsOfNoRecordAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(RowsOfNoRecordAsks, rows_of_no_record_databases())

}  // namespace
