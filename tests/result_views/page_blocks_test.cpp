// The page blocks: a block every card carries the same goes out once per
// page, marked with its id, and never where the browser holds it; anything
// else (a sheet that is no page block, a card's own script) goes out as it is,
// however often it repeats.
#include <gtest/gtest.h>

#include "hostkit/view.h"
#include "modules/nlp/platform/result_views/cards/card_blocks.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

namespace zembrota::result_views {
namespace {

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(PageBlocks, ASharedBlockGoesOutOnceMarkedAndTheRestAsItIs) {
  const hostkit::View view;
  const std::string card_styles = pn_render_flipping_card_styles(view);
  const std::string own = "<style>.mine { color: red; }</style>";
  const std::string card = PN_CSS_VARS_ROOT + card_styles + own + "<p>answer</p><script>start(1);</script>";
  PageBlocks page;
  const std::string first = page.send(card);
  const std::string second = page.send(card);
  const std::string palette_id = page_block_id(PN_CSS_VARS_ROOT), styles_id = page_block_id(card_styles);
  ASSERT_FALSE(palette_id.empty());
  ASSERT_FALSE(styles_id.empty());
  EXPECT_TRUE(page_block_id(own).empty());
  EXPECT_EQ(count(first, "data-pn-block=\"" + palette_id + "\""), 1u);
  EXPECT_EQ(count(first, "<style data-pn-block=\"" + styles_id + "\">"), 1u);
  EXPECT_EQ(second, own + "<p>answer</p><script>start(1);</script>") << "the shared blocks left out, the rest kept";
  EXPECT_EQ(page.in_browser(), (std::set<std::string>{palette_id, styles_id}));

  // A browser that holds the palette gets the card styles alone.
  const std::string later = PageBlocks({palette_id, "an-id-of-another-release"}).send(card);
  EXPECT_EQ(later.find(":root {"), std::string::npos);
  EXPECT_EQ(count(later, "data-pn-block="), 1u);
}

TEST(PageBlocks, IdsNameTheTextAndRequestListsAreRead) {
  register_page_block("test-block", "<script>var pnTestBlock = 1;</script>");
  const std::string one = page_block_id("<script>var pnTestBlock = 1;</script>");
  EXPECT_EQ(one.rfind("test-block-", 0), 0u);
  EXPECT_EQ(one.size(), std::string("test-block-").size() + 8);
  register_page_block("test-block", "<script>var pnTestBlock = 2;</script>");
  EXPECT_NE(page_block_id("<script>var pnTestBlock = 2;</script>"), one) << "another text, another id";
  EXPECT_TRUE(page_block_id("<script>var pnTestBlock = 1;</script> ").empty()) << "the whole element only";
  EXPECT_THROW(register_page_block("short", "<b>x</b>"), std::invalid_argument);
  EXPECT_EQ(page_block_ids(" a-1 ,b-2,,  "), (std::set<std::string>{"a-1", "b-2"}));
  EXPECT_TRUE(page_block_ids("").empty());
}

}  // namespace
}  // namespace zembrota::result_views
