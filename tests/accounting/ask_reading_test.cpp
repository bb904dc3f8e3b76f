// The reading of asks: what each demands, read from the parse and the
// construct vocabulary, with no schema. Each row is an ask and its reading
// in one line (reading_text): the demands with what they are said of and
// their values, then the words left to bind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/reading/ask_reading.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/pipelines.h"

namespace {

namespace rd = zembrota::sro_query_builder::reading;

class AskReading : public ::testing::Test {
 protected:
  void SetUp() override { hostkit::set_log_sink([](int, const std::string&, std::string_view) {}); }
  void TearDown() override { hostkit::set_log_sink({}); }

  static std::string read(const std::string& ask, const std::string& locale) {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence_language", hostkit::Value(locale));
    const auto nlp = zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
    const auto doc = (*nlp)(ask);
    return rd::reading_text(rd::read_ask(rd::words_of_parse(*doc), locale));
  }
};

// Prints the reading of every line of $ZEMBROTA_READ_ASKS (ask<TAB>lang);
// a developer's view, skipped otherwise.
TEST_F(AskReading, PrintsTheReadingsOfAFile) {
  const char* file = std::getenv("ZEMBROTA_READ_ASKS");
  if (!file) GTEST_SKIP() << "ZEMBROTA_READ_ASKS names no file";
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto tab = line.find('\t');
    const std::string ask = line.substr(0, tab);
    const std::string lang = tab == std::string::npos ? "en" : line.substr(tab + 1, 2);
    std::printf("%s\n    %s\n", ask.c_str(), read(ask, lang).c_str());
  }
}

}  // namespace
