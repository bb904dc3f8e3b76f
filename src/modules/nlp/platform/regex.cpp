// Compiles Python-style patterns with PCRE2, runs them over UTF-8 text and builds the replace and
// split results from the matches. A pattern goes through escape translation into a shared
// CompiledPattern, which both the Regex and its matches hold, so a match stays usable after its
// Regex is gone. Searches funnel through `run`, and the operations that need more than one match
// go through `for_each_match`, which decides where the next search starts. A pattern starts out
// interpreted and moves to machine code after enough searches; that switch is the one thing that
// changes in the shared state, and it is synchronized. The code unit width must be defined before
// pcre2.h is included.
#define PCRE2_CODE_UNIT_WIDTH 8
#include "modules/nlp/platform/regex.h"

#include <pcre2.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <variant>

namespace zembrota {
namespace detail {

// The deleters let unique_ptr own PCRE2's C objects, so they are released on every path, thrown
// errors included.
struct CodeDeleter {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
struct MatchDataDeleter {
  void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
struct CompileContextDeleter {
  void operator()(pcre2_compile_context* context) const { pcre2_compile_context_free(context); }
};
struct MatchContextDeleter {
  void operator()(pcre2_match_context* context) const { pcre2_match_context_free(context); }
};

// Searches of a pattern before it is compiled to machine code. Compiling
// costs about as much as a few dozen searches of a short text, and most
// patterns of a short-lived process (a command-line ask) run only a handful
// of times; the ones a server runs on every ask reach this quickly.
constexpr std::uint32_t kSearchesBeforeMachineCode = 32;

// Shared as const between threads: the mutable members exist so that a const search can count
// itself and publish the machine code. Everything else is filled in by `compile` and only read
// afterwards.
struct CompiledPattern {
  std::string pattern;
  std::unique_ptr<pcre2_code, CodeDeleter> code;
  // A copy of `code` compiled to machine code, published once it is ready:
  // searches already running keep the interpreted `code`, which never changes.
  mutable std::unique_ptr<pcre2_code, CodeDeleter> machine_code_owner;
  // What searches read instead of `machine_code_owner`, which another thread may be writing. Null
  // until the copy is ready, and for good when it could not be made.
  mutable std::atomic<const pcre2_code*> machine_code{nullptr};
  // Only decides when to compile, and orders no other data, so relaxed counting is enough.
  mutable std::atomic<std::uint32_t> searches{0};
  mutable std::once_flag machine_code_once;
  // Set when the pattern's matches are bounded (RegexOptions' limits).
  std::unique_ptr<pcre2_match_context, MatchContextDeleter> match_context;
  // Leaves out group 0, the whole match: valid indexes run from 0 to this value inclusive.
  std::size_t capture_count = 0;

  // PCRE2 wants a zero-terminated name, which a string_view does not promise, hence the copy. Any
  // negative answer reads as no value: an unknown name, but also a name that several groups share.
  std::optional<std::size_t> number_of(std::string_view name) const {
    const std::string key(name);
    const int number = pcre2_substring_number_from_name(code.get(), reinterpret_cast<PCRE2_SPTR>(key.c_str()));
    if (number < 0) return std::nullopt;
    return static_cast<std::size_t>(number);
  }

  // The code a search runs: the machine code once the pattern has been
  // searched often enough to pay for compiling it, the interpreted code before.
  const pcre2_code* code_for_search() const {
    // Pairs with the release store in `compile_machine_code`: a thread that sees the pointer also
    // sees the finished code behind it.
    if (const pcre2_code* ready = machine_code.load(std::memory_order_acquire)) return ready;
    // fetch_add returns the count before this search, so searches 1 to 32 (counts 0 to 31) run
    // interpreted and the 33rd goes on to compile.
    if (searches.fetch_add(1, std::memory_order_relaxed) < kSearchesBeforeMachineCode) return code.get();
    // Threads that arrive together wait here for the one that compiles. After a failed attempt,
    // later searches pass straight through and fall back to the interpreted code below.
    std::call_once(machine_code_once, [this] { compile_machine_code(); });
    const pcre2_code* ready = machine_code.load(std::memory_order_acquire);
    return ready ? ready : code.get();
  }

 private:
  // Without a JIT on this platform the interpreter keeps running.
  void compile_machine_code() const {
    // JIT compiling modifies the code object it is given, and other threads may be matching with
    // `code` right now, so the work is done on a copy.
    pcre2_code* copy = pcre2_code_copy(code.get());
    if (copy == nullptr) return;
    if (pcre2_jit_compile(copy, PCRE2_JIT_COMPLETE) != 0) {
      pcre2_code_free(copy);
      return;
    }
    // Ownership is settled before the pointer is published; from then on the copy must live as
    // long as this object, as searches use it without holding a lock.
    machine_code_owner.reset(copy);
    machine_code.store(copy, std::memory_order_release);
  }
};

}  // namespace detail

namespace {

using detail::CompiledPattern;

// A negative length means PCRE2 does not know the code or its text does not fit the buffer; the
// bare number is reported then.
std::string pcre2_message(int code) {
  std::array<PCRE2_UCHAR, 256> buffer{};
  const int length = pcre2_get_error_message(code, buffer.data(), buffer.size());
  if (length < 0) return "error " + std::to_string(code);
  return std::string(reinterpret_cast<const char*>(buffer.data()), static_cast<std::size_t>(length));
}

bool is_hex_digit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool hex_run_at(std::string_view text, std::size_t from, std::size_t length) {
  // Keeps an escape cut off by the end of the pattern from reading past it; it then counts as no
  // escape.
  if (from + length > text.size()) return false;
  for (std::size_t i = from; i < from + length; ++i)
    if (!is_hex_digit(text[i])) return false;
  return true;
}

// Python spellings that PCRE2 reads differently: \Z (the very end of the text
// in Python, "end or before a final line break" in PCRE2) and the code point
// escapes \uXXXX and \UXXXXXXXX, which PCRE2 writes \x{...}.
std::string translate_python_escapes(std::string_view pattern) {
  std::string out;
  out.reserve(pattern.size() + 8);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    // A lone backslash at the very end has nothing to pair with and is left for PCRE2 to reject.
    if (c != '\\' || i + 1 >= pattern.size()) {
      out += c;
      continue;
    }
    const char next = pattern[i + 1];
    if (next == 'Z') {
      out += "\\z";
      ++i;
    } else if (next == 'u' && hex_run_at(pattern, i + 2, 4)) {
      out += "\\x{" + std::string(pattern.substr(i + 2, 4)) + "}";
      // The escape is six bytes long: five are skipped here and the loop's ++i takes the sixth.
      // The ten-byte \U form below works the same way with nine.
      i += 5;
    } else if (next == 'U' && hex_run_at(pattern, i + 2, 8)) {
      out += "\\x{" + std::string(pattern.substr(i + 2, 8)) + "}";
      i += 9;
    } else {
      // Both characters are copied together so that the second is not read as the start of another
      // escape: in \\Z the backslash is the escaped one, and the Z stays a plain letter.
      out += c;
      out += next;
      ++i;
    }
  }
  return out;
}

uint32_t compile_flags(const RegexOptions& options) {
  // Invalid UTF-8 in a subject must not make matching fail: such bytes simply
  // match nothing. ALT_CIRCUMFLEX lets a multiline ^ match after a final line
  // break, as Python's does.
  uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_ALT_CIRCUMFLEX;
  // With PCRE2_UCP, \w, \d, \s and \b follow Unicode properties; without it they know ASCII only.
  if (!options.ascii) flags |= PCRE2_UCP;
  if (options.ignore_case) flags |= PCRE2_CASELESS;
  if (options.dotall) flags |= PCRE2_DOTALL;
  if (options.multiline) flags |= PCRE2_MULTILINE;
  if (options.verbose) flags |= PCRE2_EXTENDED;
  return flags;
}

std::shared_ptr<const CompiledPattern> compile(std::string_view pattern, const RegexOptions& options) {
  std::unique_ptr<pcre2_compile_context, detail::CompileContextDeleter> context(pcre2_compile_context_create(nullptr));
  if (!context) throw RegexError("out of memory compiling a regular expression");
  // PCRE2's default line break is chosen when the library is built. Fixing it to "\n" keeps `.`,
  // `^` and `$` the same on every platform.
  pcre2_set_newline(context.get(), PCRE2_NEWLINE_LF);

  const std::string translated = translate_python_escapes(pattern);
  int error_code = 0;
  PCRE2_SIZE error_offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(translated.data()), translated.size(),
                                   compile_flags(options), &error_code, &error_offset, context.get());
  if (code == nullptr) {
    throw RegexError("invalid regular expression '" + std::string(pattern) + "' at offset " +
                     std::to_string(error_offset) + ": " + pcre2_message(error_code));
  }
  auto compiled = std::make_shared<CompiledPattern>();
  compiled->pattern = std::string(pattern);
  // From here the shared object owns the code, so the throw below releases it too.
  compiled->code.reset(code);
  // Without limits the context stays null, which makes pcre2_match use its defaults. A limit of 0
  // is not passed on, as PCRE2 would take it literally.
  if (options.match_limit || options.depth_limit) {
    compiled->match_context.reset(pcre2_match_context_create(nullptr));
    if (!compiled->match_context) throw RegexError("out of memory compiling a regular expression");
    if (options.match_limit) pcre2_set_match_limit(compiled->match_context.get(), options.match_limit);
    if (options.depth_limit) pcre2_set_depth_limit(compiled->match_context.get(), options.depth_limit);
  }
  uint32_t captures = 0;
  pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &captures);
  compiled->capture_count = captures;
  return compiled;
}

// Byte length of the UTF-8 character at `pos`; 1 for a byte that does not
// start a valid sequence, so stepping over invalid input always progresses.
std::size_t character_length(std::string_view text, std::size_t pos) {
  // The lead byte gives the length and the following bytes must confirm it: C3 A9 gives 2, while a
  // C3 at the end of the text, or a stray A9, gives 1.
  const auto lead = static_cast<unsigned char>(text[pos]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF4)
    length = 4;
  else if (lead >= 0xE0)
    length = lead <= 0xEF ? 3 : 1;
  else if (lead >= 0xC2)
    length = 2;
  if (pos + length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return 1;
  return length;
}

// A parsed replacement template: literal runs and group references.
using TemplatePart = std::variant<std::string, std::size_t>;

// Parsed once and expanded for each match. Group references are checked while parsing, so `expand`
// meets no unknown index. It keeps a reference to the pattern, which must outlive it.
class ReplacementTemplate {
 public:
  ReplacementTemplate(std::string_view text, const CompiledPattern& pattern) : pattern_(pattern) { parse(text); }

  // A group that did not take part adds nothing, as `group` gives the empty text for it.
  void expand(const RegexMatch& match, std::string& out) const {
    for (const auto& part : parts_) {
      if (const auto* literal = std::get_if<std::string>(&part))
        out += *literal;
      else
        out += match.group(std::get<std::size_t>(part));
    }
  }

 private:
  // Literal text gathers in `literal` until a group reference or the end flushes it: "<\1>"
  // becomes "<", group 1, ">". The parse helpers return the index of the last character they used,
  // and the loop's ++i steps past it.
  void parse(std::string_view text) {
    std::string literal;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] != '\\') {
        literal += text[i];
        continue;
      }
      if (i + 1 >= text.size()) fail("bad escape (end of template)", i);
      const char c = text[i + 1];
      if (c == 'g') {
        i = parse_named_reference(text, i, literal);
      } else if (c == '0') {
        i = parse_octal(text, i, literal);
      } else if (c >= '1' && c <= '9') {
        i = parse_number(text, i, literal);
      } else if (const char escaped = simple_escape(c); escaped != '\0' || c == '\\') {
        literal += c == '\\' ? '\\' : escaped;
        ++i;
      } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
        fail(std::string("bad escape \\") + c, i);
      } else {
        // `i` still stands on the backslash, so the next round adds the character after it as
        // plain text.
        literal += '\\';  // other escapes keep their backslash
      }
    }
    flush(literal);
  }

  // '\0' stands for "not a simple escape". It cannot be confused with a wanted NUL, because
  // `parse` hands \0 to `parse_octal` first.
  static char simple_escape(char c) {
    switch (c) {
      case 'a':
        return '\a';
      case 'b':
        return '\b';
      case 'f':
        return '\f';
      case 'n':
        return '\n';
      case 'r':
        return '\r';
      case 't':
        return '\t';
      case 'v':
        return '\v';
      default:
        return '\0';
    }
  }

  // \g<name> or \g<number>
  std::size_t parse_named_reference(std::string_view text, std::size_t i, std::string& literal) {
    if (i + 2 >= text.size() || text[i + 2] != '<') fail("missing <", i + 2);
    const std::size_t close = text.find('>', i + 3);
    if (close == std::string_view::npos) fail("missing >, unterminated name", i + 3);
    const std::string_view name = text.substr(i + 3, close - (i + 3));
    if (name.empty()) fail("missing group name", i + 3);
    std::size_t index = 0;
    // A name of digits alone is a group number. This form allows what the short one cannot: \g<0>
    // is the whole match, and \g<1>0 is group 1 followed by a "0", where \10 would mean group 10.
    if (name.find_first_not_of("0123456789") == std::string_view::npos) {
      index = std::stoul(std::string(name));
    } else {
      auto number = pattern_.number_of(name);
      if (!number) throw RegexError("unknown group name '" + std::string(name) + "'");
      index = *number;
    }
    add_group(index, literal, i);
    return close;
  }

  // \0, \0o, \0oo: an octal character code
  std::size_t parse_octal(std::string_view text, std::size_t i, std::string& literal) {
    // Takes at most two octal digits after the 0: \012 gives 10, a line break, and in \0123 the 3
    // stays literal.
    std::size_t end = i + 2;
    unsigned value = 0;
    while (end < text.size() && end < i + 4 && text[end] >= '0' && text[end] <= '7')
      value = value * 8 + (text[end++] - '0');
    append_code_point(value, literal);
    return end - 1;
  }

  // \d, \dd: a group number; \ddd of three octal digits: a character code
  std::size_t parse_number(std::string_view text, std::size_t i, std::string& literal) {
    auto octal = [](char c) { return c >= '0' && c <= '7'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t end = i + 2;
    if (end < text.size() && digit(text[end])) {
      ++end;
      // Three octal digits win over a group number: \101 is 65, "A". In \129 the 9 is not octal,
      // so it reads as group 12 followed by a literal "9".
      if (octal(text[i + 1]) && octal(text[i + 2]) && end < text.size() && octal(text[end])) {
        const unsigned value = (text[i + 1] - '0') * 64 + (text[i + 2] - '0') * 8 + (text[end] - '0');
        // Three octal digits reach 511, but only values up to 255 are accepted: \377 passes and
        // \400 (256) throws.
        if (value > 0377) fail("octal escape value outside of range 0-0o377", i);
        append_code_point(value, literal);
        return end;
      }
    }
    add_group(std::stoul(std::string(text.substr(i + 1, end - (i + 1)))), literal, i);
    return end - 1;
  }

  // Writes the value as UTF-8. Callers pass at most 255, so two bytes are enough: \351 is 233,
  // written as C3 A9 ("é").
  static void append_code_point(unsigned value, std::string& literal) {
    if (value < 0x80) {
      literal += static_cast<char>(value);
    } else {
      literal += static_cast<char>(0xC0 | (value >> 6));
      literal += static_cast<char>(0x80 | (value & 0x3F));
    }
  }

  void add_group(std::size_t index, std::string& literal, std::size_t at) {
    if (index > pattern_.capture_count) fail("invalid group reference " + std::to_string(index), at + 1);
    // The pending text stands before the reference, so it has to become a part first.
    flush(literal);
    parts_.emplace_back(index);
  }

  void flush(std::string& literal) {
    if (!literal.empty()) parts_.emplace_back(std::move(literal));
    // A moved-from string has unspecified contents; clearing it makes it ready for the next run.
    literal.clear();
  }

  [[noreturn]] static void fail(const std::string& what, std::size_t at) {
    throw RegexError(what + " at position " + std::to_string(at) + " of the replacement");
  }

  const CompiledPattern& pattern_;
  std::vector<TemplatePart> parts_;
};

}  // namespace

// ---- RegexMatch ------------------------------------------------------------

RegexMatch::RegexMatch(std::shared_ptr<const detail::CompiledPattern> pattern, std::string_view subject,
                       std::vector<std::size_t> offsets)
    : pattern_(std::move(pattern)), subject_(subject), offsets_(std::move(offsets)) {}

std::size_t RegexMatch::group_count() const { return pattern_->capture_count; }

// `offsets_` holds one pair for each index this lets through, so callers must check here before
// they read it.
void RegexMatch::check_index(std::size_t index) const {
  if (index > pattern_->capture_count) throw RegexError("no such group: " + std::to_string(index));
}

std::size_t RegexMatch::index_of(std::string_view name) const {
  auto number = pattern_->number_of(name);
  if (!number) throw RegexError("no such group: '" + std::string(name) + "'");
  return *number;
}

bool RegexMatch::matched(std::size_t index) const {
  check_index(index);
  return offsets_[2 * index] != PCRE2_UNSET;
}
bool RegexMatch::matched(std::string_view name) const { return matched(index_of(name)); }

std::size_t RegexMatch::start(std::size_t index) const {
  check_index(index);
  return offsets_[2 * index] == PCRE2_UNSET ? std::string_view::npos : offsets_[2 * index];
}
std::size_t RegexMatch::end(std::size_t index) const {
  check_index(index);
  return offsets_[2 * index + 1] == PCRE2_UNSET ? std::string_view::npos : offsets_[2 * index + 1];
}

std::optional<std::string_view> RegexMatch::group_or_null(std::size_t index) const {
  if (!matched(index)) return std::nullopt;
  const std::size_t from = offsets_[2 * index];
  const std::size_t to = offsets_[2 * index + 1];
  // \K can put the start after the end; read that as an empty match.
  return subject_.substr(from, to >= from ? to - from : 0);
}
std::optional<std::string_view> RegexMatch::group_or_null(std::string_view name) const {
  return group_or_null(index_of(name));
}

// Folds "did not take part" into the empty text; callers that need the difference use
// `group_or_null` or `matched`.
std::string_view RegexMatch::group(std::size_t index) const {
  return group_or_null(index).value_or(std::string_view{});
}
std::string_view RegexMatch::group(std::string_view name) const { return group(index_of(name)); }

// Starts at 1, leaving out the whole match. The copies stay valid after the searched text is gone.
std::vector<std::optional<std::string>> RegexMatch::groups() const {
  std::vector<std::optional<std::string>> out;
  out.reserve(group_count());
  for (std::size_t i = 1; i <= group_count(); ++i) {
    auto text = group_or_null(i);
    out.push_back(text ? std::optional<std::string>(std::string(*text)) : std::nullopt);
  }
  return out;
}

// ---- Regex -----------------------------------------------------------------

Regex::Regex(std::string_view pattern, RegexOptions options) : pattern_(compile(pattern, options)) {}

// The text as the caller wrote it, before the Python escapes were translated.
const std::string& Regex::pattern() const { return pattern_->pattern; }
std::size_t Regex::group_count() const { return pattern_->capture_count; }
std::optional<std::size_t> Regex::group_index(std::string_view name) const { return pattern_->number_of(name); }

std::optional<RegexMatch> Regex::run(std::string_view text, std::size_t pos, unsigned options) const {
  // A start just past the last byte is allowed, since an empty match can still be found there;
  // anything beyond counts as no match.
  if (pos > text.size()) return std::nullopt;
  // Each call has its own match data, which lets threads share one pattern. It is sized from the
  // interpreted code but also serves the machine code, a copy with the same groups.
  std::unique_ptr<pcre2_match_data, detail::MatchDataDeleter> data(
      pcre2_match_data_create_from_pattern(pattern_->code.get(), nullptr));
  if (!data) throw RegexError("out of memory matching a regular expression");
  // Anchored searches always run interpreted: machine code does not take
  // anchoring given at search time.
  const pcre2_code* code = options == 0 ? pattern_->code_for_search() : pattern_->code.get();
  // The whole text is passed along with `pos`, not a substring, so that \b and lookbehinds see
  // what stands before `pos` and offsets count from the start of the text.
  const int rc = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), pos, options,
                             data.get(), pattern_->match_context.get());
  if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
  // Every other negative code is a real failure, including a match or depth limit that was hit.
  if (rc < 0) throw RegexError("matching '" + pattern_->pattern + "' failed: " + pcre2_message(rc));
  const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data.get());
  // One start/end pair for each group plus the whole match: two groups give 6 slots. They are
  // copied because the match data is freed on return.
  const std::size_t slots = 2 * (pattern_->capture_count + 1);
  return RegexMatch(pattern_, text, std::vector<std::size_t>(ovector, ovector + slots));
}

std::optional<RegexMatch> Regex::search(std::string_view text, std::size_t pos) const { return run(text, pos, 0); }

std::optional<RegexMatch> Regex::match(std::string_view text, std::size_t pos) const {
  return run(text, pos, PCRE2_ANCHORED);
}

// Anchoring the end inside PCRE2 makes it try other alternatives until one reaches the end: `a|ab`
// on "ab" matches all of it, while `match` would settle for "a".
std::optional<RegexMatch> Regex::fullmatch(std::string_view text) const {
  return run(text, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED);
}

// Walks the non-overlapping matches as Python 3.7+ does: after an empty match
// the next match may not be empty at the same place; an empty match right
// after a non-empty one is allowed.
template <typename Visit>
void Regex::for_each_match(std::string_view text, std::size_t limit, Visit&& visit) const {
  // With `x*` on "axb" this visits [0,0), [1,2), [2,2) and [3,3). After the empty match at 0, a
  // non-empty one is tried at 0 and fails, so the search moves on to 1.
  std::size_t pos = 0;
  std::size_t found = 0;
  unsigned options = 0;
  // The end of the text is still a valid start, for an empty match there.
  while (pos <= text.size()) {
    auto m = run(text, pos, options);
    if (!m) {
      // A plain search that finds nothing has covered the rest of the text. A failed anchored
      // retry has ruled out one position only.
      if (options == 0) break;
      // Nothing non-empty starts where the empty match was: move on a character.
      pos += pos < text.size() ? character_length(text, pos) : 1;
      options = 0;
      continue;
    }
    visit(*m);
    if (limit != 0 && ++found == limit) break;
    const std::size_t from = m->start();
    // With \K the start can lie after the end; such a match counts as empty at its start, so `pos`
    // does not fall back to the end.
    const std::size_t to = std::max(m->end(), from);
    pos = to;
    options = from == to ? PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED : 0;
  }
}

std::vector<RegexMatch> Regex::find_all(std::string_view text) const {
  std::vector<RegexMatch> out;
  for_each_match(text, 0, [&](const RegexMatch& m) { out.push_back(m); });
  return out;
}

std::string Regex::replace(std::string_view text, const Replacer& replacer, std::size_t count) const {
  std::string out;
  out.reserve(text.size());
  // End of the text already copied: each match adds the piece from here up to its start, and the
  // tail follows after the last match.
  std::size_t last = 0;
  for_each_match(text, count, [&](const RegexMatch& m) {
    out.append(text.substr(last, m.start() - last));
    out += replacer(m);
    last = std::max(m.end(), m.start());
  });
  out.append(text.substr(last));
  return out;
}

std::string Regex::replace(std::string_view text, std::string_view replacement, std::size_t count) const {
  // Parsed before the first search, so a bad template throws even when nothing matches.
  const ReplacementTemplate parsed(replacement, *pattern_);
  std::string out;
  out.reserve(text.size());
  std::size_t last = 0;
  for_each_match(text, count, [&](const RegexMatch& m) {
    out.append(text.substr(last, m.start() - last));
    parsed.expand(m, out);
    last = std::max(m.end(), m.start());
  });
  out.append(text.substr(last));
  return out;
}

// Splitting "a,b" by `(,)` gives "a", ",", "b". The tail is added even when empty, so the result
// has at least one element; without a match that is the whole text.
std::vector<std::string> Regex::split(std::string_view text, std::size_t maxsplit) const {
  std::vector<std::string> out;
  std::size_t last = 0;
  for_each_match(text, maxsplit, [&](const RegexMatch& m) {
    out.emplace_back(text.substr(last, m.start() - last));
    for (std::size_t i = 1; i <= m.group_count(); ++i) out.emplace_back(m.group(i));
    last = std::max(m.end(), m.start());
  });
  out.emplace_back(text.substr(last));
  return out;
}

std::string Regex::escape(std::string_view text) {
  // Blanks, line breaks and # are included because a verbose pattern would skip them or read them
  // as a comment. An escaped backslash also survives the Python escape translation, which copies
  // it as a pair.
  static constexpr std::string_view special = "()[]{}?*+-|^$\\.&~# \t\n\r\v\f";
  std::string out;
  out.reserve(text.size() * 2);
  for (const char c : text) {
    if (special.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace zembrota
