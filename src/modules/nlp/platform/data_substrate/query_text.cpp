/*
 * Cuts query text into clauses, sections and variable names. query_words decodes the text as UTF-8
 * and yields words with an upper-case twin; ClauseScanner walks them once, tracking nesting depth,
 * and collects what stands between a keyword and its next delimiter.
 * obtain_query_within_level_clauses does this for one keyword, parse_query_sections for each entry
 * of rql_sections_definitions over the same words. pn_split_text_within_levels keeps its own depth
 * count, and the variable extraction works with regular expressions instead of words. The tables
 * and patterns are function-local statics, built on first use and shared afterwards.
 */
#include "modules/nlp/platform/data_substrate/query_text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>

#include "modules/nlp/platform/regex.h"

namespace zembrota::data_substrate {
namespace {

// ---- Text primitives with the semantics of Python's str -----------------------------

// Decodes the UTF-8 character at `pos`; a byte that does not start a valid
// sequence reads as itself, one byte long (it is never white space).
char32_t decode_at(std::string_view text, std::size_t pos, std::size_t& length) {
  // char may be signed; without the conversion a byte such as 0xC3 could compare as negative and
  // miss the lead-byte ranges below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  // Set before the checks so that every early return reports one byte. Callers advance by
  // `length`, so it must never be 0.
  length = 1;
  if (lead < 0x80) return lead;
  std::size_t extra = 0;
  char32_t code = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    code = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    code = lead & 0x07;
  } else {
    return lead;
  }
  // Each continuation byte adds six bits. "é" is 0xC3 0xA9: the code starts as 3, then becomes (3
  // << 6) | 0x29 = 0xE9 with length 2. A sequence cut off by the end of the text or by another
  // kind of byte falls back to the lead byte.
  for (std::size_t i = 1; i <= extra; ++i) {
    if (pos + i >= text.size() || (byte(pos + i) & 0xC0) != 0x80) return lead;
    code = (code << 6) | (byte(pos + i) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kSmallest[extra] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return lead;
  length = extra + 1;
  return code;
}

// Python's str.isspace().
bool is_python_space(char32_t c) {
  if (c <= 0x20) return c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
  switch (c) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// str.strip()
std::string_view strip(std::string_view text) {
  std::size_t begin = 0;
  std::size_t length = 0;
  while (begin < text.size() && is_python_space(decode_at(text, begin, length))) begin += length;
  // The end is found by scanning forward, since characters vary in width: `end` moves behind each
  // character that is not white space, so inner blanks survive and trailing ones are left out.
  // Text of blanks only leaves begin == end and gives an empty view. The result points into
  // `text`.
  std::size_t end = begin;
  for (std::size_t pos = begin; pos < text.size(); pos += length)
    if (!is_python_space(decode_at(text, pos, length))) end = pos + length;
  return text.substr(begin, end - begin);
}

// str.split() without arguments: runs of white space separate, no empty words.
std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t length = 0;
  std::size_t start = std::string_view::npos;
  for (std::size_t pos = 0; pos < text.size(); pos += length) {
    const bool space = is_python_space(decode_at(text, pos, length));
    if (space && start != std::string_view::npos) {
      words.emplace_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    } else if (!space && start == std::string_view::npos) {
      start = pos;
    }
  }
  if (start != std::string_view::npos) words.emplace_back(text.substr(start));
  return words;
}

// str.upper(): full Unicode case mapping ("ß" -> "SS"), no locale rules.
std::string to_upper(std::string_view word) {
  // One byte of 0x80 or more sends the whole word to ICU, which also replaces ill-formed bytes
  // with U+FFFD. Callers use the result for comparison, while QueryWord::text keeps the word as
  // written.
  const bool ascii = std::all_of(word.begin(), word.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) {
    std::string upper(word);
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return upper;
  }
  std::string upper;
  icu::UnicodeString::fromUTF8(icu::StringPiece(word.data(), static_cast<int32_t>(word.size())))
      .toUpper(icu::Locale::getRoot())
      .toUTF8String(upper);
  return upper;
}

// str.replace(old, new): every non-overlapping occurrence, left to right. An
// empty `old` puts `replacement` before every character and at the end.
std::string replace_all(std::string_view text, std::string_view old, std::string_view replacement) {
  std::string out;
  out.reserve(text.size());
  // An empty `old` needs its own loop: find would report a hit at `last` every time and hit + 0
  // would never advance. Stepping by decoded length puts the insertions between characters, not
  // inside one.
  if (old.empty()) {
    std::size_t length = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += length) {
      out += replacement;
      decode_at(text, pos, length);
      out += text.substr(pos, length);
    }
    out += replacement;
    return out;
  }
  std::size_t last = 0;
  // The search resumes behind the hit, so inserted text is not searched again; replacing a comma
  // with a line break and a comma would otherwise never end.
  for (std::size_t hit = text.find(old); hit != std::string_view::npos; hit = text.find(old, last)) {
    out.append(text.substr(last, hit - last));
    out += replacement;
    last = hit + old.size();
  }
  out.append(text.substr(last));
  return out;
}

template <typename Collection, typename Item>
bool contains_word(const Collection& collection, const Item& item) {
  return std::find(collection.begin(), collection.end(), item) != collection.end();
}

std::string join(const std::vector<std::string>& words, std::string_view separator) {
  std::string out;
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out += separator;
    out += words[i];
  }
  return out;
}

// ---- Words of a query -------------------------------------------------------------------

struct QueryWord {
  std::string text;   // as written
  std::string upper;  // compared with keywords
};

// The words of a query once blanks stand around every "(", ")" and ",": those
// three characters are always words of their own.
std::vector<QueryWord> query_words(std::string_view rql_string) {
  std::vector<QueryWord> words;
  std::string current;
  // Ends the current word. The upper-case form must be made before the move, and clear() puts the
  // moved-from string back into a known state for the next word. Called with nothing collected, it
  // adds no word.
  const auto flush = [&] {
    if (current.empty()) return;
    std::string upper = to_upper(current);
    words.push_back({std::move(current), std::move(upper)});
    current.clear();
  };
  std::size_t length = 0;
  for (std::size_t pos = 0; pos < rql_string.size(); pos += length) {
    const char32_t c = decode_at(rql_string, pos, length);
    if (is_python_space(c)) {
      flush();
    } else if (c == '(' || c == ')' || c == ',') {
      flush();
      words.push_back({std::string(1, static_cast<char>(c)), std::string(1, static_cast<char>(c))});
    } else {
      current.append(rql_string.substr(pos, length));
    }
  }
  flush();
  return words;
}

// ---- Clause scanning ----------------------------------------------------------------------

constexpr std::string_view kKeywordAmongDelimiters =
    "Do not include the section_keyword in the section_delimiter_keywords list, or it would get an empty result.";

const std::vector<std::string>* default_delimiters(std::string_view section_keyword) {
  static const std::vector<std::string> any = {"ORDERBY", "GROUPBY", "LIMIT", "WHERE", "WITH", "HAVING", "UNION"};
  static const std::vector<std::string> where = {"WITH", "HAVING", "UNION"};
  static const std::vector<std::string> being = {"HAVING"};
  static const std::vector<std::string> closing = {")"};
  if (section_keyword == "ANY") return &any;
  if (section_keyword == "WHERE") return &where;
  if (section_keyword == "BEING") return &being;
  if (section_keyword == "__SUB_CLAUSE_" || section_keyword == "UNION" || section_keyword == "EXISTS") return &closing;
  return nullptr;
}

// The delimiter list in effect: the caller's, or the keyword's default when
// the caller gives none or an empty one.
const std::vector<std::string>& effective_delimiters(std::string_view section_keyword,
                                                     const std::optional<std::vector<std::string>>& given) {
  if (given && !given->empty()) return *given;
  // An empty list is replaced by the default where there is one: the UNION entry of the section
  // table has {} and so ends at ")".
  if (const auto* defaults = default_delimiters(section_keyword)) return *defaults;
  if (given) return *given;  // an empty list: clauses run to the end of the text
  throw std::invalid_argument("section_delimiter_keywords must be given for the section keyword '" +
                              std::string(section_keyword) + "', which has no default delimiters");
}

bool holds_connective(const std::vector<std::string>& modifiers) {
  return std::any_of(modifiers.begin(), modifiers.end(), [](const std::string& word) {
    const std::string upper = to_upper(word);
    return upper == "AND" || upper == "OR";
  });
}

// For EXISTS, no modifiers give "AND EXISTS", [NOT] gives "AND NOT EXISTS", and [or, NOT] gives
// "or NOT EXISTS", as the connective is found in any letter case. When modifiers are not kept
// separately, the keyword comes back alone.
std::string keyword_with_modifiers(std::string_view keyword, const std::vector<std::string>& modifiers,
                                   bool modifiers_separately) {
  if (!modifiers_separately) return std::string(keyword);
  if (modifiers.empty()) return "AND " + std::string(keyword);
  // Modifiers that carry their own connective need no "AND" in front.
  const std::string prefix = holds_connective(modifiers) ? "" : "AND ";
  return prefix + join(modifiers, " ") + " " + std::string(keyword);
}

// Words joined by blanks, the blanks around the structure characters taken
// out, and a line break in front of every comma and clause keyword. These are
// plain text replacements, so they also act inside longer words and literals.
std::string layout_clause_text(const std::vector<std::string>& words) {
  // The comma takes two steps: the blanks around it go first, then the line break is added. The
  // words Any, X, comma, Y become "Any X , Y", then "Any X,Y", and at last "Any X" with ",Y" on
  // the next line.
  std::string text = join(words, " ");
  text = replace_all(text, " ( ", "(");
  text = replace_all(text, " ) ", ")");
  text = replace_all(text, " , ", ",");
  text = replace_all(text, ",", "\n,");
  for (std::string_view keyword : {"BEING", "UNION", "EXISTS", "WHERE", "GROUPBY", "ORDERBY"})
    text = replace_all(text, keyword, "\n" + std::string(keyword));
  return text;
}

// Holds references and a view only, so the delimiter list, the options and the keyword must
// outlive the scan; in scan_clauses they do.
struct ScanSettings {
  std::string_view section_keyword;
  const std::vector<std::string>& delimiters;
  int base_level = 0;
  int level_offset = 0;
  bool modifiers_separately = true;
  const std::vector<std::string>& split_characters;
  const std::vector<std::string>& level_start_characters;
  const std::vector<std::string>& level_end_characters;
};

// One pass over the words of a query, collecting the clauses that the keyword
// opens at the base level.
class ClauseScanner {
 public:
  explicit ClauseScanner(const ScanSettings& settings)
      : s_(settings), level_(settings.base_level), target_level_(settings.base_level + settings.level_offset) {}

  // The collected clauses are moved out at the end and the level is not reset, so a scanner serves
  // for one scan.
  std::vector<QueryClause> scan(const std::vector<QueryWord>& words) {
    for (std::size_t position = 0; position < words.size(); ++position) {
      step(words[position], position, position + 1 == words.size());
      previous_ = words[position].upper;
    }
    return std::move(result_);
  }

 private:
  // The order of the checks matters: level, then modifiers and opening, then gathering, then
  // closing. A clause can thus take its own closing ")" or the last word of the text before it
  // ends. For ANY with the delimiter WHERE and modifiers not separate, "Any X WHERE Y" opens at
  // Any, gathers Any and X, and closes at WHERE.
  void step(const QueryWord& word, std::size_t position, bool last) {
    // The comparison uses the upper-case word, so the section keyword and the delimiters must be
    // given in upper case to match.
    const bool is_keyword = word.upper == s_.section_keyword;
    const bool is_delimiter = contains_word(s_.delimiters, word.upper);
    // A text that begins with an opening parenthesis is itself the sub-clause.
    if (position == 0 && s_.section_keyword == "__SUB_CLAUSE_" && contains_word(s_.level_start_characters, word.text))
      in_clause_ = true;
    // An opening and its closing character both count at the outer level.
    if (contains_word(s_.level_start_characters, previous_)) ++level_;
    // With parentheses as level characters and base level 0, "( X )" is seen as 0, 1, 0: X is
    // raised because the word before it was "(", and ")" lowers the level before it is handled
    // itself. In "( )" the two cancel out at ")".
    if (contains_word(s_.level_end_characters, word.text)) --level_;

    if (level_ == s_.base_level) {
      // Modifiers come before open_clause: a keyword right after a split character switches
      // collecting on here, and open_clause must switch it off again, or the words that follow the
      // keyword would be recorded as modifiers.
      if (s_.modifiers_separately) track_modifiers(word, is_keyword);
      if (is_keyword) open_clause();
    }
    if (in_clause_ && level_ >= target_level_) gather(word, is_keyword, is_delimiter);
    // A delimiter inside nested parentheses does not close the clause. `clause_added_` keeps later
    // delimiters from closing again until a keyword opens the next one.
    if (level_ == s_.base_level && (is_delimiter || last) && !clause_added_) close_clause();
  }

  // Collects the words between a split character and the keyword. With a comma as split character,
  // ", NOT EXISTS" leaves [NOT]; a further split character before the keyword drops what was
  // gathered so far.
  void track_modifiers(const QueryWord& word, bool is_keyword) {
    if (contains_word(s_.split_characters, previous_)) {
      modifiers_.clear();
      in_modifiers_ = true;
    }
    if (in_modifiers_ && !is_keyword) modifiers_.push_back(word.text);
  }

  // A keyword that occurs again before its clause has closed starts afresh.
  void open_clause() {
    clause_words_.clear();
    in_clause_ = true;
    in_modifiers_ = false;
    clause_added_ = false;
  }

  void gather(const QueryWord& word, bool is_keyword, bool is_delimiter) {
    if (!is_delimiter) {
      // Only the keyword that opens the clause is left out; the same keyword
      // inside a nested part (an EXISTS within an EXISTS body) is clause text.
      const bool opening_keyword = is_keyword && level_ == s_.base_level;
      if (!(opening_keyword && s_.modifiers_separately)) clause_words_.push_back(word.text);
    } else if (contains_word(s_.level_end_characters, word.text)) {
      // The closing ")" of an EXISTS or UNION clause belongs to the clause.
      clause_words_.push_back(word.text);
    }
  }

  void close_clause() {
    // A keyword directly followed by its delimiter may have gathered nothing and then yields no
    // clause, yet the state below is still reset.
    if (!clause_words_.empty()) {
      result_.push_back(QueryClause{
          .section_keyword = std::string(s_.section_keyword),
          .section_keyword_modifiers_list = modifiers_,
          .section_keyword_with_modifiers =
              keyword_with_modifiers(s_.section_keyword, modifiers_, s_.modifiers_separately),
          .query_clause_text = layout_clause_text(clause_words_),
          .query_clause_words = clause_words_,
      });
    }
    modifiers_.clear();
    clause_added_ = true;
    in_modifiers_ = false;
    in_clause_ = false;
  }

  const ScanSettings& s_;
  int level_;
  int target_level_;
  bool in_clause_ = false;
  // Starts false so that a sub-clause, which is opened by its first parenthesis and not by a
  // keyword, can still be closed.
  bool clause_added_ = false;
  bool in_modifiers_ = false;
  std::string previous_;
  std::vector<std::string> clause_words_;
  std::vector<std::string> modifiers_;
  std::vector<QueryClause> result_;
};

std::vector<QueryClause> scan_clauses(const std::vector<QueryWord>& words, std::string_view section_keyword,
                                      const QueryClausesOptions& options) {
  const auto& delimiters = effective_delimiters(section_keyword, options.section_delimiter_keywords);
  // A keyword that is its own delimiter would open, gather nothing of itself because delimiters
  // are left out, and close in the same step, so such a list is refused up front.
  if (contains_word(delimiters, section_keyword)) throw std::invalid_argument(std::string(kKeywordAmongDelimiters));
  const ScanSettings settings{
      .section_keyword = section_keyword,
      .delimiters = delimiters,
      .base_level = options.base_query_level,
      .level_offset = options.base_query_level_offset,
      .modifiers_separately = options.obtain_section_keyword_modifiers_separately,
      .split_characters = options.split_characters,
      .level_start_characters = options.level_start_characters,
      .level_end_characters = options.level_end_characters,
  };
  return ClauseScanner(settings).scan(words);
}

// ---- Variables of a select part ---------------------------------------------------

const Regex& function_call_pattern() {
  static const Regex pattern(R"((\w+)\(([\w\.]+)\))");
  return pattern;
}

// The lazy body stops before the first following clause keyword or at the end of the text; the
// lookahead leaves that keyword out of the match. In "Any X, MAX(Y) WHERE X a Y" group 1 is "Any
// X, MAX(Y) " with its trailing blank, which the caller strips.
const Regex& select_part_pattern() {
  static const Regex pattern(
      R"(((\bAny\b|\bWITH\b|\bSET\b|\bINSERT\b|\bGROUPBY\b|\bORDERBY\b)\s+.*?))"
      R"((?=(\bGROUPBY\b|\bORDERBY\b|\bLIMIT\b|\bWHERE\b|\bWITH\b|\bBEING\b|\bHAVING\b|\bUNION\b|$)))",
      {.ignore_case = true, .dotall = true});
  return pattern;
}

// The opening keywords taken out of a select part: the first occurrence of
// each, in this order, case-sensitively.
const std::vector<Regex>& opening_keyword_patterns() {
  static const std::vector<Regex> patterns = [] {
    std::vector<Regex> list;
    for (std::string_view keyword : {"Any", "ANY", "SET", "INSERT", "GROUPBY", "ORDERBY", "WITH"})
      list.emplace_back(R"(\b)" + std::string(keyword) + R"(\b)");
    return list;
  }();
  return patterns;
}

}  // namespace

// ---- Public functions -----------------------------------------------------------------

std::vector<QueryClause> obtain_query_within_level_clauses(std::string_view rql_string,
                                                           std::string_view section_keyword,
                                                           const QueryClausesOptions& options) {
  return scan_clauses(query_words(strip(rql_string)), section_keyword, options);
}

// The order of this table is the order of the parsed sections, and section_scan_options repeats it
// index by index. EXISTS is the one entry that records its modifiers separately.
const std::vector<SectionDefinition>& rql_sections_definitions() {
  static const std::vector<SectionDefinition> table = [] {
    const std::vector<std::string> after_select = {"GROUPBY", "ORDERBY", "LIMIT", "WHERE", "WITH", "HAVING", "UNION"};
    const auto entry = [](std::string section, std::vector<std::string> delimiters, bool modifiers_separately = false) {
      return SectionDefinition{
          .section = std::move(section),
          .section_parameters = {.base_query_level_offset = 0,
                                 .obtain_section_keyword_modifiers_separately = modifiers_separately,
                                 .section_delimiter_keywords = std::move(delimiters)}};
    };
    return std::vector<SectionDefinition>{
        entry("DISTINCT", {"ANY"}),
        entry("ANY", after_select),
        entry("SET", after_select),
        entry("DELETE", after_select),
        entry("INSERT", after_select),
        entry("GROUPBY", {"ORDERBY", "LIMIT", "WHERE", "WITH", "HAVING", "UNION"}),
        entry("ORDERBY", {"LIMIT", "WHERE", "WITH", "HAVING", "UNION"}),
        entry("LIMIT", {"WHERE", "WITH", "HAVING", "UNION"}),
        entry("WHERE", {"WITH", "HAVING", "UNION"}),
        entry("EXISTS", {")"}, true),
        entry("WITH", {"BEING"}),
        entry("BEING", {"HAVING"}),
        entry("HAVING", {"UNION"}),
        entry("UNION", {}),
    };
  }();
  return table;
}

const RqlSections::Entry* RqlSections::find(std::string_view section) const {
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == section; });
  return it == entries_.end() ? nullptr : &*it;
}

// Throws only for a name without an entry. A listed section that the query lacks returns an empty
// optional, the same answer get() gives for an unknown name as well.
const std::optional<std::string>& RqlSections::at(std::string_view section) const {
  const Entry* entry = find(section);
  if (entry == nullptr) throw std::out_of_range("no query section named '" + std::string(section) + "'");
  return entry->second;
}

std::optional<std::string> RqlSections::get(std::string_view section) const {
  const Entry* entry = find(section);
  return entry == nullptr ? std::nullopt : entry->second;
}

// Stricter than contains(), which is true for each listed section even when the query has no such
// clause.
bool RqlSections::has(std::string_view section) const {
  const Entry* entry = find(section);
  return entry != nullptr && entry->second && !entry->second->empty();
}

bool RqlSections::contains(std::string_view section) const { return find(section) != nullptr; }

namespace {

// The scan options of every table entry, built once.
const std::vector<QueryClausesOptions>& section_scan_options() {
  static const std::vector<QueryClausesOptions> options = [] {
    std::vector<QueryClausesOptions> list;
    for (const auto& definition : rql_sections_definitions()) {
      const SectionParameters& parameters = definition.section_parameters;
      list.push_back(
          {.base_query_level_offset = parameters.base_query_level_offset,
           .section_delimiter_keywords = parameters.section_delimiter_keywords,
           .obtain_section_keyword_modifiers_separately = parameters.obtain_section_keyword_modifiers_separately});
    }
    return list;
  }();
  return options;
}

}  // namespace

RqlSections parse_query_sections(std::string_view rql_string) {
  // The words are the same for every clause: read them once.
  const std::vector<QueryWord> words = query_words(strip(rql_string));
  const auto& definitions = rql_sections_definitions();
  const auto& options = section_scan_options();
  std::vector<RqlSections::Entry> entries;
  entries.reserve(definitions.size());
  for (std::size_t i = 0; i < definitions.size(); ++i) {
    // Each section takes a full scan over the shared words; definitions[i] and options[i] belong
    // together because both lists have the same order.
    const auto clauses = scan_clauses(words, definitions[i].section, options[i]);
    // When a keyword opens several clauses, the last one in the text wins.
    entries.emplace_back(definitions[i].section,
                         clauses.empty() ? std::nullopt : std::optional(clauses.back().query_clause_text));
  }
  return RqlSections(std::move(entries));
}

std::vector<std::string> pn_split_text_within_levels(std::string_view text, const SplitWithinLevelsOptions& options) {
  const auto each_character = [&](auto&& action) {
    for (const auto* collection :
         {&options.split_characters, &options.level_start_characters, &options.level_end_characters})
      for (const std::string& character : *collection) action(character);
  };
  std::string spaced(text);
  // Blanks around each special character make it a word of its own for split_words; the
  // replacements after the join take them out again.
  each_character([&](const std::string& c) { spaced = replace_all(spaced, c, " " + c + " "); });

  std::vector<std::vector<std::string>> elements;
  std::vector<std::string> current;
  bool element_added = false;
  // Text outside all brackets is level 1. The level rises before the split test and falls after
  // it, so an opening and its closing character belong to the inner level, the reverse of
  // ClauseScanner. With comma, parentheses and levels_to_split [1], "A, F(B, C), D" gives three
  // elements, as the comma between B and C stands at level 2.
  int level = 1;
  for (std::string& word : split_words(spaced)) {
    if (contains_word(options.level_start_characters, word)) ++level;
    // Both tests must run before `word` is moved away below.
    const bool is_end = contains_word(options.level_end_characters, word);
    const bool splits = contains_word(options.split_characters, word);
    if (splits && contains_word(options.levels_to_split, level)) {
      elements.push_back(std::move(current));
      current.clear();
      element_added = true;
    } else {
      current.push_back(std::move(word));
      element_added = false;
    }
    if (is_end) --level;
  }
  // A text that ends with a split character yields no empty last element.
  if (!element_added) elements.push_back(std::move(current));

  std::vector<std::string> result;
  result.reserve(elements.size());
  for (const auto& element : elements) {
    std::string joined = join(element, " ");
    each_character([&](const std::string& c) { joined = replace_all(joined, " " + c + " ", c); });
    result.push_back(std::move(joined));
  }
  return result;
}

// MAX(X) becomes {X, MAX}; a segment without such a call comes back whole, with no function.
VariableSegment pn_extract_variable_and_function(std::string_view select_segment) {
  if (auto m = function_call_pattern().match(select_segment))
    return {std::string(m->group(2)), std::string(m->group(1))};
  return {std::string(select_segment), std::nullopt};
}

bool pn_is_a_variable_name(std::string_view word) {
  // ASCII letters, digits and underscores, not starting with a digit: X1 passes, 1X and U.id do
  // not.
  static const Regex pattern(R"(^[a-zA-Z_][a-zA-Z0-9_]*$)");
  return pattern.match(word).has_value();
}

std::vector<VariableSegment> pn_extract_variable_segments_from_query_section(std::string_view sql) {
  const auto found = select_part_pattern().search(sql);
  if (!found) return {};
  std::string select_part(strip(found->group(1)));
  for (const Regex& keyword : opening_keyword_patterns()) select_part = keyword.replace(select_part, "", 1);

  std::vector<VariableSegment> segments;
  // For "X, MAX(Y)" the loop yields {X, none} and {Y, MAX}. The piece after the last comma is
  // handled before the break, so text without a comma still gives one segment. The views point
  // into select_part, which must not change inside the loop.
  std::size_t from = 0;
  while (true) {
    const std::size_t comma = select_part.find(',', from);
    const std::string_view piece =
        std::string_view(select_part).substr(from, comma == std::string::npos ? std::string::npos : comma - from);
    segments.push_back(pn_extract_variable_and_function(strip(piece)));
    if (comma == std::string::npos) break;
    from = comma + 1;
  }
  return segments;
}

}  // namespace zembrota::data_substrate
