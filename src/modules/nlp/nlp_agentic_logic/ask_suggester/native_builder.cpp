/*
 * Composes a random example question about one model, in the word order of the native syntax, from
 * the model's labels and the synonyms of the locale. `draw_sentence` makes the random choices
 * first and returns them as `Draws`; the builder then turns these into a head, a list of mentions,
 * and optional grouping and ordering clauses. Spanish takes its own branches where words must
 * agree or change places. The result carries the finished text together with the pieces it was
 * made from, so a caller need not parse the sentence. A model with nothing to mention, or one on
 * an internal table, gives no sentence.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"

#include <algorithm>
#include <unordered_set>

#include "hostkit/i18n.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/frame.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/pickers.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/random_draws.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/spanish_agreement.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"
#include "modules/nlp/nlp_agentic_logic/suggestion_entities/labels.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_suggester {
namespace {

using suggestion_entities::_as_identified_entity;
using suggestion_entities::_FieldRef;
using suggestion_entities::EntityIdentity;

// English words used when no synonyms table holds the grammar word.
constexpr const char* _FALLBACK_CONJUNCTION = "and";
constexpr const char* _FALLBACK_CHART_NOUN = "chart";
// The grouping and ordering fallbacks serve the locales other than Spanish, whose clause openings
// come from `spanish_clause_lead`.
constexpr const char* _FALLBACK_GROUP_WORD = "grouping";
constexpr const char* _FALLBACK_ORDERING_VERB = "ordering";
// The number a row-limit word asks for.
constexpr long long kSuggestedRowLimit = 10;

std::string joined(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

// `items` must not be empty, which the callers check first where the list is not fixed. The result
// refers into `items`, so the vector has to outlive it.
template <class T>
const T& pick(const std::vector<T>& items) {
  return items[random_index(items.size())];
}

// A word drawn for the term, or the term itself when the tables have none.
std::string drawn_word(const Frame* table, const std::string& term, const char* keyword_type, const std::string& locale) {
  const auto word = _random_synonym_for_term(table, term, keyword_type, locale);
  // An empty synonym counts as none, so a sentence never gets a blank in place of the word.
  return word && !word->empty() ? *word : term;
}

// Appends the labels of a random sample of up to `maximum` fields, each label once.
void sample_labels(const std::vector<_FieldRef>& fields, long long maximum, const std::string& locale,
                   std::vector<std::string>& labels) {
  // A model with fewer fields than `maximum` gives all it has. `labels` is shared by the models of
  // one sentence, so a label such as "Name" found in two of them is added once, and fewer than k
  // labels may be added.
  const long long k = std::min<long long>(static_cast<long long>(fields.size()), maximum);
  for (std::size_t at : random_sample(fields.size(), k)) {
    std::string label = fields[at].label(locale);
    if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.push_back(std::move(label));
  }
}

// `chart_synonym` is set just for the action "chart", and `descending` has a meaning only together
// with `limit_synonym`.
struct Draws {
  std::string action_term, action_synonym;
  std::optional<std::string> chart_synonym;
  std::optional<std::string> limit_synonym;
  bool descending = false;
  std::vector<EntityPtr> related;
  std::vector<std::string> categorical_labels, numeric_labels;
};

// Every random choice of one sentence, in the order they are drawn.
Draws draw_sentence(const EntityPtr& entity, const Frame* table, const data_substrate::Config& config,
                    const std::string& locale) {
  Draws d;
  // The term is the language-neutral key that later code compares with "chart"; the synonym is the
  // word the reader sees. Both are kept for that reason.
  d.action_term = pick(_NATIVE_SUGGESTION_ACTION_TERMS());
  d.action_synonym = drawn_word(table, d.action_term, "action_to_execute", locale);
  if (d.action_term == "chart") {
    const auto chart_terms = _distinct_terms_for_keyword_type(table, "chart_type");
    if (!chart_terms.empty()) d.chart_synonym = drawn_word(table, pick(chart_terms), "chart_type", locale);
  }
  const double probability = float_setting(config, "ask_suggester_limit_operand_probability", 0.3);
  // With the default of 0.3, a draw of 0.25 tries for a row limit and one of 0.45 does not. A hit
  // still gives no limit when the table has no limit terms.
  if (random_unit() < probability) {
    const auto limit_terms = _distinct_terms_for_keyword_type(table, "limit_operand");
    if (!limit_terms.empty()) {
      const std::string& limit_term = pick(limit_terms);
      d.limit_synonym = drawn_word(table, limit_term, "limit_operand", locale);
      // Looks up the term and not the drawn synonym, because the list holds term keys and the
      // synonym may be a word of another language.
      const auto& descending = _DESCENDING_LIMIT_TERMS();
      d.descending = std::find(descending.begin(), descending.end(), limit_term) != descending.end();
    }
  }
  const long long bound = int_setting(config, "native_maximum_related_models_to_suggest", 2);
  d.related = _select_related_models_via_forward_chaining(entity, random_between(0, bound));
  const long long categorical_max = int_setting(config, "native_maximum_models_categorical_fields_to_suggest", 2);
  const long long numeric_max = int_setting(config, "native_maximum_models_numeric_fields_to_suggest", 2);
  // The model itself and each related one contribute up to both maxima. With the default of 2 and
  // one related model, that makes at most four categorical and four numeric labels.
  std::vector<EntityPtr> members = {entity};
  members.insert(members.end(), d.related.begin(), d.related.end());
  for (const auto& member : members) {
    const auto categorical = _prefer_non_timestamped_model_columns(member->categorical_fields());
    const auto numeric = _prefer_non_timestamped_model_columns(member->numeric_fields());
    sample_labels(categorical, categorical_max, locale, d.categorical_labels);
    sample_labels(numeric, numeric_max, locale, d.numeric_labels);
  }
  return d;
}

// A host model on one of the NL system's own tables (mechanisms, chats, ...)
// is no part of the schema asks are matched against: a sentence about it
// could only be answered by naming what the reader never sees.
bool outside_the_asks_schema(const EntityPtr& entity) {
  const EntityIdentity id = entity->identity();
  // The identity is a variant. An entity that does not stem from a host model gives a null pointer
  // here and is kept, whatever its table is called.
  const auto* model = std::get_if<const hostkit::Model*>(&id);
  return model && schema_loader::is_internal_table((*model)->table_name);
}

// The words a sentence puts before a label. The translated fillers serve as
// they are, except in Spanish, where the article, the quantifier and the
// row-limit word agree with the label they introduce: "el Nombre", "la
// Fecha", "todas las Facturas", "las primeras 10 Facturas".
class Determiners {
 public:
  Determiners(std::string locale, std::string the) : locale_(std::move(locale)), the_(std::move(the)) {}

  // The article before a label.
  std::string article(const std::string& label) const {
    return spanish() ? spanish_definite_article(spanish_noun_agreement(label)) : the_;
  }
  // A translated phrase ending in an agreeing word ("todos", "para los").
  std::string agreeing(const std::string& phrase, const std::string& label) const {
    return spanish() ? spanish_agreeing_phrase(phrase, spanish_noun_agreement(label)) : phrase;
  }

 private:
  // The sentence builder tests the locale for "es" in the same way in several places; a change
  // here has to be made there too, or articles and word order would follow different rules.
  bool spanish() const { return locale_ == "es"; }
  std::string locale_, the_;
};

}  // namespace

// These strings are lookup keys for the synonyms table. "chart" is also compared literally when
// the words are drawn and when the head is built, so renaming it means changing all three.
const std::vector<std::string>& _NATIVE_SUGGESTION_ACTION_TERMS() {
  static const std::vector<std::string> terms = {"query", "chart", "summarize"};
  return terms;
}

// Limit terms that ask for the highest values first. A term not listed here leads to an ascending
// order.
const std::vector<std::string>& _DESCENDING_LIMIT_TERMS() {
  static const std::vector<std::string> terms = {"first", "top", "better"};
  return terms;
}

std::vector<EntityPtr> _select_related_models_via_forward_chaining(const ModelOrEntity& model_cls_or_entity,
                                                                   long long target_count) {
  // A random walk: each step chooses among the relations of the model picked last, not of the
  // first one, so the result is a chain in which neighbours are related.
  std::vector<EntityPtr> selected;
  if (target_count <= 0) return selected;
  const EntityPtr entity = _as_identified_entity(model_cls_or_entity);
  // Starts with the first model in it, so that the walk cannot come back to it.
  std::unordered_set<EntityPtr, suggestion_entities::EntityHash, suggestion_entities::EntityEqual> already_selected = {entity};
  EntityPtr current = entity;
  while (static_cast<long long>(selected.size()) < target_count) {
    std::vector<EntityPtr> candidates;
    for (auto& related : current->related_entities())
      if (!already_selected.count(related)) candidates.push_back(std::move(related));
    // A dead end stops the walk without going back. If A leads to B and B only back to A, a target
    // of 2 still gives just B.
    if (candidates.empty()) break;
    current = pick(candidates);
    selected.push_back(current);
    already_selected.insert(current);
  }
  return selected;
}

std::optional<std::string> _build_one_native_syntax_sentence(const ModelOrEntity& model_cls_or_entity,
                                                             const std::string& locale) {
  auto built = _build_one_native_syntax_sentence_parts(model_cls_or_entity, locale);
  if (!built) return std::nullopt;
  return std::move(built->text);
}

std::optional<NativeSyntaxSentence> _build_one_native_syntax_sentence_parts(const ModelOrEntity& model_cls_or_entity,
                                                                           const std::string& locale) {
  const EntityPtr entity = _as_identified_entity(model_cls_or_entity);
  // Refused before the configuration and the synonyms are loaded and before anything is drawn.
  if (outside_the_asks_schema(entity)) return std::nullopt;
  const auto config = data_substrate::pn_obtain_config();
  const SynonymsTable synonyms = _load_synonyms_df(locale);
  // `table` points to what `synonyms` holds, and the lambdas below use it, so `synonyms` has to
  // live until the end of the method.
  const Frame* table = synonyms.get();
  const Draws d = draw_sentence(entity, table, *config, locale);
  // From here on there is at least one mention, so the joined list after the head is not empty and
  // leaves no stray space.
  if (d.categorical_labels.empty() && d.numeric_labels.empty() && d.related.empty()) return std::nullopt;

  const auto translated = [&](const char* text) { return hostkit::translate(text, locale); };
  const auto synonyms_of = [&](const char* term, const char* keyword_type) {
    return _synonym_candidates(table, term, keyword_type, locale);
  };
  const std::string conjunction = _first_synonym_for_term(table, "and", "conjunction_operand", locale, _FALLBACK_CONJUNCTION);
  const std::string the = translated("the");
  const std::string all = translated("all");

  // Related models come first, then categorical, then numeric labels. `related_labels` is later
  // cut from the front of this list by count, so the order must hold.
  std::vector<std::string> mentions;
  for (const auto& related : d.related) mentions.push_back(_pluralize_model_label(related->label(locale), locale));
  mentions.insert(mentions.end(), d.categorical_labels.begin(), d.categorical_labels.end());
  mentions.insert(mentions.end(), d.numeric_labels.begin(), d.numeric_labels.end());
  const Determiners determiners(locale, the);
  // Each label after its article, the articles joined by the conjunction.
  const auto listed = [&](const std::vector<std::string>& labels, const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < labels.size(); ++i)
      out += (i ? " " + conjunction + " " : "") + determiners.article(labels[i]) + " " + items[i];
    return out;
  };
  std::vector<std::string> and_the;
  // The conjunction leads every mention, even the first, because the list continues the head: "...
  // the Invoices and the Customers and the Region".
  for (const auto& mention : mentions) and_the.push_back(conjunction + " " + determiners.article(mention) + " " + mention);

  const std::string model_label = _pluralize_model_label(entity->label(locale), locale);
  // Made to agree with the plural label, as that is the noun it stands before; the quantifiers and
  // the article of the head use the same label.
  const std::string limit_word = d.limit_synonym ? determiners.agreeing(*d.limit_synonym, model_label) : "";
  const std::string subject_core =
      d.limit_synonym ? limit_word + " " + std::to_string(kSuggestedRowLimit) + " " + model_label : model_label;
  const std::string action = suggestion_entities::capitalized(d.action_synonym);
  const std::string model_article = determiners.article(model_label);
  std::string head;
  // A chart action for which no chart kind was found falls through to the plain head.
  if (d.action_term == "chart" && d.chart_synonym) {
    // With a limit the quantifier is "for the", which already holds the article: "Chart a bar
    // chart for the first 10 Invoices". Without one the article is added: "Chart a bar chart for
    // all the Invoices".
    const std::string chart_noun = _first_synonym_for_term(table, "chart_modifier", "object_modifier", locale, _FALLBACK_CHART_NOUN);
    const std::string quantifier = d.limit_synonym ? determiners.agreeing(translated("for the"), model_label)
                                                   : determiners.agreeing(translated("for all"), model_label) + " " + model_article;
    // Spanish puts the chart noun before its kind: "un gráfico de cascada".
    const std::string chart = locale == "es" ? spanish_chart_phrase(chart_noun, *d.chart_synonym)
                                             : *d.chart_synonym + " " + chart_noun;
    head = joined({action, translated("a"), chart, quantifier, subject_core}, " ");
  } else {
    // Gives "Query the first 10 Invoices" with a limit and "Query all the Invoices" without.
    const std::string quantifier = d.limit_synonym ? model_article : determiners.agreeing(all, model_label) + " " + model_article;
    head = joined({action, quantifier, subject_core}, " ");
  }
  std::string sentence = head + " " + joined(and_the, " ");

  // Without a limit word, `row_limit` is 0 and `descending` keeps its default of false, so a
  // caller has to look at `limit_word` before it reads either.
  NativeSyntaxSentence built{.action_term = d.action_term,
                             .model_label = model_label,
                             .categorical_labels = d.categorical_labels,
                             .numeric_labels = d.numeric_labels,
                             .limit_word = d.limit_synonym ? std::optional<std::string>(limit_word) : std::nullopt,
                             .row_limit = d.limit_synonym ? kSuggestedRowLimit : 0,
                             .descending = d.descending};
  // Takes the plural labels already made for the mentions, so they match the sentence's wording
  // exactly.
  built.related_labels.assign(mentions.begin(), mentions.begin() + static_cast<std::ptrdiff_t>(d.related.size()));
  std::vector<std::string> clauses;
  // Categorical labels appear twice in the sentence, first as mentions and again here as what to
  // group by.
  if (!d.categorical_labels.empty()) {
    const std::string group_word = locale == "es" ? spanish_clause_lead(synonyms_of("group", "group_type"), model_label)
                                                  : _first_synonym_for_term(table, "group", "group_type", locale,
                                                                            _FALLBACK_GROUP_WORD);
    built.group_clause = group_word + " " + listed(d.categorical_labels, d.categorical_labels);
    clauses.push_back(built.group_clause);
  }
  // An order is stated just along with a row limit, since the direction is derived from the limit
  // term; without one there would be none to name.
  if (d.limit_synonym && !d.numeric_labels.empty()) {
    const std::string direction_key = d.descending ? "descending" : "ascending";
    // The key is also the fallback, so the English word stands when the table has no entry.
    const std::string direction = _first_synonym_for_term(table, direction_key, "order_type", locale, direction_key);
    // The direction qualifies each label: before it in English ("the
    // descending Amount"), after it in Spanish ("el Importe descendente").
    std::vector<std::string> items;
    for (const auto& label : d.numeric_labels)
      items.push_back(locale == "es" ? label + " " + direction : direction + " " + label);
    const std::string ordering_verb = locale == "es" ? spanish_clause_lead(synonyms_of("order", "order_type"), model_label)
                                                     : _first_synonym_for_term(table, "order", "order_type", locale,
                                                                               _FALLBACK_ORDERING_VERB);
    built.order_clause = ordering_verb + " " + listed(d.numeric_labels, items);
    clauses.push_back(built.order_clause);
  }
  // For the limit term "first", the categorical Region and the numeric Amount, with English
  // fallbacks, the text becomes "Query the first 10 Invoices and the Region and the Amount,
  // grouping the Region, ordering the descending Amount." The stored clauses hold neither the
  // comma nor the full stop.
  if (!clauses.empty()) sentence += ", " + joined(clauses, ", ");
  built.text = sentence + ".";
  return built;
}

}  // namespace zembrota::ask_suggester
