// The parse driver: lines kept and dropped, records of parsed sentences, the
// bounded store of handled sentence texts, escaped headings and the printed
// records of `zembrota parse --svo`.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "svo_test_support.h"

namespace zembrota::svo_reader {
namespace {

// Feeds asks through parse_NL_sentence_into_SVO_structures and checks the records, log lines, HTML
// and printed text that come out. Most tests take their pipelines from the shared fixture. Those
// that need particular options call the parse function directly, with database queries in the
// parse turned off. The store of handled texts is tested by itself, with no pipeline. One test
// replaces the log sink and threshold, which outlive a single call, so it sets them again after
// each reading.
class Driver : public svotest::PipelineTest {};

// With no text there is neither a pipeline nor a locale in the result, even though a language was
// given. A caller has to check for null before using either.
TEST_F(Driver, EmptyAskGivesNothing) {
  auto ask = parse("en", "");
  EXPECT_TRUE(ask.SVO_structures_in_all_ask_sentences_info_list.empty());
  EXPECT_EQ(ask.nlp, nullptr);
  EXPECT_EQ(ask.locale, std::nullopt);
}

// Five lines go in and one record comes out. The line opened by a single quote is never closed, so
// the opening mark is enough to drop it.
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

// The ask has no line break, so the second record can only come from splitting the line into
// sentences. Each sentence keeps its own period.
TEST_F(Driver, SentencesOfOneLineAreSegmented) {
  auto ask = parse("en", "Show the orders. List the vendors.");
  ASSERT_EQ(ask.SVO_structures_in_all_ask_sentences_info_list.size(), 2u);
  EXPECT_EQ(ask.SVO_structures_in_all_ask_sentences_info_list[1].sentence_text, "List the vendors.");
}

TEST_F(Driver, HeadingAndTablesEscapeTheSentence) {
  // The account is asked for explicitly because a plain record gets none by default. Without it,
  // the search for a raw script tag below would have no heading or tables to look through.
  auto ask = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
      nullptr, svotest::sentence_record("en"), "Show the <script>alert(1)</script> orders.", nullptr, nullptr,
      {.use_db_query_in_nlp_if_available = false, .describe_parse = true});
  ASSERT_FALSE(ask.SVO_structures_in_all_ask_sentences_info_list.empty());
  const std::string& html = ask.SVO_structures_in_all_ask_sentences_info_list[0].sentence_doc_as_html;
  EXPECT_EQ(html.find("<script>"), std::string::npos);
  EXPECT_NE(html.find("<h3>Syntactic Structure</h3><hr>"), std::string::npos);
}

// The ask read with and without the HTML account of its parse: the same
// records and the same log lines at levels 1 and 2; the account only when
// described, and by default only for a sentence that shows its composition.
TEST_F(Driver, AccountOfTheParseIsMadeOnlyWhenShown) {
  struct Case {
    const char* lang;
    const char* ask;
  };
  const Case cases[] = {
      {"en", "Show the customers and create a bar chart of their sales."},
      {"en", "List the orders of customers who live in Madrid because they are late."},
      {"en", "How many products cost more than 10?"},
      {"es", "Muestra los pedidos del cliente Acme."},
      {"es", "¿Cuáles son los nombres de los clientes que no son de Madrid?"},
  };
  struct Reading {
    std::vector<std::string> records, log;
    std::vector<std::string> html;
  };
  auto read = [](const Case& c, int log_level, const hostkit::Record& sentence, std::optional<bool> describe) {
    Reading out;
    hostkit::set_log_threshold_source([log_level] { return log_level; });
    // The sink writes into the local result by reference, so it must be replaced before the lambda
    // returns. Otherwise a later log line would write to a dead object.
    hostkit::set_log_sink([&out](int, const std::string& line, std::string_view) { out.log.push_back(line); });
    std::vector<std::string> handled;  // no text of an earlier reading is looked up again
    auto ask = zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
        nullptr, sentence, c.ask, nullptr, nullptr,
        {.use_db_query_in_nlp_if_available = false, .sentences_text_to_parse_for_all_sentences = &handled,
         .describe_parse = describe});
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
    hostkit::set_log_threshold_source({});
    for (const auto& record : ask.SVO_structures_in_all_ask_sentences_info_list) {
      auto j = record.to_json();
      // The HTML is the one field meant to differ between readings, so it is taken out before the
      // records are compared. It is kept in a list of its own, where index k belongs to record k.
      j.erase("sentence_doc_as_html");
      out.records.push_back(j.dump());
      out.html.push_back(record.sentence_doc_as_html);
    }
    return out;
  };
  hostkit::Record shown = svotest::sentence_record("");
  shown.set("show_nl_sentence_composition", hostkit::Value(true));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ask);
    hostkit::Record plain = svotest::sentence_record(c.lang);
    shown.set("nl_sentence_language", hostkit::Value(c.lang));
    read(c, 1, plain, true);  // what is loaded once is logged once
    for (int level : {1, 2}) {
      const Reading described = read(c, level, plain, true);
      const Reading bare = read(c, level, plain, false);
      // Two empty readings would compare equal and the loop over the HTML would never run, so at
      // least one record is required first.
      ASSERT_FALSE(described.records.empty());
      EXPECT_EQ(bare.records, described.records);
      EXPECT_EQ(bare.log, described.log);
      for (std::size_t k = 0; k < bare.html.size(); ++k) {
        EXPECT_NE(described.html[k].find("<h3>Syntactic Structure</h3>"), std::string::npos);
        EXPECT_EQ(bare.html[k].find("Syntactic Structure"), std::string::npos);
        EXPECT_EQ(bare.html[k].find("<svg"), std::string::npos);
      }
      // With no choice given, the sentence record decides: the plain one reads like the bare
      // reading, and the one with the composition flag gets the heading.
      EXPECT_EQ(read(c, level, plain, std::nullopt).html, bare.html);
      for (const auto& html : read(c, level, shown, std::nullopt).html)
        EXPECT_NE(html.find("<h3>Syntactic Structure</h3>"), std::string::npos);
    }
  }
}

// The list passed in receives each sentence, not the whole ask, in the order written.
TEST_F(Driver, CallersListOfHandledTexts) {
  std::vector<std::string> handled;
  zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(nullptr, svotest::sentence_record("en"), "Show the orders. List the vendors.",
                                        nullptr, nullptr,
                                        {.use_db_query_in_nlp_if_available = false,
                                         .sentences_text_to_parse_for_all_sentences = &handled});
  EXPECT_EQ(handled, (std::vector<std::string>{"Show the orders.", "List the vendors."}));
}

TEST(HandledTexts, BoundedPerChatAndInChats) {
  // Three texts are kept per chat, and two chats. Five appends, s0 to s4, therefore push out s0
  // and s1.
  zembrota::ask_answerer::HandledSentenceTexts texts(3, 2);
  for (int k = 0; k < 5; ++k) texts.append("chat:1", "s" + std::to_string(k));
  EXPECT_EQ(texts.snapshot("chat:1"), (std::vector<std::string>{"s2", "s3", "s4"}));
  texts.append("chat:2", "a");
  texts.append("chat:1", "s5");  // chat 1 used last
  texts.append("chat:3", "b");   // drops chat 2, the least recently used
  // A dropped chat reads as an empty list, just as one with no texts would, and not as an error.
  EXPECT_TRUE(texts.snapshot("chat:2").empty());
  EXPECT_EQ(texts.snapshot("chat:1").back(), "s5");
  EXPECT_EQ(texts.snapshot("chat:3"), std::vector<std::string>{"b"});
}

TEST_F(Driver, PrintedRecords) {
  std::ostringstream text, json;
  EXPECT_EQ(zembrota::ask_answerer::print_svo_sentence_records(text, "Show the customers and create a bar chart of their sales.", "en"), 0);
  // One written sentence with two requests is printed as two numbered parts, so the chart request
  // appears as sentence 2.
  EXPECT_NE(text.str().find("# sentence 2: create a bar chart of their sales"), std::string::npos);
  EXPECT_NE(text.str().find("objects:           ['sales']"), std::string::npos);
  EXPECT_EQ(zembrota::ask_answerer::print_svo_sentence_records(json, "Muestra los pedidos del cliente Acme.", "es", {.json = true}), 0);
  // The parser throws on anything but one complete JSON document, so stray text in the output
  // would fail the test here.
  auto parsed = nlohmann::json::parse(json.str());
  ASSERT_EQ(parsed.size(), 1u);
  // The verb is kept as written, capital letter and ending included, and not reduced to its
  // infinitive.
  EXPECT_EQ(parsed[0]["SVO_sub_sentences_structures_in_a_sentence"][0]["verbs"], nlohmann::json::array({"Muestra"}));
  std::ostringstream bad;
  // An unsupported language gives return code 1 and a message in the same output stream. No
  // exception reaches the caller.
  EXPECT_EQ(zembrota::ask_answerer::print_svo_sentence_records(bad, "Montrez les commandes.", "fr"), 1);
  EXPECT_NE(bad.str().find("error:"), std::string::npos);
}

}  // namespace
}  // namespace zembrota::svo_reader
