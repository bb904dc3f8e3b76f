// The chat page's chunk stream on the demo database with a scripted
// answering entry: the chunks for 0, 1 and 3 sentences, the model-download
// notice, a failing sentence among others, an incomplete entry result, the
// joined page, and the page's session (closed when the page ends or is
// dropped, no transaction held between steps), and the chat a page was
// handed just after reading it.
#include <atomic>
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "answer_page/page_fixture.h"
#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/platform/pipeline_fetcher/fetch.h"
#include "modules/nlp/platform/result_views/page_blocks.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"
#include "support/log_capture.h"

namespace pagetest {
namespace {

const std::string kSeparator = "<div style=\"margin:20px 0;border-top:9px solid var(--pn-border-secondary,#d1d5db);\"></div>";

std::string eid(const hostkit::Record& r) { return r.get("eid").to_text(); }

std::vector<std::string> sentence_block(const hostkit::Record& s, const std::string& answer) {
  return {"<!--pn-sentence:" + eid(s) + ":start-->",
          ap::_editable_fields_row(s.get("eid"), s.get("nl_sentence").to_text(), "", true),
          "<!--pn-sentence-answer:" + eid(s) + ":start-->",
          answer,
          "<!--pn-sentence-answer:" + eid(s) + ":end-->",
          "<!--pn-sentence:" + eid(s) + ":end-->"};
}

std::string answer_of(const hostkit::Record& s) { return "<p>answer of " + eid(s) + "</p>"; }

// Stores `text` in one field of a stored sentence.
void store_sentence_field(const hostkit::Record& stored, const char* field, const std::string& text) {
  hostkit::Session session(hostkit::db::get_engine());
  auto sentence = *session.get(hostkit::host_models().NLSentence, stored.get("eid"));
  sentence.set(field, text);
  session.update(sentence);
  session.commit();
}

using ChatPage = PageHost;

TEST_F(ChatPage, NoSentencesGiveTheTwoOpeningChunksOnly) {
  const auto chat = make_chat({});
  EXPECT_EQ(drain(ap::iter_nlchat_custom_view_content(chat)),
            (std::vector<std::string>{"<!--stream_start-->", "<!--pn-nlchat-sentences:-->"}));
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ChatPage, OneAndThreeSentencesInEidOrderWithSeparatorsBetween) {
  {
    const auto chat = make_chat({"how many orders are there"});
    std::vector<std::string> expected{"<!--stream_start-->", "<!--pn-nlchat-sentences:" + eid(sentences_[0]) + "-->"};
    for (auto& c : sentence_block(sentences_[0], answer_of(sentences_[0]))) expected.push_back(c);
    EXPECT_EQ(drain(ap::iter_nlchat_custom_view_content(chat)), as_one_page(expected));
  }
  {
    const auto chat = make_chat({"list customers", "show products", "count invoices"});
    std::vector<std::string> expected{"<!--stream_start-->", "<!--pn-nlchat-sentences:" + eid(sentences_[0]) + "," +
                                                                 eid(sentences_[1]) + "," + eid(sentences_[2]) + "-->"};
    for (std::size_t i = 0; i < 3; ++i) {
      if (i > 0) expected.push_back(kSeparator);
      for (auto& c : sentence_block(sentences_[i], answer_of(sentences_[i]))) expected.push_back(c);
    }
    EXPECT_EQ(drain(ap::iter_nlchat_custom_view_content(chat)), as_one_page(expected));
  }
}

TEST_F(ChatPage, CallingDoesNoWorkAndFieldsComeBeforeTheAnswer) {
  const auto chat = make_chat({"list customers"});
  auto source = ap::iter_nlchat_custom_view_content(chat);
  EXPECT_EQ(ap::open_page_sessions(), 0);
  EXPECT_EQ(*source(), "<!--stream_start-->");
  EXPECT_EQ(ap::open_page_sessions(), 0);  // settings only
  source();                                // the sentence ids: the session is open now
  EXPECT_EQ(ap::open_page_sessions(), 1);
  source();  // start marker
  source();  // fields row
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(*source(), "<!--pn-sentence-answer:" + eid(sentences_[0]) + ":start-->");
  EXPECT_EQ(calls_.size(), 1u);
  drain(source);
  EXPECT_EQ(ap::open_page_sessions(), 0);
}

TEST_F(ChatPage, NoticeNamesTheMissingPipelinesOnceSortedWithAnEmptyCache) {
  testsupport::TempDir cache;
  testsupport::ScopedEnv xdg("XDG_CACHE_HOME", cache.path().string());
  zembrota::pipeline_fetcher::set_installed_model_finder_for_testing([](std::string_view) { return std::filesystem::path(); });
  write_nlp_settings("enable_nlp_using_external_libraries = True");
  // "" counts as English, "fr" has no pipeline, two Spanish sentences name one.
  const auto chat = make_chat({"a", "b", "c", "d", "e"}, {"es", "", "fr", "en", "es"});
  const auto chunks = drain(ap::iter_nlchat_custom_view_content(chat));
  zembrota::pipeline_fetcher::set_installed_model_finder_for_testing({});
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks[2],
            "<div style=\"padding:10px 14px;margin:8px 0;border-radius:6px;background:#fff8e1;border:1px solid #f0c36d;"
            "color:#7a5b00;font-size:0.9em\">\u23f3 Downloading the language model(s) needed to answer this chat: "
            "en_core_web_trf, es_dep_news_trf. This is a one-time download and may take several minutes.</div>");
  EXPECT_EQ(chunks[3], "<!--pn-sentence:" + eid(sentences_[0]) + ":start-->");
}

TEST_F(ChatPage, NoNoticeWhenEveryPipelineIsPackaged) {
  write_nlp_settings("enable_nlp_using_external_libraries = False");
  const auto chat = make_chat({"a", "b"}, {"en", "es"});
  const auto chunks = drain(ap::iter_nlchat_custom_view_content(chat));
  ASSERT_GE(chunks.size(), 3u);
  EXPECT_EQ(chunks[2], "<!--pn-sentence:" + eid(sentences_[0]) + ":start-->");
}

TEST_F(ChatPage, FailedSecondOfThreeGetsTheCardAndTheThirdGoesOnFromTheFirst) {
  const auto chat = make_chat({"list customers", "show products", "count invoices"});
  const long long older = add_answer(sentences_[1], 0.5);
  const long long latest = add_answer(sentences_[1], 0.8);
  fail_at_ = {1};
  testsupport::LogCapture log;
  const auto chunks = drain(ap::iter_nlchat_custom_view_content(chat));

  const std::string card = ap::_render_sentence_error_card(sentences_[1].get("eid"), nullptr);
  std::vector<std::string> expected{"<!--stream_start-->", "<!--pn-nlchat-sentences:" + eid(sentences_[0]) + "," +
                                                               eid(sentences_[1]) + "," + eid(sentences_[2]) + "-->"};
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) expected.push_back(kSeparator);
    for (auto& c : sentence_block(sentences_[i], i == 1 ? card : answer_of(sentences_[i]))) expected.push_back(c);
  }
  EXPECT_EQ(chunks, as_one_page(expected));

  // The message line and the traceback line, which names the types of the
  // whole chain.
  EXPECT_EQ(log.count("An error has occurred answering NLSentence " + eid(sentences_[1]) +
                      " in iter_nlchat_custom_view_content -- skipping to the next sentence: the pass of sentence " +
                      eid(sentences_[1]) + " failed"),
            1u);
  EXPECT_EQ(log.count("std::runtime_error: the pass of sentence " + eid(sentences_[1]) +
                      " failed; caused by std::invalid_argument: no such column: total"),
            1u);
  EXPECT_EQ(log.lines().size(), 2u) << log.text();

  EXPECT_EQ(confidence_of(latest), 0.0);
  EXPECT_EQ(confidence_of(older), 0.5);

  // Sentence 3 was handed what sentence 1 left: its pool, its schema group,
  // its connector and the one delimit structure it added (sentence 2's half
  // refill undone).
  ASSERT_EQ(calls_.size(), 3u);
  const long long first = sentences_[0].get("eid").as_int();
  EXPECT_EQ(calls_[1].pool, pools_.at(first).get());
  EXPECT_EQ(calls_[2].pool, pools_.at(first).get());
  EXPECT_EQ(calls_[2].schema_groups, 1u);
  EXPECT_EQ(calls_[2].connector_alias, "after " + std::to_string(first));
  EXPECT_EQ(calls_[2].delimits, 1u);
}

TEST_F(ChatPage, AnIncompleteEntryResultFailsThatSentenceOnly) {
  const auto chat = make_chat({"list customers", "show products"});
  incomplete_at_ = {0};
  testsupport::LogCapture log;
  const std::string page = ap::get_nlchat_custom_view_content(chat);
  EXPECT_NE(page.find(ap::_render_sentence_error_card(hostkit::Value(), nullptr)), std::string::npos);
  EXPECT_EQ(page.find(answer_of(sentences_[0])), std::string::npos);
  EXPECT_NE(page.find(answer_of(sentences_[1])), std::string::npos);
  EXPECT_TRUE(log.contains("IncompleteAnswerError: the answering entry returned no sentence schemas"));
  ASSERT_EQ(calls_.size(), 2u);
  EXPECT_EQ(calls_[1].schema_groups, 0u);
  EXPECT_EQ(calls_[1].connector_alias, "local_app_db");
}

TEST_F(ChatPage, FirstSentenceStartsFromTheDefaultDatabaseAndAnEmptyPool) {
  const auto chat = make_chat({"list customers"});
  drain(ap::iter_nlchat_custom_view_content(chat));
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].connector_alias, "local_app_db");
  EXPECT_NE(calls_[0].pool, nullptr);
  EXPECT_EQ(calls_[0].schema_groups, 0u);
  EXPECT_EQ(calls_[0].delimits, 0u);
}

TEST_F(ChatPage, AChatJustReadServesTheFirstAnswersScopeAndTheLaterAnswersReadTheChat) {
  using Connectors = std::optional<std::set<std::int64_t>>;
  const auto store_connectors = [](const hostkit::Record& chat, const std::string& list) {
    auto c = hostkit::db::get_engine()->connect();
    c->execute("UPDATE pn_nlchat SET scope_db_connector_eids = '" + list + "' WHERE eid = " + eid(chat));
    c->commit();
  };
  std::atomic<int> chat_reads{0};
  hostkit::db::set_statement_observer([&chat_reads](const hostkit::db::SentStatement& s) {
    if (s.text.rfind("SELECT", 0) == 0 && s.text.find("pn_nlchat") != std::string::npos) ++chat_reads;
  });
  for (const bool just_read : {true, false}) {
    SCOPED_TRACE(just_read ? "the chat just read" : "a chat handed without that note");
    const auto chat = make_chat({"list customers", "show products", "count invoices"});
    std::vector<Connectors> seen;
    ap::AnsweringServices wrapped;
    wrapped.answer = [&, inner = ap::answering_services().answer](const hostkit::Record& sentence,
                                                                    const ap::SentenceAnswerRequest& request) {
      seen.push_back(zembrota::scope_resolver::resolve_chat_scope(sentence).db_connector_eids);
      // A scope saved while a sentence is answered applies to the next one.
      store_connectors(chat, "[" + std::to_string(seen.size()) + "]");
      return inner(sentence, request);
    };
    const ap::AnsweringServices scripted = ap::install_answering_services(wrapped);
    chat_reads = 0;
    drain(ap::iter_nlchat_custom_view_content(chat, {.chat_just_read = just_read}));
    ap::install_answering_services(scripted);
    EXPECT_EQ(seen, (std::vector<Connectors>{std::nullopt, std::set<std::int64_t>{1}, std::set<std::int64_t>{2}}));
    EXPECT_EQ(chat_reads.load(), just_read ? 2 : 3);
  }
  hostkit::db::set_statement_observer({});
}

TEST_F(ChatPage, PageIsTheJoinedStream) {
  const auto chat = make_chat({"list customers", "show products", "count invoices"});
  fail_at_ = {2};
  std::string joined;
  for (const auto& c : drain(ap::iter_nlchat_custom_view_content(chat))) joined += c;
  fail_at_ = {2};
  EXPECT_EQ(ap::get_nlchat_custom_view_content(chat), joined);
}

// The network stream's source: the same text in chunks cut only where work
// comes next (the start marker alone, then up to each answer), a failing
// answer's card in place.
TEST_F(ChatPage, JoinedSourceCutsOnlyBeforeWork) {
  const auto chat = make_chat({"list customers", "show products", "count invoices"});
  fail_at_ = {1};
  std::string page;
  for (const auto& c : drain(ap::iter_nlchat_custom_view_content(chat))) page += c;
  fail_at_ = {1};
  calls_.clear();
  auto source = ap::iter_nlchat_custom_view_content_joined(chat);
  std::vector<std::string> chunks;
  std::vector<std::size_t> answered_before;
  while (auto chunk = source()) {
    answered_before.push_back(calls_.size());
    chunks.push_back(*chunk);
  }
  ASSERT_EQ(chunks.size(), 5u);
  EXPECT_EQ(chunks[0], "<!--stream_start-->");
  EXPECT_EQ(answered_before, (std::vector<std::size_t>{0, 0, 1, 2, 3}));
  EXPECT_EQ(chunks[1].rfind("<!--pn-nlchat-sentences:", 0), 0u);
  EXPECT_TRUE(chunks[1].ends_with(as_one_page(ap::_editable_fields_row(sentences_[0].get("eid"), "list customers", "", true))));
  EXPECT_TRUE(chunks[4].ends_with("<!--pn-sentence:" + eid(sentences_[2]) + ":end-->"));
  std::string joined;
  for (const auto& c : chunks) joined += c;
  EXPECT_EQ(joined, page);
  EXPECT_EQ(ap::open_page_sessions(), 0);

  const auto empty_chat = make_chat({});
  EXPECT_EQ(drain(ap::iter_nlchat_custom_view_content_joined(empty_chat)),
            (std::vector<std::string>{"<!--stream_start-->", "<!--pn-nlchat-sentences:-->"}));
}

// A browser that shows the chat already names the last sentence it shows
// and the blocks it holds: every sentence is answered (later ones build on
// the earlier), only the later ones are sent, and no block it holds is sent
// again.
TEST_F(ChatPage, ABrowserThatShowsTheChatGetsTheLaterSentencesWithoutTheBlocksItHolds) {
  const auto chat = make_chat({"list customers", "show products", "count invoices"});
  const std::string row = ap::_editable_fields_row(sentences_[2].get("eid"), "count invoices", "", true);
  const std::string style = row.substr(row.find("<style>"), row.find("</style>") + 8 - row.find("<style>"));
  const std::string id = zembrota::result_views::page_block_id(style);
  ASSERT_FALSE(id.empty()) << "the field's rules are a page block";
  const auto later = drain(ap::iter_nlchat_custom_view_content(
      chat, {.blocks_in_browser = {id}, .after_sentence = sentences_[1].get("eid").as_int()}));
  std::vector<std::string> expected{"<!--stream_start-->", "<!--pn-nlchat-sentences:" + eid(sentences_[0]) + "," +
                                                               eid(sentences_[1]) + "," + eid(sentences_[2]) + "-->",
                                    kSeparator};
  for (auto& c : sentence_block(sentences_[2], answer_of(sentences_[2]))) expected.push_back(c);
  expected[4] = zembrota::result_views::PageBlocks({id}).send(expected[4]);
  EXPECT_EQ(later, expected);
  EXPECT_EQ(later[4].find("<style"), std::string::npos);
  ASSERT_EQ(calls_.size(), 3u) << "every sentence answered";
  EXPECT_EQ(calls_[2].schema_groups, 2u) << "the third built on the first two";
}

// A browser that shows a chat the page answered whole adds sentences to it:
// the earlier sentences are not answered again (their stored queries would
// run again), and the new ones build on the state they left, as they would
// on a page that answered them all.
TEST_F(ChatPage, AnAddedSentenceStartsFromTheStateThePageOfTheWholeChatLeft) {
  const auto chat = make_chat({"list customers", "show products"});
  drain(ap::iter_nlchat_custom_view_content_joined(chat));
  ASSERT_EQ(calls_.size(), 2u);
  for (const char* text : {"count invoices", "and their totals"}) {
    const std::size_t shown = sentences_.size();
    const long long last_shown = sentences_.back().get("eid").as_int();
    add_sentence(chat, text);
    calls_.clear();
    const auto later = drain(ap::iter_nlchat_custom_view_content(chat, {.after_sentence = last_shown}));
    ASSERT_EQ(calls_.size(), 1u) << text << ": only the new sentence is answered";
    EXPECT_EQ(calls_[0].sentence_eid, sentences_.back().get("eid").as_int());
    EXPECT_EQ(calls_[0].schema_groups, shown);
    EXPECT_EQ(calls_[0].delimits, shown);
    EXPECT_EQ(calls_[0].pool, pools_.at(last_shown).get());
    EXPECT_EQ(calls_[0].connector_alias, "after " + std::to_string(last_shown));
    ASSERT_GE(later.size(), 4u);
    EXPECT_EQ(later[3], "<!--pn-sentence:" + eid(sentences_.back()) + ":start-->");
  }
}

// The kept state serves only a page whose earlier sentences are those it was
// reached with: after any of these, every sentence is answered again.
TEST_F(ChatPage, AKeptStateServesOnlyTheSentencesItWasReachedWith) {
  struct Case {
    const char* what;
    std::function<void(const hostkit::Record& chat)> change;
    std::size_t shown;  // the sentences the browser shows
  };
  const Case cases[] = {
      {"an earlier sentence edited",
       [this](const hostkit::Record&) { store_sentence_field(sentences_[0], "nl_sentence", "list suppliers"); },
       2},
      {"an earlier sentence answered anew", [this](const hostkit::Record&) { add_answer(sentences_[1], 0.9); }, 2},
      {"the settings changed", [this](const hostkit::Record&) { write_nlp_settings("row_limit = 50"); }, 2},
      {"a browser that shows fewer sentences", [](const hostkit::Record&) {}, 1},
  };
  for (const Case& c : cases) {
    const auto chat = make_chat({"list customers", "show products"});
    drain(ap::iter_nlchat_custom_view_content(chat));
    c.change(chat);
    add_sentence(chat, "count invoices");
    calls_.clear();
    drain(ap::iter_nlchat_custom_view_content(chat, {.after_sentence = sentences_[c.shown - 1].get("eid").as_int()}));
    EXPECT_EQ(calls_.size(), 3u) << c.what;
  }
}

// The state is kept as the stored sentences stand once the page has answered
// them, and not kept when the chat's sentences changed meanwhile.
TEST_F(ChatPage, TheStateIsKeptAsTheSentencesStandAfterAnswering) {
  struct Case {
    const char* what;
    // Done while the page answers its first sentence.
    std::function<void(const hostkit::Record& chat)> meanwhile;
    std::size_t answered_by_the_next_page;
  };
  const Case cases[] = {
      {"answering wrote to its sentence",
       [this](const hostkit::Record&) {
         store_sentence_field(sentences_[0], "nl_sentence_name", "named while answered");
       },
       1},
      {"a sentence was added to the chat", [this](const hostkit::Record& chat) { add_sentence(chat, "show products"); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto chat = make_chat({"list customers"});
    const hostkit::Record first = sentences_[0];
    bool done = false;
    ap::AnsweringServices wrapped;
    wrapped.answer = [&, inner = ap::answering_services().answer](const hostkit::Record& sentence,
                                                                    const ap::SentenceAnswerRequest& request) {
      if (!done) c.meanwhile(chat);
      done = true;
      return inner(sentence, request);
    };
    const ap::AnsweringServices scripted = ap::install_answering_services(wrapped);
    drain(ap::iter_nlchat_custom_view_content(chat));
    ap::install_answering_services(scripted);
    add_sentence(chat, "count invoices");
    calls_.clear();
    drain(ap::iter_nlchat_custom_view_content(chat, {.after_sentence = first.get("eid").as_int()}));
    EXPECT_EQ(calls_.size(), c.answered_by_the_next_page);
  }
}

// The tools are offered when an agent setting is on, and built once per
// page when an agent first asks for them: a page whose asks no agent
// answers builds (and reads) nothing of them.
TEST_F(ChatPage, AgentToolsAreBuiltOncePerPageWhenAnAgentFirstAsksForThem) {
  const auto chat = make_chat({"a", "b", "c"});
  agent_asks_at_ = {1, 2};
  drain(ap::iter_nlchat_custom_view_content(chat));
  EXPECT_EQ(agent_tool_builds_, 0);
  EXPECT_FALSE(calls_[0].had_agent_tools);
  dir_.write("pn_config.ini", "[nlp]\nuse_agentic_planner_and_deterministic_executor = False\nuse_workflow_agent = True\n");
  zembrota::data_substrate::pn_reset_config_cache();
  agent_asks_at_.clear();
  calls_.clear();
  drain(ap::iter_nlchat_custom_view_content(chat));
  EXPECT_EQ(agent_tool_builds_, 0) << "no agent asked";
  ASSERT_EQ(calls_.size(), 3u);
  EXPECT_TRUE(calls_[2].had_agent_tools);
  agent_asks_at_ = {1, 2};
  drain(ap::iter_nlchat_custom_view_content(chat));
  EXPECT_EQ(agent_tool_builds_, 1);
}

TEST_F(ChatPage, ASettingThatIsNoTruthValueFailsTheFirstStepAndEndsThePage) {
  dir_.write("pn_config.ini", "[nlp]\nuse_workflow_agent = sometimes\n");
  zembrota::data_substrate::pn_reset_config_cache();
  const auto chat = make_chat({"a"});
  auto source = ap::iter_nlchat_custom_view_content(chat);
  EXPECT_THROW(source(), zembrota::data_substrate::ConfigValueError);
  EXPECT_EQ(source(), std::nullopt);
  EXPECT_TRUE(calls_.empty());
}

TEST_F(ChatPage, DroppingThePageMidStreamClosesItsSessionAndAnswersNoMore) {
  const auto chat = make_chat({"a", "b", "c"});
  {
    auto source = ap::iter_nlchat_custom_view_content(chat);
    for (int i = 0; i < 6; ++i) source();  // up to the first answer's start marker
    EXPECT_EQ(ap::open_page_sessions(), 1);
  }
  EXPECT_EQ(ap::open_page_sessions(), 0);
  EXPECT_EQ(calls_.size(), 1u);
}

TEST_F(ChatPage, NoTransactionIsHeldBetweenSteps) {
  const auto chat = make_chat({"a", "b"});
  add_answer(sentences_[0], 0.9);
  fail_at_ = {0};
  auto source = ap::iter_nlchat_custom_view_content(chat);
  auto writer = hostkit::db::get_engine()->connect();
  while (auto chunk = source()) {
    // A checkpoint that must wait for no reader, between every two steps.
    writer->execute("UPDATE pn_nlchat SET nl_chat_name = 'renamed' WHERE eid = :e", {{"e", chat.get("eid")}});
    writer->commit();
    const auto r = writer->execute("PRAGMA wal_checkpoint(TRUNCATE)");
    ASSERT_EQ(r.rows.at(0).at(0).as_int(), 0) << "a page step left a transaction open before: " << *chunk;
  }
}

}  // namespace
}  // namespace pagetest
