// Error texts never carry a password: the one scrubber masks it however a
// driver or a URL wrote it, and URL parse errors never quote the URL.
#include <gtest/gtest.h>

#include "hostkit/db.h"

namespace {

using hostkit::db::scrub_credentials;

// A password with characters that percent-encode and that connection
// strings escape.
constexpr const char* kPassword = "p@ss:w/rd%'#? x";

TEST(Credentials, TheScrubberMasksEveryFormOfThePassword) {
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"as given", std::string("FATAL: password ") + kPassword + " rejected"},
      {"percent-encoded", "cannot connect to postgresql://bob:p%40ss%3Aw%2Frd%25%27%23%3F%20x@db:5432/sales"},
      {"percent-encoded, lower-case hex", "url postgresql://bob:p%40ss%3aw%2frd%25%27%23%3f%20x@db/sales"},
      {"backslash-escaped in a connection string", "conninfo host='db' password='p@ss:w/rd%\\'#? x' port=5432"},
      {"ODBC key", "DRIVER={SQLite3};DATABASE=/x.db;PWD={p@ss:w/rd%'#? x};"},
      {"a URL with an unencoded '@' in its password", "mysql://bob:p@ss@db/x"},
      {"JSON key", "{\"password\": \"p@ss:w/rd%'#? x\"}"},
  };
  for (const Case& c : cases) {
    const std::string scrubbed = scrub_credentials(c.text, kPassword);
    EXPECT_EQ(scrubbed.find("ss:w"), std::string::npos) << c.what << ": " << scrubbed;
    EXPECT_EQ(scrubbed.find("ss%3"), std::string::npos) << c.what << ": " << scrubbed;
    EXPECT_EQ(scrubbed.find("p@ss@"), std::string::npos) << c.what << ": " << scrubbed;
    EXPECT_NE(scrubbed.find("***"), std::string::npos) << c.what << ": " << scrubbed;
  }
  // Nothing else of the message is lost.
  EXPECT_EQ(scrub_credentials("relation \"customer\" does not exist", kPassword),
            "relation \"customer\" does not exist");
  EXPECT_EQ(scrub_credentials("postgresql://bob@db/sales: timeout"), "postgresql://bob@db/sales: timeout");
}

TEST(Credentials, UrlParseErrorsNeverQuoteTheUrl) {
  const std::string secret = "s3cr3t-Pa55";
  for (const std::string& url : {"postgresql//bob:" + secret + "@db/x", "postgres ql://bob:" + secret + "@db/x",
                                 std::string("postgresql://bob:s3cr3t/Pa55@db:5432/x"), "postgresql://bob:" + secret + "@db:54x/x"}) {
    try {
      hostkit::db::Url::parse(url);
      ADD_FAILURE() << "parsed: " << url;
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).find("s3cr3t"), std::string::npos) << e.what();
      EXPECT_EQ(std::string(e.what()).find("Pa55"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
