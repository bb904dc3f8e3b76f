// A working directory of its own over a copy of the demo company's SQLite
// host database, with chats and sentences made per test, and a scripted
// answering entry in place of the real one: it records what each call was
// handed and answers (or fails) as the test says.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "hostkit/http.h"
#include "hostkit/models.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/views/answer_page/answering.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace pagetest {

namespace ap = zembrota::answer_page;

// What one call of the scripted entry was handed.
struct EntryCall {
  long long sentence_eid = 0;
  const void* pool = nullptr;  // the pool handed in
  std::size_t schema_groups = 0;
  std::string connector_alias;
  std::size_t delimits = 0;
  bool had_agent_tools = false;
};

class PageHost : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces the working directory's pn_config.ini ([nlp] lines after the header).
  void write_nlp_settings(const std::string& nlp_lines);

  // A chat with one sentence per text (in eid order); the chat record.
  // `owner`: the login that created the chat (none: only Admins may use it).
  hostkit::Record make_chat(const std::vector<std::string>& texts, const std::vector<std::string>& languages = {},
                            const std::string& owner = "");
  // Adds a sentence to the chat (appended to sentences_); "" leaves its
  // language unset.
  void add_sentence(const hostkit::Record& chat, const std::string& text, const std::string& language = "");
  // The sentences of the last chat made.
  std::vector<hostkit::Record> sentences_;
  // Stores an answer of `sentence` with that confidence; its eid.
  long long add_answer(const hostkit::Record& sentence, std::optional<double> confidence);
  // An answer's stored confidence (none when null).
  std::optional<double> confidence_of(long long answer_eid) const;

  // The scripted entry: sentence i (0-based position among sentences_) answers
  // "<p>answer of <eid></p>" with one schema group more, a pool and a
  // connector of its own, and one delimit structure appended; a position in
  // `fail_at` throws (after appending a delimit structure, as a pass that
  // failed halfway); `incomplete_at` returns a result without its schemas;
  // at a position in `agent_asks_at` an agent asks for the page's tools.
  std::vector<std::size_t> fail_at_;
  std::vector<std::size_t> incomplete_at_;
  std::vector<std::size_t> agent_asks_at_;
  std::vector<EntryCall> calls_;
  std::map<long long, std::unique_ptr<zembrota::dataset_pool::DatasetPool>> pools_;  // by sentence eid
  int agent_tool_builds_ = 0;

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ScopedCwd> cwd_;
  ap::AnsweringServices previous_;
};

// The NL endpoints served over HTTP on 127.0.0.1 while the object lives
// (the user named by a request's "x-user" header), on a port of their own.
class ServedEndpoints {
 public:
  ServedEndpoints();
  ~ServedEndpoints();
  ServedEndpoints(const ServedEndpoints&) = delete;
  ServedEndpoints& operator=(const ServedEndpoints&) = delete;
  int port() const { return port_; }

 private:
  std::unique_ptr<hostkit::http::Server> server_;
  std::thread serving_;
  int port_ = 0;
};

// A page host with the real answering entry, a scripted DeepSeek-style
// provider on 127.0.0.1 as the chat model (its key set) and the endpoints
// served over HTTP, for tests of what a user sees on the chat page.
class LlmPageHost : public PageHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Replaces pn_config.ini: an [LLM] section that points the chat model at
  // the provider, then [nlp] with `nlp_lines`; the caches of the settings and
  // the client are dropped.
  void write_llm_settings(const std::string& nlp_lines);
  // A GET of the served endpoints ("/api" + path) as `user`.
  std::optional<hostkit::http::Response> get(const std::string& path, const std::string& user = "root");
  // The chat's page as `user` sees it: the "html" of its content route.
  std::string chat_page(long long chat_eid, const std::string& user = "root");
  // The answer block of a sentence in a chat page ("" when it has none).
  static std::string answer_block(const std::string& page, long long sentence_eid);
  // The badges of a block (confidence, tokens), as drawn.
  static std::vector<std::string> badges(const std::string& block);
  long long count(const std::string& sql) const;

  std::unique_ptr<testsupport::ScopedEnv> key_;
  testsupport::ScriptedLlmServer provider_;
  std::unique_ptr<ServedEndpoints> served_;
};

// Every chunk of a pull source.
std::vector<std::string> drain(const std::function<std::optional<std::string>()>& source);

// The chunks (or the text) as one page sends them: each shared style or
// script block once, marked, and left out where it repeats.
std::vector<std::string> as_one_page(std::vector<std::string> chunks);
std::string as_one_page(const std::string& html);

}  // namespace pagetest
