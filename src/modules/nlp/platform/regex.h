// Regular expressions for the NL module: a small owner of a compiled PCRE2
// pattern (UTF-8, Unicode properties) that behaves like Python's `re` where
// our code relies on it.
//
//   const zembrota::Regex word(R"((\w+)\(([\w.]+)\))");
//   if (auto m = word.match(text)) use(m->group(1), m->group(2));
//   std::string out = zembrota::Regex(R"(\bANY\b)").replace(text, "", 1);
//
// Compile a pattern once (a function-local static or a member) and share it:
// a Regex is immutable after construction and every operation may run on many
// threads at once.
//
// What follows Python's `re`:
// - \w \d \s \b and case-insensitive matching are Unicode-aware (use
//   `ascii` for Python's re.ASCII);
// - `$` (without `multiline`) matches at the end and before one line break at
//   the very end; `.` matches anything but "\n" unless `dotall`; only "\n"
//   ends a line;
// - `\Z` means the very end of the text, as in Python (it is rewritten to
//   PCRE2's `\z`);
// - (?P<name>...), (?P=name), lookarounds, lazy quantifiers, inline flags;
// - search / match / fullmatch, `replace` (re.sub, with Python's replacement
//   template: \1, \g<1>, \g<name>, \n and friends, octal escapes) and `split`
//   (re.split, captured groups included) treat empty matches like Python 3.7+.
//
// Where it differs (documented, not emulated):
// - offsets (`start`, `end`, positions) count bytes of the UTF-8 text, not
//   code points;
// - a group that did not take part reads as the empty text through `group`;
//   ask `matched` (or `group_or_null`) to tell it from an empty capture, and
//   `split` yields the empty text where Python yields None;
// - \s does not match the separators \x1c-\x1f that Python counts as space;
//   \w also follows PCRE2's Unicode tables (letters, numbers, underscore);
// - the `{,n}` quantifier is not understood (PCRE2 reads it as text);
// - texts that are not valid UTF-8 never fail: invalid bytes match nothing
//   (not even `.`), and a match cannot run across them.
// Bad patterns and bad replacement templates throw RegexError; so does a match
// that exceeds PCRE2's backtracking limits (Python would spin instead).
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace zembrota {

class RegexError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RegexOptions {
  bool ignore_case = false;  // re.IGNORECASE
  bool dotall = false;       // re.DOTALL
  bool multiline = false;    // re.MULTILINE
  bool ascii = false;        // re.ASCII: \w \d \s \b and case folding ASCII only
  bool verbose = false;      // re.VERBOSE
  // Bounds of one match attempt for patterns that come from outside (0:
  // PCRE2's own); a match that hits one throws RegexError.
  unsigned match_limit = 0;  // backtracking steps
  unsigned depth_limit = 0;  // nested backtracking frames
};

namespace detail {
struct CompiledPattern;
}

// One successful match. It refers to the text it was found in, which must
// outlive it (the Regex operations refuse temporary std::string texts).
class RegexMatch {
 public:
  // Number of capturing groups of the pattern (Python's `Pattern.groups`).
  std::size_t group_count() const;

  // The text of a group (0 = the whole match); the empty text when the group
  // did not take part. An unknown index or name throws RegexError.
  std::string_view group(std::size_t index = 0) const;
  std::string_view group(std::string_view name) const;
  // Python's view: no value when the group did not take part.
  std::optional<std::string_view> group_or_null(std::size_t index) const;
  std::optional<std::string_view> group_or_null(std::string_view name) const;
  bool matched(std::size_t index) const;
  bool matched(std::string_view name) const;

  // Byte offsets of a group in the searched text; npos when it did not take part.
  std::size_t start(std::size_t index = 0) const;
  std::size_t end(std::size_t index = 0) const;

  // Every capturing group (1..group_count) as copies, like Python's groups().
  std::vector<std::optional<std::string>> groups() const;

 private:
  friend class Regex;
  RegexMatch(std::shared_ptr<const detail::CompiledPattern> pattern, std::string_view subject,
             std::vector<std::size_t> offsets);
  std::size_t index_of(std::string_view name) const;
  void check_index(std::size_t index) const;

  std::shared_ptr<const detail::CompiledPattern> pattern_;
  std::string_view subject_;
  std::vector<std::size_t> offsets_;  // start/end pairs, npos when unset
};

class Regex {
 public:
  using Replacer = std::function<std::string(const RegexMatch&)>;

  // Compiles `pattern`; throws RegexError naming the pattern, the offset and
  // PCRE2's reason when it is not a valid expression.
  explicit Regex(std::string_view pattern, RegexOptions options = {});

  const std::string& pattern() const;
  std::size_t group_count() const;
  // Index of a named group, or no value.
  std::optional<std::size_t> group_index(std::string_view name) const;

  // re.search: the first match at or after byte offset `pos`.
  std::optional<RegexMatch> search(std::string_view text, std::size_t pos = 0) const;
  // re.match: a match that starts at `pos`.
  std::optional<RegexMatch> match(std::string_view text, std::size_t pos = 0) const;
  // re.fullmatch: a match of the whole text.
  std::optional<RegexMatch> fullmatch(std::string_view text) const;
  // re.finditer: every non-overlapping match, in order.
  std::vector<RegexMatch> find_all(std::string_view text) const;

  // re.sub: replaces the first `count` matches (0 = all) by a Python-style
  // template or by what `replacer` returns for each match.
  std::string replace(std::string_view text, std::string_view replacement, std::size_t count = 0) const;
  std::string replace(std::string_view text, const Replacer& replacer, std::size_t count = 0) const;

  // re.split: the pieces between matches, each followed by the texts of the
  // capturing groups of the match; at most `maxsplit` splits (0 = no limit).
  std::vector<std::string> split(std::string_view text, std::size_t maxsplit = 0) const;

  // re.escape: `text` with every character that has a meaning in a pattern
  // escaped, so that the result matches `text` literally.
  static std::string escape(std::string_view text);

  // Matches keep pointers into the text: refuse texts that die at the end of
  // the call.
  template <typename T>
  requires std::same_as<std::remove_const_t<T>, std::string>
  void search(T&&, std::size_t = 0) const = delete;
  template <typename T>
  requires std::same_as<std::remove_const_t<T>, std::string>
  void match(T&&, std::size_t = 0) const = delete;
  template <typename T>
  requires std::same_as<std::remove_const_t<T>, std::string>
  void fullmatch(T&&) const = delete;
  template <typename T>
  requires std::same_as<std::remove_const_t<T>, std::string>
  void find_all(T&&) const = delete;

 private:
  template <typename Visit>
  void for_each_match(std::string_view text, std::size_t limit, Visit&& visit) const;
  std::optional<RegexMatch> run(std::string_view text, std::size_t pos, unsigned options) const;

  std::shared_ptr<const detail::CompiledPattern> pattern_;
};

}  // namespace zembrota
