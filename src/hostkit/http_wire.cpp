/*
 * Judges one HTTP/1.x request as its bytes arrive, then rewrites it in a plainer form once it is
 * whole. judge() looks for the end of the head, passes the head to judge_head() once, and then
 * measures the body by its Content-Length or leaves it to judge_chunks(). Progress is kept as
 * offsets from the request's first byte, so each call must pass the earlier bytes again with the
 * new ones appended, and a new request needs a new reader. refusal_bytes() words the answer to a
 * refused request, while as_read_whole() takes the head length and the chunked flag of a complete
 * one.
 */
#include "hostkit/http_wire.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

namespace hostkit::http::wire {
namespace {

constexpr std::string_view kCrlf = "\r\n";
// A chunk's size line (with extensions) longer than this is refused.
constexpr std::size_t kLongestChunkLine = 1024;

// Setting bit 0x20 folds an ASCII capital onto its small letter ('A' 0x41 becomes 'a' 0x61), so
// one range test covers both cases. Bytes from 0x80 up keep their high bit and fail.
bool is_token_char(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool is_token(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return is_token_char(static_cast<unsigned char>(c)); });
}

// Changes ASCII letters only, so the result does not depend on the process's locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The comparison heeds case: "get" is a valid token but not a known method, so judge_head()
// answers it with 501 rather than 400.
bool is_known_method(std::string_view method) {
  for (std::string_view known : {"GET", "HEAD", "POST", "PUT", "PATCH", "DELETE", "OPTIONS"})
    if (method == known) return true;
  return false;
}

// Whether the path (before any query) names a NUL, escaped as %00.
bool path_holds_escaped_nul(std::string_view target) {
  const std::string_view path = target.substr(0, target.find('?'));
  // Looks at the escapes as sent, without decoding: "/a%00" is caught, while "/a%2500" passes,
  // since decoding it once gives the text "%00" and no NUL. A "%" at the very end leaves an empty
  // piece to compare.
  for (std::size_t at = path.find('%'); at != std::string_view::npos; at = path.find('%', at + 1))
    if (path.substr(at + 1, 2) == "00") return true;
  return false;
}

// Names the statuses refused in this file and also 408 and 503. A status added to a refusal needs
// a case here, or its status line says just "Error".
const char* reason_phrase(int status) {
  switch (status) {
    case 400: return "Bad Request";
    case 408: return "Request Timeout";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 414: return "URI Too Long";
    case 431: return "Request Header Fields Too Large";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    case 505: return "HTTP Version Not Supported";
    default: return "Error";
  }
}

}  // namespace

// A status of 0 means "not refused", so storing one here is also what makes judge() repeat the
// refusal on every later call, whatever bytes follow.
RequestReader::State RequestReader::refuse(int status, std::string reason) {
  status_ = status;
  reason_ = std::move(reason);
  return State::Refused;
}

RequestReader::State RequestReader::judge(std::string_view bytes, bool client_done) {
  if (status_ != 0) return State::Refused;
  if (head_length_ == 0) {
    // The empty line may be split between two reads, so the search steps back three bytes. If 40
    // bytes ending in CR LF CR were scanned before, it starts again at 37 and finds the end once
    // the LF arrives.
    const std::size_t end = bytes.find("\r\n\r\n", scanned_ >= 3 ? scanned_ - 3 : 0);
    // Only the head's own bytes: the body may hold anything.
    const std::size_t head_end = end == std::string_view::npos ? bytes.size() : end + 4;
    // Starts at the first byte not yet checked. An LF that opens a new read is still compared with
    // the CR before it, because the earlier bytes are passed again.
    for (std::size_t i = scanned_; i < head_end; ++i) {
      if (bytes[i] == '\0') return refuse(400, "The request head holds a NUL byte.");
      if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r'))
        return refuse(400, "A line of the request head ends in a bare LF: lines end in CRLF.");
    }
    scanned_ = head_end;
    if (end == std::string_view::npos) {
      // The limits are applied to an unfinished head too, so a client that never sends the empty
      // line cannot make the caller gather bytes without end. Without a CRLF so far, everything
      // counts as the request line.
      const std::size_t first_line = std::min(bytes.find(kCrlf), bytes.size());
      if (first_line > limits_.max_request_line) return refuse(414, "The request line is too long.");
      // Two bytes for each allowed header line make room for the CRLFs, which judge_head() leaves
      // out of its own count. With the default limits that is 32768 + 200 = 32968 bytes.
      if (bytes.size() - first_line > limits_.max_header_bytes + 2 * limits_.max_header_count)
        return refuse(431, "Request Header Fields Too Large");
      // A client that closes without having sent a byte is not refused: the state stays NeedMore,
      // and the caller has to notice the close itself.
      if (client_done && !bytes.empty()) return refuse(400, "The request ended before its head did.");
      return State::NeedMore;
    }
    head_length_ = end + 4;
    // An accepted head comes back as NeedMore, so only Refused is tested here and the body is
    // judged in the same call. As head_length_ is now set, the head is not judged again.
    if (judge_head(bytes.substr(0, head_length_)) == State::Refused) return State::Refused;
  }
  if (chunked_) return judge_chunks(bytes, client_done);
  // Without a Content-Length the body counts as empty, and the request is complete at the end of
  // its head. Bytes beyond this length are left for the next request.
  const std::size_t whole = head_length_ + content_length_.value_or(0);
  if (bytes.size() >= whole) {
    length_ = whole;
    return State::Complete;
  }
  if (client_done) return refuse(400, "The body ended before the Content-Length it announced.");
  return State::NeedMore;
}

// Expects the head with its closing empty line. Fills chunked_, content_length_ and
// expects_continue_ for judge(), which relies on them from then on.
RequestReader::State RequestReader::judge_head(std::string_view head) {
  const std::size_t line_end = head.find(kCrlf);
  const std::string_view line = head.substr(0, line_end);
  if (line.size() > limits_.max_request_line) return refuse(414, "The request line is too long.");
  const std::size_t first_space = line.find(' ');
  // If there is no first space, npos is carried over, so a single test below covers a line with no
  // space and a line with one.
  const std::size_t second_space = first_space == std::string_view::npos ? first_space : line.find(' ', first_space + 1);
  if (second_space == std::string_view::npos || line.find(' ', second_space + 1) != std::string_view::npos)
    return refuse(400, "The request line must be a method, a target and the HTTP version, one space apart.");
  const std::string_view method = line.substr(0, first_space);
  const std::string_view target = line.substr(first_space + 1, second_space - first_space - 1);
  const std::string_view version = line.substr(second_space + 1);
  if (!is_token(method)) return refuse(400, "The request's method is not a word.");
  if (version != "HTTP/1.1" && version != "HTTP/1.0") {
    // A version of the right shape but another number, such as "HTTP/2.0", gets 505. Anything
    // else, "HTTP/2" included, counts as a malformed line and gets 400.
    if (version.size() == 8 && version.starts_with("HTTP/") && version[6] == '.')
      return refuse(505, "Only HTTP/1.0 and HTTP/1.1 are served.");
    return refuse(400, "The request line does not end in the HTTP version.");
  }
  if (!is_known_method(method)) return refuse(501, "The method " + std::string(method) + " is not served.");
  const bool any_target = target == "*" && method == "OPTIONS";
  if (!any_target && (target.empty() || target.front() != '/'))
    return refuse(400, "The request target must be a path that begins with \"/\".");
  // The unsigned type matters: as a signed char, a byte from 0x80 up would be negative and be
  // refused as a control character.
  for (unsigned char c : target)
    if (c <= 0x20 || c == 0x7f) return refuse(400, "The request target holds a control character.");
  if (path_holds_escaped_nul(target)) return refuse(400, "The request path holds a NUL character.");

  std::size_t host_lines = 0, header_lines = 0, header_bytes = 0;
  std::vector<std::string> lengths;
  std::string encodings;
  bool expect_continue = false;
  std::size_t at = line_end + 2;
  // The head ends at its first empty line, so each header line before this point has at least one
  // character and front() below is valid.
  const std::size_t headers_end = head.size() - 2;  // the final empty line
  while (at < headers_end) {
    const std::size_t eol = head.find(kCrlf, at);
    const std::string_view header = head.substr(at, eol - at);
    at = eol + 2;
    // The count is raised before it is compared, so with a limit of 100 the 101st line is refused.
    // The bytes counted are whole lines, with name, colon and blanks but no CRLF.
    if (++header_lines > limits_.max_header_count || (header_bytes += header.size()) > limits_.max_header_bytes)
      return refuse(431, "Request Header Fields Too Large");
    if (header.front() == ' ' || header.front() == '\t')
      return refuse(400, "A header line may not continue the one before it (obsolete line folding).");
    const std::size_t colon = header.find(':');
    if (colon == std::string_view::npos) return refuse(400, "A header line has no colon.");
    const std::string_view name = header.substr(0, colon);
    if (!is_token(name)) return refuse(400, "A header name is not a word (no blanks before its colon).");
    const std::string key = lower(name);
    const std::string_view value = trimmed(header.substr(colon + 1));
    if (key == "host") ++host_lines;
    if (key == "content-length") lengths.emplace_back(value);
    // Repeated lines are joined with commas, as one list. "gzip" followed by "chunked" becomes
    // "gzip,chunked", which is not the one coding served and gets 501.
    if (key == "transfer-encoding") encodings += (encodings.empty() ? "" : ",") + std::string(value);
    if (key == "expect" && lower(value) == "100-continue") expect_continue = true;
  }
  if (version == "HTTP/1.1" && host_lines == 0) return refuse(400, "An HTTP/1.1 request must carry a Host header.");
  if (host_lines > 1) return refuse(400, "The request carries more than one Host header.");
  if (!encodings.empty()) {
    if (!lengths.empty()) return refuse(400, "A request may not carry both Content-Length and Transfer-Encoding");
    if (version == "HTTP/1.0") return refuse(400, "An HTTP/1.0 request has no Transfer-Encoding.");
    if (lower(trimmed(encodings)) != "chunked")
      return refuse(501, "Only the transfer coding chunked is served, not \"" + encodings + "\".");
    chunked_ = true;
  }
  if (!lengths.empty()) {
    // Repeats are compared as text: "5" and "5" are accepted as one length, "5" and "05" are
    // refused although the numbers are equal.
    for (const std::string& other : lengths)
      if (other != lengths.front()) return refuse(400, "The request carries different Content-Length values");
    const std::string& text = lengths.front();
    std::uint64_t length = 0;
    // from_chars skips no blanks and stops at the first character that is not a digit, so the end
    // must be checked as well: "12a" parses as 12 but ends early and is refused. A number beyond
    // 64 bits sets the error.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), length);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || text.front() == '+' ||
        text.front() == '-')
      return refuse(400, "Content-Length must be a whole number of bytes");
    // Compared while still 64 bits wide, so the cast below cannot cut a large length down to a
    // small one where size_t is narrower.
    if (length > limits_.max_body_bytes) return refuse(413, "Payload Too Large");
    content_length_ = static_cast<std::size_t>(length);
  }
  const bool needs_length = method == "POST" || method == "PUT" || method == "PATCH";
  if (needs_length && !chunked_ && !content_length_) return refuse(411, "Length Required: the request has no Content-Length");
  // The wish for "100 Continue" counts only when a body is to come. With Content-Length 0 there is
  // nothing to wait for.
  expects_continue_ = expect_continue && (chunked_ || content_length_.value_or(0) > 0);
  return State::NeedMore;
}

RequestReader::State RequestReader::judge_chunks(std::string_view bytes, bool client_done) {
  // chunk_at_ is 0 until a first chunk has been passed, hence the maximum with the head's length.
  // Later calls go on from the last finished chunk or trailer line.
  std::size_t at = std::max(chunk_at_, head_length_);
  for (;;) {
    const std::size_t eol = bytes.find(kCrlf, at);
    if (eol == std::string_view::npos) {
      if (bytes.size() - at > kLongestChunkLine) return refuse(400, "A chunk's size line is too long.");
      break;
    }
    const std::string_view line = bytes.substr(at, eol - at);
    // After the chunk of size 0, lines are trailers until an empty one, which ends the request.
    // "0" CRLF CRLF therefore completes it with no trailer at all.
    if (in_trailers_) {
      if (line.empty()) {
        length_ = eol + 2;
        return State::Complete;
      }
      if (line.find(':') == std::string_view::npos || line.find('\n') != std::string_view::npos)
        return refuse(400, "A trailer line has no colon.");
      at = chunk_at_ = eol + 2;
      continue;
    }
    const std::string_view size_text = line.substr(0, line.find(';'));
    std::uint64_t size = 0;
    // Chunk sizes are hexadecimal: "1a" announces 26 bytes. Whatever follows a ";" on the line was
    // cut off above as an extension.
    const auto [end, error] = std::from_chars(size_text.data(), size_text.data() + size_text.size(), size, 16);
    if (size_text.empty() || size_text.size() > 16 || error != std::errc() || end != size_text.data() + size_text.size())
      return refuse(400, "A chunk size must be a hexadecimal number.");
    if (size == 0) {
      in_trailers_ = true;
      at = chunk_at_ = eol + 2;
      continue;
    }
    if (body_bytes_ + size > limits_.max_body_bytes) return refuse(413, "Payload Too Large");
    const std::size_t data_end = eol + 2 + static_cast<std::size_t>(size);
    // The chunk is not all here yet. chunk_at_ and body_bytes_ are left as they were, so the next
    // call reads the same size line again and counts its data once.
    if (bytes.size() < data_end + 2) break;
    if (bytes.substr(data_end, 2) != kCrlf) return refuse(400, "A chunk's data is not followed by CRLF.");
    body_bytes_ += static_cast<std::size_t>(size);
    // For "5" CRLF "hello" CRLF starting at offset 100, the line ends at 101, the data runs from
    // 103 to 108, and the next size line begins at 110.
    at = chunk_at_ = data_end + 2;
  }
  if (client_done) return refuse(400, "The request ended before its last chunk.");
  return State::NeedMore;
}

// Content-Length is taken from the finished body, so the quotes and escapes that dump() adds to
// the reason are counted.
std::string refusal_bytes(int status, std::string_view reason) {
  const std::string body = "{\"detail\": " + nlohmann::json(std::string(reason)).dump() + "}";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason_phrase(status) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

namespace {

// The data of a chunked body already judged whole by RequestReader.
std::string decoded_chunks(std::string_view body) {
  std::string data;
  std::size_t at = 0;
  for (;;) {
    const std::size_t eol = body.find(kCrlf, at);
    // Nothing is checked here: the CRLF and the size are taken to be there because judge_chunks()
    // has accepted these bytes. The function must not be given a body that was not judged
    // Complete.
    const std::string_view size_text = body.substr(at, eol - at).substr(0, body.substr(at, eol - at).find(';'));
    std::uint64_t size = 0;
    std::from_chars(size_text.data(), size_text.data() + size_text.size(), size, 16);
    // The chunk of size 0 ends the data, so trailer lines after it are never looked at.
    if (size == 0) return data;
    data.append(body.substr(eol + 2, static_cast<std::size_t>(size)));
    at = eol + 2 + static_cast<std::size_t>(size) + 2;
  }
}

}  // namespace

// The request must be cut to RequestReader::length() first: without chunks, everything after the
// head is taken as its body, and bytes of a next request would be added to it.
std::string as_read_whole(std::string_view request, std::size_t head_length, bool chunked) {
  const std::string_view head = request.substr(0, head_length - 2);  // up to the final empty line
  const std::string body = chunked ? decoded_chunks(request.substr(head_length)) : std::string(request.substr(head_length));
  std::string out;
  out.reserve(request.size());
  std::size_t at = 0;
  bool first = true;
  while (at < head.size()) {
    const std::size_t eol = head.find(kCrlf, at);
    const std::string_view line = head.substr(at, eol - at);
    const std::size_t colon = line.find(':');
    // The request line gets no name, since its target may hold a colon, as in "GET /a:b HTTP/1.1",
    // and must be copied whatever stands before it.
    const std::string name = first || colon == std::string_view::npos ? std::string() : lower(line.substr(0, colon));
    // Kept lines are copied as they came, with the case of their names; the lower-case name serves
    // only the comparison. Transfer-Encoding has to go once the body is decoded, or the next
    // reader would look for chunk sizes in plain data.
    if (name != "expect" && !(chunked && name == "transfer-encoding")) out.append(line).append(kCrlf);
    first = false;
    at = eol + 2;
  }
  // Adds no second length, since judge_head() refuses a request with both framings. A body of "5"
  // CRLF "hello" CRLF "0" CRLF CRLF leaves here as Content-Length: 5 and "hello".
  if (chunked) out.append("Content-Length: ").append(std::to_string(body.size())).append(kCrlf);
  out.append(kCrlf).append(body);
  return out;
}

}  // namespace hostkit::http::wire
