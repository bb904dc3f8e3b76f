// Asks answered through the answering entry, as the answer page answers a
// chat, on the demo company (SQLite, and PostgreSQL when it runs): every
// sentence of a chat in turn, sharing the chat's dataset pool, schema list,
// connector and delimit list. Each row checks what was recorded: one answer
// per answered sentence record, stamped with the method that answered, its
// confidence and the whole-answer retry that produced it.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>

#include "ask_fixture.h"
#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/modules.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/base/dataset_pool/dataset_pool.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "support/test_support.h"

namespace {

namespace aa = zembrota::ask_answerer;
using asktest::DemoHost;

struct QuietLog {
  // The engine's log lines are dropped unless the environment variable ENTRY_LOG is set; then they
  // go to stderr, which helps when a case fails.
  QuietLog() { hostkit::set_log_sink([](int, const std::string& l, std::string_view) { if (std::getenv("ENTRY_LOG")) std::fprintf(stderr, "%s\n", l.c_str()); }); }
  ~QuietLog() { hostkit::set_log_sink({}); }
};

// One chat answered sentence by sentence, as the answer page does.
struct ChatRun {
  // sentences, results and delimit_sizes run in parallel, one entry per text of the case. The pool
  // and the delimit list are lent to the entry by pointer and shared by the whole chat.
  std::vector<hostkit::Record> sentences;
  std::vector<aa::AnsweringResult> results;
  zembrota::dataset_pool::DatasetPool pool;
  aa::SVO_structures delimit;
  // Only the sizes are kept, because the list itself is one object that later sentences go on
  // using.
  std::vector<std::size_t> delimit_sizes;  // the caller's list after each sentence
};

struct EntryCase {
  const char* name;
  // One text may hold several sentences and then gives several records: the first case has a
  // single text and three methods.
  std::vector<std::string> sentences;   // the chat's sentences, answered in order
  // A non-empty text replaces the default threshold line instead of adding to it, so a case with
  // settings of its own has to give the threshold too if it wants one.
  std::string settings;                 // extra [nlp] lines
  // Per sentence, the method of each record ("-": not answered).
  std::vector<std::vector<std::string>> methods;
  // In the threshold case 1.01 lies above the highest confidence run_case accepts, 1.0, so the
  // first answer is too low; with one retry allowed, the answer that stays carries the number 1.
  int expected_retry = 0;  // the retry number stamped on the answers that stay
  // False for the chat's apply options: they change an earlier query and
  // keep no answer of their own (nor a confidence).
  bool recorded = true;
  // Runs last, and only when the methods of all sentences matched, so it may index record_answers
  // by the positions listed in methods.
  std::function<void(const DemoHost&, const ChatRun&)> more = {};
};

// Gives the first non-empty command in group order, or an empty string when the record has none,
// so a find() on the result then simply fails.
std::string sql_of(const aa::RecordAnswer& r) {
  for (const auto& group : r.sentence_schemas)
    for (const auto& s : group)
      if (s.sentence_executable_command && !s.sentence_executable_command->empty()) return *s.sentence_executable_command;
  return "";
}

// Meant for COUNT queries, which return one row even when nothing matches; at() throws on a result
// without rows.
long long count(const DemoHost& host, const std::string& sql) {
  return host.query(sql).rows.at(0).at(0).as_int();
}

// Adds up the rows of all datasets of the record; a record without a data lake counts as 0.
long long rows_of(const aa::RecordAnswer& r) {
  long long n = 0;
  if (r.DF_DataLake)
    for (const auto& entry : *r.DF_DataLake) n += static_cast<long long>(entry.DF_DataFrame.rows());
  return n;
}

const std::vector<EntryCase>& entry_cases() {
  static const std::vector<EntryCase> cases = {
      {"several sentences in one ask, then intersect them",
       {"List the customers from Madrid. List the Wholesale customers. Intersect them"},
       "",
       {{"native_svo_sro", "native_svo_sro", "dataset_set_operation"}},
       0,
       true,
       [](const DemoHost& host, const ChatRun& run) {
         // Both lists hold customers, so their intersection has as many rows as one query with
         // both conditions joined by AND.
         const auto& records = run.results[0].record_answers;
         ASSERT_EQ(records[2].published_datasets.size(), 1u);
         EXPECT_EQ(static_cast<long long>(run.pool.get(records[2].published_datasets[0])->df->rows()), count(host,
                                              "SELECT COUNT(*) FROM customer c JOIN city y ON y.eid = c.city_id "
                                              "WHERE y.city_name = 'Madrid' AND c.segment = 'Wholesale'"));
       }},
      // Typed without capitals, the ask still has three sentences; a naming
      // phrase after a comma names the result of its own sentence.
      {"lower-case sentences with their own naming phrases",
       {"list the customers from Madrid, call this result mc. list the Wholesale customers, call this result wc. "
        "intersect mc and wc"},
       "",
       {{"native_svo_sro", "native_svo_sro", "dataset_set_operation"}},
       0,
       true,
       [](const DemoHost& host, const ChatRun& run) {
         const auto& records = run.results[0].record_answers;
         // The pool names are those given in the ask. The intersection gets no name there, so only
         // the number of its datasets and its rows are checked.
         EXPECT_EQ(records[0].published_datasets, std::vector<std::string>{"mc"});
         EXPECT_EQ(records[1].published_datasets, std::vector<std::string>{"wc"});
         ASSERT_EQ(records[2].published_datasets.size(), 1u);
         EXPECT_EQ(static_cast<long long>(run.pool.get(records[2].published_datasets[0])->df->rows()), count(host,
                                              "SELECT COUNT(*) FROM customer c JOIN city y ON y.eid = c.city_id "
                                              "WHERE y.city_name = 'Madrid' AND c.segment = 'Wholesale'"));
       }},
      // A naming phrase that the parse keeps as a sentence of its own names
      // the result of the sentence after it.
      {"publish directives name the results a later sentence intersects",
       {"Call this result madrid customers. List the customers of Madrid. Call this result big customers. List the "
        "customers with a credit limit greater than 20000. Intersect them."},
       "",
       {{"-", "native_svo_sro", "-", "native_svo_sro", "dataset_set_operation"}},
       0,
       true,
       [](const DemoHost&, const ChatRun& run) {
         // The spoken name "madrid customers" becomes the pool name "madrid_customers". The naming
         // phrases hold records 0 and 2 without an answer, which puts the intersection at index 4.
         ASSERT_NE(run.pool.get("madrid_customers"), nullptr);
         ASSERT_NE(run.pool.get("big_customers"), nullptr);
         EXPECT_EQ(run.results[0].record_answers[4].published_datasets.size(), 1u);
       }},
      {"a raised threshold answers the whole sentence again",
       {"list the customers from Madrid"},
       "too_low_answering_confidence = 1.01\ntoo_low_answering_confidence_retries = 1\n",
       {{"native_svo_sro"}},
       1},
      {"a delimit sentence restricts the next ask and refills the caller's list",
       {"Delimit the customers which have a credit limit larger than 20000", "list the customers"},
       "",
       {{"native_svo_sro"}, {"native_svo_sro"}},
       0,
       true,
       [](const DemoHost& host, const ChatRun& run) {
         EXPECT_GT(run.delimit_sizes.at(0), 0u) << "the delimit sentence's structures come back to the caller";
         // A plain list neither adds to the restrictions nor uses them up, so the list keeps its
         // size for the sentence after it.
         EXPECT_EQ(run.delimit_sizes.at(1), run.delimit_sizes.at(0));
         const auto& listed = run.results[1].record_answers[0];
         // The ask "list the customers" contains no number, so 20000 can reach its SQL only
         // through the delimit sentence before it.
         EXPECT_NE(sql_of(listed).find("20000"), std::string::npos) << sql_of(listed);
         EXPECT_EQ(rows_of(listed), count(host, "SELECT COUNT(*) FROM customer WHERE credit_limit > 20000"));
       }},
      {"an apply option after a query changes that query",
       {"list the customers with a credit limit greater than 20000 ordered by the signup date",
        "Order the descending credit limit"},
       "",
       {{"native_svo_sro"}, {"native_svo_sro"}},
       0,
       false,
       [](const DemoHost&, const ChatRun& run) {
         // The second ask names neither the limit nor its value: finding 20000 beside DESC shows
         // that the earlier query was changed and its filter kept.
         const std::string ordered = sql_of(run.results[1].record_answers[0]);
         EXPECT_NE(ordered.find("20000"), std::string::npos) << ordered;
         EXPECT_NE(ordered.find("DESC"), std::string::npos) << ordered;
       }},
      {"an apply option as the chat's first sentence is a plain query",
       {"Filter the customers with a credit limit smaller than 1000"},
       "",
       {{"native_svo_sro"}},
       0,
       false,
       [](const DemoHost& host, const ChatRun& run) {
         // There is no earlier query to change here, so the filter has to produce a complete query
         // whose rows can be counted.
         const auto& r = run.results[0].record_answers[0];
         EXPECT_NE(sql_of(r).find("1000"), std::string::npos) << sql_of(r);
         EXPECT_EQ(rows_of(r), count(host, "SELECT COUNT(*) FROM customer WHERE credit_limit < 1000"));
       }},
  };
  return cases;
}

// Shared by the table and the page test: it loads the modules, writes the settings and creates the
// chat records. A host must be made current with use_as_host() before records are created, as both
// users of it do.
class EntryTableBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* m : {"zembrota.modules.nlp.nlp_chat_logic.svo_reader", "zembrota.modules.nlp.nlp_chat_logic.sro_query_builder",
                          "zembrota.modules.nlp.nlp_chat_logic.ask_answerer"})
      hostkit::load_module(m);
  }

  void write_settings(const std::string& extra) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the cache is reset below. Resetting first could let the old settings be read again.
    std::ofstream(dir_.path() / "pn_config.ini")
        << "[nlp]\nanswer_asks_via_llm = False\nuse_db_query_in_nlp_if_available = False\n"
        // Whole-answer retries only where a case raises the threshold.
        << (extra.empty() ? "too_low_answering_confidence = 0.0\n" : extra);
    zembrota::data_substrate::pn_reset_config_cache();
  }

  // A chat of its own, so that apply options and scope see only its sentences.
  static hostkit::Record new_chat() {
    auto session = hostkit::get_session();
    hostkit::Record chat(hostkit::host_models().NLChat);
    chat.set("nl_chat_name", hostkit::Value("entry table"));
    chat.set("nl_chat_language", hostkit::Value("en"));
    session->insert(chat);
    session->commit();
    return chat;
  }
  // The sentence is inserted before the link is filled, because the link needs the keys of both
  // records and no key is set here by hand. One commit covers the sentence and its link.
  static hostkit::Record sentence_in_chat(const hostkit::Record& chat, const std::string& text) {
    const auto& m = hostkit::host_models();
    auto session = hostkit::get_session();
    hostkit::Record sentence(m.NLSentence);
    sentence.set("nl_sentence", hostkit::Value(text));
    sentence.set("nl_sentence_language", hostkit::Value("en"));
    session->insert(sentence);
    hostkit::Record link(m.has_nl_sentence);
    link.set("eid_from", chat.pk());
    link.set("eid_to", sentence.pk());
    session->insert(link);
    session->commit();
    return sentence;
  }

  // Answers all sentences of the case first and checks them afterwards, first the records
  // returned, then the rows stored in the database. The checks of the case itself come last.
  void run_case(const DemoHost& host, const EntryCase& c) {
    host.use_as_host();
    write_settings(c.settings);
    const hostkit::Record chat = new_chat();
    QuietLog quiet;
    ChatRun run;
    aa::AnsweringEntryOptions options{.ROZ_UraveDozoViza = &run.pool,
                                      .SVO_sub_sentences_structures_to_append_to_sentences = &run.delimit};
    for (const auto& text : c.sentences) {
      // Each sentence is stored just before it is answered, so the chat does not yet contain the
      // ones that follow.
      run.sentences.push_back(sentence_in_chat(chat, text));
      run.results.push_back(aa::parse_and_execute_actions_for_all_sentences(nullptr, run.sentences.back(), options));
      // The schemas and the connector of this result go into the options of the next sentence; the
      // pool and the delimit list need no such step, since the options point at them.
      options.SRO_sentence_schemas_in_all_ask_sentences = run.results.back().SRO_sentence_schemas_in_all_ask_sentences;
      options.DbConnector_entity = run.results.back().DbConnector_entity;
      run.delimit_sizes.push_back(run.delimit.size());
    }
    // The retry number must be back at 0 after the chat, or it would carry over into the answers
    // of the next case.
    EXPECT_EQ(zembrota::confidence_ledger::get_current_answer_retries(), 0);
    for (std::size_t i = 0; i < c.sentences.size(); ++i) {
      SCOPED_TRACE(c.sentences[i]);
      const auto& records = run.results[i].record_answers;
      std::vector<std::string> methods;
      std::vector<std::string> stamped_expected;
      // The trail lists every record with the methods tried, their outcome and the reason; a
      // failed check below prints it.
      std::string trail;
      for (const auto& r : records) {
        trail += "[" + r.sentence_text + "] answered=" + std::to_string(r.answered) + " method=" +
                 r.answering_method.value_or("-") + " confidence=" +
                 (r.answer_confidence ? std::to_string(*r.answer_confidence) : std::string("none")) + ":";
        for (const auto& a : r.attempts) trail += " " + a.method + "/" + aa::attempt_outcome_name(a.outcome) + "(" + a.why + ")";
        trail += "\n";
      }
      SCOPED_TRACE(trail);
      for (const auto& r : records) {
        methods.push_back(r.answering_method.value_or("-"));
        if (!r.answered) continue;
        // Only the last sentence of an unrecorded case is exempt. With two sentences the first
        // must still be stored with its method, while the second adds nothing to stamped_expected,
        // so the query below must find no row for it.
        if (!c.recorded && i + 1 == c.sentences.size()) {
          EXPECT_FALSE(r.answer_confidence);
          continue;
        }
        EXPECT_TRUE(r.answer_confidence) << r.sentence_text;
        EXPECT_GT(r.answer_confidence.value_or(0), 0.0);
        EXPECT_LE(r.answer_confidence.value_or(0), 1.0);
        EXPECT_EQ(r.answering_method_type.value_or(""), "deterministic");
        stamped_expected.push_back(*r.answering_method);
      }
      // Unanswered records count here as "-" but are left out of stamped_expected: the case with
      // two naming phrases has five methods and three stored answers. A mismatch ends the whole
      // case.
      ASSERT_EQ(methods, c.methods[i]);
      // Ordering by eid makes the rows comparable with the records one by one, as long as answers
      // are stored in record order.
      const auto stored = host.query(
          "SELECT a.pn_answering_method, a.pn_answering_method_type, a.pn_answer_confidence, a.pn_answer_retries "
          "FROM pn_nlanswer a JOIN is_interpreted_as i ON i.eid_to = a.eid WHERE i.eid_from = " +
          run.sentences[i].get("eid").to_text() + " ORDER BY a.eid");
      std::vector<std::string> stamped;
      for (const auto& row : stored.rows) {
        stamped.push_back(row[0].to_text());
        EXPECT_EQ(row[1].to_text(), "deterministic");
        EXPECT_GT(row[2].number(), 0.0);
        EXPECT_EQ(row[3].number(), c.expected_retry);
      }
      // This also catches answers left over from a discarded try: in the threshold case a row from
      // the first try would make two methods where one is expected.
      EXPECT_EQ(stamped, stamped_expected) << "one recorded answer per answered record, stamped with its method";
    }
    if (c.more) c.more(host, run);
  }

  // The order of these two members matters: cwd_ is built from dir_, and is destroyed before it.
  // The settings file is written into this directory.
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_{dir_.path()};
};

class EntryTable : public EntryTableBase, public ::testing::WithParamInterface<EntryCase> {};

using EntryPage = EntryTableBase;

// Made on first use and shared by all tests on SQLite, so stored answers pile up in it; the checks
// therefore select by the eid of their own sentence.
DemoHost& sqlite_host() {
  static std::unique_ptr<DemoHost> host = DemoHost::sqlite();
  return *host;
}
DemoHost* postgres_host(std::string& why_absent) {
  // Declared before host, whose creation fills it. Creation happens once, so the reason has to be
  // kept for every later test that is skipped.
  static std::string why;
  static std::unique_ptr<DemoHost> host = DemoHost::postgres(why);
  why_absent = why;
  return host.get();
}

TEST_P(EntryTable, OnSqlite) { run_case(sqlite_host(), GetParam()); }

TEST_P(EntryTable, OnPostgresql) {
  std::string why;
  DemoHost* host = postgres_host(why);
  if (!host) GTEST_SKIP() << "*** PostgreSQL is not available: " << why << " (run scripts/test-services start) ***";
  run_case(*host, GetParam());
}

// The chat page answers each sentence through the entry and carries the
// delimit context from one sentence to the next: the list after a delimit
// sentence is restricted by it.
TEST_F(EntryPage, AChatPageAnswersItsSentencesThroughTheEntry) {
  const DemoHost& host = sqlite_host();
  host.use_as_host();
  write_settings("");
  hostkit::load_module("zembrota.modules.nlp.views.answer_page");
  const hostkit::Record chat = new_chat();
  // Unlike in run_case, both sentences are stored before the page is built, since the page takes
  // only the chat and has to find them itself.
  sentence_in_chat(chat, "Delimit the customers which have a credit limit larger than 20000");
  const hostkit::Record listed = sentence_in_chat(chat, "list the customers");
  QuietLog quiet;
  const std::string page = zembrota::answer_page::get_nlchat_custom_view_content(chat);
  EXPECT_EQ(page.find("pn-sentence-error-card"), std::string::npos) << page.substr(0, 3000);
  // Only the second sentence is looked up. Its own words hold no number, so 20000 in the stored
  // query shows that the page passed the restriction on.
  const auto stored = host.query(
      "SELECT a.db_query_string, a.pn_answering_method FROM pn_nlanswer a JOIN is_interpreted_as i ON i.eid_to = a.eid "
      "WHERE i.eid_from = " + listed.get("eid").to_text());
  ASSERT_EQ(stored.rows.size(), 1u);
  EXPECT_NE(stored.rows[0][0].to_text().find("20000"), std::string::npos) << stored.rows[0][0].to_text();
  EXPECT_EQ(stored.rows[0][1].to_text(), "native_svo_sro");
}

// GoogleTest accepts only letters, digits and underscores here, so "lower-case sentences" becomes
// "lower_case_sentences". No index is added: two cases whose names differ only in punctuation
// would clash.
std::string case_name(const ::testing::TestParamInfo<EntryCase>& info) {
  std::string out;
  for (char c : std::string(info.param.name)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return out;
}

// Each case runs once for each TEST_P above, so a new row of the table is tried on both SQLite and
// PostgreSQL.
INSTANTIATE_TEST_SUITE_P(DemoCompany, EntryTable, ::testing::ValuesIn(entry_cases()), case_name);

}  // namespace
