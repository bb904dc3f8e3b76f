// What a declined ask's card says: the words not understood, and the names
// of the data near the words the user typed.
#include <gtest/gtest.h>

#include <memory>

#include "modules/nlp/answering/ask_answerer/decline_card.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::ask_answerer {
namespace {

namespace st = schema_loader::col;

TEST(DeclineCard, NamesAreOfferedForTheTypedWordsAlone) {
  const auto types = std::make_shared<const Frame>(
      Frame::from_columns({{st::ENTITY_TYPE_NAME, {"bill", "value_audit_entry"}}}));
  const auto attributes = std::make_shared<const Frame>(Frame::from_columns({{st::ENTITY_ATTR_NAME, {"due_date"}}}));
  // "due" was typed; the other is a part of the statement nobody asked for,
  // whose words ("value") must not bring up a name of their own.
  const std::string html = decline_explanation_html({"due", "one value of many per group"},
                                                    "How many bills are Due?", types, attributes);
  EXPECT_NE(html.find("one value of many per group"), std::string::npos) << html;
  EXPECT_NE(html.find("due date"), std::string::npos) << html;
  EXPECT_EQ(html.find("value audit entry"), std::string::npos) << html;

  const std::string typed = decline_explanation_html({"value"}, "show the value", types, attributes);
  EXPECT_NE(typed.find("value audit entry"), std::string::npos) << typed;
  EXPECT_EQ(decline_card_front({}, "show it", "<p>no tools</p>", types, attributes), "<p>no tools</p>");
}

}  // namespace
}  // namespace zembrota::ask_answerer
