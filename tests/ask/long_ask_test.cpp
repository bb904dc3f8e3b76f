// Asks far longer than anyone types end at once with a clear message, in
// both languages, instead of keeping the reader and the matcher busy for
// minutes; an ask within the limits is still answered.
#include <gtest/gtest.h>

#include "ask_fixture.h"
#include "hostkit/log.h"

namespace {

namespace sqb = zembrota::sro_query_builder;

std::string repeated(const std::string& phrase, int words_wanted) {
  std::string out;
  int words = 0;
  while (words < words_wanted) {
    out += (out.empty() ? "" : " ") + phrase;
    for (char c : phrase) words += c == ' ';
    ++words;
  }
  return out;
}

TEST(LongAsks, ThousandsOfWordsEndWithAClearMessage) {
  hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  auto host = asktest::DemoHost::sqlite();
  struct Case {
    const char* locale;
    const char* phrase;
  };
  for (const Case& c : {Case{"en", "show the customers from Madrid and their orders"},
                        Case{"es", "muestra los clientes de Madrid y sus pedidos"}}) {
    for (int words : {1000, 10000}) {
      SCOPED_TRACE(std::string(c.locale) + " " + std::to_string(words) + " words");
      const sqb::NativeAskAnswer answer = sqb::answer_ask_natively(repeated(c.phrase, words), {.locale = c.locale});
      EXPECT_FALSE(answer.answered());
      ASSERT_TRUE(answer.error.has_value());
      EXPECT_NE(answer.error->find("the ask is too long"), std::string::npos) << *answer.error;
      EXPECT_TRUE(answer.sentences.empty()) << "no sentence of it was read";
    }
  }
  const sqb::NativeAskAnswer ordinary = sqb::answer_ask_natively("list the customers from Madrid", {.locale = "en"});
  EXPECT_FALSE(ordinary.error.has_value()) << asktest::describe(ordinary);
  hostkit::set_log_sink({});
}

}  // namespace
