// The demo company as the host's own database and the sentence schemas that
// real asks give on it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "ask/ask_fixture.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/native_ask.h"
#include "support/log_capture.h"

namespace actiontest {

namespace sqb = zembrota::sro_query_builder;
namespace aa = zembrota::ask_answerer;

// A suite over one demo company database, made once per suite; the engine's
// log lines are kept out of the test output.
class DemoSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host() = asktest::DemoHost::sqlite(); }
  static void TearDownTestSuite() { host().reset(); }
  void SetUp() override { host()->use_as_host(); }
  static std::unique_ptr<asktest::DemoHost>& host() {
    static std::unique_ptr<asktest::DemoHost> demo;
    return demo;
  }
  testsupport::LogCapture log_;
};

// The sentence schema and its match probability that the native path
// chooses for `ask` (composed, not run).
struct AskedSchema {
  sqb::SRO_sentence_schema_class schema;
  double match_probability = 0;
  std::string sql;
};
inline AskedSchema schema_of(const std::string& ask, const std::string& locale = "en") {
  const sqb::NativeAskAnswer answer = aa::answer_ask_natively(ask, {.locale = locale, .execute = false});
  if (answer.sentences.empty() || answer.sentences.front().sentence_schema_json.empty())
    throw std::runtime_error("no sentence schema for: " + ask + " " + asktest::describe(answer));
  const auto& s = answer.sentences.front();
  return {sqb::SRO_sentence_schema_class::from_json_str(s.sentence_schema_json), s.match_probability, s.sql};
}

// A sentence record of the ask, as the answer page passes it.
inline hostkit::Record sentence_record(const std::string& text, long long eid = 57) {
  hostkit::Record r(hostkit::host_models().NLSentence);
  r.set("eid", static_cast<std::int64_t>(eid));
  r.set("nl_sentence", text);
  r.set("nl_sentence_description", "");
  r.set("maximum_chart_columns", std::int64_t{2});
  return r;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace actiontest
