// Fuzzy ratios on the indel distance. The longest common subsequence (LCS)
// decides every score: indel distance = len1 + len2 - 2*LCS, so the ratio is
// 2*LCS / (len1 + len2). The LCS is computed bit-parallel (64 characters of
// the pattern per machine word), which keeps a ratio of two schema names in
// the tens of nanoseconds. ASCII texts are scored on their bytes; any other
// text is decoded to code points first.
#include "modules/nlp/base/similarity_core/fuzzy.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>

namespace zembrota::similarity_core::fuzzy {
namespace {

// ---------------------------------------------------------------- UTF-8

bool is_ascii(std::string_view s) {
  // Reading through unsigned char matters: where plain char is signed, bytes from 0x80 up would be
  // negative and the test below would miss them.
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Decodes UTF-8; each byte of a malformed sequence becomes U+FFFD.
std::u32string decode_utf8(std::string_view s) {
  // One code point per byte is the most the loop can produce, so reserving s.size() rules out
  // regrowth.
  std::u32string out;
  out.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) {
      out.push_back(lead);
      ++i;
      continue;
    }
    // Sequence length comes from the lead byte: C2..DF take one more byte, E0..EF two, F0..F4
    // three. Continuation bytes and C0, C1, F5..FF get 0, which marks them malformed.
    std::size_t extra = lead >= 0xC2 && lead < 0xE0 ? 1 : lead >= 0xE0 && lead < 0xF0 ? 2 : lead >= 0xF0 && lead < 0xF5 ? 3 : 0;
    char32_t cp = extra == 1 ? lead & 0x1F : extra == 2 ? lead & 0x0F : lead & 0x07;
    // The last continuation byte sits at i + extra, so this test keeps the loop below from reading
    // past the end of a truncated text.
    bool ok = extra > 0 && i + extra < s.size();
    for (std::size_t k = 1; ok && k <= extra; ++k) {
      const unsigned char c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t min_value = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
    // Rejects overlong forms, values past U+10FFFF and surrogates. C0 and C1 never get this far,
    // but E0 80 80 does: it decodes to 0, below the minimum 0x800.
    if (ok && (cp < min_value || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      // Skips only the lead byte, so the rest is examined again. A text ending in E2 82 yields two
      // U+FFFD, and an ASCII letter after a broken lead byte survives.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

// Writes the shortest UTF-8 form without checking for surrogates or values past U+10FFFF;
// decode_utf8, which feeds this path, never produces those.
void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string encode_utf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t cp : s) append_utf8(out, cp);
  return out;
}

// White space as str.split() and str.strip() see it.
bool is_py_space(char32_t c) {
  return (c >= 9 && c <= 13) || (c >= 0x1C && c <= 0x20) || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// A character the word class \w of a Unicode pattern accepts: letters,
// numbers and the underscore.
bool is_word_char(char32_t c) {
  // Answers ASCII without the ICU lookup. The underscore needs naming here because its Unicode
  // category is punctuation, which the switch below refuses.
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
  switch (u_charType(static_cast<UChar32>(c))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

// ---------------------------------------------------------------- LCS

// Bit masks of a pattern: for every character, the positions where it occurs,
// 64 positions per block.
template <class C>
class PatternMasks {
 public:
  // Rounds the block count up: 64 characters need one block, 65 need two, and an empty pattern
  // none, which lcs_with checks for.
  explicit PatternMasks(std::basic_string_view<C> pattern)
      : blocks_((pattern.size() + 63) / 64), length_(pattern.size()) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      std::uint64_t* m = masks_for(static_cast<char32_t>(pattern[i]), true);
      // Character i owns bit i % 64 of block i / 64, so position 70 is bit 6 of block 1. A
      // repeated character collects several bits in the same masks.
      m[i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  std::size_t blocks() const { return blocks_; }
  std::size_t length() const { return length_; }
  // Masks of `c` (one per block), or nullptr when `c` is not in the pattern.
  const std::uint64_t* find(char32_t c) const { return const_cast<PatternMasks*>(this)->masks_for(c, false); }

 private:
  // Serves both building and lookup. With create false nothing is changed, which is what makes the
  // const_cast in find() valid. With create true the pointer must be used at once, as a later
  // insertion can move the storage.
  std::uint64_t* masks_for(char32_t c, bool create) {
    if (c < 128) {
      if (ascii_.empty()) {
        if (!create) return nullptr;
        // The ASCII table is allocated at the first ASCII character of the pattern, so a pattern
        // without any costs nothing here.
        ascii_.assign(128 * blocks_, 0);
        ascii_seen_.fill(false);
      }
      // A character absent from the pattern returns null rather than a row of zeros, so the LCS
      // loops can skip it without touching their state.
      if (!ascii_seen_[c]) {
        if (!create) return nullptr;
        ascii_seen_[c] = true;
      }
      return ascii_.data() + c * blocks_;
    }
    auto it = std::lower_bound(other_keys_.begin(), other_keys_.end(), c);
    // The position is taken before the inserts below, because inserting into other_keys_
    // invalidates the iterator. Key number pos owns the masks from pos * blocks_ on, so both
    // vectors must grow at the same place.
    std::size_t pos = static_cast<std::size_t>(it - other_keys_.begin());
    if (it != other_keys_.end() && *it == c) return other_masks_.data() + pos * blocks_;
    if (!create) return nullptr;
    other_keys_.insert(it, c);
    other_masks_.insert(other_masks_.begin() + static_cast<std::ptrdiff_t>(pos * blocks_), blocks_, 0);
    return other_masks_.data() + pos * blocks_;
  }

  std::size_t blocks_;
  std::size_t length_;
  // Row c starts at c * blocks_ and holds that character's masks; empty until the pattern shows an
  // ASCII character.
  std::vector<std::uint64_t> ascii_;
  std::array<bool, 128> ascii_seen_{};
  // Kept sorted without duplicates for the binary search, and parallel to other_masks_, which has
  // blocks_ words per key.
  std::vector<char32_t> other_keys_;
  std::vector<std::uint64_t> other_masks_;
};

// LCS of the pattern and `text` (Hyyrö's bit-vector recurrence).
template <class C, class D>
std::size_t lcs_with(const PatternMasks<C>& pattern, std::basic_string_view<D> text) {
  // The pattern's masks are only read, so one PatternMasks can be scored against many texts, as
  // partial_ratio_of does with its windows.
  const std::size_t blocks = pattern.blocks();
  if (blocks == 0 || text.empty()) return 0;
  if (blocks == 1) {
    // Bit i of v belongs to pattern character i. All bits start at 1, and each 0 left in the
    // pattern's range at the end counts one matched character.
    std::uint64_t v = ~std::uint64_t{0};
    for (D ch : text) {
      const std::uint64_t* m = pattern.find(static_cast<char32_t>(ch));
      if (!m) continue;
      std::uint64_t u = v & m[0];
      // For pattern "ab" and text "b" the mask is binary 10, so u is 2. The sum wraps to 1, v - u
      // clears bit 1, and the OR leaves exactly that one zero: an LCS of 1.
      v = (v + u) | (v - u);
    }
    // Bits above the pattern's length must not be counted. Length 64 is handled apart because
    // shifting a 64-bit value by 64 is undefined.
    std::uint64_t used = pattern.length() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << pattern.length()) - 1;
    return static_cast<std::size_t>(std::popcount(~v & used));
  }
  std::vector<std::uint64_t> v(blocks, ~std::uint64_t{0});
  for (D ch : text) {
    const std::uint64_t* m = pattern.find(static_cast<char32_t>(ch));
    if (!m) continue;
    // The addition has to behave as one long number across the blocks, so each text character
    // starts with no carry and passes it from low block to high.
    std::uint64_t carry = 0;
    for (std::size_t w = 0; w < blocks; ++w) {
      std::uint64_t u = v[w] & m[w];
      std::uint64_t sum = v[w] + u;
      // An unsigned sum smaller than its operand has wrapped. At most one of the two additions can
      // wrap, so the carry stays 0 or 1.
      std::uint64_t c1 = sum < v[w] ? 1 : 0;
      std::uint64_t x = sum + carry;
      std::uint64_t c2 = x < sum ? 1 : 0;
      // The subtraction needs no borrow between blocks: u is a subset of the bits of v[w], so it
      // only clears bits.
      v[w] = x | (v[w] - u);
      carry = c1 | c2;
    }
  }
  std::size_t lcs = 0;
  for (std::size_t w = 0; w < blocks; ++w) {
    // Only the last block can be partly filled: a pattern of 70 characters counts 64 bits in block
    // 0 and 6 in block 1.
    std::size_t bits = std::min<std::size_t>(64, pattern.length() - w * 64);
    std::uint64_t used = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
    lcs += static_cast<std::size_t>(std::popcount(~v[w] & used));
  }
  return lcs;
}

// LCS of two short ASCII texts: one machine word, masks on the stack.
std::size_t lcs_ascii_short(std::string_view pattern, std::string_view text) {
  // Only the entries that the two texts read are cleared: cheaper than
  // clearing all 128 for names of a few characters.
  std::array<std::uint64_t, 128> masks;
  // Requires ASCII bytes, since masks has 128 entries, and a pattern of at most 64 characters.
  // Characters of the text need clearing too: one missing from the pattern would otherwise read an
  // uninitialised entry.
  for (unsigned char ch : pattern) masks[ch] = 0;
  for (unsigned char ch : text) masks[ch] = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i)
    masks[static_cast<unsigned char>(pattern[i])] |= std::uint64_t{1} << i;
  std::uint64_t v = ~std::uint64_t{0};
  for (unsigned char ch : text) {
    std::uint64_t u = v & masks[ch];
    v = (v + u) | (v - u);
  }
  std::uint64_t used = pattern.size() == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << pattern.size()) - 1;
  return static_cast<std::size_t>(std::popcount(~v & used));
}

// LCS is symmetric, so the shorter text can become the pattern. That means fewer blocks, and the
// one-word path applies whenever either ASCII text has at most 64 characters.
template <class C>
std::size_t lcs_length(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  if (a.size() > b.size()) std::swap(a, b);
  if constexpr (std::is_same_v<C, char>) {
    if (a.size() <= 64) return lcs_ascii_short(a, b);
  }
  return lcs_with(PatternMasks<C>(a), b);
}

// Python's int(round(x)): nearest integer, exact halves to the even one.
int intr(double x) { return static_cast<int>(std::nearbyint(x)); }

// Needs a total length above zero. The callers settle empty texts beforehand, as two of them would
// give 0 / 0.
double indel_ratio(std::size_t lcs, std::size_t len1, std::size_t len2) {
  return static_cast<double>(2 * lcs) / static_cast<double>(len1 + len2);
}

// For "name" and "names" the LCS is 4, so 8 / 9 gives 88.9 and the score is 89.
template <class C>
int ratio_of(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  if (a == b) return 100;
  if (a.empty() || b.empty()) return 0;
  return intr(100.0 * indel_ratio(lcs_length(a, b), a.size(), b.size()));
}

// The best ratio of the shorter text against each window of the longer one
// of the shorter's length (windows that would run past the end are cut there).
template <class C>
int partial_ratio_of(std::basic_string_view<C> a, std::basic_string_view<C> b) {
  if (a == b) return 100;
  if (a.empty() || b.empty()) return 0;
  // With equal lengths the windows come from b. For a = "ab" and b = "xa", window "xa" gives 2 /
  // 4, but the cut window "a" gives 2 / 3, so the result is 67.
  std::basic_string_view<C> shorter = a.size() <= b.size() ? a : b;
  std::basic_string_view<C> longer = a.size() <= b.size() ? b : a;
  // The masks are built once for the shorter text and reused for every window; only the windows
  // change.
  PatternMasks<C> masks(shorter);
  double best = 0.0;
  for (std::size_t start = 0; start < longer.size(); ++start) {
    std::basic_string_view<C> window = longer.substr(start, shorter.size());
    double r = indel_ratio(lcs_with(masks, window), shorter.size(), window.size());
    // A ratio above 0.995 would round to 100 anyway, so leaving here saves the remaining windows
    // without changing the score.
    if (r > 0.995) return 100;
    best = std::max(best, r);
  }
  return intr(100.0 * best);
}

// One non-ASCII text is enough to decode both, since fn compares two views of the same character
// type. The decoded strings live until fn returns, so fn must not keep the views.
template <class Fn>
int on_code_points(std::string_view s1, std::string_view s2, Fn&& fn) {
  if (is_ascii(s1) && is_ascii(s2)) return fn(s1, s2);
  std::u32string a = decode_utf8(s1), b = decode_utf8(s2);
  return fn(std::u32string_view(a), std::u32string_view(b));
}

// ---------------------------------------------------------------- processing

std::string process_ascii(std::string_view text) {
  // Starts as all blanks, so only word characters need writing and every other character is
  // already replaced. The length does not change.
  std::string out(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (is_word_char(c)) out[i] = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  return out;
}

std::string lower_unicode(std::u32string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                                       static_cast<int32_t>(text.size()));
  // The root locale keeps the result independent of the machine's settings; under Turkish rules
  // "I" would lower to a dotless letter.
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

// The result points into s, which must outlive it. Only the blank is trimmed, no other white
// space.
std::string_view strip_blanks(std::string_view s) {
  std::size_t b = s.find_first_not_of(' ');
  // A text of blanks only has no first character to start from, and substr would throw on npos.
  if (b == std::string_view::npos) return {};
  std::size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// Words at runs of white space, as str.split() gives them.
std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  if (is_ascii(text)) {
    std::size_t i = 0;
    while (i < text.size()) {
      while (i < text.size() && is_py_space(static_cast<unsigned char>(text[i]))) ++i;
      std::size_t start = i;
      while (i < text.size() && !is_py_space(static_cast<unsigned char>(text[i]))) ++i;
      // Trailing white space leads to one more turn in which no word is found; the test keeps an
      // empty word out of the list.
      if (i > start) words.emplace_back(text.substr(start, i - start));
    }
    return words;
  }
  // White space such as U+00A0 or U+3000 takes several bytes, so it can only be recognised after
  // decoding.
  std::u32string cps = decode_utf8(text);
  std::u32string current;
  for (char32_t c : cps) {
    if (is_py_space(c)) {
      if (!current.empty()) words.push_back(encode_utf8(current));
      current.clear();
    } else {
      current.push_back(c);
    }
  }
  if (!current.empty()) words.push_back(encode_utf8(current));
  return words;
}

std::string join_words(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) {
    if (!out.empty()) out.push_back(' ');
    out += w;
  }
  return out;
}

// str.strip() of a joined text: the only white space a join adds is blanks,
// and the words themselves hold none.
std::string strip_joined(std::string s) { return std::string(strip_blanks(s)); }

std::string processed(std::string_view s, const ProcessOptions& options) {
  return options.full_process ? full_process(s, options.force_ascii) : std::string(s);
}

// UTF-8 byte order is code point order, which is how Python sorts texts.
std::string sorted_words(std::string_view s, const ProcessOptions& options) {
  // Repeated words stay: "b a b" becomes "a b b", whereas token_set counts each word once.
  std::vector<std::string> words = split_words(processed(s, options));
  std::sort(words.begin(), words.end());
  return strip_joined(join_words(words));
}

int token_sort(std::string_view s1, std::string_view s2, bool partial, const ProcessOptions& options) {
  std::string a = sorted_words(s1, options), b = sorted_words(s2, options);
  return partial ? partial_ratio(a, b) : ratio(a, b);
}

int token_set(std::string_view s1, std::string_view s2, bool partial, const ProcessOptions& options) {
  // Holds only for texts used as given. With processing on, equal texts must go on to the empty
  // test below, so "!!" against "!!" scores 0, not 100.
  if (!options.full_process && s1 == s2) return 100;
  std::string p1 = processed(s1, options), p2 = processed(s2, options);
  if (p1.empty() || p2.empty()) return 0;
  std::vector<std::string> w1 = split_words(p1), w2 = split_words(p2);
  // The sets drop repeated words and supply the sorted order that the set algorithms below
  // require.
  std::set<std::string> t1(w1.begin(), w1.end()), t2(w2.begin(), w2.end());
  std::vector<std::string> both, only1, only2;
  std::set_intersection(t1.begin(), t1.end(), t2.begin(), t2.end(), std::back_inserter(both));
  std::set_difference(t1.begin(), t1.end(), t2.begin(), t2.end(), std::back_inserter(only1));
  std::set_difference(t2.begin(), t2.end(), t1.begin(), t1.end(), std::back_inserter(only2));
  std::string sect = join_words(both);
  // With no shared words the text would start with a blank, and with no words of its own it would
  // end in one. Either would lower the ratio, so both are stripped.
  std::string combined1 = strip_joined(sect + " " + join_words(only1));
  std::string combined2 = strip_joined(sect + " " + join_words(only2));
  sect = strip_joined(sect);
  auto score = [partial](std::string_view x, std::string_view y) {
    return partial ? partial_ratio(x, y) : ratio(x, y);
  };
  // "red car" against "car" compares "car", "car red" and "car": the first and third are equal, so
  // the score is 100. In the partial form one shared word is enough for 100, since the shared text
  // opens both combined texts.
  return std::max({score(sect, combined1), score(sect, combined2), score(combined1, combined2)});
}

int quick_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  std::string p1 = processed(s1, options), p2 = processed(s2, options);
  // Without this test two texts that process to nothing would count as equal and score 100.
  if (p1.empty() || p2.empty()) return 0;
  return ratio(p1, p2);
}

// Counts the bytes that are not continuation bytes, which gives the characters of well-formed
// UTF-8 without decoding: "é" has two bytes and counts as one.
std::size_t code_point_count(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

int weighted_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  std::string p1 = processed(s1, options), p2 = processed(s2, options);
  if (p1.empty() || p2.empty()) return 0;
  const double unbase_scale = .95;
  double partial_scale = .90;
  const int base = ratio(p1, p2);
  const double n1 = static_cast<double>(code_point_count(p1)), n2 = static_cast<double>(code_point_count(p2));
  const double len_ratio = std::max(n1, n2) / std::min(n1, n2);
  // Below 1.5 the texts are close enough in length for whole-text scores. From there on the
  // partial forms take over, scaled by 0.9, or by 0.6 when one text is more than eight times as
  // long.
  const bool try_partial = len_ratio >= 1.5;
  if (len_ratio > 8) partial_scale = .6;
  // The texts are processed already, and a second pass could change them: "İ" lowers to "i" plus a
  // combining dot, which another pass would turn into a blank.
  const ProcessOptions as_given{.force_ascii = options.force_ascii, .full_process = false};
  if (try_partial) {
    double partial = partial_ratio(p1, p2) * partial_scale;
    double ptsor = partial_token_sort_ratio(p1, p2, as_given) * unbase_scale * partial_scale;
    double ptser = partial_token_set_ratio(p1, p2, as_given) * unbase_scale * partial_scale;
    // "car" against "red car" has a length ratio of 2.33. Base is 60, partial 100 * 0.9 = 90 and
    // both token forms 85.5, so the score is 90.
    return intr(std::max({static_cast<double>(base), partial, ptsor, ptser}));
  }
  double tsor = token_sort_ratio(p1, p2, as_given) * unbase_scale;
  double tser = token_set_ratio(p1, p2, as_given) * unbase_scale;
  // "york new" against "new york" has a base of 50, while the token forms give 100 * 0.95, so the
  // score is 95. Only the unscaled base can reach 100.
  return intr(std::max({static_cast<double>(base), tsor, tser}));
}

// ---------------------------------------------------------------- extraction

bool processes_itself(Scorer s) {
  // Steers score_all. A scorer added to the enum falls under default and counts as processing its
  // texts, so one that compares them as given needs a case here.
  switch (s) {
    case Scorer::Ratio:
    case Scorer::PartialRatio:
      return false;
    default:
      return true;
  }
}

// The flag full has no effect on Ratio and PartialRatio, which never process their texts.
int score_with(Scorer scorer, std::string_view a, std::string_view b, bool full) {
  switch (scorer) {
    case Scorer::Ratio:
      return ratio(a, b);
    case Scorer::PartialRatio:
      return partial_ratio(a, b);
    case Scorer::TokenSortRatio:
      return token_sort_ratio(a, b, {.full_process = full});
    case Scorer::PartialTokenSortRatio:
      return partial_token_sort_ratio(a, b, {.full_process = full});
    case Scorer::TokenSetRatio:
      return token_set_ratio(a, b, {.full_process = full});
    case Scorer::PartialTokenSetRatio:
      return partial_token_set_ratio(a, b, {.full_process = full});
    case Scorer::QRatio:
      return QRatio(a, b, {.full_process = full});
    case Scorer::WRatio:
      return WRatio(a, b, {.full_process = full});
    case Scorer::UQRatio:
      return UQRatio(a, b, full);
    case Scorer::UWRatio:
      return UWRatio(a, b, full);
  }
  // Reached only by a value that is not one of the enumerators.
  return 0;
}

// A Processor takes one argument, so the forcing flag needs this wrapper before it can be passed
// as a function pointer.
std::string full_process_ascii_forced(std::string_view s) { return full_process(s, true); }

// Every choice with its score, in choice order. The scorers that process
// their texts themselves get them processed once, before scoring, and are
// told not to process again; the default processor is then skipped, so that
// no text is processed twice.
std::vector<ExtractMatch> score_all(std::string_view query, std::span<const std::string> choices,
                                    const ExtractOptions& options, int cutoff) {
  std::vector<ExtractMatch> out;
  if (choices.empty()) return out;
  Processor processor = options.processor;
  Processor pre = nullptr;
  if (processes_itself(options.scorer)) {
    // Recognised by address: any other processor stays in place and runs before pre, even if it
    // does the same work.
    if (processor == &default_processor) processor = nullptr;
    pre = options.scorer == Scorer::UQRatio || options.scorer == Scorer::UWRatio ? &default_processor
                                                                                   : &full_process_ascii_forced;
  }
  auto prepare = [&](std::string_view s) {
    std::string p = processor ? processor(s) : std::string(s);
    return pre ? pre(p) : p;
  };
  const std::string q = prepare(query);
  out.reserve(choices.size());
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // When pre is set the texts are ready, so full is false. It is true only for Ratio and
    // PartialRatio, which ignore it.
    int score = score_with(options.scorer, q, prepare(choices[i]), pre == nullptr);
    if (score >= cutoff) out.push_back({choices[i], score, i});
  }
  return out;
}

std::vector<ExtractMatch> best_first(std::vector<ExtractMatch> scored, std::optional<std::size_t> limit) {
  // The stable sort keeps equal scores in choice order. Sorting precedes the cut, so the limit
  // drops the lowest scores; a limit of 0 leaves nothing.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const ExtractMatch& a, const ExtractMatch& b) { return a.score > b.score; });
  if (limit && scored.size() > *limit) scored.resize(*limit);
  return scored;
}

}  // namespace

std::string full_process(std::string_view text, bool force_ascii) {
  if (is_ascii(text)) {
    std::string out = process_ascii(text);
    const std::size_t last = out.find_last_not_of(' ');
    // If only blanks remain, erasing from 0 empties the text, and the next erase then has nothing
    // to remove. Blanks inside stay: "A--b!" becomes "a  b" with two.
    out.erase(last == std::string::npos ? 0 : last + 1);
    out.erase(0, out.find_first_not_of(' '));
    return out;
  }
  std::u32string cps = decode_utf8(text);
  std::u32string kept;
  kept.reserve(cps.size());
  for (char32_t c : cps) {
    // These characters vanish instead of becoming blanks, so "naïve" turns into "nave" and stays
    // one word.
    if (force_ascii && c >= 0x80 && c <= 0xFF) continue;
    kept.push_back(is_word_char(c) ? c : U' ');
  }
  // Lower-casing follows the filter because it can add combining marks, which are not word
  // characters and would be blanked.
  std::string lowered = lower_unicode(kept);
  return std::string(strip_blanks(lowered));
}

std::string default_processor(std::string_view text) { return full_process(text, false); }

int ratio(std::string_view s1, std::string_view s2) {
  return on_code_points(s1, s2, [](auto a, auto b) { return ratio_of(a, b); });
}

// Must count as ratio() does, so a malformed byte counts as one character here too. ASCII texts
// have the same length decoded or not.
std::size_t ratio_length(std::string_view s) { return is_ascii(s) ? s.size() : decode_utf8(s).size(); }

// The LCS cannot exceed the shorter length: for 4 and 6 characters the bound is 8 / 10, or 80.
// Equal lengths return early, which also covers two zeros. Rounding matches ratio_of, so the bound
// never falls below a real score.
int ratio_bound(std::size_t length1, std::size_t length2) {
  if (length1 == length2) return 100;
  return intr(100.0 * indel_ratio(std::min(length1, length2), length1, length2));
}

int partial_ratio(std::string_view s1, std::string_view s2) {
  return on_code_points(s1, s2, [](auto a, auto b) { return partial_ratio_of(a, b); });
}

int token_sort_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  return token_sort(s1, s2, false, options);
}
int partial_token_sort_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  return token_sort(s1, s2, true, options);
}
int token_set_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  return token_set(s1, s2, false, options);
}
int partial_token_set_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  return token_set(s1, s2, true, options);
}
int QRatio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  return quick_ratio(s1, s2, options);
}
int WRatio(std::string_view s1, std::string_view s2, const ProcessOptions& options) {
  return weighted_ratio(s1, s2, options);
}
// Keeping U+0080..U+00FF changes scores: "café" against "caf" gives 100 in QRatio, where the "é"
// is removed, but 86 here.
int UQRatio(std::string_view s1, std::string_view s2, bool full_process) {
  return quick_ratio(s1, s2, {.force_ascii = false, .full_process = full_process});
}
int UWRatio(std::string_view s1, std::string_view s2, bool full_process) {
  return weighted_ratio(s1, s2, {.force_ascii = false, .full_process = full_process});
}

std::vector<ExtractMatch> extract(std::string_view query, std::span<const std::string> choices,
                                  const ExtractOptions& options) {
  // Passes 0 instead of options.score_cutoff; scores are never negative, so only the limit can
  // drop a choice.
  return best_first(score_all(query, choices, options, 0), options.limit);
}

std::vector<ExtractMatch> extractBests(std::string_view query, std::span<const std::string> choices,
                                       const ExtractOptions& options) {
  return best_first(score_all(query, choices, options, options.score_cutoff), options.limit);
}

std::optional<ExtractMatch> extractOne(std::string_view query, std::span<const std::string> choices,
                                       const ExtractOptions& options) {
  std::vector<ExtractMatch> scored = score_all(query, choices, options, options.score_cutoff);
  if (scored.empty()) return std::nullopt;
  // max_element returns the first of equal maxima, which is the earliest choice because score_all
  // keeps choice order. No sort is needed, and options.limit plays no part.
  auto best = std::max_element(scored.begin(), scored.end(),
                               [](const ExtractMatch& a, const ExtractMatch& b) { return a.score < b.score; });
  return *best;
}

}  // namespace zembrota::similarity_core::fuzzy
