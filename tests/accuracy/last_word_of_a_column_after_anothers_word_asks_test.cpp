// "list libraries name and their opened year sorted by opened year": the
// year is the one the column Opened holds. Taken alone for the last word of
// the librarians' hire_year, it joined the librarians, whom no word names,
// and the libraries came once per librarian with a hire year beside them.
// Such a noun is left unread and the ask declined. Scored against
// hand-written SQL on SQLite.
#include <gtest/gtest.h>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

class LastWordOfAColumnAfterAnothersWord : public own_database::AskSuite {};

TEST_F(LastWordOfAColumnAfterAnothersWord, NoTableIsJoinedForTheNounOfAnotherColumnsPhrase) {
  const OwnDatabase libraries{
      "town_libraries",
      {"CREATE TABLE libraries (library_id INTEGER PRIMARY KEY, name TEXT, opened INTEGER, town TEXT)",
       "CREATE TABLE librarians (librarian_id INTEGER PRIMARY KEY, name TEXT, library_id INTEGER REFERENCES "
       "libraries(library_id), hire_year INTEGER)",
       "INSERT INTO libraries VALUES (1, 'Elm Street Library', 1921, 'Corran'), (2, 'Harbour Reading Room', 1899, "
       "'Pell'), (3, 'Moss Lane Library', 1964, 'Corran'), (4, 'North Gate Library', 2008, 'Tarby')",
       "INSERT INTO librarians VALUES (1, 'Ada Crest', 1, 2011), (2, 'Bo Hale', 1, 2019), (3, 'Cy Marsh', 2, 2003), "
       "(4, 'Di Roe', 3, 2015), (5, 'Ed Tull', 3, 2021), (6, 'Flo Vint', 4, 2009)"},
      "list libraries name and their opened year sorted by opened year\ten\tSELECT name, opened FROM libraries ORDER "
      "BY opened\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(libraries, dir_), "");
}

}  // namespace
