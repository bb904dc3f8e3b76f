// scratch: prints the reading of the asks in $ZASK (one per line); not committed
#include <gtest/gtest.h>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
namespace rd = zembrota::sro_query_builder::reading;
// Has no expectations: it parses each line, reads the words of the parse with the same locale the
// pipeline was set up for, and leaves the judging to whoever reads the output.
TEST(Scratch, PrintReading) {
  const char* a = std::getenv("ZASK");
  // Unset skips the test; set but empty, it runs, reads no line and passes.
  if (!a) GTEST_SKIP();
  const char* l = std::getenv("ZLANG");
  std::string locale = l ? l : "en";
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  hostkit::Record sentence(hostkit::host_models().NLSentence);
  // Set before the pipeline is made, since initialize_nlp is handed this record.
  sentence.set("nl_sentence_language", hostkit::Value(locale));
  const auto nlp = zembrota::svo_reader::initialize_nlp(sentence, nullptr, nullptr, false).first;
  std::istringstream in(a);
  std::string ask;
  while (std::getline(in, ask)) {
    const auto doc = (*nlp)(ask);
    const auto words = rd::words_of_parse(*doc);
    std::cout << ask << "\n   " << rd::reading_text(rd::read_ask(words, locale)) << "\n";
    // These are the very words read_ask was given, so an odd reading can be traced to its parse.
    for (std::size_t i = 0; i < words.size(); ++i)
      std::cout << "     " << i << " " << words[i].text << " " << words[i].pos << " " << words[i].tag << " " << words[i].dep << " -> " << words[i].head << "\n";
  }
}
