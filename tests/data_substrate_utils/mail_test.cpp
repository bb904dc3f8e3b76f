// SendMail against a local SMTP server with implicit TLS: the message it
// delivers, signing in, refused credentials and certificates, and the banner
// for missing settings.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <mutex>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/mail.h"
#include "smtp_server.h"

namespace ds = zembrota::data_substrate;
using mailtest::SmtpsTestServer;

namespace {

// This address serves as sign-in name, envelope sender and From header, and the delivery test
// compares it in those three places.
const std::string kUser = "sender@example.test";
const std::string kPassword = "s3cret-app-token";
const std::string kReceiver = "boss@example.test";

// Every log line, whatever its relevance, for the scope of a test.
class LogCapture {
 public:
  // The hooks belong to the logger, not to this object, and the sink captures this. Keep only one
  // capture alive at a time: a second one would take over the lines, and its destructor would
  // remove the hooks for both.
  LogCapture() {
    hostkit::set_log_threshold_source([] { return 9; });
    hostkit::set_log_sink([this](int relevance, const std::string& line, std::string_view color) {
      std::lock_guard lock(mutex_);
      lines_.push_back({relevance, line, std::string(color)});
    });
  }
  // The sink goes first, so that no later log line reaches the members once they are destroyed.
  ~LogCapture() {
    hostkit::set_log_sink({});
    hostkit::set_log_threshold_source({});
  }
  struct Line {
    int relevance;
    std::string text;
    std::string color;
  };
  // Returns a copy made under the lock, so a caller can walk through it while other threads go on
  // logging.
  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

// Takes the text by value because line breaks must be removed first: EVP_DecodeBlock works on
// unbroken groups of four characters. Bad input gives a marker text, which makes a comparison fail
// visibly instead of throwing.
std::string base64_decode(std::string text) {
  std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
  // The decoder writes three bytes for every four characters; the extra group leaves room to spare
  // and keeps the buffer non-empty for empty input.
  std::string out((text.size() / 4 + 1) * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return "<invalid base64>";
  // EVP_DecodeBlock counts padding as decoded zero bytes. For "aGk=" it returns 3, one "=" is
  // subtracted, and the two bytes "hi" remain.
  std::size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

// One MIME entity: its headers in order (folded lines joined) and its body.
struct Entity {
  // A vector of pairs keeps the order and any repeated names, which a map would lose; the delivery
  // test compares the exact order.
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // Finds the first header with exactly this spelling, letter case included. The marker for a
  // missing header differs from an empty value, so a test can tell the two apart.
  std::string header(const std::string& name) const {
    for (const auto& [k, v] : headers) {
      if (k == name) return v;
    }
    return "<absent>";
  }
  std::vector<std::string> header_names() const {
    std::vector<std::string> names;
    for (const auto& h : headers) names.push_back(h.first);
    return names;
  }
};

// Splits at the first empty line. Without one, the whole text counts as headers and the body is
// empty.
Entity parse_entity(const std::string& text) {
  Entity entity;
  auto end = text.find("\r\n\r\n");
  std::string head = text.substr(0, end);
  entity.body = end == std::string::npos ? "" : text.substr(end + 4);
  std::size_t at = 0;
  while (at < head.size()) {
    auto eol = head.find("\r\n", at);
    std::string line = head.substr(at, eol == std::string::npos ? std::string::npos : eol - at);
    at = eol == std::string::npos ? head.size() : eol + 2;
    // A line that begins with a blank continues the header before it. Its leading blank is kept
    // and only the line break is dropped.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      entity.headers.back().second += line;
      continue;
    }
    auto colon = line.find(':');
    // Skips the colon and the one blank expected after it: in "To: x" the colon is at 2 and the
    // value starts at 4.
    entity.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
  }
  return entity;
}

std::string boundary_of(const Entity& e) {
  const std::string content_type = e.header("Content-Type");
  auto at = content_type.find("boundary=\"");
  if (at == std::string::npos) return {};
  // Steps over the ten characters of boundary=" to the first character of the value, which runs up
  // to the next quote.
  at += 10;
  return content_type.substr(at, content_type.find('"', at) - at);
}

// The parts of a multipart body, and whether it ended with the closing line.
std::vector<Entity> parts_of(const Entity& e, bool& closed) {
  const std::string boundary = boundary_of(e);
  const std::string delimiter = "--" + boundary + "\r\n";
  const std::string closing = "--" + boundary + "--\r\n";
  std::vector<Entity> parts;
  // Starting at the first delimiter skips whatever text stands before the first part.
  std::size_t at = e.body.find(delimiter);
  closed = false;
  while (at != std::string::npos) {
    std::size_t start = at + delimiter.size();
    // Searches without the line ending, so that it finds either the next delimiter or the closing
    // line; the comparison below tells which. If neither follows, the body was cut short, the last
    // part is dropped and closed stays false.
    std::size_t next = e.body.find("--" + boundary, start);
    if (next == std::string::npos) break;
    // The part still contains the line break before the next delimiter. It ends up in the body,
    // where base64_decode removes it.
    parts.push_back(parse_entity(e.body.substr(start, next - start)));
    if (e.body.compare(next, closing.size(), closing) == 0) {
      closed = true;
      break;
    }
    at = next;
  }
  return parts;
}

// "=?utf-8?b?...?=" words (folded) back to text.
std::string decode_encoded_words(const std::string& header) {
  std::string out;
  std::size_t at = 0;
  while ((at = header.find("=?utf-8?b?", at)) != std::string::npos) {
    // Moves past the ten characters of the opening marker. Base64 has no "?", so the next "?=" is
    // the end of this word. Text between words, such as the folding blank, is dropped, and a
    // header without encoded words yields an empty string.
    at += 10;
    auto end = header.find("?=", at);
    out += base64_decode(header.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Adds the test server's own root to otherwise default transport settings, so certificate checks
// stay on.
ds::MailTransport trusting(const SmtpsTestServer& server) { return {.ca_file = server.ca_file().string()}; }

TEST(SendMail, DeliversOneMultipartAlternativeMessage) {
  SmtpsTestServer server;
  LogCapture log;
  ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), "Monthly report", "Sales went up.",
               "<p>Sales went <b>up</b>.</p>", trusting(server));

  // Waits for the connection to end before reading what the server recorded.
  ASSERT_TRUE(server.wait_closed(1));
  auto deliveries = server.deliveries();
  ASSERT_EQ(deliveries.size(), 1u);
  const auto& d = deliveries[0];
  EXPECT_EQ(d.auth_user, kUser);
  EXPECT_EQ(d.auth_password, kPassword);
  EXPECT_EQ(d.mail_from, kUser);
  EXPECT_EQ(d.rcpt_to, std::vector<std::string>{kReceiver});

  Entity message = parse_entity(d.data);
  // Compares the full list, so an additional, missing or reordered header fails here.
  EXPECT_EQ(message.header_names(),
            (std::vector<std::string>{"Content-Type", "MIME-Version", "Subject", "From", "To"}));
  EXPECT_EQ(message.header("Subject"), "Monthly report");
  EXPECT_EQ(message.header("From"), kUser);
  EXPECT_EQ(message.header("To"), kReceiver);
  // The boundary differs from message to message, so only the beginning of the value is compared.
  EXPECT_EQ(message.header("Content-Type").rfind("multipart/alternative; boundary=", 0), 0u);

  bool closed = false;
  auto parts = parts_of(message, closed);
  // The order matters: in multipart/alternative the last part is the preferred one, so the HTML
  // must follow the plain text.
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_TRUE(closed);
  EXPECT_EQ(parts[0].header("Content-Type"), "text/plain; charset=\"utf-8\"");
  EXPECT_EQ(parts[1].header("Content-Type"), "text/html; charset=\"utf-8\"");
  EXPECT_EQ(base64_decode(parts[0].body), "Sales went up.");
  EXPECT_EQ(base64_decode(parts[1].body), "<p>Sales went <b>up</b>.</p>");

  for (const auto& line : log.lines()) EXPECT_EQ(line.text.find(kPassword), std::string::npos) << line.text;
  EXPECT_EQ(d.data.find(kPassword), std::string::npos);
}

TEST(SendMail, EmptyBodiesStillYieldTheirParts) {
  SmtpsTestServer server;
  ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), "", "", "", trusting(server));
  ASSERT_TRUE(server.wait_closed(1));
  auto deliveries = server.deliveries();
  ASSERT_EQ(deliveries.size(), 1u);
  bool closed = false;
  auto parts = parts_of(parse_entity(deliveries[0].data), closed);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0].header("Content-Type"), "text/plain; charset=\"utf-8\"");
  EXPECT_EQ(parts[1].header("Content-Type"), "text/html; charset=\"utf-8\"");
  EXPECT_EQ(base64_decode(parts[0].body), "");
  EXPECT_EQ(base64_decode(parts[1].body), "");
}

TEST(SendMail, NonAsciiSubjectAndBodiesArriveIntact) {
  SmtpsTestServer server;
  // Encoded, this subject is longer than the 75 characters that one encoded word may have, so it
  // must be split and folded, and no letter may be lost at a seam.
  const std::string subject = "Informe de ventas — año 2024: ñandú, café y más detalles sobre las facturas";
  // Sent raw, a line with a leading dot would need SMTP's dot escaping, so its exact return shows
  // that the body survives transport.
  const std::string plain = "Línea uno\n.línea con punto inicial\n" + std::string(300, 'x');
  const std::string html = "<p>¿Qué tal?</p>";
  ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), subject, plain, html, trusting(server));
  ASSERT_TRUE(server.wait_closed(1));
  auto deliveries = server.deliveries();
  ASSERT_EQ(deliveries.size(), 1u);
  Entity message = parse_entity(deliveries[0].data);
  EXPECT_EQ(decode_encoded_words(message.header("Subject")), subject);
  bool closed = false;
  auto parts = parts_of(message, closed);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(base64_decode(parts[0].body), plain);
  EXPECT_EQ(base64_decode(parts[1].body), html);
  // No line of the message exceeds what SMTP allows.
  for (std::size_t at = 0, eol; (eol = deliveries[0].data.find("\r\n", at)) != std::string::npos; at = eol + 2)
    EXPECT_LE(eol - at, 998u);
}

class SendMailSignsIn : public ::testing::TestWithParam<const char*> {};

// PLAIN sends name and password together, LOGIN one after the other. The server must end up with
// the same pair either way.
TEST_P(SendMailSignsIn, WithTheOfferedMechanism) {
  SmtpsTestServer server({.auth_mechanisms = GetParam()});
  ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), "s", "p", "h", trusting(server));
  ASSERT_TRUE(server.wait_closed(1));
  auto deliveries = server.deliveries();
  ASSERT_EQ(deliveries.size(), 1u);
  EXPECT_EQ(deliveries[0].auth_user, kUser);
  EXPECT_EQ(deliveries[0].auth_password, kPassword);
}

INSTANTIATE_TEST_SUITE_P(Mechanisms, SendMailSignsIn, ::testing::Values("PLAIN", "LOGIN"));

TEST(SendMail, RefusedPasswordFailsWithTheServersErrorAndLogsNothing) {
  // The server expects another password than the one sent, so it answers 535, and that code must
  // reach the caller in the exception.
  SmtpsTestServer server({.password = "the-right-one"});
  LogCapture log;
  try {
    ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), "s", "p", "h", trusting(server));
    FAIL() << "a refused sign-in must reach the caller";
  } catch (const ds::MailError& e) {
    EXPECT_EQ(e.smtp_code(), 535);
    EXPECT_EQ(std::string(e.what()).find(kPassword), std::string::npos) << e.what();
  }
  EXPECT_TRUE(server.wait_closed(1));
  EXPECT_TRUE(server.deliveries().empty());
  ASSERT_FALSE(server.rejections().empty());
  EXPECT_EQ(server.rejections()[0].substr(0, 3), "535");
  // The failure is reported through the exception alone; the sender writes no log line for it.
  EXPECT_TRUE(log.lines().empty());
}

TEST(SendMail, MissingSettingsLogTheBannerAndOpenNoConnection) {
  SmtpsTestServer server;
  const std::string banner =
      std::string(13, '*') + " No SendMail server config found " + std::string(89, '*');
  struct Settings {
    std::string host, sender, password, receiver;
    int port;
  };
  const int port = server.port();
  // Every row spoils one setting and keeps the others usable. The server is running and trusted,
  // so a skipped check would show up as a connection in the count at the end.
  for (const Settings& s : {Settings{"", kUser, kPassword, kReceiver, port}, Settings{"127.0.0.1", "", kPassword, kReceiver, port},
                            Settings{"127.0.0.1", kUser, "", kReceiver, port}, Settings{"127.0.0.1", kUser, kPassword, "", port},
                            Settings{"127.0.0.1", kUser, kPassword, kReceiver, 0},
                            Settings{"127.0.0.1", kUser, kPassword, kReceiver, -25}}) {
    // A new capture for each row starts with no lines, so the size of 1 refers to this call only.
    LogCapture log;
    ds::SendMail(s.host, s.sender, s.password, s.receiver, s.port, "s", "p", "h", trusting(server));
    auto lines = log.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].relevance, 2);
    EXPECT_EQ(lines[0].text, banner);
    EXPECT_EQ(lines[0].color, "");
  }
  EXPECT_EQ(server.connections(), 0);
}

TEST(SendMail, UntrustedCertificateIsRefused) {
  SmtpsTestServer server;
  // Without the test's own root the server's self-signed certificate fails.
  EXPECT_THROW(ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), "s", "p", "h"), ds::MailError);
  EXPECT_TRUE(server.deliveries().empty());
}

TEST(SendMail, CertificateForAnotherHostIsRefused) {
  // The certificate's root is trusted here, so the name is the only thing wrong: it does not cover
  // 127.0.0.1.
  SmtpsTestServer server({.certificate_names = "DNS:mail.example.test"});
  EXPECT_THROW(ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, server.port(), "s", "p", "h", trusting(server)),
               ds::MailError);
  EXPECT_TRUE(server.deliveries().empty());
}

TEST(SendMail, NoServerListeningFails) {
  int port = 0;
  {
    // The inner scope destroys the server, which leaves a port number that was just in use but has
    // no listener now.
    SmtpsTestServer gone;
    port = gone.port();
  }
  EXPECT_THROW(ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, port, "s", "p", "h"), ds::MailError);
}

TEST(SendMail, ValuesThatWouldAddProtocolLinesAreRejected) {
  SmtpsTestServer server;
  const int port = server.port();
  const auto transport = trusting(server);
  // The three bad values would add a header line, add an SMTP command, and change the path and
  // query of an address built from the host. They raise invalid_argument, not MailError, before
  // any connection is opened.
  EXPECT_THROW(ds::SendMail("127.0.0.1", kUser, kPassword, "boss@example.test\r\nBcc: spy@example.test", port, "s",
                            "p", "h", transport),
               std::invalid_argument);
  EXPECT_THROW(ds::SendMail("127.0.0.1", "a@example.test\nRCPT TO:<spy@example.test>", kPassword, kReceiver, port,
                            "s", "p", "h", transport),
               std::invalid_argument);
  EXPECT_THROW(ds::SendMail("127.0.0.1/x?y", kUser, kPassword, kReceiver, port, "s", "p", "h", transport),
               std::invalid_argument);
  // Must come before the valid send below, which opens a connection.
  EXPECT_EQ(server.connections(), 0);
  // A subject with a line break cannot add a header either: it travels encoded.
  ds::SendMail("127.0.0.1", kUser, kPassword, kReceiver, port, "hi\r\nBcc: spy@example.test", "p", "h", transport);
  ASSERT_TRUE(server.wait_closed(1));
  Entity message = parse_entity(server.deliveries().at(0).data);
  EXPECT_EQ(message.header("Bcc"), "<absent>");
  // The line break is still in the decoded subject: it is carried as data, not stripped.
  EXPECT_EQ(decode_encoded_words(message.header("Subject")), "hi\r\nBcc: spy@example.test");
}

TEST(ComposeAlternativeMessage, FreshBoundaryPerMessage) {
  // Both calls get identical arguments, so a boundary derived from the content alone would be the
  // same twice and fail the last check.
  auto a = parse_entity(ds::compose_alternative_message("s", kUser, kReceiver, "p", "h"));
  auto b = parse_entity(ds::compose_alternative_message("s", kUser, kReceiver, "p", "h"));
  EXPECT_FALSE(boundary_of(a).empty());
  EXPECT_NE(boundary_of(a), boundary_of(b));
}

}  // namespace
