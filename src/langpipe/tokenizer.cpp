/*
 * Turns raw text into tokens that record a byte range in the document and a normalised form.
 * tokenize cuts at blanks and hands each chunk to split_chunk, which peels punctuation from both
 * ends and gives the remainder to split_core. That one keeps whole words such as URLs, numbers and
 * abbreviations, or cuts ellipses, units, hyphens, English contractions and Spanish clitics; after
 * an inner ellipsis it calls split_chunk again. Pieces are appended in text order, and their
 * offsets refer to the original bytes even where the normalised form is shorter or spelled
 * differently.
 */
#include "langpipe/tokenizer.h"

#include <algorithm>
#include <array>

#include "langpipe/text_util.h"

namespace langpipe {
namespace {

using text::next_code_point;

// Returns the first code point of a non-empty s, and in len its size in bytes, which callers use
// to advance their offsets.
char32_t first_cp(std::string_view s, size_t& len) {
  size_t pos = 0;
  char32_t cp = next_code_point(s, pos);
  len = pos;
  return cp;
}

// Needs a non-empty s, because the position is lowered before it is tested. It walks back to the
// lead byte, so len is the byte size of the last character: 3 for a closing curly quote.
char32_t last_cp(std::string_view s, size_t& len) {
  size_t pos = s.size();
  do {
    --pos;
  } while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80);
  size_t p = pos;
  char32_t cp = next_code_point(s, p);
  len = s.size() - pos;
  return cp;
}

// Minus and plus are absent, so a sign stays with its number. Currency signs are in both this list
// and the suffix list, since they may stand on either side of an amount.
bool is_prefix_punct(char32_t cp) {
  switch (cp) {
    case U'"': case U'\'': case U'(': case U'[': case U'{': case U'“': case U'‘': case U'«': case U'¿':
    case U'¡': case U'<': case U'*': case U'„': case U'#': case U'$': case U'£': case U'€': case U'¥':
    case U'—': case U'–': case U'~': case U'`': case U'/':
      return true;
    default:
      return false;
  }
}

bool is_suffix_punct(char32_t cp) {
  switch (cp) {
    case U'"': case U'\'': case U')': case U']': case U'}': case U'”': case U'’': case U'»': case U'.':
    case U',': case U';': case U':': case U'!': case U'?': case U'%': case U'…': case U'>': case U'*':
    case U'—': case U'–': case U'€': case U'£': case U'$': case U'`': case U'/':
      return true;
    default:
      return false;
  }
}

// Only s is lower-cased, so p has to be given in lower case.
bool starts_with_ci(std::string_view s, std::string_view p) {
  if (s.size() < p.size()) return false;
  for (size_t k = 0; k < p.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(s[k])) != p[k]) return false;
  return true;
}

bool ends_with(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

bool is_ascii_alpha(char c) { return (c | 32) >= 'a' && (c | 32) <= 'z'; }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
bool is_word_char(char c) { return is_ascii_alpha(c) || is_ascii_digit(c) || c == '_' || c == '-' || c == '+' || c == '.' || (c & 0x80); }

// Needs a name before the first "@" and a domain after it that holds an inner period and ends in
// an ASCII letter. A second "@" fails because is_word_char rejects it. A closing period fails the
// last-letter test, so split_chunk peels it first and then tests the address again.
bool looks_like_email(std::string_view w) {
  size_t at = w.find('@');
  if (at == 0 || at == std::string_view::npos || at + 1 >= w.size()) return false;
  for (size_t k = 0; k < w.size(); ++k)
    if (k != at && !is_word_char(w[k])) return false;
  std::string_view domain = w.substr(at + 1);
  size_t dot = domain.rfind('.');
  return dot != std::string_view::npos && dot > 0 && dot + 2 < domain.size() + 1 && is_ascii_alpha(domain.back());
}

bool known_tld(std::string_view tld) {
  static const std::array<std::string_view, 24> tlds = {"com", "org", "net", "edu", "gov", "io", "es", "uk", "de", "info",
                                                        "biz", "co", "us", "eu", "mx", "ar", "fr", "it", "ai", "app",
                                                        "dev", "cl", "pe", "ca"};
  std::string lower = text::to_lower(tld);
  return std::find(tlds.begin(), tlds.end(), lower) != tlds.end();
}

bool looks_like_url(std::string_view w) {
  if (starts_with_ci(w, "http://") || starts_with_ci(w, "https://") || starts_with_ci(w, "ftp://") ||
      starts_with_ci(w, "www."))
    return w.size() > 7;
  // bare domains with an optional path: example.com, shop.example.es/path
  size_t slash = w.find('/');
  // Without a slash, find gives npos and substr takes the whole word as host.
  std::string_view host = w.substr(0, slash);
  size_t dot = host.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  for (char c : host)
    if (!(is_ascii_alpha(c) || is_ascii_digit(c) || c == '-' || c == '.')) return false;
  if (host.find("..") != std::string_view::npos) return false;
  // The list of endings is what separates a bare domain from two words joined by a missing blank.
  // A host that ends in a period leaves an empty ending, which is not listed.
  return known_tld(host.substr(dot + 1));
}

// 12, 1,000.50, 3.5, 2024-01-15, 01/15/2024, 10:30, 1st, 2nd, 3ª, 4.º
bool looks_like_number(std::string_view w) {
  // The word must open with a digit. A separator counts only when a digit follows it, so "10:30"
  // is consumed whole, while in "5." the scan stops at the period and the word is no number,
  // leaving that period to be peeled as punctuation.
  if (w.empty() || !is_ascii_digit(w[0])) return false;
  size_t k = 0;
  while (k < w.size()) {
    if (is_ascii_digit(w[k])) { ++k; continue; }
    char c = w[k];
    if ((c == '.' || c == ',' || c == ':' || c == '/' || c == '-') && k + 1 < w.size() && is_ascii_digit(w[k + 1])) {
      ++k;
      continue;
    }
    break;
  }
  if (k == w.size()) return true;
  // What follows the digits must be exactly one ordinal ending: "4.º" stops after the 4 and leaves
  // ".º", which is listed, while "5km" leaves "km", which is not.
  std::string rest = text::to_lower(w.substr(k));
  static const std::array<std::string_view, 12> ordinal = {"st", "nd", "rd", "th", "º", "ª", ".º", ".ª", "er", "o", "a", "°"};
  return std::find(ordinal.begin(), ordinal.end(), rest) != ordinal.end();
}

// Letters with periods inside: U.S., e.g., a.m., p.ej.
// A run of periods is an ellipsis, never part of one ("customers...").
bool looks_like_dotted_abbreviation(std::string_view w) {
  if (w.size() < 3 || w.back() != '.' || w.find("..") != std::string_view::npos) return false;
  int letters = 0, dots = 0;
  for (size_t pos = 0; pos < w.size();) {
    char32_t cp = next_code_point(w, pos);
    if (cp == U'.') ++dots;
    else if (text::is_alpha(cp)) ++letters;
    else return false;
  }
  // Two periods and two letters are the minimum, so "e.g." passes while "Mr." has to come from the
  // abbreviation lists.
  return dots >= 2 && letters >= 2;
}

// These are tried before the short ones because "nos" and "los" also end in "os": "verlos" has to
// yield "ver" + "los", not "verl" + "os".
const std::array<std::string_view, 8> kClitics = {"nos", "los", "las", "les", "me", "te", "se", "lo"};
const std::array<std::string_view, 3> kShortClitics = {"la", "le", "os"};

// The view handed back refers to a string literal, so it stays valid after the call and
// split_spanish_clitics can collect it.
bool ends_with_clitic(std::string_view lower, std::string_view& clitic) {
  for (auto c : kClitics)
    if (ends_with(lower, c)) { clitic = c; return true; }
  for (auto c : kShortClitics)
    if (ends_with(lower, c)) { clitic = c; return true; }
  return false;
}

enum class VerbKind { none, infinitive, gerund, imperative };

// Classifies what remains after clitics were taken off a lower-cased word. The exact lists come
// first: "ver" is too short for the four-letter infinitive test, and "di" has no accent for the
// general imperative test.
VerbKind spanish_verb_kind(std::string_view stem_lower) {
  static const std::array<std::string_view, 14> short_infinitives = {"dar", "ver", "ser", "ir", "oír", "reír", "huir",
                                                                     "fiar", "criar", "guiar", "freír", "leer", "caer", "traer"};
  static const std::array<std::string_view, 10> irregular_imperatives = {"di", "haz", "pon", "ten", "ven",
                                                                         "sal", "ve", "da", "sé", "id"};
  size_t cps = text::count_code_points(stem_lower);
  for (auto s : short_infinitives)
    if (stem_lower == s) return VerbKind::infinitive;
  for (auto s : irregular_imperatives)
    if (stem_lower == s) return VerbKind::imperative;
  // An infinitive takes one clitic without a written accent ("verlos",
  // "comerlas"); an accent before the ending is a noun's ("géneros" is no
  // "géner" + "os").
  const bool accent_before_the_ending = text::has_accent(stem_lower) && !ends_with(stem_lower, "ír");
  if (cps >= 4 && !accent_before_the_ending &&
      (ends_with(stem_lower, "ar") || ends_with(stem_lower, "er") || ends_with(stem_lower, "ir") ||
       ends_with(stem_lower, "ír")))
    return VerbKind::infinitive;
  // Only accented endings count, since a gerund gains a written accent when clitics are attached:
  // "comiéndolo" leaves "comiéndo".
  if (ends_with(stem_lower, "ándo") || ends_with(stem_lower, "iéndo") || ends_with(stem_lower, "yéndo"))
    return VerbKind::gerund;
  // Attached clitics usually force an accent on an imperative as well, so an accent plus a typical
  // final letter is the evidence here: "dá" from "dámelo" passes, while an unaccented noun stem
  // does not.
  if (cps >= 2 && text::has_accent(stem_lower)) {
    size_t len = 0;
    char32_t last = last_cp(stem_lower, len);
    if (last == U'a' || last == U'e' || last == U'n' || last == U'á' || last == U'é') return VerbKind::imperative;
  }
  return VerbKind::none;
}

// A curly apostrophe takes three bytes and becomes one, so the result can be shorter than s.
// Offsets must therefore be computed on the original word and not on this copy.
std::string normalise_apostrophes(std::string_view s) {
  std::string out;
  for (size_t pos = 0; pos < s.size();) {
    char32_t cp = next_code_point(s, pos);
    text::append_utf8(out, (cp == U'’' || cp == U'‘' || cp == U'`') ? U'\'' : cp);
  }
  return out;
}

}  // namespace

// English clitics standing alone (a re-parse of "do n't" or "it 's").
bool Tokenizer::is_clitic_token(std::string_view word) const {
  if (lang_ != "en") return false;
  // The clitics are two or three ASCII characters, with an apostrophe of up
  // to three bytes: a longer word is none, and needs no lowered copy to tell.
  if (word.size() < 2 || word.size() > 5) return false;
  std::string lower = text::to_lower(normalise_apostrophes(word));
  for (std::string_view c : {"'s", "'re", "'ve", "'ll", "'d", "'m", "n't"})
    if (lower == c) return true;
  return false;
}

Tokenizer::Tokenizer(std::string lang) : lang_(std::move(lang)) {}

// Decides whether a final period belongs to the word. split_chunk asks before peeling, and
// split_core asks again to keep the word whole.
bool Tokenizer::is_abbreviation(std::string_view word) const {
  if (word.size() < 2 || word.back() != '.') return false;  // every form below ends in a period
  static const std::array<std::string_view, 44> english = {
      "Mr.", "Mrs.", "Ms.", "Dr.", "Prof.", "Sr.", "Jr.", "St.", "vs.", "etc.", "Inc.", "Ltd.", "Co.", "Corp.",
      "Jan.", "Feb.", "Mar.", "Apr.", "Jun.", "Jul.", "Aug.", "Sep.", "Sept.", "Oct.", "Nov.", "Dec.", "No.",
      "approx.", "Mt.", "Ave.", "Blvd.", "Rd.", "Gen.", "Gov.", "Sen.", "Rep.", "Lt.", "Col.", "Capt.", "Dept.",
      "est.", "fig.", "cf.", "al."};
  static const std::array<std::string_view, 36> spanish = {
      "Sr.", "Sra.", "Srta.", "Dr.", "Dra.", "Lic.", "Ing.", "Ud.", "Uds.", "Vd.", "Vds.", "etc.", "pág.",
      "págs.", "núm.", "tel.", "Av.", "Avda.", "Cía.", "S.A.", "aprox.", "admón.", "dpto.", "Dto.", "ej.",
      "p.ej.", "ene.", "feb.", "mar.", "abr.", "jun.", "jul.", "ago.", "sept.", "oct.", "dic."};
  // The comparison is case-sensitive: "No." is kept whole, while "no." loses its period. The
  // English list serves every language except "es".
  for (auto a : english)
    if (lang_ != "es" && word == a) return true;
  for (auto a : spanish)
    if (lang_ == "es" && word == a) return true;
  if (looks_like_dotted_abbreviation(word)) return true;
  // Initials: "J." (one capital letter and a period)
  size_t len = 0;
  if (word.size() >= 2 && word.back() == '.') {
    char32_t cp = first_cp(word, len);
    // len is the byte size of the first character, so the test holds for exactly one character
    // plus the period, including a two-byte capital as in "Á.".
    if (len + 1 == word.size() && text::is_upper(cp)) return true;
  }
  return false;
}

// Appends two pieces and returns true, or appends nothing and returns false. Matching is done on
// the normalised lower-case copy, and the order of tests goes from apostrophe tails to fixed
// words.
bool Tokenizer::split_english_contraction(std::string_view word, size_t start, std::vector<Piece>& out) const {
  std::string norm = normalise_apostrophes(word);
  std::string lower = text::to_lower(norm);
  // Uses one cut point for both the word and its normalised form, which suits the fixed words
  // below because they have no apostrophe.
  auto emit2 = [&](size_t cut) {
    out.push_back({start, cut, norm.substr(0, cut)});
    out.push_back({start + cut, word.size() - cut, norm.substr(cut)});
    return true;
  };
  // The apostrophe forms keep their byte lengths after normalising only when
  // the apostrophe was ASCII; map cut points on the original word instead.
  auto cut_before_tail = [&](size_t tail_cps) {
    // Walks back by characters on the original bytes. For "don’t" with a curly apostrophe (7
    // bytes) and a tail of 3, the position goes 6, 3, 2, giving "do" with length 2 and "n't" with
    // length 5.
    size_t pos = word.size();
    for (size_t k = 0; k < tail_cps; ++k) {
      do {
        --pos;
      } while (pos > 0 && (static_cast<unsigned char>(word[pos]) & 0xC0) == 0x80);
    }
    out.push_back({start, pos, normalise_apostrophes(word.substr(0, pos))});
    out.push_back({start + pos, word.size() - pos, normalise_apostrophes(word.substr(pos))});
    return true;
  };
  // The size test keeps a lone "n't" from being cut into an empty piece and itself. "can't"
  // becomes "ca" + "n't".
  if (lower.size() > 3 && ends_with(lower, "n't")) return cut_before_tail(3);
  // A letter must stand before the apostrophe, so "90's" stays whole.
  for (std::string_view tail : {"'s", "'m", "'d"})
    if (lower.size() > 2 && ends_with(lower, tail) && text::is_alpha(lower[lower.size() - 3])) return cut_before_tail(2);
  for (std::string_view tail : {"'re", "'ve", "'ll"})
    if (lower.size() > 3 && ends_with(lower, tail)) return cut_before_tail(3);
  if (lower == "cannot") return emit2(3);
  if (lower == "gonna" || lower == "wanna") return emit2(3);
  if (lower == "gotta") return emit2(3);
  static const std::array<std::string_view, 16> no_apostrophe = {
      "dont", "doesnt", "didnt", "isnt", "arent", "wasnt", "werent", "havent", "hasnt", "hadnt", "couldnt",
      "shouldnt", "wouldnt", "aint", "cant", "wont"};
  // The last two letters are the negation: "dont" gives "do" + "nt" and "cant" gives "ca" + "nt".
  for (auto w : no_apostrophe)
    if (lower == w) return emit2(word.size() - 2);
  return false;
}

// Appends the verb and its clitics and returns true, or leaves out untouched and returns false.
// Words in known_words_ are never split, which protects ordinary words that merely end like a verb
// with a clitic.
bool Tokenizer::split_spanish_clitics(std::string_view word, size_t start, std::vector<Piece>& out) const {
  std::string lower = text::to_lower(word);
  if (known_words_.count(lower) || text::count_code_points(lower) < 4) return false;
  // Peel up to three clitics from the end; the deepest remainder that is a
  // verb form wins ("dámelo" -> "dá" + "me" + "lo", not "dáme" + "lo").
  std::vector<std::string_view> peeled;
  std::vector<size_t> stem_lengths;
  std::string_view rest = lower;
  for (int k = 0; k < 3; ++k) {
    std::string_view clitic;
    // At least two bytes must remain as a stem, otherwise peeling stops.
    if (!ends_with_clitic(rest, clitic) || rest.size() <= clitic.size() + 1) break;
    rest = rest.substr(0, rest.size() - clitic.size());
    peeled.push_back(clitic);
    // Entry k is the stem length after k + 1 clitics: "dámelo" (7 bytes) gives 5 for "dáme" and 3
    // for "dá".
    stem_lengths.push_back(rest.size());
  }
  // Starts with the most clitics removed and falls back to fewer while the stem is not a verb
  // form.
  for (size_t depth = peeled.size(); depth > 0; --depth) {
    size_t stem_len = stem_lengths[depth - 1];  // lower-casing keeps byte lengths for Spanish letters
    std::string_view stem = std::string_view(lower).substr(0, stem_len);
    VerbKind kind = spanish_verb_kind(stem);
    if (kind == VerbKind::none) continue;
    // "mensajeros", "tableros", "giros": a plural noun far more often than an
    // infinitive with the "vosotros" clitic ("veros"), which asks hardly use.
    if (kind == VerbKind::infinitive && depth == 1 && peeled[0] == "os") continue;
    std::string_view surface_stem = word.substr(0, stem_len);
    std::string norm(surface_stem);
    // The accent comes only from the attached clitics, so the bare form drops it: "dá" becomes
    // "da". "sé" keeps its accent, as "se" is a different word.
    if (kind == VerbKind::gerund || (kind == VerbKind::imperative && stem != "sé")) norm = text::strip_accents(surface_stem);
    out.push_back({start, stem_len, norm});
    size_t pos = stem_len;
    // Clitics were collected from the end of the word, so they are emitted in reverse to restore
    // text order: for "dámelo" "me" is at index 1 and "lo" at index 0.
    for (size_t k = depth; k > 0; --k) {
      size_t len = peeled[k - 1].size();
      out.push_back({start + pos, len, std::string(word.substr(pos, len))});
      pos += len;
    }
    return true;
  }
  return false;
}

// Splits text[start, end) after its outer punctuation is gone. Offsets stay relative to the whole
// text, which lets the recursive calls append to the same list.
bool Tokenizer::split_core(std::string_view text, size_t start, size_t end, std::vector<Piece>& out) const {
  std::string_view word = text.substr(start, end - start);
  if (word.empty()) return true;
  auto whole = [&]() {
    out.push_back({start, word.size(), normalise_apostrophes(word)});
    return true;
  };
  // These tests must precede the splitting rules, which would otherwise cut "1st" into "1" + "st"
  // or a URL at its hyphens.
  if (looks_like_url(word) || looks_like_email(word) || looks_like_number(word) || is_abbreviation(word) ||
      is_clitic_token(word))
    return whole();
  // An ellipsis inside a word: "wait...what"
  if (size_t dots = word.find("..."); dots != std::string_view::npos && dots > 0) {
    split_core(text, start, start + dots, out);
    size_t after = dots + 3;
    while (after < word.size() && word[after] == '.') ++after;
    out.push_back({start + dots, after - dots, std::string(word.substr(dots, after - dots))});
    // The part after the dots may open with a quote or bracket that has not been peeled yet, so it
    // goes through the punctuation pass again.
    split_chunk(text, start + after, end, out);
    return true;
  }
  // A number of dimensions is one word: 2D, 3d ("a 3d chart"), not a
  // number and a unit.
  if (word.size() == 2 && word[0] >= '2' && word[0] <= '4' && (word[1] == 'd' || word[1] == 'D')) return whole();
  // Number followed by a unit or a time marker: 5pm, 10km, 3x
  if (is_ascii_digit(word[0])) {
    // Finds the end of the number, with inner separators counted only before a digit: "5.5km"
    // stops at 3 and gives "5.5" + "km". If anything but letters follows, as in "5km/h", this rule
    // does not apply.
    size_t k = 0;
    while (k < word.size() && (is_ascii_digit(word[k]) || ((word[k] == '.' || word[k] == ',' || word[k] == ':') &&
                                                           k + 1 < word.size() && is_ascii_digit(word[k + 1]))))
      ++k;
    if (k < word.size() && text::all_of_alpha(word.substr(k))) {
      out.push_back({start, k, std::string(word.substr(0, k))});
      out.push_back({start + k, word.size() - k, std::string(word.substr(k))});
      return true;
    }
  }
  if (lang_ == "en") {
    // Hyphens between letters are tokens of their own in the English treebank.
    for (size_t k = 1; k + 1 < word.size(); ++k) {
      // Cuts at the first hyphen between two ASCII letters and recurses on both sides, so
      // "well-known-fact" yields five pieces and a contraction beside a hyphen is still split.
      // "covid-19" has a digit after the hyphen and stays whole.
      if (word[k] == '-' && is_ascii_alpha(word[k - 1]) && is_ascii_alpha(word[k + 1])) {
        split_core(text, start, start + k, out);
        out.push_back({start + k, 1, "-"});
        return split_core(text, start + k + 1, end, out);
      }
    }
    if (split_english_contraction(word, start, out)) return true;
  } else if (lang_ == "es") {
    if (text::all_of_alpha(word) && split_spanish_clitics(word, start, out)) return true;
  }
  return whole();
}

// Peels one mark per round and then repeats the whole-word tests on what is left. "(U.S.)" loses
// "(" and then ")", after which "U.S." is recognised and keeps its period.
void Tokenizer::split_chunk(std::string_view text, size_t start, size_t end, std::vector<Piece>& out) const {
  std::vector<Piece> suffixes;
  while (start < end) {
    std::string_view word = text.substr(start, end - start);
    if (looks_like_url(word) || looks_like_email(word) || looks_like_number(word)) {
      // A URL or address followed by sentence punctuation: "see example.com."
      size_t trimmed = word.size();
      while (trimmed > 0 && std::string_view(".,;:!?)\"'").find(word[trimmed - 1]) != std::string_view::npos) --trimmed;
      std::string_view core = word.substr(0, trimmed);
      if (trimmed < word.size() && trimmed > 0 && (looks_like_url(core) || looks_like_email(core))) {
        out.push_back({start, trimmed, std::string(core)});
        for (size_t k = trimmed; k < word.size(); ++k) out.push_back({start + k, 1, std::string(1, word[k])});
        // Everything has been emitted, and an empty range keeps the split_core call below the loop
        // from adding the word twice.
        start = end;
      }
      break;
    }
    // Must come before peeling, which would take the period off "Mr." and the apostrophe off "'s".
    if (is_abbreviation(word) || is_clitic_token(word)) break;
    size_t len = 0;
    char32_t first = first_cp(word, len);
    // The size test leaves the last remaining character alone, so a lone mark reaches split_core
    // and becomes a token there.
    if (word.size() > len && is_prefix_punct(first)) {
      // "$5": the currency sign is its own token; "-5" stays a number
      out.push_back({start, len, normalise_apostrophes(word.substr(0, len))});
      start += len;
      continue;
    }
    char32_t last = last_cp(word, len);
    if (word.size() > len && is_suffix_punct(last)) {
      if (ends_with(word, "...") && word.size() > 3) {
        size_t n = 3;
        while (n < word.size() && word[word.size() - n - 1] == '.') ++n;
        // A closing run of three or more periods is kept as one piece, so "wait....." gives a
        // suffix of length 5.
        suffixes.push_back({end - n, n, std::string(n, '.')});
        end -= n;
        continue;
      }
      suffixes.push_back({end - len, len, normalise_apostrophes(word.substr(word.size() - len))});
      end -= len;
      continue;
    }
    break;
  }
  if (start < end) split_core(text, start, end, out);
  // Suffixes were found from the outside in, so they are emitted backwards to restore text order.
  for (auto it = suffixes.rbegin(); it != suffixes.rend(); ++it) out.push_back(std::move(*it));
}

void Tokenizer::tokenize(DocData& doc) const {
  const std::string& t = doc.text;
  std::vector<Piece> pieces;
  doc.tokens.reserve(doc.tokens.size() + t.size() / 3 + 1);  // a word and its blank, roughly
  size_t pos = 0;
  while (pos < t.size()) {
    size_t p = pos;
    char32_t cp = next_code_point(t, p);
    if (text::is_space(cp)) {
      // Only a blank that directly follows the last token sets the flag; further blanks in a run
      // start beyond the token's end and change nothing.
      if (!doc.tokens.empty() && doc.tokens.back().idx + doc.tokens.back().len == pos) doc.tokens.back().space_after = true;
      pos = p;
      continue;
    }
    size_t end = p;
    while (end < t.size()) {
      // Decodes with a copy of the position, so that end stays at the start of the blank and the
      // outer loop meets that blank next.
      size_t q = end;
      if (text::is_space(next_code_point(t, q))) break;
      end = q;
    }
    pieces.clear();
    split_chunk(t, pos, end, pieces);
    for (auto& piece : pieces) {
      if (piece.len == 0) continue;
      TokenData tok;
      // Byte positions in doc.text, which is why split_chunk received the whole text and not just
      // the chunk.
      tok.idx = static_cast<uint32_t>(piece.start);
      tok.len = static_cast<uint32_t>(piece.len);
      tok.norm = std::move(piece.norm);
      doc.tokens.push_back(std::move(tok));
    }
    pos = end;
  }
  // Only the first token is marked as a sentence start here. The offset pass follows once the
  // token list is complete.
  if (!doc.tokens.empty()) doc.tokens.front().sent_start = true;
  compute_char_offsets(doc);
}

// The document gets its own copy of the text, so its token offsets do not depend on the caller's
// buffer. Ownership of the filled data then moves into the returned Doc.
Doc Tokenizer::operator()(std::string_view text) const {
  auto d = std::make_unique<DocData>();
  d->lang = lang_;
  d->text = std::string(text);
  tokenize(*d);
  return Doc(std::move(d));
}

}  // namespace langpipe
