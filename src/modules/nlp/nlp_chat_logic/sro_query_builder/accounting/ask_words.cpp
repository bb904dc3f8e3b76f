/*
 * Turns the words of an English or Spanish question into the demands it makes on a query, such as
 * a count, a grouping, a comparison or an order of rows. Plain text becomes tokens in
 * tokens_of_text, which also marks the quoted ones; tokens may also carry part-of-speech tags, and
 * where the part of speech is empty the lexicon decides about nouns and adjectives. demand_phrases
 * walks the tokens once from left to right, tries the special patterns and the vocabulary at each
 * place, and jumps past what it has matched. Separate predicates recognise request words and verbs
 * of deleting. The vocabularies and word sets are function-local statics, built on first use and
 * only read afterwards.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/accounting/ask_words.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/platform/py_text.h"
#include "modules/nlp/platform/quoted_text.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

// One vocabulary phrase, already split into words so that it can be compared token by token, with
// the demand it expresses. The list of words must not be empty, because phrase_index takes its
// first word as the key.
struct PhraseEntry {
  std::vector<std::string> words;
  Demand demand;
};

std::vector<PhraseEntry> entries(Demand demand, std::initializer_list<const char*> phrases) {
  std::vector<PhraseEntry> out;
  for (const char* phrase : phrases) out.push_back({detail::split_words(phrase), demand});
  return out;
}

// The elements of an initializer list are const, so the entries are copied, not moved. This
// happens once per language, when the static vocabulary is built.
std::vector<PhraseEntry> joined(std::initializer_list<std::vector<PhraseEntry>> lists) {
  std::vector<PhraseEntry> out;
  for (const auto& list : lists) out.insert(out.end(), list.begin(), list.end());
  return out;
}

// The same word may stand under several demands as long as the phrases differ, because
// demand_phrases takes the longest match: "different" is Distinct, "for different" is Group and
// "different from" is Negation. Phrases must be written in lower case, since they are compared
// with the lowered token.
const std::vector<PhraseEntry>& english_phrases() {
  static const std::vector<PhraseEntry> phrases = joined({
      entries(Demand::Count, {"how many", "number of", "count", "counts", "counting", "total number",
                              "total number of"}),
      entries(Demand::Sum, {"total", "sum", "sum of", "summed", "in total", "combined"}),
      entries(Demand::Average, {"average", "avg", "mean", "on average"}),
      entries(Demand::Maximum, {"maximum", "max"}),
      entries(Demand::Minimum, {"minimum", "min"}),
      entries(Demand::Extreme, {"most", "least", "fewest", "highest", "lowest", "largest", "smallest", "biggest",
                                "greatest", "top", "bottom", "best", "worst", "oldest", "youngest", "newest", "latest",
                                "earliest", "longest", "shortest", "tallest", "heaviest", "lightest", "cheapest",
                                "most recent", "most common", "most frequent", "most popular", "least common"}),
      entries(Demand::Group, {"each", "per", "for each", "every", "for every", "group", "group by", "grouped",
                              "grouped by", "grouping", "for different", "for the different", "for all different",
                              "for all the different", "for distinct", "for the distinct", "for all the distinct",
                              // "for each number of cylinders": each value of a count stored
                              "for each number of", "for every number of", "for different number of",
                              "for the different number of", "for all the different number of"}),
      entries(Demand::Distinct, {"different", "distinct", "unique"}),
      entries(Demand::Order, {"order", "ordered", "ordering", "sort", "sorted", "sorting", "ascending",
                              "descending", "alphabetical", "alphabetically", "increasing", "decreasing", "asc",
                              "desc", "ranked", "reverse"}),
      entries(Demand::Negation, {"not", "n't", "no", "without", "never", "except", "excluding", "none",
                                 "other than", "neither", "nor", "different from"}),
      entries(Demand::Comparison,
              {"more than", "less than", "fewer than", "greater than", "larger than", "bigger than", "higher than",
               "lower than", "smaller than", "older than", "younger than", "longer than", "shorter than",
               "heavier than", "lighter than", "later than", "earlier than", "at least", "at most", "no less than",
               "no more than", "not less than", "not more than", "no fewer than", "not fewer than", "over",
               "above", "below", "under", "exceed", "exceeds", "exceeding", "exceeded", "before", "after",
               "since", "until", "between", "beyond", "or more", "or greater", "or higher", "or above", "or over",
               "and above", "and over", "and up", "or less", "or fewer", "or lower", "or below", "or under",
               "and below", "and under", "up to", "in excess of", "upwards of", "prior to", "till", "exactly",
               "equal to", "no lower than", "not lower than", "no greater than", "not greater than",
               "no higher than", "not higher than", "no larger than", "not larger than", "no smaller than",
               "not smaller than", "or after", "or later", "and after", "and later", "or before", "or earlier",
               "and before", "and earlier"}),
      entries(Demand::Both, {"both"}),
      entries(Demand::Either, {"or", "either"}),
      entries(Demand::Amount, {"how much"}),
  });
  return phrases;
}

// Accents count in the comparison, so a spelling without them is recognised only where it is
// listed too, as "cuantos" is beside "cuántos". Bare "más" and "menos" are absent because
// spanish_more_or_less has to look at the words after them.
const std::vector<PhraseEntry>& spanish_phrases() {
  static const std::vector<PhraseEntry> phrases = joined({
      entries(Demand::Count, {"cuántos", "cuántas", "cuantos", "cuantas", "número de", "numero de", "cantidad de",
                              "contar", "cuenta", "cuente", "número total de", "numero total de"}),
      entries(Demand::Sum, {"total", "suma", "sumar", "en total", "suma de"}),
      entries(Demand::Average, {"promedio", "media", "medio", "medios", "medias", "promedios"}),
      entries(Demand::Maximum, {"máximo", "máxima", "máximos", "máximas", "max"}),
      entries(Demand::Minimum, {"mínimo", "mínima", "mínimos", "mínimas", "min"}),
      entries(Demand::Extreme, {"mayor", "menor", "mejor", "peor", "mayores", "menores", "mejores", "peores",
                                "últimos", "últimas", "último", "última", "primeros", "primeras"}),
      entries(Demand::Group, {"cada", "por cada", "agrupa", "agrupar", "agrupe", "agrupados", "agrupadas",
                              "agrupado", "agrupada", "agrupando"}),
      entries(Demand::Distinct, {"distintos", "distintas", "distinto", "distinta", "diferentes", "diferente",
                                 "únicos", "únicas", "único", "única"}),
      entries(Demand::Order, {"orden", "ordenar", "ordena", "ordene", "ordenados", "ordenadas", "ordenado",
                              "ordenada", "ordenando", "ascendente", "descendente", "alfabético", "alfabética",
                              "alfabéticamente", "creciente", "decreciente"}),
      entries(Demand::Negation, {"no", "sin", "excepto", "salvo", "nunca", "ningún", "ninguno", "ninguna",
                                 "jamás", "ni", "excepción", "distinto de", "distinta de", "distintos de",
                                 "distintas de", "diferente de", "diferentes de", "distinto a", "distinta a"}),
      entries(Demand::Comparison,
              {"más de", "más que", "menos de", "menos que", "mayor que", "mayor de", "menor que", "menor de",
               "mayores que", "menores que", "mayores de", "menores de", "al menos", "como mínimo", "como máximo",
               "superior a", "superiores a", "inferior a", "inferiores a", "antes de", "después de", "desde",
               "hasta", "entre", "por encima de", "por debajo de", "supera", "superan", "supere", "superen",
               "o más", "o menos", "por lo menos", "no menos de", "no más de", "igual a", "a partir de",
               "posterior a", "anterior a", "o después", "o despues", "o posterior", "o posteriores", "o antes",
               "o anterior", "o anteriores"}),
      entries(Demand::Both, {"ambos", "ambas", "tanto"}),
      entries(Demand::Either, {"o", "u", "ya sea"}),
      entries(Demand::Amount, {"cuánto", "cuánta", "cuanto", "cuanta"}),
  });
  return phrases;
}

// The phrases of a language by their first word.
using PhraseIndex = std::multimap<std::string, const PhraseEntry*, std::less<>>;

// The index holds pointers into the static vocabularies, so these must stay unchanged after it is
// built. Both languages are indexed on the first call, whichever locale is asked for; any locale
// that is not Spanish gets the English index.
const PhraseIndex& phrase_index(std::string_view locale) {
  auto index_of = [](const std::vector<PhraseEntry>& phrases) {
    PhraseIndex index;
    for (const PhraseEntry& p : phrases) index.emplace(p.words.front(), &p);
    return index;
  };
  static const PhraseIndex english = index_of(english_phrases());
  static const PhraseIndex spanish = index_of(spanish_phrases());
  return is_spanish(locale) ? spanish : english;
}

// Compares the whole phrase with the tokens from `at` on. A phrase that would run past the last
// token does not match, and one quoted token inside it is enough to reject it, since quoted words
// are not the asker's own wording.
bool matches_at(const std::vector<AskToken>& tokens, std::size_t at, const std::vector<std::string>& words) {
  if (at + words.size() > tokens.size()) return false;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (tokens[at + k].lower != words[k] || tokens[at + k].quoted) return false;
  return true;
}

// Without a parse (the words of an earlier sentence) the lexicon tells.
bool is_adjective_or_adverb(const AskToken& t) {
  if (t.pos.empty()) return lexicon::Lexicon::instance().is_adjective(t.lower);
  return t.pos == "ADJ" || t.pos == "ADV";
}
// Without a part of speech, a word that can be both adjective and noun counts as an adjective.
// This keeps "most" plus such a word a superlative instead of a count of things. Inflected forms
// are accepted through their noun bases.
bool is_noun(const AskToken& t) {
  if (t.pos.empty()) {
    const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
    return !lex.is_adjective(t.lower) && (lex.is_noun(t.lower) || !lex.noun_bases(t.lower).empty());
  }
  return t.pos == "NOUN" || t.pos == "PROPN";
}

// A "than" (or Spanish "que"/"de") within a few tokens after `at`.
bool than_follows(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t at) {
  // The window is the four tokens after `at`, so a "than" further away is taken to belong to
  // something else. In Spanish only "que" is looked for here; a "de" directly after "más" or
  // "menos" is handled by spanish_more_or_less.
  for (std::size_t k = at + 1; k < tokens.size() && k <= at + 4; ++k) {
    const std::string& w = tokens[k].lower;
    if (is_spanish(locale) ? (w == "que") : (w == "than")) return true;
  }
  return false;
}

// The English superlative words: "most"/"least" with their adjective ("most
// expensive") or their counted noun ("the most orders"), and the tags.
std::optional<DemandPhrase> english_superlative(const std::vector<AskToken>& tokens, std::size_t i) {
  // The result is either a span that includes the adjective, as "most expensive" gives i to i + 1,
  // or the single word with the last field set, as "most orders" gives i to i. In the second case
  // the noun stays outside the span, free to be read as the thing counted.
  const AskToken& t = tokens[i];
  const bool most = t.lower == "most" || t.lower == "least" || t.lower == "fewest";
  if (most && i + 1 < tokens.size()) {
    const AskToken& next = tokens[i + 1];
    // "fewest" takes no adjective, so it goes straight to the noun test. "number" is kept out of
    // the adjective case whatever its tag, so that "the most number of" is read as a count.
    if (t.lower != "fewest" && is_adjective_or_adverb(next) && next.lower != "number")
      return DemandPhrase{Demand::Extreme, i, i + 1, false};
    if (is_noun(next) || next.lower == "number") return DemandPhrase{Demand::Extreme, i, i, true};
  }
  // Reached when no adjective or noun follows "most", and for other superlatives, which only their
  // tag reveals here. Untagged ones such as "oldest" are still found through the vocabulary.
  if (t.tag == "JJS" || t.tag == "RBS") return DemandPhrase{Demand::Extreme, i, i, false};
  // "the first 10", "the last 5": the rows at one end.
  if ((t.lower == "first" || t.lower == "last") && i + 1 < tokens.size() && detail::is_numeric_word(tokens[i + 1].text))
    return DemandPhrase{Demand::Extreme, i, i, false};
  return std::nullopt;
}

// Spanish superlatives and comparisons written with "más"/"menos": "la más
// cara" (Extreme), "más caras que" (Comparison), "con más facturas" (a count).
std::optional<DemandPhrase> spanish_more_or_less(std::string_view locale, const std::vector<AskToken>& tokens,
                                                 std::size_t i) {
  const AskToken& t = tokens[i];
  if (t.lower != "más" && t.lower != "mas" && t.lower != "menos") return std::nullopt;
  // With nothing after it, the word cannot be told apart as a comparison or a superlative, so it
  // is left without a reading here.
  if (i + 1 >= tokens.size()) return std::nullopt;
  const AskToken& next = tokens[i + 1];
  if (next.lower == "de" || next.lower == "que") return DemandPhrase{Demand::Comparison, i, i + 1, false};
  // This test must come before the noun test: in "más facturas que" the later "que" makes it a
  // comparison, although a noun follows directly. The span covers "más" and the next word; "que"
  // itself stays outside.
  if (than_follows(locale, tokens, i)) return DemandPhrase{Demand::Comparison, i, i + 1, false};
  if (is_noun(next)) return DemandPhrase{Demand::Extreme, i, i, true};
  return DemandPhrase{Demand::Extreme, i, i + 1, false};
}

// "from the oldest to the youngest", "from highest to lowest", "de mayor a
// menor", "de la más cara a la más barata": an order of the rows, not an
// extreme. The span ends at the second superlative.
std::optional<DemandPhrase> order_between_ends(std::string_view locale, const std::vector<AskToken>& tokens,
                                               std::size_t i) {
  // In "from the oldest to the youngest", tokens 0 to 5, the article is skipped to reach "oldest"
  // at 2, "to" is found at 3, a second article is skipped and "youngest" at 5 closes the span,
  // giving Order from 0 to 5. If either end or the joining word is lacking, there is no result and
  // the other readings get their turn.
  const bool es = is_spanish(locale);
  if (tokens[i].lower != (es ? "de" : "from") && !(es && tokens[i].lower == "desde")) return std::nullopt;
  // The range check is inside the lambda, so callers may pass an index past the last token and
  // simply get false.
  auto end_word = [&](std::size_t k) {
    if (k >= tokens.size()) return false;
    const AskToken& t = tokens[k];
    if (es)
      return t.lower == "mayor" || t.lower == "menor" || t.lower == "más" || t.lower == "menos" ||
             t.lower == "mejor" || t.lower == "peor";
    // "from high to low", "from old to young": the plain adjectives of the
    // two ends as well as their superlatives.
    static const std::set<std::string, std::less<>> plain_ends = {
        "high", "low", "old", "young", "large", "small", "big", "new", "long", "short", "cheap", "expensive"};
    // "oldest" or "cheapest" counts as an end only through its tag, while the words listed here
    // and the plain adjectives also work on untagged tokens.
    return t.tag == "JJS" || t.tag == "RBS" || t.lower == "most" || t.lower == "least" || t.lower == "highest" ||
           t.lower == "lowest" || plain_ends.count(t.lower) > 0;
  };
  auto skip_article = [&](std::size_t k) {
    while (k < tokens.size() && (tokens[k].lower == "the" || tokens[k].lower == "la" || tokens[k].lower == "el" ||
                                 tokens[k].lower == "los" || tokens[k].lower == "las" || tokens[k].lower == "lo"))
      ++k;
    return k;
  };
  std::size_t k = skip_article(i + 1);
  if (!end_word(k)) return std::nullopt;
  // "most expensive", "más cara": the adjective belongs to the end.
  if ((tokens[k].lower == "most" || tokens[k].lower == "least" || tokens[k].lower == "más" || tokens[k].lower == "menos") &&
      k + 1 < tokens.size() && is_adjective_or_adverb(tokens[k + 1]))
    ++k;
  // The joining word may stand one to three places after the first end, which leaves room for a
  // noun: in "from the highest price to the lowest", the end is at 2 and "to" at 4. The limit
  // stops an unrelated "to" later in the sentence from being paired with it.
  std::size_t to = k + 1;
  while (to < tokens.size() && to <= k + 3 && tokens[to].lower != (es ? "a" : "to") && tokens[to].lower != "hasta") ++to;
  if (to >= tokens.size() || to > k + 3) return std::nullopt;
  std::size_t last = skip_article(to + 1);
  if (!end_word(last)) return std::nullopt;
  if ((tokens[last].lower == "most" || tokens[last].lower == "least" || tokens[last].lower == "más" ||
       tokens[last].lower == "menos") &&
      last + 1 < tokens.size() && is_adjective_or_adverb(tokens[last + 1]))
    ++last;
  return DemandPhrase{Demand::Order, i, last, false};
}

}  // namespace

// Only the first two characters are looked at, so "es", "es-MX" and "es_AR" are all Spanish. An
// empty locale is valid input and is treated as not Spanish. The test is case-sensitive.
bool is_spanish(std::string_view locale) { return locale.substr(0, 2) == "es"; }


std::string_view demand_name(Demand demand) {
  // Some names differ from their enumerators: Extreme gives "superlative" and Group gives
  // "grouping". Without a default label, compilers that check enum switches can warn when a new
  // demand has no case; the empty string below covers values outside the enumeration.
  switch (demand) {
    case Demand::Count: return "count";
    case Demand::Sum: return "sum";
    case Demand::Average: return "average";
    case Demand::Maximum: return "maximum";
    case Demand::Minimum: return "minimum";
    case Demand::Extreme: return "superlative";
    case Demand::Group: return "grouping";
    case Demand::Distinct: return "distinct";
    case Demand::Order: return "order";
    case Demand::Negation: return "negation";
    case Demand::Comparison: return "comparison";
    case Demand::Both: return "both";
    case Demand::Either: return "either";
    case Demand::Amount: return "amount";
    case Demand::Place: return "place";
  }
  return "";
}

// Splits on everything that is not a letter or digit by Unicode rules, so accented words stay
// whole and punctuation yields no token. No tagger runs here: the lowered word is stored twice and
// two fields stay empty. Quoting is marked last, because it needs the finished token list.
std::vector<AskToken> tokens_of_text(std::string_view text) {
  std::vector<AskToken> out;
  std::string word;
  // Called at each separator and once more after the loop, without which a word ending the text
  // would be lost. An empty word is ignored, so runs of separators add nothing.
  auto flush = [&] {
    while (!word.empty() && word.back() == '\'') word.pop_back();
    if (!word.empty()) {
      const std::string lower = detail::lower(word);
      out.push_back({word, lower, lower, "", "", false});
    }
    word.clear();
  };
  int32_t at = 0;
  const auto length = static_cast<int32_t>(text.size());
  while (at < length) {
    const int32_t start = at;
    UChar32 c;
    // Moves `at` past one whole UTF-8 character, so that start to `at` are its bytes. Ill-formed
    // input gives a negative code point, which acts as a separator.
    U8_NEXT(text.data(), at, length, c);
    // An apostrophe is kept only between a word already begun and an ASCII letter. "don't"
    // therefore stays one token, which the "n't" test in demand_phrases relies on, while an
    // opening or closing single quote is dropped.
    const bool apostrophe_inside = c == '\'' && !word.empty() && at < length &&
                                   std::isalpha(static_cast<unsigned char>(text[at]));
    if ((c >= 0 && u_isalnum(c)) || apostrophe_inside)
      word.append(text.substr(start, at - start));
    else
      flush();
  }
  flush();
  mark_quoted_tokens(text, out);
  return out;
}

void mark_quoted_tokens(std::string_view text, std::vector<AskToken>& tokens) {
  // The byte ranges inside quotation marks.
  const std::vector<std::pair<std::size_t, std::size_t>> spans = quoted_text::quoted_spans(text);
  // Tokens must come in text order, because the search resumes after the previous token. In `show
  // "show"` the first token is found at byte 0 and the second at 6, so only the second can fall
  // inside a quoted span. A token whose text is not found is skipped without moving the cursor, so
  // later ones can still be located.
  std::size_t cursor = 0;
  for (AskToken& t : tokens) {
    const std::size_t at = text.find(t.text, cursor);
    if (at == std::string_view::npos) continue;
    cursor = at + t.text.size();
    for (const auto& [from, to] : spans)
      if (at >= from && at + t.text.size() <= to) t.quoted = true;
  }
}

// "Where is the oldest keeper from?", "¿De dónde es ...?": a question
// of place (the English word opens the question; elsewhere it is relative:
// "the orders where the status is ...").
bool asks_where(std::string_view locale, const std::vector<AskToken>& tokens, std::size_t i) {
  if (is_spanish(locale)) return tokens[i].lower == "dónde" || tokens[i].lower == "adónde";
  if (tokens[i].lower != "where") return false;
  // Only earlier tokens with an ASCII letter or digit count as words, so an opening punctuation
  // token does not stop "where" from being the first word.
  for (std::size_t k = 0; k < i; ++k)
    if (std::any_of(tokens[k].text.begin(), tokens[k].text.end(), [](unsigned char c) { return std::isalnum(c); }))
      return false;
  return true;
}

// The phrases come back in token order and do not overlap, since the loop continues after the end
// of each match. Tokens that express no demand add nothing, and an empty token list gives an empty
// result.
std::vector<DemandPhrase> demand_phrases(std::string_view locale, const std::vector<AskToken>& tokens) {
  const PhraseIndex& index = phrase_index(locale);
  std::vector<DemandPhrase> out;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].quoted) continue;
    if (asks_where(locale, tokens, i)) {
      out.push_back(DemandPhrase{Demand::Place, i, i, false});
      continue;
    }
    // Tried before the superlatives and the vocabulary; otherwise "from the oldest to the
    // youngest" would give two Extreme phrases, and "desde" would be read as a comparison.
    if (auto order = order_between_ends(locale, tokens, i)) {
      out.push_back(*order);
      i = order->last;
      continue;
    }
    std::optional<DemandPhrase> found =
        is_spanish(locale) ? spanish_more_or_less(locale, tokens, i) : english_superlative(tokens, i);
    // A written-out phrase of the vocabulary, the longest at this place.
    const PhraseEntry* best = nullptr;
    // Only phrases that share this first word are compared. For "total number of orders", the
    // candidates "total" (Sum), "total number" and "total number of" (both Count) all match, and
    // the three-word one wins.
    const auto [from, to] = index.equal_range(tokens[i].lower);
    for (auto it = from; it != to; ++it)
      if (matches_at(tokens, i, it->second->words) && (!best || it->second->words.size() > best->words.size()))
        best = it->second;
    // The vocabulary replaces a reading found above only if it covers more words or is a
    // comparison. If "popular" in "most popular" were tagged as a noun, the reading above would
    // span one word, and the two-word phrase would win. On a tie the earlier reading stays, which
    // preserves its counts_following_noun flag.
    if (best && (!found || best->words.size() > found->last - found->first + 1 ||
                 best->demand == Demand::Comparison))
      found = DemandPhrase{best->demand, i, i + best->words.size() - 1, false};
    // A comparative before its "than" compares ("heavier than 10").
    if (!found && !is_spanish(locale) && (tokens[i].tag == "JJR" || tokens[i].tag == "RBR") &&
        than_follows(locale, tokens, i))
      found = DemandPhrase{Demand::Comparison, i, i, false};
    // Catches contractions kept as one token, such as "don't" or "isn't". The length test protects
    // the subtraction and leaves the bare "n't" to the vocabulary.
    if (!found && !is_spanish(locale) && tokens[i].lower.size() > 3 &&
        tokens[i].lower.compare(tokens[i].lower.size() - 3, 3, "n't") == 0)
      found = DemandPhrase{Demand::Negation, i, i, false};
    if (!found) continue;
    // "sum up" summarises, it asks for no sum.
    if (found->demand == Demand::Sum && tokens[i].lower == "sum" && i + 1 < tokens.size() && tokens[i + 1].lower == "up")
      continue;
    // "the most" of "the most orders" keeps its counted noun outside.
    if (found->demand == Demand::Extreme && found->first == found->last && !found->counts_following_noun &&
        (tokens[i].lower == "most" || tokens[i].lower == "least" || tokens[i].lower == "fewest") &&
        i + 1 < tokens.size() && is_noun(tokens[i + 1]))
      found->counts_following_noun = true;
    // "not higher than 4": the negation is the comparison's ("at most 4").
    if (found->demand == Demand::Comparison && !out.empty() && out.back().demand == Demand::Negation &&
        out.back().first == out.back().last && out.back().last + 1 == found->first) {
      // For "not older than 5", "not" was stored as Negation 0 to 0 and "older than" is found at 1
      // to 2; the result is one Comparison from 0 to 2. Only a one-word negation directly in front
      // is absorbed, so whoever reads the comparison finds the negation inside its span.
      found->first = out.back().first;
      out.pop_back();
    }
    out.push_back(*found);
    i = found->last;
  }
  return out;
}

// Tells words that merely frame the request, such as "show" or "which", from the rest. The caller
// must pass the word in lower case, because the English list is matched exactly.
bool is_frame_word(std::string_view locale, std::string_view lowered_word) {
  static const std::set<std::string, std::less<>> english = {
      "show", "list", "give", "find", "return", "display", "tell", "get", "provide", "report", "what", "which",
      "who", "whom", "whose", "me", "us", "please", "also", "respectively", "corresponding", "information", "info",
      "details", "detail", "data", "record", "records", "entries", "entry", "there", "exist", "exists", "existing",
      "all", "everything", "various", "available", "known", "let", "know", "want", "need", "see", "include",
      "including", "along", "together", "well", "just", "only", "ones", "one", "that", "identify", "select",
      "retrieve", "fetch", "output", "print", "compute", "calculate", "determine", "having", "given", "thing",
      "things", "kind", "kinds", "value", "values", "result", "results", "answer", "question"};
  static const std::set<std::string, std::less<>> spanish_words = {
      "muestra", "muéstrame", "muestre", "muéstreme", "mostrar", "enseña", "enséñame", "lista", "listar", "liste",
      "enumera", "enumere", "dame", "da", "dé", "deme", "devuelve", "devuélveme", "devuelva", "encuentra",
      "encuentre", "busca", "busque", "indica", "indique", "dime", "di", "obtén", "obtenga", "quiero", "saber",
      "ver", "información", "datos", "registros", "registro", "hay", "existen", "existe", "todos", "todas", "cuál",
      "cuáles", "qué", "quién", "quiénes", "respectivamente", "correspondientes", "correspondiente", "calcula",
      "calcule", "identifica", "selecciona", "seleccione", "valor", "valores", "resultado", "resultados"};
  if (!is_spanish(locale)) return english.count(lowered_word) > 0;
  // A clitic split off leaves the verb with its written accent
  // ("Enséñame" -> "Enséña"): compared without accents.
  static const std::set<std::string, std::less<>> folded = [] {
    // Folding makes the Spanish test wider than the list: through "qué" and "dé", the plain "que"
    // and "de" count as well.
    std::set<std::string, std::less<>> out;
    for (const std::string& w : spanish_words) out.insert(lexicon::folded(w));
    for (const char* stem : {"ensena", "muestra", "devuelve", "di", "da", "indica", "lista"}) out.insert(stem);
    return out;
  }();
  return spanish_words.count(lowered_word) > 0 || folded.count(lexicon::folded(lowered_word)) > 0;
}

namespace {

// A Spanish form of a verb of deleting: its stem, a verb ending (infinitive,
// imperative or present) and an attached pronoun ("bórralos", "elimínelas").
// The lemmatizer cannot be trusted with them at the start of an ask
// ("Borra" -> "borrir").
bool spanish_form_of_deleting(std::string_view lowered) {
  // The whole rest after the stem must be one ending plus one pronoun, possibly the empty one.
  // "bórralos" folds to "borralos", leaving "alos", which is "a" plus "los". The participle
  // "borrado" leaves "ado", which no pair forms, so a description of deleted things is not taken
  // for a command.
  static const char* const stems[] = {"borr", "elimin", "suprim", "quit", "purg", "destru"};
  static const char* const endings[] = {"a",  "e",  "ar", "er", "ir", "ad", "id", "an", "en", "as",
                                        "es", "amos", "imos", "ue", "uen", "ye", "yen", "ya", "yan"};
  static const char* const clitics[] = {"", "lo", "los", "la", "las", "le", "les", "me", "nos"};
  // Folding comes first because an attached pronoun brings a written accent, as in "bórralos",
  // while the stems and endings are stored without accents.
  const std::string word = lexicon::folded(lowered);
  for (const char* stem : stems) {
    if (!word.starts_with(stem)) continue;
    const std::string_view rest = std::string_view(word).substr(std::string_view(stem).size());
    for (const char* ending : endings)
      for (const char* clitic : clitics)
        if (rest == std::string(ending) + clitic) return true;
  }
  return false;
}

}  // namespace

// A quoted word is a value to look for, not a command, so it is rejected first. Spanish goes by
// the form of the word alone and ignores the tags.
bool asks_to_delete(std::string_view locale, const AskToken& token) {
  if (token.quoted) return false;
  if (is_spanish(locale)) return spanish_form_of_deleting(token.lower);
  static const std::set<std::string, std::less<>> english = {"delete", "erase", "remove", "purge", "wipe", "truncate",
                                                             "destroy"};
  // An empty part of speech is let through, so untagged tokens are judged by their lemma. The past
  // forms VBN and VBD are refused because "deleted orders" describes rows and does not ask to
  // delete them.
  if (!token.pos.empty() && token.pos != "VERB") return false;
  return english.count(token.lemma) > 0 && token.tag != "VBN" && token.tag != "VBD";
}

}  // namespace zembrota::sro_query_builder::accounting
