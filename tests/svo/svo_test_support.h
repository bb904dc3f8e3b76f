// Shared fixture of the reader's tests: the packaged pipelines of both
// languages, trace lines dropped, and an ask parsed as a sentence of no chat
// without stored answers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/parse_driver.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"

namespace svotest {

inline hostkit::Record sentence_record(const std::string& lang) {
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  sentence.set("nl_sentence_language", hostkit::Value(lang));
  return sentence;
}

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }

  static zembrota::svo_reader::Nlp pipeline(const std::string& lang) {
    return zembrota::svo_reader::initialize_nlp(sentence_record(lang), nullptr, nullptr, false).first;
  }

  static zembrota::ask_answerer::ParsedAsk parse(const std::string& lang, const std::string& ask) {
    return zembrota::ask_answerer::parse_NL_sentence_into_SVO_structures(
        nullptr, sentence_record(lang), ask, nullptr, nullptr, {.use_db_query_in_nlp_if_available = false});
  }
};

}  // namespace svotest
