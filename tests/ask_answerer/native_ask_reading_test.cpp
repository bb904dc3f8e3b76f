// A record of the entry's answer read as the sentences `zembrota ask` shows:
// where the native road stopped when nothing answered, and the rows each
// composed command left in the data lake.
#include <gtest/gtest.h>

#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"

namespace {

namespace aa = zembrota::ask_answerer;
namespace sqb = zembrota::sro_query_builder;
using hostkit::Value;

// Builds answer records by hand and checks the sentences that sentences_of_record makes of them,
// without opening a database. The helpers supply a composed command, its rows, and a record that
// joins both with one sub-sentence and one native attempt; a test then overwrites the fields its
// case depends on. Commands and data lake entries pair up by position, unless command_runs gives
// the index of the entry that belongs to a command.
sqb::SRO_sentence_schema_class schema_with(const std::string& sql) {
  sqb::SRO_sentence_schema_class s;
  s.sentence_executable_command = sql;
  s.sentence_executable_command_type = "SQL";
  s.sentence_action_to_execute = "query";
  return s;
}

// An empty list still makes an entry, a frame with column n and no rows. That differs from having
// no entry at all: the first reads as an empty result, the second as a command that failed.
sqb::DataLakeEntry lake_entry(std::vector<std::vector<Value>> rows) {
  return {zembrota::Frame::from_rows({"n"}, rows)};
}

aa::RecordAnswer record(std::vector<aa::SchemaList> schemas, std::vector<sqb::DataLakeEntry> lake, bool answered) {
  aa::RecordAnswer r{.sentence_text = "list the things", .answered = answered};
  r.sub_sentences = 1;
  r.sentence_schemas = std::move(schemas);
  r.DF_DataLake = std::make_shared<sqb::DataLake>(std::move(lake));
  // The default attempt ran without a match. Cases with another ending assign a new list, which
  // replaces this attempt rather than adding to it.
  r.attempts.push_back({.method = "native_svo_sro", .outcome = aa::AttemptOutcome::Ran, .why = "nothing matched"});
  return r;
}

TEST(NativeAskReading, AnUnansweredRecordSaysWhereTheNativeRoadStopped) {
  struct Case {
    const char* name;
    aa::RecordAnswer r;
    bool executed;
    sqb::NativeAskStage stage;
    bool broken;
    std::string error_part;  // "" : no error
  };
  aa::RecordAnswer unparsed = record({}, {}, false);
  // Zero sub-sentences decides the stage before the attempt is considered: the result is Parse,
  // not Convert.
  unparsed.sub_sentences = 0;
  aa::RecordAnswer failed = record({}, {}, false);
  failed.attempts = {{.method = "native_svo_sro", .outcome = aa::AttemptOutcome::Failed, .why = "schema unreadable"}};
  // An action that answers without its composed query says why itself.
  aa::RecordAnswer played = record({{schema_with("SELECT 1")}}, {}, false);
  // Schema and lake are the same as in "the command failed"; the action alone turns the outcome
  // into one that is not broken and carries the attempt's own reason.
  played.sentence_action_to_execute = "play";
  played.attempts = {{.method = "native_svo_sro", .outcome = aa::AttemptOutcome::Ran, .why = "songs cannot be played here"}};
  aa::RecordAnswer late = record({}, {}, false);
  late.attempts = {{.method = "native_svo_sro", .outcome = aa::AttemptOutcome::Declined, .why = aa::kPastDeadlineText}};
  // The stage follows how far the record got: no sub-sentence gives Parse, no schema gives
  // Convert, a schema without a lake entry gives Execute. The broken flag separates a failure from
  // a plain lack of a match: "no schema" and "the step raised" both stop at Convert, but only the
  // second is broken.
  const std::vector<Case> cases = {
      {"nothing to parse", unparsed, true, sqb::NativeAskStage::Parse, false, "no subject, verb or object"},
      {"the step raised", failed, true, sqb::NativeAskStage::Convert, true, "schema unreadable"},
      {"past the deadline", late, true, sqb::NativeAskStage::Convert, true, aa::kPastDeadlineText},
      {"no schema", record({}, {}, false), true, sqb::NativeAskStage::Convert, false, "no database schema matches"},
      {"the command failed", record({{schema_with("SELECT 1")}}, {}, false), true, sqb::NativeAskStage::Execute, true,
       "the command failed on the database"},
      {"an action that runs no query", played, true, sqb::NativeAskStage::Execute, false, "songs cannot be played here"},
      {"composed, not run", record({{schema_with("SELECT 1")}}, {}, false), false, sqb::NativeAskStage::None, false, ""},
      // An empty result the entry did not trust still stands as the answer.
      {"empty rows", record({{schema_with("SELECT 1")}}, {lake_entry({})}, false), true, sqb::NativeAskStage::None, false,
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sentences = aa::sentences_of_record(c.r, nullptr, {.executed = c.executed});
    ASSERT_EQ(sentences.size(), 1u);
    const auto& s = sentences.front();
    EXPECT_EQ(s.failed_stage, c.stage);
    EXPECT_EQ(s.broken, c.broken);
    if (c.error_part.empty()) {
      // The message dereferences the error safely, because gtest evaluates it only when the
      // assertion fails, that is, when an error is present.
      EXPECT_FALSE(s.error.has_value()) << *s.error;
      // A sentence without an error counts as answered even though the record's own flag is false
      // in all these cases.
      EXPECT_TRUE(s.answered());
    } else {
      ASSERT_TRUE(s.error.has_value());
      EXPECT_NE(s.error->find(c.error_part), std::string::npos) << *s.error;
    }
  }
}

TEST(NativeAskReading, EachCommandTakesItsOwnRowsAndTheLimitKeepsTheCount) {
  aa::RecordAnswer r = record({{schema_with("SELECT 1"), schema_with("SELECT 2")}},
                              {lake_entry({{Value(1)}, {Value(2)}, {Value(3)}}), lake_entry({{Value(9)}})}, true);
  r.answering_method = zembrota::confidence_ledger::METHOD_NATIVE_SVO_SRO;
  r.unused_words = {"Atlantis"};
  // The limit cuts the rows handed over, not the count: the first command has three rows, so two
  // are kept and row_count stays 3.
  const auto sentences = aa::sentences_of_record(r, nullptr, {.results_row_limit = 2});
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_EQ(sentences[0].sql, "SELECT 1");
  EXPECT_EQ(sentences[0].row_count, 3);
  EXPECT_EQ(sentences[0].rows.size(), 2u);
  EXPECT_EQ(sentences[0].unused_words, std::vector<std::string>{"Atlantis"});
  EXPECT_EQ(sentences[1].sql, "SELECT 2");
  ASSERT_EQ(sentences[1].rows.size(), 1u);
  EXPECT_EQ(sentences[1].rows[0][0], Value(9));
  EXPECT_EQ(sentences[1].connector, "local_app_db");
  for (const auto& s : sentences) EXPECT_TRUE(s.answered());
}

// The commands as they ran: a failed one has no rows and says why (the lake
// holds only the rows of the one that ran), and the rows of the one that ran
// stay with its own SQL, whichever entry of the lake they are.
TEST(NativeAskReading, ACommandThatFailedHasNoRowsAndTheOneThatRanKeepsItsOwn) {
  aa::RecordAnswer r = record({{schema_with("SELECT 2")}}, {lake_entry({{Value(9)}})}, false);
  // A run holds the command, the index of its lake entry and its error. Index 0 belongs to the
  // second command here, so pairing by position would hand the value 9 to the command that failed.
  r.command_runs = {{schema_with("SELECT 1"), std::nullopt, "integer overflow"}, {schema_with("SELECT 2"), 0, std::nullopt}};
  const auto sentences = aa::sentences_of_record(r, nullptr);
  // Two sentences come out although sentence_schemas lists one command, so the runs decide which
  // sentences exist when they are present.
  ASSERT_EQ(sentences.size(), 2u);
  EXPECT_EQ(sentences[0].sql, "SELECT 1");
  EXPECT_TRUE(sentences[0].rows.empty());
  EXPECT_EQ(sentences[0].failed_stage, sqb::NativeAskStage::Execute);
  EXPECT_TRUE(sentences[0].broken);
  EXPECT_EQ(sentences[0].error.value_or(""), "the command could not be run: integer overflow");
  EXPECT_EQ(sentences[1].sql, "SELECT 2");
  ASSERT_EQ(sentences[1].rows.size(), 1u);
  EXPECT_EQ(sentences[1].rows[0][0], Value(9));
  EXPECT_FALSE(sentences[1].broken);
}

}  // namespace
