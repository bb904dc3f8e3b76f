// The frame of the native step: the per-call state, the order of the five
// stages and the thirteen results.
#include <algorithm>
#include <optional>
#include <stdexcept>

#include "modules/nlp/answering/ask_answerer/native_step/state.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/platform/ascii_case.h"

namespace zembrota::ask_answerer {
namespace native_step {

void StructureSequence::enter_main_sub_sentence(std::int64_t index) {
  std::int64_t times_hundred = 0, next = 0;
  if (__builtin_mul_overflow(value_, std::int64_t{100}, &times_hundred) ||
      __builtin_add_overflow(times_hundred, index, &next))
    throw std::overflow_error("the sentence record has too many main sub-sentences to number them");
  value_ = next;
}

State::State(const NativeStepCall& c)
    : call(c),
      sentence_doc_as_html(c.sentence_doc_as_html),
      database(c.database),
      pool(c.ROZ_UraveDozoViza),
      lake(c.DF_DataLake),
      views(c.pn_render_views_content),
      SRO_sentence_schemas_for_one_sentence(c.SRO_sentence_schemas_for_one_sentence),
      SVO_structure_sequence(c.SVO_structure_sequence) {
  if (!lake || !views || !c.entity || !c.self || !c.SVO_sub_sentences_structures_in_a_sentence ||
      !c.SVO_sub_sentences_structures_to_append_to_sentences)
    throw std::invalid_argument("the native step needs its record, answerer, sub-sentences, lake, views and delimit list");
}

NativeStepResult State::result() const {
  NativeStepResult r;
  r.view_content = view_content;
  r.database = database;
  r.ROZ_UraveDozoViza = pool;
  r.SRO_sentence_schemas_for_multiple_sentences = SRO_sentence_schemas_for_multiple_sentences;
  r.SRO_sentence_schemas_for_one_sentence = SRO_sentence_schemas_for_one_sentence;
  r.sentence_action_to_execute = sentence_action_to_execute;
  r.sentence_ask_successfully_answered = sentence_ask_successfully_answered;
  r.all_query_actions_returned_no_rows = any_query_action_ran_sql && !any_query_action_returned_rows;
  r.answer_confidence = answer_confidence;
  r.answering_method = answering_method;
  r.cards_kept_when_unanswered = cards_kept_when_unanswered;
  r.why_not_answered = why_not_answered;
  r.plan_failure = plan_failure;
  r.unused_words = unused_words;
  r.notes = notes;
  r.continues_the_sentence_before = continues_the_sentence_before;
  r.entity_type_descriptions = entity_type_descriptions;
  r.query_seconds = query_seconds;
  r.command_runs = command_runs;
  r.dashboard_cards = dashboard_cards;
  return r;
}

namespace {

// Stage 2: stored schemas stand for the whole record (only the first one acts).
void take_stored_schemas(State& s) {
  const auto& first = s.call.existing_SRO_sentence_schemas_in_one_sentence.front();
  s.sentence_action_to_execute = first.sentence_action_to_execute;
  s.sentence_action_specifics.clear();
  if (first.sentence_action_specifics.kind() == compat::PyValue::Kind::List)
    for (const auto& item : first.sentence_action_specifics.items())
      if (item.kind() == compat::PyValue::Kind::Str) s.sentence_action_specifics.push_back(item.as_str());
  s.SRO_sentence_schemas_for_all_sentences.push_back(
      {{first}, s.sentence_action_to_execute, s.sentence_action_specifics, {}, false});
}

// A part whose subject is a relative pronoun ("that" of "the customers that
// are not in Madrid", "que"): it describes the objects of the part before it
// and asks for nothing of its own.
bool is_relative_clause(const svo_reader::SVO_sub_sentence_class& part) {
  if (!part.subject_tokens) return false;
  for (const auto& token : *part.subject_tokens)
    for (const auto& type : token.morph().get("PronType"))
      if (type == "Rel") return true;
  return false;
}

// Stage 3: every main sub-sentence (a part whose type holds "Sentence", with
// the parts up to the next one) in turn. A relative clause stays with the
// main sub-sentence before it: answered apart, the sentence's reading without
// the clause's condition ("not in Madrid") would be answered as if it had none.
// The words of the object modifiers of a part.
std::vector<std::string> object_modifier_words(const svo_reader::SVO_sub_sentence_class& part) {
  std::vector<std::string> words;
  if (part.object_modifiers)
    for (const auto& groups : *part.object_modifiers)
      for (const auto& group : groups) words.insert(words.end(), group.begin(), group.end());
  return words;
}

// Whether the part's verb is a grouping word ("per"), which the reader may
// take for a verb.
bool verb_is_a_grouping_word(const svo_reader::SVO_sub_sentence_class& part, const NativeStepCall& call) {
  if (!part.verbs || part.verbs->empty()) return false;
  for (const auto& verb : *part.verbs)
    if (sro_query_builder::keyword_terms_in_text(call.locale, verb, {"group_type"}, call.synonyms_df).empty()) return false;
  return true;
}

// The reader may give one clause twice, the second time around another word
// taken as its verb ("per" of "the sum of the fares per departure
// city"): a main part with the text and the objects of the main part
// before it, whose verb is a grouping word and whose modifiers add no word to
// that part's, is a second reading, not a second question (answered, it would
// give a second, different command for one ask). A second reading that adds
// words ("not in" of "the customers that are not in Madrid"), or whose verb
// asks for something ("then count them"), is kept.
// Whether `part` reads the clause of `before` again: the same text and
// objects, and modifiers that add no word.
bool reads_the_same_clause(const svo_reader::SVO_sub_sentence_class& part, const svo_reader::SVO_sub_sentence_class& before) {
  const auto earlier_words = object_modifier_words(before);
  const auto words = object_modifier_words(part);
  const bool adds_nothing = std::all_of(words.begin(), words.end(), [&](const std::string& w) {
    return std::find(earlier_words.begin(), earlier_words.end(), w) != earlier_words.end();
  });
  return part.nl_sub_sentence_text == before.nl_sub_sentence_text && part.objects && before.objects &&
         *part.objects == *before.objects && adds_nothing;
}

// Whether `part` reads the clause of `before` again, with its subjects and
// objects, and more of its words: "not" of "whose names are not 'X'",
// which the first reading left out. The fuller reading answers the ask; the
// first would answer another one.
bool reads_the_clause_more_fully(const svo_reader::SVO_sub_sentence_class& part,
                                 const svo_reader::SVO_sub_sentence_class& before) {
  const auto earlier_words = object_modifier_words(before);
  const auto words = object_modifier_words(part);
  if (words.size() <= earlier_words.size()) return false;
  for (const std::string& w : earlier_words)
    if (std::find(words.begin(), words.end(), w) == words.end()) return false;
  auto same = [](const auto& a, const auto& b) { return a && b && *a == *b; };
  // Read again around its copula ("whose nationality is not 'X'"): the same
  // clause; around a verb of its own ("then count them"): a step of its own.
  auto copula = [](const svo_reader::SVO_sub_sentence_class& p) {
    if (!p.verb_tokens || p.verb_tokens->size() != 1) return false;
    const std::string lemma = ascii_lower(p.verb_tokens->front().lemma_());
    return lemma == "be" || lemma == "ser" || lemma == "estar";
  };
  return part.nl_sub_sentence_text == before.nl_sub_sentence_text && same(part.objects, before.objects) &&
         same(part.subjects, before.subjects) && (same(part.verbs, before.verbs) || copula(part));
}

SvoList without_second_readings(const SvoList& parts, const NativeStepCall& call) {
  SvoList kept;
  std::optional<std::size_t> last_main;
  for (const auto& part : parts) {
    const bool main = part.type.find("Sentence") != std::string::npos;
    if (main && last_main && reads_the_same_clause(part, kept[*last_main]) && verb_is_a_grouping_word(part, call)) continue;
    if (main && last_main && reads_the_clause_more_fully(part, kept[*last_main]))
      kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(*last_main), kept.end());
    kept.push_back(part);
    if (main) last_main = kept.size() - 1;
  }
  return kept;
}

// What a main part's reading found the state holding and what it left
// unread, so that a fuller reading of the same clause can take it back.
struct Reading {
  std::size_t part = 0;  // among the main parts
  std::size_t entries = 0;
  std::vector<std::string> unused_words;
  std::optional<double> lowest_match_probability;
  std::vector<std::string> words_left;
  // Started from the statement of an earlier sentence (a follow-up): what
  // the reading left may be a condition of that sentence, which a reading
  // of the words alone never sees.
  bool seeded = false;
};

Reading reading_starting_at(const State& s, std::size_t part) {
  return {part, s.SRO_sentence_schemas_for_all_sentences.size(), s.unused_words, s.lowest_match_probability, {}};
}

// "get the town of every hiker and arrange those towns in ascending
// alphabetical order", read around "get", then around "arrange". Each
// reading's statement is run and shown, so the words one part leaves unread
// keep the whole sentence declined: its statement may answer another ask.
// When the later reading of the same clause composes a statement whose own
// accounting reads every word of the sentence, the earlier one is taken
// back (its entries, its unread words, its match): only the full reading is
// run and shown. An earlier reading that read every word, a later one that
// leaves words, or a reading started from an earlier sentence keep both.
// (A reading adds the words it places to its part's objects: whether two
// parts read one clause is told before any is read.)
bool reads_more_than(const State& s, const std::vector<bool>& reads_the_clause_before, const Reading& now,
                     const Reading& earlier) {
  return !earlier.seeded && !now.seeded && !earlier.words_left.empty() && s.words_left_by_the_reading.empty() &&
         sro_query_builder::identify_a_populated_SRO_sentence_schema(s.SRO_sentence_schemas_for_one_sentence) &&
         earlier.part + 1 == now.part && reads_the_clause_before[now.part];
}

void take_back(State& s, const Reading& earlier, Reading& now) {
  auto& entries = s.SRO_sentence_schemas_for_all_sentences;
  entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(earlier.entries),
                entries.begin() + static_cast<std::ptrdiff_t>(now.entries));
  std::erase_if(s.pending_answers, [&](const State::PendingAnswer& a) { return a.entry >= earlier.entries; });
  s.unused_words = earlier.unused_words;
  s.lowest_match_probability = earlier.lowest_match_probability;
  now.entries = earlier.entries;
  now.unused_words = earlier.unused_words;
  now.lowest_match_probability = earlier.lowest_match_probability;
  if (sro_query_builder::identify_a_populated_SRO_sentence_schema(s.SRO_sentence_schemas_for_one_sentence))
    s.lowest_match_probability = std::min(s.lowest_match_probability.value_or(s.SRO_to_SVO_match_probability),
                                          s.SRO_to_SVO_match_probability);
}

void handle_main_sub_sentences(State& s) {
  const SvoList all = without_second_readings(*s.call.SVO_sub_sentences_structures_in_a_sentence, s.call);
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < all.size(); ++i)
    if (all[i].type.find("Sentence") != std::string::npos && !(!starts.empty() && is_relative_clause(all[i])))
      starts.push_back(i);
  // The main part last read as "perform": a plan or a tool chain answers it.
  std::optional<std::size_t> perform_part;
  std::optional<Reading> earlier;
  std::vector<bool> reads_the_clause_before(starts.size(), false);
  for (std::size_t k = 1; k < starts.size(); ++k)
    reads_the_clause_before[k] = reads_the_same_clause(all[starts[k]], all[starts[k - 1]]);
  for (std::size_t k = 0; k < starts.size(); ++k) {
    // The same clause read again around another word as its verb ("check"
    // of "run the overdue invoices check") is the ask its plan answers: as
    // a query it would run and store a command nobody asked for.
    if (perform_part && reads_the_same_clause(all[starts[k]], all[*perform_part])) continue;
    Reading now = reading_starting_at(s, k);
    s.words_left_by_the_reading.clear();
    s.SVO_structure_sequence.enter_main_sub_sentence(static_cast<std::int64_t>(k));
    const std::size_t end = k + 1 < starts.size() ? starts[k + 1] : all.size();
    MainSubSentence m = read_main_sub_sentence(s, SvoList(all.begin() + static_cast<std::ptrdiff_t>(starts[k]),
                                                          all.begin() + static_cast<std::ptrdiff_t>(end)));
    determine_action(s, m);
    prepare_include_and_apply(s, m);
    if (!passes_gate(s)) {
      earlier.reset();
      continue;
    }
    const bool insert = s.sentence_action_to_execute == "insert" || s.sentence_action_to_execute == "prepare";
    if (insert)
      convert_insert_schemas(s, m);
    else
      convert_query_schemas(s, m);
    now.seeded = !m.start_with.empty();
    if (!insert && earlier && reads_more_than(s, reads_the_clause_before, now, *earlier)) take_back(s, *earlier, now);
    record_native_answer_and_entry(s, m);
    now.words_left = s.words_left_by_the_reading;
    earlier = insert ? std::nullopt : std::optional<Reading>(std::move(now));
    if (s.sentence_action_to_execute == "perform") perform_part = starts[k];
  }
  store_pending_answers(s);
}

}  // namespace
}  // namespace native_step

NativeStepResult answer_natively(const NativeStepCall& call) {
  using namespace native_step;
  // The step's keyword lookups (action, conversion) read their settings once.
  const sro_query_builder::KeywordSettingsScope keyword_settings;
  State s(call);
  if (!call.existing_SRO_sentence_schemas_in_one_sentence.empty())
    take_stored_schemas(s);
  else
    handle_main_sub_sentences(s);
  deduplicate_entries(s);
  for (const ActionEntry& entry : std::vector<ActionEntry>(s.SRO_sentence_schemas_for_all_sentences)) {
    s.current = entry;
    s.SRO_sentence_schemas_for_one_sentence = entry.SRO_sentence_schemas_for_one_sentence;
    s.sentence_action_to_execute = entry.sentence_action_to_execute;
    s.sentence_action_specifics = entry.sentence_action_specifics;
    const auto& action = s.sentence_action_to_execute;
    if (!action || *action == "insert" || *action == "prepare" || *action == "agentic_action" ||
        *action == "from_prior_conversation_responses_action")
      continue;
    execute_connection_and_query_actions(s);
    execute_other_actions(s);
  }
  execute_insert_action(s);
  compute_final_answered_flag(s);
  return s.result();
}

}  // namespace zembrota::ask_answerer
