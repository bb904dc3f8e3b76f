// Subject terms of a sub-sentence: the longest leading run of a term's words
// that resolves wins, the words after it come back as a further subject term,
// and words that resolve to nothing become modifier words of the subject
// resolved before them or unmatched terms.
#include "modules/nlp/native_road/sro_query_builder/conversion/conversion_run.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

void append_unique_text(ElementList& list, const std::string& text) {
  Element term(text);
  if (!contains_equal(list, term)) list.push_back(std::move(term));
}

// An unresolved phrase after an earlier resolved subject: its words become a
// modifier group of the elements equal to that subject.
void use_phrase_as_subject_modifiers(ConversionRun& run, const std::string& term,
                                     const std::vector<std::string>& words) {
  append_unique_text(*run.state.sentence_schema_modifier_consumed_svo_terms, term);
  const Element& last = *run.last_schema_subject_added;
  const ElementList* targets = nullptr;
  if (is_entity_type_element(last))
    targets = run.sentence_schema_subjects.get();
  else if (last.attribute())
    targets = run.sentence_schema_attributes.get();
  if (!targets) return;
  ModifierListPtr group = new_modifier_group(words);
  for (const Element& element : *targets)
    if (element == last) modifiers_of(element)->emplace_back(group);
}

void resolve_one_subject_term(ConversionRun& run, std::size_t seq, const std::string& term);

// "how many electric kilns are there": no leading run of the term names
// anything, but its last word, the noun the others are said of, names the
// records; it is the subject, and the words before it come back as a
// further term (a value of the records, read by the value search).
bool head_named_alone(ConversionRun& run, std::size_t seq, const std::string& term) {
  const std::vector<std::string> words = split_words(term);
  if (words.size() < 2) return false;
  auto& subjects = *run.SVO_sub_sentence->subjects;
  const std::size_t subjects_before = run.sentence_schema_subjects ? run.sentence_schema_subjects->size() : 0;
  run.term_named_entity_type = false;
  run.schema_subject_added = resolve_phrase(run, run.schema_subject_name, words.back(), "Subject", seq, true);
  const bool named_a_table = !run.schema_subject_added && run.sentence_schema_subjects &&
                             run.sentence_schema_subjects->size() > subjects_before;
  if (!named_a_table) {
    run.schema_subject_added.reset();
    return false;
  }
  subjects[seq] = words.back();
  subjects.push_back(join_words(std::vector<std::string>(words.begin(), words.end() - 1), words.size() - 1));
  return true;
}

void resolve_one_subject_term(ConversionRun& run, std::size_t seq, const std::string& term) {
  std::vector<std::string> words = split_words(term);
  bool subject_term_resolved = false;
  run.term_named_entity_type = false;
  const std::size_t all_words = words.size();
  while (!words.empty()) {
    const std::string phrase = join_words(words, words.size());
    const std::size_t subjects_before = run.sentence_schema_subjects ? run.sentence_schema_subjects->size() : 0;
    run.schema_subject_added = resolve_phrase(run, run.schema_subject_name, phrase, "Subject", seq, true);
    // An entity type the phrase names is appended, not returned: the phrase
    // is read whole, and its leading words are no table of their own ("pass
    // type" names the types of passes, not the passes as well).
    if (!run.schema_subject_added && run.sentence_schema_subjects &&
        run.sentence_schema_subjects->size() > subjects_before) {
      subject_term_resolved = true;
      break;
    }
    if (run.schema_subject_added) {
      auto& subjects = *run.SVO_sub_sentence->subjects;
      const std::vector<std::string> term_words = split_words(term);
      subjects[seq] = join_words(term_words, words.size());
      if (words.size() < all_words)
        subjects.push_back(join_words(std::vector<std::string>(term_words.begin() + words.size(), term_words.end()),
                                      all_words - words.size()));
      run.last_schema_subject_added = run.schema_subject_added;
      subject_term_resolved = true;
      break;
    }
    if (run.options.consider_SO_not_found_as_modifiers && run.last_schema_subject_added) {
      use_phrase_as_subject_modifiers(run, term, words);
      subject_term_resolved = true;
    }
    words.pop_back();
  }
  if (!subject_term_resolved && head_named_alone(run, seq, term)) return;
  if (!subject_term_resolved) record_unmatched_term(run, term);
}

// "¿cuántas facturas hay?": the reader may leave the count word as the
// subject and the counted noun as its only modifier; the noun is the subject,
// the count word its modifier, as in "¿cuántos clientes hay?".
void put_counted_noun_first(ConversionRun& run, std::size_t seq) {
  SVO_sub_sentence_class& record = *run.SVO_sub_sentence;
  auto& subjects = *record.subjects;
  if (!record.subject_modifiers || record.subject_modifiers->size() <= seq) return;
  auto& groups = (*record.subject_modifiers)[seq];
  if (groups.size() != 1 || groups.front().empty() || groups.front().size() > 2) return;
  const std::string term = subjects[seq];
  if (!exact_keyword(run, term, "attribute_aggregate_modifier")) return;
  for (const std::string& word : groups.front())
    if (is_structural_keyword_term(run.locale, word, run.synonyms_df)) return;
  subjects[seq] = join_words(groups.front(), groups.front().size());
  groups.front() = split_words(term);
  run.SVO_sub_sentence_view = sro_query_builder::to_svo_sub_sentence_ref(record);
}

// "who earns the most?": a person pronoun names the records of the table the
// verb's measure is of, as though that table had been named; none when the
// term is no such pronoun or no one table keeps the measure.
std::optional<std::string> table_named_by_a_person_word(const ConversionRun& run, const std::string& term) {
  if (!reading::Vocabulary::of(run.locale)->is(reading::Construct::Person, ascii_lower(term))) return std::nullopt;
  return records_the_verb_measures(run);
}

}  // namespace

void resolve_subject_terms(ConversionRun& run) {
  auto& subjects_ref = run.SVO_sub_sentence->subjects;
  if (!subjects_ref) return;
  for (std::size_t seq = 0; seq < subjects_ref->size(); ++seq) {
    put_counted_noun_first(run, seq);
    const std::string term = (*subjects_ref)[seq];
    if (run.schema_subject_added && run.schema_subject_added->subject())
      run.schema_subject_name = run.schema_subject_added->subject()->schema_entity_type_name;
    if (run.sentence_action_to_execute == "perform" && run.schema_sub_sentence_row == 0) {
      // The main sub-sentence of a "perform" action names what to do with the
      // subjects the sentence starts with: its words qualify them.
      ModifierListPtr group = new_modifier_group(split_words(term));
      for (const Element& element : *run.sentence_schema_subjects)
        if (ModifierListPtr modifiers = modifiers_of(element)) modifiers->emplace_back(group);
      continue;
    }
    if (const auto records = table_named_by_a_person_word(run, term)) {
      // The pronoun is read as the noun of the table it stands for.
      if (seq < run.SVO_sub_sentence_view.subject_tokens.size())
        run.SVO_sub_sentence_view.subject_tokens[seq].pos_ = "NOUN";
      resolve_one_subject_term(run, seq, *records);
      continue;
    }
    if (auto found = resolve_compound_name(run, "Subject", seq, term)) {
      run.schema_subject_added = run.last_schema_subject_added = found;
      continue;
    }
    resolve_one_subject_term(run, seq, term);
  }
}

}  // namespace zembrota::sro_query_builder::conversion_detail
