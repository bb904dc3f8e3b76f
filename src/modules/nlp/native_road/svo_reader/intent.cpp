#include "modules/nlp/native_road/svo_reader/intent.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string_view>

#include "hostkit/log.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/native_road/svo_reader/normalisation.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/quoted_text.h"

namespace zembrota::svo_reader {
namespace {

using langpipe::Token;
using Tokens = std::vector<Token>;

bool in(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

bool has(const std::vector<std::string>& values, const std::string& v) { return in(values, v); }

// Whether `word` is one of the blank-separated words of `text`, read in
// place (the lead-in test asks this of every verb of the ask).
bool has_word(std::string_view text, std::string_view word) {
  constexpr std::string_view kBlanks = " \t\n\v\f\r";
  for (std::size_t at = text.find_first_not_of(kBlanks); at != std::string_view::npos;
       at = text.find_first_not_of(kBlanks, at)) {
    const std::size_t end = std::min(text.find_first_of(kBlanks, at), text.size());
    if (text.substr(at, end - at) == word) return true;
    at = end;
  }
  return false;
}

// "their" (a poss pronoun), and Spanish "sus"/"su", a possessive determiner
// in the UD labels.
bool is_possessive_pronoun(const Token& t) {
  if (t.dep_() == "poss" && t.pos_() == "PRON") return true;
  auto morph = t.morph();
  return (t.pos_() == "DET" || t.pos_() == "PRON") && has(morph.get("Poss"), "Yes") && has(morph.get("PronType"), "Prs");
}

std::optional<Token> first_root(const langpipe::Doc& doc) {
  for (const auto& t : doc)
    if (t.dep_() == "ROOT") return t;
  return std::nullopt;
}

std::set<int> subtree_positions(const Token& t) {
  std::set<int> positions;
  for (const auto& s : t.subtree()) positions.insert(s.i());
  return positions;
}

std::string py_list_of_texts(const std::vector<std::string>& texts) {
  std::string out = "[";
  for (size_t k = 0; k < texts.size(); ++k) out += (k ? ", " : "") + compat::py_repr_text(texts[k]);
  return out + "]";
}

bool has_subject(const Token& verb) {
  for (const auto& c : verb.children())
    if (c != verb && (c.dep_() == "nsubj" || c.dep_() == "nsubjpass" || c.dep_() == "expl")) return true;
  return false;
}

// The state of one split: the parse, its intent verbs and the lead-in test.
class IntentSplit {
 public:
  IntentSplit(const langpipe::Doc& doc, LeadInTest is_lead_in, LeadInTest names_the_answer,
              std::vector<std::pair<std::size_t, std::size_t>> quoted)
      : doc_(doc),
        is_lead_in_(std::move(is_lead_in)),
        names_the_answer_(std::move(names_the_answer)),
        quoted_(std::move(quoted)) {}

  std::optional<Token> object_of(const Token& verb) const {
    for (const auto& c : verb.children())
      if (c != verb && in(INTENT_OBJECT_DEPS(), c.dep_())) return c;
    return std::nullopt;
  }

  std::vector<std::string> compound_lemmas(const Token& noun) const {
    std::vector<std::string> lemmas;
    for (const auto& c : noun.lefts())
      if (c.dep_() == "compound") lemmas.push_back(ascii_lower(c.lemma_()));
    lemmas.push_back(ascii_lower(noun.lemma_()));
    return lemmas;
  }

  bool in_main_clause_of(const Token& token, const Token& verb) const {
    Token at = token.head();
    while (at != verb) {
      if (at.pos_() == "VERB" || at.pos_() == "AUX" || in(INTENT_CLAUSE_DEPS(), at.dep_())) return false;
      if (at.head() == at) return false;
      at = at.head();
    }
    return true;
  }

  bool refers_back(const Token& verb) const {
    auto object = object_of(verb);
    if (!object) return false;
    if (object->pos_() == "PRON") return true;
    // "..., and order the results by level": the answer of the steps before.
    if (names_the_answer_ && names_the_answer_(*object)) return true;
    for (const auto& c : object->children())
      if (c != *object && is_possessive_pronoun(c)) return true;
    auto lemmas = compound_lemmas(*object);
    for (const auto& earlier : intent_verbs_) {
      auto earlier_object = object_of(earlier);
      if (earlier_object && compound_lemmas(*earlier_object) == lemmas) return true;
    }
    return false;
  }

  // "return the id, make, model and year of each car", "the distinct states
  // and create time of the votes": a conjunct the tagger read as a verb that
  // names a field of the schema, as written or as its participle ("created"),
  // is one more field of the list, no request of its own.
  static bool is_a_field_listed(const Token& t) {
    if (t.dep_() != "conj") return false;
    const std::string word(t.text());
    if (names_a_field_of_the_current_schema(word)) return true;
    // The English endings, whatever the ask's language: a schema's names
    // are often English.
    static const auto& endings = sro_query_builder::reading::construct_file_rows_of(
        "en", sro_query_builder::reading::Construct::ParticipleEnding);
    for (const auto* ending : endings)
      if (ending->words.size() == 1 && names_a_field_of_the_current_schema(word + ending->words.front())) return true;
    return starts_a_written_name_of_the_current_schema(t);
  }

  // "the rooms that cost over 160 and can sleep three": a verb after a modal
  // ("can", "should") states what something is able to do; a request never
  // takes one, so the tagger's base form there is no command.
  static bool has_modal_auxiliary(const Token& t) {
    for (const auto& c : t.children())
      if (c != t && c.dep_() == "aux" && c.tag_() == "MD") return true;
    return false;
  }

  // "the clinics that opened after 2001 and have the status
  // 'Open'": a verb joined right after a relative clause, with no
  // subject of its own, goes on saying what the clause's records do; the
  // tagger may hang it on the command.
  static bool continues_a_relative_clause(const Token& t) {
    if (t.dep_() != "conj" || has_subject(t)) return false;
    const auto joint = t.nbor(-1);
    if (!joint || joint->dep_() != "cc") return false;
    const auto before = joint->nbor(-1);
    if (!before) return false;
    for (Token at = *before;; at = at.head()) {
      if (at.dep_() == "relcl") return true;
      if (at.head() == at) return false;
    }
  }

  // "Which boilers were installed after 1990 and have status idle": a verb
  // of having says what the records asked about hold. Nobody asks the
  // system to have or contain something, so whatever its tag, it goes on
  // with the condition before it and is no request of its own. Denied ("...
  // own a boat and never had a mooring") it stays apart: read with the
  // condition before it, the denial would reach that condition too.
  static bool states_what_the_records_hold(const Token& t) {
    if (!sro_query_builder::reading::is_word_in_either_language(sro_query_builder::reading::Construct::HoldingVerb,
                                                                ascii_lower(std::string(t.lemma_()))))
      return false;
    for (const auto& c : t.children())
      if (c != t && c.dep_() == "neg") return false;
    return true;
  }

  // "how many completed sailings did laid up vessels make?" tagged "laid"
  // the verb and "make" a verb joined to it: a verb with no word below it
  // but punctuation asks for nothing of its own.
  static bool has_words_of_its_own(const Token& t) {
    for (const auto& c : t.children())
      if (c != t && c.dep_() != "punct" && c.dep_() != "cc") return true;
    return false;
  }

  void collect_intent_verbs(const Token& verb) {
    for (const auto& t : verb.subtree()) {
      if (t == verb) continue;
      if (!in(INTENT_STEP_DEPS(), t.dep_()) || t.pos_() != "VERB" || !in_main_clause_of(t, verb)) continue;
      if (has_modal_auxiliary(t) || continues_a_relative_clause(t) || states_what_the_records_hold(t)) continue;
      // "the name of the rooms each lodge has": a verb with a subject of its
      // own says what something does; a request has none.
      if (has_subject(t)) {
        collect_intent_verbs(t);
        continue;
      }
      // "the record 'Let There Be Blues'": a quoted value, not a request.
      if (_is_base_form_or_imperative_verb(t) && !is_lead_in_(t) && object_of(verb) && !refers_back(t) &&
          !is_a_field_listed(t) && !quoted_text::inside(quoted_, t.idx()) && has_words_of_its_own(t))
        intent_verbs_.push_back(t);
      collect_intent_verbs(t);
    }
  }

  bool is_edge_connector(const Token& t) const {
    const std::string& dep = t.dep_();
    if (dep == "cc" || dep == "punct") return true;
    return dep == "advmod" && is_intent_verb(t.head());
  }

  // The quotation marks around a value stay with it.
  bool opens_a_quote(const Token& t) const {
    const std::size_t end = t.idx() + t.text().size();
    return std::any_of(quoted_.begin(), quoted_.end(), [&](const auto& span) { return span.first == end; });
  }
  bool closes_a_quote(const Token& t) const {
    return std::any_of(quoted_.begin(), quoted_.end(), [&](const auto& span) { return span.second == t.idx(); });
  }

  bool is_intent_verb(const Token& t) const {
    return std::find(intent_verbs_.begin(), intent_verbs_.end(), t) != intent_verbs_.end();
  }

  std::string text_of(Tokens tokens) const {
    size_t b = 0, e = tokens.size();
    while (b < e && is_edge_connector(tokens[b]) && !is_intent_verb(tokens[b]) && !opens_a_quote(tokens[b])) ++b;
    while (e > b && is_edge_connector(tokens[e - 1]) && !closes_a_quote(tokens[e - 1])) --e;
    std::string text;
    for (size_t k = b; k < e; ++k) {
      text += tokens[k].text();
      // A word whose neighbour in the text was left out ("the Segment, order
      // by ...": the comma belongs to the clause before) is still a word of
      // its own.
      const bool next_follows = k + 1 < e && tokens[k + 1].i() == tokens[k].i() + 1;
      text += next_follows || k + 1 == e ? std::string(tokens[k].whitespace_()) : std::string(" ");
    }
    size_t first = text.find_first_not_of(" \t\r\n");
    size_t last = text.find_last_not_of(" \t\r\n");
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
  }

  std::vector<std::string> split(const Token& root, const Token& first_intent_verb) {
    intent_verbs_ = {first_intent_verb};
    collect_intent_verbs(first_intent_verb);
    // "Perform the following: find the open orders": a lead-in before one
    // request leads into that request alone.
    if (intent_verbs_.size() == 1 && root != first_intent_verb && is_lead_in_(root)) {
      Tokens own;
      for (const auto& t : first_intent_verb.subtree()) own.push_back(t);
      return {text_of(own)};
    }
    if (intent_verbs_.size() == 1) return {};
    std::sort(intent_verbs_.begin(), intent_verbs_.end());

    std::set<int> context = context_positions(root, first_intent_verb);
    std::string context_text = context_text_of(context, first_intent_verb);
    std::vector<std::string> sentences;
    for (const auto& v : intent_verbs_) {
      std::set<int> excluded = context;
      for (const auto& later : intent_verbs_)
        if (later.i() > v.i() && v.is_ancestor(later))
          for (int p : subtree_positions(later)) excluded.insert(p);
      Tokens own;
      for (const auto& t : v.subtree())
        if (!excluded.count(t.i())) own.push_back(t);
      std::string intent_sentence = text_of(own);
      sentences.push_back(context_text.empty() ? intent_sentence : context_text + " " + intent_sentence);
    }
    return sentences;
  }

 private:
  std::set<int> context_positions(const Token& root, const Token& first_intent_verb) const {
    std::set<int> context;
    if (root != first_intent_verb) {
      auto first = subtree_positions(first_intent_verb);
      for (int p : subtree_positions(root))
        if (!first.count(p)) context.insert(p);
    } else {
      for (const auto& c : root.children())
        if (c != root && is_lead_in_(c))
          for (int p : subtree_positions(c)) context.insert(p);
    }
    for (const auto& c : first_intent_verb.lefts())
      if (!in(INTENT_NOT_CONTEXT_DEPS(), c.dep_()))
        for (int p : subtree_positions(c)) context.insert(p);
    return context;
  }

  std::string context_text_of(const std::set<int>& context, const Token& first_intent_verb) const {
    Tokens tokens;
    for (const auto& t : doc_)
      if (context.count(t.i())) tokens.push_back(t);
    std::string text = text_of(tokens);
    if (text.empty() || text.back() == ':') return text;
    std::optional<Token> last_word;
    for (const auto& t : tokens)
      if (!is_edge_connector(t)) last_word = t;
    if (!last_word) return text + ",";
    for (const auto& t : tokens)
      if (t.i() > last_word->i() && t.text() == ":") return text + ":";
    if (last_word->head() == first_intent_verb && (last_word->dep_() == "intj" || last_word->dep_() == "advmod"))
      return text;
    return text + ",";
  }

  const langpipe::Doc& doc_;
  LeadInTest is_lead_in_;
  LeadInTest names_the_answer_;
  std::vector<std::pair<std::size_t, std::size_t>> quoted_;  // byte ranges of quoted values
  Tokens intent_verbs_;
};

}  // namespace

const std::vector<std::string>& INTENT_STEP_DEPS() {
  static const std::vector<std::string> deps = {"conj", "dep", "parataxis"};
  return deps;
}
const std::vector<std::string>& INTENT_OBJECT_DEPS() {
  static const std::vector<std::string> deps = {"dobj", "obj"};
  return deps;
}
const std::vector<std::string>& INTENT_CLAUSE_DEPS() {
  static const std::vector<std::string> deps = {"relcl", "acl:relcl", "acl", "advcl", "ccomp", "xcomp", "csubj"};
  return deps;
}
const std::vector<std::string>& INTENT_NOT_CONTEXT_DEPS() {
  static const std::vector<std::string> deps = {"nsubj", "nsubjpass", "expl", "aux", "auxpass", "neg", "punct", "cc"};
  return deps;
}

bool _resolves_to_action(const Token& token, const std::string& action_to_execute, const std::string& locale,
                         const SynonymsTable& synonyms_df, const ActionKeywordLookup& action_keywords) {
  if (action_to_execute.empty() || !action_keywords || token.pos_() != "VERB") return false;
  return has_word(action_keywords(locale, std::string(token.text()), synonyms_df), action_to_execute);
}

// The Spanish imperative of "tú" ("muestra", "crea", "busca") is written like
// the present indicative of the third person singular, and the tagger often
// reads it so; without a subject of its own it is a command.
bool is_spanish_command_form(const Token& token) {
  if (token.doc_data()->lang != "es") return false;
  auto morph = token.morph();
  if (!has(morph.get("Mood"), "Ind") || !has(morph.get("Tense"), "Pres") || !has(morph.get("Person"), "3") ||
      !has(morph.get("Number"), "Sing"))
    return false;
  for (const auto& c : token.children())
    if (c != token && (c.dep_() == "nsubj" || c.dep_() == "nsubj:pass")) return false;
  return true;
}


namespace {

// "... harbours whose owner keep a boat": a subject opened by a
// relative pronoun makes the verb a clause of the noun before, however it
// is tagged.
bool has_a_relative_subject(const Token& verb) {
  for (const auto& c : verb.children()) {
    if (c == verb || (c.dep_() != "nsubj" && c.dep_() != "nsubjpass")) continue;
    if (has(c.morph().get("PronType"), "Rel")) return true;
    for (const auto& d : c.children())
      if (d != c && has(d.morph().get("PronType"), "Rel")) return true;
  }
  return false;
}

}  // namespace

bool _is_base_form_or_imperative_verb(const Token& token) {
  if (token.pos_() != "VERB") return false;
  if (has_a_relative_subject(token)) return false;
  if (token.tag_() == "VB") return true;
  auto morph = token.morph();
  if (has(morph.get("VerbForm"), "Inf") || has(morph.get("Mood"), "Imp") || is_spanish_command_form(token)) return true;
  // "Create a chart and then create a pie chart": a verb joined to a command
  // with no subject of its own is a command too, whatever form the tagger
  // gave it (the present "create" of a lower-case word).
  const Token head = token.head();
  return token.dep_() == "conj" && token.tag_() == "VBP" && head != token && !has_subject(token) &&
         _is_base_form_or_imperative_verb(head);
}

namespace {

// A request below a lead-in stands apart from it, after a colon or as a
// clause beside it ("Perform the following: find the open orders"), not
// inside the lead-in's object ("run the overdue invoices check", its noun
// taken for a verb).
bool stands_apart_from_the_lead_in(const Token& verb) {
  if (verb.dep_() == "parataxis") return true;
  const std::string& text = verb.doc_data()->text;
  return text.substr(0, std::min<std::size_t>(verb.idx(), text.size())).find(':') != std::string::npos;
}

// The first word after a colon, with an object of its own: a command the
// tagger took for a noun ("Perform the following: list the cancelled
// orders").
bool is_command_after_a_colon(const Token& t) {
  if (t.pos_() != "NOUN") return false;
  const std::optional<Token> before = t.nbor(-1);
  if (!before || before->text() != ":") return false;
  for (const auto& c : t.children())
    if (c != t && c.dep_() == "dobj") return true;
  return false;
}

}  // namespace

std::optional<Token> _intent_verb_of(const Token& root, const LeadInTest& is_action_lead_in) {
  if (!is_action_lead_in(root)) return root;
  for (const auto& t : root.subtree())
    if ((_is_base_form_or_imperative_verb(t) || is_command_after_a_colon(t)) && !is_action_lead_in(t) &&
        stands_apart_from_the_lead_in(t))
      return t;
  return std::nullopt;
}

std::string identify_sentence_intent_text(const std::string& sentence_text, const std::string& action_to_execute,
                                          const std::string& locale, const IntentTextOptions& options) {
  if (sentence_text.empty()) return sentence_text;
  Nlp nlp = options.nlp_pipeline ? options.nlp_pipeline : _loaded_nlp_pipeline(locale);
  if (!nlp) {
    hostkit::pn_log(1, "Sentence intent: no spaCy pipeline loaded for locale '" + locale + "'; using the whole sentence.");
    return sentence_text;
  }
  LeadInTest is_lead_in = [&](const Token& t) {
    return _resolves_to_action(t, action_to_execute, locale, options.synonyms_df, options.action_keywords);
  };
  ParseHandle doc = (*nlp)(sanitize_sentence_for_parsing(sentence_text));
  auto root = first_root(*doc);
  if (!root) return sentence_text;
  auto verb = _intent_verb_of(*root, is_lead_in);
  if (!verb) {
    hostkit::pn_log(1, "Sentence intent: the lead-in '" + std::string(root->text()) +
                           "' has no intent verb below it; using the whole sentence.");
    return sentence_text;
  }
  std::set<int> excluded;
  for (const auto& t : verb->subtree()) {
    if (t == *verb) continue;
    const std::string& dep = t.dep_();
    if (dep == "relcl" || dep == "acl:relcl" || is_lead_in(t))
      for (int p : subtree_positions(t)) excluded.insert(p);
  }
  std::string intent;
  for (const auto& t : verb->subtree()) {
    if (excluded.count(t.i()) || t.is_punct()) continue;
    if (!intent.empty()) intent += ' ';
    intent += t.text();
  }
  hostkit::pn_log(1, "\xF0\x9F\x8E\xAF Sentence intent: '" + intent + "' (intent verb '" + std::string(verb->text()) +
                         "', parse ROOT '" + std::string(root->text()) + "')",
                  "BLUE");
  return intent;
}

bool names_an_answer_given(const SynonymsTable& synonyms_df, const std::string& word, const std::string& lemma) {
  if (!synonyms_df || !synonyms_df->has_column("synonym") || !synonyms_df->has_column("term")) return false;
  const std::string lowered = ascii_lower(word), lowered_lemma = ascii_lower(lemma);
  for (std::size_t r = 0; r < synonyms_df->rows(); ++r) {
    const hostkit::Value& term = synonyms_df->at(r, "term");
    const hostkit::Value& synonym = synonyms_df->at(r, "synonym");
    if (!term.is_text() || term.as_text() != "results" || !synonym.is_text()) continue;
    const std::string written = ascii_lower(synonym.as_text());
    if (written == lowered || written == lowered_lemma) return true;
    // The vocabulary writes the plural ("answers"); "the answer" of one
    // sentence before names it as well.
    if (written.size() > 2 && written.back() == 's' && written.substr(0, written.size() - 1) == lowered_lemma)
      return true;
  }
  return false;
}

std::vector<std::string> split_sentence_into_intent_sentences(const std::string& sentence_text,
                                                              const std::string& locale,
                                                              const SynonymsTable& synonyms_df,
                                                              const Nlp& nlp_pipeline,
                                                              const ActionKeywordLookup& action_keywords) {
  if (sentence_text.empty()) return {sentence_text};
  Nlp nlp = nlp_pipeline ? nlp_pipeline : _loaded_nlp_pipeline(locale);
  if (!nlp) return {sentence_text};
  ParseHandle doc = (*nlp)(sanitize_sentence_for_parsing(sentence_text));
  if (doc->sents().size() != 1) return {sentence_text};
  auto root = first_root(*doc);
  if (!root) return {sentence_text};
  LeadInTest is_lead_in = [&](const Token& t) {
    return _resolves_to_action(t, LEAD_IN_ACTION, locale, synonyms_df, action_keywords);
  };
  auto first_intent_verb = _intent_verb_of(*root, is_lead_in);
  if (!first_intent_verb) return {sentence_text};
  // "How many gigs does the venue 'Let It Rock' have?": the tagger took a
  // word of the quoted value for the request's verb; nothing to split by.
  std::vector<std::pair<std::size_t, std::size_t>> quoted = quoted_text::quoted_spans(doc->text());
  if (quoted_text::inside(quoted, first_intent_verb->idx())) return {sentence_text};
  // The words of the vocabulary for an answer already given ("results",
  // "resultados").
  LeadInTest names_the_answer = [&](const Token& t) {
    return names_an_answer_given(synonyms_df, std::string(t.text()), std::string(t.lemma_()));
  };
  IntentSplit split(*doc, is_lead_in, names_the_answer, std::move(quoted));
  auto sentences = split.split(*root, *first_intent_verb);
  if (sentences.empty()) return {sentence_text};
  hostkit::pn_log(1,
                  "\xE2\x9C\x82\xEF\xB8\x8F Split into " + std::to_string(sentences.size()) + " intent sentences: " +
                      py_list_of_texts(sentences),
                  "BLUE");
  return sentences;
}

namespace {

// True when `text` is a naming phrase and nothing else ("call this result big
// customers"): it has a name to give and no request of its own.
bool is_only_a_naming_phrase(const std::string& text, const std::string& locale) {
  const auto directive = dataset_pool::extract_explicit_publish_directive(text, locale.empty() ? "en" : locale);
  return directive.name.has_value() && directive.cleaned_text.empty();
}

}  // namespace

// "list the customers from Madrid, call this result madrid customers": the
// naming phrase names the result of the sentence it was written in. Cut off as
// an intent sentence of its own it would name nothing, so it goes back onto
// the intent sentence before it. A naming phrase that opens the sentence stays
// where it is: it names the next result.
void keep_naming_phrases_with_their_sentence(std::vector<std::string>& parts, const std::string& locale) {
  for (std::size_t i = 1; i < parts.size();) {
    if (!is_only_a_naming_phrase(parts[i], locale)) {
      ++i;
      continue;
    }
    parts[i - 1] += ", " + parts[i];
    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

std::vector<std::string> split_sentences_by_intent(const void* self, const hostkit::Record& entity,
                                                   const std::vector<std::string>& sentence_texts, const void* redis_db,
                                                   const Frame* schema_entity_attributes,
                                                   bool use_db_query_in_nlp_if_available,
                                                   const ActionKeywordLookup& action_keywords,
                                                   StoredAnswerMemo* stored_answers) {
  if (!data_substrate::pn_obtain_config()->getboolean("nlp", "split_sentences_by_intent", true)) return sentence_texts;
  std::vector<std::string> result;
  Nlp nlp;
  std::string locale;
  SynonymsTable synonyms;
  for (const auto& text : sentence_texts) {
    if (use_db_query_in_nlp_if_available) {
      auto answer = obtain_existing_db_query_for_sentence(
          self, entity, text,
          {.db_query_dialect = std::vector<std::string>{"SQL", "ORM SQL"}, .memo = stored_answers});
      if (answer) {
        auto non_blank = [&](const char* column) {
          const hostkit::Value& v = answer->get(column);
          return v.is_text() && v.as_text().find_first_not_of(" \t\r\n\f\v") != std::string::npos;
        };
        if (non_blank("db_query_string") || non_blank("nl_answer_content_json")) {
          result.push_back(text);
          continue;
        }
      }
    }
    if (!nlp) {
      std::tie(nlp, locale) = initialize_nlp(entity, redis_db, schema_entity_attributes, false);
      synonyms = schema_loader::initialize_synonyms(locale, redis_db, {.cache_synonyms = true});
    }
    auto parts = split_sentence_into_intent_sentences(text, locale, synonyms, nlp, action_keywords);
    keep_naming_phrases_with_their_sentence(parts, locale);
    for (auto& s : parts) result.push_back(std::move(s));
  }
  return result;
}

}  // namespace zembrota::svo_reader
