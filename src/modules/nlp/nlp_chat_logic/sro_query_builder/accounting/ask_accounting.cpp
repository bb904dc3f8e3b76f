#include "modules/nlp/nlp_chat_logic/sro_query_builder/accounting/ask_accounting.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "modules/nlp/nlp_chat_logic/schema_loader/name_reading.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/function_words.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

std::string lowered(std::string_view s) { return detail::lower(s); }

bool same_name(const std::string& a, const std::string& b) { return lowered(a) == lowered(b); }

// The statements of the sentence read as one.
StatementReading reading_of_all(const std::vector<std::string>& statements) {
  StatementReading all;
  for (const std::string& text : statements) {
    StatementReading r = read_statement(text);
    for (auto& t : r.tables)
      if (!all.reads_table(t)) all.tables.push_back(t);
    all.columns.insert(all.columns.end(), r.columns.begin(), r.columns.end());
    all.comparisons.insert(all.comparisons.end(), r.comparisons.begin(), r.comparisons.end());
    all.order.insert(all.order.end(), r.order.begin(), r.order.end());
    all.summaries.insert(r.summaries.begin(), r.summaries.end());
    all.set_operations.insert(all.set_operations.end(), r.set_operations.begin(), r.set_operations.end());
    all.texts.insert(all.texts.end(), r.texts.begin(), r.texts.end());
    all.numbers.insert(all.numbers.end(), r.numbers.begin(), r.numbers.end());
    all.distinct = all.distinct || r.distinct;
    all.grouped = all.grouped || r.grouped;
    all.having = all.having || r.having;
    all.exists = all.exists || r.exists;
    all.negation = all.negation || r.negation;
    all.disjunction = all.disjunction || r.disjunction;
    all.nested_queries += r.nested_queries;
    if (r.limit) all.limit = r.limit;
  }
  return all;
}

bool is_ordering_comparison(const Comparison& c) {
  return c.op == "<" || c.op == ">" || c.op == "<=" || c.op == ">=" || c.op == "between";
}

bool has_letter(std::string_view text) {
  for (const AskToken& t : tokens_of_text(text))
    if (!detail::is_numeric_word(t.text) && std::any_of(t.text.begin(), t.text.end(), [](char c) {
          return std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80;
        }))
      return true;
  return false;
}

// A column named for moments ("founded_year", "birth_date", "año").
bool holds_moments(const ColumnRef& column) {
  for (const std::string& word : schema_loader::read_name(column.column).singular_words) {
    const std::string w = detail::lower(word);
    if (w == "year" || w == "yr" || w == "date" || w == "año" || w == "anio" || w == "fecha") return true;
  }
  return false;
}

bool is_join(const Comparison& c) { return c.other_column && c.texts.empty() && c.numbers.empty() && c.op == "="; }

class Accounting {
 public:
  // The accounting of `tokens`: the part of the sentence the statement
  // answers, or, for what the statement holds beyond that part (a table, a
  // summary, an order it was seeded with), the words of the whole sentence
  // and of the sentences it continues.
  Accounting(const AccountingInput& input, const std::vector<AskToken>& tokens, const StatementReading& reading)
      : in_(input), tokens_(tokens), r_(reading), phrases_(demand_phrases(input.locale, tokens)) {
    in_phrase_.assign(tokens_.size(), false);
    for (const DemandPhrase& p : phrases_)
      for (std::size_t k = p.first; k <= p.last && k < in_phrase_.size(); ++k) in_phrase_[k] = true;
  }

  // Every part of the ask's words finds its construct, element or value.
  std::vector<std::string> words_accounted_for() {
    for (const DemandPhrase& p : phrases_) judge_phrase(p);
    for (std::size_t i = 0; i < tokens_.size(); ++i)
      if (!in_phrase_[i]) judge_word(i);
    judge_compared_values();
    judge_period_numbers();
    return std::move(out_);
  }

  // Every summary, order and table of the statement is asked for; tables
  // are said only where nothing else is (`words_left`).
  std::vector<std::string> statement_accounted_for(bool words_left) {
    judge_summaries();
    judge_summaries_of_one_value();
    judge_numbers_ordered_as_text();
    judge_order_keys();
    if (!words_left && out_.empty()) judge_tables();
    return std::move(out_);
  }

 private:
  void add(const std::string& part) {
    if (std::find(out_.begin(), out_.end(), part) == out_.end()) out_.push_back(part);
  }

  std::string phrase_text(const DemandPhrase& p) const {
    std::string out;
    for (std::size_t k = p.first; k <= p.last && k < tokens_.size(); ++k)
      out += (out.empty() ? "" : " ") + tokens_[k].text;
    return out;
  }

  // The date words are told only for the tokens of the part (`tokens_` of
  // the part's accounting), as the input says them.
  bool is_date_token(std::size_t i) const {
    return in_.is_date_token && &tokens_ == &in_.tokens && in_.is_date_token(i);
  }

  // Asked many times of the same words: each word's elements once.
  const std::vector<NamedElement>& named_by(const AskToken& t) const {
    static const std::vector<NamedElement> none;
    if (!in_.naming) return none;
    const std::string key = t.lower + "\t" + t.lemma;
    if (auto it = named_cache_.find(key); it != named_cache_.end()) return it->second;
    std::vector<NamedElement> out = in_.naming->named_by(t.lower);
    if (t.lemma != t.lower)
      for (const NamedElement& e : in_.naming->named_by(t.lemma))
        if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    return named_cache_.emplace(key, std::move(out)).first->second;
  }

  bool element_used(const NamedElement& e) const {
    if (e.column.empty()) return r_.reads_table(e.table);
    return r_.uses({e.table, e.column});
  }

  bool any_used(const std::vector<NamedElement>& elements) const {
    return std::any_of(elements.begin(), elements.end(), [&](const NamedElement& e) { return element_used(e); });
  }

  // A column the word names that the statement compares, orders by or
  // summarises: more than a list of its values.
  bool names_compared_or_ordered_column(const std::vector<NamedElement>& elements) const {
    for (const NamedElement& e : elements) {
      if (e.column.empty()) continue;
      for (const ColumnUse& u : r_.columns)
        if (!u.summaries.empty() && same_name(u.column.column, e.column) && same_name(u.column.table, e.table))
          return true;
      for (const Comparison& c : r_.comparisons)
        if (!is_join(c) && same_name(c.column.column, e.column) && same_name(c.column.table, e.table)) return true;
      for (const OrderKey& k : r_.order)
        if (k.column && same_name(k.column->column, e.column) && same_name(k.column->table, e.table)) return true;
    }
    return false;
  }

  // ---- phrases that ask for a construct

  // "the number of products" where a column holds that number
  // (Number_products), "the total number of bytes" of a column of bytes:
  // the column is the number asked for.
  bool counts_a_used_column(const DemandPhrase& p) const {
    const std::string& last = tokens_[p.last].lower;
    if (last != "of" && last != "de") return false;  // "how many" counts rows
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 3; ++k) {
      const AskToken& t = tokens_[k];
      if (is_function_word(in_.locale, t.lower)) continue;
      for (const NamedElement& e : named_by(t))
        if (!e.column.empty() && element_used(e) && holds_a_number_of_things(e)) return true;
      return false;
    }
    return false;
  }

  // A column that holds how many there are: named so ("Number_products",
  // "num_of_staff", "track_count"), or summed ("the total number of bytes").
  // The title of the records counted holds no count of them.
  bool holds_a_number_of_things(const NamedElement& e) const {
    const std::string name = lowered(e.column);
    for (const char* word : {"number", "num", "count", "quantity", "qty", "total", "amount"})
      if (name.find(word) != std::string::npos) return true;
    for (const ColumnUse& u : r_.columns)
      if (same_name(u.column.column, e.column) && same_name(u.column.table, e.table) &&
          std::find(u.summaries.begin(), u.summaries.end(), "sum") != u.summaries.end())
        return true;
    return false;
  }

  // The superlative counts the records its noun names ("the most car
  // makers"), or how often a value occurs ("the most common nationality").
  bool counts(const DemandPhrase& p) const {
    if (p.counts_following_noun) return true;
    for (std::size_t k = p.first; k <= p.last; ++k) {
      const std::string& w = tokens_[k].lower;
      // "con más facturas" where the tagger read the noun as an adjective.
      if (k > p.first) {
        const std::vector<NamedElement> named = named_by(tokens_[k]);
        if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); }))
          return true;
      }
      if (w == "common" || w == "frequent" || w == "popular" || w == "frecuente" || w == "común" ||
          w == "comunes" || w == "frecuentes" || w == "popular" || w == "populares")
        return true;
    }
    return false;
  }

  // The columns a superlative or an extreme measures: those the words right
  // after it name ("the highest mpg", "the maximum horsepower"), else those
  // named by what its adjective measures ("youngest" -> age, "tallest" ->
  // height). None when neither says: any measure then stands.
  std::vector<NamedElement> measures(const DemandPhrase& p) const {
    std::vector<NamedElement> out;
    // Spanish names the measure before its superlative: "el límite de
    // crédito más alto".
    if (is_spanish(in_.locale))
      for (std::size_t k = p.first; k-- > 0 && k + 4 >= p.first;) {
        const AskToken& t = tokens_[k];
        if (is_function_word(in_.locale, t.lower) || !py_text::has_letter_or_digit(t.text)) continue;
        const std::vector<NamedElement> named = named_by(t);
        if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) break;
        for (const NamedElement& e : named)
          if (!e.column.empty()) out.push_back(e);
        if (!out.empty()) return out;
        break;
      }
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 3; ++k) {
      const AskToken& t = tokens_[k];
      if (is_function_word(in_.locale, t.lower) || !py_text::has_letter_or_digit(t.text)) continue;
      const std::vector<NamedElement> named = named_by(t);
      // "the highest invoice total": the table's name before the column's.
      const bool names_table = std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
      if (names_table && k + 1 < tokens_.size() && !is_function_word(in_.locale, tokens_[k + 1].lower)) continue;
      for (const NamedElement& e : named)
        if (!e.column.empty() && !names_table) out.push_back(e);
      break;
    }
    if (!out.empty() || !in_.naming || !in_.measured_nouns) return out;
    // "most expensive", "más alta": the adjective after "most" / "más". A
    // limit word measures only what the statement's tables hold.
    const std::size_t last = std::min(p.last, tokens_.size() - 1);
    bool limit_words = true;
    for (std::size_t k = p.first; k <= last; ++k) {
      if (!in_.is_limit_word || !in_.is_limit_word(tokens_[k].lower)) limit_words = false;
      for (const std::string& noun : in_.measured_nouns(tokens_[k].lower))
        for (const NamedElement& e : in_.naming->named_by(noun))
          if (!e.column.empty() && std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
    }
    if (limit_words) std::erase_if(out, [&](const NamedElement& e) { return !r_.reads_table(e.table); });
    return out;
  }

  static bool is_measure(const std::vector<NamedElement>& measures, const ColumnRef& column) {
    return std::any_of(measures.begin(), measures.end(), [&](const NamedElement& e) {
      return same_name(e.column, column.column) && (column.table.empty() || same_name(e.table, column.table));
    });
  }

  // An extreme of the measure: ordered by it, or its MAX/MIN (`function`;
  // either when empty), also as the nested query a comparison stands in for.
  bool extreme_on_measure(const DemandPhrase& p, const std::string& function) const {
    const std::vector<NamedElement> m = measures(p);
    const auto wanted = [&](const std::vector<std::string>& summaries) {
      for (const std::string& f : summaries)
        if (function.empty() ? (f == "max" || f == "min") : f == function) return true;
      return false;
    };
    for (const ColumnUse& u : r_.columns)
      if (!u.joins && wanted(u.summaries) && (m.empty() || is_measure(m, u.column))) return true;
    for (const OrderKey& k : r_.order)
      if (m.empty() || (k.column && is_measure(m, *k.column))) return true;
    for (const Comparison& c : r_.comparisons)
      if (c.with_query && (m.empty() || is_measure(m, c.column))) return true;
    return m.empty() && function.empty() && r_.limit.has_value();
  }

  // +1 for "more than", "after", "at least"; -1 for "less than", "before",
  // "at most"; 0 for "between" and what says no direction.
  int comparison_direction(const DemandPhrase& p) const {
    static const std::set<std::string> greater = {
        "more", "greater", "larger", "bigger", "higher", "older", "longer", "heavier", "later", "above", "over",
        "exceed", "exceeds", "exceeding", "exceeded", "after", "since", "beyond", "least", "mayor", "mayores",
        "más", "mas", "superior", "superiores", "después", "desde", "supera", "superan", "supere", "superen",
        "encima", "mínimo"};
    static const std::set<std::string> less = {
        "less", "fewer", "smaller", "lower", "younger", "shorter", "lighter", "earlier", "below", "under",
        "before", "until", "most", "menos", "menor", "menores", "inferior", "inferiores", "antes", "hasta",
        "debajo", "máximo"};
    bool no = false;
    for (std::size_t k = p.first; k <= p.last; ++k) {
      const std::string& w = tokens_[k].lower;
      // "al menos", "por lo menos": at least.
      if (w == "menos" && k > p.first && (tokens_[k - 1].lower == "al" || tokens_[k - 1].lower == "lo"))
        return no ? -1 : 1;
      if (w == "no" || w == "not") {
        no = true;
        continue;
      }
      if (greater.count(w)) return no ? -1 : 1;
      if (less.count(w)) return no ? 1 : -1;
    }
    return 0;
  }

  // "how much does the youngest dog weigh": a word after the phrase names a
  // column the statement shows.
  bool names_a_shown_measure(const DemandPhrase& p) const {
    for (std::size_t k = p.last + 1; k < tokens_.size() && k <= p.last + 5; ++k) {
      if (is_function_word(in_.locale, tokens_[k].lower)) continue;
      for (const NamedElement& e : named_by(tokens_[k]))
        if (!e.column.empty() && element_used(e)) return true;
    }
    return false;
  }

  bool ages(const DemandPhrase& p) const {
    for (std::size_t k = p.first; k <= p.last; ++k) {
      const std::string& w = tokens_[k].lower;
      if (w == "older" || w == "younger" || w == "newer") return true;
    }
    return false;
  }

  bool satisfied(const DemandPhrase& p) const {
    const auto has = [&](const char* s) { return r_.summaries.count(s) > 0; };
    switch (p.demand) {
      case Demand::Count: return has("count") || counts_a_used_column(p);
      case Demand::Sum: return has("sum") || has("count");
      case Demand::Average: return has("avg");
      case Demand::Maximum: return extreme_on_measure(p, "max");
      case Demand::Minimum: return extreme_on_measure(p, "min");
      case Demand::Extreme: {
        if (counts(p)) {
          // A count is an extreme among the counts of groups: ungrouped, a
          // statement counts once and its order orders one row.
          const bool extreme = has("max") || has("min") || !r_.order.empty() || r_.limit.has_value();
          return extreme && has("count") && (r_.grouped || r_.nested_queries > 0);
        }
        return extreme_on_measure(p, "");
      }
      case Demand::Group: return r_.grouped || r_.summaries.empty();
      case Demand::Distinct: return r_.distinct || r_.grouped;
      case Demand::Order:
        return std::any_of(r_.order.begin(), r_.order.end(), [](const OrderKey& k) { return k.query_depth == 0; });
      case Demand::Negation:
        return r_.negation ||
               std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [](const Comparison& c) { return c.op == "is"; });
      case Demand::Comparison: {
        const int direction = comparison_direction(p);
        return std::any_of(r_.comparisons.begin(), r_.comparisons.end(), [&](const Comparison& c) {
          if (is_join(c) || !is_ordering_comparison(c)) return false;
          if (direction == 0 || c.op == "between") return true;
          // "older"/"younger" than a date or a year compare the other way round.
          if (ages(p) && (!c.texts.empty() || holds_moments(c.column))) return true;
          const bool greater = c.op == ">" || c.op == ">=";
          return greater == (direction > 0);
        });
      }
      case Demand::Amount: return has("sum") || has("count") || has("avg") || names_a_shown_measure(p);
      case Demand::Both:
        return std::count(r_.set_operations.begin(), r_.set_operations.end(), "intersect") > 0 ||
               r_.nested_queries >= 2;
      case Demand::Either: {
        // "Madrid or Madrid" asks for one value; "not A or B" is neither.
        if (p.first > 0 && p.last + 1 < tokens_.size() &&
            tokens_[p.first - 1].lower == tokens_[p.last + 1].lower)
          return true;
        const auto negated = std::count_if(r_.comparisons.begin(), r_.comparisons.end(),
                                           [](const Comparison& c) { return c.negated && !is_join(c); });
        return r_.disjunction || negated >= 2;
      }
    }
    return false;
  }

  // "the total amount of the orders", "el importe total de los pedidos": the
  // words after "total" (and its column's) lead to "of" and a plural noun
  // naming a table: a sum over those records, whatever a column is called.
  bool total_of_records(const DemandPhrase& p, const std::vector<NamedElement>& columns) const {
    std::size_t k = p.last + 1;
    while (k < tokens_.size() && k <= p.last + 3) {
      const std::vector<NamedElement> named = named_by(tokens_[k]);
      const bool same_column = std::any_of(named.begin(), named.end(), [&](const NamedElement& e) {
        return std::find(columns.begin(), columns.end(), e) != columns.end();
      });
      if (!same_column) break;
      ++k;
    }
    if (k >= tokens_.size()) return false;
    const std::string& of = tokens_[k].lower;
    if (of != "of" && of != "de" && of != "del") return false;
    for (++k; k < tokens_.size() && is_function_word(in_.locale, tokens_[k].lower); ++k) {
    }
    if (k >= tokens_.size()) return false;
    const AskToken& noun = tokens_[k];
    const bool plural = noun.tag == "NNS" || noun.tag == "NNPS" ||
                        (is_spanish(in_.locale) && !noun.lower.empty() && noun.lower.back() == 's');
    const std::vector<NamedElement> named = named_by(noun);
    return plural && std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); });
  }

  void judge_phrase(const DemandPhrase& p) {
    // A word of the phrase that is part of a column's name the statement
    // uses ("Best_Finish", a column "Lowest", "the Line Total") is that
    // column's; "total" asks for a sum of the records it is said of.
    if (p.first == p.last) {
      const std::vector<NamedElement> elements = named_by(tokens_[p.first]);
      const bool total = p.demand == Demand::Sum;
      if (any_used(elements) && (!total || names_compared_or_ordered_column(elements) ||
                                 !total_of_records(p, elements)))
        return;
    }
    if (in_.read_words.count(tokens_[p.first].lower) && p.demand == Demand::Extreme) return;
    if (!satisfied(p)) add(phrase_text(p));
  }

  // ---- the other words

  // The forms a word of the ask may take in the statement: as written, in
  // the singular ("files" of 'MPEG audio file') and, for a Spanish ask, in
  // English ("Brasil" of 'Brazil', "clientes" of a record found as
  // "customer").
  std::vector<std::string> forms(const AskToken& t) const {
    std::vector<std::string> out;
    if (in_.naming) out = in_.naming->forms_of(t.text);
    const std::string folded = lexicon::folded(t.text);
    if (std::find(out.begin(), out.end(), folded) == out.end()) out.insert(out.begin(), folded);
    if (is_spanish(in_.locale))
      for (const std::string& spanish : {t.lower, t.lemma})  // "perros" of 'dog' by its lemma
        for (const lexicon::Translation& tr : lexicon::Lexicon::instance().english_of_spanish(spanish)) {
          const std::string english = lexicon::folded(tr.lemma);
          if (std::find(out.begin(), out.end(), english) == out.end()) out.push_back(english);
        }
    std::erase_if(out, [](const std::string& f) { return f.empty(); });
    return out;
  }

  bool in_compared_literal(const AskToken& t) const {
    const std::vector<std::string> word_forms = forms(t);
    for (const Comparison& c : r_.comparisons)
      for (const std::string& text : c.texts) {
        const std::string value = " " + lexicon::folded(text) + " ";
        for (const std::string& form : word_forms)
          if (value.find(" " + form + " ") != std::string::npos) return true;
      }
    return false;
  }

  // The word, in one of its forms, is a word of the phrase a record the
  // statement uses was found for, or a part of one of its compound words
  // ("play" of "playlist", "listas de reproducción" read as one).
  // The English names of the Spanish phrases of two or three words around
  // token `i` ("listas de reproducción" -> "playlist").
  std::vector<std::string> phrase_translations(std::size_t i) const {
    std::vector<std::string> out;
    if (!is_spanish(in_.locale)) return out;
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    const std::size_t n = tokens_.size();
    for (std::size_t first = i >= 2 ? i - 2 : 0; first <= i; ++first)
      for (std::size_t last = std::max(first + 1, i); last < n && last <= first + 2; ++last) {
        std::vector<std::string> heads = lexicon::spanish_singular_candidates(tokens_[first].lower);
        heads.push_back(tokens_[first].lower);
        for (const std::string& head : heads) {
          std::string phrase = head;
          for (std::size_t k = first + 1; k <= last; ++k) phrase += " " + tokens_[k].lower;
          for (const lexicon::Translation& tr : lex.english_of_spanish(phrase)) out.push_back(lexicon::folded(tr.lemma));
        }
      }
    return out;
  }

  bool in_words_of_a_used_element(std::size_t i) const {
    const AskToken& t = tokens_[i];
    std::vector<std::string> word_forms = forms(t);
    for (std::string& phrase : phrase_translations(i)) {
      phrase.erase(std::remove(phrase.begin(), phrase.end(), ' '), phrase.end());
      word_forms.push_back(phrase);
    }
    for (const ElementWords& e : in_.elements) {
      if (!element_used(e.element)) continue;
      for (const std::string& w : e.words) {
        const std::string word = lexicon::folded(w);
        for (const std::string& f : word_forms)
          if (f == word || (f.size() >= 4 && word.size() > f.size() &&
                            (word.compare(0, f.size(), f) == 0 ||
                             word.compare(word.size() - f.size(), f.size(), f) == 0)))
            return true;
      }
    }
    return false;
  }

  // An imperative or question word that frames the ask ("List name and
  // id", "lista los nombres") asks for the answer, whatever else it could
  // name (no table of lists).
  bool frames_the_ask(std::size_t i) const {
    const AskToken& t = tokens_[i];
    return is_frame_word(in_.locale, t.lower) && (i == 0 || t.pos == "VERB" || t.pos == "AUX" || t.pos == "PRON" ||
                                                  t.pos == "DET" || t.pos == "ADV");
  }

  bool is_glue_verb(const AskToken& t) const { return t.pos == "VERB" || t.pos == "AUX"; }

  // A verb form names the elements only through its lemma or a translation
  // of it ("made", "fabricados" of a column "make"): no word of their names
  // is the form as written (or a singular of it), so the verb says how the
  // records came about, not which column to read. "shipped" of a column
  // "ShippedDate", "states" of "state" and "categorías" of "category" name
  // them.
  static bool names_only_through_its_lemma(const AskToken& t, const std::vector<NamedElement>& elements) {
    const std::string written = lexicon::folded(t.text);
    std::vector<std::string> forms{written};
    for (std::string& form : lexicon::english_singular_candidates(written)) forms.push_back(std::move(form));
    for (const std::string& form : lexicon::spanish_singular_candidates(written)) forms.push_back(lexicon::folded(form));
    // A Spanish noun the tagger took for a verb ("categorías") names what
    // its English noun names.
    const lexicon::Lexicon& lexicon = lexicon::Lexicon::instance();
    std::vector<std::string> spanish{lexicon::folded(t.lower)};
    for (const std::string& lemma : lexicon.spanish_lemmas(t.lower)) spanish.push_back(lemma);
    for (const std::string& form : lexicon::spanish_singular_candidates(t.lower)) spanish.push_back(form);
    for (const std::string& word : spanish)
      for (const lexicon::Translation& translation : lexicon.english_of_spanish(word))
        if (translation.pos == "n") forms.push_back(lexicon::folded(translation.lemma));
    for (const NamedElement& e : elements)
      for (const std::string& word : schema_loader::name_words(e.column.empty() ? e.table : e.column))
        if (std::find(forms.begin(), forms.end(), lexicon::folded(word)) != forms.end()) return false;
    return true;
  }

  // The word frames the ask (an imperative or a question word: "list",
  // "show", "what"), whatever else it could name: at the start, as a verb or
  // a function word, or naming nothing of the schema.
  bool frames_the_ask(std::size_t i, const std::vector<NamedElement>& elements) const {
    const AskToken& t = tokens_[i];
    if (!is_frame_word(in_.locale, t.lower)) return false;
    return i == 0 || elements.empty() || t.pos == "VERB" || t.pos == "AUX" || t.pos == "PRON" || t.pos == "DET" ||
           t.pos == "ADV";
  }

  void judge_word(std::size_t i) {
    const AskToken& t = tokens_[i];
    if (!py_text::has_letter_or_digit(t.text) || t.pos == "PUNCT" || t.pos == "SYM") return;
    if (detail::is_numeric_word(t.text)) return;
    if (t.quoted) {
      if (!in_compared_literal(t)) add(t.text);
      return;
    }
    if (is_function_word(in_.locale, t.lower) || is_function_word(in_.locale, t.text)) return;
    // Reading the records answers no ask to delete them.
    if (asks_to_delete(in_.locale, t)) {
      add(t.text);
      return;
    }
    if (in_.read_words.count(t.lower)) return;
    const std::vector<NamedElement> elements = named_by(t);
    // An imperative that frames the ask ("lista los nombres") asks for the
    // answer, whatever else the word could name.
    if (frames_the_ask(i, elements)) return;
    if (!elements.empty()) {
      if (any_used(elements) || in_compared_literal(t)) return;
      if (is_glue_verb(t) && names_only_through_its_lemma(t, elements)) return;
      add(t.text);
      return;
    }
    if (in_compared_literal(t) || in_words_of_a_used_element(i)) return;
    if (is_glue_verb(t) || t.seeded) return;
    if (is_date_token(i)) return;
    // "bar chart", "table", "dashboard": how the answer is shown.
    if (in_.is_presentation_word) {
      const std::string before = i > 0 ? tokens_[i - 1].lower + " " : "";
      const std::string after = i + 1 < tokens_.size() ? " " + tokens_[i + 1].lower : "";
      if (in_.is_presentation_word(t.lower) || (!before.empty() && in_.is_presentation_word(before + t.lower)) ||
          (!after.empty() && in_.is_presentation_word(t.lower + after)))
        return;
    }
    add(t.text);
  }

  // ---- constructs the statement has that no word asks for

  // The word names the column itself: not only as the name of its table
  // ("invoices" of InvoiceDate in a table Invoice).
  bool names_column(const AskToken& t, const ColumnRef& column) const {
    const std::vector<NamedElement> elements = named_by(t);
    bool column_named = false;
    for (const NamedElement& e : elements) {
      if (e.column.empty() && same_name(e.table, column.table)) return false;
      if (same_name(e.column, column.column) && (column.table.empty() || same_name(e.table, column.table)))
        column_named = true;
    }
    return column_named;
  }

  std::optional<std::size_t> word_naming(const ColumnRef& column) const {
    for (std::size_t i = 0; i < tokens_.size(); ++i)
      if (!tokens_[i].quoted && !is_function_word(in_.locale, tokens_[i].lower) &&
          names_column(tokens_[i], column))
        return i;
    return std::nullopt;
  }

  // True when the statement groups by a column of the table.
  bool groups_records_of(const std::string& table) const {
    return std::any_of(r_.columns.begin(), r_.columns.end(), [&](const ColumnUse& g) {
      return g.clause == Clause::GroupBy && g.query_depth == 0 && !table.empty() && same_name(g.column.table, table);
    });
  }

  // A maximum, minimum, sum or average of a column the ask names must be
  // asked for: the minimum of the hometowns is no answer to "the hometown
  // of the youngest teacher".
  void judge_summaries() {
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || u.summaries.empty()) continue;
      const std::string& f = u.summaries.front();
      if (f == "count") continue;
      const std::optional<std::size_t> word = word_naming(u.column);
      if (!word) continue;  // a column the composer shows for its table
      // Grouped as asked, the other columns shown are summarised per group.
      if (r_.grouped && std::any_of(phrases_.begin(), phrases_.end(),
                                    [](const DemandPhrase& p) { return p.demand == Demand::Group; }))
        continue;
      // A column of the records grouped by their key is one value per group:
      // its maximum is the value shown.
      if ((f == "max" || f == "min") && groups_records_of(u.column.table)) continue;
      const bool asked = std::any_of(phrases_.begin(), phrases_.end(), [&](const DemandPhrase& p) {
        const bool kind = (f == "max" && (p.demand == Demand::Maximum || p.demand == Demand::Extreme)) ||
                          (f == "min" && (p.demand == Demand::Minimum || p.demand == Demand::Extreme)) ||
                          (f == "sum" && p.demand == Demand::Sum) || (f == "avg" && p.demand == Demand::Average);
        if (!kind) return false;
        if (p.demand == Demand::Sum || p.demand == Demand::Average) return true;
        const std::vector<NamedElement> m = measures(p);
        return m.empty() || is_measure(m, u.column);
      });
      if (!asked) add(tokens_[*word].text);
    }
  }

  // A number ordered against a column as a text ("berth > '20'"):
  // texts order by their characters ('95' > '118'), so no comparison of
  // numbers was made of the ask's number.
  void judge_numbers_ordered_as_text() {
    for (const Comparison& c : r_.comparisons) {
      if (c.op != "<" && c.op != ">" && c.op != "<=" && c.op != ">=" && c.op != "between") continue;
      for (const std::string& text : c.texts)
        if (!text.empty() && detail::is_numeric_word(text)) add(text);
    }
  }

  // A summary of a column the same statement holds equal to a value ("the
  // smallest tonnage ... WHERE tonnage = 1998") answers that value: the value
  // was said of something else, so it is not accounted for.
  void judge_summaries_of_one_value() {
    for (const ColumnUse& u : r_.columns) {
      if (u.joins || u.query_depth != 0 || u.clause != Clause::Select || u.summaries.empty()) continue;
      const std::string& f = u.summaries.front();
      if (f != "min" && f != "max" && f != "avg" && f != "sum") continue;
      for (const Comparison& c : r_.comparisons) {
        if (c.query_depth != 0 || c.clause != Clause::Where || c.negated || c.other_column || c.with_query ||
            c.pattern || !c.summaries.empty() || (c.op != "=" && c.op != "like"))
          continue;
        if (!same_name(c.column.column, u.column.column) || !same_name(c.column.table, u.column.table)) continue;
        for (const std::string& value : c.numbers) add(value);
        for (const std::string& value : c.texts) add(value);
      }
    }
  }

  // The rows are ordered by what the ask names or measures: the first key
  // of the outermost order is a column a word names, the measure of a
  // superlative, or a summary.
  // The rows are ordered by what the ask names or measures: the first key
  // of the outermost order is a column a word names, a grouping key (periods
  // in their order), a summary, or the measure of a superlative (one whose
  // measure no word tells is the conversion's reading of it).
  void judge_order_keys() {
    for (const OrderKey& k : r_.order) {
      if (k.query_depth != 0) continue;
      if (!k.column || !k.summaries.empty() || k.column->column == "*" || k.column->table.empty()) return;
      if (word_naming(*k.column)) return;
      for (const ColumnUse& u : r_.columns)
        if (u.clause == Clause::GroupBy && u.column == *k.column) return;
      for (const DemandPhrase& p : phrases_) {
        if (p.demand != Demand::Extreme && p.demand != Demand::Maximum && p.demand != Demand::Minimum &&
            p.demand != Demand::Order)
          continue;
        if (in_.read_words.count(tokens_[p.first].lower)) return;
        if (counts(p)) continue;  // ordered by a count, not by a column
        const std::vector<NamedElement> m = measures(p);
        if ((m.empty() && p.demand != Demand::Order) || is_measure(m, *k.column)) return;
      }
      add("order by " + k.column->column);
      return;
    }
  }

  // A year or a day of the ask stands in the statement: written, or in the
  // range a date condition compares with.
  void judge_period_numbers() {
    for (std::size_t i = 0; i < tokens_.size(); ++i) {
      const AskToken& t = tokens_[i];
      if (!detail::is_numeric_word(t.text) || !is_date_token(i)) continue;
      const bool written = std::find(r_.numbers.begin(), r_.numbers.end(), t.text) != r_.numbers.end() ||
                           (r_.limit && std::to_string(*r_.limit) == t.text) ||
                           std::any_of(r_.texts.begin(), r_.texts.end(), [&](const std::string& text) {
                             return text.find(t.text) != std::string::npos;
                           });
      if (!written && !compares_dates()) add(t.text);
    }
  }

  // A comparison with a date ("2021-01-01" of "after 2020").
  bool compares_dates() const {
    for (const Comparison& c : r_.comparisons)
      for (const std::string& text : c.texts)
        if (text.size() >= 10 && std::isdigit(static_cast<unsigned char>(text[0])) && text[4] == '-' && text[7] == '-')
          return true;
    return false;
  }

  // ---- values compared

  // True when every content word of the value names the schema, asks for a
  // construct, or frames the ask: words the reader took for a value.
  bool made_of_non_values(const std::string& value) const {
    bool any_content = false;
    std::vector<AskToken> words = tokens_of_text(value);
    const std::vector<DemandPhrase> phrases = demand_phrases(in_.locale, words);
    std::vector<bool> demand(words.size(), false);
    for (const DemandPhrase& p : phrases)
      for (std::size_t k = p.first; k <= p.last && k < words.size(); ++k) demand[k] = true;
    for (std::size_t k = 0; k < words.size(); ++k) {
      const AskToken& w = words[k];
      if (is_function_word(in_.locale, w.lower)) continue;
      any_content = true;
      if (demand[k] || is_frame_word(in_.locale, w.lower) || detail::is_numeric_word(w.text)) continue;
      if (in_.naming && !in_.naming->named_by(w.lower).empty()) continue;
      if (in_.is_keyword && in_.is_keyword(w.lower)) continue;
      return false;
    }
    return any_content;
  }

  void judge_compared_values() {
    for (const Comparison& c : r_.comparisons) {
      if (is_join(c)) continue;
      for (const std::string& text : c.texts) {
        // Dates and numbers written as text are the composer's ranges.
        if (text.empty() || !has_letter(text)) continue;
        const std::optional<bool> stored =
            in_.stored_value && !c.pattern ? in_.stored_value(c.column, text) : std::nullopt;
        if (stored == true) continue;
        if (stored == false || made_of_non_values(text)) add(text);
      }
    }
  }

  // ---- tables

  // A word names the table itself, or a column the statement uses that no
  // other table has a column of that name for ("weight" of the one table
  // with a weight; not "date" of every table with a date); a value compared
  // in it names it too, and so does an entity type found for words of the ask.
  // The words that may name tables: not function words, not the words
  // framing the ask.
  const std::vector<AskToken>& naming_tokens() const {
    if (!naming_tokens_) {
      naming_tokens_.emplace();
      for (std::size_t i = 0; i < tokens_.size(); ++i)
        if (!is_function_word(in_.locale, tokens_[i].lower) && !frames_the_ask(i)) naming_tokens_->push_back(tokens_[i]);
    }
    return *naming_tokens_;
  }

  bool table_named(const std::string& table) const {
    for (const AskToken& t : naming_tokens()) {
      const std::vector<NamedElement> elements = named_by(t);
      bool own_column = false, other_tables = false;
      for (const NamedElement& e : elements) {
        if (same_name(e.table, table) && e.column.empty()) return true;
        if (same_name(e.table, table) && r_.uses({e.table, e.column})) own_column = true;
        if (!same_name(e.table, table) && !e.column.empty()) other_tables = true;
      }
      if (own_column && !other_tables) return true;
    }
    // "List full name": the imperative that frames the ask names no table,
    // though the conversion took it for one.
    for (const ElementWords& e : in_.elements)
      if (e.element.column.empty() && same_name(e.element.table, table) && r_.reads_table(table))
        for (const AskToken& t : naming_tokens())
          if (std::find(e.words.begin(), e.words.end(), t.lower) != e.words.end()) return true;
    for (const Comparison& c : r_.comparisons)
      if (!is_join(c) && same_name(c.column.table, table) && (!c.texts.empty() || !c.numbers.empty())) return true;
    return false;
  }

  // The tables no word names, unless they link tables that are: those left
  // once every unnamed table at the end of a chain of joins is taken away.
  // A word names a column the statement uses of the table (other tables
  // may have a column of that name).
  bool names_a_used_column_of(const std::string& table) const {
    for (const AskToken& t : naming_tokens()) {
      for (const NamedElement& e : named_by(t))
        if (!e.column.empty() && same_name(e.table, table) && r_.uses({e.table, e.column})) return true;
    }
    return false;
  }

  void judge_tables() {
    std::vector<std::string> kept = r_.tables;
    std::set<std::string> named;
    for (const std::string& t : kept)
      if (table_named(t)) named.insert(lowered(t));
    // "the average unit price per category": of the tables with a unit
    // price, the one joined to the category named.
    for (const std::string& t : kept) {
      if (named.count(lowered(t)) || !names_a_used_column_of(t)) continue;
      for (const std::string& n : r_.joined_to(t))
        if (named.count(lowered(n))) {
          named.insert(lowered(t));
          break;
        }
    }
    std::vector<std::string> stray;
    bool removed = true;
    while (removed) {
      removed = false;
      for (auto it = kept.begin(); it != kept.end(); ++it) {
        if (named.count(lowered(*it))) continue;
        int neighbours = 0;
        for (const std::string& n : r_.joined_to(*it))
          if (std::any_of(kept.begin(), kept.end(), [&](const std::string& k) { return same_name(k, n); })) ++neighbours;
        if (neighbours >= 2) continue;
        stray.push_back(*it);
        kept.erase(it);
        removed = true;
        break;
      }
    }
    for (const std::string& t : r_.tables)
      if (std::find(stray.begin(), stray.end(), t) != stray.end()) add("table " + t);
  }

  const AccountingInput& in_;
  const std::vector<AskToken>& tokens_;
  mutable std::map<std::string, std::vector<NamedElement>> named_cache_;
  mutable std::optional<std::vector<AskToken>> naming_tokens_;
  const StatementReading& r_;
  std::vector<DemandPhrase> phrases_;
  std::vector<bool> in_phrase_;
  std::vector<std::string> out_;
};

}  // namespace

std::vector<std::string> unaccounted_parts(const AccountingInput& input) {
  if (input.statements.empty()) return {};
  const StatementReading reading = reading_of_all(input.statements);
  std::vector<std::string> out = Accounting(input, input.tokens, reading).words_accounted_for();
  const std::vector<AskToken>& context = input.sentence_tokens.empty() ? input.tokens : input.sentence_tokens;
  for (std::string& part : Accounting(input, context, reading).statement_accounted_for(!out.empty()))
    if (std::find(out.begin(), out.end(), part) == out.end()) out.push_back(std::move(part));
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
