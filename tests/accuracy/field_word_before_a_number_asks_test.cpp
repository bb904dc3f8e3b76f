// A column named by one word that the tagger reads as an adverb or an
// adjective ("round"), said after a preposition and right before a number
// ("the questions of round 2"), labels that number: the records are those
// whose column holds it. Read as an adverb, the word and its number were
// left unread and the ask declined. On SQLite, PostgreSQL and MariaDB.
#include <gtest/gtest.h>

#include <vector>

#include "own_database.h"

namespace {

using own_database::OwnDatabase;

const std::vector<OwnDatabase>& quiz_databases() {
  static const std::vector<OwnDatabase> databases = {
      {"pub_quiz",
       {"CREATE TABLE question (question_id INTEGER PRIMARY KEY, prompt TEXT, round INTEGER, points INTEGER, category "
        "TEXT)",
        "INSERT INTO question VALUES (1, 'Capital of Peru', 1, 2, 'Geography'), (2, 'Longest river', 1, 3, "
        "'Geography'), (3, 'Author of Emma', 2, 2, 'Books'), (4, 'Year of the moon landing', 2, 5, 'History'), (5, "
        "'Smallest planet', 3, 3, 'Science'), (6, 'Boiling point of water', 3, 1, 'Science')"},
       "List the prompts of round 2.\ten\tSELECT prompt FROM question WHERE round = 2\n"
       "Show the questions in round 3.\ten\tSELECT prompt FROM question WHERE round = 3\n"
       "What are the points of the questions of round 1?\ten\tSELECT points FROM question WHERE round = 1\n"
       "Give the categories of questions from round 2\ten\tSELECT category FROM question WHERE round = 2\n"},
  };
  return databases;
}

class FieldWordBeforeANumberAsks : public own_database::AskSuite {};

OWN_DATABASE_EVERY_ASK_ANSWERED(FieldWordBeforeANumberAsks, quiz_databases())

}  // namespace
