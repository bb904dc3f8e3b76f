#include "modules/nlp/native_road/sro_query_builder/accounting/demands_met.h"

#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/alternatives.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

namespace rd = reading;
using rd::Construct;

bool has_summary(const std::vector<std::string>& summaries, std::string_view f) {
  return std::find(summaries.begin(), summaries.end(), f) != summaries.end();
}

bool same_column(const ColumnRef& c, const NamedElement& e) {
  return detail::same_in_any_case(c.column, e.column) && (c.table.empty() || same_table_name(c.table, e.table));
}
using accounting::same_column;

bool among(const ColumnRef& c, const std::vector<NamedElement>& elements) {
  return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) { return same_column(c, e); });
}

// "What are ...?" reaches the road as "Explain ...": the command the reader
// rewrote the question into.
bool is_a_what_question_read_as_a_command(const rd::Word& w) { return w.lower == "explain"; }

// A word of an ask, of either language, that asks for the records' numbers,
// codes or keys ("id", "número"); `with_the_key` takes the key named as such
// ("key") among them.
bool asks_for_numbers_or_codes(const std::string& lowered_word, bool with_the_key) {
  const std::string* value = rd::either_language_value(Construct::KeyWord, lowered_word);
  return value && (with_the_key || *value != rd::kKeyNamedAsSuch);
}

// What a word of a column's name says the column keeps of its records, by
// the key_mark rows ("id", "no": a number; "code"); null for another word.
const std::string* key_marked_by(const std::string& name_word) {
  return rd::either_language_value(Construct::KeyMark, name_word);
}

bool in_tables(const std::string& table, const std::vector<NamedElement>& elements) {
  return std::any_of(elements.begin(), elements.end(),
                     [&](const NamedElement& e) { return same_table_name(e.table, table); });
}

// A number of the statement, written as SQL writes it.
std::optional<double> number_of(const std::string& text) {
  const std::optional<std::string> number = detail::number_of_token(text, "en");
  if (!number) return std::nullopt;
  return std::strtod(number->c_str(), nullptr);
}

bool same_number(const std::string& written, double value) {
  const auto n = number_of(written);
  return n && std::fabs(*n - value) < 1e-9;
}

class DemandCheck {
 public:
  explicit DemandCheck(const DemandCheckInput& in)
      : in_(in), r_(*in.reading), s_(*in.statement), binder_(r_, *in.naming, in.measured_nouns) {}

  // "the customer ids of the accounts": a phrase of several words that all
  // name one column asks for that column; a column the statement uses
  // only to join, or another column of the same table, does not answer it.
  std::vector<std::string> phrases_unanswered() const {
    std::vector<std::string> out;
    const std::vector<std::size_t>& content = r_.content;
    std::size_t k = 0;
    while (k < content.size()) {
      std::size_t last = k;
      while (last + 1 < content.size() && content[last + 1] == content[last] + 1 && phrase_word(content[last + 1]))
        ++last;
      if (phrase_word(content[k]) && last > k && content[k] >= in_.first && content[last] <= in_.last) {
        const rd::Span span{content[k], content[last]};
        const std::vector<NamedElement> named = fully_named(span, true);
        // A phrase that names a table whole ("poker players") names its records.
        if (!named.empty() && fully_named(span, false).empty() && !any_used(named)) out.push_back(r_.text_of(span));
      }
      k = last + 1;
    }
    return out;
  }

  bool phrase_word(std::size_t i) const {
    const rd::Word& w = r_.words[i];
    if (w.quoted || detail::is_numeric_word(w.text)) return false;
    if (!w.pos.empty() && w.pos != "NOUN" && w.pos != "ADJ" && w.pos != "PROPN") return false;
    return std::none_of(r_.values.begin(), r_.values.end(),
                        [&](const rd::WrittenValue& v) { return v.span.holds(i) && v.kind != rd::WrittenValue::Kind::Word; });
  }

  // The columns (or the tables) every word of the span names.
  std::vector<NamedElement> fully_named(const rd::Span& span, bool columns_wanted) const {
    std::vector<NamedElement> out;
    bool first = true;
    for (std::size_t i = span.first; i <= span.last; ++i) {
      std::vector<NamedElement> columns;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (e.column.empty() != columns_wanted) columns.push_back(e);
      if (first) out = columns;
      else
        std::erase_if(out, [&](const NamedElement& e) {
          return std::none_of(columns.begin(), columns.end(), [&](const NamedElement& c) { return same_element(c, e); });
        });
      first = false;
      if (out.empty()) break;
    }
    return out;
  }

  bool any_used(const std::vector<NamedElement>& columns) const {
    return std::any_of(s_.columns.begin(), s_.columns.end(),
                       [&](const ColumnUse& u) { return !u.joins && among(u.column, columns); });
  }

  bool demands_in_part(Construct c) const {
    return std::any_of(r_.demands.begin(), r_.demands.end(), [&](const rd::Demand& d) {
      return d.construct == c && d.words.first >= in_.first && d.words.last <= in_.last;
    });
  }

  // Ranges the statement takes as alternatives ("price > 10 OR price < 5")
  // come only from an "or" of the ask; "and" between two ranges keeps both.
  bool ranges_taken_as_alternatives() const {
    if (!s_.disjunction || demands_in_part(Construct::Either)) return false;
    int ranges = 0;
    for (const Comparison& c : s_.comparisons)
      if ((c.op == "<" || c.op == ">" || c.op == "<=" || c.op == ">=") && c.query_depth == 0 && !c.other_column &&
          c.summaries.empty())
        ++ranges;
    return ranges >= 2;
  }

  std::optional<std::string> joined_by_joint(const rd::Span& a, const rd::Span& b, std::size_t widest) const {
    return rd::joint_between(r_, a, b, widest);
  }

  // Nothing but "and", an article or a comma between two values: "A and B",
  // "'A', and the 'B'".
  bool bare_list(const rd::Span& a, const rd::Span& b) const {
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (std::size_t k = a.last + 1; k < b.first; ++k)
      if (!vocabulary->is(Construct::Joint, r_.words[k].lower) && r_.words[k].pos != "DET" &&
          r_.words[k].pos != "PUNCT")
        return false;
    return true;
  }

  // The records kept for holding each of several values: an INTERSECT, or
  // a nested count of the distinct values their rows hold.
  bool keeps_records_with_each_value() const {
    if (std::find(s_.set_operations.begin(), s_.set_operations.end(), "intersect") != s_.set_operations.end())
      return true;
    return std::any_of(s_.columns.begin(), s_.columns.end(), [](const ColumnUse& u) {
      return u.query_depth > 0 && u.distinct && has_summary(u.summaries, "count");
    });
  }

  // Whether an equality of the statement's own level holds a written value.
  bool holds_value(const Comparison& c, const rd::WrittenValue& v) const {
    if (c.query_depth != 0 || c.other_column || c.negated || c.pattern || c.with_query || !c.summaries.empty())
      return false;
    if (c.op != "=" && c.op != "like" && c.op != "in") return false;
    if (v.number && compares_number(c, *v.number)) return true;
    const std::string value = detail::lower(v.text);
    return std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) { return detail::lower(t) == value; });
  }

  // "the records with a producer 'A' and a producer 'B'": one row holds one
  // value of a column, so no row answers "and"; only records related to a
  // row with each value do (see keeps_records_with_each_value), and rows of
  // either answer another question. Two values of one column the statement
  // takes as alternatives, which the ask joins by "and" with words of each
  // value's own; or which a statement of no alternatives requires of one
  // row at once (no row). A bare list ("the customers from Leeds and
  // York") lists the rows of each value: its alternatives stand.
  std::optional<std::string> joined_values_taken_as_alternatives() const {
    constexpr std::size_t kWidestJoin = 4;  // "and", "and some in", "and a book in"
    if (keeps_records_with_each_value()) return std::nullopt;
    for (const Comparison& c : s_.comparisons) {
      std::vector<const rd::WrittenValue*> held;
      for (const rd::WrittenValue& v : r_.values)
        if (v.span.first >= in_.first && v.span.last <= in_.last && holds_value(c, v)) held.push_back(&v);
      if (c.op != "in") {
        // The other values of the same column, compared apart.
        for (const Comparison& o : s_.comparisons) {
          if (&o == &c || !same_column_of(o, c)) continue;
          for (const rd::WrittenValue& v : r_.values)
            if (v.span.first >= in_.first && v.span.last <= in_.last && holds_value(o, v)) held.push_back(&v);
        }
      }
      std::sort(held.begin(), held.end(),
                [](const rd::WrittenValue* a, const rd::WrittenValue* b) { return a->span.first < b->span.first; });
      for (std::size_t k = 1; k < held.size(); ++k) {
        if (detail::lower(held[k - 1]->text) == detail::lower(held[k]->text)) continue;
        if (!s_.disjunction && c.op != "in") return held[k]->text;
        if (auto joint = joined_by_joint(held[k - 1]->span, held[k]->span, kWidestJoin);
            joint && !bare_list(held[k - 1]->span, held[k]->span))
          return joint;
      }
    }
    return std::nullopt;
  }

  static bool same_column_of(const Comparison& a, const Comparison& b) {
    return detail::lower(a.column.table) == detail::lower(b.column.table) &&
           detail::lower(a.column.column) == detail::lower(b.column.column);
  }

  // "either 5 points, or 2 points and 6 hours": the condition after "and"
  // belongs to the last alternative (see condition_of_the_last_alternative);
  // a statement that joins it to all of them answers another question.
  std::optional<std::string> condition_joined_to_every_alternative() const {
    if (!s_.disjunction || s_.conjunction_in_an_alternative) return std::nullopt;
    const auto found = rd::condition_of_the_last_alternative(r_, in_.first, in_.last);
    if (!found) return std::nullopt;
    return found->joint;
  }

  // A word of the part that points back ("their", "its").
  bool points_back() const {
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i)
      if (rd::Vocabulary::of(r_.locale)->is(Construct::Back, r_.words[i].lower)) return true;
    return false;
  }

  // A GROUP BY the ask asks for: a group, a "by", the most common value, a
  // superlative of counted records, a count compared per record ("harbours
  // with more than 4 moorings"), a count or summary of "their" records.
  bool grouping_asked() const {
    for (const rd::Demand& d : r_.demands) {
      if (d.words.first < in_.first || d.words.last > in_.last) continue;
      switch (d.construct) {
        case Construct::Group:
        case Construct::By:
        case Construct::Mode:
        case Construct::Distinct: return true;
        case Construct::Extreme:
          if (d.counts_following_noun) return true;
          break;
        case Construct::Comparison:
        case Construct::ComparisonAfter:
          if (d.unit && !binder_.bind(*d.unit).tables.empty()) return true;
          break;
        default: break;
      }
    }
    return points_back();
  }

  // "the city and the maximum capacity": every key of the outer GROUP BY is
  // a column a word of the part names (a column listed beside a summary).
  // "the lighthouse that has the greatest height": the records at the top,
  // not the maximum of each record; a summary of groups that are the
  // records themselves (by their key or their name) meets it only where the
  // words ask for a grouping. Groups of a kind ("the maximum weight and
  // the type") summarise many records each.
  bool ungrouped_summary_met(const rd::Demand& d, const std::string& function) const {
    if (!summary_met(d, function)) return false;
    bool grouped = false, by_records = true;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::GroupBy || u.query_depth != 0) continue;
      grouped = true;
      by_records = by_records && (schema_loader::names_its_records(u.column.column) ||
                                  in_.naming->is_key(u.column.table, u.column.column));
    }
    return !grouped || !by_records || grouping_asked() || in_.seeded;
  }

  bool group_keys_named() const {
    bool any = false;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::GroupBy || u.query_depth != 0) continue;
      any = true;
      // The key beside another column of its table keeps that column's
      // groups one per record; the other column is what the words name.
      if (in_.naming->is_key(u.column.table, u.column.column) && beside_a_column_of_its_table(u)) continue;
      bool named = false;
      for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size() && !named; ++i) {
        if (r_.construct_word[i] || in_what_is_counted(i) || said_of_the_counted_by_their_verb(i) ||
            in_the_unit_of_a_comparison(i))
          continue;
        for (const NamedElement& e : binder_.named_by_word(i))
          if (!e.column.empty() && same_column(u.column, e)) named = true;
      }
      if (!named) return false;
    }
    return any;
  }

  // "count the pro runners", "¿cuántos corredores pro hay?" of a yes/no
  // column Is_Pro: a word of the column said with the records' noun tells the
  // state of the records counted, not one count per state. Groups of such a
  // column are asked for in grouping words ("by", "per").
  bool groups_by_a_yes_no_column() const {
    if (!in_.keeps_yes_or_no) return false;
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && u.query_depth == 0 && in_.keeps_yes_or_no(u.column);
    });
  }

  bool beside_a_column_of_its_table(const ColumnUse& key) const {
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::GroupBy && u.query_depth == 0 && u.column.table == key.column.table &&
          u.column.column != key.column.column)
        return true;
    return false;
  }

  // "how many vessels have a car deck?": the words under the verb whose
  // subject is what a count counts say which records are counted, not by
  // what they are grouped.
  bool said_of_the_counted_by_their_verb(std::size_t i) const {
    const std::vector<rd::Word>& words = r_.words;
    std::size_t at = i;
    for (std::size_t steps = 0; steps <= words.size(); ++steps) {
      const int head = words[at].head;
      if (head < 0 || static_cast<std::size_t>(head) >= words.size()) return false;
      at = static_cast<std::size_t>(head);
      if (words[at].pos == "VERB" || words[at].pos == "AUX") break;
    }
    if (words[at].pos != "VERB" && words[at].pos != "AUX") return false;
    for (std::size_t k = 0; k < words.size(); ++k)
      if (k != i && words[k].head == static_cast<int>(at) && (words[k].dep == "nsubj" || words[k].dep == "nsubjpass") &&
          in_what_is_counted(k))
        return true;
    return false;
  }

  // "which tutors have over 10 years?": the noun after a compared value is
  // the measure the condition compares, or what it counts; it names no key
  // the records are grouped by.
  bool in_the_unit_of_a_comparison(std::size_t i) const {
    for (const rd::Demand& d : r_.demands)
      if ((d.construct == Construct::Comparison || d.construct == Construct::ComparisonAfter) && d.unit &&
          i >= d.unit->first && i <= d.unit->last)
        return true;
    return false;
  }

  // "how many cast members are there?" grouped by a column CastRole: the
  // words of what a count counts say which records, not by what they are
  // grouped, whatever column shares a word with them.
  bool in_what_is_counted(std::size_t i) const {
    for (const rd::Demand& d : r_.demands) {
      if (d.construct != Construct::Count) continue;
      for (const rd::Span& span : d.of)
        if (i >= span.first && i <= span.last) return true;
    }
    return false;
  }

  // "which choir won the most contests, and who leads it?": a question word
  // after the "and" of the sentence (not of a relative clause: "pupils who
  // swim and who row") opens a second question, which asks for an answer
  // of its own. A statement answering the first only leaves the second's
  // words unmet, listed from its question word.
  std::vector<std::string> coordinated_questions_unanswered() const {
    std::vector<std::string> out;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t q = in_.first; q < end; ++q) {
      if (!opens_a_coordinated_question(q)) continue;
      std::size_t last = q;
      while (last + 1 < end && !opens_a_coordinated_question(last + 1)) ++last;
      while (last > q && r_.words[last].pos == "PUNCT") --last;
      if (!question_answered(rd::Span{q, last})) out.push_back(r_.text_of(rd::Span{q, last}));
    }
    return out;
  }

  // "which pupils are over 12 and who swim?": the second clause keeps the
  // records to a value it writes, a condition of the first question.
  bool compares_a_value_of(const rd::Span& question) const {
    for (const Comparison& c : s_.comparisons)
      for (const std::string& text : c.texts)
        for (std::size_t k = question.first; k <= question.last; ++k)
          if (lexicon::folded(r_.words[k].lower) == lexicon::folded(detail::lower(text))) return true;
    return false;
  }

  bool is_question_word(const std::string& w) const {
    return rd::construct_file_value(r_.locale, Construct::Person, w) ||
           rd::construct_file_value(r_.locale, Construct::Place, w) ||
           rd::construct_file_value(r_.locale, Construct::Time, w) ||
           rd::construct_file_value(r_.locale, Construct::Question, w);
  }

  bool opens_a_coordinated_question(std::size_t q) const {
    if (r_.words[q].quoted || !is_question_word(r_.words[q].lower)) return false;
    std::size_t k = q;
    while (k > in_.first && r_.words[k - 1].pos == "PUNCT") --k;
    if (k <= in_.first + 1 || !rd::construct_file_value(r_.locale, Construct::Joint, r_.words[k - 1].lower))
      return false;
    return !relative_word_before(k - 1);
  }

  // A word opening a relative clause before `joint`, past the word that
  // opens the part: what follows the "and" may be a second clause of it.
  bool relative_word_before(std::size_t joint) const {
    bool opening = true;
    for (std::size_t k = in_.first; k < joint; ++k) {
      if (r_.words[k].pos == "PUNCT") continue;
      const bool relative = r_.words[k].tag == "WDT" || r_.words[k].tag == "WP" || r_.words[k].tag == "WP$" ||
                            is_question_word(r_.words[k].lower);
      if (relative && !opening) return true;
      opening = false;
    }
    return false;
  }

  // The second question is answered by a column the outer query shows that
  // a word of it names (a column of a table it names), a place for
  // "where", a moment for "when", or a summary it asks for itself ("and
  // how many members does it have"), which its demand checks; with
  // `by_a_condition`, also a value of it the statement compares.
  bool question_answered(const rd::Span& question, bool by_a_condition = true) const {
    const std::string& opening = r_.words[question.first].lower;
    if (rd::construct_file_value(r_.locale, Construct::Place, opening) && shows_a_place(s_)) return true;
    if (rd::construct_file_value(r_.locale, Construct::Time, opening) && shows_a_moment()) return true;
    for (const rd::Demand& d : r_.demands)
      if (question.holds(d.words.first) &&
          (d.construct == Construct::Count || d.construct == Construct::Sum || d.construct == Construct::Average ||
           d.construct == Construct::Maximum || d.construct == Construct::Minimum))
        return true;
    if (by_a_condition && compares_a_value_of(question)) return true;
    return names_a_shown_element(question);
  }

  // A word of the span names a column the outer query shows, or a table
  // one of whose columns it shows.
  bool names_a_shown_element(const rd::Span& span) const {
    for (std::size_t k = span.first; k <= span.last; ++k)
      for (const NamedElement& e : binder_.named_by_word(k))
        for (const ColumnUse& u : s_.columns) {
          if (u.clause != Clause::Select || u.query_depth != 0 || u.joins) continue;
          if (e.column.empty() ? same_table_name(u.column.table, e.table) : same_column(u.column, e)) return true;
        }
    return false;
  }

  // "which kennels stand in Leeds, and which breeds do their dogs have?":
  // the question before the second asks for records of its own. A
  // statement showing only what the second asks (the dogs' breeds),
  // nothing its words name nor a summary it asks, leaves the first
  // unanswered, listed up to its "and". Its condition does not answer it:
  // the records it keeps are what it asks to see.
  std::optional<std::string> first_question_unanswered() const {
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    if (in_.first >= end || !is_question_word(r_.words[in_.first].lower)) return std::nullopt;
    for (std::size_t q = in_.first + 1; q < end; ++q) {
      if (!opens_a_coordinated_question(q)) continue;
      std::size_t last = q;
      while (last > in_.first && r_.words[last - 1].pos == "PUNCT") --last;
      if (last <= in_.first + 1) return std::nullopt;
      last -= 2;  // before the joint
      while (last > in_.first && r_.words[last].pos == "PUNCT") --last;
      const rd::Span question{in_.first, last};
      if (question_answered(question, /*by_a_condition=*/false)) return std::nullopt;
      return r_.text_of(question);
    }
    return std::nullopt;
  }

  // "How many ascents were flashes and how many were redpoints?": each
  // "how many" of the part asks a count of its own. One count of the rows
  // of either answers neither; a count per group, or one shown for each,
  // may. Only counts asked by a question word are told apart so ("the
  // number of cities" may be a column).
  bool every_count_shown() const {
    std::size_t asked = 0;
    for (const rd::Demand& d : r_.demands) {
      if (d.construct != Construct::Count || d.words.first < in_.first || d.words.first > in_.last) continue;
      const rd::Word& first = r_.words[d.words.first];
      if (first.tag == "WRB" || is_question_word(first.lower)) ++asked;
    }
    if (asked < 2 || groups_outside()) return true;
    std::size_t shown = 0;
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::Select && u.query_depth == 0 && has_summary(u.summaries, "count")) ++shown;
    return shown >= asked;
  }

  // The shown columns are only those the statement holds equal to a value
  // of the ask ("who is the president": the answer 'President'): the answer
  // repeats the ask and says nothing of what it asks.
  // Asked of a person ("who is ..."): the answer names someone.
  bool is_who_word(const std::string& w) const { return rd::construct_file_value(r_.locale, Construct::Person, w); }

  bool asks_who() const {
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i)
      if (is_who_word(r_.words[i].lower)) return true;
    return false;
  }

  // The first word of the part that says a word of a column's name.
  std::optional<std::size_t> where_said(const std::string& name_word) const {
    const std::string wanted = lexicon::folded(name_word);
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i)
      if (lexicon::folded(r_.words[i].lower) == wanted || lexicon::folded(r_.words[i].lemma) == wanted) return i;
    return std::nullopt;
  }

  // The words of the part that say words of the column's name, as written.
  std::string said_words_of(const ColumnRef& column) const {
    std::vector<std::string> out;
    for (const std::string& name_word : schema_loader::read_name(column.column).words)
      if (const auto at = where_said(name_word)) out.push_back(r_.words[*at].text);
    return detail::join(out, " ");
  }

  // Every word of the column's name is a word of the part ("the boss id").
  bool says_the_whole_name(const ColumnRef& column) const {
    const std::vector<std::string> words = schema_loader::read_name(column.column).words;
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return where_said(w).has_value(); });
  }

  // "who is the boss of Jon Pike?" shown as Jon Pike's boss_id: a column that
  // refers to another record of its own table holds that record's key, not
  // the someone its role word names; the records are not joined to
  // themselves. Said whole ("the boss id") the key is what is asked.
  std::optional<std::string> names_someone_by_a_reference() const {
    if (!in_.links_between) return std::nullopt;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.joins || !u.summaries.empty()) continue;
      if (says_the_whole_name(u.column)) continue;
      for (const auto& [referring, referred] : in_.links_between(u.column.table, u.column.table))
        if (same_table_name(referring.table, u.column.table) && same_table_name(referred.table, u.column.table) &&
            detail::lower(referring.column) == detail::lower(u.column.column) &&
            s_.joined_to(u.column.table).count(u.column.table) == 0)
          return said_words_of(u.column);
    }
    return std::nullopt;
  }

  // The part opens by asking who: "who" of "the customers who ..." relates
  // a clause to its records and asks for no one.
  bool opens_with_who() const {
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i) {
      const std::string& w = r_.words[i].lower;
      if (r_.words[i].pos == "PUNCT" || w == "¿") continue;
      return is_who_word(w);
    }
    return false;
  }

  // "who rented the Juniper room?" shown as the rental's key and its
  // date: someone asked for is named by no key, code or moment alone.
  bool answers_who_by_no_one() const {
    if (!opens_with_who()) return false;
    bool any = false;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.joins) continue;
      if (!u.summaries.empty()) return false;
      any = true;
      const std::vector<std::string> words = schema_loader::read_name(u.column.column).words;
      const std::string* mark = words.empty() ? nullptr : key_marked_by(words.back());
      const bool code = mark && *mark == rd::kMarksACode;
      if (!in_.naming->is_key(u.column.table, u.column.column) &&
          !in_.naming->holds_moments(u.column.table, u.column.column) && !code)
        return false;
    }
    return any;
  }

  // "list the member owners" shown as DISTINCT Member WHERE Member = 'Y':
  // every column shown is a yes/no column the statement holds to one
  // state, so the rows tell nothing of the records asked for.
  bool shows_only_the_states_it_holds() const {
    if (!in_.keeps_yes_or_no) return false;
    bool any = false;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.joins) continue;
      if (!u.summaries.empty() || !in_.keeps_yes_or_no(u.column)) return false;
      const bool held_to_a_state = std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
        return c.query_depth == 0 && !c.other_column && c.truth && same_column(c.column, u.column);
      });
      if (!held_to_a_state && !held_to_a_written_value(u.column)) return false;
      any = true;
    }
    return any;
  }

  // A condition of the outer query holds the column to a value written in
  // the ask, whole (= or a LIKE with no pattern), not negated.
  bool held_to_a_written_value(const ColumnRef& column) const {
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && !c.negated && (c.op == "=" || (c.op == "like" && !c.pattern)) &&
             !c.other_column && (!c.texts.empty() || !c.numbers.empty()) && same_column(c.column, column);
    });
  }

  bool repeats_its_own_values() const {
    if (!asks_who()) return false;
    std::vector<const ColumnUse*> shown;
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::Select && u.query_depth == 0 && !u.joins) shown.push_back(&u);
    if (shown.empty()) return false;
    const auto held = [&](const ColumnUse* u) { return held_to_a_written_value(u->column); };
    // "who wrote Salt Roads?" shown as the book's key and its title: the key
    // only tells which record the ask named.
    const auto key_of_a_held_record = [&](const ColumnUse* u) {
      return in_.naming->is_key(u->column.table, u->column.column) &&
             std::any_of(shown.begin(), shown.end(), [&](const ColumnUse* other) {
               return other != u && same_table_name(other->column.table, u->column.table) && held(other);
             });
    };
    for (const ColumnUse* u : shown) {
      if (!u->summaries.empty()) return false;
      if (!held(u) && !key_of_a_held_record(u)) return false;
    }
    return true;
  }

  // A value of the ask compared with two different columns at once ("in
  // Cuba": the name and the country both LIKE 'Cuba'): one of the two is a
  // guess, and together they keep nothing.
  bool value_compared_twice() const {
    for (const rd::WrittenValue& v : r_.values) {
      if (v.span.first < in_.first || v.span.last > in_.last) continue;
      if (v.kind != rd::WrittenValue::Kind::Name && v.kind != rd::WrittenValue::Kind::Quoted) continue;
      const std::string value = detail::lower(v.text);
      std::vector<ColumnRef> on;
      for (const Comparison& c : s_.comparisons) {
        if (c.query_depth != 0 || c.negated) continue;
        if (std::none_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) { return detail::lower(t) == value; }))
          continue;
        if (std::none_of(on.begin(), on.end(), [&](const ColumnRef& x) {
              return same_table_name(x.table, c.column.table) && detail::lower(x.column) == detail::lower(c.column.column);
            }))
          on.push_back(c.column);
      }
      if (on.size() > 1) return true;
    }
    return number_compared_more_often_than_written();
  }

  // "how many contests have more than 4 entries with a score above 80" read
  // as a count of entries above 4 and a score above 4 or 80: a number said
  // once bounds one thing. Compared on more columns (or on a count and a
  // column) than the part writes it, it is taken twice.
  bool number_compared_more_often_than_written() const {
    for (const rd::WrittenValue& v : r_.values) {
      if (v.kind != rd::WrittenValue::Kind::Number || !v.number || v.span.first < in_.first || v.span.last > in_.last)
        continue;
      std::size_t written = 0;
      for (const rd::WrittenValue& w : r_.values)
        if (w.kind == rd::WrittenValue::Kind::Number && w.number && *w.number == *v.number &&
            w.span.first >= in_.first && w.span.last <= in_.last)
          ++written;
      std::vector<std::pair<ColumnRef, bool>> on;  // the column, and whether a summary of it is compared
      for (const Comparison& c : s_.comparisons) {
        // At any depth: a count kept in a query of its own ("how many ...
        // have more than 4") compares its bound there, and a nested copy of
        // a condition compares the same column again.
        if (c.other_column || !compares_number(c, *v.number)) continue;
        const bool summarised = !c.summaries.empty();
        if (std::none_of(on.begin(), on.end(), [&](const std::pair<ColumnRef, bool>& x) {
              return x.second == summarised && same_table_name(x.first.table, c.column.table) &&
                     detail::lower(x.first.column) == detail::lower(c.column.column);
            }))
          on.emplace_back(c.column, summarised);
      }
      if (on.size() > written) return true;
    }
    return false;
  }

  // A year of the ask ("en 2024") read as the period of a column of moments
  // and compared, as the number it is written as, with a measure too (the
  // amount = 2024): the one value is taken twice, and the measure's
  // condition is the reading's slip.
  // The year a number of the part is written as (four digits, no
  // fraction); none for another value.
  std::optional<double> year_of_the_part(const rd::WrittenValue& v) const {
    if (v.kind != rd::WrittenValue::Kind::Number || !v.number || v.span.first < in_.first || v.span.last > in_.last)
      return std::nullopt;
    const double year = *v.number;
    if (year < 1000 || year > 9999 || year != std::floor(year)) return std::nullopt;
    return year;
  }

  // The comparison holds its column to the year: as a number, or as a date
  // of that year ("2024-...").
  bool holds_to_the_year(const Comparison& c, double year) const {
    const std::string prefix = std::to_string(static_cast<long long>(year)) + "-";
    return compares_number(c, year) ||
           std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) { return t.starts_with(prefix); });
  }

  bool year_compared_as_a_measure() const {
    if (!in_.naming) return false;
    for (const rd::WrittenValue& v : r_.values) {
      const std::optional<double> year = year_of_the_part(v);
      if (!year) continue;
      bool as_a_period = false, as_a_measure = false;
      for (const Comparison& c : s_.comparisons) {
        if (c.query_depth != 0 || c.negated || c.other_column || !c.summaries.empty()) continue;
        if (in_.naming->holds_moments(c.column.table, c.column.column)) {
          as_a_period = as_a_period || holds_to_the_year(c, *year);
        } else if (c.op == "=" && compares_number(c, *year)) {
          as_a_measure = true;
        }
      }
      if (as_a_period && as_a_measure) return true;
    }
    return false;
  }

  // A year said right after the words of a column of moments ("funding year
  // 2025", "filed in 2024") dates the records by that column: a statement
  // that holds another column of moments to the year, and not the one the
  // words name, answers by the wrong date.
  // "inspected" of a column last_inspection_date: the columns of moments of
  // the statement's tables with a word made of the verb ("inspection").
  std::vector<NamedElement> moments_named_after_the_verb(const std::string& lemma) const {
    constexpr std::size_t kShortestStem = 4;
    std::vector<NamedElement> out;
    if (lemma.size() < kShortestStem) return out;
    for (const std::string& table : outer_tables())
      for (const NamedElement& c : in_.naming->columns_of_table(table)) {
        if (!in_.naming->holds_moments(c.table, c.column)) continue;
        for (const std::string& word : schema_loader::read_name(c.column).singular_words)
          if (word.size() >= lemma.size() && detail::lower(word).compare(0, lemma.size(), lemma) == 0) {
            out.push_back(c);
            break;
          }
      }
    return out;
  }

  // "weavers who entered a guild after 2019": the year after the verb's
  // object dates what the verb did, not the object, when the object's words
  // name no column of moments of their own; the columns the verb is named
  // for are the ones said (a link's entered_year, not the guild's founding).
  std::vector<NamedElement> moments_of_the_verb_before_its_object(std::size_t year) const {
    constexpr std::size_t kLongestObject = 4;
    if (year == 0 || year <= in_.first || r_.words[year - 1].pos != "ADP") return {};
    bool object = false;
    for (std::size_t k = year - 1; k-- > in_.first && k + kLongestObject + 1 >= year;) {
      const std::string& pos = r_.words[k].pos;
      if (pos == "VERB") return object ? moments_named_after_the_verb(r_.words[k].lemma) : std::vector<NamedElement>{};
      if (pos != "DET" && pos != "ADJ" && pos != "NOUN" && pos != "PROPN") return {};
      for (const NamedElement& e : binder_.named_by_word(k))
        if (!e.column.empty() && in_.naming->holds_moments(e.table, e.column)) return {};
      object = object || pos == "NOUN" || pos == "PROPN";
    }
    return {};
  }

  bool year_held_on_another_moment_column() const {
    if (!in_.naming) return false;
    for (const rd::WrittenValue& v : r_.values) {
      const std::optional<double> year = year_of_the_part(v);
      if (!year || v.span.first == 0 || v.span.first <= in_.first) continue;
      std::vector<NamedElement> said;
      // The word before the year, or before the preposition that leads it.
      for (std::size_t k = v.span.first; k-- > in_.first && k + 3 > v.span.first;) {
        for (const NamedElement& e : binder_.named_by_word(k))
          if (!e.column.empty() && in_.naming->holds_moments(e.table, e.column)) said.push_back(e);
        if (said.empty() && r_.words[k].pos == "VERB") said = moments_named_after_the_verb(r_.words[k].lemma);
        if (!said.empty() || r_.words[k].pos != "ADP") break;
      }
      if (said.empty()) said = moments_of_the_verb_before_its_object(v.span.first);
      if (said.empty()) continue;
      bool on_a_said_column = false, on_another = false;
      for (const Comparison& c : s_.comparisons) {
        if (c.query_depth != 0 || c.negated || c.other_column || !c.summaries.empty() ||
            !in_.naming->holds_moments(c.column.table, c.column.column))
          continue;
        if (!holds_to_the_year(c, *year)) continue;
        (among(c.column, said) ? on_a_said_column : on_another) = true;
      }
      if (on_another && !on_a_said_column) return true;
    }
    return false;
  }

  // A table's reference to its own records (a worker's mentor) followed
  // with no second copy of the table: the equality keeps only the records
  // that refer to themselves, which no ask means.
  bool relates_records_to_themselves() const {
    if (!in_.links_between) return false;
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      if (c.op != "=" || c.negated || !c.other_column || !c.texts.empty() || !c.numbers.empty() ||
          !same_table_name(c.column.table, c.other_column->table))
        return false;
      for (const auto& [from, to] : in_.links_between(c.column.table, c.column.table)) {
        const bool one_way = detail::same_in_any_case(from.column, c.column.column) &&
                             detail::same_in_any_case(to.column, c.other_column->column);
        const bool other_way = detail::same_in_any_case(to.column, c.column.column) &&
                               detail::same_in_any_case(from.column, c.other_column->column);
        if (same_table_name(from.table, to.table) && (one_way || other_way)) return true;
      }
      return false;
    });
  }

  // "the plots with clay and sandy soil" composed soil = 'clay' AND soil =
  // 'sandy': one row holds one value of a column, so no row is kept
  // whatever the data; the second value is the one whose joining was lost.
  // Only equalities of the statement's own level, with no alternative
  // anywhere (two blocks of related rows may each hold one value).
  std::optional<std::string> one_row_held_to_two_values() const {
    if (s_.disjunction) return std::nullopt;
    const auto plain_equality = [](const Comparison& c) {
      return c.query_depth == 0 && c.clause == Clause::Where && !c.negated && !c.pattern && !c.other_column &&
             !c.with_query && !c.truth && !c.missing && c.summaries.empty() && (c.op == "=" || c.op == "like") &&
             c.texts.size() + c.numbers.size() == 1;
    };
    const auto value_of = [](const Comparison& c) {
      return c.texts.empty() ? c.numbers.front() : detail::lower(c.texts.front());
    };
    for (std::size_t i = 0; i < s_.comparisons.size(); ++i) {
      const Comparison& a = s_.comparisons[i];
      if (!plain_equality(a)) continue;
      for (std::size_t j = i + 1; j < s_.comparisons.size(); ++j) {
        const Comparison& b = s_.comparisons[j];
        if (plain_equality(b) && same_column_of(a, b) && value_of(a) != value_of(b))
          return b.texts.empty() ? b.numbers.front() : b.texts.front();
      }
    }
    return std::nullopt;
  }

  // "how many kennels are heated 'No'": a yes/no column held to the state a
  // word says (heated = 'Yes') and to a written value of the other state
  // (LIKE 'No') at once, with no "or" between: no row is kept whatever the
  // data, and the written value is the one its reading lost.
  std::optional<std::string> state_held_against_its_written_value() const {
    if (s_.disjunction) return std::nullopt;
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (const Comparison& state : s_.comparisons) {
      if (state.query_depth != 0 || state.negated || !state.truth) continue;
      for (const Comparison& written : s_.comparisons) {
        if (&written == &state || written.query_depth != 0 || written.negated || written.truth ||
            written.texts.size() != 1 || !same_table_name(written.column.table, state.column.table) ||
            detail::lower(written.column.column) != detail::lower(state.column.column))
          continue;
        const std::optional<std::string> truth = vocabulary->value_of(Construct::Truth, detail::lower(written.texts.front()));
        if (truth && (*truth == "true") != *state.truth) return written.texts.front();
      }
    }
    return std::nullopt;
  }

  // Records listed from a join with rows of another table they have
  // several of (the apartments with bookings of a status), shown without
  // any column of that table (its "*" shows it), or with columns of tables
  // only a relative clause names, and not kept distinct: each record
  // repeats once per related row. Where the stored rows of the reference
  // name each record once, no record repeats.
  bool lists_records_once_per_related_row() const {
    // A nested query's summary ("cost above the average cost") leaves the
    // outer rows listed as they are.
    if (s_.distinct || s_.grouped || summarises_outside() || !in_.links_between) return false;
    std::vector<std::string> shown_tables;
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::Select && u.query_depth == 0 && !u.joins &&
          std::none_of(shown_tables.begin(), shown_tables.end(), [&](const std::string& t) { return same_table_name(t, u.column.table); }))
        shown_tables.push_back(u.column.table);
    const bool through_a_clause = shown_tables.size() > 1;
    const std::vector<std::string> all_shown = shown_tables;
    // "the boats placed first in some race" shown beside each race: any
    // race would do, none is asked for, and a boat shows once per race,
    // whether the related rows are held by a value or by a name.
    const bool any_one_shown = through_a_clause && shows_a_table_named_as_any_one(all_shown);
    if (through_a_clause) {
      shown_tables = tables_named_outside_relative_clauses(all_shown);
      // "Which judges scored projects in the health track?": the question
      // asks for the records of the noun after its word; the rows of a
      // table no noun names (the scores, read for the verb), or of one
      // named as any one of them, shown beside them, are no records it
      // asks for.
      if (shown_tables.size() > 1 &&
          (any_one_shown ||
           std::any_of(all_shown.begin(), all_shown.end(), [&](const std::string& t) { return named_by_no_noun(t); }))) {
        std::vector<std::string> asked;
        for (const std::string& t : all_shown)
          if (asks_which_records_of(t)) asked.push_back(t);
        // "the names of the attendees who registered for talks in a track":
        // with no question word before a noun, the records whose column is
        // said of them are the ones asked for. Related records picked by
        // their name (or a part of it) are few, each its own record.
        const bool picked_by_name = std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [](const Comparison& c) {
          return c.query_depth == 0 && !c.other_column && !c.negated && !c.texts.empty() &&
                 schema_loader::names_its_records(c.column.column);
        });
        if (asked.empty() && !picked_by_name)
          for (const std::string& t : all_shown)
            if (asks_for_the_records_of(t)) asked.push_back(t);
        if (asked.size() == 1) shown_tables = asked;
      }
    }
    if (shown_tables.size() != 1) return false;
    const std::vector<std::string> outer = outer_tables();
    for (const std::string& other : outer) {
      if (same_table_name(other, shown_tables.front())) continue;
      // "the battles that sunk a 'Brig' type ship": the clause picks the
      // related rows by a value of their own, and the answer lists those
      // rows beside their records.
      // Held to the extreme of a column of their own ("the youngest juror
      // who gave a score of 9"), the listed rows are the records with it,
      // each once, not the related rows beside them.
      // Held only to a bound of a number ("letters written before 1720"),
      // the clause keeps a stretch of rows, not a kind of them, and the
      // records asked for are listed each once whatever their related rows.
      if (through_a_clause && held_to_a_value(other) && !held_only_to_a_bound(other) && !any_one_shown &&
          !held_to_an_extreme_of_their_own(shown_tables.front()))
        continue;
      // "the town Ada Moss lives in": the related rows are records picked by
      // their name, and each listed record shows once per record so named,
      // the one the ask is about.
      if (!any_one_shown && holds_records_to_their_name(s_, other)) continue;
      // "the site of trench T8C": held to one value of its key, the other
      // table keeps one row at most, beside which each record shows once.
      if (holds_one_record_by_its_key(s_, *in_.naming, other)) continue;
      // The other table refers to the listed one: many of its rows per record.
      for (const auto& [referring, referred] : in_.links_between(other, shown_tables.front()))
        if (same_table_name(referring.table, other) && same_table_name(referred.table, shown_tables.front()) &&
            joined_by(referring, referred) && !(in_.refers_once && in_.refers_once(referring)))
          return true;
    }
    return false;
  }

  // The outermost rows are held to the largest or smallest value of a
  // column of the table's own, found by a nested query.
  bool held_to_an_extreme_of_their_own(const std::string& table) const {
    for (const Comparison& c : s_.comparisons) {
      if (c.query_depth != 0 || !c.with_query || c.op != "=" || !same_table_name(c.column.table, table)) continue;
      for (const ColumnUse& u : s_.columns)
        if (u.query_depth == 1 && same_table_name(u.column.table, table) &&
            detail::lower(u.column.column) == detail::lower(c.column.column) &&
            (has_summary(u.summaries, "max") || has_summary(u.summaries, "min")))
          return true;
    }
    return false;
  }

  // The outermost query summarises its rows (a count shown, a sum held in
  // its condition, an order by a maximum).
  bool summarises_outside() const {
    return std::any_of(s_.columns.begin(), s_.columns.end(),
                       [](const ColumnUse& u) { return u.query_depth == 0 && !u.summaries.empty(); }) ||
           std::any_of(s_.comparisons.begin(), s_.comparisons.end(),
                       [](const Comparison& c) { return c.query_depth == 0 && !c.summaries.empty(); }) ||
           std::any_of(s_.order.begin(), s_.order.end(),
                       [](const query::OrderFact& o) { return o.query_depth == 0 && !o.summaries.empty(); });
  }

  // "the walkers with a walk in the Fells and a badge in gold" listed from
  // walkers joined to their walks and to their badges: two tables that each
  // refer to the record, neither to the other, and each row of the join is
  // one walk beside one badge, so a record shows once per pair of them.
  bool lists_records_once_per_pair_of_related_rows() const {
    if (s_.distinct || s_.grouped || summarises_outside() || !in_.links_between) return false;
    const std::vector<std::string> outer = outer_tables();
    const auto refers_many_to = [&](const std::string& from, const std::string& to) {
      for (const auto& [referring, referred] : in_.links_between(from, to))
        if (same_table_name(referring.table, from) && same_table_name(referred.table, to) &&
            joined_by(referring, referred) && !(in_.refers_once && in_.refers_once(referring)))
          return true;
      return false;
    };
    const auto linked = [&](const std::string& a, const std::string& b) {
      for (const auto& [referring, referred] : in_.links_between(a, b))
        if (joined_by(referring, referred)) return true;
      return false;
    };
    // "the hostels that offer the facility 'Sauna'": a link to records held
    // to a value of their own keeps one row of it per record.
    const auto links_to_a_held_record = [&](const std::string& link, const std::string& record) {
      for (const std::string& other : outer)
        if (!same_table_name(other, record) && !same_table_name(other, link) && held_to_a_value(other))
          for (const auto& [referring, referred] : in_.links_between(link, other))
            if (same_table_name(referring.table, link) && joined_by(referring, referred)) return true;
      return false;
    };
    for (const std::string& record : outer) {
      std::vector<std::string> referring;
      for (const std::string& other : outer)
        if (!same_table_name(other, record) && refers_many_to(other, record) && !links_to_a_held_record(other, record))
          referring.push_back(other);
      // Held to a value, or beside records the ask asks for ("which birds",
      // "the names of the birds"), the related rows pick the records; listed
      // with no condition ("all the customers and the orders and the
      // visits"), the pairs themselves are asked for.
      const bool records_asked = asks_for_the_records_of(record);
      for (std::size_t i = 0; i < referring.size(); ++i)
        for (std::size_t j = i + 1; j < referring.size(); ++j)
          if (!linked(referring[i], referring[j]) &&
              (records_asked || held_to_a_value(referring[i]) || held_to_a_value(referring[j])))
            return true;
    }
    return false;
  }

  // The question word asks for the table's records ("which birds"), or a
  // shown column of theirs is said of them ("the names of the birds").
  bool asks_for_the_records_of(const std::string& table) const {
    if (asks_which_records_of(table)) return true;
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i) {
      const auto owner = owner_noun(i);
      if (!owner) continue;
      const std::vector<NamedElement> owners = binder_.bind(rd::Span{*owner, *owner}).tables;
      if (!in_tables(table, owners)) continue;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (!e.column.empty() && same_table_name(e.table, table) && shows_column(e)) return true;
    }
    return false;
  }

  // No word of the part but a verb names the table ("scored" of a table of
  // scores).
  // One of the shown tables is named only after a word saying any one of
  // its records will do ("some race", "alguna regata").
  bool shows_a_table_named_as_any_one(const std::vector<std::string>& shown) const {
    for (std::size_t i = std::max<std::size_t>(in_.first, 1); i <= in_.last && i < r_.words.size(); ++i) {
      if (!is_word_of_class(r_.locale, WordClass::Existential, r_.words[i - 1].lower)) continue;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (e.column.empty() && std::any_of(shown.begin(), shown.end(), [&](const std::string& t) {
              return same_table_name(t, e.table);
            }))
          return true;
    }
    return false;
  }

  bool named_by_no_noun(const std::string& table) const {
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i) {
      const std::vector<NamedElement>& named = binder_.named_by_word(i);
      if (r_.words[i].pos != "VERB" && std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
            return e.column.empty() && same_table_name(e.table, table);
          }))
        return false;
    }
    return true;
  }

  // "the pass types whose price is over 100": the kinds are asked for, by
  // the kind word in the plural, and no word names the records they are
  // the kinds of. Listed per record, a kind shows once for each record of
  // it that the condition keeps; whether each was meant once is not said.
  bool lists_kinds_once_per_record() const {
    if (s_.distinct || s_.grouped || !s_.summaries.empty() || s_.limit || s_.set_operations.size()) return false;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t i = in_.first; i < end; ++i) {
      const rd::Word& word = r_.words[i];
      if (!word.plural || word.quoted || !schema_loader::is_kind_word(word.lemma)) continue;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (!e.column.empty() && shows_column(e) && !in_.naming->is_key(e.table, e.column) &&
            schema_loader::names_kinds(e.column) && shows_nothing_else_of_the_records(e) && !records_named_apart_from(e, i))
          return true;
    }
    return false;
  }

  // "Which clubs have rowers older than 30?": the question's noun names a
  // column, no table, and another word names the records that hold its
  // values; the values are asked for, and a list of the records shows each
  // once per record that holds it.
  bool lists_asked_values_once_per_record() const {
    if (s_.distinct || s_.grouped || !s_.summaries.empty() || s_.limit || s_.set_operations.size()) return false;
    // "What are the towns that ...": the noun follows the copula and its
    // article, read as after a command.
    std::optional<std::size_t> question = opening_question_word();
    if (question && *question + 1 < r_.words.size() &&
        is_word_of_class(r_.locale, WordClass::Copula, r_.words[*question + 1].lower))
      question.reset();
    const std::optional<std::size_t> opening = question ? question : word_before_the_noun_of_an_opening();
    if (!opening) return false;
    const std::size_t first = *opening + 1;
    if (first > in_.last || first >= r_.words.size()) return false;
    // "Which animal classes had ...": the noun is the plural word closing
    // the run of words after the question word that name the same column.
    std::size_t i = first;
    while (!r_.words[i].plural && i < first + 2 && i + 1 <= in_.last && i + 1 < r_.words.size()) ++i;
    const rd::Word& word = r_.words[i];
    if (!word.plural || word.quoted) return false;
    // "List the inspectors who checked ...": after a command, a relative
    // clause makes the noun the question's, as "which inspectors checked".
    if (!question && (i + 1 > in_.last || i + 1 >= r_.words.size() ||
                      !is_word_of_class(r_.locale, WordClass::Relative, r_.words[i + 1].lower)))
      return false;
    const std::vector<NamedElement> named = binder_.named_by_word(i);
    if (named.empty() || std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); }))
      return false;
    return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
      for (std::size_t k = first; k < i; ++k)
        if (!names_element(k, e)) return false;
      // Said in several words, the column's values are asked for where no
      // word names its own records, or where a condition keeps some of them
      // ("which meter types have meters installed in 2009"); "which day
      // rates do the crew members have" lists every crew member.
      if (i > first) {
        const bool kept_by_a_condition = std::any_of(s_.comparisons.begin(), s_.comparisons.end(),
                                                     [](const Comparison& c) { return c.query_depth == 0; });
        return shows_column(e) && !in_.naming->is_key(e.table, e.column) &&
               (!schema_loader::names_its_records(e.column) || schema_loader::names_another_thing(e.column, e.table)) &&
               (records_named_by_no_word(e, i) || (kept_by_a_condition && records_named_apart_from(e, i)));
      }
      // A column of what each record is called (a first name) tells the
      // records apart: listed per record, it lists them. The name of another
      // thing each record has ("which buyers have a late order" of a buyer's
      // name kept in the orders) is shared by many of them.
      return shows_column(e) && !in_.naming->is_key(e.table, e.column) &&
             (!schema_loader::names_its_records(e.column) || schema_loader::names_another_thing(e.column, e.table)) &&
             (records_named_apart_from(e, i) || records_named_by_no_word(e, i) || kept_records_of_no_table_word(e, i));
    });
  }

  // "Which observers looked at stars?" over one table of observations that
  // no word names: a condition keeps observations, each shown by its own
  // title beside the observer, who shows once per observation kept. Where
  // the asked column is itself what the records are shown by ("which
  // varieties come from Tarrow" of seeds), the records are what is asked.
  bool kept_records_of_no_table_word(const NamedElement& column, std::size_t head) const {
    const std::vector<std::string> tables = outer_tables();
    if (tables.size() != 1 || !same_table_name(tables.front(), column.table)) return false;
    if (std::none_of(s_.comparisons.begin(), s_.comparisons.end(), [](const Comparison& c) { return c.query_depth == 0; }))
      return false;
    const bool records_shown_by_another_column = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.joins || same_column(u.column, column)) return false;
      if (in_.naming->is_key(u.column.table, u.column.column)) return false;
      return std::none_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
        return c.query_depth == 0 && same_column(c.column, u.column);
      });
    });
    if (!records_shown_by_another_column) return false;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t k = in_.first; k < end; ++k) {
      if (k == head) continue;
      const std::vector<NamedElement> named = binder_.named_by_word(k);
      if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) return false;
    }
    return true;
  }

  // "Which composers are sung by choirs from Tartu?" over a table of songs
  // no word names: the rows listed are songs, each composer once per song,
  // where another word names records related to them (the choirs).
  bool records_named_by_no_word(const NamedElement& column, std::size_t head) const {
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    bool other_records = false;
    std::size_t phrase = head;
    while (phrase > in_.first && names_element(phrase - 1, column)) --phrase;
    for (std::size_t k = in_.first; k < end; ++k) {
      if (k >= phrase && k <= head) continue;
      const std::vector<NamedElement> named = binder_.named_by_word(k);
      // "animals" names a table of animals, and reads also as a word of the
      // asked column (animal_class): it names the animals.
      const bool names_another_table = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
        return e.column.empty() && !same_table_name(e.table, column.table);
      });
      for (const NamedElement& e : named) {
        if (names_another_table && same_column(ColumnRef{e.table, e.column}, column)) continue;
        // "choirs" also names the songs' reference to them, not the songs.
        const bool reference = !e.column.empty() && keys_or_refers(ColumnRef{e.table, e.column});
        if (same_table_name(e.table, column.table) && !reference) return false;
        if (e.column.empty()) other_records = true;
      }
    }
    return other_records;
  }

  // Beside the kind, the statement shows keys and the columns its condition
  // compares, nothing that tells one record from another ("the passes and
  // their types" shows each pass's name: the records are listed).
  bool shows_nothing_else_of_the_records(const NamedElement& kind) const {
    bool compared = false;
    for (const Comparison& c : s_.comparisons) compared = compared || c.query_depth == 0;
    if (!compared) return false;
    return std::all_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.joins || same_column(u.column, kind)) return true;
      if (in_.naming->is_key(u.column.table, u.column.column)) return true;
      return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
        return c.query_depth == 0 && same_table_name(c.column.table, u.column.table) &&
               detail::lower(c.column.column) == detail::lower(u.column.column);
      });
    });
  }

  // A word of the part names the column's table outside the run of words
  // ending at `head` that names the column ("pass" of "pass types").
  bool records_named_apart_from(const NamedElement& column, std::size_t head) const {
    std::size_t phrase = head;
    while (phrase > in_.first && names_element(phrase - 1, column)) --phrase;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t k = in_.first; k < end; ++k) {
      if (k >= phrase && k <= head) continue;
      // "their categories" points back at records; "whose" opens a clause.
      if (r_.words[k].possessive && r_.words[k].tag != "WP$") return true;
      for (const NamedElement& e : binder_.named_by_word(k))
        if (e.column.empty() && same_table_name(e.table, column.table)) return true;
    }
    return false;
  }

  bool names_element(std::size_t word, const NamedElement& element) const {
    const std::vector<NamedElement> named = binder_.named_by_word(word);
    return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
      return same_table_name(e.table, element.table) && detail::lower(e.column) == detail::lower(element.column);
    });
  }

  // "the musicians who have mentored at least one other musician": the
  // clause relates the records to others of their own table. Grouped by a
  // column of that one table, read once, a group counts only its own
  // records (a record itself, or its namesakes), never the related ones.
  bool counts_own_records_as_related_ones() const {
    if (!s_.grouped || !s_.having || s_.summaries.count("count") == 0) return false;
    const std::vector<std::string> outer = outer_tables();
    if (outer.size() != 1) return false;
    const std::string& table = outer.front();
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    bool said_before = false;
    for (std::size_t k = in_.first; k < end; ++k) {
      if (!names_the_table(k, table)) continue;
      if (!in_relative_clause(k)) said_before = true;
      else if (said_before) return true;
    }
    return false;
  }

  // Every value the table's columns are held to is a number they are kept
  // above or below ("after 1990", "under 30"), none a value they equal.
  bool held_only_to_a_bound(const std::string& table) const {
    bool bound = false;
    for (const Comparison& c : s_.comparisons) {
      if (c.query_depth != 0 || c.other_column || !same_table_name(c.column.table, table)) continue;
      if (c.texts.empty() && c.numbers.empty()) continue;
      if (!c.texts.empty() || (c.op != "<" && c.op != ">" && c.op != "<=" && c.op != ">=" && c.op != "between"))
        return false;
      bound = true;
    }
    return bound;
  }

  // A column of the table is held to a value of the ask.
  bool held_to_a_value(const std::string& table) const {
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && !c.other_column && (!c.texts.empty() || !c.numbers.empty()) &&
             same_table_name(c.column.table, table);
    });
  }

  bool shows_column(const NamedElement& e) const {
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && !u.joins && same_column(u.column, e);
    });
  }

  // Whether word `i` stands in a relative clause ("who donated to the
  // campaigns"): one of the words from it up to the root heads one. A
  // participle after a noun ("the halls booked by the choirs") is such a
  // clause without its "that".
  bool in_relative_clause(std::size_t i) const {
    const std::vector<rd::Word>& words = r_.words;
    for (std::size_t steps = 0; i < words.size() && steps <= words.size(); ++steps) {
      if (words[i].dep == "relcl" || words[i].dep == "acl:relcl") return true;
      if (words[i].dep == "acl" && (words[i].tag == "VBN" || words[i].tag == "VBG") && words[i].head >= 0 &&
          words[static_cast<std::size_t>(words[i].head)].pos == "NOUN")
        return true;
      if (opens_a_whose_clause(i)) return true;
      if (words[i].head < 0) return false;
      i = static_cast<std::size_t>(words[i].head);
    }
    return false;
  }

  // "an event whose fee is above ...", its clause parsed as a clause of
  // the sentence: the word's subject has "whose" after a noun, so the
  // clause says which of that noun's records.
  bool opens_a_whose_clause(std::size_t i) const {
    const std::vector<rd::Word>& words = r_.words;
    for (std::size_t k = 0; k < words.size(); ++k) {
      if (words[k].head != static_cast<int>(i) || (words[k].dep != "nsubj" && words[k].dep != "nsubjpass")) continue;
      for (std::size_t m = in_.first + 1; m < words.size(); ++m)
        if (words[m].head == static_cast<int>(k) && words[m].tag == "WP$" &&
            (words[m - 1].pos == "NOUN" || words[m - 1].pos == "PROPN"))
          return true;
    }
    return false;
  }

  // Of the shown tables, those shown whole and those a word of the part
  // outside every relative clause names (itself, or a column of it the
  // statement shows: "donors" also names the donations' reference to
  // them). "the names of the lenders who lent artworks": the artworks and
  // their loans only say which lenders; the word of a column with its
  // owner ("names of the lenders") names that column of the owner's tables
  // only.
  std::vector<std::string> tables_named_outside_relative_clauses(const std::vector<std::string>& shown) const {
    std::vector<std::string> out;
    // A table shown whole ("flights".*) lists its rows, each once.
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::Select && u.query_depth == 0 && u.column.column == "*" &&
          std::none_of(out.begin(), out.end(), [&](const std::string& o) { return same_table_name(o, u.column.table); }))
        out.push_back(u.column.table);
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i) {
      if (in_relative_clause(i)) continue;
      // "Show ..." asks for the answer to be shown: the verb names no
      // records, even where a table's name holds it.
      if (r_.words[i].pos == "VERB" && vocabulary->is(Construct::Display, r_.words[i].lower)) continue;
      std::vector<NamedElement> owners;
      if (const auto owner = owner_noun(i)) owners = binder_.bind(rd::Span{*owner, *owner}).tables;
      const std::vector<NamedElement> named = binder_.named_by_word(i);
      for (const NamedElement& e : named) {
        if (!e.column.empty() && ((!owners.empty() && !in_tables(e.table, owners)) || !shows_column(e))) continue;
        if (refers_to_a_table_named_whole(e, named, shown)) continue;
        for (const std::string& t : shown)
          if (same_table_name(t, e.table) &&
              std::none_of(out.begin(), out.end(), [&](const std::string& o) { return same_table_name(o, t); }))
            out.push_back(t);
      }
    }
    return out;
  }

  // "walkers" names the walkers and, beside them, a linking table's
  // reference to them, or the linking table itself by a name that holds
  // the word ("party_walkers"): where the word's records are
  // shown themselves, the link only joins them to others, and its rows are
  // not what the word names.
  bool refers_to_a_table_named_whole(const NamedElement& element, const std::vector<NamedElement>& named,
                                     const std::vector<std::string>& shown) const {
    if (!in_.links_between) return false;
    for (const NamedElement& whole : named) {
      if (!whole.column.empty() || same_table_name(whole.table, element.table) ||
          std::none_of(shown.begin(), shown.end(), [&](const std::string& t) { return same_table_name(t, whole.table); }))
        continue;
      for (const auto& [referring, referred] : in_.links_between(element.table, whole.table))
        if (same_table_name(referring.table, element.table) && same_table_name(referred.table, whole.table) &&
            (element.column.empty() || detail::lower(referring.column) == detail::lower(element.column)))
          return true;
    }
    return false;
  }

  // "the mean points of players that scored goals" as AVG over players
  // joined to their goals: each player's value is summed once per goal.
  bool summarises_values_repeated_per_related_row() const {
    // Groups of a nested query (the records kept "with both kinds") leave
    // the outer rows as the join repeats them.
    if (groups_outside() || !in_.links_between) return false;
    const std::vector<std::string> outer = outer_tables();
    for (const ColumnUse& u : s_.columns) {
      if (u.query_depth != 0 || u.joins || !(has_summary(u.summaries, "avg") || has_summary(u.summaries, "sum")))
        continue;
      for (const std::string& other : outer) {
        if (same_table_name(other, u.column.table)) continue;
        for (const auto& [referring, referred] : in_.links_between(other, u.column.table))
          // A reference that is its table's own key holds one row per record.
          if (same_table_name(referring.table, other) && same_table_name(referred.table, u.column.table) &&
              joined_by(referring, referred) && !in_.naming->is_key(referring.table, referring.column))
            return true;
      }
    }
    return false;
  }

  // "the drivers hired later than the average hiring year of drivers from
  // Leeds": a value written after the average's word, with no "and" or
  // comma between, picks the rows averaged. Held on the listed records
  // instead, the nested average is of every row, and the records are only
  // those from Leeds. The value, where it is so held.
  std::optional<std::string> condition_of_a_nested_average_held_outside() const {
    const bool nested_average = std::any_of(s_.columns.begin(), s_.columns.end(), [](const ColumnUse& u) {
      return u.query_depth > 0 && has_summary(u.summaries, "avg");
    });
    if (!nested_average) return std::nullopt;
    const std::vector<rd::Word>& words = r_.words;
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (std::size_t a = in_.first; a <= in_.last && a < words.size(); ++a) {
      if (!vocabulary->is(Construct::Average, words[a].lower)) continue;
      for (const rd::WrittenValue& v : r_.values) {
        if (v.span.first <= a || v.span.last > in_.last || v.span.first >= words.size()) continue;
        bool apart = false;
        for (std::size_t k = a + 1; k < v.span.first; ++k)
          apart = apart || words[k].pos == "CCONJ" || words[k].pos == "PUNCT";
        if (apart) continue;
        const bool held_outside = std::any_of(s_.comparisons.begin(), s_.comparisons.end(),
                                              [&](const Comparison& c) { return holds_value(c, v); });
        const bool held_inside = std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
          if (c.query_depth == 0 || c.other_column) return false;
          if (v.number && compares_number(c, *v.number)) return true;
          const std::string value = detail::lower(v.text);
          return std::any_of(c.texts.begin(), c.texts.end(),
                             [&](const std::string& t) { return detail::lower(t) == value; });
        });
        if (held_outside && !held_inside) return v.text;
      }
      if (const auto word = stored_value_after_the_average_held_outside(a)) return word;
    }
    return std::nullopt;
  }

  // "older than the mean age of the basses": a stored value said by a
  // word of the ask ("basses" of 'bass') after the average's word picks the
  // rows averaged as a written value does. The word, where the statement
  // compares the value on the listed records only.
  std::optional<std::string> stored_value_after_the_average_held_outside(std::size_t average) const {
    const std::vector<rd::Word>& words = r_.words;
    for (const Comparison& c : s_.comparisons) {
      if (c.query_depth != 0 || c.other_column || c.negated) continue;
      for (const std::string& text : c.texts) {
        const std::string value = lexicon::folded(detail::lower(text));
        for (std::size_t k = average + 1; k <= in_.last && k < words.size(); ++k) {
          if (words[k].pos == "CCONJ" || words[k].pos == "PUNCT") break;
          const std::vector<std::string> forms = lexicon::folded_singular_forms(words[k].lower);
          if (std::find(forms.begin(), forms.end(), value) == forms.end() && lexicon::folded(words[k].lemma) != value)
            continue;
          const bool held_inside = std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& n) {
            return n.query_depth > 0 && std::any_of(n.texts.begin(), n.texts.end(), [&](const std::string& t) {
                     return lexicon::folded(detail::lower(t)) == value;
                   });
          });
          if (!held_inside) return words[k].text;
        }
      }
    }
    return std::nullopt;
  }

  // "How many ponds and how many fish are there?" counted over ponds joined
  // to their fish: the two counts are asked side by side, each of its own
  // records, and the join keeps only the ponds that hold a fish, so a pond
  // without one is never counted. A count asked of the records that have
  // related rows ("how many ponds hold fish") names them by one phrase, not
  // by two coordinated ones.
  bool counts_records_only_where_related_rows_are() const {
    // Grouped, the counts are of each group's rows, as the join gathers them.
    if (!in_.links_between || !in_.naming || groups_outside()) return false;
    const std::vector<std::string> outer = outer_tables();
    // The largest key of a group's rows only shows one of them; it
    // summarises nothing the ask says.
    const auto shows_one_key = [&](const ColumnUse& u) {
      return (has_summary(u.summaries, "max") || has_summary(u.summaries, "min")) &&
             in_.naming->is_key(u.column.table, u.column.column);
    };
    std::vector<std::string> summarised;
    for (const ColumnUse& u : s_.columns)
      if (u.query_depth == 0 && u.clause == Clause::Select && !u.summaries.empty() && !u.column.table.empty() &&
          !shows_one_key(u) &&
          std::none_of(summarised.begin(), summarised.end(), [&](const std::string& t) { return same_table_name(t, u.column.table); }))
        summarised.push_back(u.column.table);
    if (summarised.size() < 2) return false;
    for (const ColumnUse& u : s_.columns) {
      if (u.query_depth != 0 || u.clause != Clause::Select || u.column.column == "*" || !has_summary(u.summaries, "count"))
        continue;
      const std::string& counted = u.column.table;
      bool loses_records = false;
      for (const std::string& other : outer) {
        if (same_table_name(other, counted)) continue;
        for (const auto& [referring, referred] : in_.links_between(other, counted))
          if (same_table_name(referring.table, other) && same_table_name(referred.table, counted) &&
              joined_by(referring, referred))
            loses_records = true;
      }
      if (!loses_records) continue;
      for (const std::string& beside : summarised)
        if (!same_table_name(beside, counted) && tables_named_side_by_side(counted, beside)) return true;
    }
    return false;
  }

  // A word naming one table and a word naming the other stand in two
  // coordinated phrases ("the ponds and the fish", "the number of ponds and
  // the total weight of the fish").
  bool tables_named_side_by_side(const std::string& first, const std::string& second) const {
    const auto naming = [&](const std::string& table) {
      std::vector<std::size_t> out;
      for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i)
        for (const NamedElement& e : binder_.named_by_word(i))
          if (e.column.empty() && same_table_name(e.table, table)) {
            out.push_back(i);
            break;
          }
      return out;
    };
    const std::vector<std::size_t> firsts = naming(first), seconds = naming(second);
    for (std::size_t a : firsts)
      for (std::size_t b : seconds)
        if (a != b && (coordinated_above(a, b) || coordinated_above(b, a))) return true;
    return false;
  }

  // A word on the way from `b` up to the root is a conjunct of one on the
  // way from `a` (itself included), and not itself on `a`'s way.
  bool coordinated_above(std::size_t a, std::size_t b) const {
    const std::vector<rd::Word>& words = r_.words;
    std::vector<std::size_t> way;
    for (std::size_t i = a, steps = 0; i < words.size() && steps <= words.size(); ++steps) {
      way.push_back(i);
      if (words[i].head < 0) break;
      i = static_cast<std::size_t>(words[i].head);
    }
    const auto on_way = [&](std::size_t i) { return std::find(way.begin(), way.end(), i) != way.end(); };
    for (std::size_t i = b, steps = 0; i < words.size() && steps <= words.size(); ++steps) {
      if (on_way(i)) return false;
      if (words[i].dep == "conj" && words[i].head >= 0 && on_way(static_cast<std::size_t>(words[i].head))) return true;
      if (words[i].head < 0) break;
      i = static_cast<std::size_t>(words[i].head);
    }
    return false;
  }

  // "how many deliveries did each site get" grouped by the deliveries' site
  // key alone (a column named as the table it refers to): the groups are
  // the sites, shown by their numbers where the sites' table, which the
  // statement does not read, says what each is.
  // Asked by the word of a number or a code ("each site id"), the key is
  // the answer, and a code ("type_code") is read as a value of its own. The
  // word that names the column, where no such word does.
  std::optional<std::string> groups_by_another_tables_key_alone() const {
    if (!in_.links_between || !in_.naming) return std::nullopt;
    const std::vector<ColumnRef> keys = outer_group_keys();
    if (keys.size() != 1 || in_.naming->is_key(keys.front().table, keys.front().column)) return std::nullopt;
    const ColumnRef& key = keys.front();
    // A code ("type_code") reads as a value of its own; a number does not.
    const std::vector<std::string> name = schema_loader::name_words(key.column);
    const std::string* mark = name.empty() ? nullptr : key_marked_by(detail::lower(name.back()));
    if (!mark || *mark == rd::kMarksACode) return std::nullopt;
    const std::vector<std::string> read = outer_tables();
    bool refers_to_an_unread_table = false;
    for (const auto& [entity, other] : in_.naming->tables()) {
      if (same_table_name(other, key.table) ||
          std::any_of(read.begin(), read.end(), [&](const std::string& t) { return same_table_name(t, other); }))
        continue;
      // The column's other words name the table it refers to ("site_id" of
      // sites): a role's ("OwnerId" of members) is asked for by the column.
      const std::vector<std::string> column_words = schema_loader::read_name(key.column).singular_words;
      if (column_words.size() < 2 ||
          std::vector<std::string>(column_words.begin(), column_words.end() - 1) !=
              schema_loader::read_name(other).singular_words)
        continue;
      for (const auto& [referring, referred] : in_.links_between(key.table, other))
        if (same_table_name(referring.table, key.table) && detail::lower(referring.column) == detail::lower(key.column))
          refers_to_an_unread_table = true;
    }
    if (!refers_to_an_unread_table) return std::nullopt;
    std::optional<std::string> naming_word;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t i = in_.first; i < end; ++i) {
      if (asks_for_numbers_or_codes(r_.words[i].lower, true) ||
          asks_for_numbers_or_codes(schema_loader::expand_abbreviation(r_.words[i].lower), true))
        return std::nullopt;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (same_table_name(e.table, key.table) && detail::lower(e.column) == detail::lower(key.column) && !naming_word)
          naming_word = r_.words[i].text;
    }
    return naming_word;
  }

  // "which showrooms are in Mons" over showrooms keyed by the key of the
  // sites they are, the sites' table naming them: the question asks for
  // showrooms, and a list of them by a column of their own that names
  // nothing (their floor count) shows no showroom's name. The question
  // word, unless a word asks for their numbers or the statement shows the
  // general table's name.
  std::optional<std::string> lists_records_their_general_table_names() const {
    if (!in_.links_between || !in_.naming || s_.grouped) return std::nullopt;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t i = in_.first; i < end; ++i)
      if (asks_for_numbers_or_codes(r_.words[i].lower, false)) return std::nullopt;
    const std::vector<std::string> read = outer_tables();
    const auto is_read = [&](const std::string& table) {
      return std::any_of(read.begin(), read.end(), [&](const std::string& t) { return same_table_name(t, table); });
    };
    for (const std::string& table : read) {
      bool listed = false, named = false;
      for (const ColumnUse& u : s_.columns) {
        if (u.clause != Clause::Select || u.query_depth != 0 || !same_table_name(u.column.table, table)) continue;
        if (!u.summaries.empty()) return std::nullopt;
        listed = listed || !in_.naming->is_key(u.column.table, u.column.column);
        named = named || schema_loader::names_its_records(u.column.column) ||
                !in_.naming->holds_numbers(u.column.table, u.column.column);
      }
      if (!listed || named) continue;
      // One key column, itself the reference: each record is one of the
      // general table's (a link table keyed by two references is not).
      const std::vector<NamedElement> own = in_.naming->columns_of_table(table);
      if (std::count_if(own.begin(), own.end(), [&](const NamedElement& c) {
            return in_.naming->is_key(c.table, c.column);
          }) != 1)
        continue;
      const auto shows_a_name_of = [&](const std::string& other) {
        return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
          return u.clause == Clause::Select && u.query_depth == 0 && same_table_name(u.column.table, other) &&
                 schema_loader::names_its_records(u.column.column);
        });
      };
      bool general_names = false;
      for (const auto& [entity, other] : in_.naming->tables()) {
        if (same_table_name(other, table) || (is_read(other) && shows_a_name_of(other))) continue;
        for (const auto& [referring, referred] : in_.links_between(table, other)) {
          if (!same_table_name(referring.table, table) || !in_.naming->is_key(referring.table, referring.column) ||
              !in_.naming->is_key(referred.table, referred.column))
            continue;
          for (const NamedElement& column : in_.naming->columns_of_table(other))
            general_names = general_names || schema_loader::names_its_records(column.column);
        }
      }
      if (!general_names) continue;
      if (const std::optional<std::size_t> question = asks_which_records_of(table)) return r_.words[*question].text;
    }
    return std::nullopt;
  }

  // The columns the outermost query groups by.
  // "Show each player with their club and mentor" grouped by each player
  // and counting the clubs: a player refers to one club at most, so the
  // count of a group that holds one record of the referring table is 0 or
  // 1, which nobody asks for; the record referred to was asked, and is
  // shown by nothing else of its table.
  bool counts_the_one_record_each_refers_to() const {
    if (!s_.grouped || !in_.links_between || !in_.naming) return false;
    const std::vector<ColumnRef> keys = outer_group_keys();
    const auto shown_otherwise = [&](const std::string& table) {
      return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& other) {
        return other.clause == Clause::Select && other.query_depth == 0 && same_table_name(other.column.table, table) &&
               (other.summaries.empty() || other.summaries.back() != "count");
      });
    };
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.summaries.empty() || u.summaries.back() != "count" ||
          shown_otherwise(u.column.table))
        continue;
      for (const ColumnRef& key : keys) {
        if (same_table_name(key.table, u.column.table) || !in_.naming->is_key(key.table, key.column)) continue;
        for (const auto& [referring, referred] : in_.links_between(key.table, u.column.table))
          if (same_table_name(referring.table, key.table) && same_table_name(referred.table, u.column.table) &&
              in_.naming->is_key(referred.table, referred.column))
            return true;
      }
      // "each booking with the hometown of its guest": the counted record is
      // the one that a record of the group refers to refers to in turn (the
      // booking's one guest's one town), counted by the referring column.
      for (const std::string& table : outer_tables())
        for (const auto& [referring, referred] : in_.links_between(table, u.column.table))
          if (same_table_name(referring.table, table) && same_column(referred, u.column) &&
              !same_table_name(table, u.column.table) && one_value_per_group(referring, keys))
            return true;
    }
    return false;
  }

  std::vector<ColumnRef> outer_group_keys() const {
    std::vector<ColumnRef> out;
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::GroupBy && u.query_depth == 0) out.push_back(u.column);
    return out;
  }

  // One value of the column per group: the column is grouped, or the group
  // holds one record of its table (its key is grouped) or one record of a
  // table that refers to it by the join.
  // A key of the table is among the group keys: a group holds one record of it.
  bool groups_by_a_key_of(const std::string& table, const std::vector<ColumnRef>& keys) const {
    return std::any_of(keys.begin(), keys.end(), [&](const ColumnRef& key) {
      return same_table_name(key.table, table) && in_.naming->is_key(key.table, key.column);
    });
  }

  bool one_value_per_group(const ColumnRef& column, const std::vector<ColumnRef>& keys) const {
    const std::string& table = column.table;
    if (groups_by_a_key_of(table, keys)) return true;
    for (const ColumnRef& key : keys) {
      if (same_table_name(key.table, table) && detail::lower(key.column) == detail::lower(column.column)) return true;
      if (!in_.naming->is_key(key.table, key.column)) continue;
      if (!in_.links_between) continue;
      for (const auto& [referring, referred] : in_.links_between(key.table, table))
        if (same_table_name(referring.table, key.table) && same_table_name(referred.table, table) &&
            joined_by(referring, referred))
          return true;
    }
    return false;
  }

  // An extreme or a limit said with a word of the later end ("the most
  // recent 10").
  bool says_later(const rd::Demand& d) const {
    if (d.end == rd::End::Later) return true;
    if (d.construct != Construct::Limit) return false;
    for (std::size_t i = d.words.first; i <= d.words.last && i < r_.words.size(); ++i)
      for (const Construct c : {Construct::Extreme, Construct::End})
        if (const std::string* end = rd::construct_file_value(r_.locale, c, r_.words[i].lower);
            end && rd::end_named(*end) == rd::End::Later)
          return true;
    return false;
  }

  // Whether a word asks for the largest value of the column ("the highest
  // price", "the maximum age", "the latest date"). The latest records ("the
  // 10 most recent orders") are those of the highest key: a word of the high
  // or later end said of the table asks for its key.
  bool largest_value_asked(const ColumnRef& column) const {
    for (const rd::Demand& d : r_.demands) {
      const bool high = d.end == rd::End::High || d.end == rd::End::Later;
      if (d.construct != Construct::Maximum && d.construct != Construct::Extreme && d.construct != Construct::End &&
          !high)
        continue;
      if (among(column, all_columns_of(d.of))) return true;
      if (high && in_.naming->is_key(column.table, column.column) && in_tables(column.table, tables_of(d.of)))
        return true;
      // "the latest 10 customers": the latest of records is told by their
      // moment, the largest of each group's.
      if (says_later(d) && in_.naming->holds_moments(column.table, column.column) &&
          in_tables(column.table, tables_of(d.of)))
        return true;
    }
    return false;
  }

  // A condition of the outer query compares the column with a value.
  bool compared_by_a_condition(const ColumnRef& column) const {
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return !c.other_column && c.query_depth == 0 && c.clause == Clause::Where && c.column == column;
    });
  }

  // A condition of the outer query holds the column to one value, written
  // whole (no pattern), and no plural noun of the part is that value: "how
  // many companies operate airlines in each airport" names records by
  // "airlines", and a condition holding a column to 'Airline' is a reading
  // of the noun that may not be meant.
  bool held_to_one_value(const ColumnRef& column) const {
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      if (c.other_column || c.with_query || c.negated || c.query_depth != 0 || c.clause != Clause::Where ||
          !(c.column == column) || !c.summaries.empty() || c.pattern || (c.op != "=" && c.op != "like") ||
          c.texts.size() + c.numbers.size() != 1)
        return false;
      if (c.texts.empty()) return true;
      const std::string value = detail::lower(c.texts.front());
      const std::size_t end = std::min(in_.last + 1, r_.words.size());
      for (std::size_t i = in_.first; i < end; ++i)
        if (r_.words[i].plural && (r_.words[i].lower == value || detail::lower(r_.words[i].lemma) == value))
          return false;
      return true;
    });
  }

  // A condition of the outer query keeps the column's values within a bound.
  bool bounded_by_a_range(const ColumnRef& column) const {
    static const std::vector<std::string> bounds = {"<", ">", "<=", ">=", "between"};
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return !c.other_column && !c.with_query && c.query_depth == 0 && c.clause == Clause::Where && c.column == column &&
             c.summaries.empty() && std::find(bounds.begin(), bounds.end(), c.op) != bounds.end();
    });
  }

  // "for each festival, the name of its performer" grouped by the festival:
  // a festival has many performers, and the largest of their names, shown
  // where the festival's one value would stand, is one of many. A column
  // summarised so with no word asking for its largest value is one value per
  // group only when its table holds one record per group (the grouped
  // record's own columns, or those of a record it refers to); a column of
  // the grouped table is left to the reading of its words.
  bool asks_a_summary() const {
    return std::any_of(r_.demands.begin(), r_.demands.end(), [](const rd::Demand& d) {
      switch (d.construct) {
        case Construct::Count: case Construct::Sum: case Construct::Average: case Construct::Maximum:
        case Construct::Minimum: case Construct::Extreme: case Construct::Mode: case Construct::Amount:
        case Construct::Comparison: case Construct::ComparisonAfter: case Construct::Pattern:
          return true;
        default:
          return false;
      }
    });
  }

  bool shows_one_value_of_many_per_group() const {
    if (!s_.grouped) return false;
    const std::vector<ColumnRef> keys = outer_group_keys();
    if (keys.empty()) return false;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.summaries != std::vector<std::string>{"max"}) continue;
      if (one_value_per_group(u.column, keys) || largest_value_asked(u.column)) continue;
      // The column a range keeps the records by ("orders placed in 2024",
      // "songs longer than 300 seconds"), shown beside the groups for the
      // condition's words: the latest or largest of the values kept.
      if (bounded_by_a_range(u.column)) continue;
      // The column a condition holds to one value ("the broken lamps of each
      // street", state = 'broken'): every record a group keeps has that
      // value, and the largest of them is it.
      if (held_to_one_value(u.column)) continue;
      // A column of the grouped table itself ("the nationalities shared by
      // two people", its people's other columns shown beside) repeats no
      // record of another table per group. Without a condition on the groups
      // or a summary asked ("each owner name with the brand of the bike")
      // the groups are only the values listed, and the largest stands for
      // the others.
      if ((s_.having || asks_a_summary()) &&
          std::any_of(keys.begin(), keys.end(), [&](const ColumnRef& k) { return same_table_name(k.table, u.column.table); }))
        continue;
      return true;
    }
    return false;
  }

  // "how many singers from each town have appeared in a concert", grouped by
  // town and by concert: records named after an indefinite article ("a
  // concert", "un concierto") are some record or other, said to exist; no
  // group is asked of each of them. So are records named in the plural with
  // no determiner as what someone's verb does ("how many rooms has each
  // guest booked nights in", "guests who booked nights in ..."): nights in
  // general, the means of what is counted, not a group of each; the verb
  // that asks to show ("list rooms and ...") names what is shown.
  bool groups_by_records_named_indefinitely() const {
    if (!in_.naming) return false;
    const std::vector<ColumnRef> keys = outer_group_keys();
    if (keys.empty()) return false;
    const auto in_general = [&](std::size_t i) {
      const rd::Word& w = r_.words[i];
      if (!w.plural || w.possessive || (w.dep != "dobj" && w.dep != "obj") || w.head < 0 ||
          static_cast<std::size_t>(w.head) >= r_.words.size())
        return false;
      const rd::Word& verb = r_.words[static_cast<std::size_t>(w.head)];
      const auto vocabulary = rd::Vocabulary::of(r_.locale);
      if (verb.pos != "VERB" || vocabulary->is(Construct::Frame, verb.lower) ||
          vocabulary->is(Construct::Frame, verb.lemma))
        return false;
      bool done_by_someone = verb.dep == "relcl" || verb.dep == "acl";
      for (std::size_t k = 0; k < r_.words.size(); ++k) {
        if (r_.words[k].head == static_cast<int>(i) &&
            (r_.words[k].dep == "det" || r_.words[k].dep == "poss" || r_.words[k].dep == "nummod" ||
             r_.words[k].possessive))
          return false;
        if (r_.words[k].head == w.head && (r_.words[k].dep == "nsubj" || r_.words[k].dep == "nsubjpass"))
          done_by_someone = true;
      }
      return done_by_someone;
    };
    const auto after_a_determiner_of = [&](std::size_t i, WordClass kind) {
      for (std::size_t k = 0; k < r_.words.size(); ++k)
        if (r_.words[k].head == static_cast<int>(i) && r_.words[k].dep == "det" &&
            is_word_of_class(r_.locale, kind, r_.words[k].lower))
          return true;
      return false;
    };
    const auto indefinitely = [&](std::size_t i) {
      return after_a_determiner_of(i, WordClass::Indefinite) || in_general(i);
    };
    for (const ColumnRef& key : keys) {
      // "the number of kennels that have some breed" grouped by the breed's
      // name: the word that names the grouped column says any one will do.
      const bool record_key = in_.naming->is_key(key.table, key.column);
      const std::string& table = key.table;
      bool named = false, each_indefinitely = true;
      for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i)
        for (const NamedElement& e : binder_.named_by_word(i)) {
          if (!same_table_name(e.table, table)) continue;
          if (record_key && e.column.empty()) {
            named = true;
            each_indefinitely = each_indefinitely && indefinitely(i);
          } else if (!record_key && e.column == key.column) {
            named = true;
            each_indefinitely = each_indefinitely && after_a_determiner_of(i, WordClass::Existential);
          }
        }
      if (named && each_indefinitely) return true;
    }
    return false;
  }

  // "the average number of players per play" answered with the average of
  // each play's one game's seat limit: an average taken per group of a
  // column the group holds one value of (a column of the grouped record, or
  // of a record it refers to) summarises nothing, and stands for another
  // question: the average over the records, or a count per group. A total
  // of one value is that value, which the words may ask for ("how many
  // trucks does each depot have" of a column of the number of its trucks).
  bool averages_one_value_per_group() const {
    if (!s_.grouped) return false;
    const std::vector<ColumnRef> keys = outer_group_keys();
    if (keys.empty()) return false;
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.summaries.empty() || u.column.column == "*")
        return false;
      const std::string& outer = u.summaries.back();
      return outer == "avg" && one_value_per_group(u.column, keys);
    });
  }

  // "the average grade per inspector" answered with the average of every
  // record and one inspector beside it: a count, total or average of all
  // the rows kept, shown beside a column no group holds, shows that
  // column's value of one row picked at random. The largest or smallest
  // value takes the other columns from its own row; a column of records a
  // condition holds to one value ("the vessel Osprey") is that value.
  bool shows_one_value_of_many_records() const {
    if (groups_outside()) return false;
    bool summarised = false, extreme_only = true;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.summaries.empty()) continue;
      summarised = true;
      const std::string& outer = u.summaries.back();
      extreme_only = extreme_only && u.summaries.size() == 1 && (outer == "max" || outer == "min");
    }
    if (!summarised || extreme_only) return false;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || !u.summaries.empty() || u.column.column == "*") continue;
      if (!records_held_to_one_value(u.column.table)) return true;
    }
    return false;
  }

  // A condition of the outermost query holds the table's records to one
  // value of a column of theirs.
  bool records_held_to_one_value(const std::string& table) const {
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && c.clause == Clause::Where && !c.negated && c.summaries.empty() &&
             !c.other_column && !c.with_query && !c.pattern && (c.op == "=" || c.op == "like") &&
             c.texts.size() + c.numbers.size() == 1 && same_table_name(c.column.table, table);
    });
  }

  // "the given names of the tutors without a class" answered with a
  // count of them per name, or an average pay with a total of another
  // column beside it: a count, total or average the ask asks for nowhere
  // answers something else. A count is asked by a count, by what is counted
  // to rank or compare groups ("the most orders", "more than two orders"),
  // by an order or a limit that may rank by one, by "how much", and by a
  // group ("how films are made by each studio"); a total by a total, a
  // count ("the sum of all the pages kept") or "how much"; an average by an
  // average. Grouped as asked, a measure is shown summed or averaged per
  // group, and a column a condition compares is shown summarised beside the
  // groups for the condition's words ("towns holding two or more clerks
  // younger than 30").
  // The ask's words in lower case, as the vocabulary looks phrases up.
  std::vector<std::string> lowered_words() const {
    std::vector<std::string> out;
    out.reserve(r_.words.size());
    for (const rd::Word& w : r_.words) out.push_back(w.lower);
    return out;
  }

  // "which albums does each band have": a question word before the noun of
  // the table asks for its records themselves, not for how many there are
  // or a summary of them; the question word's position.
  std::optional<std::size_t> asks_which_records_of(const std::string& table) const {
    const std::optional<std::size_t> opening = opening_question_word();
    if (!opening) return std::nullopt;
    const std::size_t i = *opening + 1;
    if (i > in_.last || i >= r_.words.size() || std::find(r_.content.begin(), r_.content.end(), i) == r_.content.end())
      return std::nullopt;
    const std::vector<NamedElement>& named = binder_.named_by_word(i);
    if (std::none_of(named.begin(), named.end(),
                     [&](const NamedElement& e) { return e.column.empty() && same_table_name(e.table, table); }))
      return std::nullopt;
    return opening;
  }

  // "Which ship has the most sailings?" over sailings that keep their
  // ship's name ("ship_name"), grouped by each sailing: the question word
  // asks for a thing the column names, one that many records share, and
  // the groups are the records, each its own. The word, where it names
  // that column and not its table.
  std::optional<std::string> groups_records_where_a_named_thing_is_asked() const {
    if (!in_.naming) return std::nullopt;
    const std::vector<ColumnRef> keys = outer_group_keys();
    const std::optional<std::size_t> opening = opening_question_word();
    if (keys.empty() || !opening) return std::nullopt;
    const std::size_t i = *opening + 1;
    if (i > in_.last || i >= r_.words.size() || r_.words[i].quoted) return std::nullopt;
    const std::vector<NamedElement>& named = binder_.named_by_word(i);
    if (named.empty() || std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); }))
      return std::nullopt;
    for (const NamedElement& e : named) {
      if (in_.naming->is_key(e.table, e.column) || !schema_loader::names_another_thing(e.column, e.table)) continue;
      const bool column_grouped = std::any_of(keys.begin(), keys.end(), [&](const ColumnRef& k) {
        return same_table_name(k.table, e.table) && detail::lower(k.column) == detail::lower(e.column);
      });
      const bool records_grouped = std::any_of(keys.begin(), keys.end(), [&](const ColumnRef& k) {
        return same_table_name(k.table, e.table) && in_.naming->is_key(k.table, k.column);
      });
      if ((column_grouped || shows_column(e)) && records_grouped) return r_.words[i].text;
    }
    return std::nullopt;
  }

  // The last word before the noun of a command that opens the sentence
  // ("List the ...", "Show all the ..."), or of a question word and its
  // copula ("What are all the ...", which reaches the road as "Explain all
  // the ..."), where they stand.
  std::optional<std::size_t> word_before_the_noun_of_an_opening() const {
    std::size_t k = in_.first;
    while (k < r_.words.size() && r_.words[k].pos == "PUNCT") ++k;
    const auto within = [&](std::size_t at) { return at <= in_.last && at < r_.words.size(); };
    if (!within(k)) return std::nullopt;
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    if (vocabulary->is(Construct::Question, r_.words[k].lower) && within(k + 1) &&
        is_word_of_class(r_.locale, WordClass::Copula, r_.words[k + 1].lower))
      ++k;
    else if (!vocabulary->is(Construct::Display, r_.words[k].lower) && !is_a_what_question_read_as_a_command(r_.words[k]))
      return std::nullopt;
    // "all the", "every": a determiner of the whole, then the article.
    if (within(k + 1) && r_.words[k + 1].pos == "DET" &&
        !is_word_of_class(r_.locale, WordClass::Article, r_.words[k + 1].lower))
      ++k;
    if (within(k + 1) && is_word_of_class(r_.locale, WordClass::Article, r_.words[k + 1].lower)) ++k;
    return k;
  }

  // The question word that opens the part ("which", "in which", "¿qué"),
  // past its punctuation and one preposition; none where the part opens
  // otherwise (after a noun such a word opens a clause about that noun
  // instead: "the cities which banks are in").
  std::optional<std::size_t> opening_question_word() const {
    std::size_t first = in_.first;
    while (first < r_.words.size() && r_.words[first].pos == "PUNCT") ++first;
    const std::size_t opening = first < r_.words.size() && r_.words[first].pos == "ADP" ? first + 1 : first;
    if (opening > in_.last || opening >= r_.words.size() ||
        !rd::Vocabulary::of(r_.locale)->is(Construct::Question, r_.words[opening].lower))
      return std::nullopt;
    return opening;
  }

  // "which products have total calories above 500": the records a question
  // word asks for are answered by none of them shown, only by one summary
  // of them all (a total, a largest value).
  std::optional<std::string> summarises_the_records_asked_for() const {
    if (groups_outside()) return std::nullopt;
    std::optional<std::string> summarised;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0) continue;
      if (u.summaries.empty()) return std::nullopt;
      summarised = u.column.table;
    }
    if (!summarised) return std::nullopt;
    const std::optional<std::size_t> question = asks_which_records_of(*summarised);
    if (!question) return std::nullopt;
    return r_.words[*question].text;
  }

  bool values_of_many_rows_named_in_the_plural(const ColumnRef& column) const {
    const std::vector<ColumnRef> keys = outer_group_keys();
    if (keys.empty() || one_value_per_group(column, keys)) return false;
    for (std::size_t i : r_.content) {
      if (i >= r_.words.size() || !r_.words[i].plural) continue;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (same_column(column, e)) return true;
    }
    return false;
  }

  std::optional<std::string> summary_no_word_asks() const {
    const auto asked = [&](std::initializer_list<Construct> constructs) {
      return std::any_of(r_.demands.begin(), r_.demands.end(), [&](const rd::Demand& d) {
        return std::find(constructs.begin(), constructs.end(), d.construct) != constructs.end();
      });
    };
    // A word of the summary's own construct counts as well where the reading
    // took it for content ("peso medio", "the monthly number of orders").
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    const std::vector<std::string> lowered = lowered_words();
    const auto written = [&](Construct c) {
      for (std::size_t k = 0; k < lowered.size(); ++k)
        if (vocabulary->longest_at(lowered, k, {c})) return true;
      return false;
    };
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0 || u.summaries.empty()) continue;
      if (s_.grouped && compared_by_a_condition(u.column)) continue;
      const std::string& f = u.summaries.back();
      if (f == "count" && !written(Construct::Count) &&
          !asked({Construct::Count, Construct::Extreme, Construct::Mode, Construct::Comparison,
                  Construct::ComparisonAfter, Construct::Order, Construct::Limit, Construct::Amount, Construct::Sum,
                  Construct::Counter}) &&
          (!asked({Construct::Group, Construct::By}) || asks_which_records_of(u.column.table).has_value()))
        return "count";
      // A group's unasked total or average stands for its values ("the price
      // for each kind"); ranked by an extreme ("the earliest year for each
      // kind") it answers which group, which no word asks. Values named in
      // the plural from a table of many rows per group ("for each guide, the
      // fees of the tours") are asked one by one.
      if ((f == "sum" || f == "avg") && s_.grouped && asked({Construct::Group, Construct::By}) &&
          !(s_.having && asked({Construct::Extreme, Construct::Maximum, Construct::Minimum})) &&
          !values_of_many_rows_named_in_the_plural(u.column))
        continue;
      if (f == "sum" && !asked({Construct::Sum, Construct::Count, Construct::Amount}) && !written(Construct::Sum))
        return "total";
      if (f == "avg" && !asked({Construct::Average}) && !written(Construct::Average)) return "average";
    }
    return std::nullopt;
  }

  // The tables of the outer query that no word of the part names: not as a
  // table, not by a column of it, not by a value compared with one.
  std::vector<std::string> tables_no_word_names() const {
    const std::vector<std::string> outer = outer_tables();
    // A column that joins its table to another ("swimmer_id" of the
    // records) names the other table, not its own.
    auto joining = [&](const NamedElement& e) {
      if (!in_.links_between || e.column.empty()) return false;
      for (const std::string& other : outer)
        for (const auto& [referring, referred] : in_.links_between(e.table, other))
          for (const ColumnRef& side : {referring, referred})
            if (same_table_name(side.table, e.table) && detail::lower(side.column) == detail::lower(e.column))
              return true;
      return false;
    };
    std::vector<std::string> named;
    for (std::size_t i : r_.content) {
      if (i < in_.first || i > in_.last) continue;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (!joining(e)) named.push_back(e.table);
    }
    for (const Comparison& c : s_.comparisons)
      if (!c.texts.empty() || !c.numbers.empty()) named.push_back(c.column.table);
    std::vector<std::string> out;
    for (const std::string& table : outer)
      if (std::none_of(named.begin(), named.end(), [&](const std::string& n) { return same_table_name(n, table); }))
        out.push_back(table);
    return out;
  }

  // "how many countries do the swimmers come from" read through the
  // swimmers' records, the records' events and the events' venues: a chain
  // of two tables or more that no word names is a way the ask never took.
  bool joins_through_tables_no_word_names() const {
    const std::vector<std::string> unnamed = tables_no_word_names();
    if (unnamed.size() >= 2 && hostkit::pn_log_enabled(2))
      hostkit::pn_log(2, "Tables no word names: " + detail::texts_repr(unnamed));
    return unnamed.size() >= 2;
  }

  // The tables the nominal subject of a verb names. A verb joined to
  // another with no subject of its own ("which apprentices enrolled after
  // 2019 and have a mentor") shares that verb's.
  std::vector<NamedElement> tables_said_to_act(std::size_t verb) const {
    std::vector<NamedElement> out;
    bool has_subject = false;
    for (std::size_t j = in_.first; j <= in_.last && j < r_.words.size(); ++j) {
      const rd::Word& w = r_.words[j];
      if (w.head != static_cast<int>(verb) || (w.dep != "nsubj" && w.dep != "nsubj:pass" && w.dep != "nsubjpass"))
        continue;
      has_subject = true;
      for (const NamedElement& e : binder_.named_by_word(j))
        if (e.column.empty()) out.push_back(e);
    }
    if (!has_subject && verb < r_.words.size() && r_.words[verb].dep == "conj") {
      const int head = r_.words[verb].head;
      if (head >= 0 && static_cast<std::size_t>(head) != verb) return tables_said_to_act(static_cast<std::size_t>(head));
    }
    return out;
  }

  // The tables named by the noun a preposition of having ("with", "con")
  // is said of; none of another preposition.
  std::vector<NamedElement> tables_said_to_have(std::size_t preposition) const {
    std::vector<NamedElement> out;
    if (preposition >= r_.words.size() || r_.words[preposition].head < 0 ||
        !is_word_of_class(r_.locale, WordClass::Having, r_.words[preposition].lower))
      return out;
    // The noun names the table, or columns of tables the statement reads
    // ("the names of the rowers with ...", the phrase said of "names").
    const std::vector<NamedElement>& named = binder_.named_by_word(static_cast<std::size_t>(r_.words[preposition].head));
    for (const NamedElement& e : named)
      if (e.column.empty()) out.push_back(e);
    if (out.empty())
      for (const NamedElement& e : named)
        if (s_.reads_table(e.table)) out.push_back(NamedElement{e.table, ""});
    return out;
  }

  // The noun opens with an article of its own ("a", "una"), no possessive.
  bool said_with_an_article(std::size_t noun) const {
    for (std::size_t j = in_.first; j < noun && j < r_.words.size(); ++j)
      if (r_.words[j].head == static_cast<int>(noun) && r_.words[j].dep == "det" &&
          is_word_of_class(r_.locale, WordClass::Article, r_.words[j].lower))
        return true;
    return false;
  }

  // Whether the statement shows a column in its outermost list.
  bool shown_plainly(const NamedElement& e) const {
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return same_column(u.column, e) && u.clause == Clause::Select && u.query_depth == 0 && u.summaries.empty();
    });
  }

  // Whether the statement asks something of a column: compares, orders,
  // groups or summarises it, or reads it in a nested query.
  bool asks_of(const NamedElement& e) const {
    const auto is_it = [&](const ColumnRef& c) { return same_column(c, e); };
    const bool used = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return is_it(u.column) && (u.clause != Clause::Select || u.query_depth != 0 || !u.summaries.empty());
    });
    const bool compared = std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return is_it(c.column) || (c.other_column && is_it(*c.other_column));
    });
    const bool ordered = std::any_of(s_.order.begin(), s_.order.end(),
                                     [&](const auto& o) { return o.column && is_it(*o.column); });
    return used || compared || ordered;
  }

  // "Which employees have a termination date?": the object of a verb whose
  // subject names the records, naming a column of theirs, asks for the
  // records holding something there. That column shown beside every
  // record, with nothing asked of it, answers another question.
  // So does "the employees with a termination date": a column of the
  // records, after "with" and an article, said of the noun that names them.
  bool shows_what_its_records_are_said_to_have() const {
    for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i) {
      const rd::Word& object = r_.words[i];
      if (object.head < 0 || object.quoted) continue;
      std::vector<NamedElement> tables;
      if (object.dep == "dobj" || object.dep == "obj") {
        // An object asked before its verb ("which postal code does the
        // depot have?") is what the answer shows.
        if (static_cast<int>(i) < object.head) continue;
        tables = tables_said_to_act(static_cast<std::size_t>(object.head));
      } else if (object.dep == "pobj" && said_with_an_article(i)) {
        tables = tables_said_to_have(static_cast<std::size_t>(object.head));
      }
      if (tables.empty()) continue;
      const std::vector<NamedElement>& named = binder_.named_by_word(i);
      if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) continue;
      if (std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return asks_of(e); })) continue;
      for (const NamedElement& e : named)
        if (in_tables(e.table, tables) && shown_plainly(e)) return true;
    }
    return false;
  }

  // Whether a column keys its table's records or refers to another's key.
  bool keys_or_refers(const ColumnRef& c) const {
    if (!in_.naming) return true;
    if (in_.naming->is_key(c.table, c.column)) return true;
    if (!in_.links_between) return false;
    for (const std::string& table : s_.tables)
      for (const auto& [from, to] : in_.links_between(c.table, table))
        if (same_column(c, NamedElement{from.table, from.column}) || same_column(c, NamedElement{to.table, to.column}))
          return true;
    return false;
  }

  // "the boats with id 4", "the clinic with number 12": the key word and
  // its number are said of the records the noun before them names. A key
  // of other records held to that number ("the trips of the boat with id
  // 4" read as trip 4) numbers the wrong records; a column that refers to
  // the named records, or their own key, holds what was asked.
  bool numbers_other_records_than_named() const {
    if (!in_.naming) return false;
    const std::vector<rd::Word>& words = r_.words;
    for (const rd::WrittenValue& v : r_.values) {
      if (v.kind != rd::WrittenValue::Kind::Number || !v.number || v.span.first < 3) continue;
      if (v.span.first <= in_.first || v.span.last > in_.last) continue;
      const std::size_t key_word = v.span.first - 1;
      const std::vector<NamedElement>& keys = binder_.named_by_word(key_word);
      const bool names_keys =
          !keys.empty() && std::all_of(keys.begin(), keys.end(), [&](const NamedElement& e) {
            return !e.column.empty() && in_.naming->is_key(e.table, e.column);
          });
      const std::string* asked_key = rd::either_language_value(Construct::KeyWord, words[key_word].lower);
      if (!names_keys && !(asked_key && *asked_key == rd::kKeyIdentifier)) continue;
      std::size_t j = key_word;
      while (j > 0 && words[j - 1].pos == "DET") --j;
      if (j < 2 || words[j - 1].pos != "ADP") continue;
      std::vector<NamedElement> tables;
      for (const NamedElement& e : binder_.named_by_word(j - 2))
        if (e.column.empty()) tables.push_back(e);
      if (tables.empty()) continue;
      for (const Comparison& c : s_.comparisons) {
        if (c.query_depth != 0 || c.other_column || !compares_number(c, *v.number)) continue;
        if (!in_.naming->is_key(c.column.table, c.column.column)) continue;
        if (!in_tables(c.column.table, tables) && !refers_to_one_of(c.column, tables)) return true;
      }
    }
    return false;
  }

  // "the loaders who worked with driver Ng" over shifts that refer to the
  // crew twice (driver_no, loader_no): a word naming the second reference
  // speaks of other records of the table than the ones the statement
  // reaches through the first, which it holds to both conditions. The word,
  // where the statement joins through one reference alone and a word of
  // the part names the other one (and not the one joined).
  std::optional<std::string> another_reference_to_the_same_table_named() const {
    if (!in_.links_between) return std::nullopt;
    const auto used = [&](const ColumnRef& c) {
      return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
        return same_column(u.column, c);
      });
    };
    for (const ColumnUse& u : s_.columns) {
      if (!u.joins || u.query_depth != 0) continue;
      for (const std::string& other : s_.tables) {
        if (same_table_name(other, u.column.table)) continue;
        const auto links = in_.links_between(u.column.table, other);
        if (links.size() < 2) continue;
        const auto joined_by = [&](const std::pair<ColumnRef, ColumnRef>& link) {
          return same_column(link.first, u.column);
        };
        if (std::none_of(links.begin(), links.end(), joined_by)) continue;
        for (const auto& link : links) {
          if (joined_by(link) || !same_table_name(link.first.table, u.column.table) || used(link.first)) continue;
          for (std::size_t i = in_.first; i <= in_.last && i < r_.words.size(); ++i) {
            const std::vector<NamedElement>& named = binder_.named_by_word(i);
            const auto names = [&](const ColumnRef& c) {
              return std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return same_column(c, e); });
            };
            if (names(link.first) && !names(u.column)) return r_.words[i].text;
          }
        }
      }
    }
    return std::nullopt;
  }

  // A key numbers its records and measures nothing: "the films that last
  // longer than the average" read as the films whose key is above the
  // average key answers another question. Only a word naming the key ("an
  // id above the average id") asks for it.
  bool compares_a_key_with_a_summary_of_it() const {
    if (!in_.naming) return false;
    for (const Comparison& c : s_.comparisons) {
      if (c.query_depth != 0 || !c.with_query || c.other_column || !in_.naming->is_key(c.column.table, c.column.column))
        continue;
      const bool summarised = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
        return u.query_depth == 1 && !u.summaries.empty() && same_table_name(u.column.table, c.column.table) &&
               detail::lower(u.column.column) == detail::lower(c.column.column);
      });
      if (!summarised) continue;
      // A word naming the records ("películas" of a key labelled with it)
      // names their table, not the key.
      bool named = false;
      for (std::size_t i = 0; i < r_.words.size() && !named; ++i) {
        const std::vector<NamedElement>& elements = binder_.named_by_word(i);
        const bool names_the_table = std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) {
          return e.column.empty() && same_table_name(e.table, c.column.table);
        });
        for (const NamedElement& e : elements)
          if (!names_the_table && !e.column.empty() && same_column(c.column, e)) named = true;
      }
      if (!named) return true;
    }
    return false;
  }

  // "How much freight did shipment 73 carry?": a number written right after
  // a noun that names a table, and no column of it, is the number of one of
  // its records. Compared with a measure (freight = 73) it answers another
  // question; only a column keying the records, or one the noun names,
  // takes it.
  bool compares_a_records_number_with_a_measure() const {
    for (const rd::WrittenValue& v : r_.values) {
      if (v.kind != rd::WrittenValue::Kind::Number || !v.number || v.span.first == 0) continue;
      if (v.span.first <= in_.first || v.span.last > in_.last) continue;
      const std::vector<NamedElement>& noun = binder_.named_by_word(v.span.first - 1);
      const bool names_a_table =
          std::any_of(noun.begin(), noun.end(), [](const NamedElement& e) { return e.column.empty(); });
      if (!names_a_table) continue;
      for (const Comparison& c : s_.comparisons) {
        if (c.query_depth != 0 || c.other_column || !c.summaries.empty() || !compares_number(c, *v.number)) continue;
        const bool named = std::any_of(noun.begin(), noun.end(), [&](const NamedElement& e) {
          return !e.column.empty() && same_column(c.column, e);
        });
        // "season 2009" of a year column dates the records; it numbers none.
        const bool moments = in_.naming && in_.naming->holds_moments(c.column.table, c.column.column);
        if (!named && !moments && !keys_or_refers(c.column)) return true;
      }
    }
    return false;
  }

  // "How many partners does each firm have" over a table of partnerships
  // with a level column whose values include 'partner': the one word names
  // the records (it starts their table's name) and is also held as a value
  // of theirs, so the statement counts only the full partners where the
  // word may ask for every record. Which was meant is not said; written a
  // second time ("the partners whose level is partner"), the value is said
  // apart from the records.
  std::optional<std::string> records_held_to_the_value_of_their_own_noun() const {
    constexpr std::size_t kShortestStem = 4;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (const Comparison& c : s_.comparisons) {
      if (c.negated || c.other_column || c.texts.size() != 1) continue;
      const std::string value = detail::lower(c.texts.front());
      if (value.size() < kShortestStem) continue;
      const std::vector<std::string> table_words = schema_loader::read_name(c.column.table).singular_words;
      if (std::none_of(table_words.begin(), table_words.end(), [&](const std::string& t) {
            return detail::lower(t).compare(0, value.size(), value) == 0;
          }))
        continue;
      std::optional<std::size_t> said;
      std::size_t times = 0;
      for (std::size_t i = in_.first; i < end; ++i) {
        const rd::Word& w = r_.words[i];
        if (w.quoted || (detail::lower(w.lemma) != value && w.lower != value)) continue;
        ++times;
        said = i;
      }
      if (said && times == 1) return r_.words[*said].text;
    }
    return std::nullopt;
  }

  // "collections taken from each hive type" beside a table of wax types:
  // "hive type" names the type column of the hives (its first word names
  // their table, the second a column of it). A statement that reads the
  // second word as another table (the wax types) and reads nothing of the
  // first word's table but its keys answers by other kinds.
  std::optional<std::string> compound_column_read_as_another_tables() const {
    const auto reads_beyond_keys = [&](const std::string& table) {
      return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
        return same_table_name(u.column.table, table) && u.column.column != "*" && !keys_or_refers(u.column);
      });
    };
    const auto uses = [&](const NamedElement& e) {
      if (e.column.empty())
        return std::any_of(s_.tables.begin(), s_.tables.end(), [&](const std::string& t) {
          return same_table_name(t, e.table);
        });
      return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
        return same_column(u.column, e);
      });
    };
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (std::size_t i = in_.first; i + 1 < end; ++i) {
      const rd::Word& first = r_.words[i];
      const rd::Word& second = r_.words[i + 1];
      if (first.quoted || second.quoted || second.pos != "NOUN") continue;
      if (first.pos != "NOUN" && first.pos != "PROPN" && first.pos != "ADJ") continue;
      const std::vector<NamedElement>& by_first = binder_.named_by_word(i);
      const std::vector<NamedElement>& by_second = binder_.named_by_word(i + 1);
      // "crates of crate size S" beside crates and crate sizes: the crates
      // read, the first word is said of them.
      if (std::any_of(by_first.begin(), by_first.end(), [&](const NamedElement& e) {
            return e.column.empty() && reads_beyond_keys(e.table);
          }))
        continue;
      for (const NamedElement& table : by_first) {
        if (!table.column.empty()) continue;
        bool column_of_the_table = false, column_used = false;
        for (const NamedElement& c : by_second) {
          if (c.column.empty() || !same_table_name(c.table, table.table) || keys_or_refers(ColumnRef{c.table, c.column}))
            continue;
          column_of_the_table = true;
          column_used = column_used || uses(c);
        }
        if (!column_of_the_table || column_used) continue;
        const bool read_elsewhere = std::any_of(by_second.begin(), by_second.end(), [&](const NamedElement& e) {
          return e.column.empty() && !same_table_name(e.table, table.table) && uses(e);
        });
        if (read_elsewhere) return second.text;
      }
    }
    return std::nullopt;
  }

 public:
  // What the statements do that the part does not ask for, by the words
  // that make it plain.
  std::vector<std::string> unasked() const {
    std::vector<std::string> out;
    if (value_compared_twice()) out.push_back("value compared with two columns");
    if (relates_records_to_themselves()) out.push_back("records referring to themselves");
    if (year_compared_as_a_measure()) out.push_back("year compared as a measure");
    if (year_held_on_another_moment_column()) out.push_back("year of another date");
    if (const auto noun = records_held_to_the_value_of_their_own_noun()) out.push_back(*noun);
    if (const auto word = compound_column_read_as_another_tables()) out.push_back(*word);
    if (const auto lost = state_held_against_its_written_value()) out.push_back(*lost);
    if (const auto lost = one_row_held_to_two_values()) out.push_back(*lost);
    if (lists_records_once_per_related_row()) out.push_back("records repeated per related row");
    if (lists_records_once_per_pair_of_related_rows()) out.push_back("records repeated per pair of related rows");
    if (lists_kinds_once_per_record()) out.push_back("kinds repeated per record");
    if (lists_asked_values_once_per_record()) out.push_back("values repeated per record");
    if (counts_own_records_as_related_ones()) out.push_back("records related to others of their kind");
    if (summarises_values_repeated_per_related_row()) out.push_back("values repeated per related row");
    if (counts_records_only_where_related_rows_are()) out.push_back("records counted only where related rows are");
    if (const auto value = condition_of_a_nested_average_held_outside()) out.push_back(*value);
    if (ranges_taken_as_alternatives()) out.push_back("and");
    for (const auto& joint : {joined_values_taken_as_alternatives(), condition_joined_to_every_alternative()})
      if (joint && std::find(out.begin(), out.end(), *joint) == out.end()) out.push_back(*joint);
    if (counts_what_a_column_keeps()) out.push_back("count of what a column keeps");
    if (const auto word = groups_by_another_tables_key_alone()) out.push_back(*word);
    if (const auto word = lists_records_their_general_table_names()) out.push_back(*word);
    if (const auto word = groups_records_where_a_named_thing_is_asked()) out.push_back(*word);
    if (shows_one_value_of_many_per_group()) out.push_back("one value of many per group");
    if (averages_one_value_per_group()) out.push_back("an average of one value per group");
    if (groups_by_records_named_indefinitely()) out.push_back("a group of each record said to exist");
    if (shows_one_value_of_many_records()) out.push_back("one value of many records");
    if (joins_through_tables_no_word_names()) out.push_back("tables no word names");
    if (const auto summary = summary_no_word_asks()) out.push_back(*summary);
    else if (counts_the_one_record_each_refers_to()) out.push_back("count");
    if (const auto question = summarises_the_records_asked_for()) out.push_back(*question);
    if (groups_outside() && !grouping_asked() && (!group_keys_named() || groups_by_a_yes_no_column()))
      out.push_back("group");
    if (repeats_its_own_values()) out.push_back("what");
    if (shows_only_the_states_it_holds()) out.push_back("only the state held");
    if (answers_who_by_no_one()) out.push_back("who");
    if (shows_what_its_records_are_said_to_have()) out.push_back("what the records have");
    if (compares_a_records_number_with_a_measure() || numbers_other_records_than_named())
      out.push_back("the number of a record");
    if (compares_a_key_with_a_summary_of_it()) out.push_back("a key compared with a summary of keys");
    if (const auto word = another_reference_to_the_same_table_named();
        word && std::find(out.begin(), out.end(), *word) == out.end())
      out.push_back(*word);
    if (const auto role = names_someone_by_a_reference(); role && std::find(out.begin(), out.end(), *role) == out.end())
      out.push_back(*role);
    return out;
  }

  // The statement groups its outermost rows.
  bool groups_outside() const {
    return std::any_of(s_.columns.begin(), s_.columns.end(),
                       [](const ColumnUse& u) { return u.clause == Clause::GroupBy && u.query_depth == 0; });
  }

  // "the average salary per department", "the total of each region's
  // sales": the noun after the attribute is what the rows are grouped by,
  // and the attribute is summarised over the records of each group, which
  // need not be the group's own.
  bool summarised_per_group_of(std::size_t word, std::size_t group_noun) const {
    if (!groups_outside()) return false;
    bool per_group = false, summarised = false;
    for (const rd::Demand& d : r_.demands)
      for (const rd::Span& span : d.of) {
        per_group = per_group || ((d.construct == Construct::Group || d.construct == Construct::By) &&
                                  span.holds(group_noun));
        summarised = summarised || ((d.construct == Construct::Sum || d.construct == Construct::Average ||
                                     d.construct == Construct::Maximum || d.construct == Construct::Minimum ||
                                     d.construct == Construct::Extreme) &&
                                    span.holds(word));
      }
    return per_group && summarised;
  }

  // The noun of the phrase a preposition right after a word opens ("names
  // of the festivals", "nombres de los festivales"), or that of a word it is
  // listed with ("the names and towns of the festivals"); none when no such
  // noun.
  std::optional<std::size_t> owner_noun(std::size_t i) const {
    const std::vector<rd::Word>& words = r_.words;
    auto is_head = [&](std::size_t j, std::size_t head) { return words[j].head == static_cast<int>(head); };
    auto nmod_of = [&](std::size_t head) -> std::optional<std::size_t> {
      const std::size_t preposition = head + 1;
      if (preposition >= words.size() || words[preposition].pos != "ADP") return std::nullopt;
      for (std::size_t j = preposition + 1; j < words.size(); ++j) {
        if (words[j].pos != "NOUN") continue;
        // "the festivals" under the preposition, or under the word with the
        // preposition under it (the two ways parses attach it).
        if ((is_head(j, preposition) && is_head(preposition, head)) || (is_head(j, head) && is_head(preposition, j)))
          return j;
      }
      return std::nullopt;
    };
    if (auto own = nmod_of(i)) return own;
    // Shared by the last noun of the list when nothing stands between its
    // nouns but commas and the conjunction ("titles and years of", "titles,
    // years and budgets of"; not "titles and the count of").
    if (const std::optional<std::size_t> last = last_of_plain_list(i)) return nmod_of(*last);
    return std::nullopt;
  }

  // The noun compounded right before a noun ("film" of "the film names").
  std::optional<std::size_t> compound_before(std::size_t i) const {
    const std::vector<rd::Word>& words = r_.words;
    if (i == 0 || words[i - 1].pos != "NOUN" || words[i - 1].dep != "compound" ||
        words[i - 1].head != static_cast<int>(i) || r_.construct_word[i - 1])
      return std::nullopt;
    return i - 1;
  }

  // The last noun of the list the noun is in, when the list holds nouns
  // alone, commas and its conjunction; none when the noun is the last.
  std::optional<std::size_t> last_of_plain_list(std::size_t i) const {
    const std::vector<rd::Word>& words = r_.words;
    const auto in_list = [&](std::size_t j, std::size_t first) {
      return words[j].pos == "NOUN" && words[j].dep == "conj" && words[j].head == static_cast<int>(first) &&
             !r_.construct_word[j];
    };
    std::size_t first = i;
    if (words[i].dep == "conj" && words[i].head >= 0 && static_cast<std::size_t>(words[i].head) < i)
      first = static_cast<std::size_t>(words[i].head);
    std::optional<std::size_t> last;
    for (std::size_t j = first + 1; j < words.size(); ++j) {
      if (in_list(j, first)) {
        last = j;
        continue;
      }
      if ((words[j].pos == "PUNCT" && words[j].text == ",") || words[j].pos == "CCONJ") continue;
      break;
    }
    if (!last || *last <= i) return std::nullopt;
    return last;
  }

  // Whether a content word of the part other than word `i` names the table
  // or a column of it; a column by which it refers to one of the owner's
  // tables ("film_id" of "films") names the owner's, not its own.
  bool named_by_another_word(const std::string& table, std::size_t i,
                             const std::vector<NamedElement>& owner_tables) const {
    const auto refers_to_the_owner = [&](const NamedElement& e) {
      return !e.column.empty() && refers_to_one_of(ColumnRef{e.table, e.column}, owner_tables);
    };
    for (std::size_t j : r_.content) {
      if (j == i || j < in_.first || j > in_.last) continue;
      for (const NamedElement& e : binder_.named_by_word(j))
        if (same_table_name(e.table, table) && !refers_to_the_owner(e)) return true;
    }
    return false;
  }

  // Whether word `j` names the table itself.
  bool names_the_table(std::size_t j, const std::string& table) const {
    for (const NamedElement& e : binder_.named_by_word(j))
      if (e.column.empty() && same_table_name(e.table, table)) return true;
    return false;
  }

  // Whether the column is a reference of its table to one of the tables.
  bool refers_to_one_of(const ColumnRef& column, const std::vector<NamedElement>& tables) const {
    if (!in_.links_between) return false;
    for (const NamedElement& t : tables)
      for (const auto& [referring, referred] : in_.links_between(column.table, t.table))
        if (same_table_name(referring.table, column.table) && detail::lower(referring.column) == detail::lower(column.column))
          return true;
    return false;
  }

  // Whether `table` holds the key of one of the tables.
  bool table_refers_to_one_of(const std::string& table, const std::vector<NamedElement>& tables) const {
    if (!in_.links_between) return false;
    for (const NamedElement& t : tables)
      for (const auto& [referring, referred] : in_.links_between(table, t.table))
        if (same_table_name(referring.table, table) && same_table_name(referred.table, t.table)) return true;
    return false;
  }

  // Whether one of the tables refers to `other` (holds its key): the record
  // a member is, the maker of a car. A record that refers to them (a
  // company of a film), or one related through a table of links, is
  // another thing than theirs. Of the tables a noun names, those of the
  // fewest words count ("company" rather than "station_company" for
  // "companies").
  bool referred_by_one_of(const std::string& other, const std::vector<NamedElement>& tables) const {
    if (!in_.links_between) return false;
    std::size_t fewest = std::numeric_limits<std::size_t>::max();
    for (const NamedElement& t : tables) fewest = std::min(fewest, schema_loader::name_words(t.table).size());
    for (const NamedElement& t : tables) {
      if (schema_loader::name_words(t.table).size() > fewest) continue;
      if (same_table_name(t.table, other)) return true;
      for (const auto& [referring, referred] : in_.links_between(t.table, other))
        if (same_table_name(referring.table, t.table) && same_table_name(referred.table, other)) return true;
    }
    return false;
  }

  // "the names and head offices of the companies": the attribute belongs to
  // the noun of its "of" phrase. Where that noun's table has a column the
  // word names, the statement shows that column: the same word read as
  // another table's column (a manager's name) answers something else.
  std::vector<std::string> attributes_shown_of_another_table() const {
    std::vector<std::string> out;
    std::vector<ColumnRef> shown;
    for (const ColumnUse& u : s_.columns)
      if (u.clause == Clause::Select && u.query_depth == 0) shown.push_back(u.column);
    for (std::size_t i : r_.content) {
      if (i < in_.first || i > in_.last || r_.words[i].pos != "NOUN") continue;
      // A word naming records ("the accounts of each customer") is no attribute.
      if (!binder_.bind(rd::Span{i, i}).tables.empty()) continue;
      std::optional<std::size_t> owner = owner_noun(i);
      // "the film names": the noun compounded before it owns the attribute
      // as well, though an attribute written so may be the record's
      // reference to it ("the job id" of an employee).
      const bool compounded = !owner && (owner = compound_before(i));
      if (!owner) continue;
      const std::vector<NamedElement> owner_tables = binder_.bind(rd::Span{*owner, *owner}).tables;
      if (owner_tables.empty()) continue;
      std::vector<NamedElement> named, owned;
      for (const NamedElement& e : binder_.named_by_word(i))
        if (!e.column.empty()) (in_tables(e.table, owner_tables) ? owned : named).push_back(e);
      if (named.empty()) continue;
      const bool owned_shown = std::any_of(shown.begin(), shown.end(), [&](const ColumnRef& c) { return among(c, owned); });
      const bool other_shown = std::any_of(shown.begin(), shown.end(), [&](const ColumnRef& c) { return among(c, named); });
      // An owner with no such column may hold it in a record it refers to (a
      // member's name kept with the person it is): not in a record that
      // refers to it (the companies that made a film), nor in one related
      // through a table of links (the managers of a company's stations).
      // A table another word names ("the flight numbers of an airline")
      // is read for that word.
      if (owned.empty()) {
        const bool held_by_a_referred_record = std::any_of(shown.begin(), shown.end(), [&](const ColumnRef& c) {
          return among(c, named) && (referred_by_one_of(c.table, owner_tables) || named_by_another_word(c.table, i, owner_tables));
        });
        // Summarised per group of the owner, the attribute is of the records
        // that refer to it ("the average salary per department").
        const bool summarised_over_referring_records =
            summarised_per_group_of(i, *owner) && std::any_of(shown.begin(), shown.end(), [&](const ColumnRef& c) {
              return among(c, named) && table_refers_to_one_of(c.table, owner_tables);
            });
        // Summed or averaged whole, with no groups, the attribute is of the
        // records that refer to the owners held ("the total miles of the
        // truck Bluebell" over the truck's runs).
        const bool totalled_over_referring_records =
            !s_.grouped && std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
              return u.clause == Clause::Select && u.query_depth == 0 && among(u.column, named) &&
                     (has_summary(u.summaries, "sum") || has_summary(u.summaries, "avg")) &&
                     table_refers_to_one_of(u.column.table, owner_tables);
            });
        if (!other_shown || held_by_a_referred_record || summarised_over_referring_records ||
            totalled_over_referring_records)
          continue;
        hostkit::pn_log(2, "Attribute of a record its owner does not refer to: " + r_.words[i].text + " of " +
                               r_.words[*owner].text);
        out.push_back(r_.words[i].text);
        continue;
      }
      // A shown column of the table the noun compounded before the word
      // names ("the distributor names of the films") is read for it.
      const std::optional<std::size_t> compound = compound_before(i);
      const bool compound_names_its_table = compound && std::any_of(shown.begin(), shown.end(), [&](const ColumnRef& c) {
        return among(c, named) && names_the_table(*compound, c.table);
      });
      if (compound_names_its_table) continue;
      // Compounded, the word may name the record's reference to the owner
      // ("the job id" of an employee): the shown column refers to it.
      if (compounded && std::any_of(shown.begin(), shown.end(), [&](const ColumnRef& c) {
            return among(c, named) && refers_to_one_of(c, owner_tables);
          }))
        continue;
      if (other_shown && !owned_shown) {
        hostkit::pn_log(2, "Attribute of another table than its owner's: " + r_.words[i].text + " of " +
                               r_.words[*owner].text);
        out.push_back(r_.words[i].text);
      }
    }
    return out;
  }

  // "what are the perks of Elm House" answered by the rows of a table of
  // links (a house's id beside a perk's id): a table whose every column
  // refers to another table's records says nothing of its own, and the
  // words that named it are not answered by references alone: where the
  // links are all the statement shows, or where the word names other
  // tables too (the perks themselves) and nothing of any of them is shown.
  std::vector<std::string> records_shown_by_their_links_alone() const {
    std::vector<std::string> stars;
    bool only_stars = true;
    for (const ColumnUse& u : s_.columns) {
      if (u.clause != Clause::Select || u.query_depth != 0) continue;
      if (u.column.column != "*" || u.column.table.empty() || !u.summaries.empty()) {
        only_stars = false;
        continue;
      }
      if (std::none_of(stars.begin(), stars.end(), [&](const std::string& t) { return same_table_name(t, u.column.table); }))
        stars.push_back(u.column.table);
    }
    if (stars.empty() || !in_.links_between) return {};
    std::vector<std::string> out;
    const std::size_t end = std::min(in_.last + 1, r_.words.size());
    for (const std::string& table : stars) {
      if (!holds_links_alone(table)) continue;
      for (std::size_t k = in_.first; k < end; ++k) {
        const std::vector<NamedElement> named = binder_.named_by_word(k);
        const bool names_the_links = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
          return e.column.empty() && same_table_name(e.table, table);
        });
        if (!names_the_links) continue;
        bool names_another = false, another_shown = false;
        for (const NamedElement& e : named)
          if (e.column.empty() && !same_table_name(e.table, table)) {
            names_another = true;
            if (shows_a_column_of(e.table)) another_shown = true;
          }
        if ((only_stars && stars.size() == 1) || (names_another && !another_shown))
          if (std::find(out.begin(), out.end(), r_.words[k].text) == out.end()) out.push_back(r_.words[k].text);
      }
    }
    return out;
  }

  // Every column of the table refers to another table's records.
  bool holds_links_alone(const std::string& table) const {
    const std::vector<NamedElement>& columns = in_.naming->columns_of_table(table);
    if (columns.empty()) return false;
    for (const NamedElement& column : columns) {
      bool refers = false;
      for (const auto& [type, other] : in_.naming->tables()) {
        if (same_table_name(other, table)) continue;
        for (const auto& [referring, referred] : in_.links_between(table, other))
          if (same_table_name(referring.table, table) && detail::same_in_any_case(referring.column, column.column))
            refers = true;
        if (refers) break;
      }
      if (!refers) return false;
    }
    return true;
  }

  bool shows_a_column_of(const std::string& table) const {
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && same_table_name(u.column.table, table);
    });
  }

  std::vector<std::string> unmet() {
    std::vector<std::string> out = phrases_unanswered();
    for (std::string& words : records_shown_by_their_links_alone())
      if (std::find(out.begin(), out.end(), words) == out.end()) out.push_back(std::move(words));
    for (std::string& words : coordinated_questions_unanswered())
      if (std::find(out.begin(), out.end(), words) == out.end()) out.push_back(std::move(words));
    if (std::optional<std::string> words = first_question_unanswered())
      if (std::find(out.begin(), out.end(), *words) == out.end()) out.push_back(std::move(*words));
    for (std::string& word : attributes_shown_of_another_table())
      if (std::find(out.begin(), out.end(), word) == out.end()) out.push_back(std::move(word));
    for (const rd::Demand& d : r_.demands) {
      if (d.words.first < in_.first || d.words.last > in_.last) continue;
      if (met(d)) continue;
      if (hostkit::pn_log_enabled(2)) {
        std::string bound;
        for (const rd::Span& span : d.of) {
          const SpanBinding b = binder_.bind(span);
          bound += " [" + r_.text_of(span) + ":";
          for (const NamedElement& e : b.tables) bound += " " + e.table;
          for (const NamedElement& e : b.columns) bound += " " + e.table + "." + e.column;
          bound += "]";
        }
        hostkit::pn_log(2, "Demand unmet: " + r_.text_of(d.words) + bound);
      }
      const std::string words = r_.text_of(d.words);
      if (std::find(out.begin(), out.end(), words) == out.end()) out.push_back(words);
    }
    return out;
  }

 private:
  // ---------------------------------------------------------------- binding

  // The columns the demand's spans name, the likelier span first: those of
  // the first span that names any.
  std::vector<NamedElement> columns_of(const std::vector<rd::Span>& spans) const {
    for (const rd::Span& span : spans) {
      const SpanBinding b = binder_.bind(span);
      if (!b.columns.empty()) return b.columns;
    }
    return {};
  }

  // What a measure is kept in: the columns of the likeliest span that names
  // any, passing over a span that names the records themselves ("the 3
  // largest invoices", "tracks longer than ...": the invoices and the
  // tracks are no measure) and the keys of the tables its words name.
  // "the highest score" of a table scores keeping a column score: the noun
  // names the table and its measure alike, and the measure is what ranks.
  std::vector<NamedElement> measures_named_as_their_table(const SpanBinding& b) const {
    std::vector<NamedElement> out;
    for (const NamedElement& c : b.columns)
      if (in_tables(c.table, b.tables) && in_.naming->holds_numbers(c.table, c.column) &&
          !in_.naming->is_key(c.table, c.column) && schema_loader::column_named_as_its_table(c.column, c.table))
        out.push_back(c);
    return out;
  }

  std::vector<NamedElement> measure_columns_of(const std::vector<rd::Span>& spans) const {
    for (int pass = 0; pass < 2; ++pass)
      for (const rd::Span& span : spans) {
        const SpanBinding b = binder_.bind(span);
        if (pass == 0 && !b.tables.empty()) {
          if (std::vector<NamedElement> measures = measures_named_as_their_table(b); !measures.empty()) return measures;
          continue;
        }
        std::vector<NamedElement> out;
        for (const NamedElement& c : b.columns)
          if (!(in_tables(c.table, b.tables) && in_.naming->is_key(c.table, c.column))) out.push_back(c);
        if (!out.empty()) return out;
      }
    return {};
  }

  std::vector<NamedElement> tables_of(const std::vector<rd::Span>& spans) const {
    std::vector<NamedElement> out;
    for (const rd::Span& span : spans)
      for (const NamedElement& t : binder_.bind(span).tables) out.push_back(t);
    return out;
  }

  // Every column any of the spans names.
  std::vector<NamedElement> all_columns_of(const std::vector<rd::Span>& spans) const {
    std::vector<NamedElement> out;
    for (const rd::Span& span : spans)
      for (const NamedElement& c : binder_.bind(span).columns) out.push_back(c);
    return out;
  }

  // The tables the outermost query reads (a nested query's are its own).
  std::vector<std::string> outer_tables() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& table) {
      if (!table.empty() && std::none_of(out.begin(), out.end(), [&](const std::string& t) { return same_table_name(t, table); }))
        out.push_back(table);
    };
    for (const ColumnUse& u : s_.columns)
      if (u.query_depth == 0 && u.column.column != "*") add(u.column.table);
    for (const Comparison& c : s_.comparisons)
      if (c.query_depth == 0) {
        add(c.column.table);
        if (c.other_column) add(c.other_column->table);
      }
    return out;
  }

  // Every other table of the outer query is reached from the counted one
  // along references to single records (trips -> their stop, books -> their
  // publisher): the join holds one row per counted record.
  bool joins_only_to_one_record(const std::vector<std::string>& outer, const std::vector<NamedElement>& counted) const {
    if (!in_.links_between) return false;
    std::vector<std::string> reached;
    for (const std::string& t : outer)
      if (in_tables(t, counted)) reached.push_back(t);
    if (reached.empty()) return false;
    bool grew = true;
    while (grew && reached.size() < outer.size()) {
      grew = false;
      for (const std::string& t : outer) {
        if (std::any_of(reached.begin(), reached.end(), [&](const std::string& r) { return same_table_name(r, t); }))
          continue;
        for (const std::string& from : reached) {
          bool to_one = false;
          for (const auto& [referring, referred] : in_.links_between(from, t))
            if (same_table_name(referring.table, from) && same_table_name(referred.table, t) && joined_by(referring, referred))
              to_one = true;
          if (to_one) {
            reached.push_back(t);
            grew = true;
            break;
          }
        }
      }
    }
    return reached.size() == outer.size();
  }

  bool joined_by(const ColumnRef& a, const ColumnRef& b) const {
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && c.other_column && c.op == "=" &&
             ((same_column(c.column, a) && same_column(*c.other_column, b)) ||
              (same_column(c.column, b) && same_column(*c.other_column, a)));
    });
  }

  // The count demand whose words a span starts in ("the average number of
  // rooms": the average is of the count's noun).
  const rd::Demand* count_in(const rd::Span& span) const {
    for (const rd::Demand& d : r_.demands)
      if (d.construct == Construct::Count && d.words.first >= span.first && d.words.first <= span.last) return &d;
    for (const rd::Demand& d : r_.demands)
      if (d.construct == Construct::Count && d.words.first == span.last + 1) return &d;
    return nullptr;
  }

  // ---------------------------------------------------------------- the demands

  bool met(const rd::Demand& d) const {
    switch (d.construct) {
      case Construct::Count: return count_met(d);
      case Construct::Sum:
        return !summary_word_read_as_a_summary(d, "sum") &&
               (summary_met(d, "sum") || total_of_a_count(d) || names_a_column_used(d));
      case Construct::Average:
        return !summary_word_read_as_a_summary(d, "avg") && (summary_met(d, "avg") || names_a_column_used(d));
      case Construct::Maximum:
        return !summary_word_read_as_a_summary(d, "max") &&
               (ungrouped_summary_met(d, "max") || extreme_met(d, rd::End::High) || names_a_column_used(d));
      case Construct::Minimum:
        return !summary_word_read_as_a_summary(d, "min") &&
               (ungrouped_summary_met(d, "min") || extreme_met(d, rd::End::Low) || names_a_column_used(d));
      case Construct::Extreme:
        return (extreme_met(d, d.end) || extreme_value_met(d)) && !ranks_a_column_grouped_by_another(d);
      case Construct::Mode: return mode_met(d);
      case Construct::Limit:
        return !d.rows ||
               (s_.limit && *s_.limit == *d.rows && !limits_groups_not_records(d) && !tops_a_text_order(d));
      case Construct::Group: return group_met(d);
      case Construct::Distinct: return distinct_met(d);
      case Construct::Order: return order_met(d);
      case Construct::Comparison:
      case Construct::ComparisonAfter:
        return comparison_met(d) && (!ranks_a_column_grouped_by_another(d) || filters_rows_on_the_column_before(d));
      case Construct::Pattern: return pattern_met(d);
      case Construct::Negation: return negation_met(d);
      case Construct::Both: return both_met(d);
      case Construct::Either: return either_met(d);
      case Construct::Time: return shows_a_moment();
      case Construct::By: return !orders_one_summary_row_by(d) && !second_order_key_unmet(d);
      default: return true;
    }
  }

  // "ordered by cost and then by date": a "by" right after an order's
  // phrase, with no word of content between, orders by a second key, which
  // the statement must order by too.
  bool second_order_key_unmet(const rd::Demand& d) const {
    const rd::Demand* order = nullptr;
    for (const rd::Demand& o : r_.demands)
      if (o.construct == Construct::Order && o.words.last < d.words.first) order = &o;
    if (!order) return false;
    std::size_t end = order->words.last;
    for (const rd::Span& span : order->of) end = std::max(end, span.last);
    if (end >= d.words.first || d.words.first - end > 3) return false;
    for (std::size_t k = end + 1; k < d.words.first; ++k)
      if (std::find(r_.content.begin(), r_.content.end(), k) != r_.content.end()) return false;
    const std::vector<NamedElement> named = all_columns_of(d.of);
    // Words that bind no column of the statement: it must order by two keys
    // at least.
    if (named.empty())
      return std::count_if(s_.order.begin(), s_.order.end(), [](const OrderKey& key) { return key.query_depth == 0; }) < 2;
    return std::none_of(s_.order.begin(), s_.order.end(), [&](const OrderKey& key) {
      return key.query_depth == 0 && key.column && among(*key.column, named);
    });
  }

  // "how many parts exist by category": a summary of all the rows,
  // not grouped, is one row; ordering it by the column after "by" answers
  // nothing the words ask. What "by" names is grouped, shown, compared or
  // ordered over rows of their own ("sorted by age", "written by Ana").
  bool orders_one_summary_row_by(const rd::Demand& d) const {
    if (s_.grouped) return false;
    const std::vector<NamedElement> named = all_columns_of(d.of);
    if (named.empty()) return false;
    bool summarised = false, ordered = false, used_otherwise = false;
    for (const ColumnUse& u : s_.columns) {
      if (u.query_depth != 0) continue;
      if (u.clause == Clause::Select && !u.summaries.empty()) summarised = true;
      if (!among(u.column, named)) continue;
      (u.clause == Clause::OrderBy ? ordered : used_otherwise) = true;
    }
    return summarised && ordered && !used_otherwise;
  }

  // Of the tables a demand's words name, those its first span's head noun
  // names; all of them when the head names none.
  std::vector<NamedElement> tables_of_the_head(const std::vector<rd::Span>& spans,
                                               const std::vector<NamedElement>& tables) const {
    if (tables.size() < 2 || spans.empty()) return tables;
    std::vector<NamedElement> out;
    for (const NamedElement& e : binder_.named_by_word(spans.front().last))
      if (e.column.empty() && in_tables(e.table, tables)) out.push_back(e);
    return out.empty() ? tables : out;
  }

  // Of several tables the head noun names, those whose name ends in it
  // ("claims": ExpenseClaim, not ClaimStatus, whose records are states the
  // noun names only by whose states they are); all of them where none does.
  std::vector<NamedElement> tables_ending_in_the_head(const std::vector<rd::Span>& spans,
                                                      const std::vector<NamedElement>& tables) const {
    if (tables.size() < 2 || spans.empty()) return tables;
    std::vector<NamedElement> out;
    for (const NamedElement& e : tables)
      if (name_ends_in_word(e.table, spans.front().last)) out.push_back(e);
    return out.empty() ? tables : out;
  }

  // Whether the last word of the table's name, read as a person reads it,
  // is word `i` of the ask in one of its forms.
  bool name_ends_in_word(const std::string& table, std::size_t i) const {
    if (!in_.naming || i >= r_.words.size()) return false;
    const std::vector<std::string> name = schema_loader::read_name(table).singular_words;
    if (name.empty()) return false;
    const std::string last = lexicon::folded(detail::lower(name.back()));
    for (const std::string& form : in_.naming->forms_of(r_.words[i].text))
      if (lexicon::folded(detail::lower(form)) == last) return true;
    return false;
  }

  // "When was the depot opened?": a column of moments is shown.
  bool shows_a_moment() const {
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && u.column.column != "*" &&
             in_.naming->holds_moments(u.column.table, u.column.column);
    });
  }

  // The count said right after an extreme ("largest" of "the largest
  // number of seats").
  const rd::Demand* count_said_right_after(const rd::Demand& d) const {
    for (const rd::Demand& c : r_.demands)
      if (c.construct == Construct::Count && c.words.first == d.words.last + 1) return &c;
    return nullptr;
  }

  // The columns the noun said before a demand names, when that noun names
  // values of a column, not records: the nearest noun before it, unless a
  // noun before names the records ("the depot name and city with ...").
  std::vector<NamedElement> column_said_before(const rd::Demand& d) const {
    std::optional<std::size_t> noun;
    for (std::size_t k = d.words.first; k-- > 0 && k + 8 > d.words.first;) {
      if (r_.words[k].pos == "PUNCT") break;
      if (r_.words[k].pos != "NOUN" && r_.words[k].pos != "PROPN") continue;
      const std::vector<NamedElement> named_here = binder_.named_by_word(k);
      if (std::any_of(named_here.begin(), named_here.end(), [](const NamedElement& e) { return e.column.empty(); }))
        return {};
      if (!noun) noun = k;
    }
    if (!noun) return {};
    return binder_.named_by_word(*noun);
  }

  // "the department names ranked in the top 3" kept to the last three
  // names in the alphabet: a text ordered the other way holds no rank, and
  // the top of it answers no "top" of the ask.
  bool tops_a_text_order(const rd::Demand& d) const {
    if (d.end != rd::End::High) return false;
    bool any = false;
    for (const query::OrderFact& o : s_.order) {
      if (o.query_depth != 0) continue;
      if (!o.column || !o.summaries.empty() || !o.descending) return false;
      if (in_.naming->holds_numbers(o.column->table, o.column->column) ||
          in_.naming->holds_moments(o.column->table, o.column->column))
        return false;
      any = true;
    }
    return any;
  }

  // "the 3 longest rivers of each country": the limit is of records and the
  // group is of another column's values, so the first records of every group
  // are asked for; a grouped statement's limit keeps the first groups. The
  // limit's noun naming the grouped column ("the 3 countries with the most
  // rivers") or the table the groups are keyed in, it ranks the groups. A
  // grouping asked with a verb ("grouped by country") asks for the
  // statement's own groups, whose first ones the limit keeps.
  bool limits_groups_not_records(const rd::Demand& d) const {
    if (!s_.grouped || !in_.naming) return false;
    const std::vector<NamedElement> limited = tables_of(d.of);
    if (limited.empty()) return false;
    const std::vector<NamedElement> limited_columns = all_columns_of(d.of);
    std::vector<ColumnRef> keys;
    for (const ColumnUse& u : s_.columns)
      if (u.query_depth == 0 && u.clause == Clause::GroupBy) keys.push_back(u.column);
    for (const ColumnRef& k : keys)
      if (among(k, limited_columns) || (in_tables(k.table, limited) && in_.naming->is_key(k.table, k.column)))
        return false;
    return std::any_of(r_.demands.begin(), r_.demands.end(), [&](const rd::Demand& g) {
      if (g.construct != Construct::Group) return false;
      for (std::size_t k = g.words.first; k <= g.words.last && k < r_.words.size(); ++k)
        if (r_.words[k].pos == "VERB" || r_.words[k].pos == "ADJ" || r_.words[k].pos == "NOUN") return false;
      const std::vector<NamedElement> grouped = all_columns_of(g.of);
      return std::any_of(keys.begin(), keys.end(), [&](const ColumnRef& k) { return among(k, grouped); });
    });
  }

  // "the region that has the most stores", "regions with more than 2
  // stores": the records ranked are the values of a column, so the groups
  // are that column's; groups of another key with the column shown as their
  // largest value rank something else.
  bool ranks_a_column_grouped_by_another(const rd::Demand& d) const {
    if (!s_.grouped) return false;
    const std::vector<NamedElement> named = column_said_before(d);
    if (named.empty()) return false;
    bool grouped_by_it = false, shown_as_a_summary = false;
    for (const ColumnUse& u : s_.columns) {
      if (u.query_depth != 0 || !among(u.column, named)) continue;
      if (u.clause == Clause::GroupBy) grouped_by_it = true;
      if (u.clause == Clause::Select && (has_summary(u.summaries, "max") || has_summary(u.summaries, "min")))
        shown_as_a_summary = true;
    }
    return shown_as_a_summary && !grouped_by_it;
  }

  // "the number of riders of each team with a weight above 80": the
  // comparison keeps the rows whose own value of the column said before it
  // passes (a condition of the records, before any group), so the groups
  // rank nothing by it, whatever largest value is shown beside them.
  bool filters_rows_on_the_column_before(const rd::Demand& d) const {
    const std::vector<NamedElement> named = column_said_before(d);
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && c.clause == Clause::Where && c.summaries.empty() && !c.other_column &&
             !c.with_query && among(c.column, named);
    });
  }

  // "the number of employees" kept in a column of its own: the column
  // shown, summed, compared or ordered answers it ("the markets with a
  // number of cities under 300" of a column number_cities).
  bool answered_by_a_column_of_counts(const rd::Demand& d) const {
    if (d.distinct) return false;
    // "el número de pedido": in Spanish a number of one thing names it;
    // only a number of things counts them ("el número de pedidos"). English
    // says "the order number" for that, and "the number of staff" of a mass.
    if (rd::is_spanish_locale(r_.locale) && !d.of.empty() && d.of.front().last < r_.words.size() &&
        !r_.words[d.of.front().last].plural && !r_.words[d.of.front().last].pos.empty())
      return false;
    const auto named = all_columns_of(d.of);
    const bool total = says_a_total(d);
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      const bool stored_count = among_columns(u.column, in_.stored_count_columns);
      if (lists_the_counts_of_unnamed_records(u)) return false;
      // "the total number of berths on the barges": the counts kept per
      // record are added up, not listed one a row.
      if (total && !s_.grouped && u.clause == Clause::Select && u.summaries.empty()) return false;
      return !u.joins && (among(u.column, named) || stored_count) && !has_summary(u.summaries, "count") &&
             (u.clause == Clause::Select || u.clause == Clause::Where || u.clause == Clause::OrderBy ||
              has_summary(u.summaries, "sum")) &&
             (holds_a_count(u.column.column) || named_by_the_plural_it_counts(d, u.column) || stored_count ||
              is_the_figure_said_in_the_singular(d, u.column));
    });
  }

  // "the number of attendance" of a column attendance of a table
  // attendance: the noun in the singular names the figure the table is
  // named after, an amount; the records would be counted in the plural.
  bool is_the_figure_said_in_the_singular(const rd::Demand& d, const query::Column& column) const {
    if (d.of.empty() || !schema_loader::column_named_as_its_table(column.column, column.table) ||
        !in_.naming->holds_numbers(column.table, column.column) || in_.naming->is_key(column.table, column.column))
      return false;
    const std::vector<std::string> name = schema_loader::read_name(column.column).words;
    if (name.empty()) return false;
    const rd::Span& span = d.of.front();
    for (std::size_t k = span.first; k <= span.last && k < r_.words.size(); ++k)
      if (!r_.words[k].plural && lexicon::folded(r_.words[k].text) == lexicon::folded(name.back())) return true;
    return false;
  }

  // A count said as a total ("the total number of", "el número total de").
  bool says_a_total(const rd::Demand& d) const {
    const rd::Vocabulary& vocabulary = *rd::Vocabulary::of(r_.locale);
    for (std::size_t i = d.words.first; i <= d.words.last && i < r_.words.size(); ++i)
      if (vocabulary.is(Construct::Sum, r_.words[i].lower)) return true;
    return false;
  }

  // "the number of visits in 2019" over a table of figures per branch and
  // year that no noun of the ask names: the column listed row by row gives
  // one number per record nobody asked about, where the ask wants one
  // number of them all. Shown for records the ask names ("the number of
  // bunks of the barges"), for groups, or for the record called by its
  // name, the column answers.
  bool lists_the_counts_of_unnamed_records(const ColumnUse& u) const {
    if (u.clause != Clause::Select || u.query_depth != 0 || !u.summaries.empty() || s_.grouped || s_.limit)
      return false;
    return named_by_no_noun(u.column.table) && !holds_records_to_their_name(s_, u.column.table);
  }

  // "the number of bunks (of the barge Heron)" of a column bunks: a column
  // of numbers whose name ends in a plural noun the count is of keeps how
  // many of them. Asked for each record ("the number of bunks for each
  // barge"), the rows of another table that point to the record may be what
  // is counted as well: the column does not answer alone.
  bool named_by_the_plural_it_counts(const rd::Demand& d, const query::Column& column) const {
    const bool grouped = std::any_of(r_.demands.begin(), r_.demands.end(),
                                     [](const rd::Demand& g) { return g.construct == Construct::Group; });
    if (grouped || d.of.empty() || !in_.naming->holds_numbers(column.table, column.column) ||
        in_.naming->is_key(column.table, column.column))
      return false;
    const std::vector<std::string> name = schema_loader::read_name(column.column).words;
    if (name.empty()) return false;
    const std::string last = lexicon::folded(name.back());
    const rd::Span& span = d.of.front();
    for (std::size_t k = span.first; k <= span.last && k < r_.words.size(); ++k)
      if (r_.words[k].plural && lexicon::folded(r_.words[k].text) == last) return true;
    return false;
  }

  // A count shown that the part asks for nowhere: every count it asks for
  // is kept in a column of counts, and nothing else of it counts records
  // (no "most common", no "the most invoices", no count compared).
  bool counts_what_a_column_keeps() const {
    const bool shows_a_count = std::any_of(s_.columns.begin(), s_.columns.end(), [](const ColumnUse& u) {
      return u.clause == Clause::Select && u.query_depth == 0 && has_summary(u.summaries, "count");
    });
    if (!shows_a_count) return false;
    bool any = false;
    for (const rd::Demand& d : r_.demands) {
      if (d.words.first < in_.first || d.words.last > in_.last) continue;
      switch (d.construct) {
        case Construct::Count:
          if (!answered_by_a_column_of_counts(d)) return false;
          any = true;
          break;
        case Construct::Mode: return false;
        case Construct::Extreme:
          if (d.counts_following_noun) return false;
          break;
        case Construct::Comparison:
        case Construct::ComparisonAfter:
          if (d.unit && !binder_.bind(*d.unit).tables.empty()) return false;
          break;
        default: break;
      }
    }
    return any;
  }

  // "all kinds of tool and the number of them": the count is said of a word
  // pointing back to the values listed before it, each counted apart
  // ("list the tools, then count them" counts the records: one count).
  bool counts_what_it_points_back_to(const rd::Demand& d) const {
    if (!d.of.empty()) return false;
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (std::size_t k = d.words.last + 1; k < r_.words.size() && k <= d.words.last + 2; ++k) {
      if (vocabulary->is(Construct::Back, r_.words[k].lower)) return true;
      if (!is_function_word(r_.locale, r_.words[k].lower)) return false;
    }
    return false;
  }

  // The statement counts what a column holds, not records ("COUNT(kind)").
  bool counts_values_of_a_column() const {
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.query_depth == 0 && has_summary(u.summaries, "count") && u.column.column != "*" &&
             !in_.naming->is_key(u.column.table, u.column.column);
    });
  }

  // "how many Pier 4 sailings": the number after the count's noun ends a
  // name ("Pier 4") that qualifies the noun after it, whose records are the
  // ones counted. The noun after the number, where it names a table, and
  // none otherwise.
  std::optional<std::size_t> head_after_a_numbered_name(const rd::Demand& d) const {
    if (d.of.size() != 1) return std::nullopt;
    const std::size_t number = d.of.front().last + 1;
    if (number + 1 >= r_.words.size()) return std::nullopt;
    const bool numbered = std::any_of(r_.values.begin(), r_.values.end(), [&](const rd::WrittenValue& v) {
      return v.kind == rd::WrittenValue::Kind::Number && v.span.first == number && v.span.last == number;
    });
    if (!numbered) return std::nullopt;
    const std::size_t head = number + 1;
    if (r_.words[head].pos != "NOUN" || !r_.words[head].plural) return std::nullopt;
    const std::vector<NamedElement>& named = binder_.named_by_word(head);
    if (std::none_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); }))
      return std::nullopt;
    return head;
  }

  // The count's noun, as its lemma, is the text a condition of the
  // outermost query holds a column to ("drivers" of role = 'Driver').
  bool counts_records_its_noun_is_the_value_of(const rd::Demand& d) const {
    if (d.of.size() != 1 || d.of.front().size() != 1) return false;
    const rd::Word& noun = r_.words[d.of.front().first];
    if (noun.pos != "NOUN") return false;
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && !c.negated && !c.other_column && (c.op == "=" || c.op == "like") &&
             std::any_of(c.texts.begin(), c.texts.end(),
                         [&](const std::string& t) { return detail::lower(t) == noun.lemma; });
    });
  }

  bool counts_only_the_values_of_a_yes_no_column(const std::vector<const ColumnUse*>& counted) const {
    return in_.keeps_yes_or_no && !counted.empty() &&
           std::all_of(counted.begin(), counted.end(),
                       [&](const ColumnUse* u) { return u->distinct && in_.keeps_yes_or_no(u->column); });
  }

  bool count_met(const rd::Demand& d) const {
    if (const auto head = head_after_a_numbered_name(d)) {
      rd::Demand of_the_head = d;
      of_the_head.of = {rd::Span{*head, *head}};
      return count_met(of_the_head);
    }
    if (!every_count_shown()) return false;
    if (d.occurrences && counts_the_record_a_value_names()) return false;
    if (counts_what_it_points_back_to(d) && !s_.grouped && counts_values_of_a_column()) return false;
    const bool counts = s_.summaries.count("count") > 0;
    if (answered_by_a_column_of_counts(d) || counted_in_a_summarised_column(d)) return true;
    // "how many units were ordered": a count of no table's records is the
    // sum of what is counted in a column.
    if (!counts) return tables_of(d.of).empty() && s_.summaries.count("sum");
    auto columns = columns_of(d.of);
    auto tables = tables_of(d.of);
    // "how many drivers were hired" over staff whose role keeps "Driver",
    // beside shifts with a driver_no: the noun is the value the statement
    // holds its records to; a column of a table the statement does not read
    // names nothing it counts.
    if (tables.empty() && !columns.empty() && counts_records_its_noun_is_the_value_of(d)) {
      std::erase_if(columns, [&](const NamedElement& c) {
        return std::none_of(s_.tables.begin(), s_.tables.end(), [&](const std::string& t) { return same_table_name(t, c.table); });
      });
    }
    // "how many shop branches" of a key branch_id: the values of a key are
    // its records, one each.
    if (!columns.empty() && std::all_of(columns.begin(), columns.end(), [&](const NamedElement& c) {
          return identifies_its_records({c.table, c.column});
        })) {
      for (const NamedElement& c : columns)
        if (!in_tables(c.table, tables)) tables.push_back({c.table, ""});
      columns.clear();
    }
    std::vector<const ColumnUse*> counted;
    for (const ColumnUse& u : s_.columns)
      if (has_summary(u.summaries, "count") && !u.joins) counted.push_back(&u);
    // "how many pro runners" counted as the values of a yes/no column
    // Is_Pro: its two values are no answer to how many records are in the
    // state its word says.
    if (counts_only_the_values_of_a_yes_no_column(counted)) return false;
    // "how many advisors" where advisors are values of a column, not records
    // of a table: the values counted once each, as "how many different
    // countries" asks.
    // "the number of transactions" naming their table and the columns named
    // for them: a count of the column that identifies one record a row
    // counts the records.
    const bool counts_records_by_their_id =
        !d.distinct && std::any_of(counted.begin(), counted.end(), [&](const ColumnUse* u) {
          return !u->distinct && in_tables(u->column.table, tables) && among(u->column, columns) &&
                 identifies_its_records(u->column);
        });
    const bool values_counted =
        !counts_records_by_their_id && ((d.distinct && !counts_whole_records_of(tables, d.of)) ||
                                        (!columns.empty() && (tables.empty() || head_names_a_column(d.of))));
    if (values_counted) {
      return std::any_of(counted.begin(), counted.end(), [&](const ColumnUse* u) {
               return u->distinct && (columns.empty() || among(u->column, columns));
             }) ||
             (s_.distinct && !counted.empty());
    }
    // Records of the table the words name: every row counted, or its key
    // (once each where other tables are joined: a row of the join is no
    // record of it). A column that may be empty counts fewer records.
    if (tables.empty() || counted.empty()) return true;
    const std::vector<std::string> outer = outer_tables();
    const bool joined = outer.size() > 1 && !joins_only_to_one_record(outer, tables);
    // "the number of proprietor keys": the head noun says whose records are
    // counted when the words name several tables.
    const std::vector<NamedElement> counted_tables = tables_of_the_head(d.of, tables);
    return std::any_of(counted.begin(), counted.end(), [&](const ColumnUse* u) {
      // Every row of the one table read: its records are the ones counted.
      if (u->column.column == "*")
        return !joined &&
               !(outer.size() == 1 && !in_tables(outer.front(), tables_ending_in_the_head(d.of, counted_tables)));
      // A column the words name, of another table than the one whose records
      // are counted: over a join, each value once.
      if (!in_tables(u->column.table, counted_tables))
        return among(u->column, columns) && (u->distinct || outer.size() <= 1);
      const bool key = identifies_its_records(u->column);
      return key && (u->distinct || !joined);
    });
  }

  // The column names one record of its table a row: its key, or the id
  // named for its records in a table that marks no key, referring to no
  // other table's records by it.
  bool identifies_its_records(const query::Column& column) const {
    if (in_.naming->is_key(column.table, column.column)) return true;
    if (!in_.naming->identifies_records(column.table, column.column)) return false;
    if (!in_.links_between) return true;
    const auto named = [&](const query::Column& c) {
      return detail::lower(c.table) == detail::lower(column.table) &&
             detail::lower(c.column) == detail::lower(column.column);
    };
    for (const auto& [type, table] : in_.naming->tables())
      for (const auto& [referring, referred] : in_.links_between(column.table, table))
        if (named(referring) && !named(referred)) return false;
    return true;
  }

  // "how many times was <a title> borrowed": the times are the rows of
  // another table that refer to the record the value names (its loans), so
  // a count of the rows of the value's own table, no other joined and no
  // group, counts that record: one, whatever happened to it (and whether
  // related rows are required of it or not).
  bool counts_the_record_a_value_names() const {
    if (s_.grouped || !in_.links_between || !in_.naming) return false;
    const std::vector<std::string> outer = outer_tables();
    if (outer.size() != 1) return false;
    const std::string& table = outer.front();
    const bool names_a_record = std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.query_depth == 0 && !c.negated && !c.other_column && (!c.texts.empty() || !c.numbers.empty()) &&
             c.summaries.empty() && same_table_name(c.column.table, table);
    });
    if (!names_a_record) return false;
    for (const auto& [type, other] : in_.naming->tables()) {
      if (same_table_name(other, table)) continue;
      for (const auto& [referring, referred] : in_.links_between(other, table))
        if (same_table_name(referring.table, other) && same_table_name(referred.table, table)) return true;
    }
    return false;
  }

  // "how many different depots": the words name the records of the one
  // keyed table the statement counts whole.
  bool counts_whole_records_of(const std::vector<NamedElement>& tables, const std::vector<rd::Span>& spans) const {
    if (tables.empty() || head_names_a_column(spans) || s_.tables.size() != 1 || !in_tables(s_.tables.front(), tables))
      return false;
    return counts_one_keyed_table_whole(s_, *in_.naming);
  }

  // "the average number of seats" kept per record in a column of seats: the
  // count is said inside a summary of what a column holds, and that column
  // is summarised.
  bool counted_in_a_summarised_column(const rd::Demand& count) const {
    const auto named = all_columns_of(count.of);
    if (named.empty()) return false;
    for (const rd::Demand& d : r_.demands) {
      if (d.words.first < in_.first || d.words.last > in_.last) continue;
      if (d.construct != Construct::Sum && d.construct != Construct::Average && d.construct != Construct::Maximum &&
          d.construct != Construct::Minimum)
        continue;
      // "the mean number of seats": the summary's span may hold only
      // the head of the count's words ("number").
      const bool said_inside = std::any_of(d.of.begin(), d.of.end(), [&](const rd::Span& span) {
        return span.first <= count.words.first && count.words.first <= span.last;
      });
      if (!said_inside) continue;
      // The summary may stand in a nested query ("longer than the mean
      // number of laps").
      for (const ColumnUse& u : s_.columns)
        if (!u.joins && among(u.column, named) && !has_summary(u.summaries, "count") &&
            (has_summary(u.summaries, "sum") || has_summary(u.summaries, "avg") || has_summary(u.summaries, "max") ||
             has_summary(u.summaries, "min")))
          return true;
    }
    return false;
  }

  // "the number of pass types": the last word of the first span that
  // names a column names a column and no table (the words before it name
  // the column's table): values of the column, not records, are counted.
  bool head_names_a_column(const std::vector<rd::Span>& spans) const {
    for (const rd::Span& span : spans) {
      if (binder_.bind(span).columns.empty()) continue;
      const auto named = binder_.named_by_word(span.last);
      return std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return !e.column.empty(); }) &&
             std::none_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
    }
    return false;
  }

  // A summary of what the demand names: its column summarised by `f`. Each
  // demand of the same function needs a column of its own ("the maximum
  // and the minimum price" holds both of one column, but "the average age
  // and the average salary" two).
  // "the max temperature" of a column max_temperature: the summary word
  // is a word of the column's name, so the column itself answers and no
  // summary of it is asked.
  std::optional<NamedElement> column_named_with_the_word(const rd::Demand& d) const {
    for (const rd::Span& span : d.of) {
      if (span.first != d.words.last + 1) continue;
      // Of the columns the words after name, the one whose own name holds
      // the summary word ("Total Amount": total_amount, not invoice_amount).
      std::vector<NamedElement> holding;
      for (const NamedElement& column : binder_.bind(span).columns)
        if (column_name_holds_word(column.column, r_.words[d.words.first]) &&
            column_name_within(column.column, rd::Span{d.words.first, span.last}))
          holding.push_back(column);
      if (holding.size() == 1) return holding.front();
    }
    return std::nullopt;
  }

  // "the days with a maximum wind speed over 40" of columns
  // max_wind_speed, min_wind_speed: of the columns the words after the
  // summary word name, the one whose own name holds a word of that summary
  // ("max", "mean" for an average).
  std::optional<NamedElement> column_named_by_its_summary_word(const rd::Demand& d) const {
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (const rd::Span& span : d.of) {
      if (span.first != d.words.last + 1) continue;
      std::vector<NamedElement> holding;
      for (const NamedElement& column : binder_.bind(span).columns)
        for (const std::string& w : schema_loader::read_name(column.column).words)
          if (vocabulary->is(d.construct, detail::lower(w))) {
            holding.push_back(column);
            break;
          }
      if (holding.size() == 1) return holding.front();
    }
    return std::nullopt;
  }

  // The summary word names a column with the words after it, and the
  // statement summarises per group the ask never asked for (the maximum of
  // each date's one maximum temperature): the word was read as a summary.
  bool summary_word_read_as_a_summary(const rd::Demand& d, std::string_view f) const {
    if (in_.seeded || grouping_asked() || !column_named_by_its_summary_word(d)) return false;
    return groups_outside() && std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
             return u.query_depth == 0 && has_summary(u.summaries, f);
           });
  }

  // Every word of the column's name is written in the span (in one of
  // its forms).
  bool column_name_within(const std::string& column, const rd::Span& span) const {
    for (const std::string& name_word : schema_loader::read_name(column).singular_words) {
      bool written = false;
      for (std::size_t k = span.first; k <= span.last && !written; ++k) {
        const rd::Word& w = r_.words[k];
        for (const std::string& form : in_.naming->forms_of(w.lower))
          if (form == detail::lower(name_word)) written = true;
        written = written || detail::lower(name_word) == w.lemma;
      }
      if (!written) return false;
    }
    return true;
  }

  static bool column_name_holds_word(const std::string& column, const rd::Word& word) {
    for (const std::string& w : schema_loader::read_name(column).words)
      if (detail::lower(w) == word.lower || detail::lower(w) == word.lemma) return true;
    return false;
  }

  // "the mean tonnage of barges that made two voyages or more" grouped by
  // each barge, no group asked: a group holds one record of the
  // column's table, and a summary of it is that one value, no average of
  // the records.
  bool summarises_one_record_per_group(const ColumnUse& u) const {
    // "the average rating of each film" asks for it per group, whatever it holds.
    if (u.query_depth != 0 || demands_in_part(Construct::Group) || demands_in_part(Construct::By)) return false;
    return groups_by_a_key_of(u.column.table, outer_group_keys());
  }

  bool summary_met(const rd::Demand& d, std::string_view f) const {
    // "the total of the invoices" over a column named total.
    for (const NamedElement& column : binder_.named_by_word(d.words.first))
      if (!column.column.empty() && d.words.size() == 1)
        for (const ColumnUse& u : s_.columns)
          if (!u.joins && same_column(u.column, column) && has_summary(u.summaries, f) &&
              !summarises_one_record_per_group(u))
            return true;
    if (const auto named = column_named_with_the_word(d)) {
      // Summed or averaged only where the ask groups the rows.
      const bool grouping = in_.seeded || demands_in_part(Construct::Group) || demands_in_part(Construct::By);
      for (const ColumnUse& u : s_.columns)
        if (!u.joins && same_column(u.column, *named) && has_summary(u.summaries, f) && !grouping) return false;
      return std::any_of(s_.columns.begin(), s_.columns.end(),
                         [&](const ColumnUse& u) { return !u.joins && same_column(u.column, *named); });
    }
    // "the minimum number of floors": the summary is of what the count is
    // of, where those words name a column; the count's own head ("number")
    // names no column then.
    std::vector<rd::Span> spans = d.of, counted;
    for (const rd::Span& span : d.of)
      if (const rd::Demand* count = count_in(span)) {
        spans.insert(spans.end(), count->of.begin(), count->of.end());
        counted.insert(counted.end(), count->of.begin(), count->of.end());
      }
    const auto counted_columns = columns_of(counted);
    const auto columns = counted_columns.empty() ? columns_of(spans) : counted_columns;
    bool any = false;
    for (const ColumnUse& u : s_.columns) {
      if (!has_summary(u.summaries, f) || u.joins || summarises_one_record_per_group(u)) continue;
      any = true;
      if (columns.empty() || among(u.column, columns)) return true;
    }
    // A count summed or averaged as a column: "the average number of rooms".
    return any && columns.empty();
  }

  // "how many bookings are there in total", "the total count of enzymes":
  // the total of a count is the count.
  // "how many berths do the barges have in total" over a column berths: the count
  // is the sum of the column that keeps how many, and the total is that sum.
  bool total_of_a_count(const rd::Demand& d) const {
    // "the largest total market cap" beside "the total number of firms": a
    // total said of a column of numbers is its sum, whatever is counted.
    std::vector<rd::Span> said_of;
    for (const rd::Span& span : d.of)
      if (!in_what_is_counted(span.first) && !in_what_is_counted(span.last)) said_of.push_back(span);
    for (const NamedElement& c : measure_columns_of(said_of))
      if (!c.column.empty() && in_.naming->holds_numbers(c.table, c.column) && !in_.naming->is_key(c.table, c.column))
        return false;
    const bool summed = s_.summaries.count("sum") > 0;
    if (!s_.summaries.count("count") && !summed) return false;
    return std::any_of(r_.demands.begin(), r_.demands.end(), [&](const rd::Demand& other) {
      if (other.construct != Construct::Count || other.words.first < in_.first || other.words.last > in_.last ||
          &other == &d)
        return false;
      return s_.summaries.count("count") || answered_by_a_column_of_counts(other);
    });
  }

  // "the Line Total", "la fecha máxima" of a column named so: the summary
  // word and the noun right before it name one column, which is used.
  bool names_a_column_with_the_noun_before(const rd::Demand& d) const {
    if (d.words.first == 0) return false;
    std::size_t first = d.words.first;
    while (first > 0 && !r_.words[first - 1].quoted && !r_.construct_word[first - 1] &&
           (r_.words[first - 1].pos == "NOUN" || r_.words[first - 1].pos == "PROPN" || r_.words[first - 1].pos == "ADJ"))
      --first;
    if (first == d.words.first) return false;
    const rd::Span whole{first, d.words.last};
    const SpanBinding b = binder_.bind(whole);
    for (const NamedElement& column : b.columns) {
      bool all = true;
      for (std::size_t k = whole.first; k <= whole.last && all; ++k) {
        const auto named = binder_.named_by_word(k);
        all = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) { return same_element(e, column); });
      }
      if (all && any_used({column})) return true;
    }
    return false;
  }

  // "the total score", "the average price" kept in a column of that name:
  // the summary word is a word of the column's name, and the column is used.
  bool names_a_column_used(const rd::Demand& d) const {
    if (names_a_column_with_the_noun_before(d)) return true;
    // "el Total de la línea": the word and what it is said of name one
    // column, the word itself among its names, and the column is used.
    const auto named_by_the_word = binder_.named_by_word(d.words.first);
    // "the receipts with a total over 100": said of nothing, the word is
    // the column a condition compares as it is kept.
    if (d.of.empty())
      for (const Comparison& c : s_.comparisons)
        if (c.query_depth == 0 && c.summaries.empty() && !c.other_column && !c.with_query &&
            std::any_of(named_by_the_word.begin(), named_by_the_word.end(), [&](const NamedElement& e) {
              return !e.column.empty() && same_column(c.column, e);
            }))
          return true;
    for (const rd::Span& span : d.of) {
      const rd::Span whole{std::min(span.first, d.words.first), std::max(span.last, d.words.last)};
      if (whole.size() > span.size() + d.words.size() + 2) continue;
      const SpanBinding with = binder_.bind(whole);
      if (with.columns.size() != 1) continue;
      const NamedElement& column = with.columns.front();
      if (std::none_of(named_by_the_word.begin(), named_by_the_word.end(),
                       [&](const NamedElement& e) { return same_element(e, column); }))
        continue;
      if (any_used({column})) return true;
    }
    return false;
  }

  // "the highest elevation", "the oldest age": the value at the measure's
  // end, a maximum or minimum of what the demand names.
  bool extreme_value_met(const rd::Demand& d) const {
    if (d.counts_following_noun || d.rows || said_of_the_records_before(d)) return false;
    // "the latest premiere year": the column named after the superlative is
    // the one measured, before the columns of moments its own word reads as.
    // Where no such column is the statement's extreme ("the cheapest week
    // pass", whose words name no measure), the superlative's own word says
    // what it measures (a price).
    std::vector<rd::Span> named_apart;
    for (const rd::Span& span : d.of)
      if (span.first > d.words.last || span.last < d.words.first) named_apart.push_back(span);
    if (!named_apart.empty() && extreme_of_columns_met(d, measure_columns_of(named_apart))) return true;
    return extreme_of_columns_met(d, measure_columns_of(d.of));
  }

  // The statement takes the extreme the demand asks of one of `columns`.
  bool extreme_of_columns_met(const rd::Demand& d, const std::vector<NamedElement>& columns) const {
    if (columns.empty()) return false;
    for (const ColumnUse& u : s_.columns) {
      if (u.query_depth != 0 || u.joins || !among(u.column, columns)) continue;
      const bool moments = in_.naming->holds_moments(u.column.table, u.column.column);
      // "the best crop" as the last crop in the alphabet: words have no
      // high or low end, a number or a moment has.
      if (!moments && !in_.naming->holds_numbers(u.column.table, u.column.column)) continue;
      // "the best place" of a column of places in a ranking: its first
      // place is its smallest number, which end is meant is not said.
      if (!moments && !time_end(d.end) && holds_a_position(u.column.column)) return false;
      const std::optional<int> wanted =
          end_of_a_speed(d, u.column, rd::end_direction(d.end == rd::End::None ? rd::End::High : d.end, moments));
      if (!wanted) return false;
      if ((*wanted > 0 && has_summary(u.summaries, "max")) || (*wanted < 0 && has_summary(u.summaries, "min")))
        return true;
    }
    return false;
  }

  // "the broker with the highest fee", "the ship that has the
  // greatest tonnage": the superlative picks records of the noun before
  // it, whose extreme value alone names none of them.
  bool said_of_the_records_before(const rd::Demand& d) const {
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    std::size_t k = d.words.first;
    // "with the very highest": articles and adverbs before the superlative.
    while (k > 0 && (r_.words[k - 1].pos == "DET" || r_.words[k - 1].pos == "ADV" ||
                     vocabulary->is(Construct::Definite, r_.words[k - 1].lower)))
      --k;
    if (k < 2 || !is_word_of_class(r_.locale, WordClass::Having, r_.words[k - 1].lower)) return false;
    std::size_t noun = k - 2;
    if (is_word_of_class(r_.locale, WordClass::Relative, r_.words[noun].lower) && noun > 0) --noun;
    for (const NamedElement& e : binder_.named_by_word(noun)) {
      if (e.column.empty() &&
          std::any_of(s_.tables.begin(), s_.tables.end(), [&](const std::string& t) { return same_table_name(t, e.table); }))
        return true;
      // "the sector with the highest market value" over groups of a
      // sector column: the superlative picks one of the groups.
      if (!e.column.empty() && std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
            return u.clause == Clause::GroupBy && u.query_depth == 0 && same_column(u.column, e);
          }))
        return true;
    }
    return false;
  }

  // "the most common city": the groups of the value ranked by how many
  // records they hold, in the direction asked, the top picked.
  bool mode_met(const rd::Demand& d) const {
    const bool picks_rows = s_.limit.has_value() || s_.having;
    if (!picks_rows || !s_.grouped) return false;
    const auto columns = columns_of(d.of);
    const bool grouped_by_it = columns.empty() || std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && among(u.column, columns);
    }) || std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && in_tables(u.column.table, tables_of(d.of));
    });
    if (!grouped_by_it) return false;
    for (const OrderKey& key : s_.order) {
      if (key.query_depth != 0 || !has_summary(key.summaries, "count")) continue;
      return (d.end == rd::End::Low) != key.descending;
    }
    return false;
  }

  // Which end the statement takes of a measure: +1 the high end (a
  // descending order, a maximum), -1 the low one; 0 when it takes none.
  int end_taken(const OrderKey& key) const { return key.descending ? 1 : -1; }

  bool extreme_met(const rd::Demand& d, rd::End end) const {
    // The rows at one end: an order of the measure with a limit, the rows
    // equal to its extreme (ties kept), or the groups with the best measure.
    const bool picks_rows = s_.limit.has_value() || s_.having ||
                            std::any_of(s_.comparisons.begin(), s_.comparisons.end(),
                                        [](const Comparison& c) { return c.with_query; });
    // "the cheapest tools", "the builders with the most designs": records
    // of a plural, no number said, ranked whole in the direction asked.
    const bool ranks_a_list =
        d.construct == Construct::Extreme && !d.rows && !opens_with_a_question_word() && ranks_plural_records(d);
    if (!picks_rows && d.construct == Construct::Extreme && !ranks_a_list) return false;
    if (d.rows && (!s_.limit || *s_.limit != *d.rows)) return false;
    // "the vehicle with the most seats" where the seats are a column
    // (num_seats): the column measures, no count of records.
    // "the biggest number of berths" where a column keeps the number: the
    // column measures.
    const rd::Demand* count_after = count_said_right_after(d);
    const bool kept_count = count_after && !all_columns_of(count_after->of).empty() &&
                            answered_by_a_column_of_counts(*count_after);
    const bool counts = d.counts_following_noun && !kept_count &&
                        (!tables_of(d.of).empty() || count_after ||
                         std::any_of(d.of.begin(), d.of.end(), [&](const rd::Span& s) { return count_in(s) != nullptr; }));
    const auto columns = counts ? std::vector<NamedElement>{}
                         : kept_count ? all_columns_of(count_after->of)
                                      : measure_columns_of(d.of);
    const auto tables = counts ? tables_of(d.of) : std::vector<NamedElement>{};
    const std::optional<ColumnRef> picked = column_picked_by_its_extreme();
    for (const OrderKey& key : s_.order) {
      if (key.query_depth != 0) continue;
      // "the choir with the highest mean score" as one row of summaries
      // of every record: ordered by a summary, a statement with no groups
      // ranks nothing, and no record is picked.
      if (!key.summaries.empty() && !s_.grouped) continue;
      // Rows picked as those equal to a column's extreme are picked by that
      // column, whatever else orders them.
      if (picked && key.column && !(same_table_name(key.column->table, picked->table) &&
                                    detail::lower(key.column->column) == detail::lower(picked->column)))
        continue;
      const bool counted = has_summary(key.summaries, "count");
      bool measures = false;
      // "the most bookings" counts bookings: a count of the trips the
      // bookings are joined through ranks by something else.
      if (counts) measures = counted && (!key.column || tables.empty() || counts_one_of(*key.column, tables));
      else if (key.column)
        measures = !columns.empty() && among(*key.column, columns) && measures_an_end(end, *key.column) &&
                   !names_what_most_counts(d, *key.column);
      // "the newest band", "the oldest member": the one column of moments
      // (or of ages) of the records measures time, whatever it is named.
      if (!measures && key.column && !counted) measures = measures_time(d, end, *key.column);
      if (measures && key.column && !counted && names_another_column_with_the_noun_after(d, *key.column)) continue;
      if (!measures) continue;
      if (key.column && !counted && !time_end(end) && holds_a_position(key.column->column)) return false;
      const bool moments = key.column && (in_.naming->holds_moments(key.column->table, key.column->column) ||
                                          (time_end(end) && keeps_no_moments(key.column->table) &&
                                           in_.naming->is_key(key.column->table, key.column->column)));
      int wanted = rd::end_direction(end == rd::End::None ? rd::End::High : end, moments && !counted);
      if (key.column && !counted) {
        const std::optional<int> turned = end_of_a_speed(d, *key.column, wanted);
        if (!turned) return false;
        wanted = *turned;
      }
      if (wanted != 0 && end_taken(key) != wanted) return false;
      return true;
    }
    // A summary of the measure ("the maximum price" as MAX(price)) meets
    // "maximum"/"minimum" without rows picked.
    return false;
  }

  // A count of the rows joined (COUNT(*)) counts those of a table that
  // refers to every other table of the statement: each row joined is one
  // of its rows ("the most ratings" of a link table keyed by nothing).
  bool joined_rows_are_those_of(const std::string& table) const {
    if (!in_.links_between) return false;
    for (const std::string& other : s_.tables) {
      if (same_table_name(other, table)) continue;
      const auto links = in_.links_between(table, other);
      if (std::none_of(links.begin(), links.end(), [&](const std::pair<ColumnRef, ColumnRef>& link) {
            return same_table_name(link.first.table, table) && same_table_name(link.second.table, other);
          }))
        return false;
    }
    return true;
  }

  // A count of this column counts records of one of the tables: it is their
  // column, or one that refers to them (the course_id of an enrolment).
  bool counts_one_of(const ColumnRef& column, const std::vector<NamedElement>& tables) const {
    if (column.table.empty() && column.column == "*")
      return std::any_of(tables.begin(), tables.end(),
                         [&](const NamedElement& t) { return joined_rows_are_those_of(t.table); });
    if (in_tables(column.table, tables)) return true;
    if (!in_.links_between) return true;
    for (const NamedElement& t : tables)
      for (const auto& [referring, referred] : in_.links_between(column.table, t.table))
        if (same_table_name(referring.table, column.table) && same_table_name(referred.table, t.table) &&
            detail::lower(referring.column) == detail::lower(column.column))
          return true;
    return false;
  }

  // "the most call-outs" counts records, or reads a number kept in a column
  // ("the most seats" of num_seats): a column of words the noun happens to
  // share a word with (a call sign) keeps no amount to be most of.
  bool names_what_most_counts(const rd::Demand& d, const ColumnRef& column) const {
    return d.counts_following_noun && !in_.naming->holds_numbers(column.table, column.column) &&
           !in_.naming->holds_moments(column.table, column.column);
  }

  // "the oldest guest" ranks by an age or a moment: a column of names the
  // ask happens to mention ("which last name ...") measures no age.
  bool measures_an_end(rd::End end, const ColumnRef& column) const {
    if (!time_end(end)) return true;
    const bool age = end == rd::End::Older || end == rd::End::Younger;
    return in_.naming->holds_moments(column.table, column.column) ||
           (age && among(column, binder_.named_by_age())) || in_.naming->is_key(column.table, column.column);
  }

  // The column whose extreme picks the rows ("price = (SELECT MAX(price)
  // ...)"), when a comparison with a nested query does.
  std::optional<ColumnRef> column_picked_by_its_extreme() const {
    for (const Comparison& c : s_.comparisons)
      if (c.with_query && c.query_depth == 0 && c.op == "=" && c.summaries.empty() && !c.negated) return c.column;
    return std::nullopt;
  }

  static bool time_end(rd::End end) {
    return end == rd::End::Later || end == rd::End::Earlier || end == rd::End::Older || end == rd::End::Younger;
  }

  bool keeps_no_moments(const std::string& table) const {
    for (const NamedElement& c : in_.naming->columns_of_table(table))
      if (in_.naming->holds_moments(c.table, c.column)) return false;
    return true;
  }

  // A column that measures what a time end ("newest", "earliest") or an age
  // end ("oldest") points at, when no word names one: the only column of
  // moments of its table (for ages also a column of ages).
  // "the most new members" beside a column NEW_MEMBERS: the adjective after
  // "most" and the noun after it are words of the name of a column the
  // statement uses, so "most" asks for the largest of that column, not for
  // the newest record: an order of another column meets nothing.
  bool names_another_column_with_the_noun_after(const rd::Demand& d, const ColumnRef& ordered) const {
    const std::size_t adjective = d.words.last;
    if (d.words.first == adjective || adjective + 1 >= r_.words.size()) return false;
    const std::vector<std::string> adjective_forms = in_.naming->forms_of(r_.words[adjective].text);
    const std::vector<std::string> noun_forms = in_.naming->forms_of(r_.words[adjective + 1].text);
    const auto among_forms = [](const std::vector<std::string>& forms, const std::string& word) {
      return std::find(forms.begin(), forms.end(), lexicon::folded(word)) != forms.end();
    };
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.query_depth != 0 || u.joins || (same_table_name(u.column.table, ordered.table) &&
                                             detail::lower(u.column.column) == detail::lower(ordered.column)))
        return false;
      const std::vector<std::string> words = schema_loader::read_name(u.column.column).singular_words;
      for (std::size_t k = 0; k + 1 < words.size(); ++k)
        if (among_forms(adjective_forms, words[k]) && among_forms(noun_forms, words[k + 1])) return true;
      return false;
    });
  }

  bool measures_time(const rd::Demand&, rd::End end, const ColumnRef& column) const {
    const bool time = end == rd::End::Later || end == rd::End::Earlier;
    const bool age = end == rd::End::Older || end == rd::End::Younger;
    if (!time && !age) return false;
    if (age && among(column, binder_.named_by_age())) return true;
    int moments = 0;
    for (const NamedElement& c : in_.naming->columns_of_table(column.table))
      if (in_.naming->holds_moments(c.table, c.column)) ++moments;
    // A table that keeps no moments: its records were numbered as they
    // came, so its key tells the latest from the earliest.
    if (moments == 0) return in_.naming->is_key(column.table, column.column);
    return moments == 1 && in_.naming->holds_moments(column.table, column.column);
  }

  // The superlative is said of records in the plural ("the cheapest tools",
  // "the builders with the most designs").
  // "Which kilns have the hottest firing?": a question
  // asks which records are at the end, as "which tools are the cheapest?"
  // does; only a command ("show the cheapest tools") lists them ranked whole.
  bool opens_with_a_question_word() const {
    for (const rd::Word& w : r_.words) {
      if (w.pos == "PUNCT") continue;
      return w.tag == "WDT" || w.tag == "WP" || is_a_what_question_read_as_a_command(w);
    }
    return false;
  }

  bool ranks_plural_records(const rd::Demand& d) const {
    // The records said before ("the customers with the highest credit
    // limit"), else the noun after ("the cheapest tools").
    for (std::size_t k = d.words.first; k-- > 0 && k + 6 > d.words.first;) {
      if (r_.words[k].pos == "PUNCT" || r_.words[k].pos == "VERB" || verb_parsed_as_a_plural(k)) break;
      if (r_.words[k].pos == "NOUN" && r_.words[k].plural) return true;
    }
    if (!d.counts_following_noun)
      for (std::size_t k = d.words.last + 1; k < r_.words.size() && k <= d.words.last + 3; ++k)
        if (r_.words[k].pos == "NOUN" || r_.words[k].pos == "PROPN")
          return r_.words[k].plural && !names_the_measure(d, k);
    return false;
  }

  // The noun after the extreme is the measure's own word, a column's, not
  // the records ranked ("which type has the most valid days" of a column
  // valid_days): the records were named before, one of them asked for.
  bool names_the_measure(const rd::Demand& d, std::size_t k) const {
    for (const rd::Span& span : d.of)
      if (span.holds(k)) {
        const SpanBinding b = binder_.bind(span);
        return b.tables.empty() && !b.columns.empty();
      }
    return false;
  }

  // "which letter mentions Ada the most times": a plural noun the parse
  // roots the sentence at, right after the singular noun a question word
  // opens, is the verb of that noun (-s of the third person); the records
  // asked for are the one noun, no plural list.
  bool verb_parsed_as_a_plural(std::size_t k) const {
    if (k < 2 || r_.words[k].pos != "NOUN" || !r_.words[k].plural || r_.words[k].dep != "ROOT") return false;
    const rd::Word& noun = r_.words[k - 1];
    const rd::Word& question = r_.words[k - 2];
    return noun.pos == "NOUN" && !noun.plural && (question.tag == "WDT" || question.tag == "WP");
  }

  bool group_met(const rd::Demand& d) const {
    // "for each party, its theme": a listing per record asks for no group
    // unless something is summarised.
    if (s_.summaries.empty() && !s_.grouped) return true;
    if (opens_the_name_of_a_used_column(d)) return true;
    if (stands_inside_the_name_of_a_used_column(d)) return true;
    if (!s_.grouped) return s_.summaries.empty();
    if (groups_by_the_period_it_names(d)) return true;
    const auto columns = all_columns_of(d.of);
    const auto tables = tables_of(d.of);
    if (columns.empty() && tables.empty()) return true;
    if (groups_records_of_a_kind(d)) return false;
    if (groups_by_a_column_named_with_the_word(d)) return false;
    const bool grouped_so = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && (among(u.column, columns) || in_tables(u.column.table, tables));
    });
    return grouped_so && each_listed_key_grouped(d, columns);
  }

  // "how many sessions per year" grouped by the year of a column of moments:
  // the one word after the group word names the period, whatever column of
  // the schema its word also names (a birth year of the clients).
  bool groups_by_the_period_it_names(const rd::Demand& d) const {
    if (d.of.empty() || d.of.front().first != d.of.front().last || d.of.front().first >= r_.words.size()) return false;
    const auto unit = data_substrate::read_period_unit(r_.words[d.of.front().first].lower);
    if (!unit || unit->adjective) return false;
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.clause == Clause::GroupBy && u.query_depth == 0 &&
             in_.naming->holds_moments(u.column.table, u.column.column);
    });
  }

  // "the most hours per week" grouped by a column hours_per_week: the
  // group word is a word of the column's own name, which keeps a number
  // per record; grouping by that number groups by no week.
  bool groups_by_a_column_named_with_the_word(const rd::Demand& d) const {
    const std::string& word = r_.words[d.words.first].lower;
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.clause != Clause::GroupBy || u.query_depth != 0) return false;
      const std::vector<std::string> name = schema_loader::read_name(u.column.column).words;
      return name.size() >= 3 && std::find(name.begin() + 1, name.end() - 1, word) != name.end() - 1;
    });
  }

  // "the highest price per metre" of a column price_per_metre, not grouped
  // by: the group word stands inside the column's name, written whole around
  // it; it asks for no group.
  bool stands_inside_the_name_of_a_used_column(const rd::Demand& d) const {
    if (d.words.first != d.words.last) return false;
    const std::size_t at = d.words.first;
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.joins || u.clause == Clause::GroupBy || u.column.column == "*") return false;
      const std::vector<std::string> name = schema_loader::read_name(u.column.column).words;
      for (std::size_t p = 1; p + 1 < name.size(); ++p) {
        if (detail::lower(name[p]) != r_.words[at].lower || at < p || at - p + name.size() > r_.words.size()) continue;
        if (column_name_within(u.column.column, rd::Span{at - p, at - p + name.size() - 1})) return true;
      }
      return false;
    });
  }

  // "the largest group head count" of a column group_head_count: the group
  // word is the first of the column's name, written whole with the words it
  // is said of; it asks for no group.
  bool opens_the_name_of_a_used_column(const rd::Demand& d) const {
    if (d.words.first != d.words.last || d.of.empty() || d.of.front().first != d.words.last + 1) return false;
    const rd::Span named{d.words.first, d.of.front().last};
    const rd::Word& word = r_.words[d.words.first];
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      if (u.joins || u.clause == Clause::GroupBy || u.column.column == "*") return false;
      const std::vector<std::string> name = schema_loader::read_name(u.column.column).singular_words;
      return !name.empty() && detail::lower(name.front()) == word.lower && column_name_within(u.column.column, named);
    });
  }

  // "per region and carrier": every noun the group's noun is listed
  // with is a key of the groups too, a column it names or, for records, a
  // column of their table other than those of the first noun.
  bool each_listed_key_grouped(const rd::Demand& d, const std::vector<NamedElement>& first_columns) const {
    const std::vector<rd::Word>& words = r_.words;
    for (const rd::Span& span : d.of)
      for (std::size_t j = span.last + 1; j < words.size(); ++j) {
        // Right after the conjunction: "each country and the largest berths"
        // lists what is shown, not a key.
        if (words[j].pos != "NOUN" || words[j].dep != "conj" || words[j].head < 0 ||
            !span.holds(static_cast<std::size_t>(words[j].head)) || r_.construct_word[j] ||
            words[j - 1].pos != "CCONJ")
          continue;
        const SpanBinding b = binder_.bind(rd::Span{j, j});
        if (b.empty()) continue;
        const bool grouped = std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
          if (u.clause != Clause::GroupBy || u.query_depth != 0) return false;
          if (among(u.column, b.columns)) return true;
          return b.columns.empty() && in_tables(u.column.table, b.tables) && !among(u.column, first_columns);
        });
        if (!grouped) return false;
      }
    return true;
  }

  // The columns of a group's span named by its head noun, last in English
  // ("allergy_type" of "each allergy type"), first in Spanish ("clase de
  // deporte" of "clase_deporte"); "each department" names the departments
  // by their columns of other heads ("dept_address").
  std::vector<NamedElement> kinds_named(const rd::Demand& d) const {
    std::vector<NamedElement> out;
    const bool head_first = rd::is_spanish_locale(r_.locale);
    for (const rd::Span& span : d.of) {
      const rd::Word& head = r_.words[head_first ? span.first : span.last];
      for (const NamedElement& e : all_columns_of({span})) {
        const std::vector<std::string> words = schema_loader::read_name(e.column).singular_words;
        if (words.empty()) continue;
        const std::string& word = head_first ? words.front() : words.back();
        if (word == head.lemma || word == head.lower) out.push_back(e);
      }
    }
    return out;
  }

  // "how many students per kind of allergy" grouped by each allergy's key
  // (beside its kind): the groups are the allergies, one per record, not
  // the few kinds the words name. A column of kinds is one that neither
  // keys its table nor names its records.
  bool groups_records_of_a_kind(const rd::Demand& d) const {
    for (const NamedElement& kind : kinds_named(d)) {
      if (in_.naming->is_key(kind.table, kind.column) || schema_loader::names_its_records(kind.column)) continue;
      if (names_records_as_their_table(kind)) continue;
      if (std::none_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
            return u.clause == Clause::GroupBy && u.query_depth == 0 && same_column(u.column, kind);
          }))
        continue;
      for (const ColumnUse& u : s_.columns)
        if (u.clause == Clause::GroupBy && u.query_depth == 0 && same_table_name(u.column.table, kind.table) &&
            detail::lower(u.column.column) != detail::lower(kind.column) &&
            in_.naming->is_key(u.column.table, u.column.column))
          return true;
    }
    return false;
  }

  // "each depot" of a column depot of a table depot: a text called as its
  // table, and no kind, is what each of its records is called, so grouping
  // by the records' key beside it groups by the records the words name. A
  // number or a moment so called (a grade of a table grade) is a value many
  // records may share; so is the column of a table named for a kind of
  // other things ("ClaseDeporte" of Clase_Deporte, whose records are
  // sports), which a name of one word cannot be.
  bool names_records_as_their_table(const NamedElement& column) const {
    return schema_loader::called_as_its_table(column.column, column.table) &&
           !in_.naming->holds_numbers(column.table, column.column) &&
           !in_.naming->holds_moments(column.table, column.column);
  }

  bool distinct_met(const rd::Demand& d) const {
    if (s_.distinct || s_.grouped) return true;
    if (counts_whole_records_of(tables_of(d.of), d.of)) return true;
    const auto columns = all_columns_of(d.of);
    return std::any_of(s_.columns.begin(), s_.columns.end(), [&](const ColumnUse& u) {
      return u.distinct && (columns.empty() || among(u.column, columns));
    });
  }

  // "from the most recent", "from oldest to newest": the order's words
  // name ends in time (or of age), which only moments or numbers have.
  bool orders_by_ends_in_time(const rd::Demand& d) const {
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    const std::vector<std::string> lowered = lowered_words();
    for (std::size_t k = d.words.first; k <= d.words.last && k < lowered.size(); ++k) {
      const rd::VocabularyRow* row = vocabulary->longest_at(lowered, k, {Construct::End, Construct::Extreme});
      if (!row) continue;
      const std::optional<rd::End> end = rd::end_named(row->value);
      if (end && (*end == rd::End::Older || *end == rd::End::Younger || *end == rd::End::Later ||
                  *end == rd::End::Earlier))
        return true;
    }
    return false;
  }

  // The end `wanted` of the demand's measure on the column: that of a speed
  // runs the other way on a length of time ("the fastest lap" ranks a
  // lap_time from its low end: the faster took less time). None when a
  // speed is said of a column named for a time that keeps no numbers of it
  // (a moment, a text): which end is the faster is not told soundly.
  std::optional<int> end_of_a_speed(const rd::Demand& d, const ColumnRef& column, int wanted) const {
    if (!grades_a_speed(d)) return wanted;
    const std::optional<bool> other_way = in_.naming->speed_runs_the_other_way(column.table, column.column);
    if (!other_way) return std::nullopt;
    return *other_way ? -wanted : wanted;
  }

  // An adjective of the demand measures a speed ("fastest", "más rápido").
  bool grades_a_speed(const rd::Demand& d) const {
    for (std::size_t k = d.words.first; k <= d.words.last && k < r_.words.size(); ++k)
      if (measures_a_speed(in_.measured_nouns, r_.words[k].lower)) return true;
    return false;
  }

  // The adjectives of an order between two ends ("from heaviest to
  // lightest", "del más ligero al más pesado") measure the column.
  bool ends_measure(const rd::Demand& d, const ColumnRef& column) const {
    if (d.words.last == d.words.first || !in_.measured_nouns) return false;
    const std::vector<std::string> lowered = lowered_words();
    for (std::size_t k = d.words.first; k <= d.words.last && k < lowered.size(); ++k)
      for (const std::string& noun : in_.measured_nouns(lowered[k]))
        for (const NamedElement& e : in_.naming->named_by(noun))
          if (!e.column.empty() && same_column(column, e)) return true;
    return false;
  }

  bool order_met(const rd::Demand& d) const {
    const OrderKey* first = nullptr;
    for (const OrderKey& key : s_.order)
      if (key.query_depth == 0) {
        first = &key;
        break;
      }
    if (!first) return false;
    if (orders_by_ends_in_time(d) &&
        (!first->column || !first->summaries.empty() ||
         !(in_.naming->holds_moments(first->column->table, first->column->column) ||
           in_.naming->holds_numbers(first->column->table, first->column->column))))
      return false;
    auto direction_fits = [&](const OrderKey& key) {
      return !((d.direction == rd::Direction::Ascending && key.descending) ||
               (d.direction == rd::Direction::Descending && !key.descending));
    };
    // "the boats from heaviest to lightest": the records listed before two
    // ends that measure the key are no key of the order.
    if (first->column && first->summaries.empty() && ends_measure(d, *first->column)) return direction_fits(*first);
    // "by the unit price descending and the unit cost ascending": each
    // direction is the one of the key it is said of. Words that name a
    // table ("the titles of the ferries in alphabetical order") name its key
    // and the columns of other tables that refer to it too: neither is a
    // key said for the order.
    std::vector<NamedElement> named;
    for (const rd::Span& span : d.of) {
      const SpanBinding b = binder_.bind(span);
      for (const NamedElement& c : b.columns)
        if (!(in_tables(c.table, b.tables) && in_.naming->is_key(c.table, c.column)) &&
            !refers_to_one_of(c, b.tables))
          named.push_back(c);
    }
    if (!named.empty()) {
      bool keyed = false;
      for (const OrderKey& key : s_.order)
        if (key.query_depth == 0 && key.column && among(*key.column, named)) {
          if (direction_fits(key)) return true;
          keyed = true;
        }
      if (keyed) return false;
    }
    if (!direction_fits(*first)) return false;
    if (d.of.empty()) return true;
    // "guests counted, in descending order by number of guests": ordered by the count,
    // or by the column that keeps that number.
    for (const rd::Span& span : d.of)
      if (const rd::Demand* count = count_in(span))
        return has_summary(first->summaries, "count") ||
               (first->column && (among(*first->column, all_columns_of(d.of)) || keeps_the_count(*first, *count)));
    const auto& columns = named;
    if (columns.empty()) return true;
    return std::any_of(s_.order.begin(), s_.order.end(), [&](const OrderKey& key) {
      return key.query_depth == 0 && key.column && among(*key.column, columns);
    });
  }

  // "sorted by number of gliders" of a column gliders: the order key is
  // the column of numbers the count's own words name, kept as a count
  // ("number_of_doors") or named by the plural it counts; the reading may
  // give the order only the phrase's first word ("number") to be of.
  bool keeps_the_count(const OrderKey& key, const rd::Demand& count) const {
    if (!key.column || !key.summaries.empty() || count.distinct) return false;
    const query::Column& column = *key.column;
    if (!among(column, all_columns_of(count.of)) || !in_.naming->holds_numbers(column.table, column.column) ||
        in_.naming->is_key(column.table, column.column))
      return false;
    return holds_a_count(column.column) || named_by_the_plural_it_counts(count, column);
  }

  // The column is one of a relation of its table to one of `tables`: it
  // refers to their records, as the column of their key would.
  bool refers_to_one_of(const NamedElement& column, const std::vector<NamedElement>& tables) const {
    if (!in_.links_between || column.column.empty()) return false;
    for (const NamedElement& t : tables) {
      if (!t.column.empty() || same_table_name(t.table, column.table)) continue;
      for (const auto& [referring, referred] : in_.links_between(column.table, t.table))
        if (same_table_name(referring.table, column.table) &&
            detail::lower(referring.column) == detail::lower(column.column))
          return true;
    }
    return false;
  }

  // The operators a comparison of the statement may be written with for
  // the demand's operator.
  static bool same_op(const Comparison& c, rd::CompareOp op) {
    const std::string& o = c.op;
    switch (op) {
      case rd::CompareOp::Eq: return !c.negated && (o == "=" || (o == "like" && !c.pattern) || o == "in");
      case rd::CompareOp::Ne: return c.negated || o == "<>" || o == "!=";
      case rd::CompareOp::Lt: return o == "<" && !c.negated;
      case rd::CompareOp::Le: return o == "<=" && !c.negated;
      case rd::CompareOp::Gt: return o == ">" && !c.negated;
      case rd::CompareOp::Ge: return o == ">=" && !c.negated;
      case rd::CompareOp::Between: return o == "between";
    }
    return false;
  }

  // A column named for how many of something it keeps ("num_staff",
  // "employee_count", "cantidad"): a word of its name is a count word of
  // the vocabulary.
  bool holds_a_count(const std::string& column) const { return names_with_a_word_of(column, Construct::Counter); }

  // A word of the column's name (as read) is a word of the construct.
  bool names_with_a_word_of(const std::string& column, Construct construct) const {
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (const std::string& w : schema_loader::read_name(column).words)
      if (vocabulary->is(construct, detail::lower(w))) return true;
    return false;
  }

  // A column named for a place in a ranking ("rank", "puesto"): its first
  // place is its smallest number, and "the highest rank" may mean either end
  // of the number.
  bool holds_a_position(const std::string& column) const { return names_with_a_word_of(column, Construct::Position); }

  // A year compared with a column of moments is written as the bounds of
  // the year ("after 2020": from 2021-01-01 on).
  bool compares_year_as_dates(const Comparison& c, double year) const {
    if (!is_year(year) || !in_.naming->holds_moments(c.column.table, c.column.column)) return false;
    return std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) {
      if (t.size() < 4 || !std::all_of(t.begin(), t.begin() + 4, [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
        return false;
      const double written = std::strtod(t.substr(0, 4).c_str(), nullptr);
      return std::fabs(written - year) <= 1;
    });
  }

  bool compares_number(const Comparison& c, double value) const {
    return std::any_of(c.numbers.begin(), c.numbers.end(), [&](const std::string& n) { return same_number(n, value); }) ||
           std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& n) { return same_number(n, value); });
  }

  bool comparison_met(const rd::Demand& d) const {
    if (comparison_met_by_words(d)) return true;
    std::vector<double> numbers;
    for (const rd::WrittenValue& v : d.values)
      if (v.kind == rd::WrittenValue::Kind::Number && v.number) numbers.push_back(*v.number);
    std::vector<rd::Span> spans = d.of;
    if (d.unit) spans.push_back(*d.unit);
    return year_of_the_records(numbers, all_columns_of(spans), d);
  }

  // "more than 20 km", "menos de 45 minutos": the unit of measure written
  // right after the first number compared; a column whose name ends with it
  // is what the number measures.
  std::optional<std::string> unit_written_after(const rd::Demand& d) const {
    for (const rd::WrittenValue& v : d.values) {
      if (v.kind != rd::WrittenValue::Kind::Number) continue;
      if (v.span.last + 1 >= r_.words.size()) return std::nullopt;
      return unit_of_measure_written(r_.words[v.span.last + 1].lower);
    }
    return std::nullopt;
  }

  // "los remeros que tienen más de 30 años": in Spanish the years a word
  // of having gives the records are their age, unless what they are years
  // of follows ("años de experiencia").
  bool years_had(const rd::Demand& d) const {
    if (!is_spanish(r_.locale) || !d.unit || d.words.first == 0 || d.unit->first != d.unit->last) return false;
    const std::vector<std::string> lowered = lowered_words();
    if (d.unit->first >= lowered.size() || !is_word_of_class(r_.locale, WordClass::Having, lowered[d.words.first - 1]))
      return false;
    if (d.unit->first + 1 < r_.words.size() && r_.words[d.unit->first + 1].pos == "ADP") return false;
    const auto unit = data_substrate::read_period_unit(lowered[d.unit->first]);
    return unit && !unit->adjective && unit->unit == data_substrate::PeriodUnit::year;
  }

  // "the keepers under 30" over a key keeper_id: the word that names the
  // records found their key, and a number compared with it measures
  // nothing of them. Said with the key's own word ("keeper ids under 30",
  // "the keeper numbers") it is asked; a key of moments (a season's year)
  // is a measure.
  bool key_read_from_the_records_word(const ColumnRef& column, const std::vector<rd::Span>& spans) const {
    if (!in_.naming->is_key(column.table, column.column) || in_.naming->holds_moments(column.table, column.column))
      return false;
    const std::vector<std::string> name = schema_loader::read_name(column.column).words;
    if (name.size() < 2) return false;
    const std::string own = lexicon::folded(name.back());
    const auto vocabulary = rd::Vocabulary::of(r_.locale);
    for (const rd::Span& span : spans)
      for (std::size_t k = span.first; k <= span.last && k < r_.words.size(); ++k) {
        const std::string& word = r_.words[k].lower;
        if (lexicon::folded(word) == own || lexicon::folded(word) == own + "s") return false;
        const std::optional<std::string> kind = vocabulary->value_of(Construct::Kind, word);
        if (kind && *kind == own) return false;
      }
    return true;
  }

  // The summary a comparison is said of, when the words it compares are a
  // summary's own ("a total of more than 60", "an average above 4"): the
  // SQL function that summary is written with.
  struct SummaryCompared {
    std::string_view function;
    rd::Span words;
  };
  std::optional<SummaryCompared> summary_said_of(const rd::Demand& d) const {
    for (const rd::Demand& s : r_.demands) {
      std::string_view f;
      switch (s.construct) {
        case Construct::Sum: f = "sum"; break;
        case Construct::Average: f = "avg"; break;
        default: continue;
      }
      for (const rd::Span& span : d.of)
        if (s.words.first >= span.first && s.words.last <= span.last) return SummaryCompared{f, s.words};
    }
    return std::nullopt;
  }

  // "whose total score is over 300" over a column total_score: the summary's
  // word is a word of the column's name, and the column holds the total.
  bool column_named_with(const ColumnRef& column, const rd::Span& words) const {
    const std::vector<std::string> name = schema_loader::read_name(column.column).words;
    for (std::size_t k = words.first; k <= words.last && k < r_.words.size(); ++k)
      for (const std::string& part : name)
        if (lexicon::folded(part) == lexicon::folded(r_.words[k].lower)) return true;
    return false;
  }

  bool comparison_met_by_words(const rd::Demand& d) const {
    std::vector<double> numbers;
    for (const rd::WrittenValue& v : d.values)
      if (v.kind == rd::WrittenValue::Kind::Number && v.number) numbers.push_back(*v.number);
    // Dates, names and words are compared through the conditions' own
    // readers; the operator and the column are checked for numbers.
    if (numbers.empty()) return true;
    std::vector<rd::Span> spans = d.of;
    if (d.unit) spans.push_back(*d.unit);
    // What is compared: the columns of the likeliest span that names any
    // (the measuring adjective of "older than 20" before the records it is
    // said of), never the key of a table the same words name.
    std::vector<NamedElement> columns = measure_columns_of(spans);
    const bool age_said = d.end == rd::End::Older || d.end == rd::End::Younger;
    if (age_said || years_had(d))
      for (const NamedElement& c : binder_.named_by_age()) columns.push_back(c);
    const auto counted = d.unit ? binder_.bind(*d.unit).tables : std::vector<NamedElement>{};
    const std::optional<std::string> unit = unit_written_after(d);
    const std::optional<SummaryCompared> summary_compared = summary_said_of(d);
    auto on_measure = [&](const Comparison& c) {
      // "a total of more than 60 guests": the number bounds the summary of
      // the records' values, and a bound on each row's value answers
      // another question.
      if (summary_compared && !has_summary(c.summaries, summary_compared->function) &&
          !column_named_with(c.column, summary_compared->words))
        return false;
      if (has_summary(c.summaries, "count")) return !counted.empty() || columns.empty();
      if (unit && unit_a_column_is_in(c.column.column) == unit) return true;
      // "teams older than 1990": an age said of a year, the one column of
      // moments of the records. A number compared with a key is no age,
      // though the key orders records by how old they are.
      // "los inquilinos que tienen menos de 30 años", "the guides older than
      // 50": an age in years is no year of a column of moments (a birth
      // year, "año de inicio"), which 30 or 50 is not.
      if ((age_said || years_had(d)) && in_.naming->holds_moments(c.column.table, c.column.column) &&
          !is_year(numbers.front()))
        return false;
      if (age_said && !in_.naming->is_key(c.column.table, c.column.column) && measures_time(d, d.end, c.column))
        return true;
      if (key_read_from_the_records_word(c.column, spans)) return false;
      return among(c.column, columns);
    };
    auto op_for = [&](const Comparison& c) -> std::optional<rd::CompareOp> {
      // "older than" on a column of moments (a birth year) is a lower value.
      if ((d.end == rd::End::Older || d.end == rd::End::Younger) && in_.naming->holds_moments(c.column.table, c.column.column))
        return rd::mirrored(d.op);
      // "faster than 400" of a finish_time is less time than it.
      const std::optional<int> speed_end = end_of_a_speed(d, c.column, 1);
      if (!speed_end) return std::nullopt;
      return *speed_end < 0 ? rd::mirrored(d.op) : d.op;
    };
    if (d.op == rd::CompareOp::Between && numbers.size() >= 2) {
      const double low = std::min(numbers[0], numbers[1]), high = std::max(numbers[0], numbers[1]);
      for (const Comparison& c : s_.comparisons)
        if (c.op == "between" && compares_number(c, low) && compares_number(c, high) && on_measure(c)) return true;
      // Years of a column of moments are written as the bounds of their
      // days ("between 2019 and 2021": from 2019-01-01 to before 2022-01-01).
      bool from = false, to = false;
      for (const Comparison& c : s_.comparisons) {
        if (!on_measure(c) && !(columns.empty() && compares_year_as_dates(c, low))) continue;
        from = from || ((c.op == ">=" || c.op == ">") && (compares_number(c, low) || compares_year_as_dates(c, low)));
        to = to || ((c.op == "<=" || c.op == "<") && (compares_number(c, high) || compares_year_as_dates(c, high)));
      }
      return from && to;
    }
    for (const Comparison& c : s_.comparisons) {
      // A year written as the bounds of its days may shift by one ("after
      // 2020" from 2021-01-01 on); a year compared as the number itself
      // keeps the operator the words say ("in or after 2005" is >=).
      if (!compares_number(c, numbers.front()) && compares_year_as_dates(c, numbers.front())) {
        const bool later = d.op == rd::CompareOp::Gt || d.op == rd::CompareOp::Ge;
        const bool earlier = d.op == rd::CompareOp::Lt || d.op == rd::CompareOp::Le;
        const bool later_op = c.op == ">" || c.op == ">=";
        const bool earlier_op = c.op == "<" || c.op == "<=";
        if ((later && !later_op) || (earlier && !earlier_op)) continue;
        if (columns.empty() || on_measure(c)) return true;
        continue;
      }
      if (!compares_number(c, numbers.front())) continue;
      const std::optional<rd::CompareOp> op = op_for(c);
      if (!op || !same_op(c, *op)) continue;
      if (!columns.empty() || !counted.empty() || unit) {
        if (on_measure(c)) return true;
        continue;
      }
      // Nothing of the ask names the column compared: a guess, unless the
      // value can only be of that column ("made in 2016 or later": a year,
      // and the one column of moments of the table).
      return is_year(numbers.front()) && only_column_of_moments(c.column);
    }
    return false;
  }

  // A year said of records whose words name no column of moments ("the
  // customers who signed up since 2024"): the one column of moments of the
  // records' table takes it.
  bool year_of_the_records(const std::vector<double>& numbers, const std::vector<NamedElement>& columns,
                           const rd::Demand& d) const {
    if (numbers.empty() || !is_year(numbers.front())) return false;
    if (std::any_of(columns.begin(), columns.end(),
                    [&](const NamedElement& c) { return in_.naming->holds_moments(c.table, c.column); }))
      return false;
    for (const Comparison& c : s_.comparisons) {
      if (!only_column_of_moments(c.column)) continue;
      if (!compares_number(c, numbers.front()) && !compares_year_as_dates(c, numbers.front())) continue;
      const bool later = d.op == rd::CompareOp::Gt || d.op == rd::CompareOp::Ge;
      const bool earlier = d.op == rd::CompareOp::Lt || d.op == rd::CompareOp::Le;
      if ((later && c.op != ">" && c.op != ">=") || (earlier && c.op != "<" && c.op != "<=")) continue;
      return true;
    }
    return false;
  }

  static bool is_year(double value) { return value >= 1000 && value <= 2999 && std::floor(value) == value; }

  // The column is the one column of its table named for moments.
  bool only_column_of_moments(const ColumnRef& column) const {
    if (!in_.naming->holds_moments(column.table, column.column)) return false;
    int moments = 0;
    for (const NamedElement& c : in_.naming->columns_of_table(column.table))
      if (in_.naming->holds_moments(c.table, c.column)) ++moments;
    return moments == 1;
  }

  // A text asked to start with a value is not met by one that holds it
  // anywhere: the pattern kept must match the part of the text the ask named.
  static bool matches_the_asked_part(query::TextMatch match, rd::PatternKind asked) {
    switch (match) {
      case query::TextMatch::Contains: return asked == rd::PatternKind::Contains;
      case query::TextMatch::StartsWith: return asked == rd::PatternKind::StartsWith;
      case query::TextMatch::EndsWith: return asked == rd::PatternKind::EndsWith;
      case query::TextMatch::WholeValue: break;
    }
    return true;
  }

  bool pattern_met(const rd::Demand& d) const {
    if (d.values.empty()) return false;
    const std::string value = detail::lower(d.values.front().text);
    const auto columns = all_columns_of(d.of);
    for (const Comparison& c : s_.comparisons) {
      if (c.op != "like" || !c.pattern || !matches_the_asked_part(c.match, d.pattern)) continue;
      const bool holds = std::any_of(c.texts.begin(), c.texts.end(),
                                     [&](const std::string& t) { return detail::lower(t) == value; });
      if (!holds) continue;
      if (columns.empty() || among(c.column, columns)) return true;
    }
    return false;
  }

  bool negation_met(const rd::Demand& d) const {
    if (shortens_a_column_noun(d)) return true;
    const bool excepted =
        std::find(s_.set_operations.begin(), s_.set_operations.end(), "except") != s_.set_operations.end();
    if (excepted) return true;
    if (negates_a_value_held_missing(d)) return true;
    if (opens_a_missing_value_held(d)) return true;
    if (holds_the_other_state(d)) return true;
    if (!s_.negation()) return false;
    // "the home towns that no gymnast comes from", "the labels that never
    // put out an album with a producer": said of a column's values, the
    // negation leaves out every value some record holds with what it
    // negates; a record left out one at a time ("NOT EXISTS" per person)
    // keeps a town another of its people comes from. Only the values left
    // out whole (compared with a nested query of them) answer it.
    // A value compared as not the one written ("the awards that are not
    // X") leaves out the same values row by row.
    std::vector<NamedElement> values = values_a_relative_clause_negates(d);
    if (values.empty()) values = values_the_question_word_asks_for();
    if (values.empty()) return true;
    bool negated_elsewhere = s_.exists;
    for (const Comparison& c : s_.comparisons) {
      if (!c.negated || c.query_depth != 0) continue;
      if (c.with_query && among(c.column, values)) return true;
      if (!among(c.column, values)) negated_elsewhere = true;
    }
    return !negated_elsewhere;
  }

  // "the reg no of the vessel", "the license no of each inspector": a word
  // the schema's names write short for a noun ("no" for "number"), said
  // right after a word naming a column the statement reads, is the rest of
  // that column's name when the noun names the column too: no negation.
  // The short forms are English ones; a word naming a table is the
  // negation's ("contracts no longer valid").
  bool shortens_a_column_noun(const rd::Demand& d) const {
    const std::size_t k = d.words.first;
    if (r_.locale.substr(0, 2) != "en" || d.words.last != k || k == 0 || k >= r_.words.size() ||
        r_.words[k].quoted || r_.words[k - 1].quoted || in_.naming->names_a_table(r_.words[k - 1].lower))
      return false;
    const std::string& word = r_.words[k].lower;
    const std::string noun = schema_loader::expand_abbreviation(word);
    if (noun == word || noun.find(' ') != std::string::npos) return false;
    const std::vector<NamedElement> by_noun = in_.naming->named_by(noun);
    std::vector<NamedElement> columns;
    for (const NamedElement& e : in_.naming->named_by(r_.words[k - 1].lower))
      if (!e.column.empty() && std::find(by_noun.begin(), by_noun.end(), e) != by_noun.end()) columns.push_back(e);
    return std::any_of(s_.columns.begin(), s_.columns.end(),
                       [&](const ColumnUse& u) { return !u.joins && among(u.column, columns); });
  }

  // "not insured" of a column that keeps "yes" and "no": the statement
  // compares the column the negation's words name with its word for no.
  // The state may be a word just after the negation ("not insured", "no
  // están ocupadas").
  bool holds_the_other_state(const rd::Demand& d) const {
    constexpr std::size_t kWordsAfter = 3;
    auto columns = all_columns_of(d.of);
    for (std::size_t k = d.words.last + 1; k < r_.words.size() && k <= d.words.last + kWordsAfter; ++k)
      for (const NamedElement& e : in_.naming->named_by(r_.words[k].lower))
        if (!e.column.empty()) columns.push_back(e);
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.truth && !*c.truth && !c.negated && c.query_depth == 0 && !columns.empty() && among(c.column, columns);
    });
  }

  // "with no email", "no tienen teléfono": the negation says the column its
  // noun names holds no value, and the statement keeps the records whose
  // column holds none.
  bool negates_a_value_held_missing(const rd::Demand& d) const {
    const auto columns = all_columns_of(d.of);
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.missing && c.query_depth == 0 && !columns.empty() && among(c.column, columns);
    });
  }

  // "whose city is not known", "the breed is not recorded": the negation
  // opens a phrase of a missing value said over a copula, and the statement
  // keeps the records whose column, named by the words before the copula,
  // holds none.
  bool opens_a_missing_value_held(const rd::Demand& d) const {
    const std::vector<rd::Word>& words = r_.words;
    const std::size_t at = d.words.first;
    std::vector<std::string> lowered;
    for (const rd::Word& w : words) lowered.push_back(w.lower);
    const auto rows = rd::Vocabulary::of(r_.locale)->phrases_at(lowered, at);
    const bool opens = std::any_of(rows.begin(), rows.end(), [](const rd::VocabularyRow* row) {
      return row->construct == Construct::Missing && row->value == rd::kMissingAfter && row->words.size() > 1;
    });
    if (!opens) return false;
    std::size_t copula = at;
    while (copula > 0 && words[copula - 1].pos == "AUX") --copula;
    if (copula == at || copula == 0) return false;
    constexpr std::size_t kNounWords = 2;
    std::vector<NamedElement> columns;
    for (std::size_t first = copula - 1, n = 0; n < kNounWords; --first, ++n) {
      for (const NamedElement& c : binder_.bind(rd::Span{first, copula - 1}).columns) columns.push_back(c);
      if (first == 0) break;
    }
    return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
      return c.missing && c.query_depth == 0 && !columns.empty() && among(c.column, columns);
    });
  }

  // The columns the noun names that a relative clause holding the
  // negation's word is said of ("hometowns" of "the hometowns that are not
  // ..."), when the noun names columns and no table, and stands for no
  // records: not a noun of an owner ("the pilots' names whose ...",
  // "the artist names who ..."), nor one of the kind of values a column
  // holds. None otherwise.
  std::vector<NamedElement> values_a_relative_clause_negates(const rd::Demand& d) const {
    const std::vector<rd::Word>& words = r_.words;
    const int verb = words[d.words.first].head;
    if (verb < 0 || static_cast<std::size_t>(verb) >= words.size()) return {};
    const rd::Word& clause = words[static_cast<std::size_t>(verb)];
    if (clause.dep != "relcl" && clause.dep != "acl:relcl") return {};
    if (clause.head < 0 || static_cast<std::size_t>(clause.head) >= words.size()) return {};
    const std::size_t noun = static_cast<std::size_t>(clause.head);
    if (words[noun].pos != "NOUN" || r_.construct_word[noun]) return {};
    if (rd::Vocabulary::of(r_.locale)->is(Construct::Kind, words[noun].lower)) return {};
    if (owner_noun(noun) || compound_before(noun)) return {};
    const SpanBinding b = binder_.bind(rd::Span{noun, noun});
    if (!b.tables.empty()) return {};
    return b.columns;
  }

  // "From which village did no rider come?": the noun a question's determiner
  // asks for, when it names columns and no table, is what the negation is
  // said of, as the noun a relative clause holding it is said of. None
  // otherwise.
  std::vector<NamedElement> values_the_question_word_asks_for() const {
    const std::vector<rd::Word>& words = r_.words;
    for (std::size_t k = 0; k + 1 < words.size(); ++k) {
      if (words[k].tag != "WDT") continue;
      const std::size_t noun = k + 1;
      if (words[noun].pos != "NOUN" || r_.construct_word[noun]) return {};
      if (rd::Vocabulary::of(r_.locale)->is(Construct::Kind, words[noun].lower)) return {};
      const SpanBinding b = binder_.bind(rd::Span{noun, noun});
      if (!b.tables.empty()) return {};
      return b.columns;
    }
    return {};
  }

  // Whether a written value is compared by some condition of the statement.
  bool value_compared(const rd::WrittenValue& v) const {
    const std::string value = detail::lower(v.text);
    for (const Comparison& c : s_.comparisons) {
      if (v.number && compares_number(c, *v.number)) return true;
      if (std::any_of(c.texts.begin(), c.texts.end(), [&](const std::string& t) { return detail::lower(t) == value; }))
        return true;
    }
    return false;
  }

  int values_compared(const rd::Demand& d) const {
    int n = 0;
    for (const rd::WrittenValue& v : d.values) n += value_compared(v) ? 1 : 0;
    return n;
  }

  // "both 'A' and 'B'": records holding each value, which one row of a
  // condition "A or B" does not say.
  bool both_met(const rd::Demand& d) const {
    if (d.values.size() < 2 || values_compared(d) < 2) return true;
    return keeps_records_with_each_value() || !s_.disjunction;
  }

  // A value of the alternatives is the thing another comparison of the part
  // is said of, after the "or" and before that comparison's words.
  bool joins_conditions(const rd::Demand& either) const {
    for (const rd::WrittenValue& v : either.values) {
      if (v.kind == rd::WrittenValue::Kind::Number || v.kind == rd::WrittenValue::Kind::Quoted ||
          v.span.first < either.words.last)
        continue;
      for (const rd::Demand& c : r_.demands) {
        if (c.construct != Construct::Comparison || c.words.first < in_.first || c.words.last > in_.last) continue;
        if (c.words.first <= v.span.last) continue;
        for (const rd::Span& of : c.of)
          if (of.holds(v.span.first) && of.holds(v.span.last)) return true;
      }
    }
    return false;
  }

  // "a capacity over 100 or located in Corley": a comparison ends before
  // "or", and a value the statement compares is written after it. The "or"
  // joins the two conditions, though the reading gave it one value.
  bool joins_a_comparison_to_a_compared_value(const rd::Demand& either) const {
    const bool compared_before = std::any_of(r_.demands.begin(), r_.demands.end(), [&](const rd::Demand& c) {
      return c.construct == Construct::Comparison && c.words.first >= in_.first && c.words.last < either.words.first;
    });
    if (!compared_before) return false;
    const auto compared = [&](const std::string& text) {
      return std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [&](const Comparison& c) {
        const auto same = [&](const std::string& t) { return detail::lower(t) == text; };
        return c.query_depth == 0 && (std::any_of(c.texts.begin(), c.texts.end(), same) ||
                                      std::any_of(c.numbers.begin(), c.numbers.end(), same));
      });
    };
    return std::any_of(r_.values.begin(), r_.values.end(), [&](const rd::WrittenValue& v) {
      return v.span.first > either.words.last && v.span.last <= in_.last && compared(detail::lower(v.text));
    });
  }

  bool either_met(const rd::Demand& d) const {
    std::vector<std::string> distinct;
    for (const rd::WrittenValue& v : d.values)
      if (std::find(distinct.begin(), distinct.end(), detail::lower(v.text)) == distinct.end())
        distinct.push_back(detail::lower(v.text));
    if (distinct.size() < 2) return !joins_a_comparison_to_a_compared_value(d) || s_.disjunction;
    // "an area over 10 or a population over 5000": the words after "or" are
    // what a comparison is said of, so "or" joins two conditions, which the
    // statement must hold as alternatives.
    if (joins_conditions(d)) return s_.disjunction;
    const int compared = values_compared(d);
    if (compared == 0) return true;
    if (compared < 2) return false;
    // "not from Madrid or Barcelona": neither, each value left out.
    const bool negated_each = demands_in_part(Construct::Negation) &&
                              std::any_of(s_.comparisons.begin(), s_.comparisons.end(),
                                          [](const Comparison& c) { return c.negated; });
    return s_.disjunction || negated_each ||
           std::any_of(s_.comparisons.begin(), s_.comparisons.end(), [](const Comparison& c) { return c.op == "in"; });
  }

  const DemandCheckInput& in_;
  const rd::AskReading& r_;
  const StatementReading& s_;
  SpanBinder binder_;
};

}  // namespace

std::vector<std::string> unmet_demands(const DemandCheckInput& input) {
  if (!input.reading || !input.statement || !input.naming) return {};
  return DemandCheck(input).unmet();
}

std::vector<std::string> unasked_parts(const DemandCheckInput& input) {
  if (!input.reading || !input.statement || !input.naming || input.seeded) return {};
  return DemandCheck(input).unasked();
}

}  // namespace zembrota::sro_query_builder::accounting
