// read_ask: the demands of one sentence's words. The scan finds each
// construct's own words (the longest vocabulary phrase at a place, or a
// superlative or comparative by its tag), then each demand takes what it is
// said of and the values it compares from the words around it, and what no
// construct took is left as content to bind.
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"

#include <algorithm>
#include <cstdlib>

#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reading/word_classes.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/dates.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::reading {

std::vector<const Demand*> AskReading::of_kind(Construct construct) const {
  std::vector<const Demand*> out;
  for (const Demand& d : demands)
    if (d.construct == construct) out.push_back(&d);
  return out;
}

bool AskReading::demands_any(Construct construct) const {
  return std::any_of(demands.begin(), demands.end(), [&](const Demand& d) { return d.construct == construct; });
}

std::string AskReading::text_of(const Span& span) const {
  std::string out;
  for (std::size_t k = span.first; k <= span.last && k < words.size(); ++k)
    out += (out.empty() ? "" : " ") + words[k].text;
  return out;
}

namespace {

// ---------------------------------------------------------------- dates

// Whether each word is part of a run of up to four words that reads as a
// date or a period. A run whose only date part is a small number names a
// quantity ("the 5 longest"), not a day.
std::vector<bool> date_words_of(const std::vector<Word>& words, std::string_view locale) {
  const data_substrate::DateReadOptions options{.languages = data_substrate::date_languages_for(std::string(locale))};
  auto dates_part = [&](const Word& w) {
    if (detail::is_numeric_word(w.text)) return w.text.size() >= 4;
    return data_substrate::read_period_unit(w.lower).has_value() ||
           data_substrate::read_period(w.lower, options).has_value();
  };
  std::vector<bool> out(words.size(), false);
  for (std::size_t first = 0; first < words.size(); ++first) {
    if (words[first].quoted || !dates_part(words[first])) continue;
    // The longest run through this word that reads as a period.
    for (std::size_t from = first >= 3 ? first - 3 : 0; from <= first; ++from)
      for (std::size_t last = std::min(words.size() - 1, from + 3); last >= first; --last) {
        std::string run, dashed;
        bool numbers = true, punctuation = false;
        for (std::size_t k = from; k <= last; ++k) {
          punctuation = punctuation || words[k].pos == "PUNCT" ||
                        (!detail::has_letter(words[k].text) && !detail::is_numeric_word(words[k].text));
          run += (run.empty() ? "" : " ") + words[k].lower;
          dashed += (dashed.empty() ? "" : "-") + words[k].lower;
          numbers = numbers && detail::is_numeric_word(words[k].text);
        }
        const bool reads = !punctuation && (data_substrate::read_period(run, options).has_value() ||
                                            (numbers && from < last &&
                                             data_substrate::read_period(dashed, options).has_value()));
        if (reads) {
          for (std::size_t k = from; k <= last; ++k) out[k] = true;
          break;
        }
        if (last == 0) break;
      }
  }
  return out;
}

// ---------------------------------------------------------------- the scan

class Reader {
 public:
  Reader(std::vector<Word> words, std::string_view locale)
      : locale_(locale), vocabulary_holder_(Vocabulary::of(locale)), vocabulary_(*vocabulary_holder_), classes_(locale) {
    r_.locale = std::string(locale);
    r_.words = std::move(words);
    for (const Word& w : r_.words) lowered_.push_back(w.lower);
    r_.construct_word.assign(r_.words.size(), false);
    r_.date_word = date_words_of(r_.words, locale);
  }

  AskReading read() {
    read_values();
    for (WrittenValue& v : r_.values) v.of = noun_phrase_before(v.span.first, 3);
    scan_constructs();
    for (Demand& d : r_.demands) complete(d);
    share_what_elliptic_comparisons_compare();
    group_by_the_owner_of_a_possessive();
    read_measured_values();
    merge_orders();
    drop_passive_agents();
    collect_content();
    return std::move(r_);
  }

 private:
  const std::vector<Word>& w() const { return r_.words; }
  std::size_t size() const { return r_.words.size(); }
  bool es() const { return is_spanish_locale(locale_); }
  // An article, by its tag or its word ("the", "las").
  bool is_article(const Word& word) const {
    return word.pos == "DET" || vocabulary_.is(Construct::Definite, word.lower);
  }
  // A word that joins items all of which hold ("and", "y").
  bool joins(const Word& word) const { return vocabulary_.is(Construct::Joint, word.lower); }
  // The genitive without an article written onto it ("of", "de"), in either
  // language.
  static bool is_bare_genitive(const Word& word) {
    const std::string* genitive = either_language_value(Construct::Of, word.lower);
    return genitive && genitive->empty();
  }
  // A word that leads the key an order word orders by ("by", "of", "por").
  static bool leads_the_order_key(const Word& word) {
    return either_language_value(Construct::By, word.lower) || is_bare_genitive(word);
  }
  // A word written beside an order word (`side`: after or before it) that
  // makes it say how the records are ordered ("according to", "in ... order").
  static bool marks_the_order(const Word& word, std::string_view side) {
    const std::string* mark = either_language_value(Construct::OrderMark, word.lower);
    return mark && *mark == side;
  }
  // A word after an order word that says the records are what is ordered
  // or leads what they are ordered by ("by", "them", "the").
  bool leads_what_to_order_by(const Word& word) const {
    return vocabulary_.is(Construct::By, word.lower) || vocabulary_.is(Construct::Definite, word.lower) ||
           is_word_of_class(locale_, WordClass::RecordPointer, word.lower);
  }

  // ---------------------------------------------------------------- values

  void read_values() {
    for (std::size_t i = 0; i < size(); ++i) {
      if (w()[i].quoted) {
        std::size_t last = i;
        while (last + 1 < size() && w()[last + 1].quoted) ++last;
        WrittenValue v{WrittenValue::Kind::Quoted, {i, last}, r_.text_of({i, last}), std::nullopt};
        r_.values.push_back(v);
        i = last;
        continue;
      }
      const std::optional<std::string> number = detail::number_of_token(w()[i].text, locale_);
      if (number &&
          !(r_.date_word[i] && i + 1 < size() && r_.date_word[i + 1] && !detail::is_numeric_word(w()[i + 1].text) &&
            !classes_.is_function(w()[i + 1]))) {
        // A number alone (a year among them; "12.5", "-3") is a number; one
        // that starts a date ("5 March") is read with it, not with the "and"
        // of a range ("between 5000 and 10000").
        WrittenValue v{WrittenValue::Kind::Number, {i, i}, w()[i].text, std::strtod(number->c_str(), nullptr)};
        r_.values.push_back(v);
        continue;
      }
      if (const VocabularyRow* numeral = numeral_at(i)) {
        const Span span{i, i + numeral->words.size() - 1};
        r_.values.push_back({WrittenValue::Kind::Number, span, r_.text_of(span), std::strtod(numeral->value.c_str(), nullptr)});
        for (std::size_t k = span.first; k <= span.last; ++k) numeral_word_.push_back(k);
        i = span.last;
        continue;
      }
      if (r_.date_word[i]) {
        // The words of a period, without the comparison, preposition or
        // other function word that leads it ("before 2008": the
        // comparison's value is 2008; "... and 2100": the year alone).
        if (w()[i].pos == "ADP" || classes_.is_function(w()[i]) ||
            vocabulary_.longest_at(lowered_, i, {Construct::Comparison, Construct::ComparisonAfter}))
          continue;
        std::size_t last = i;
        while (last + 1 < size() && r_.date_word[last + 1]) ++last;
        if (last == i && detail::is_numeric_word(w()[i].text)) {
          r_.values.push_back({WrittenValue::Kind::Number, {i, i}, w()[i].text, std::strtod(w()[i].text.c_str(), nullptr)});
          continue;
        }
        r_.values.push_back({WrittenValue::Kind::Date, {i, last}, r_.text_of({i, last}), std::nullopt});
        i = last;
        continue;
      }
      if (w()[i].pos == "PROPN" && !classes_.is_function(w()[i]) && !vocabulary_.phrases_at(lowered_, i).size()) {
        std::size_t last = i;
        while (last + 1 < size() && w()[last + 1].pos == "PROPN" && !w()[last + 1].quoted) ++last;
        r_.values.push_back({WrittenValue::Kind::Name, {i, last}, r_.text_of({i, last}), std::nullopt});
        i = last;
      }
    }
  }

  // A number written as a word: tagged as a number by the parse, or, without
  // a parse, a word that is no frame word ("one" of "the one that ...").
  const VocabularyRow* numeral_at(std::size_t i) const {
    const VocabularyRow* row = vocabulary_.longest_at(lowered_, i, {Construct::Numeral});
    if (!row) return nullptr;
    const Word& t = w()[i];
    if (t.pos.empty()) return vocabulary_.is(Construct::Frame, t.lower) ? nullptr : row;
    // "more than one order", "más de una venta": the article of one thing,
    // counted after a comparison, its closing word or its phrase.
    const bool counted_after_comparison = i > 0 && i + 1 < size() && classes_.is_noun(w()[i + 1]) &&
                                          vocabulary_.is(Construct::Than, w()[i - 1].lower);
    const bool after_comparison_phrase = i > 1 && i + 1 < size() && classes_.is_noun(w()[i + 1]) &&
                                         ends_a_comparison_phrase(i - 2, i - 1);
    return t.pos == "NUM" || row->words.size() > 1 || counted_after_comparison || after_comparison_phrase ? row : nullptr;
  }

  // A comparison row ("más de") written from `first` to `last`.
  bool ends_a_comparison_phrase(std::size_t first, std::size_t last) const {
    const VocabularyRow* row = vocabulary_.longest_at(lowered_, first, {Construct::Comparison});
    return row && first + row->words.size() == last + 1;
  }

  // The number of rows word `k` counts ("3", "five"), or none.
  std::optional<long long> rows_at(std::size_t k) const {
    if (k >= size() || w()[k].quoted) return std::nullopt;
    return rows_counted_by(r_.locale, w()[k].text);
  }

  // The demand keeps the rows word `k` counts; a number written as a word
  // ("five") is then the demand's, no content to bind.
  void count_rows_at(Demand& d, std::size_t k) {
    d.rows = rows_at(k);
    if (!detail::is_numeric_word(w()[k].text)) r_.construct_word[k] = true;
  }

  bool is_number_word(std::size_t k) const {
    return k < size() && (detail::is_numeric_word(w()[k].text) ||
                          std::find(numeral_word_.begin(), numeral_word_.end(), k) != numeral_word_.end());
  }

  // The value written at word `i`, or none.
  std::optional<WrittenValue> value_at(std::size_t i) const {
    for (const WrittenValue& v : r_.values)
      if (v.span.first == i) return v;
    return std::nullopt;
  }

  // The value starting at `i`, or a content word there taken as a value
  // ("whose city is Paris" with a parse that did not see a name).
  // "with the letter B.": the ask's last word, letters the tokenizer kept
  // with the ask's period, which the tagger may take for punctuation.
  bool letters_with_the_final_period(std::size_t i) const {
    const std::string& text = w()[i].text;
    return i + 1 == size() && text.size() > 1 && text.back() == '.' &&
           std::all_of(text.begin(), text.end() - 1, [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
  }

  // A letter written alone ("a", "ñ").
  static bool one_letter(const std::string& text) {
    return detail::is_one_character(text) && std::isalpha(static_cast<unsigned char>(text[0]));
  }

  std::optional<WrittenValue> value_or_word_at(std::size_t i) const {
    if (i >= size()) return std::nullopt;
    if (auto v = value_at(i)) return v;
    if (letters_with_the_final_period(i)) return WrittenValue{WrittenValue::Kind::Word, {i, i}, w()[i].text, std::nullopt};
    if (classes_.is_function(w()[i]) || w()[i].pos == "PUNCT") return std::nullopt;
    if (!vocabulary_.phrases_at(lowered_, i).empty()) return std::nullopt;
    return WrittenValue{WrittenValue::Kind::Word, {i, i}, w()[i].text, std::nullopt};
  }

  // ---------------------------------------------------------------- constructs

  void add(Demand d) {
    for (std::size_t k = d.words.first; k <= d.words.last && k < size(); ++k) r_.construct_word[k] = true;
    r_.demands.push_back(std::move(d));
  }

  // English superlatives and comparatives by their tags, and a word of
  // quantity ("most", "least", "más", "menos") with its adjective or noun.
  std::optional<Demand> graded_adjective_at(std::size_t i) const {
    const Word& t = w()[i];
    const std::optional<Degree> degree = degree_of(vocabulary_, t.lower);
    const bool more_or_less = degree.has_value();
    if (more_or_less && i + 1 < size()) {
      const Word& next = w()[i + 1];
      const End base = degree->end;
      // "la más cara": after an article, a word with an end of its own is
      // the adjective, whatever the tagger took it for.
      const bool after_article = i > 0 && is_article(w()[i - 1]);
      const bool adjective = (classes_.is_adjective_or_adverb(next) && !classes_.is_noun_by_lexicon(next)) ||
                             (after_article && end_of_adjective(next) != End::None);
      if (adjective && !degree->counts_only && !vocabulary_.is(Construct::Frame, next.lower)) {
        // "more expensive than" is the comparison; "the most expensive" the extreme.
        if (es() && than_follows(i + 1)) return std::nullopt;
        Demand d{.construct = Construct::Extreme, .words = {i, i + 1}};
        d.end = combined_end(base, end_of_adjective(next));
        return said_of_a_participle(d);
      }
      if (classes_.is_noun(next) || classes_.is_noun_by_lexicon(next) ||
          either_language_value(Construct::GradedCountNoun, next.lower)) {
        if (es() && than_follows(i)) return std::nullopt;
        Demand d{.construct = Construct::Extreme, .words = {i, i}, .end = base};
        d.counts_following_noun = true;
        return d;
      }
    }
    if (!es() && is_english_superlative(t.tag, t.pos, t.lower) && !more_or_less) {
      Demand d{.construct = Construct::Extreme, .words = {i, i}};
      d.end = end_of_adjective(t);
      if (d.end == End::None) d.end = End::High;
      return said_of_a_participle(d);
    }
    if (!es() && (t.tag == "JJR" || t.tag == "RBR") && than_follows(i)) {
      Demand d{.construct = Construct::Comparison, .words = {i, i}};
      d.comparative = true;
      d.end = end_of_adjective(t);
      if (const std::string* end = construct_file_value(locale_, Construct::ComparativeEnd, t.lower))
        d.end = end_named(*end).value_or(d.end);
      if (d.end == End::None) d.end = End::High;
      d.op = end_direction(d.end, false) < 0 ? CompareOp::Lt : CompareOp::Gt;
      return d;
    }
    return std::nullopt;
  }

  // The verb right before a superlative (past its article) that names a
  // measure ("earns the most", "gana más"), or none.
  std::optional<std::size_t> measuring_verb_before(std::size_t first) const {
    std::size_t k = first;
    if (k > 0 && w()[k - 1].pos == "DET") --k;
    if (k == 0 || w()[k - 1].pos != "VERB") return std::nullopt;
    if (nouns_measured_by_verb(w()[k - 1].lower, w()[k - 1].lemma, locale_).empty()) return std::nullopt;
    return k - 1;
  }

  // "the highest paid", "the most recently hired": a participle right after
  // the superlative whose verb names a measure is what the superlative
  // measures; it closes the superlative's words.
  Demand said_of_a_participle(Demand d) const {
    const std::size_t next = d.words.last + 1;
    // (A tagger may take the participle for the verb's past: "hired".)
    if (!es() && next < size() && (w()[next].tag == "VBN" || w()[next].tag == "VBD") &&
        !nouns_measured_by_participle(w()[next].lower, "en").empty())
      d.words.last = next;
    return d;
  }

  // The end an adjective points at, by its base form.
  End end_of_adjective(const Word& adjective) const {
    std::vector<std::string> forms = {adjective.lemma, adjective.lower};
    if (!es()) forms.push_back(lexicon::Lexicon::instance().adjective_base(adjective.lower));
    for (const std::string& form : forms)
      if (auto value = vocabulary_.value_of(Construct::End, form))
        if (auto end = end_named(*value)) return *end;
    for (const std::string& form : forms)
      if (auto value = vocabulary_.value_of(Construct::Extreme, form))
        if (auto end = end_named(*value)) return *end;
    return End::None;
  }

  static End combined_end(End of_more_or_less, End of_adjective) {
    if (of_adjective == End::None) return of_more_or_less;
    if (of_more_or_less == End::High) return of_adjective;
    switch (of_adjective) {
      case End::High: return End::Low;
      case End::Low: return End::High;
      case End::Older: return End::Younger;
      case End::Younger: return End::Older;
      case End::Later: return End::Earlier;
      case End::Earlier: return End::Later;
      case End::None: return End::None;
    }
    return End::None;
  }

  // A "than" (Spanish "que") within a few words after `at`.
  bool than_follows(std::size_t at) const {
    for (std::size_t k = at + 1; k < size() && k <= at + 4; ++k)
      if (vocabulary_.is(Construct::Than, w()[k].lower)) return true;
    return false;
  }

  // "where" opening a question, alone or joined to another question word
  // ("When and where ...?"; elsewhere it is relative: "the orders where the
  // status is ..."); Spanish "dónde" anywhere.
  bool asks_where(std::size_t i) const {
    if (!vocabulary_.is(Construct::Place, w()[i].lower)) return false;
    // The relative spelling ("donde", "where") asks only where it opens the
    // question or, in Spanish, after a preposition of an end ("de donde").
    const bool relative = is_word_of_class(locale_, WordClass::Relative, w()[i].lower);
    if (es()) return !relative || i == 0 || construct_file_value(locale_, Construct::WhereLead, w()[i - 1].lower);
    if (!relative) return w()[i].pos.empty() || w()[i].pos == "VERB" || w()[i].pos == "ADJ";
    return opens_the_question(vocabulary_, w(), i);
  }

  // "When was it founded?", "¿cuándo se abrió?": the question word that
  // opens the ask (the Spanish one, accented, anywhere) asks for a moment.
  bool asks_when(std::size_t i) const {
    if (!vocabulary_.is(Construct::Time, w()[i].lower)) return false;
    if (es()) return true;
    return opens_the_question(vocabulary_, w(), i);
  }

  // A verb of deleting, said as a request: not its participle ("the
  // removed items").
  bool asks_to_delete(std::size_t i, const VocabularyRow& row) const {
    if (row.construct != Construct::Delete) return true;
    const Word& t = w()[i];
    if (es()) return true;
    if (!t.pos.empty() && t.pos != "VERB") return false;
    return t.tag != "VBN" && t.tag != "VBD";
  }

  void scan_constructs() {
    for (std::size_t i = 0; i < size(); ++i) {
      if (w()[i].quoted) continue;
      if (asks_where(i)) {
        add({.construct = Construct::Place, .words = {i, i}});
        continue;
      }
      if (asks_when(i)) {
        add({.construct = Construct::Time, .words = {i, i}});
        continue;
      }
      std::optional<Demand> found = graded_adjective_at(i);
      if (found && !keep_demand(*found)) found.reset();
      std::optional<Demand> written;
      for (const VocabularyRow* candidate : vocabulary_.phrases_at(lowered_, i)) {
        if (candidate->construct == Construct::Range) {
          if (!numbers_joined_after(i, *candidate)) continue;
          Demand d{.construct = Construct::Comparison, .words = {i, i + candidate->words.size() - 1},
                   .op = CompareOp::Between};
          if (!keep_demand(d)) continue;
          written = std::move(d);
          break;
        }
        if (candidate->construct == Construct::End || candidate->construct == Construct::Than ||
            candidate->construct == Construct::Extent ||
            candidate->construct == Construct::Frame || candidate->construct == Construct::Record ||
            candidate->construct == Construct::Person || candidate->construct == Construct::Numeral || candidate->construct == Construct::Back ||
            candidate->construct == Construct::Counter || candidate->construct == Construct::Moment ||
            candidate->construct == Construct::Amount || candidate->construct == Construct::Time ||
            candidate->construct == Construct::Joint || candidate->construct == Construct::Relation ||
            candidate->construct == Construct::Kind || candidate->construct == Construct::NegatingPrefix ||
            candidate->construct == Construct::NominalEnding || candidate->construct == Construct::VerbNoun ||
            candidate->construct == Construct::VerbIdiom ||
            candidate->construct == Construct::FlagMark || candidate->construct == Construct::Truth ||
            candidate->construct == Construct::Code || candidate->construct == Construct::Presence ||
            candidate->construct == Construct::UntilNow || candidate->construct == Construct::Definite ||
            candidate->construct == Construct::Whole || candidate->construct == Construct::Degree ||
            candidate->construct == Construct::Missing || candidate->construct == Construct::MeasureEnd ||
            candidate->construct == Construct::Display || candidate->construct == Construct::Range ||
            candidate->construct == Construct::Question || candidate->construct == Construct::Comparing ||
            candidate->construct == Construct::Placing || candidate->construct == Construct::Partitive ||
            candidate->construct == Construct::Doer)
          continue;
        if (!asks_to_delete(i, *candidate)) continue;
        if (!phrase_stays_whole(i, *candidate)) continue;
        if (candidate->construct == Construct::ComparisonAfter && overlaps_a_longer_comparison(i, *candidate)) continue;
        Demand d = demand_of_row(i, *candidate);
        if (!keep_demand(d)) continue;
        written = std::move(d);
        break;
      }
      // A phrase of the vocabulary longer than the graded word, or a
      // comparison written out ("more than"), wins.
      if (written && (!found || written->words.size() > found->words.size() ||
                      (written->words.size() == found->words.size() && written->construct != found->construct) ||
                      (written->construct == Construct::Comparison && found->construct != Construct::Extreme)))
        found = std::move(written);
      if (!found) continue;
      // "not higher than 4": the negation is the comparison's ("at most 4").
      if (found->construct == Construct::Comparison && !r_.demands.empty() &&
          r_.demands.back().construct == Construct::Negation && r_.demands.back().words.last + 1 == found->words.first) {
        found->words.first = r_.demands.back().words.first;
        found->op = negated(found->op);
        r_.demands.pop_back();
      }
      // "count the number of flights": one count said twice.
      if (found->construct == Construct::Count && !r_.demands.empty() &&
          r_.demands.back().construct == Construct::Count &&
          only_function_words_between(r_.demands.back().words.last, found->words.first)) {
        for (std::size_t k = found->words.first; k <= found->words.last; ++k) r_.construct_word[k] = true;
        r_.demands.back().words.last = found->words.last;
        i = found->words.last;
        continue;
      }
      // "the largest number of sales": the extreme ranks by the count said
      // right after it.
      if (found->construct == Construct::Count && !r_.demands.empty() &&
          r_.demands.back().construct == Construct::Extreme && r_.demands.back().words.last + 1 == found->words.first)
        r_.demands.back().counts_following_noun = true;
      const std::size_t last = found->words.last;
      add(std::move(*found));
      i = last;
    }
  }

  bool only_function_words_between(std::size_t from, std::size_t to) const {
    for (std::size_t k = from + 1; k < to && k < size(); ++k)
      if (!classes_.is_function(w()[k])) return false;
    return true;
  }

  // A phrase of several words none of which is quoted.
  bool phrase_stays_whole(std::size_t i, const VocabularyRow& row) const {
    for (std::size_t k = i; k < i + row.words.size() && k < size(); ++k)
      if (w()[k].quoted) return false;
    if (row.construct == Construct::Count && row.value == kAfterAPossessive && (i == 0 || !w()[i - 1].possessive))
      return false;
    // "las ciudades distintas de los cuidadores": before a determiner the
    // phrase's last word says whose, no value differed from ("distintas de
    // Madrid"); the shorter phrase is read instead.
    if ((row.construct == Construct::Comparison || row.construct == Construct::ComparisonAfter) &&
        compare_value(row) == CompareOp::Ne && row.words.size() > 1) {
      const std::size_t next = i + row.words.size();
      if (next < size() && w()[next].pos == "DET" && w()[i + row.words.size() - 1].pos == "ADP") return false;
    }
    return true;
  }

  // "después de 2015 o antes de 2004": a comparison said after its value
  // ("2015 o antes") whose last words open a comparison written out that
  // reaches past it is that comparison and an alternative.
  bool overlaps_a_longer_comparison(std::size_t i, const VocabularyRow& row) const {
    const std::size_t end = i + row.words.size();
    for (std::size_t k = i + 1; k < end && k < size(); ++k)
      if (const VocabularyRow* other = vocabulary_.longest_at(lowered_, k, {Construct::Comparison});
          other && k + other->words.size() > end)
        return true;
    return false;
  }

  Demand demand_of_row(std::size_t i, const VocabularyRow& row) const {
    Demand d{.construct = row.construct, .words = {i, i + row.words.size() - 1}};
    switch (row.construct) {
      case Construct::Extreme:
      case Construct::Mode:
      case Construct::Limit: d.end = end_value(row).value_or(End::High); break;
      case Construct::Order: d.direction = direction_named(row.value).value_or(Direction::Unsaid); break;
      case Construct::Comparison:
      case Construct::ComparisonAfter: {
        d.op = compare_value(row).value_or(CompareOp::Eq);
        // "older than", "or older": the comparison is of what the adjective
        // measures (the first word before a value, the last after one).
        const bool after = row.construct == Construct::ComparisonAfter && !es();
        const Word& first = w()[after ? i + row.words.size() - 1 : i];
        if (first.tag == "JJR" || first.tag == "RBR" || (es() && row.words.size() > 1)) {
          const End end = end_of_adjective(first);
          if (end == End::Older || end == End::Younger) {
            d.end = end;
            d.comparative = true;
          }
        }
        break;
      }
      case Construct::Pattern: d.pattern = pattern_kind_named(row.value).value_or(PatternKind::Contains); break;
      case Construct::Count: d.occurrences = row.value == kOfOccurrences; break;
      default: break;
    }
    if (d.construct == Construct::Limit && names_the_first_or_last_record(d)) {
      d.construct = Construct::Extreme;
      d.end = d.end == End::Low ? End::Earlier : End::Later;
    }
    return d;
  }

  // "the last harvest of the field", "the first incident": a word that
  // limits the rows, after an article and right before the noun of the
  // records, with no number, picks the latest or the earliest of them. Not
  // the parts of a name ("the first name") nor a period ("the last year").
  bool names_the_first_or_last_record(const Demand& d) const {
    const std::size_t i = d.words.first, next = d.words.last + 1;
    if (es() || d.words.first != d.words.last || i == 0 || next >= size() || !is_article(w()[i - 1])) return false;
    const Word& noun = w()[next];
    if (!classes_.is_noun(noun) || construct_file_value(locale_, Construct::RecordNameNoun, noun.lemma) ||
        construct_file_value(locale_, Construct::RecordNameNoun, noun.lower))
      return false;
    if (data_substrate::read_period_unit(noun.lower)) return false;
    return next + 1 >= size() || !classes_.is_noun(w()[next + 1]);
  }

  // Demands a word reads as only in some places.
  bool keep_demand(const Demand& d) const {
    const std::size_t i = d.words.first;
    const Word& t = w()[i];
    switch (d.construct) {
      case Construct::Limit: {
        // "top", "first", "last" limit the rows when a number goes with them
        // ("top 5", "the first 10"); alone they are extremes or frame words.
        const std::size_t next = d.words.last + 1;
        return is_number_word(next);
      }
      case Construct::ComparisonAfter:
        // "10 or more", not "after 2013 or before 2008" (a comparison of its own).
        if (d.words.last + 1 < size() && (value_at(d.words.last + 1) || is_number_word(d.words.last + 1)))
          return false;
        return compares_a_value(d);
      case Construct::Comparison:
        // A preposition that compares only before a value: "over 100", not
        // "over the years".
        return d.comparative || d.words.size() > 1 || compares_a_value(d);
      case Construct::Extreme:
        // "most" as an adverb of frequency is read with its verb ("most
        // often"); "top"/"bottom" before a number are limits.
        // A word that also limits the rows, before a number ("top 5",
        // "las peores 10"), is the limit.
        if (is_number_word(d.words.last + 1)) {
          const std::vector<const VocabularyRow*> here = vocabulary_.phrases_at(lowered_, i);
          if (std::any_of(here.begin(), here.end(), [&](const VocabularyRow* row) {
                return row->construct == Construct::Limit && row->words.size() == d.words.size();
              }))
            return false;
        }
        return true;
      case Construct::Order: {
        // "ordered by", "in descending order", "sorted alphabetically":
        // a word of ordering says what or how; alone ("the units ordered")
        // it is a verb of the records.
        if (d.direction != Direction::Unsaid) return true;
        const std::size_t next = d.words.last + 1;
        if (next < size() && (leads_what_to_order_by(w()[next]) || marks_the_order(w()[next], kOrderMarkAfter) ||
                              vocabulary_.longest_at(lowered_, next, {Construct::Order})))
          return true;
        if (i > 0 && (marks_the_order(w()[i - 1], kOrderMarkBefore) ||
                      vocabulary_.longest_at(lowered_, i - 1, {Construct::Order})))
          return true;
        // An imperative that opens its sentence: "Sort the names ...", "Ordena ...".
        return i == 0 || w()[i - 1].pos == "PUNCT";
      }
      case Construct::Count:
        // "the crate count", "the crate number of ...": a noun after
        // another names a column, it asks for no count.
        if (i > 0 && either_language_value(Construct::ColumnCountNoun, t.lower) &&
            (classes_.is_noun(w()[i - 1]) || classes_.is_content_adjective(w()[i - 1])) && !w()[i - 1].quoted)
          return false;
        return true;
      case Construct::Sum:
      case Construct::Average:
      case Construct::Maximum:
      case Construct::Minimum:
        // "the average mean temperature": a second summary word right after
        // the first is a word of what is summarised.
        if (!r_.demands.empty() && r_.demands.back().words.last + 1 == i && is_summary(r_.demands.back().construct))
          return false;
        // "a total greater than 45", "the invoice total": the noun that names
        // what was summed; "the total of ..." sums.
        if (t.pos == "NOUN" && d.words.size() == 1 && !(i + 1 < size() && is_bare_genitive(w()[i + 1])) &&
            i > 0 && (w()[i - 1].pos == "DET" || classes_.is_noun(w()[i - 1])))
          return false;
        // "sum up" summarises, it asks for no sum.
        return !construct_phrase_at(Construct::Summarising, w(), i);
      case Construct::Pattern: {
        // A one-word pattern word that is also a common word ("like",
        // "como") matches a part only of a value written after it.
        if (d.words.size() > 1 || t.pos == "VERB") return true;
        const std::size_t k = skip_to_value(d.words.last + 1);
        const auto v = value_at(k);
        return v && (v->kind == WrittenValue::Kind::Quoted || v->kind == WrittenValue::Kind::Name);
      }
      case Construct::Negation:
        // Spanish "no" answering nothing before a comma is no negation of the ask.
        return true;
      default: return true;
    }
  }

  // Whether a value (a number, a date, a quoted text) stands right after the
  // construct's words (or before, for a comparison written after its value).
  bool compares_a_value(const Demand& d) const {
    if (d.construct == Construct::ComparisonAfter)
      return d.words.first > 0 && value_at_or_ending(d.words.first - 1);
    std::size_t k = d.words.last + 1;
    while (k < size() && (is_article(w()[k]) || w()[k].lower == "$")) ++k;
    return k < size() && (value_at(k).has_value() || is_number_word(k));
  }

  bool value_at_or_ending(std::size_t k) const {
    for (const WrittenValue& v : r_.values)
      if (v.span.last == k) return true;
    return false;
  }

  // ---------------------------------------------------------------- what each demand is said of

  // The noun phrase that starts at or after `from` (within a few words):
  // its content words up to the last noun of the run. "different" before it
  // is told through `distinct`.
  std::optional<Span> noun_phrase_after(std::size_t from, bool* distinct = nullptr, std::size_t reach = 4) const {
    std::size_t k = from;
    std::size_t skipped = 0;
    while (k < size() && skipped <= reach) {
      const Word& t = w()[k];
      if (vocabulary_.is(Construct::Distinct, t.lower)) {
        if (distinct) *distinct = true;
        ++k;
        continue;
      }
      if (classes_.is_noun(t) || (classes_.is_content_adjective(t) && k + 1 < size() && classes_.is_noun(w()[k + 1])))
        break;
      if (t.pos == "PUNCT" || t.pos == "VERB" || t.pos == "AUX" || t.pos == "CCONJ") return std::nullopt;
      if (!classes_.is_function(t) && !vocabulary_.is(Construct::Frame, t.lower) &&
          !vocabulary_.is(Construct::Record, t.lower) && !detail::is_numeric_word(t.text))
        return std::nullopt;
      ++k;
      ++skipped;
    }
    if (k >= size() || skipped > reach) return std::nullopt;
    std::size_t last = k;
    while (last + 1 < size() && !w()[last + 1].quoted &&
           (classes_.is_noun(w()[last + 1]) ||
            (classes_.is_content_adjective(w()[last + 1]) && last + 2 < size() && classes_.is_noun(w()[last + 2]))))
      ++last;
    // "the names of the students": the head is the first noun; "of" and
    // what follows are a phrase of their own.
    return Span{k, last};
  }

  // The key an order is said of, starting at or after `from`: "sorted by
  // their maximum speed" may name a column max_speed, so a
  // summary word right before the key's noun is taken with it (the binding
  // tells); else the noun phrase there.
  std::optional<Span> order_key_after(std::size_t from) const {
    std::size_t k = from;
    while (k < size() && k < from + 2 && classes_.is_function(w()[k])) ++k;
    if (k + 1 < size() && is_summary_word(k) && classes_.is_noun(w()[k + 1]))
      if (const std::optional<Span> rest = noun_phrase_after(k + 1, nullptr, 0); rest && rest->first == k + 1)
        return Span{k, rest->last};
    return noun_phrase_after(from);
  }

  // "el alquiler mensual medio": in Spanish, the adjectives written after a
  // noun, right before `from`, belong to that noun's phrase.
  bool adjectives_of_a_noun_right_before(std::size_t from) const {
    if (!es()) return false;
    std::size_t k = from;
    while (k > 0 && !w()[k - 1].quoted && classes_.is_content_adjective(w()[k - 1]) && !r_.construct_word[k - 1]) --k;
    return k < from && k > 0 && classes_.is_noun(w()[k - 1]) && !w()[k - 1].quoted;
  }

  // The noun phrase that ends at or before `from` (within a few words),
  // skipping copulas, relative pronouns and prepositions ("whose price is
  // more than", "with a price higher than").
  std::optional<Span> noun_phrase_before(std::size_t from, std::size_t reach = 4) const {
    if (from == 0) return std::nullopt;
    std::size_t k = from;
    std::size_t skipped = 0;
    // "el coste unitario ascendente": adjectives written after their noun
    // belong to its phrase.
    std::optional<std::size_t> trailing_adjective;
    while (k > 0 && skipped <= reach) {
      --k;
      const Word& t = w()[k];
      // ("el Importe total": a summary word after its noun is one of them.)
      if (es() && !t.quoted && ((classes_.is_content_adjective(t) && !r_.construct_word[k]) || is_summary_word(k)) &&
          (trailing_adjective || k + 1 == from)) {
        if (!trailing_adjective) trailing_adjective = k;
        continue;
      }
      if (classes_.is_noun(t) && !t.quoted) {
        const std::size_t end = trailing_adjective && *trailing_adjective > k ? *trailing_adjective : k;
        std::size_t first = k;
        while (first > 0 && !w()[first - 1].quoted && !r_.construct_word[first - 1] &&
               (classes_.is_noun(w()[first - 1]) || classes_.is_content_adjective(w()[first - 1])))
          --first;
        // "whose total score is": a summary word right before may be a word
        // of the column's name; the binding tells.
        if (first > 0 && is_summary_word(first - 1)) --first;
        return Span{first, end};
      }
      // A comma or a coordinator starts another part of the ask ("7 seats
      // or made before 2012": "before" is not said of the seats).
      if (t.pos == "PUNCT" || t.quoted || t.pos == "CCONJ") return std::nullopt;
      if (!classes_.is_function(t) && !vocabulary_.is(Construct::Frame, t.lower) && t.pos != "AUX" &&
          t.pos != "VERB")
        return std::nullopt;
      ++skipped;
    }
    return std::nullopt;
  }

  void push_of(Demand& d, const std::optional<Span>& span) const {
    if (span && std::find(d.of.begin(), d.of.end(), *span) == d.of.end()) d.of.push_back(*span);
  }

  // The first word of a value at or after `from`: past articles, quotation
  // marks and a noun that only says what kind of text follows ("the word
  // 'court'", "la letra 'a'") when a value comes right after it.
  std::size_t skip_to_value(std::size_t k) const {
    while (k < size() && !w()[k].quoted && !value_at(k) &&
           (is_article(w()[k]) || w()[k].lower == "$" || is_quote_mark(w()[k])))
      ++k;
    if (k + 1 < size() && classes_.is_noun(w()[k]) && !w()[k].quoted && !value_at(k)) {
      std::size_t next = k + 1;
      while (next < size() && is_quote_mark(w()[next])) ++next;
      if (next < size() && w()[next].quoted) return next;
    }
    return k;
  }

  static bool is_quote_mark(const Word& t) {
    return t.text == "'" || t.text == "\"" || t.text == "`" || t.text == "‘" || t.text == "’" || t.text == "“" ||
           t.text == "”" || t.text == "«" || t.text == "»" || t.text == "''" || t.text == "``";
  }

  // The values written right after `from`: one, or two joined by "and"
  // (between), or several joined by "or"/"and"/commas.
  std::vector<WrittenValue> values_after(std::size_t from, bool two_for_between,
                                         std::string_view range_joint = {}) const {
    std::vector<WrittenValue> out;
    std::size_t k = skip_to_value(from);
    auto v = value_or_word_at(k);
    if (!v) return out;
    out.push_back(*v);
    if (two_for_between) {
      std::size_t next = v->span.last + 1;
      // "between 20 and 45 minutes", "entre 10 y 20", "from 50 to 90"
      if (next < size() && (joins(w()[next]) || (!range_joint.empty() && w()[next].lower == range_joint)))
        if (auto second = value_or_word_at(next + 1)) out.push_back(*second);
    }
    return out;
  }

  // "from 50 to 90": a phrase that opens a range, a number, the range's
  // joining word and a second number. Said of numbers, both bounds are
  // compared as "between" compares them; said of anything else ("from Lima
  // to Quito") the words name no range of values.
  bool numbers_joined_after(std::size_t i, const VocabularyRow& row) const {
    const std::size_t k = i + row.words.size();
    const std::optional<WrittenValue> low = value_at(k);
    if (!low || low->kind != WrittenValue::Kind::Number) return false;
    const std::size_t joint = low->span.last + 1;
    if (joint >= size() || w()[joint].lower != row.value) return false;
    const std::optional<WrittenValue> high = value_at(joint + 1);
    return high && high->kind == WrittenValue::Kind::Number;
  }

  // The joining word of the range phrase opening at `i` ("to" of "from").
  std::string_view range_joint_at(std::size_t i) const {
    for (const VocabularyRow* row : vocabulary_.phrases_at(lowered_, i))
      if (row->construct == Construct::Range && numbers_joined_after(i, *row)) return row->value;
    return {};
  }

  void complete(Demand& d) {
    const std::size_t after = d.words.last + 1;
    switch (d.construct) {
      case Construct::Count: {
        bool distinct = false;
        push_of(d, noun_phrase_after(after, &distinct));
        d.distinct = distinct;
        break;
      }
      case Construct::Sum:
      case Construct::Average:
      case Construct::Maximum:
      case Construct::Minimum: {
        // "the maximum and minimum price": both summaries of the noun after
        // the last of them.
        std::size_t k = after;
        while (k + 1 < size() && (joins(w()[k]) || w()[k].lower == ",") &&
               is_summary_word(k + 1))
          k += 2;
        // "el peso máximo", "the price on average": the noun right before
        // is what is summarised; else the noun after.
        const bool noun_right_before = (d.words.first > 0 && classes_.is_noun(w()[d.words.first - 1]) &&
                                        !w()[d.words.first - 1].quoted) ||
                                       adjectives_of_a_noun_right_before(d.words.first);
        if (noun_right_before) push_of(d, noun_phrase_before(d.words.first, 0));
        push_of(d, noun_phrase_after(k));
        push_of(d, noun_phrase_before(d.words.first, 1));
        break;
      }
      case Construct::Extreme: {
        if (d.counts_following_noun) {
          push_of(d, noun_phrase_after(after));
          if (auto counted = rows_of_the_records_before(d.words.first)) d.rows = counted;
          break;
        }
        // "the highest rating": the noun measured; "the oldest student" and
        // "the most expensive": the adjective measures, the noun names the
        // records.
        const Word& last = w()[d.words.last];
        const bool adjective_measures = end_of_adjective_is_specific(last);
        std::optional<Span> noun = noun_phrase_after(after, nullptr, 2);
        // "the highest average attendance": a summary word and the noun after
        // it may name one column (an attendance kept as its average); the
        // binding tells.
        if (!noun && after < size() && is_summary_word(after))
          if (const std::optional<Span> named = noun_phrase_after(after + 1, nullptr, 0);
              named && named->first == after + 1)
            noun = Span{after, named->last};
        if (es() && !adjective_measures && d.words.first > 0 && classes_.is_noun(w()[d.words.first - 1]))
          push_of(d, noun_phrase_before(d.words.first, 0));
        else if (es() && !adjective_measures && d.words.first > 1 && w()[d.words.first - 1].pos == "DET")
          push_of(d, noun_phrase_before(d.words.first, 1));
        // "who earns the most", "is paid the least": the verb before names
        // what is measured.
        if (const auto verb = measuring_verb_before(d.words.first)) push_of(d, Span{*verb, *verb});
        if (adjective_measures) {
          push_of(d, Span{d.words.last, d.words.last});
          push_of(d, noun);
        } else {
          push_of(d, noun);
          // "whose number of trucks is the smallest": the noun said before.
          if (!noun) push_of(d, noun_phrase_before(d.words.first, 3));
          push_of(d, Span{d.words.last, d.words.last});
        }
        // "the 3 largest", "the five oldest", "los 5 más caros": the rows counted.
        if (d.words.first > 0 && rows_at(d.words.first - 1))
          count_rows_at(d, d.words.first - 1);
        else if (after < size() && rows_at(after))
          count_rows_at(d, after);
        else if (auto counted = rows_of_the_records_before(d.words.first))
          d.rows = counted;
        break;
      }
      case Construct::Mode:
        push_of(d, noun_phrase_after(after));
        push_of(d, noun_phrase_before(d.words.first, 2));
        break;
      case Construct::Limit:
        if (after < size() && rows_at(after)) {
          count_rows_at(d, after);
          push_of(d, noun_phrase_after(after + 1));
        }
        break;
      case Construct::Distinct:
        // "las ciudades distintas": an adjective after its noun.
        if (es() && d.words.first > 0 && w()[d.words.first - 1].pos == "NOUN") {
          push_of(d, noun_phrase_before(d.words.first));
          break;
        }
        push_of(d, noun_phrase_after(after));
        break;
      case Construct::Group:
      case Construct::By:
        push_of(d, noun_phrase_after(after));
        break;
      case Construct::Order: {
        // "ordered by age", "in ascending order of rank", "sort them by name".
        std::size_t k = after;
        while (k < size() && (classes_.is_function(w()[k]) || vocabulary_.is(Construct::Frame, w()[k].lower)) &&
               !leads_the_order_key(w()[k]) && k < after + 2)
          ++k;
        if (leads_the_order_key(w()[d.words.last]))
          push_of(d, order_key_after(after));  // "in descending order by weight"
        else if (k < size() && leads_the_order_key(w()[k]))
          push_of(d, order_key_after(k + 1));
        // "... y el coste unitario ascendente", "price descending": a
        // direction written right after the key it orders; the records
        // before "in alphabetical order" are no key.
        if (d.of.empty() && d.direction != Direction::Unsaid && d.words.first > 0 &&
            !classes_.is_function(w()[d.words.first - 1]))
          push_of(d, noun_phrase_before(d.words.first, 2));
        break;
      }
      case Construct::Comparison:
      case Construct::ComparisonAfter: complete_comparison(d); break;
      case Construct::Pattern: {
        d.values = values_after(after, false);
        // "has the letter a": one character after the phrase is the letter,
        // though a bare "a" reads as an article elsewhere.
        if (d.values.empty() && d.pattern == PatternKind::Contains && after < size() && !w()[after].quoted &&
            one_letter(w()[after].text))
          d.values.push_back(WrittenValue{WrittenValue::Kind::Word, {after, after}, w()[after].text, std::nullopt});
        // "starts with C": a period the tokenizer kept on the ask's last
        // word ("C.") is no part of a value written bare.
        for (WrittenValue& v : d.values)
          if (v.kind != WrittenValue::Kind::Quoted && v.span.last + 1 == size() && v.text.size() > 1 &&
              v.text.back() == '.')
            v.text.pop_back();
        push_of(d, noun_phrase_before(d.words.first));
        // "the letter K in their last name"
        if (!d.values.empty()) {
          std::size_t k = d.values.back().span.last + 1;
          if (k < size() && either_language_value(Construct::PatternColumnLead, w()[k].lower))
            push_of(d, noun_phrase_after(k + 1));
        }
        break;
      }
      case Construct::Negation: {
        // What is negated: the next noun phrase or value of its clause.
        std::size_t k = after;
        while (k < size() && k < after + 4 && (w()[k].pos == "AUX" || w()[k].pos == "VERB" || classes_.is_function(w()[k])))
          ++k;
        if (auto v = value_at(k)) d.values.push_back(*v);
        push_of(d, noun_phrase_after(k));
        break;
      }
      case Construct::Both:
      case Construct::Either: complete_alternatives(d); break;
      default: break;
    }
  }

  static bool is_summary(Construct c) {
    return c == Construct::Sum || c == Construct::Average || c == Construct::Maximum || c == Construct::Minimum;
  }

  // "the 2 customers with the most sales", "los 3 clientes que más
  // compran": a number right before the records a superlative ranks.
  std::optional<long long> rows_of_the_records_before(std::size_t at) const {
    const std::optional<Span> records = noun_phrase_before(at, 3);
    if (!records || records->first == 0) return std::nullopt;
    return rows_at(records->first - 1);
  }

  // "the teams and their number of players", "los dueños y su número de
  // mascotas": a possessive word that points back (vocabulary "back") right
  // before a summary stands for the plural records named before it in the
  // sentence; the summary is one per record of theirs, as "each" would say.
  void group_by_the_owner_of_a_possessive() {
    if (std::any_of(r_.demands.begin(), r_.demands.end(),
                    [](const Demand& d) { return d.construct == Construct::Group; }))
      return;
    for (const Demand& d : r_.demands) {
      if (!summarises(d.construct) || d.words.first == 0) continue;
      const std::size_t p = d.words.first - 1;
      const Word& owner_word = w()[p];
      if (!owner_word.possessive || !vocabulary_.is(Construct::Back, owner_word.lower)) continue;
      const std::optional<Span> owners = plural_records_before(p);
      if (!owners || std::find(d.of.begin(), d.of.end(), *owners) != d.of.end()) continue;
      Demand group{.construct = Construct::Group, .words = {p, p}};
      group.of.push_back(*owners);
      add(std::move(group));  // and no further: `add` grows the demands walked here
      return;
    }
  }

  static bool summarises(Construct c) {
    return c == Construct::Count || c == Construct::Sum || c == Construct::Average || c == Construct::Maximum ||
           c == Construct::Minimum;
  }

  // The plural noun phrase before `from`, past the coordinator or the
  // preposition that joins the two ("the teams and their", "with their").
  std::optional<Span> plural_records_before(std::size_t from) const {
    std::size_t k = from;
    while (k > 0 && (w()[k - 1].pos == "CCONJ" || w()[k - 1].pos == "ADP")) --k;
    if (k == from) return std::nullopt;
    const std::optional<Span> span = noun_phrase_before(k, 1);
    if (!span || span->last + 1 != k || !w()[span->last].plural) return std::nullopt;
    return span;
  }

  bool is_summary_word(std::size_t k) const {
    for (const VocabularyRow* row : vocabulary_.phrases_at(lowered_, k))
      if (row->construct == Construct::Sum || row->construct == Construct::Average ||
          row->construct == Construct::Maximum || row->construct == Construct::Minimum)
        return true;
    return false;
  }

  // A superlative or comparative of an adjective that measures something of
  // its own ("oldest", "cheaper"), as opposed to one that grades any measure
  // its noun names ("highest", "more", "alto").
  bool end_of_adjective_is_specific(const Word& graded) const {
    if (vocabulary_.is(Construct::Extent, graded.lower) || vocabulary_.is(Construct::Extent, graded.lemma)) return false;
    if (!es() && vocabulary_.is(Construct::Extent, lexicon::Lexicon::instance().adjective_base(graded.lower))) return false;
    return true;
  }

  void complete_comparison(Demand& d) {
    if (d.construct == Construct::ComparisonAfter) {
      // "10 or more", "2010 or later": the value before, said of the noun before it.
      if (d.words.first == 0) return;
      for (const WrittenValue& v : r_.values)
        if (v.span.last + 1 == d.words.first) d.values.push_back(v);
      if (d.values.empty()) return;
      const std::size_t before = d.values.front().span.first;
      push_of(d, noun_phrase_before(before));
      if (d.words.last + 1 < size()) d.unit = noun_phrase_after(d.words.last + 1, nullptr, 1);
      return;
    }
    std::size_t value_from = d.words.last + 1;
    // "more than" written apart by the comparative: "older than", "more
    // expensive than": the value follows the "than".
    if (d.comparative && d.words.size() == 1) {
      std::size_t k = value_from;
      while (k < size() && k <= d.words.last + 4 && !vocabulary_.is(Construct::Than, w()[k].lower)) ++k;
      if (k < size() && vocabulary_.is(Construct::Than, w()[k].lower)) {
        for (std::size_t m = d.words.last + 1; m <= k; ++m) r_.construct_word[m] = true;
        // "more expensive than": the adjective between measures.
        for (std::size_t m = d.words.last + 1; m < k; ++m)
          if (classes_.is_adjective_or_adverb(w()[m])) {
            const End end = end_of_adjective(w()[m]);
            if (end != End::None) d.end = combined_end(d.end == End::Low ? End::Low : End::High, end);
            push_of(d, Span{m, m});
          }
        d.words.last = k;
        value_from = k + 1;
        d.op = end_direction(d.end, false) < 0 ? CompareOp::Lt : CompareOp::Gt;
      }
    }
    d.values = values_after(value_from, d.op == CompareOp::Between,
                            d.op == CompareOp::Between ? range_joint_at(d.words.first) : std::string_view{});
    // "older than 20": the adjective measures; "whose price is more than 10",
    // "a price higher than 10": the noun before does.
    const Word& first = w()[d.words.first];
    const bool measuring_adjective = d.comparative && end_of_adjective_is_specific(first);
    if (measuring_adjective) push_of(d, Span{d.words.first, d.words.first});
    // "workshops opened after 2000", "a fine over 1": the word right before
    // the comparison, whatever the parse took it for, before the noun the
    // clause is about.
    {
      std::size_t k = d.words.first;
      // "signed up since 2024": past the verb's particle.
      if (k > 1 && (w()[k - 1].pos == "ADP" || w()[k - 1].pos == "PART") && w()[k - 2].pos == "VERB") --k;
      if (k > 0 && classes_.names_something(w()[k - 1]) && !classes_.is_function(w()[k - 1]) && !w()[k - 1].quoted &&
          !r_.construct_word[k - 1] && !classes_.is_noun(w()[k - 1]))
        push_of(d, Span{k - 1, k - 1});
    }
    push_of(d, noun_phrase_before(d.words.first));
    if (classes_.is_adjective_or_adverb(first) && end_of_adjective(first) != End::None)
      push_of(d, Span{d.words.first, d.words.first});
    if (!measuring_adjective && d.comparative) push_of(d, Span{d.words.first, d.words.first});
    // "more than 3 airports", "between 20 and 45 minutes": the noun right
    // after the value is counted or is the measure's unit.
    if (!d.values.empty()) {
      const std::size_t k = d.values.back().span.last + 1;
      d.unit = noun_phrase_after(k, nullptr, 1);
      // "over 20 years old": the adjective after the unit measures.
      if (auto adjective = measuring_adjective_after(d.unit ? d.unit->last + 1 : k)) {
        d.of.insert(d.of.begin(), Span{*adjective, *adjective});
        r_.construct_word[*adjective] = true;
      }
    }
  }

  // "a height over 200 or under 190", "más de 5 o menos de 2": a comparison
  // naming nothing it is said of, right after another's value and one
  // joining word, compares what that one does.
  void share_what_elliptic_comparisons_compare() {
    auto compares = [](const Demand& d) { return d.construct == Construct::Comparison && !d.values.empty(); };
    // The spans a comparison is said of beyond its own words ("más" of "más de" is one of them).
    auto named_outside = [](const Demand& d) {
      std::vector<Span> out;
      for (const Span& s : d.of)
        if (s.first < d.words.first || s.last > d.words.last) out.push_back(s);
      return out;
    };
    for (Demand& d : r_.demands) {
      if (!compares(d) || !named_outside(d).empty() || d.unit || d.words.first < 2 ||
          w()[d.words.first - 1].pos != "CCONJ")
        continue;
      for (const Demand& before : r_.demands) {
        if (&before == &d || !compares(before) || before.values.back().span.last + 2 != d.words.first) continue;
        for (const Span& s : named_outside(before)) push_of(d, s);
        break;
      }
    }
  }

  // An adjective with an end of its own ("old", "tall", "long") at `k`: it
  // says what a number before it measures ("20 years old").
  std::optional<std::size_t> measuring_adjective_after(std::size_t k) const {
    if (k >= size() || !classes_.is_adjective_or_adverb(w()[k])) return std::nullopt;
    if (end_of_adjective(w()[k]) == End::None) return std::nullopt;
    return k;
  }

  // "drivers who are 25 years old", "a river 300 km long": a number with
  // its unit and a measuring adjective compares what the adjective
  // measures, though no comparison word is written.
  void read_measured_values() {
    for (const WrittenValue& v : r_.values) {
      if (v.kind != WrittenValue::Kind::Number || r_.construct_word[v.span.first]) continue;
      const bool compared = std::any_of(r_.demands.begin(), r_.demands.end(), [&](const Demand& d) {
        return std::any_of(d.values.begin(), d.values.end(),
                           [&](const WrittenValue& x) { return x.span == v.span; });
      });
      if (compared) continue;
      std::optional<Span> unit = noun_phrase_after(v.span.last + 1, nullptr, 0);
      const auto adjective = measuring_adjective_after(unit ? unit->last + 1 : v.span.last + 1);
      // "the 3 largest": a number before a superlative counts the rows.
      if (!adjective || r_.construct_word[*adjective] || w()[*adjective].tag == "JJS") continue;
      Demand d{.construct = Construct::Comparison, .words = {*adjective, *adjective}, .op = CompareOp::Eq};
      d.values.push_back(v);
      d.unit = unit;
      d.of.push_back(Span{*adjective, *adjective});
      d.end = end_of_adjective(w()[*adjective]);
      add(std::move(d));
    }
    std::stable_sort(r_.demands.begin(), r_.demands.end(),
                     [](const Demand& a, const Demand& b) { return a.words.first < b.words.first; });
  }

  // "either", "o bien": a phrase that opens a list of alternatives.
  bool opens_alternatives(const Demand& d) const {
    const VocabularyRow* row = vocabulary_.longest_at(lowered_, d.words.first, {Construct::Either});
    return row && row->value == kOpensAlternatives;
  }

  // "both X and Y", "X or Y", "either X or Y": the values on each side.
  void complete_alternatives(Demand& d) {
    if (d.construct == Construct::Both || opens_alternatives(d)) {
      // "both status codes 'A' and 'B'": the noun names what holds the values.
      std::size_t from = d.words.last + 1;
      if (from < size() && !value_at(from) && classes_.is_noun(w()[from]))
        if (auto noun = noun_phrase_after(from, nullptr, 0)) {
          if (noun->last + 1 < size() && value_at(noun->last + 1)) {
            push_of(d, noun);
            from = noun->last + 1;
          }
        }
      // the first value after the word, then the one after "and"/"or"
      if (auto first = value_or_word_at(from)) {
        d.values.push_back(*first);
        std::size_t k = first->span.last + 1;
        while (k < size() && k <= first->span.last + 4 &&
               !either_language_value(Construct::AlternativeJoint, w()[k].lower))
          ++k;
        if (k < size())
          if (auto second = next_alternative(k + 1)) d.values.push_back(*second);
      }
      return;
    }
    // "X or Y": the value or word before and the one after.
    if (d.words.first > 0) {
      for (const WrittenValue& v : r_.values)
        if (v.span.last + 1 == d.words.first) d.values.push_back(v);
      if (d.values.empty())
        if (auto before = value_or_word_at(d.words.first - 1)) d.values.push_back(*before);
    }
    if (auto after = next_alternative(d.words.last + 1)) d.values.push_back(*after);
  }

  // The value of the alternative written from `k` on: past articles and the
  // words of a comparison it makes ("or before 2008").
  std::optional<WrittenValue> next_alternative(std::size_t k) const {
    while (k < size() && !value_at(k) &&
           (is_article(w()[k]) || r_.construct_word[k] || vocabulary_.longest_at(lowered_, k, {Construct::Comparison})))
      ++k;
    return value_or_word_at(k);
  }

  // ---------------------------------------------------------------- clean-ups

  // Order words of one phrase ("in ascending order of rank", "sorted by age
  // descending") are one demand: the direction of any of them, what the
  // first says it is of.
  void merge_orders() {
    std::vector<Demand> out;
    for (Demand& d : r_.demands) {
      if (d.construct == Construct::Order && !out.empty() && out.back().construct == Construct::Order &&
          d.words.first <= out.back().words.last + 8 && no_clause_break(out.back().words.last, d.words.first)) {
        Demand& kept = out.back();
        if (kept.direction == Direction::Unsaid) kept.direction = d.direction;
        for (const Span& s : d.of) push_of(kept, s);
        kept.words.last = std::max(kept.words.last, d.words.last);
        continue;
      }
      // "ordered by number of goals descending": the count the order is by
      // stands between its words; the direction after it is the order's, said
      // of the count, not of the counted noun before it.
      if (d.construct == Construct::Order && d.direction != Direction::Unsaid && out.size() >= 2 &&
          out.back().construct == Construct::Count && out[out.size() - 2].construct == Construct::Order &&
          out[out.size() - 2].direction == Direction::Unsaid && d.words.first <= out.back().words.last + 3 &&
          no_clause_break(out.back().words.last, d.words.first) &&
          out.back().words.first <= out[out.size() - 2].words.last + 3 &&
          no_clause_break(out[out.size() - 2].words.last, out.back().words.first)) {
        Demand& kept = out[out.size() - 2];
        kept.direction = d.direction;
        kept.words.last = std::max(kept.words.last, d.words.last);
        continue;
      }
      // "by" right after an order or a group word is that word's.
      if (d.construct == Construct::By && !out.empty() &&
          (out.back().construct == Construct::Order || out.back().construct == Construct::Group) &&
          d.words.first <= out.back().words.last + 3) {
        for (const Span& s : d.of) push_of(out.back(), s);
        out.back().words.last = std::max(out.back().words.last, d.words.last);
        continue;
      }
      out.push_back(std::move(d));
    }
    r_.demands = std::move(out);
  }

  // No comma, full stop or clause word between two words.
  bool no_clause_break(std::size_t from, std::size_t to) const {
    for (std::size_t k = from + 1; k < to && k < size(); ++k)
      if (w()[k].pos == "PUNCT" || joins(w()[k]) || w()[k].pos == "VERB") return false;
    return true;
  }

  // "the battles won by X", "written by": a passive's "by" names who did it,
  // no group or order.
  void drop_passive_agents() {
    std::erase_if(r_.demands, [&](const Demand& d) {
      if (d.construct != Construct::By || d.words.first == 0) return false;
      const Word& before = w()[d.words.first - 1];
      const std::vector<std::string>& endings = construct_file_phrases(locale_, Construct::ParticipleEnding);
      const bool participle_form = std::any_of(endings.begin(), endings.end(),
                                               [&](const std::string& e) { return before.lower.ends_with(e); });
      const bool passive = before.tag == "VBN" || (es() && participle_form && before.pos == "VERB");
      const bool doers = passive || leads_narrowed_doers(d);
      if (doers) r_.construct_word[d.words.first] = false;
      return doers;
    });
  }

  // "the total goals by players from Nigeria": records after "by" named in
  // the plural and narrowed at once by a preposition or a relative clause
  // are whose total it is, not what it is broken down by. "by each region",
  // "by region" and "by the number of products" still group or order.
  bool leads_narrowed_doers(const Demand& d) const {
    std::size_t k = d.words.last + 1;
    if (k < size() && (w()[k].pos == "DET" || w()[k].possessive)) {
      if (vocabulary_.is(Construct::Group, w()[k].lower)) return false;
      ++k;
    }
    if (k >= size() || !classes_.is_noun(w()[k])) return false;
    while (k + 1 < size() && classes_.is_noun(w()[k + 1])) ++k;
    if (!w()[k].plural) return false;
    if (k + 1 >= size()) return false;
    const Word& next = w()[k + 1];
    if (next.pos == "ADP") return !vocabulary_.is(Construct::By, next.lower);
    return classes_.is_relative(next);
  }

  // ---------------------------------------------------------------- content

  void collect_content() {
    for (std::size_t i = 0; i < size(); ++i) {
      if (r_.construct_word[i]) continue;
      const Word& t = w()[i];
      if (t.quoted) {
        r_.content.push_back(i);
        continue;
      }
      if (classes_.is_function(t) || t.pos == "PUNCT" || t.pos == "SYM") continue;
      if (vocabulary_.is(Construct::Frame, t.lower) || vocabulary_.is(Construct::Record, t.lower)) continue;
      if (!classes_.names_something(t)) continue;
      r_.content.push_back(i);
    }
  }

  std::string locale_;
  std::shared_ptr<const Vocabulary> vocabulary_holder_;
  const Vocabulary& vocabulary_;
  WordClasses classes_;
  AskReading r_;
  std::vector<std::string> lowered_;
  std::vector<std::size_t> numeral_word_;
};

}  // namespace

std::string reading_text(const AskReading& r) {
  std::string out;
  for (const Demand& d : r.demands) {
    out += (out.empty() ? "" : " ") + std::string(construct_name(d.construct)) + "[" + r.text_of(d.words) + "]";
    std::vector<std::string> details;
    if (d.construct == Construct::Comparison || d.construct == Construct::ComparisonAfter) {
      std::string op(compare_op_name(d.op));
      for (const WrittenValue& v : d.values) op += " " + v.text;
      details.push_back(op);
    } else if (d.construct == Construct::Pattern) {
      std::string p(pattern_kind_name(d.pattern));
      for (const WrittenValue& v : d.values) p += " " + v.text;
      details.push_back(p);
    } else if (!d.values.empty()) {
      std::string values;
      for (const WrittenValue& v : d.values) values += (values.empty() ? "" : " | ") + v.text;
      details.push_back("values: " + values);
    }
    if (d.end != End::None) details.push_back(std::string(end_name(d.end)));
    if (d.direction == Direction::Ascending) details.push_back("asc");
    if (d.direction == Direction::Descending) details.push_back("desc");
    if (d.rows) details.push_back("rows: " + std::to_string(*d.rows));
    if (d.counts_following_noun) details.push_back("counts");
    if (d.distinct) details.push_back("distinct");
    if (d.occurrences) details.push_back("times");
    if (!d.of.empty()) {
      std::string of;
      for (const Span& s : d.of) of += (of.empty() ? "" : " / ") + r.text_of(s);
      details.push_back("of: " + of);
    }
    if (d.unit) details.push_back("unit: " + r.text_of(*d.unit));
    if (!details.empty()) {
      out += "(";
      for (std::size_t k = 0; k < details.size(); ++k) out += (k ? "; " : "") + details[k];
      out += ")";
    }
  }
  out += std::string(out.empty() ? "" : " ") + "| content:";
  for (std::size_t k = 0; k < r.content.size(); ++k) out += (k ? ", " : " ") + r.words[r.content[k]].text;
  return out;
}

AskReading read_ask(std::vector<Word> words, std::string_view locale) {
  return Reader(std::move(words), locale).read();
}

}  // namespace zembrota::sro_query_builder::reading
