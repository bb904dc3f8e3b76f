// SendMail: the message composed here, delivered over libcurl's SMTP client
// (smtps://: TLS from the first byte) in mail_delivery.cpp.
#include "modules/nlp/platform/data_substrate/mail.h"

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string_view>

#include "hostkit/log.h"
#include "modules/nlp/platform/curl_clients.h"
#include "modules/nlp/platform/data_substrate/mail_delivery.h"

namespace zembrota::data_substrate {
namespace {

constexpr std::string_view kNoConfigBanner =
    "************* No SendMail server config found "
    "*****************************************************************************************";

// ---- message composition

std::string base64(std::string_view bytes) {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes gives four characters: 4 bytes reserve (4 + 2) / 3 * 4 = 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Written as i + 2 < size rather than i < size - 2, which would wrap round for inputs shorter
  // than two bytes.
  for (; i + 2 < bytes.size(); i += 3) {
    unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += alphabet[(n >> 6) & 63];
    out += alphabet[n & 63];
  }
  // One or two bytes are left over; the missing ones count as zero bits and "=" fills the group to
  // four characters: "M" gives "TQ==", "Ma" gives "TWE=".
  if (i < bytes.size()) {
    unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += alphabet[(n >> 18) & 63];
    out += alphabet[(n >> 12) & 63];
    out += i + 1 < bytes.size() ? alphabet[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Body text in base64, 76 characters a line.
std::string base64_lines(std::string_view bytes) {
  const std::string encoded = base64(bytes);
  std::string out;
  // A full line carries 57 bytes of the body. The last line may be shorter but still ends in CRLF,
  // and an empty body gives no line at all.
  for (std::size_t at = 0; at < encoded.size(); at += 76) {
    out += encoded.substr(at, 76);
    out += "\r\n";
  }
  return out;
}

// Line breaks and bytes above 0x7e fail the test whether char is signed or not, so such a subject
// gets encoded. The 900 cap keeps the unfolded header line below SMTP's limit of 998 characters.
bool is_plain_header_text(std::string_view text) {
  return text.size() <= 900 &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c <= 0x7e; });
}

// A subject as RFC 2047 encoded words, cut between UTF-8 characters, one word
// per folded line.
std::string encoded_words(std::string_view text) {
  // 45 bytes become 60 base64 characters, 72 with the markers around them, within the 75 that RFC
  // 2047 allows for one word.
  constexpr std::size_t kBytesPerWord = 45;
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    // The cut then moves back while it would fall on a UTF-8 continuation byte: with 44 ASCII
    // bytes before a two-byte character, end goes from 45 to 44. It stops at at + 1, so malformed
    // text still advances the loop.
    std::size_t end = std::min(text.size(), at + kBytesPerWord);
    while (end < text.size() && end > at + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    // The space after CRLF marks a continuation of the same header; mail readers drop it between
    // adjacent encoded words.
    if (!out.empty()) out += "\r\n ";
    out += "=?utf-8?b?" + base64(text.substr(at, end - at)) + "?=";
    at = end;
  }
  return out;
}

std::string header_text(std::string_view text) {
  return is_plain_header_text(text) ? std::string(text) : encoded_words(text);
}

std::string random_boundary() {
  // One generator per thread, seeded on the thread's first call, needs no lock.
  thread_local std::mt19937_64 generator{std::random_device{}()};
  std::uniform_int_distribution<unsigned long long> digits(0, 9'999'999'999'999'999'999ULL);
  std::string number = std::to_string(digits(generator));
  // Pads to 19 digits, the length of the largest value drawn, so the count never goes below zero:
  // 42 gets 17 zeros in front.
  number.insert(0, 19 - number.size(), '0');
  // Base64 bodies never hold "==" followed by more text, so this cannot clash.
  return "===============" + number + "==";
}

std::string text_part(std::string_view subtype, std::string_view body) {
  std::string part;
  part += "Content-Type: text/";
  part += subtype;
  part += "; charset=\"utf-8\"\r\n";
  part += "MIME-Version: 1.0\r\n";
  // The second CRLF is the empty line that separates the part's headers from its body.
  part += "Content-Transfer-Encoding: base64\r\n\r\n";
  part += base64_lines(body);
  return part;
}

// ---- input checks

// Line breaks or other control characters in an address would let the value
// add protocol lines or headers of its own.
void require_single_line(std::string_view what, std::string_view value) {
  for (char c : value) {
    // The cast lets bytes from 0x80 up pass; as a signed char they would be negative and count as
    // control characters.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
      throw std::invalid_argument(std::string("SendMail: the ") + std::string(what) +
                                  " holds a line break or control character");
  }
}

// A host name, an IPv4 address or an IPv6 address (bracketed or not): nothing
// that could change the rest of the URL.
std::string url_host(const std::string& host) {
  std::string_view h = host;
  // Brackets come off before the check and return at the end, so "::1" and "[::1]" both give
  // "[::1]". A colon is what selects the IPv6 character set.
  if (h.size() > 2 && h.front() == '[' && h.back() == ']') h = h.substr(1, h.size() - 2);
  bool ipv6 = h.find(':') != std::string_view::npos;
  bool ok = !h.empty() && std::all_of(h.begin(), h.end(), [&](char c) {
    bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    return ipv6 ? (alnum || c == ':' || c == '.') : (alnum || c == '-' || c == '.' || c == '_');
  });
  if (!ok) throw std::invalid_argument("SendMail: the host is not a host name or address");
  return ipv6 ? "[" + std::string(h) + "]" : std::string(h);
}

}  // namespace

std::string compose_alternative_message(const std::string& subject, const std::string& sender_email,
                                        const std::string& receiver_email, const std::string& plain,
                                        const std::string& html) {
  // Addresses go into the headers as they stand, so they are checked before anything is built; the
  // subject needs no check because header_text encodes control characters.
  require_single_line("sender address", sender_email);
  require_single_line("receiver address", receiver_email);
  const std::string boundary = random_boundary();
  std::string message;
  // The boundary contains "=", so the parameter value has to be quoted.
  message += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Subject: " + header_text(subject) + "\r\n";
  message += "From: " + sender_email + "\r\n";
  message += "To: " + receiver_email + "\r\n";
  message += "\r\n";
  message += "--" + boundary + "\r\n";
  // Plain text comes first because readers of multipart/alternative show the last part they can
  // display, here the HTML one.
  message += text_part("plain", plain);
  message += "--" + boundary + "\r\n";
  message += text_part("html", html);
  // The trailing "--" marks the end of the last part.
  message += "--" + boundary + "--\r\n";
  return message;
}

void SendMail(const std::string& host, const std::string& sender_email, const std::string& password,
              const std::string& receiver_email, int port, const std::string& subject, const std::string& plain,
              const std::string& html, const MailTransport& transport) {
  if (host.empty() || sender_email.empty() || password.empty() || receiver_email.empty() || port <= 0) {
    hostkit::pn_log(2, kNoConfigBanner);
    return;
  }
  // The host check and the composition both throw before the delivery entry is called, so bad
  // input never opens a connection.
  const std::string url = "smtps://" + url_host(host) + ":" + std::to_string(port);
  const std::string message = compose_alternative_message(subject, sender_email, receiver_email, plain, html);
  // The entry is asked for by name and called through the MailDeliveryEntry type, so name, type
  // and argument order must stay in step with mail_delivery.cpp.
  platform::curl_client<MailDeliveryEntry>(kMailDeliveryEntry)(url, sender_email, password, receiver_email, message,
                                                                transport);
}

}  // namespace zembrota::data_substrate
