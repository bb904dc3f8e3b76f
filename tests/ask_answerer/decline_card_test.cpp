// What a declined ask's card says: the words not understood, and the names
// of the data near the words the user typed.
#include <gtest/gtest.h>

#include <memory>

#include "hostkit/i18n.h"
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

// The phrases that name parts of the statement are the system's own words:
// a Spanish card says them in Spanish, around the data's names, while what
// the user typed stays as typed; a word counts as typed only whole ("and"
// inside "cuando" is not).
TEST(DeclineCard, PartsOfTheStatementSpeakTheRequestLanguage) {
  const auto types = std::make_shared<const Frame>(Frame::from_columns({{st::ENTITY_TYPE_NAME, {"envio"}}}));
  const auto attributes = std::make_shared<const Frame>(Frame::from_columns({{st::ENTITY_ATTR_NAME, {"peso"}}}));
  const std::vector<std::string> words = {"cuando", "and", "one value of many per group", "table envio"};
  {
    hostkit::ScopedRequestLocale spanish("es");
    const std::string html = decline_explanation_html(words, "¿cuántos envíos pesan más cuando llueve?", types, attributes);
    for (const char* shown : {"\u201ccuando\u201d", "\u201cy\u201d", "\u201cun valor de muchos por grupo\u201d",
                              "\u201ctabla envio\u201d"})
      EXPECT_NE(html.find(shown), std::string::npos) << shown << " in " << html;
    EXPECT_EQ(html.find("one value"), std::string::npos) << html;
  }
  const std::string english = decline_explanation_html(words, "shipments and parcels", types, attributes);
  for (const char* shown : {"\u201cand\u201d", "\u201cone value of many per group\u201d", "\u201ctable envio\u201d"})
    EXPECT_NE(english.find(shown), std::string::npos) << shown << " in " << english;
}

}  // namespace
}  // namespace zembrota::ask_answerer
