// The parse driver: lines kept and dropped, records of parsed sentences, the
// bounded store of handled sentence texts, escaped headings and the printed
// records of `zembrota parse --svo`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "svo_test_support.h"

namespace zembrota::svo_reader {
namespace {

class Driver : public svotest::PipelineTest {};

TEST_F(Driver, EmptyAskGivesNothing) {
  auto ask = parse("en", "");
  EXPECT_TRUE(ask.SVO_structures_in_all_ask_sentences_info_list.empty());
  EXPECT_EQ(ask.nlp, nullptr);
  EXPECT_EQ(ask.locale, std::nullopt);
}

TEST_F(Driver, CommentQuotedAndPeriodOnlyLinesAreDropped) {
  auto ask = parse("en", "Show the open orders.\n# a comment\n'quoted line\n...\n\"another\"");
  const auto& records = ask.SVO_structures_in_all_ask_sentences_info_list;
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].sentence_text, "Show the open orders.");
  EXPECT_TRUE(records[0].sentence_doc);
  EXPECT_EQ(records[0].SVO_structure_text, "");
  EXPECT_FALSE(records[0].replay_existing_NLAnswer);
  EXPECT_EQ(ask.locale, "en");
}

TEST_F(Driver, SentencesOfOneLineAreSegmented) {
  auto ask = parse("en", "Show the orders. List the vendors.");
  ASSERT_EQ(ask.SVO_structures_in_all_ask_sentences_info_list.size(), 2u);
  EXPECT_EQ(ask.SVO_structures_in_all_ask_sentences_info_list[1].sentence_text, "List the vendors.");
}

TEST_F(Driver, HeadingAndTablesEscapeTheSentence) {
  auto ask = parse("en", "Show the <script>alert(1)</script> orders.");
  ASSERT_FALSE(ask.SVO_structures_in_all_ask_sentences_info_list.empty());
  const std::string& html = ask.SVO_structures_in_all_ask_sentences_info_list[0].sentence_doc_as_html;
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("<h3>Syntactic Structure</h3><hr>"), std::string::npos);
}

TEST_F(Driver, CallersListOfHandledTexts) {
  std::vector<std::string> handled;
  zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(nullptr, svotest::sentence_record("en"), "Show the orders. List the vendors.",
                                        nullptr, nullptr,
                                        {.use_db_query_in_nlp_if_available = false,
                                         .sentences_text_to_parse_for_all_sentences = &handled});
  EXPECT_EQ(handled, (std::vector<std::string>{"Show the orders.", "List the vendors."}));
}

TEST(HandledTexts, BoundedPerChatAndInChats) {
  zembrota::ask_answerer::HandledSentenceTexts texts(3, 2);
  for (int k = 0; k < 5; ++k) texts.append("chat:1", "s" + std::to_string(k));
  EXPECT_EQ(texts.snapshot("chat:1"), (std::vector<std::string>{"s2", "s3", "s4"}));
  texts.append("chat:2", "a");
  texts.append("chat:1", "s5");  // chat 1 used last
  texts.append("chat:3", "b");   // drops chat 2, the least recently used
  EXPECT_TRUE(texts.snapshot("chat:2").empty());
  EXPECT_EQ(texts.snapshot("chat:1").back(), "s5");
  EXPECT_EQ(texts.snapshot("chat:3"), std::vector<std::string>{"b"});
}

TEST_F(Driver, PrintedRecords) {
  std::ostringstream text, json;
  EXPECT_EQ(zembrota::ask_answerer::print_svo_sentence_records(text, "Show the customers and create a bar chart of their sales.", "en"), 0);
  EXPECT_NE(text.str().find("# sentence 2: create a bar chart of their sales"), std::string::npos);
  EXPECT_NE(text.str().find("objects:           ['sales']"), std::string::npos);
  EXPECT_EQ(zembrota::ask_answerer::print_svo_sentence_records(json, "Muestra los pedidos del cliente Acme.", "es", {.json = true}), 0);
  auto parsed = nlohmann::json::parse(json.str());
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0]["SVO_sub_sentences_structures_in_a_sentence"][0]["verbs"], nlohmann::json::array({"Muestra"}));
  std::ostringstream bad;
  EXPECT_EQ(zembrota::ask_answerer::print_svo_sentence_records(bad, "Montrez les commandes.", "fr"), 1);
  EXPECT_NE(bad.str().find("error:"), std::string::npos);
}

}  // namespace
}  // namespace zembrota::svo_reader
