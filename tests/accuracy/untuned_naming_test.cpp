// Claims on schemas named as nobody here tuned for, on databases of the
// tests' own: a record titled by an abbreviated name ("client_nm") or, where
// the only column its suffixes prefer is a type, by the text written first
// after its keys (a firing's code), answered rightly and claimed; and what
// must stay declined: a day the statement compares nothing with, the
// extreme value alone for "the broker with the highest fee", and "who ..."
// answered by a key and a moment; a count grouped by a column that shares a
// word with what is counted is never claimed.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& untuned_titled_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pottery",
       {"CREATE TABLE client (client_id INTEGER PRIMARY KEY, client_type TEXT, client_nm TEXT, town TEXT)",
        "CREATE TABLE firing (firing_id INTEGER PRIMARY KEY, firing_code TEXT, kiln_type TEXT, hours INTEGER)",
        "INSERT INTO client VALUES (1, 'trade', 'Harl Stoneware', 'Tarvik'), (2, 'private', 'Oda Brenn', 'Lusk'), "
        "(3, 'trade', 'Clayhouse', 'Tarvik'), (4, 'private', 'Piet Vane', 'Osby')",
        "INSERT INTO firing VALUES (1, 'F-101', 'gas', 9), (2, 'F-102', 'wood', 30), (3, 'F-103', 'gas', 11), "
        "(4, 'F-104', 'electric', 7)"},
       "list the clients in Tarvik\ten\tSELECT client_nm FROM client WHERE town = 'Tarvik'\n"
       "list the firings that took more than 10 hours\ten\tSELECT firing_code FROM firing WHERE hours > 10\n"},
      // a capacity written short ("cap") beside the word of its kind
      {"ferry_decks",
       {"CREATE TABLE deck (deck_id INTEGER PRIMARY KEY, deck_nm TEXT, seat_cap INTEGER)",
        "INSERT INTO deck VALUES (1, 'Upper', 120), (2, 'Main', 340), (3, 'Lower', 90), (4, 'Sun', 60)"},
       "give the highest seat capacity among the decks\ten\tSELECT max(seat_cap) FROM deck\n"
       "which decks have a seat capacity below 100?\ten\tSELECT deck_nm FROM deck WHERE seat_cap < 100\n"},
  };
  return databases;
}

const std::vector<OwnDatabase>& untuned_declined_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"rota",
       {"CREATE TABLE wards (ward_id INTEGER PRIMARY KEY, ward_name TEXT, hours_per_week INTEGER)",
        "CREATE TABLE shifts (shift_id INTEGER PRIMARY KEY, ward_id INTEGER REFERENCES wards(ward_id), "
        "nurse TEXT, shift_day TEXT)",
        "INSERT INTO wards VALUES (1, 'Larch', 60), (2, 'Rowan', 45), (3, 'Hazel', 45)",
        "INSERT INTO shifts VALUES (1, 1, 'Ines', 'Tue'), (2, 2, 'Tobin', 'Wed'), (3, 1, 'Wren', 'Tue'), "
        "(4, 3, 'Ines', 'Fri')"},
       ""},
      {"brokerage",
       {"CREATE TABLE brokers (broker_id INTEGER PRIMARY KEY, broker_name TEXT, desk TEXT, fee_pct REAL)",
        "INSERT INTO brokers VALUES (1, 'Alder', 'North', 2.5), (2, 'Birch', 'South', 1.5), (3, 'Cedar', "
        "'North', 1.75)"},
       ""},
      {"troupe",
       {"CREATE TABLE CastMember (CastId INTEGER PRIMARY KEY, FullName TEXT, CastRole TEXT, JoinedOn DATE)",
        "INSERT INTO CastMember VALUES (1, 'Ola Strand', 'Lead', '2019-02-01'), (2, 'Kai Lunde', 'Chorus', "
        "'2020-05-11'), (3, 'Mia Holt', 'Chorus', '2021-09-30'), (4, 'Per Fjell', 'Understudy', '2022-01-14')"},
       ""},
      {"inn",
       {"CREATE TABLE guest (guest_id INTEGER PRIMARY KEY, guest_name TEXT)",
        "CREATE TABLE room (room_id INTEGER PRIMARY KEY, room_name TEXT, beds INTEGER)",
        "CREATE TABLE reservation (reservation_id INTEGER PRIMARY KEY, room_id INTEGER REFERENCES room(room_id), "
        "guest_id INTEGER, made_dt TEXT, state TEXT)",
        "INSERT INTO guest VALUES (1, 'Ines Marlow'), (2, 'Tobin Quay'), (3, 'Wren Holt')",
        "INSERT INTO room VALUES (1, 'Juniper', 2), (2, 'Thistle', 1), (3, 'Bramble', 3)",
        "INSERT INTO reservation VALUES (1, 1, 1, '2024-03-02', 'held'), (2, 2, 2, '2024-03-09', 'held'), "
        "(3, 3, 3, '2024-04-11', 'lapsed')"},
       ""},
  };
  return databases;
}

class UntunedNaming : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(UntunedNaming, untuned_titled_databases())

TEST_F(UntunedNaming, WhatTheStatementDoesNotAnswerIsDeclined) {
  const std::vector<own_database::DeclinedAsk> asks = {
      // every shift counted: the day compared with nothing
      {0, "how many shifts are on Tuesday?", "en", "Tuesday"},
      // the highest fee alone names no broker
      {1, "broker with the highest fee", "en"},
      // a reservation's key and date name no one
      {3, "who made a reservation for Juniper?", "en"},
  };
  EXPECT_EQ(own_database::claimed_among(untuned_declined_databases(), asks, dir_), "");
}

// The cast members counted, never grouped by their role (CastRole shares a
// word with them): "cast members" names the table CastMember whole, and
// the count of its rows answers; a count per role is no answer.
TEST_F(UntunedNaming, RecordsNamedWholeAreCountedNotGroupedByAColumnSharingAWord) {
  const OwnDatabase troupe{
      "troupe_count",
      {"CREATE TABLE CastMember (CastId INTEGER PRIMARY KEY, FullName TEXT, CastRole TEXT, JoinedOn DATE)",
       "INSERT INTO CastMember VALUES (1, 'Ola Strand', 'Lead', '2019-02-01'), (2, 'Kai Lunde', 'Chorus', "
       "'2020-05-11'), (3, 'Mia Holt', 'Chorus', '2021-09-30'), (4, 'Per Fjell', 'Understudy', '2022-01-14')"},
      "how many cast members are there?\ten\tSELECT count(*) FROM CastMember\n"};
  EXPECT_EQ(own_database::claimed_wrong_among(troupe, dir_), "");
}

// A column named by a phrase the ask says in a word of the same meaning
// ("birthday" of a date of birth): the word names that column, and the
// statement showing it answers.
const std::vector<OwnDatabase>& one_meaning_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"choir",
       {"CREATE TABLE singers (singer_id INTEGER PRIMARY KEY, singer_name TEXT, date_of_birth TEXT, voice TEXT)",
        "INSERT INTO singers VALUES (1, 'Ines Roca', '1990-04-02', 'alto'), (2, 'Bram Holt', '1985-11-20', 'bass'), "
        "(3, 'Lia Mont', '2001-06-15', 'soprano')"},
       "list the names and birthdays of the singers\ten\tSELECT singer_name, date_of_birth FROM singers\n"
       "give the birthday of the singer called Bram Holt\ten\tSELECT date_of_birth FROM singers WHERE "
       "singer_name = 'Bram Holt'\n"},
  };
  return databases;
}

class OneMeaningNaming : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(OneMeaningNaming, one_meaning_databases())

}  // namespace
