// The chat page over the real answering entry on the demo company: each
// sentence is answered into its cards and its answers are stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include "answer_page/page_fixture.h"
#include "hostkit/db.h"
#include "modules/nlp/views/answer_page/answer_page.h"
#include "modules/nlp/views/answer_page/fragments.h"

namespace pagetest {
namespace {

using RealEntryPage = PageHost;

TEST_F(RealEntryPage, EachSentenceIsAnsweredIntoCardsAndStored) {
  ap::install_answering_services(ap::default_answering_services());
  write_nlp_settings("answer_asks_via_pn = True");
  const auto chat = make_chat({"how many orders are there?", "list the customers"});
  const std::string page = ap::get_nlchat_custom_view_content(chat);
  const std::string card = ap::_render_sentence_error_card(hostkit::Value(), nullptr);
  EXPECT_EQ(page.find(card), std::string::npos) << page.substr(0, 2000);
  if (std::getenv("SHOW_PAGE")) std::cout << page << "\n";
  for (const auto& s : sentences_) {
    const std::string open = "<!--pn-sentence-answer:" + s.get("eid").to_text() + ":start-->";
    const auto at = page.find(open);
    ASSERT_NE(at, std::string::npos);
    const auto end = page.find("<!--pn-sentence-answer:" + s.get("eid").to_text() + ":end-->");
    EXPECT_GT(end - at - open.size(), 0u);
  }
  auto c = hostkit::db::get_engine()->connect();
  const auto stored = c->execute("SELECT COUNT(*) FROM is_interpreted_as WHERE eid_from IN (:a, :b)",
                                 {{"a", sentences_[0].get("eid")}, {"b", sentences_[1].get("eid")}});
  EXPECT_GE(stored.rows.at(0).at(0).as_int(), 2);
  EXPECT_EQ(ap::open_page_sessions(), 0);
}

}  // namespace
}  // namespace pagetest
