// The reading of one sentence of an ask: what it demands of the statement
// that answers it, in typed form, read once from the parse and the
// construct vocabulary, with no schema in it. Which table, column or stored
// value a span names is the binding's business; the reading only says that
// "more than 3" is a comparison (>, 3) said of "airports", or that "the
// oldest" asks for the records at the older end of what "oldest" measures.
//
// Every later stage takes what it needs from here: the accounting checks
// that each demand is met by a part of the query, and that each word the
// reading leaves as content is bound to something the query uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "modules/nlp/native_road/vocabulary/constructs.h"

namespace langpipe {
class Doc;
}

namespace zembrota::sro_query_builder::reading {

// One word of the ask, as the parse gave it.
struct Word {
  std::string text;   // as written
  std::string lower;  // lower case
  std::string lemma;  // lower case; the text when the parse gave none
  std::string pos;    // universal part of speech; "" without a parse
  std::string tag;    // fine tag ("JJS", "VBN"); "" without a parse
  std::string dep;    // dependency label; "" without a parse
  int head = -1;      // the position of its head; -1 for the root or without a parse
  bool quoted = false;  // inside quotation marks of the ask
  bool plural = false;  // a plural form, where the parse says so
  bool possessive = false;  // a possessive word ("their", "su"), where the parse says so
  // A word of an earlier sentence the statement was seeded with: read
  // without its parse.
  bool seeded = false;
};

// Words [first, last] of the sentence.
struct Span {
  std::size_t first = 0, last = 0;
  std::size_t size() const { return last - first + 1; }
  bool holds(std::size_t i) const { return i >= first && i <= last; }
  friend bool operator==(const Span&, const Span&) = default;
};

// A value the ask writes: a number, a text in quotation marks, a date or
// period, or a run of words that reads as a name ("New York").
struct WrittenValue {
  enum class Kind { Number, Quoted, Date, Name, Word };
  Kind kind = Kind::Word;
  Span span;
  std::string text;             // as written (a quoted text without its marks)
  std::optional<double> number; // Number: its value (also of a number written as a word)
  // The words it is said of: the noun phrase before it in its clause
  // ("whose last name is 'Kim'", "with gender code 'Male'").
  std::optional<Span> of;
};

// One thing the ask demands.
struct Demand {
  Construct construct = Construct::Frame;
  Span words;  // the construct's own words ("how many", "more than", "oldest")
  // What the demand is said of, the likelier first: the noun of "how many
  // airports", the column word of "whose price is more than", the
  // adjective that measures ("oldest"), the key of "each department".
  std::vector<Span> of;
  End end = End::None;                       // extreme, limit, a comparative's adjective
  Direction direction = Direction::Unsaid;   // order
  CompareOp op = CompareOp::Eq;              // comparison
  PatternKind pattern = PatternKind::Contains;  // pattern
  std::vector<WrittenValue> values;          // comparison, pattern, both, either
  // The noun written right after a compared value ("more than 3 airports",
  // "between 20 and 45 minutes"): what is counted, or the measure's unit.
  std::optional<Span> unit;
  std::optional<long long> rows;             // limit: how many rows ("top 5")
  bool counts_following_noun = false;        // extreme: "the most orders"
  bool distinct = false;                     // count: "how many different"
  bool occurrences = false;                  // count: "how many times"
  bool comparative = false;                  // comparison written with a comparative ("older than")
};

struct AskReading {
  std::string locale;
  std::vector<Word> words;
  std::vector<Demand> demands;
  // The words no construct took that name something: each must be bound to
  // a table, a column or a stored value the query uses, or be a verb that
  // relates what the query joins. In the order of the ask.
  std::vector<std::size_t> content;
  // Every value written, in order (those of the demands among them).
  std::vector<WrittenValue> values;
  // Whether word `i` is one of a construct's own words.
  std::vector<bool> construct_word;
  // Whether word `i` reads as a date or a period (with its neighbours).
  std::vector<bool> date_word;

  // The demands of one construct, in order.
  std::vector<const Demand*> of_kind(Construct construct) const;
  bool demands_any(Construct construct) const;
  // The words of a span, blank-separated, as written.
  std::string text_of(const Span& span) const;
};

// The words of a parse, and of a text without one (runs of letters and
// digits; an apostrophe inside a word kept). Both mark quoted words.
std::vector<Word> words_of_parse(const langpipe::Doc& doc);
std::vector<Word> words_of_text(std::string_view text);

// Reads the demands of the words in the locale's vocabulary ("en", "es").
AskReading read_ask(std::vector<Word> words, std::string_view locale);

// The reading in one line, for logs and tests: each demand with its words,
// details, what it is said of and its values, then the content words:
// "count[how many](of: airports) comparison[more than](> 3; of: cities;
// unit: airports) | content: cities, airports".
std::string reading_text(const AskReading& reading);

// True for a Spanish locale ("es", "es_ES").
bool is_spanish_locale(std::string_view locale);

}  // namespace zembrota::sro_query_builder::reading
