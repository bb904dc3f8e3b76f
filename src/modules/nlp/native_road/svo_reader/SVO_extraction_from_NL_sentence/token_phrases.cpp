// Whole entities, predicates, neighbouring words and the word tests.
#include <algorithm>
#include <cctype>
#include <optional>

#include "modules/nlp/native_road/svo_reader/SVO_extraction_from_NL_sentence/SVO_extraction_from_NL_sentence.h"
#include "modules/nlp/native_road/svo_reader/construct_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence {
namespace {

using sro_query_builder::reading::Construct;
using sro_query_builder::reading::is_word_in_either_language;
using sro_query_builder::reading::either_language_value;

bool in(const std::set<std::string>& set, const std::string& value) { return set.count(value) > 0; }

// "de" of "junio de 2022": a Spanish word of the construct file, as only
// the Spanish parse marks a noun with its case.
bool is_spanish_of_word(std::string_view text) {
  return sro_query_builder::reading::construct_file_value("es", Construct::Of, text) != nullptr;
}

// Labels that join the parts of one name: "item hierarchies", "Nueva York".
const std::set<std::string>& entity_part_deps() {
  static const std::set<std::string> s = {"compound", "flat", "flat:name", "flat:foreign", "fixed"};
  return s;
}

std::optional<Token> case_child(const Token& t) {
  for (const auto& c : t.children())
    if (c != t && c.dep_() == "case") return c;
  return std::nullopt;
}

// "junio de 2022": a date the recogniser found whole, its year joined to the
// month by "de", names one period like "June 2022".
bool is_year_of_a_date(const Token& t) {
  if (t.dep_() != "nmod" || t.ent_type_() != "DATE" || t.head().ent_type_() != "DATE") return false;
  if (t.ent_iob_() != "I") return false;  // the same entity as the word before it
  auto marker = case_child(t);
  return marker && marker->ent_type_() == "DATE" && is_spanish_of_word(marker->text());
}

// "the Due Date": inside a sentence, capitalised words that follow one another
// name one thing, as a title does, even where the tagger reads the first as an
// adjective of the second.
bool is_part_of_a_written_title(const Token& t) {
  if (t.dep_() != "amod" || t.pos_() != "ADJ" || t.is_sent_start() || !t.is_title()) return false;
  const Token head = t.head();
  if (head.i() <= t.i() || !head.is_title()) return false;
  for (auto next = t.nbor(1); next && *next != head; next = next->nbor(1))
    if (!next->is_title()) return false;
  return true;
}

// A capital, then small letters only, on a word that does not open its
// sentence.
bool written_as_a_name_inside_the_sentence(const Token& t) {
  const std::string_view text = t.text();
  if (text.size() < 2 || !std::isupper(static_cast<unsigned char>(text.front()))) return false;
  if (t.i() == 0 || t.is_sent_start()) return false;
  return std::all_of(text.begin() + 1, text.end(), [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// "Madrid customers", "Lisbon customers": a proper name written before the
// common noun it qualifies names a value of that noun's records (as "the
// customers from Madrid" does), not a part of the noun's own name. Labels
// written with capitals ("the Order Date") keep their parts: their head is
// capitalised too.
// A word the tagger took for a common noun ("the Welding storehouse", where
// "storehouse" is a word of the thesaurus for a warehouse) is such a name where it
// is written with a capital inside the sentence and small letters after.
bool is_name_qualifying_a_common_noun(const Token& t) {
  if (t.dep_() != "compound" || t.i() > t.head().i()) return false;
  if (t.pos_() != "PROPN" && !(t.pos_() == "NOUN" && written_as_a_name_inside_the_sentence(t))) return false;
  const Token noun = t.head();
  if (noun.pos_() != "NOUN") return false;
  const std::string_view text = noun.text();
  return !text.empty() && !std::isupper(static_cast<unsigned char>(text.front()));
}

bool is_entity_part(const Token& t) {
  if (t.head() == t) return false;
  if (is_name_qualifying_a_common_noun(t) || is_opening_command_taken_for_compound(t)) return false;
  if (in(entity_part_deps(), t.dep_())) return true;
  if (is_part_of_a_written_title(t)) return true;
  if (is_year_of_a_date(t)) return true;
  // "cliente Acme": a proper name in apposition right after its noun.
  return t.dep_() == "appos" && t.pos_() == "PROPN" && t.i() == t.head().i() + 1;
}

void collect_entity_parts(const Token& t, Tokens& out) {
  out.push_back(t);
  if (is_year_of_a_date(t)) out.push_back(*case_child(t));
  for (const auto& child : t.children())
    if (is_entity_part(child)) collect_entity_parts(child, out);
}

// Dependants that qualify a word as predicates, taken with what hangs on them.
const std::set<std::string>& predicate_deps() {
  static const std::set<std::string> s = {"advmod", "npadvmod", "prep",     "agent",    "acomp",     "xcomp",
                                          "oprd",   "prt",      "compound:prt", "obl",  "obl:tmod",  "nmod:tmod",
                                          "neg",    "amod",     "nummod",   "nmod",     "obl:agent", "advmod:emph"};
  return s;
}

// Dependants that are never predicates: arguments, function words, clauses.
const std::set<std::string>& non_predicate_deps() {
  static const std::set<std::string> s = {
      "punct", "cc",    "det",   "case",  "mark",  "aux",       "auxpass",   "aux:pass", "cop",       "conj",
      "nsubj", "nsubjpass", "nsubj:pass", "csubj", "csubjpass", "dobj", "obj", "iobj", "dative", "relcl",
      "acl:relcl", "advcl", "parataxis", "expl", "expl:pv", "expl:pass", "expl:impers", "predet", "poss"};
  return s;
}

bool is_phrase_filler(const Token& t) {
  return (t.pos_() == "DET" && !is_distributive_word(t)) || t.pos_() == "PUNCT";
}

void append_phrase(const Token& t, Tokens& out) {
  for (const auto& s : t.subtree())
    if (!is_phrase_filler(s)) out.push_back(s);
}

std::string lower_ascii(std::string_view s) {
  std::string out(s);
  for (auto& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The phrases of two words that ask for a quantity ("how many").
const std::vector<const sro_query_builder::reading::VocabularyRow*>& quantity_questions() {
  static const auto& rows = sro_query_builder::reading::either_language_rows(Construct::QuantityQuestion);
  return rows;
}

// "many" of "how many": the second word of such a phrase.
bool is_quantity_word(const Token& t) {
  const std::string word = lower_ascii(t.text());
  return std::any_of(quantity_questions().begin(), quantity_questions().end(),
                     [&](const auto* row) { return row->words.size() == 2 && row->words[1] == word; });
}

// "how" written right before "many"/"much" asks for a quantity with it, even
// when the parser hung it on the verb ("how many orders were placed").
bool asks_for_a_quantity(const Token& how) {
  auto next = how.nbor(1);
  if (!next) return false;
  const std::string word = lower_ascii(how.text()), after = lower_ascii(next->text());
  return std::any_of(quantity_questions().begin(), quantity_questions().end(), [&](const auto* row) {
    return row->words.size() == 2 && row->words[0] == word && row->words[1] == after;
  });
}

bool hung_away_from_its_quantity_word(const Token& how) {
  return asks_for_a_quantity(how) && how.head() != *how.nbor(1);
}

bool has_plural_number(const Token& t) {
  auto number = t.morph().get("Number");
  return std::find(number.begin(), number.end(), "Plur") != number.end();
}

std::string lower_lemma(const Token& t) { return lower_ascii(t.lemma_().empty() ? t.text() : t.lemma_()); }

// Nouns that ask for how many there are of what their "of" phrase names:
// "the number of orders", "el número de pedidos", "the count of products".
bool is_counting_noun(const Token& t) {
  return t.pos_() == "NOUN" && !has_plural_number(t) && is_construct_word(lower_lemma(t), Construct::CountingNoun);
}

// Nouns that name the drawing of an answer, not a thing stored: "a bar chart
// of the sales", "un gráfico de las ventas".
bool is_chart_noun(const Token& t) {
  // The tagger may take a chart word opening an ask for an adjective
  // ("gráfico de barras de ...").
  return (t.pos_() == "NOUN" || t.pos_() == "ADJ") && is_word_in_either_language(Construct::Chart, lower_lemma(t));
}

// Spanish names a chart's kind in a "de" phrase after the chart noun
// ("gráfico de barras", "gráfico de líneas"): a drawing, not what is drawn.
bool is_chart_kind_noun(const Token& t) { return is_word_in_either_language(Construct::ChartKind, lower_lemma(t)); }

// "of", "de": a noun of what another is of.
bool is_partitive_word(const Token& t) { return is_word_in_either_language(Construct::Of, lower_ascii(t.text())); }

// "for", "para": what a chart is drawn for ("a bar chart for the tickets").
bool is_purpose_word(const Token& t) { return is_word_in_either_language(Construct::Purpose, lower_ascii(t.text())); }

using PrepositionTest = bool (*)(const Token&);

// The nouns a word's phrases of the preposition introduce, in order: "of the
// products" (English: a preposition over its object), "de los productos" (UD:
// the noun with its case marker).
Tokens phrase_nouns(const Token& t, PrepositionTest preposition) {
  Tokens out;
  for (const auto& c : t.children()) {
    if (c == t) continue;
    if (c.dep_() == "prep" && preposition(c)) {
      for (const auto& p : c.children())
        if (p != c && p.dep_() == "pobj" && (p.pos_() == "NOUN" || p.pos_() == "PROPN")) out.push_back(p);
    } else if (c.dep_() == "nmod" && (c.pos_() == "NOUN" || c.pos_() == "PROPN")) {
      auto marker = case_child(c);
      if (marker && preposition(*marker)) out.push_back(c);
    }
  }
  return out;
}

}  // namespace

Tokens of_phrase_nouns(const Token& t) { return phrase_nouns(t, is_partitive_word); }

// "List name and id.": the command that opens an ask, taken by the tagger
// for a noun in compound with the first thing asked for, asks; it is no
// part of that thing's name. The commands are frame words of the construct
// vocabulary.
bool is_opening_command_taken_for_compound(const Token& t) {
  if (t.dep_() != "compound" || t.nbor(-1)) return false;
  std::string word(t.text());
  std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
  return is_construct_word(word, Construct::Frame, "");
}


namespace {

// What a chart noun draws: the first "of" noun that is no kind of chart,
// looked for also behind a kind ("gráfico de barras del número de ...", where
// the parser hangs the rest on the kind); else what it is drawn for.
std::optional<Token> drawn_noun(const Token& chart) {
  for (const auto& noun : of_phrase_nouns(chart)) {
    if (!is_chart_kind_noun(noun)) return noun;
    for (const auto& behind : of_phrase_nouns(noun))
      if (!is_chart_kind_noun(behind)) return behind;
  }
  // "a waterfall chart for the first 10 tickets": the parser may hang the
  // records drawn on the chart noun rather than on the verb. What a chart is
  // for is drawn, whatever its word ("para las Líneas de producción" are
  // no kind of chart).
  for (const auto& noun : phrase_nouns(chart, is_purpose_word)) return noun;
  // "un gráfico de cascada para todas las facturas": the parser may hang
  // them on the chart's kind instead.
  for (const auto& kind : of_phrase_nouns(chart))
    if (is_chart_kind_noun(kind))
      for (const auto& noun : phrase_nouns(kind, is_purpose_word)) return noun;
  return std::nullopt;
}

// "the number of different kind of parts": a singular noun qualified as one
// of several kinds asks how many kinds there are, as the plural would.
bool is_qualified_as_distinct(const Token& noun) {
  for (const auto& c : noun.children())
    if (c != noun && c.dep_() == "amod" && c.i() < noun.i() &&
        is_word_in_either_language(Construct::SeveralKinds, lower_ascii(c.text())))
      return true;
  return false;
}

// A common noun in the singular with no word of its own before it: "crew"
// of "the number of crew", a mass of things counted, where "the number of
// the order" or "the number of order 5" name one record's number.
bool is_bare_mass_noun(const Token& noun) {
  if (noun.pos_() != "NOUN" || has_plural_number(noun)) return false;
  for (const auto& c : noun.children())
    if (c != noun && c.i() < noun.i() && c.dep_() != "case") return false;  // "de" of "número de personal"
  for (const auto& c : noun.children())
    if (c != noun && (c.dep_() == "nummod" || c.pos_() == "NUM")) return false;
  return true;
}

// What a counting noun counts: its "of" noun when that is plural, qualified
// as distinct or a bare mass noun (in "the number of the order" the number is
// the order's own).
std::optional<Token> counted_noun(const Token& counting) {
  if (!is_counting_noun(counting)) return std::nullopt;
  for (const auto& c : counting.children())
    if (c != counting && c.dep_() == "compound") return std::nullopt;  // "phone number"
  for (const auto& noun : of_phrase_nouns(counting))
    if (has_plural_number(noun) || is_qualified_as_distinct(noun) || is_bare_mass_noun(noun)) return noun;
  return std::nullopt;
}

// "about", "on", "sobre", "acerca": what information is given about.
bool is_topic_word(const Token& t) {
  return is_partitive_word(t) || is_word_in_either_language(Construct::Topic, lower_ascii(t.text()));
}

// Nouns that stand for whatever the answer holds of what their phrase names:
// "the highest and lowest values of the postal codes", "all the information
// about hiring", "los datos de los clientes". A singular "value" may be a
// column's own name ("the total value of the orders"); the plural asks for
// the values of what follows.
bool is_placeholder_noun(const Token& t) {
  if (t.pos_() != "NOUN") return false;
  const std::string* by_lemma = either_language_value(Construct::Placeholder, lower_lemma(t));
  if (by_lemma && by_lemma->empty()) return true;
  const std::string* as_written = either_language_value(Construct::Placeholder, lower_ascii(t.text()));
  return as_written && *as_written == sro_query_builder::reading::kSaidInThePlural;
}

// What a placeholder noun stands for: its first "of" (or "about") noun.
std::optional<Token> placeholder_content(const Token& placeholder) {
  if (!is_placeholder_noun(placeholder)) return std::nullopt;
  for (const auto& c : placeholder.children())
    if (c != placeholder && c.dep_() == "compound") return std::nullopt;  // "contact details"
  for (const auto& noun : phrase_nouns(placeholder, is_topic_word)) return noun;
  // "all the information about grading": the parser may take a gerund after
  // the topic word for a clause on the placeholder; it names the topic all
  // the same.
  for (const auto& c : placeholder.children()) {
    if (c == placeholder || c.dep_() != "acl" || c.tag_() != "VBG") continue;
    for (const auto& marker : c.children())
      if (marker != c && marker.i() + 1 == c.i() && (marker.dep_() == "mark" || marker.dep_() == "case") &&
          is_topic_word(marker))
        return c;
  }
  return std::nullopt;
}

// "la suma de kilos", "the total of fees", "el promedio de edad": a summary
// word in the singular, standing as a noun (or as the adjective the tagger
// may take a Spanish "total" opening an ask for) over the values it sums up,
// a plural or a mass noun said bare. A noun with its article or possessive
// names records whose own column the word may be: "el total de la factura",
// "the total of every bill", "of our bills" ask for the column "total".
bool has_determiner(const Token& noun) {
  for (const auto& c : noun.children())
    if (c != noun && c.i() < noun.i() &&
        (c.dep_() == "det" || c.dep_() == "predet" || c.dep_() == "poss" || c.pos_() == "DET"))
      return true;
  return false;
}

std::optional<Token> summarised_noun(const Token& summary) {
  if ((summary.pos_() != "NOUN" && summary.pos_() != "ADJ") || has_plural_number(summary)) return std::nullopt;
  const std::string word = lower_ascii(summary.text());
  static constexpr Construct kSummaries[] = {Construct::Sum, Construct::Average, Construct::Maximum, Construct::Minimum};
  if (std::none_of(std::begin(kSummaries), std::end(kSummaries),
                   [&](Construct construct) { return is_construct_word(word, construct, ""); }))
    return std::nullopt;
  for (const auto& c : summary.children())
    if (c != summary && c.dep_() == "compound") return std::nullopt;
  for (const auto& noun : of_phrase_nouns(summary))
    if (!has_determiner(noun) && (has_plural_number(noun) || is_bare_mass_noun(noun))) return noun;
  return std::nullopt;
}

// The noun a framing noun stands for: what a chart draws, what a counting
// noun counts, what a summary word sums up, what a placeholder noun holds.
std::optional<Token> framed_noun(const Token& framing) {
  if (is_chart_noun(framing)) return drawn_noun(framing);
  if (auto counted = counted_noun(framing)) return counted;
  if (auto summarised = summarised_noun(framing)) return summarised;
  return placeholder_content(framing);
}

}  // namespace

Token requested_term(const Token& term) {
  Token current = term;
  // Each step goes to a noun inside the phrase: the walk ends.
  for (;;) {
    std::optional<Token> next = framed_noun(current);
    if (!next) return current;
    current = *next;
  }
}

bool is_order_noun(const Token& t) {
  using sro_query_builder::reading::kBeforeTheOrderNoun;
  using sro_query_builder::reading::kTheOrderNoun;
  const std::string* noun = either_language_value(Construct::OrderPhrase, lower_ascii(t.text()));
  if (t.pos_() != "NOUN" || !noun || *noun != kTheOrderNoun) return false;
  // "in descending order", "en orden descendente": the order of the rows;
  // "the order of the customer" is a record.
  for (auto before = t.nbor(-1); before && before->i() + 3 >= t.i(); before = before->nbor(-1)) {
    const std::string* word = either_language_value(Construct::OrderPhrase, lower_ascii(before->text()));
    if (word && *word == kBeforeTheOrderNoun) return true;
  }
  return false;
}

std::optional<Token> ordering_noun_over(const Token& ordered) {
  if (ordered.head() == ordered) return std::nullopt;
  Token up = ordered.head();
  if (up.dep_() == "prep" && is_partitive_word(up) && up.head() != up) up = up.head();
  else if (auto marker = case_child(ordered); !marker || !is_partitive_word(*marker)) return std::nullopt;
  if (is_order_noun(up)) return up;
  // UD may hang both on the listed noun ("los animales en orden descendente
  // de peso"): the order noun is then the word before the phrase.
  for (auto before = ordered.nbor(-1); before && before->i() + 4 > ordered.i(); before = before->nbor(-1))
    if (is_order_noun(*before)) return *before;
  return std::nullopt;
}

namespace {

// "in descending order": the direction before the order noun, an adjective,
// or an -ing form the tagger read as a verb's.
bool is_direction_before_an_order(const Token& t) {
  return t.pos_() == "ADJ" || t.pos_() == "ADV" || (t.pos_() == "VERB" && t.tag_() == "VBG");
}

// "in decreasing order of number of seats": the order is written over the
// counting noun that frames the term ("number"), the term one step further down.
std::optional<Token> ordering_noun_over_framed(const Token& ordered) {
  if (auto order = ordering_noun_over(ordered)) return order;
  if (ordered.head() == ordered) return std::nullopt;
  const Token of = ordered.head();
  if (of.dep_() != "prep" || !is_partitive_word(of) || of.head() == of) return std::nullopt;
  const Token framing = of.head();
  if (!is_counting_noun(framing)) return std::nullopt;
  return ordering_noun_over(framing);
}

}  // namespace

Tokens ordering_phrase_of(const Token& ordered) {
  Tokens out;
  const std::optional<Token> order = ordering_noun_over_framed(ordered);
  if (!order) return out;
  out.push_back(*order);
  for (auto t = order->nbor(-1); t && t->i() + 2 >= order->i(); t = t->nbor(-1))
    if (is_direction_before_an_order(*t)) out.push_back(*t);
  for (auto t = order->nbor(1); t && t->i() < ordered.i(); t = t->nbor(1))
    if (t->pos_() == "ADJ" || t->pos_() == "ADV") out.push_back(*t);
  return out;
}

std::optional<Token> framing_noun_over(const Token& term) {
  if (term.head() == term) return std::nullopt;
  Token up = term.head();
  if (up.dep_() == "prep" && is_topic_word(up) && up.head() != up) up = up.head();
  if (is_chart_noun(up)) return std::nullopt;
  auto noun = counted_noun(up);
  if (!noun) noun = summarised_noun(up);
  if (!noun) noun = placeholder_content(up);
  if (!noun || *noun != term) return std::nullopt;
  return up;
}

std::optional<Token> counting_noun_over(const Token& counted) {
  const std::optional<Token> framing = framing_noun_over(counted);
  if (!framing || !is_counting_noun(*framing)) return std::nullopt;
  return framing;
}

WholeEntity obtain_whole_entity(const Token& token) {
  Token head = token;
  while (is_entity_part(head)) head = head.head();
  WholeEntity entity;
  collect_entity_parts(head, entity.tokens);
  std::sort(entity.tokens.begin(), entity.tokens.end());
  for (size_t k = 0; k < entity.tokens.size(); ++k) {
    entity.text += entity.tokens[k].text();
    if (k + 1 < entity.tokens.size()) entity.text += entity.tokens[k].whitespace_().empty() ? "" : " ";
  }
  return entity;
}

namespace {

// A comparison with its bound that the parser set beside the clause
// ("greater than 10000" of "show the customers with credit limit greater
// than 10000", hung on the verb as a parataxis) still compares: left out,
// the ask's condition would be lost without a trace.
bool is_comparison_hung_beside(const Token& t) {
  if (t.dep_() != "parataxis" || !is_small_clause_comparison(t)) return false;
  for (const auto& s : t.subtree())
    if (s.pos_() == "NUM") return true;
  return false;
}

}  // namespace

Predicates obtain_token_predicates(const Token& token, bool include_modifier_pos) {
  Predicates out;
  for (const auto& child : token.children()) {
    const std::string& dep = child.dep_();
    bool take = in(predicate_deps(), dep) ||
                (include_modifier_pos && !in(non_predicate_deps(), dep) && in(MODIFIER_POS(), child.pos_()));
    if (hung_away_from_its_quantity_word(child)) take = false;
    if (is_comparison_hung_beside(child)) take = true;
    if (take && !is_phrase_filler(child)) append_phrase(child, out.predicate_tokens);
  }
  for (const auto& term : token.children()) {
    if (term == token || !(in(detail::direct_object_deps(), term.dep_()) || in(SUBJECT_DEPS(), term.dep_()))) continue;
    for (const auto& phrase : detail::distributive_dependants(term)) append_phrase(phrase, out.predicate_tokens);
  }
  return out;
}

namespace {

// The outermost word that stands for `term` ("chart" of "the chart of the
// number of products" for "products"), or the term itself.
Token framing_word_of(const Token& term) {
  Token top = term;
  for (Token up = term; up.head() != up;) {
    up = up.head();
    if (requested_term(up) == term) top = up;
  }
  return top;
}

}  // namespace

Predicates obtain_nominal_request_predicates(const Tokens& terms) {
  Predicates out;
  for (const auto& term : terms)
    for (const auto& phrase : detail::distributive_dependants(framing_word_of(term)))
      append_phrase(phrase, out.predicate_tokens);
  return out;
}

Tokens my_left_tokens(const Token& token, Tokens tokens, const NeighbourOptions& options) {
  if (options.only_obtain_compound_tokens) {
    for (const auto& t : obtain_whole_entity(token).tokens)
      if (t.i() < token.i()) tokens.push_back(t);
    return tokens;
  }
  for (const auto& t : token.subtree())
    if (t.i() < token.i()) tokens.push_back(t);
  return tokens;
}

Tokens my_right_tokens(const Token& token, Tokens tokens, const NeighbourOptions& options) {
  if (options.only_obtain_compound_tokens) {
    for (const auto& t : obtain_whole_entity(token).tokens)
      if (t.i() > token.i()) tokens.push_back(t);
    return tokens;
  }
  for (const auto& t : token.subtree())
    if (t.i() > token.i()) tokens.push_back(t);
  return tokens;
}

Tokens my_surrounding_tokens(const Token& token) {
  Tokens out;
  // Such a phrase itself has no words around it to offer: its noun is a term
  // of its own, with its own modifiers.
  if (detail::is_distributive_phrase(token)) return out;
  // A distributive phrase inside the phrase ("per country" of "of customers
  // per country") qualifies the request, whose object its noun becomes.
  Tokens distributive;
  for (const auto& phrase : detail::distributive_phrases_within(token))
    for (const auto& t : phrase.subtree()) distributive.push_back(t);
  if (is_quantity_word(token)) {
    auto before = token.nbor(-1);
    if (before && hung_away_from_its_quantity_word(*before)) out.push_back(*before);
  }
  for (const auto& t : token.subtree()) {
    if (is_phrase_filler(t)) continue;
    if (std::find(distributive.begin(), distributive.end(), t) != distributive.end()) continue;
    // A part of a name stands in the phrase through its head, whose whole
    // entity text names it once.
    if (t != token && is_entity_part(t)) continue;
    out.push_back(t);
  }
  // Relational prepositions (the edge prepositions of the construct files)
  // and coordinating conjunctions at the edges only link the phrase to what
  // is outside it; inside it they stay. "without" and "sin" relate records
  // as "with" does; the negation they say is read apart, over the related
  // records.
  auto edge = [](const Token& t) {
    return t.pos_() == "CCONJ" ||
           (t.pos_() == "ADP" && is_word_in_either_language(Construct::EdgePreposition, lower_ascii(t.text())));
  };
  size_t b = 0, e = out.size();
  while (b < e && edge(out[b])) ++b;
  while (e > b && edge(out[e - 1])) --e;
  return Tokens(out.begin() + static_cast<long>(b), out.begin() + static_cast<long>(e));
}

bool is_small_clause_comparison(const Token& token) {
  if (token.pos_() == "ADJ" || token.pos_() == "ADV") {
    auto degree = token.morph().get("Degree");
    if (std::find(degree.begin(), degree.end(), "Cmp") != degree.end()) return true;
    if (std::find(degree.begin(), degree.end(), "Sup") != degree.end()) return true;
    if (is_word_in_either_language(Construct::ComparisonWord, lower_ascii(token.text()))) return true;
  }
  for (const auto& child : token.children()) {
    if ((child.dep_() == "acomp" || child.dep_() == "attr") && child != token &&
        (child.pos_() == "ADJ" || child.pos_() == "ADV") && is_small_clause_comparison(child))
      return true;
  }
  return false;
}

bool opens_a_quantity(const Token& how) { return asks_for_a_quantity(how); }

// "each", "cada": a determiner among the group words of the construct
// vocabulary.
bool is_distributive_word(const Token& token) {
  if (token.pos_() != "DET") return false;
  return is_construct_word(lower_ascii(token.text()), Construct::Group, "");
}

namespace detail {

const std::set<std::string>& direct_object_deps() {
  static const std::set<std::string> s = {"dobj", "obj", "iobj", "dative", "attr", "oprd",
                                          "obl",  "obl:agent", "obl:arg", "obl:tmod", "npadvmod", "nmod:tmod"};
  return s;
}

namespace {

bool has_distributive_determiner(const Token& noun) {
  for (const auto& c : noun.children())
    if (c != noun && c.dep_() == "det" && is_distributive_word(c)) return true;
  return false;
}

// "for different years", "for all the different cylinders": after "for",
// "different" asks for one answer per value, as "each" does.
// The preposition is the English "for" alone, as the reader has read it.
bool has_different_after_for(const Token& preposition, const Token& noun) {
  if (!sro_query_builder::reading::construct_file_value("en", Construct::Purpose, lower_ascii(preposition.text())))
    return false;
  for (const auto& c : noun.children()) {
    if (c == noun || c.dep_() != "amod") continue;
    if (is_word_in_either_language(Construct::EachAfterFor, lower_ascii(c.text()))) return true;
  }
  return false;
}

// "of each warehouse", "de cada almacén" name a part of each member, not one
// answer per member.
bool is_partitive_preposition(const Token& t) {
  return is_word_in_either_language(Construct::Of, lower_ascii(t.text()));
}


Tokens prepositional_objects(const Token& preposition) {
  Tokens out;
  for (const auto& c : preposition.children())
    if (c != preposition && c.dep_() == "pobj") out.push_back(c);
  return out;
}

}  // namespace

namespace {

bool is_noun(const Token& t) { return t.pos_() == "NOUN" || t.pos_() == "PROPN" || is_chart_noun(t); }

// A measure a summary word qualifies ("the average rating", "the maximum
// score"): a summary of its values is asked for. Not "total", which as often
// names a column of each member ("the total amount of each order").
bool is_summarised_measure(const Token& noun) {
  for (const auto& c : noun.children()) {
    if (c == noun || c.dep_() != "amod") continue;
    const std::string word = lower_ascii(c.text());
    for (const Construct summary : {Construct::Average, Construct::Maximum, Construct::Minimum})
      if (is_construct_word(word, summary, "")) return true;
  }
  return false;
}

// "how many customers", "¿cuántos clientes?", "count the customers": the
// records the ask counts, by a count word said of them or as the object of
// a count verb.
bool counted_by_the_ask(const Token& owner) {
  for (const auto& c : owner.children()) {
    if (c == owner || (c.dep_() != "amod" && c.dep_() != "det")) continue;
    if (is_construct_word(lower_ascii(c.text()), Construct::Count, "")) return true;
    const auto before = c.i() > 0 ? c.nbor(-1) : std::nullopt;
    if (is_quantity_word(c) && before && asks_for_a_quantity(*before)) return true;
  }
  const Token head = owner.head();
  return head != owner && owner.dep_() == "dobj" && head.pos_() == "VERB" &&
         is_construct_word(lower_ascii(head.text()), Construct::Count, "");
}

// "the number of players of each club", "the average weight of ships of
// every type", "el número de socios de cada club", "how many ships of each
// type": records in the plural, themselves what a summary is taken of or
// counted, spread over each member after "of": one answer per member, as
// "for each" asks. So does a measure a summary word qualifies ("the average
// rating of each hotel"). "the title of each club" and "the names of each
// club" name a part of each member.
bool spreads_over_each(const Token& owner, const Token& member) {
  if (!is_noun(owner) || !has_distributive_determiner(member)) return false;
  if (is_summarised_measure(owner)) return true;
  const auto number = owner.morph().get("Number");
  if (std::find(number.begin(), number.end(), "Plur") == number.end()) return false;
  // "how many customers of each city": one count per member
  if (counted_by_the_ask(owner)) return true;
  const Token head = owner.head();
  if (head == owner) return false;
  // "of players" under "number", or "de socios" under "número"
  if (head.dep_() == "prep") return head.head() != head && is_noun(head.head());
  return (owner.dep_() == "nmod" || owner.dep_() == "pobj") && is_noun(head);
}

// A phrase after a noun whose own noun carries a superlative ("with the
// smallest population", "with the most downloads").
bool ranks_its_owner(const Token& preposition) {
  for (const auto& noun : prepositional_objects(preposition)) {
    if (!is_noun(noun)) continue;
    for (const auto& c : noun.children())
      if (c != noun && (c.dep_() == "amod" || c.dep_() == "advmod") && (c.tag_() == "JJS" || c.tag_() == "RBS"))
        return true;
  }
  return false;
}

// A noun written with how many of its records to give ("the 3 districts").
bool counts_its_rows(const Token& noun) {
  for (const auto& c : noun.children())
    if (c != noun && c.dep_() == "nummod" && c.pos_() == "NUM") return true;
  return false;
}

// `is_term`: the determiner of the term itself ("cada cliente") asks for one
// answer per member; that of a noun inside its phrase does not.
void add_direct_distributive_dependants(const Token& term, bool is_term, Tokens& out) {
  for (const auto& c : term.children()) {
    if (c == term) continue;
    if (c.dep_() == "det" && is_distributive_word(c)) {
      if (is_term) out.push_back(c);
    } else if (c.dep_() == "prep" && is_partitive_preposition(c)) {
      for (const auto& noun : prepositional_objects(c))
        if (spreads_over_each(term, noun)) {
          out.push_back(c);
          break;
        }
    } else if (c.dep_() == "prep" && is_noun(term) && counts_its_rows(term) && ranks_its_owner(c)) {
      // "the 3 districts with the smallest population": the noun the
      // superlative is said of is what the records are ranked by, a term of
      // the request as in "which 3 districts have the smallest population".
      out.push_back(c);
    } else if (c.dep_() == "prep" && !is_partitive_preposition(c)) {
      // "by" written with a noun ("the sales by region", "the top 5 products
      // by price") names what the answer is broken down or ranked by, as it
      // does written with the verb; written with a participle ("sorted by",
      // "placed by") it belongs to that participle.
      const std::string word = lower_ascii(c.text());
      const bool per = is_construct_word(word, Construct::Group, "") || (is_construct_word(word, Construct::By) && is_noun(term));
      for (const auto& noun : prepositional_objects(c))
        if (per || has_distributive_determiner(noun) || has_different_after_for(c, noun)) {
          out.push_back(c);
          break;
        }
    } else if (c.dep_() == "nmod" || c.dep_() == "obl") {
      // "por cada categoría"; "por" alone written with a noun ("los clientes
      // por ciudad") as "by" is.
      auto marker = case_child(c);
      if (marker && is_partitive_preposition(*marker) && spreads_over_each(term, c)) out.push_back(c);
      if (!marker || is_partitive_preposition(*marker)) continue;
      const bool by = is_construct_word(lower_ascii(marker->text()), Construct::By) && is_noun(term);
      if (by || has_distributive_determiner(c)) out.push_back(c);
    }
  }
}

// The words of a term's phrase, down through its modifiers but not into a
// clause of its own ("who ordered per month") nor into a distributive phrase.
void walk_term_phrase(const Token& word, bool is_term, Tokens& out) {
  const size_t before = out.size();
  add_direct_distributive_dependants(word, is_term, out);
  const Tokens found(out.begin() + static_cast<long>(before), out.end());
  for (const auto& c : word.children()) {
    if (c == word || CAUSAL_MODIFIER_DEPS().count(c.dep_()) || std::find(found.begin(), found.end(), c) != found.end())
      continue;
    walk_term_phrase(c, false, out);
  }
}

}  // namespace

Tokens distributive_dependants(const Token& term) {
  Tokens out;
  walk_term_phrase(term, true, out);
  return out;
}

bool is_distributive_phrase(const Token& word) {
  if (word.head() == word) return false;
  Tokens siblings;
  add_direct_distributive_dependants(word.head(), false, siblings);
  return std::find(siblings.begin(), siblings.end(), word) != siblings.end();
}

Tokens distributive_phrases_within(const Token& word) {
  Tokens out;
  walk_term_phrase(word, false, out);
  return out;
}

Tokens distributive_nouns(const Token& term) {
  Tokens out;
  for (const auto& phrase : distributive_dependants(term)) {
    if (phrase.dep_() == "prep") {
      for (const auto& noun : prepositional_objects(phrase)) out.push_back(noun);
    } else if (phrase.dep_() != "det") {
      out.push_back(phrase);
    }
  }
  return out;
}

}  // namespace detail

bool is_possessive_token(const Token& token) {
  const std::string& dep = token.dep_();
  if (dep == "poss" || dep == "nmod:poss") return true;
  const std::string& tag = token.tag_();
  if (tag == "PRP$" || tag == "WP$" || tag == "POS") return true;
  auto poss = token.morph().get("Poss");
  return std::find(poss.begin(), poss.end(), "Yes") != poss.end();
}

}  // namespace zembrota::svo_reader::SVO_extraction_from_NL_sentence
