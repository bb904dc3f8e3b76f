/*
 * Finds the single negation in an ask, decides which entity types it negates, and turns that into
 * a NOT EXISTS condition for a WHERE clause. relation_negation_scope reads the cue and the span of
 * words after it; negated_relation then places each schema record inside or outside that span. The
 * two where_ functions work on SQL text alone, after split_where_conjuncts has cut it at its
 * top-level ANDs. An empty optional at any stage means the reading is not clear enough to rewrite,
 * so callers must check it before using the result.
 */
#include "modules/nlp/nlp_chat_logic/sro_query_builder/composition/negated_relations.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

#include "modules/nlp/nlp_chat_logic/sro_query_builder/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/function_words.h"

namespace zembrota::sro_query_builder {

namespace negated_relation_words {

using accounting::AskToken;

bool one_of(const std::string& word, std::initializer_list<const char*> words) {
  return std::any_of(words.begin(), words.end(), [&](const char* w) { return word == w; });
}

// Words after "no"/"not" that make it the negation of a comparison ("no
// more than 3", "not older than 30", "no más de 5").
bool compares(const AskToken& t) {
  // The comparative tags catch words the list lacks; the list catches words such as "only" or
  // "between", which are not comparatives, and the Spanish ones.
  if (t.tag == "JJR" || t.tag == "RBR") return true;
  return one_of(t.lower, {"more", "less", "fewer", "greater", "higher", "lower", "larger", "smaller", "bigger",
                          "later", "earlier", "older", "younger", "above", "below", "over", "under", "between",
                          "equal", "only", "than", "más", "mas", "menos", "mayor", "menor", "superior", "inferior",
                          "antes", "después", "igual", "entre", "solo", "sólo"});
}

// The words that negate on their own, whatever follows.
bool negates_alone(const AskToken& t, const std::string& locale) {
  // Spanish "no" is left out here because it depends on the next word, which negates_what_follows
  // looks at.
  if (locale == "es") return one_of(t.lower, {"sin", "nunca", "jamás", "ningún", "ninguna", "ninguno", "ningunos", "ningunas"});
  return one_of(t.lower, {"never", "without", "none"});
}

// "no" and "not" negate what follows unless a comparison does.
bool negates_what_follows(const std::vector<AskToken>& tokens, std::size_t i, const std::string& locale) {
  const std::string& w = tokens[i].lower;
  // The suffix test takes both a whole "don't" and a split-off "n't". A locale other than "es" is
  // read with the English words.
  const bool word = locale == "es" ? w == "no" : one_of(w, {"not", "no"}) || w.ends_with("n't");
  if (!word) return false;
  // Only the very next token is tested: "not more than 3" is no cue, while "not a customer" is. A
  // "no" that ends the ask has nothing to negate.
  return i + 1 < tokens.size() && !compares(tokens[i + 1]);
}

bool is_cue(const std::vector<AskToken>& tokens, std::size_t i, const std::string& locale) {
  // Quoted words are values to search for, so a quoted "none" negates nothing.
  if (tokens[i].quoted) return false;
  return negates_alone(tokens[i], locale) || negates_what_follows(tokens, i, locale);
}

// A word in the scope of "no" that repeats the negation ("no tienen ningún
// pedido", "no han comprado nunca").
bool repeats_the_negation(const AskToken& t, const std::string& locale) {
  // "sin" is missing on purpose of the rule: a second "sin" counts as a new negation, not as an
  // echo of the first.
  return locale == "es" && one_of(t.lower, {"nunca", "jamás", "ningún", "ninguna", "ninguno", "ningunos", "ningunas"});
}

// Where the clause of a negation ends: punctuation, a conjunction, a
// relative word that starts another clause.
bool ends_the_clause(const AskToken& t) {
  if (t.quoted) return false;
  // Bytes from 0x80 up are parts of UTF-8 letters such as "ñ", so a word made of them is not taken
  // for punctuation. Quote marks are excepted below, so that a quoted value does not cut the scope
  // short.
  if (std::none_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; }))
    return t.text != "'" && t.text != "\"" && t.text != "`" && t.text != "``" && t.text != "''";
  return one_of(t.lower, {"but", "and", "or", "nor", "then", "who", "whom", "whose", "which", "that", "where",
                          "pero", "sino", "y", "e", "o", "u", "ni", "luego", "que", "quien", "quienes", "cuyo",
                          "cuya", "cuyos", "cuyas", "donde"});
}

}  // namespace negated_relation_words

// The loop runs on past the end of the scope, because a second cue anywhere in the ask makes the
// result empty. In "customers without orders and invoices" the cue is token 1, and first and last
// are both 2, since "and" ends the clause.
std::optional<NegationScope> relation_negation_scope(const std::vector<accounting::AskToken>& tokens,
                                                     const std::string& locale) {
  namespace w = negated_relation_words;
  std::optional<NegationScope> found;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!w::is_cue(tokens, i, locale)) continue;
    // The echo counts only up to the scope's last word; the same word in a later clause is a
    // second negation and falls through to the refusal below.
    if (found && i <= found->last && w::repeats_the_negation(tokens[i], locale)) {
      found->negation_words.push_back(tokens[i].lower);
      continue;
    }
    if (found) return std::nullopt;  // two negations: which relation each negates is not told
    // Starting with last before first marks an empty scope, which the next loop widens word by
    // word.
    NegationScope scope{.cue = i, .first = i + 1, .last = i, .negation_words = {tokens[i].lower}};
    for (std::size_t k = i + 1; k < tokens.size() && !w::ends_the_clause(tokens[k]); ++k) scope.last = k;
    // A cue followed at once by punctuation or a conjunction, or by nothing, has no words to
    // negate. The whole ask is given up, not just this cue.
    if (scope.last < scope.first) return std::nullopt;
    // "not a single truck", "no single order": "single" stresses the negation.
    for (std::size_t k = scope.first; k <= scope.last && k <= scope.first + 1; ++k)
      if (tokens[k].lower == "single") scope.negation_words.push_back("single");
    found = scope;
  }
  return found;
}

namespace negated_relation_words {

// A rough reduction meant for comparing two words, not for display: "companies" gives "company",
// "ties" is too short for the first rule and gives "tie", and "class" stays. "status" becomes
// "statu", which still matches because both sides are reduced alike.
std::string singular(std::string w) {
  if (w.size() > 4 && w.ends_with("ies")) return w.substr(0, w.size() - 3) + "y";
  if (w.size() > 3 && w.ends_with("s") && !w.ends_with("ss")) return w.substr(0, w.size() - 1);
  return w;
}

bool same_word(const AskToken& t, const std::string& word) {
  return t.lower == word || t.lemma == word || singular(t.lower) == singular(word);
}

// Where the words a record was found for stand in the ask: inside the scope,
// outside it, or both.
struct Placement {
  bool inside = false;
  bool outside = false;
};

// One matching word of the record's name is enough to place it, and each further match can set the
// other flag too, so both may end up true. The cue itself is never counted on either side.
Placement placement_of(const std::vector<AskToken>& tokens, const NegationScope& scope, const std::string& svo_name,
                       const std::string& locale, const std::function<bool(const AskToken&)>& names_record) {
  Placement out;
  // The conditional picks one of the two flags by reference, and the assignment sets it.
  auto place = [&](std::size_t k) { (k >= scope.first && k <= scope.last ? out.inside : out.outside) = true; };
  for (const std::string& word : detail::letter_digit_words(detail::lower(svo_name))) {
    // A function word in a name, such as the "of" in "date of birth", would match all over the ask
    // and place the record wrongly.
    if (is_function_word(locale, word)) continue;
    for (std::size_t k = 0; k < tokens.size(); ++k)
      if (k != scope.cue && same_word(tokens[k], word)) place(k);
  }
  // The schema's naming places a record whose own words the ask does not hold.
  if (names_record && !out.inside && !out.outside)
    for (std::size_t k = 0; k < tokens.size(); ++k)
      if (k != scope.cue && !tokens[k].quoted && !is_function_word(locale, tokens[k].lower) && names_record(tokens[k]))
        place(k);
  return out;
}

// The one entity type that words inside the scope name and the answer does
// not keep; "" for none or several.
std::string the_one_type_named_inside(const std::vector<AskToken>& tokens, const NegationScope& scope,
                                      const std::string& locale, const RecordNaming& naming,
                                      const std::set<std::string>& kept) {
  // A set, so that two words naming the same type still count as one type. The caller must have
  // checked that naming.entity_types_named is set.
  std::set<std::string> named;
  for (std::size_t k = scope.first; k <= scope.last; ++k) {
    if (tokens[k].quoted || is_function_word(locale, tokens[k].lower)) continue;
    for (const std::string& type : naming.entity_types_named(tokens[k]))
      if (!kept.count(type)) named.insert(type);
  }
  // With two or more types named there is no telling which one the negation is about.
  return named.size() == 1 ? *named.begin() : "";
}

}  // namespace negated_relation_words

// A result comes in one of two forms: negated_entity_types is filled when schema records stand
// inside the scope, or else unjoined_negated_entity_type holds a type that only the words name. In
// both forms kept_entity_types is not empty.
std::optional<NegatedRelation> negated_relation(const std::vector<accounting::AskToken>& tokens,
                                                const std::string& locale,
                                                const SRO_sentence_schema_class& schema,
                                                const RecordNaming& naming) {
  namespace w = negated_relation_words;
  const std::optional<NegationScope> scope = relation_negation_scope(tokens, locale);
  if (!scope) return std::nullopt;
  NegatedRelation out{.scope = *scope};
  // Cleared when the words of one entity type stand both inside and outside the scope, since it
  // would then be kept and negated at once.
  bool sound = true;
  std::set<std::string> owners_inside;
  auto place = [&](const std::string& name, const std::string& svo_name, const std::string& attribute_name) {
    if (detail::is_blank_name(name)) return;
    const bool attribute = !attribute_name.empty();
    std::function<bool(const w::AskToken&)> names_record;
    // Only entity types get the fallback through the schema's naming; an attribute is placed by
    // its own words or not at all. The lambda holds name by reference, which is fine as it is used
    // within this call.
    if (!attribute && naming.names_entity_type)
      names_record = [&](const w::AskToken& t) { return naming.names_entity_type(t, name); };
    const w::Placement p = w::placement_of(tokens, *scope, svo_name, locale, names_record);
    if (p.inside && p.outside && !attribute) sound = false;
    // Outside is tested first, so an attribute named on both sides marks its owner as kept.
    // Attributes are filed under the entity type that owns them, not under their own name.
    if (p.outside) out.kept_entity_types.insert(name);
    else if (p.inside && attribute) owners_inside.insert(name);
    else if (p.inside) out.negated_entity_types.insert(name);
  };
  for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
    each_record(*list, [&](const Element& e) {
      if (const auto* t = e.entity_type()) place(t->schema_entity_type_name, t->svo_name, "");
    });
  for (const auto* list : {&schema.sentence_schema_attributes, &schema.sentence_schema_orders,
                           &schema.sentence_schema_groups})
    each_record(*list, [&](const Element& e) {
      if (const auto* a = e.attribute())
        place(a->schema_attribute_subject_name, a->svo_name, a->schema_attribute_name);
    });
  // Without a kept type there would be no records left for the answer to list.
  if (!sound || out.kept_entity_types.empty()) return std::nullopt;
  if (out.negated_entity_types.empty()) {
    // An attribute inside the scope whose owner is not negated as a record leaves open whether the
    // records or only their values are negated.
    if (!owners_inside.empty() || !naming.entity_types_named) return std::nullopt;
    // For "customers without orders" where only customers became a schema record, the word
    // "orders" supplies the type here.
    out.unjoined_negated_entity_type = w::the_one_type_named_inside(tokens, *scope, locale, naming, out.kept_entity_types);
    if (out.unjoined_negated_entity_type.empty()) return std::nullopt;
    return out;
  }
  // Different records can file one type on both sides, for instance an entity type named inside
  // the scope and one of its attributes named outside.
  for (const std::string& name : out.negated_entity_types)
    if (out.kept_entity_types.count(name)) return std::nullopt;
  // An attribute named inside the scope of an entity type the answer keeps
  // would be a condition on the kept records, not on the negated ones.
  for (const std::string& owner : owners_inside)
    if (!out.negated_entity_types.count(owner)) return std::nullopt;
  return out;
}

namespace negated_relation_words {

// The word must be given in upper case, as only the text is converted. Whitespace or an end of the
// text is required on both sides, so "ORDER" is not read as OR.
bool word_at(const std::string& text, std::size_t i, std::string_view word) {
  if (i + word.size() > text.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::toupper(static_cast<unsigned char>(text[i + k])) != word[k]) return false;
  const bool space_before = i == 0 || std::isspace(static_cast<unsigned char>(text[i - 1]));
  const bool space_after = i + word.size() == text.size() || std::isspace(static_cast<unsigned char>(text[i + word.size()]));
  return space_before && space_after;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// Whether a condition negates: NOT, <> or != outside its literals.
bool negates(const std::string& condition) {
  // A doubled quote inside a literal, as in 'O''Brien', flips the flag twice and leaves the scan
  // still inside the literal.
  bool quoted = false;
  for (std::size_t i = 0; i < condition.size(); ++i) {
    const char c = condition[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (word_at(condition, i, "NOT")) return true;
    // "<>" and "!=" count as negations; "<=" passes the outer test but not the inner one.
    if ((c == '<' || c == '!') && i + 1 < condition.size() && (condition[i + 1] == '>' || condition[i + 1] == '='))
      if (c == '!' || condition[i + 1] == '>') return true;
  }
  return false;
}

}  // namespace negated_relation_words

// Quotes and parentheses are tracked so that an AND inside a literal, a bracketed group or a
// subquery does not cut the clause.
WhereConjuncts split_where_conjuncts(const std::string& where_clause) {
  namespace w = negated_relation_words;
  WhereConjuncts out;
  int depth = 0;
  bool quoted = false;
  std::size_t start = 0;
  auto cut = [&](std::size_t end) {
    const std::string condition = w::trimmed(where_clause.substr(start, end - start));
    if (!condition.empty()) out.conditions.push_back(condition);
  };
  for (std::size_t i = 0; i < where_clause.size(); ++i) {
    const char c = where_clause[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (depth == 0 && w::word_at(where_clause, i, "OR")) out.has_top_level_or = true;
    else if (depth == 0 && w::word_at(where_clause, i, "AND")) {
      cut(i);
      // Skips the three letters of AND, so the next condition starts after it.
      start = i + 3;
    }
  }
  // The last condition has no AND behind it to trigger a cut.
  cut(where_clause.size());
  // AND binds tighter than OR, so the pieces cut from "a OR b AND c" are not conditions that must
  // all hold. The clause is returned as one piece instead.
  if (out.has_top_level_or) out.conditions = {w::trimmed(where_clause)};
  return out;
}

// The dot after the quoted name makes a table count only where it qualifies a column.
bool names_any_table(const std::string& clause, const std::vector<std::string>& tables,
                     const std::function<std::string(const std::string&)>& quoted) {
  return std::any_of(tables.begin(), tables.end(),
                     [&](const std::string& table) { return clause.find(quoted(table) + ".") != std::string::npos; });
}

// Conditions that mention a negated table move into the subquery and the rest stay outside. With
// customers kept and orders negated, "customers.id = orders.customer_id AND customers.city =
// 'Rome'" keeps the city condition and puts the join inside NOT EXISTS.
std::optional<std::string> where_without_negated_rows(const std::string& where_clause,
                                                      const std::vector<std::string>& outer_tables,
                                                      const std::vector<std::string>& negated_tables,
                                                      const std::function<std::string(const std::string&)>& quoted) {
  namespace w = negated_relation_words;
  const WhereConjuncts conjuncts = split_where_conjuncts(where_clause);
  if (conjuncts.has_top_level_or || outer_tables.empty() || negated_tables.empty()) return std::nullopt;
  std::vector<std::string> kept, inner;
  bool correlated = false;
  for (const std::string& condition : conjuncts.conditions) {
    // A condition that already negates would have its meaning turned around inside NOT EXISTS, so
    // the rewrite is refused.
    if (w::negates(condition)) return std::nullopt;
    if (!names_any_table(condition, negated_tables, quoted)) {
      kept.push_back(condition);
      continue;
    }
    correlated = correlated || names_any_table(condition, outer_tables, quoted);
    inner.push_back(condition);
  }
  // With no condition tying the subquery to an outer table, it would give the same answer for each
  // outer row and keep all of them or none.
  if (!correlated) return std::nullopt;
  std::string from;
  for (const std::string& table : negated_tables) from += (from.empty() ? " " : " , ") + quoted(table);
  std::string subquery = " NOT EXISTS ( SELECT 1 FROM" + from + " WHERE " + detail::join(inner, " AND ") + " ) ";
  if (kept.empty()) return subquery;
  return " " + detail::join(kept, "\n AND ") + "\n AND" + subquery;
}

// Serves a table the clause does not join yet, so the caller supplies the linking condition as
// finished SQL text. No condition moves inside, which is why a top-level OR can be accepted here.
std::optional<std::string> where_with_unjoined_negated_table(const std::string& where_clause, const std::string& table,
                                                             const std::string& link,
                                                             const std::function<std::string(const std::string&)>& quoted) {
  namespace w = negated_relation_words;
  const WhereConjuncts conjuncts = split_where_conjuncts(where_clause);
  for (const std::string& condition : conjuncts.conditions)
    if (w::negates(condition)) return std::nullopt;
  const std::string subquery = " NOT EXISTS ( SELECT 1 FROM " + quoted(table) + " WHERE " + link + " ) ";
  if (conjuncts.conditions.empty()) return subquery;
  // Without the parentheses, "a OR b AND NOT EXISTS" would apply the subquery to b alone.
  const std::string kept = conjuncts.has_top_level_or ? "( " + conjuncts.conditions.front() + " )"
                                                      : detail::join(conjuncts.conditions, "\n AND ");
  return " " + kept + "\n AND" + subquery;
}

}  // namespace zembrota::sro_query_builder
