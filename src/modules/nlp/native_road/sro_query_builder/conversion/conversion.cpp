// The conversion of one sentence's SVO sub-sentences: start of a run, the
// group pre-scan, the set-up of every sub-sentence and the walk through the
// stages.
#include <algorithm>
#include <cctype>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/date_terms.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/phrasal_verbs.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"
#include "modules/nlp/native_road/sro_query_builder/relations/missing_values.h"
#include "modules/nlp/native_road/sro_query_builder/relations/modifier_values.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {
namespace conversion_detail {
namespace {

// Serves twice in the group scan: as the threshold handed to the matcher and as the lowest
// probability accepted. The test is >=, so a match of exactly 80 counts.
constexpr double kGroupVerbMatchProbabilityThreshold = 80;

// "Sum up the cities": the verb with its particle is the action; the verb
// alone would read as the aggregate "sum" of the first object.
std::string verb_name_of(const ConversionRun& run, const SVO_sub_sentence_class& record) {
  // A single blank stands for "no verb", the same marker set_up_sub_sentence gives to the subject
  // and object names. The check also protects the front() calls below from an empty list.
  if (!record.verb_tokens || record.verb_tokens->empty()) return " ";
  // The phrasal reading goes first and wins over the plain lemma. Both look at the first verb
  // token alone; further verb tokens of the record do not affect the name.
  if (auto phrasal = phrasal_action_verb(record.verb_tokens->front(), run.locale, run.synonyms_df)) return *phrasal;
  std::string lemma = ascii_lower(record.verb_tokens->front().lemma_());
  return lemma.empty() ? " " : lemma;
}

}  // namespace

// Splits at whitespace of any kind and length and never returns an empty word: "  sum  up " gives
// {"sum", "up"}, and a blank text gives an empty list. The casts to unsigned char are required,
// because isspace on a negative char, such as a byte of an accented UTF-8 letter, is undefined.
std::vector<std::string> split_words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    std::size_t start = i;
    while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    // The word is empty when trailing whitespace has carried i to the end of the text; without
    // this test an empty word would close the list.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Joins the first `count` words with one blank between them. A count beyond the list is cut to its
// size, so callers may pass any number; zero gives an empty string.
std::string join_words(const std::vector<std::string>& words, std::size_t count) {
  std::string out;
  for (std::size_t i = 0; i < std::min(count, words.size()); ++i) {
    if (i) out += ' ';
    out += words[i];
  }
  return out;
}

// True when the text yields a keyword of the one given type at a match probability of 100. The
// text is lowered first, so letter case does not matter.
bool exact_keyword(const ConversionRun& run, const std::string& text, const char* keyword_type) {
  // A blank text is answered here and never reaches the keyword lookup.
  if (split_words(text).empty()) return false;
  auto keywords = identify_keywords(run.locale, ascii_lower(text),
                                    {.match_probability_threshold = 100,
                                     .include_keyword_types = {keyword_type},
                                     .synonyms_df = run.synonyms_df});
  return !no_keyword(keywords.keywords);
}

// Unlike split_words, this cuts at every single blank and keeps the empty pieces: "a  b" gives
// {"a", "", "b"}, and an empty text gives {""}. The result therefore holds at least one entry.
std::vector<std::string> split_at_single_blanks(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    std::size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank == std::string::npos ? std::string::npos : blank - start));
    if (blank == std::string::npos) break;
    start = blank + 1;
  }
  return words;
}

// Hands out the element's own list, not a copy, so a change made through the result changes the
// element. Elements that are neither an entity type nor an attribute give null, which callers must
// check for.
ModifierListPtr modifiers_of(const Element& element) {
  if (const auto* entity_type = element.entity_type()) return entity_type->schema_entity_type_modifiers;
  if (const auto* attribute = element.attribute()) return attribute->schema_attribute_modifiers;
  return nullptr;
}

bool is_entity_type_element(const Element& element) { return element.entity_type() != nullptr; }

// Compares with the equality of Element, so two separate records that compare equal count as the
// same one.
bool contains_equal(const ElementList& list, const Element& element) {
  return std::find(list.begin(), list.end(), element) != list.end();
}

// Keeps the first of several equal elements and the order of the list. Each element is compared
// with those kept so far, so the cost grows with the square of the length.
ElementList unique_elements(const ElementList& list) {
  ElementList unique;
  for (const Element& element : list)
    if (!contains_equal(unique, element)) unique.push_back(element);
  return unique;
}

// The empty string is returned for other kinds of element, such as the plain text terms that
// record_unmatched_term stores.
std::string svo_name_of(const Element& element) {
  if (const auto* entity_type = element.entity_type()) return entity_type->svo_name;
  if (const auto* attribute = element.attribute()) return attribute->svo_name;
  return {};
}

// Keeps a term as unmatched unless one of three things holds: it brought in an entity type, it has
// no letter or digit (a lone "-"), or it is a structural keyword of the locale. The term is stored
// as plain text, not as a schema record.
void record_unmatched_term(ConversionRun& run, const std::string& term) {
  if (run.term_named_entity_type || !similarity_core::text::has_letter_or_digit(term)) return;
  if (is_structural_keyword_term(run.locale, term, run.synonyms_df)) return;
  run.state.sentence_schema_unmatched_svo_terms->push_back(Element(term));
}

// Sends one phrase to the term resolver with the run's current lists, then replaces those lists
// with the returned ones. The next phrase thus builds on what this one found. The object list sent
// is the one chosen in set_up_sub_sentence, which may be a fresh list and not the running one.
std::optional<Element> resolve_phrase(ConversionRun& run, const std::string& schema_subject_name,
                                      const std::string& phrase, const char* SO_element_type,
                                      std::size_t SO_element_seq, bool use_semantic_matching) {
  TermResolutionRequest request{
      .schema_subject_name = schema_subject_name,
      .verb_name = run.verb_name,
      .SO_element_name = phrase,
      .SO_element_type = SO_element_type,
      .SVO_sub_sentence = run.SVO_sub_sentence,
      .SVO_sub_sentence_view = &run.SVO_sub_sentence_view,
      .SO_entity_sequence = run.state.SO_entity_sequence,
      .SO_element_seq = static_cast<long long>(SO_element_seq),
      .schema_relation_sequence = run.schema_relation_sequence,
      .schema_attribute_sequence = run.state.schema_attribute_sequence,
      .schema_subjects = run.sentence_schema_subjects,
      .schema_objects = run.sentence_schema_objects_to_start_with,
      .schema_relation_elements = run.sentence_schema_relations,
      .schema_attribute_elements = run.sentence_schema_attributes,
      .synonyms_df = run.synonyms_df,
      .determine_attributes_from_classification = run.determine_attributes_from_classification,
      .enforce_schema_relations_among_entity_types = run.options.enforce_schema_relations_among_entity_types,
      .use_semantic_matching = use_semantic_matching,
  };
  // The sizes have to be read before the call. The resolver may append to the very lists it was
  // given, and afterwards the old and new list would be the same object with no growth to see.
  const std::size_t subjects_before = run.sentence_schema_subjects ? run.sentence_schema_subjects->size() : 0;
  const std::size_t objects_before = run.sentence_schema_objects ? run.sentence_schema_objects->size() : 0;
  TermResolution resolution = run.operations.resolve_term(run.state, request);
  // A longer subject or object list means the phrase brought in a new entity type: 2 subjects
  // before and 3 after sets the flag. It is raised here but not lowered, so a later phrase of the
  // same term that finds nothing leaves it standing.
  if ((resolution.schema_subjects && resolution.schema_subjects->size() > subjects_before) ||
      (resolution.schema_objects && resolution.schema_objects->size() > objects_before))
    run.term_named_entity_type = true;
  // Overwritten by each phrase, unlike the flag above, and also true for an entity type the
  // sentence held already, which adds nothing to the lists.
  run.phrase_named_entity_type = resolution.named_entity_type;
  // A missing list becomes an empty one, here and for the other three, because later steps
  // dereference these lists without a null check.
  run.sentence_schema_subjects = resolution.schema_subjects ? resolution.schema_subjects : new_element_list();
  run.sentence_schema_objects = resolution.schema_objects ? resolution.schema_objects : new_element_list();
  run.sentence_schema_relations =
      resolution.schema_relation_elements ? resolution.schema_relation_elements : new_element_list();
  run.sentence_schema_attributes =
      resolution.schema_attribute_elements ? resolution.schema_attribute_elements : new_element_list();
  // Carries the numbering on, so that the next phrase continues from where this one stopped.
  run.schema_relation_sequence = resolution.schema_relation_sequence;
  return std::move(resolution.element);
}

// Reads the Number feature of the token's morphology. A token without that feature counts as not
// plural.
bool is_plural(const langpipe::Token& t) {
  const auto number = t.morph().get("Number");
  return std::find(number.begin(), number.end(), "Plur") != number.end();
}

// True for a plural noun that no question word asks about: "customers" in "the best customers"
// passes, while "which customers" and the singular "customer" do not.
bool ranks_several_records(const langpipe::Token& t) {
  if (!is_plural(t)) return false;
  const auto asks_which = [](const langpipe::Token& word) {
    const std::string w = detail::lower(word.text());
    return reading::either_language_value(reading::Construct::Question, w) != nullptr;
  };
  // The question word before the noun, or its determiner where words stand
  // between them ("which customers from Madrid").
  if (const std::optional<langpipe::Token> before = t.nbor(-1); before && asks_which(*before)) return false;
  // The left children are searched as well as the neighbour, since a question word may depend on
  // the noun without standing directly before it.
  const std::vector<langpipe::Token> lefts = t.lefts();
  return std::none_of(lefts.begin(), lefts.end(), asks_which);
}

namespace {

// The noun after "de" that may complete a noun into one name, and the name
// as written. Bare, right after "de", a common noun in the singular (a plural
// one names things of their own: "pedidos de clientes") completes any noun
// ("tipos de pago"). With its article ("Nombre de la ciudad", "Nombre del
// país") it names a thing of its own as well ("el pedido del cliente"), so
// it completes the noun only when the whole name is a field label of the
// schema, as screens write it.
struct CompletingNoun {
  langpipe::Token noun;
  std::string name;  // "Nombre de la ciudad"
  bool with_article = false;
};

// Both tests are needed: "la" is also a pronoun ("la veo"), and then it is not a determiner. The
// Spanish word file is used whatever the run's locale is.
bool is_definite_article(const langpipe::Token& t) {
  const std::string word = ascii_lower(t.text());
  return t.dep_() == "det" && reading::construct_file_value("es", reading::Construct::Definite, word);
}

// `except` leaves one child out of the search, so a caller can ask whether the noun has a further
// nmod besides the one in hand.
bool has_nmod_child(const langpipe::Token& t, std::optional<langpipe::Token> except = std::nullopt) {
  for (const auto& c : t.children())
    if (c != t && c.dep_() == "nmod" && (!except || c != *except)) return true;
  return false;
}

// Looks for a singular nmod noun that follows "de" and checks by token positions that nothing else
// stands between. The first child that fits is returned; none gives nullopt.
std::optional<CompletingNoun> name_completing_noun(const langpipe::Token& noun) {
  for (const auto& c : noun.children()) {
    if (c == noun || c.dep_() != "nmod" || c.pos_() != "NOUN" || is_plural(c)) continue;
    std::optional<langpipe::Token> marker, article;
    bool other_dependant = false;
    for (const auto& m : c.children()) {
      // Words after the candidate noun do not form part of the name and are passed over; they
      // neither help nor rule it out.
      if (m == c || m.i() > c.i()) continue;
      const std::string word = ascii_lower(m.text());
      // The marker has to stand directly after the first noun. A "de" further away falls through
      // to other_dependant and rules the candidate out.
      if (m.dep_() == "case" && reading::construct_file_value("es", reading::Construct::Of, word) &&
          m.i() == noun.i() + 1)
        marker = m;
      else if (is_definite_article(m)) article = m;
      else other_dependant = true;
    }
    // An adjective, number or other word before the candidate makes it a phrase of its own, not
    // the second half of a name.
    if (!marker || other_dependant) continue;
    const std::string* marked =
        reading::construct_file_value("es", reading::Construct::Of, ascii_lower(marker->text()));
    // The value stored for the marker tells whether it already contains the article, as "del"
    // does.
    const bool contracted = marked && *marked == reading::kOfWithTheArticle;
    // With the first noun at position 0, "tipos de pago" has "pago" at 2 and is bare. "Nombre del
    // país" also has its noun at 2 but counts as articled through the contraction, and "Nombre de
    // la ciudad" has the article at 2 and the noun at 3.
    const bool bare = !contracted && !article && c.i() == noun.i() + 2;
    const bool articled = contracted ? !article && c.i() == noun.i() + 2
                                     : article && article->i() == noun.i() + 2 && c.i() == noun.i() + 3;
    if (!bare && !articled) continue;
    // "el nombre de la ciudad de cada cliente": a name that another phrase
    // goes on qualifying is one thing's attribute of another's, not a label.
    if (articled && (has_nmod_child(c) || has_nmod_child(noun, c))) continue;
    // The name starts at the marker, as in "de la ciudad"; resolve_compound_name puts its own term
    // in front. The words keep the spelling of the sentence.
    std::string name = std::string(marker->text());
    if (article) name += " " + std::string(article->text());
    return CompletingNoun{c, name + " " + std::string(c.text()), !bare};
  }
  return std::nullopt;
}

// True when `name` is, letter case and accents aside, the label of a field
// of the schema.
bool is_field_label(const ConversionRun& run, const std::string& name) {
  // Without an attribute table, or without the label column, no name is a label, so names with an
  // article are then not joined.
  const AttributeTable& attributes = run.state.schema_entity_attributes;
  if (!attributes || !attributes->has_column("ENTITY_ATTR_NAME_LOCALE")) return false;
  // The whole label has to be equal after folding; a label that merely contains the name does not
  // count. Cells that are not text are skipped.
  const std::string wanted = lexicon::folded(name);
  for (const Value& label : attributes->column("ENTITY_ATTR_NAME_LOCALE"))
    if (label.is_text() && lexicon::folded(label.as_text()) == wanted) return true;
  return false;
}

// Removes every exact occurrence of the word from the groups of one term, with letter case
// respected. A null list or a position past its end changes nothing.
void drop_modifier_word(svo_reader::ModifierEntries* entries, std::size_t seq, const std::string& word) {
  if (!entries || entries->size() <= seq) return;
  auto& groups = (*entries)[seq];
  for (auto& group : groups) std::erase(group, word);
  // A group whose last word was removed must go too, so that no empty group is left for later
  // readers of the modifiers.
  std::erase_if(groups, [](const std::vector<std::string>& group) { return group.empty(); });
}

}  // namespace

// Tries a one-word term together with the noun that completes its name, such as "tipos" as "tipos
// de pago". The record is rewritten first, because the resolver reads the sub-sentence as well as
// the phrase, and its terms and modifiers are put back if nothing is found.
std::optional<Element> resolve_compound_name(ConversionRun& run, const char* role, std::size_t seq,
                                             const std::string& term) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  const bool subject = std::string_view(role) == "Subject";
  const auto& tokens = subject ? record.subject_tokens : record.object_tokens;
  const auto& terms = subject ? record.subjects : record.objects;
  const auto& modifiers = subject ? record.subject_modifiers : record.object_modifiers;
  // Tokens and terms are parallel lists read at the same position, so both have to reach `seq`.
  if (!tokens || tokens->size() <= seq || !terms || terms->size() <= seq) return std::nullopt;
  const langpipe::Token& token = (*tokens)[seq];
  // A term of several words is left alone, since the completing noun may already be part of it.
  if (token.pos_() != "NOUN" || split_words(term).size() != 1) return std::nullopt;
  const std::optional<CompletingNoun> completing = name_completing_noun(token);
  if (!completing) return std::nullopt;
  const std::string phrase = term + " " + completing->name;
  // An articled name has to be a field label before anything is touched; a bare one goes straight
  // to the resolver.
  if (completing->with_article && !is_field_label(run, phrase)) return std::nullopt;
  const std::optional<langpipe::Token> complement = completing->noun;
  // Full copies of the contents, not of the pointers: the lines below write into the record's own
  // lists, and a copied pointer would see the same change.
  const std::vector<std::string> terms_before = *terms;
  const std::optional<svo_reader::ModifierEntries> modifiers_before =
      modifiers ? std::optional<svo_reader::ModifierEntries>(*modifiers) : std::nullopt;
  (*terms)[seq] = phrase;
  // The completing noun is now part of the term. Left among the modifiers, it would also be read
  // as a condition or qualifier of that term.
  drop_modifier_word(modifiers.get(), seq, std::string(complement->text()));
  // The view is built from the record, so it has to be rebuilt after the terms and modifiers
  // change and before the resolver receives it.
  run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
  const ElementListRef& held = subject ? run.sentence_schema_subjects : run.sentence_schema_objects;
  // Stored as a number because `held` refers to the run's own pointer, which resolve_phrase
  // replaces.
  const std::size_t held_before = held ? held->size() : 0;
  std::optional<Element> found = resolve_phrase(run, run.schema_subject_name, phrase, role, seq, false);
  // An entity type found without an attribute is appended, not returned.
  const ElementListRef& held_after = subject ? run.sentence_schema_subjects : run.sentence_schema_objects;
  // New elements go to the end of the list, so when it has grown the last one is what this phrase
  // named.
  if (!found && held_after && held_after->size() > held_before) found = held_after->back();
  if (!found) {
    *terms = terms_before;
    // The old contents are written back into the same list, so whoever else holds that list sees
    // the restored modifiers too.
    if (modifiers_before) *modifiers = *modifiers_before;
    run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
  }
  return found;
}

// Answers for the whole sentence before the first sub-sentence is converted, so an early
// sub-sentence already knows of a grouping that a later one asks for.
bool scan_for_explicit_group_request(const ConversionRun& run) {
  // An option that is not set compares unequal to "group", so it does not count as a request.
  bool requested = run.options.main_sub_sentence_applies == std::optional<std::string>("group");
  for (const SVO_sub_sentence_class& record : run.sub_sentences) {
    if (record.verbs) {
      for (const std::string& verb : *record.verbs) {
        auto keywords = identify_keywords(
            run.locale, verb, {.include_keyword_types = {"group_type"}, .synonyms_df = run.synonyms_df});
        // The keyword lookup returns its finds as one blank-separated string; each piece is then
        // compared with the group verbs by itself.
        for (const std::string& word : split_at_single_blanks(keywords.keywords)) {
          auto match = best_text_match(word, run.state.group_verbs, kGroupVerbMatchProbabilityThreshold);
          if (match.match_probability >= kGroupVerbMatchProbabilityThreshold) requested = true;
        }
      }
    }
    // One request is enough, so the remaining records are not searched.
    if (requested) break;
  }
  return requested;
}

// Resets what belongs to a single sub-sentence and leaves the sentence's element lists in place,
// so later sub-sentences build on earlier finds. It has to run before any stage of the row, since
// the stages read the record and view set here.
void set_up_sub_sentence(ConversionRun& run, std::size_t row) {
  run.schema_sub_sentence_row = row;
  // Points into the vector of sub-sentences, so records must not be added or removed while the
  // stages run.
  run.SVO_sub_sentence = &run.sub_sentences[row];
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
  // Has to be read before last_schema_subject_added is reset at the end of this function. The last
  // object wins over the last subject as the antecedent.
  run.antecedent_schema_element = run.last_schema_object_added ? run.last_schema_object_added : run.last_schema_subject_added;
  // Taken now because the stages may rewrite and extend the object list; afterwards the number of
  // objects the reader gave could not be recovered.
  run.original_sub_sentence_object_count = record.objects ? record.objects->size() : 0;
  run.schema_subject_name = " ";
  run.schema_object_name = " ";
  run.attribute_action_specifics = PyValue::list();
  // Replaces the text passed in by the caller; add_sentence_values later searches this record's
  // own text.
  run.sentence_text = record.nl_sentence_text;

  const std::string line99(99, '_');
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, line99);
  hostkit::pn_log(1, "SVO_sub_sentence " + std::string(78, '_'));
  hostkit::pn_log(1, record.str());
  hostkit::pn_log(1, line99);
  hostkit::pn_log(1, line99);
  hostkit::pn_log(1, "");

  run.verb_name = verb_name_of(run, record);
  // "by sentence": every sub-sentence resolves against the sentence's running
  // object list itself; otherwise each starts from an empty one.
  run.sentence_schema_objects_to_start_with = run.executable_commands_creation_level == "by sentence"
                                                   ? run.sentence_schema_objects
                                                   : new_element_list();
  run.schema_subject_added.reset();
  // When false, add_sentence_values also skips its search for stored values. Goal seeking sets it
  // without reading the configuration.
  run.determine_attributes_from_classification =
      run.sentence_action_to_execute == "goal_seeking"
          ? false
          : data_substrate::pn_obtain_config()->getboolean("nlp", "determine_attributes_from_classification");
  run.last_schema_subject_added.reset();
}

// Collects determiners of the noun, and also an adverb directly before a subject noun when both
// hang from the same head. That covers a parse where "cuántos" in "cuántos clientes están" is
// attached to the verb and not to the noun.
std::vector<langpipe::Token> counting_word_candidates(const langpipe::Token& noun) {
  std::vector<langpipe::Token> out;
  for (const langpipe::Token& child : noun.children())
    if (child.dep_() == "det") out.push_back(child);
  if (const std::optional<langpipe::Token> before = noun.nbor(-1);
      before && before->dep_() == "advmod" && before->head() == noun.head() && noun.dep_() == "nsubj")
    out.push_back(*before);
  return out;
}

// "¿cuántos clientes están en Madrid?": a counting word that determines a
// subject noun ("cuántos", "how many" as a determiner) asks to count the
// subject's records; the reader may leave it out of the subject's modifier
// groups when the subject has a verb of its own. It joins the groups of the
// subject's entity type, as it would for an object ("¿cuántos clientes hay?").
void take_counting_determiners_of_subjects(ConversionRun& run) {
  const SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  if (!record.subject_tokens) return;
  for (const langpipe::Token& token : *record.subject_tokens)
    for (const langpipe::Token& child : counting_word_candidates(token)) {
      // The candidates include ordinary determiners such as "los"; the exact keyword test lets
      // through only words that ask for an aggregate.
      if (!exact_keyword(run, std::string(child.text()), "attribute_aggregate_modifier")) continue;
      for (const Element& e : *run.sentence_schema_subjects) {
        const auto* subject = e.entity_type();
        // Passes over attributes, entity types without a modifier list and those with the blank
        // name. The word goes to the first entity type that remains, and the break below ends the
        // search.
        if (!subject || !subject->schema_entity_type_modifiers || subject->schema_entity_type_name == " ") continue;
        const std::vector<std::string> word{ascii_lower(child.text())};
        // Guards against a second copy: the word may already be in a group, from the reader or
        // from an earlier sub-sentence, and is then not added again.
        bool held = false;
        for (const ModifierItem& item : *subject->schema_entity_type_modifiers)
          if (item.is_group())
            for (const std::string& w : modifier_words(item.group())) held = held || ascii_lower(w) == word.front();
        if (!held) subject->schema_entity_type_modifiers->emplace_back(new_modifier_group(word));
        break;
      }
    }
}

// Whole stored values named by runs of the sentence's words that the terms
// and modifiers of the reader did not bring in (a connector's value index,
// or the host's own records).
void add_sentence_values(ConversionRun& run) {
  // Whatever is found here, the conditions the modifiers' values negated
  // are checked once the search is over.
  struct CheckNegationsAtTheEnd {
    // The destructor runs on every way out of the function, including the early returns below, so
    // the negation check does not depend on the search taking place.
    ConversionRun& run;
    ~CheckNegationsAtTheEnd() { keep_phrase_negations_of_single_conditions(run.state, *run.sentence_schema_attributes); }
  } check{run};
  if (!run.determine_attributes_from_classification) return;
  // The search needs one entity type to start from. Subjects are tried before objects, and the
  // owner of an attribute is used when neither gives a name.
  std::string first_entity_type;
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && first_entity_type.empty() && r->schema_entity_type_name != " ")
        first_entity_type = r->schema_entity_type_name;
  // "the average weight of the dogs": a term may name only an attribute; its
  // records are those the value's condition filters.
  for (const Element& e : *run.sentence_schema_attributes)
    if (const auto* a = e.attribute(); a && first_entity_type.empty() && !detail::is_blank_name(a->schema_attribute_subject_name))
      first_entity_type = a->schema_attribute_subject_name;
  // With no entity type and no attribute owner there are no records whose values could be
  // searched.
  if (first_entity_type.empty()) return;
  // The connector is passed as a pointer into the run's optional, or null when there is none, so
  // it must not be kept beyond the life of the run.
  add_attributes_of_sentence_values(run.state,
                                    {.SO_entity_type_name = first_entity_type,
                                     .locale = run.locale,
                                     .schema_subjects = run.sentence_schema_subjects,
                                     .schema_objects = run.sentence_schema_objects,
                                     .schema_relation_elements = run.sentence_schema_relations,
                                     .schema_attribute_elements = run.sentence_schema_attributes,
                                     .schema_relations = run.state.schema_relations,
                                     .schema_entity_attributes = run.state.schema_entity_attributes,
                                     .synonyms_df = run.synonyms_df,
                                     .DbConnector_entity = run.DbConnector_entity ? &*run.DbConnector_entity : nullptr},
                                    run.sentence_text);
}

// The names of the entity types the sentence's records are about.
std::vector<std::string> sentence_entity_type_names(const ConversionRun& run) {
  std::vector<std::string> names;
  for (const schema_entity_type_class* t : sentence_entity_types(run)) names.push_back(t->schema_entity_type_name);
  return names;
}

// The states the sentence says of the records of its entity types that
// yes/no columns keep ("paid", "inactive").
void read_sentence_flag_states(ConversionRun& run) {
  // An empty list means the sentence has named no entity type yet, and there are then no columns
  // to read states from.
  const std::vector<std::string> entity_types = sentence_entity_type_names(run);
  if (!entity_types.empty()) read_flag_states(run.state, entity_types);
}

// The values the sentence says the records of its entity types lack ("no
// email", "sin teléfono"): their columns are conditions, not shown.
void read_sentence_missing_values(ConversionRun& run) {
  const std::vector<std::string> entity_types = sentence_entity_type_names(run);
  if (!entity_types.empty()) read_missing_values(run.state, entity_types, *run.sentence_schema_attributes);
}

// "el total de todos los pedidos": the reader may also leave the word of an
// attribute of the entity type ("total") among the entity type's modifiers;
// it is the attribute's word there, not a modifier (nor an aggregate) of the
// entity type.
void drop_attribute_words_from_entity_types(ConversionRun& run) {
  for (const ElementListRef& list : {run.sentence_schema_subjects, run.sentence_schema_objects})
    for (const Element& e : *list) {
      const auto* entity_type = e.entity_type();
      if (!entity_type || !entity_type->schema_entity_type_modifiers) continue;
      // Gathered anew for each entity type and limited to attributes that belong to it, so "total"
      // of the orders does not remove a "total" that modifies the customers.
      std::vector<std::string> attribute_words;
      for (const Element& a : *run.sentence_schema_attributes)
        if (const auto* attribute = a.attribute();
            attribute && attribute->schema_attribute_subject_name == entity_type->schema_entity_type_name)
          attribute_words.push_back(ascii_lower(attribute->svo_name));
      if (attribute_words.empty()) continue;
      // A group is dropped when its words joined by blanks equal an attribute's word. With the
      // attribute "total", the group {"total"} goes, while {"total", "net"} reads "total net" and
      // stays.
      std::erase_if(*entity_type->schema_entity_type_modifiers, [&](const ModifierItem& item) {
        if (!item.is_group()) return false;
        const std::vector<std::string> words = modifier_words(item.group());
        return !words.empty() && std::find(attribute_words.begin(), attribute_words.end(),
                                           ascii_lower(join_words(words, words.size()))) != attribute_words.end();
      });
    }
}

}  // namespace conversion_detail

// Runs every sub-sentence through the same fixed series of stages over one shared ConversionRun.
// The stages pass their results to each other through that run and not through return values, so
// their order is part of the behaviour.
std::vector<SRO_sentence_schema_class> convert_SVO_sub_sentences_structures_in_a_sentence_into_SRO_sentence_schema(
    ConversionState& state, const ConversionOperations& operations, SvoStructures& SVO_sub_sentences,
    ElementListRef sentence_schema_subjects, ElementListRef sentence_schema_objects,
    ElementListRef sentence_schema_relations, ElementListRef sentence_schema_attributes,
    const SynonymsTable& synonyms_df, long long schema_relation_sequence, const std::string& locale,
    std::string sentence_text, const std::string& sentence_executable_command_type,
    const std::string& sentence_action_to_execute, const PyValue& sentence_action_specifics,
    const std::string& executable_commands_creation_level,
    const std::optional<data_substrate::DbConnector>& DbConnector_entity, const ConversionOptions& options) {
  // Null lists are replaced by empty ones, which lets the stages use them unchecked. Lists that
  // are given are used as they are, without a copy, so elements appended during the conversion can
  // show up in the caller's lists.
  conversion_detail::ConversionRun run{
      .state = state,
      .operations = operations,
      .sub_sentences = SVO_sub_sentences,
      .sentence_schema_subjects = sentence_schema_subjects ? sentence_schema_subjects : new_element_list(),
      .sentence_schema_objects = sentence_schema_objects ? sentence_schema_objects : new_element_list(),
      .sentence_schema_relations = sentence_schema_relations ? sentence_schema_relations : new_element_list(),
      .sentence_schema_attributes = sentence_schema_attributes ? sentence_schema_attributes : new_element_list(),
      .schema_relation_sequence = schema_relation_sequence,
      .synonyms_df = synonyms_df,
      .locale = locale,
      .sentence_text = std::move(sentence_text),
      .sentence_executable_command_type = sentence_executable_command_type,
      .sentence_action_to_execute = sentence_action_to_execute,
      .sentence_action_specifics = sentence_action_specifics,
      .executable_commands_creation_level = executable_commands_creation_level,
      .DbConnector_entity = DbConnector_entity,
      .options = options,
  };
  // The action "perform" yields schemas without executable commands.
  run.create_executable_commands = sentence_action_to_execute != "perform";
  run.sentence_has_explicit_group_request = conversion_detail::scan_for_explicit_group_request(run);

  for (std::size_t row = 0; row < SVO_sub_sentences.size(); ++row) {
    // Comes first, as the stages below work on the sub-sentence this call selects.
    conversion_detail::set_up_sub_sentence(run, row);
    conversion_detail::resolve_subject_terms(run);
    // Needs the subject entity types found by the line above, because the counting word is added
    // to the modifiers of one of them.
    conversion_detail::take_counting_determiners_of_subjects(run);
    conversion_detail::resolve_object_terms(run);
    conversion_detail::take_period_grouping_adjectives(run);
    conversion_detail::take_period_left_out_of_the_terms(run);
    // Runs after the terms and periods have been resolved, since it looks for values those steps
    // did not bring in and needs the entity type they found.
    conversion_detail::add_sentence_values(run);
    conversion_detail::read_sentence_flag_states(run);
    conversion_detail::read_sentence_missing_values(run);
    // Works on the attributes collected so far, so it has to follow the steps that add them; run
    // earlier, it would miss words such as "total" and leave them as modifiers.
    conversion_detail::drop_attribute_words_from_entity_types(run);
    conversion_detail::read_totals_named_by_a_column(run);
    conversion_detail::show_each_row_once(run);
    conversion_detail::apply_superlatives(run);
    conversion_detail::read_number_comparisons(run);
    conversion_detail::read_coded_words(run);
    conversion_detail::read_quoted_values(run);
    conversion_detail::show_the_moment_asked(run);
    conversion_detail::show_the_place_asked(run);
    conversion_detail::show_the_measure_asked(run);
    conversion_detail::apply_count_comparisons(run);
    conversion_detail::group_by_the_columns_shown_beside_a_summary(run);
    conversion_detail::log_sub_sentence_requests(run);
    conversion_detail::relate_and_assemble_sub_sentence(run);
  }
  // Runs once, after the last sub-sentence, and also when there were no sub-sentences at all.
  conversion_detail::finish_sentence(run);
  return std::move(run.SRO_sentence_schemas_in_one_sentence);
}

}  // namespace zembrota::sro_query_builder
