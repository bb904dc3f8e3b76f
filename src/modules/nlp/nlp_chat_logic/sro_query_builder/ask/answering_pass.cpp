// The sentences of one ask answered in turn. Around the native path of each
// sentence the pass does what a chat's answering does: it takes a naming
// phrase out of the sentence and hands the name to the dataset pool, makes the
// sentence's colloquial context current, turns an apply option into a change
// of the previous sentence's query, publishes each result, and, when the
// native path has no answer, combines datasets published before.
#include <fmt/format.h>

#include "hostkit/db.h"
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_chat_logic/colloquial_lexicon/colloquial_lexicon.h"
#include "modules/nlp/nlp_chat_logic/dataset_pool/publishing.h"
#include "modules/nlp/nlp_chat_logic/dataset_pool/set_operations.h"
#include "modules/nlp/nlp_chat_logic/query_refiner/apply_options.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/synonyms.h"
#include "modules/nlp/nlp_chat_logic/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/answers/data_lake.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/native_step/action_determination.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/detail.h"
#include "modules/nlp/nlp_chat_logic/sro_query_builder/ask/record.h"
#include "modules/nlp/nlp_chat_logic/similarity_core/text.h"
#include "modules/nlp/nlp_chat_logic/svo_reader/parse_driver.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::sro_query_builder::ask_detail {
namespace {

namespace pool_ns = dataset_pool;
using hostkit::_;


// A list entry counts as content when it is a non-empty nested list or, when it is no list, a
// record. A schema whose lists are absent, empty or hold only empty nested lists is therefore not
// populated, and an apply option has nothing in it to start from.
bool is_populated(const SRO_sentence_schema_class& schema) {
  for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects, &schema.sentence_schema_attributes})
    if (*list)
      for (const Element& inner : **list)
        if (const ElementList* items = inner.items(); items ? !items->empty() : inner.is_record()) return true;
  return false;
}

// False for an empty vector too, so a true result also promises at least one schema; prepare_apply
// relies on that when it takes schemas.front().
bool any_populated(const std::vector<SRO_sentence_schema_class>& schemas) {
  for (const auto& s : schemas)
    if (is_populated(s)) return true;
  return false;
}


// The pointer leads into read.sub_sentences and goes stale when that element is replaced or the
// vector changes. A result always has a verb token, so callers may take verb_tokens->front()
// without a further check.
const svo_reader::SVO_sub_sentence_class* main_sub_sentence(const ReadSentence& read) {
  for (const auto& s : read.sub_sentences)
    if (s.type.find("Sentence") != std::string::npos && s.verb_tokens && !s.verb_tokens->empty()) return &s;
  return nullptr;
}

// These are the action keywords of the vocabulary, where a union is called "unify";
// operation_label works on the operation names of a set-operation result, where it is "union". The
// two sets of words must not be mixed.
bool is_set_operation(const std::string& action) { return action == "intersect" || action == "unify" || action == "join"; }

// True when the sentence's action words name a set operation, whatever verb
// the parser found (it may read "Intersect x and y" without a verb): the
// native path has no executor for those, only the pooled datasets answer.
// Only a word written as the vocabulary writes it counts: "unit price" must
// not read as "unite".
bool names_set_operation(const std::string& text, const std::string& locale, const SynonymsTable& synonyms) {
  // The text is lowered first and the threshold is 100, so near matches are dropped. Restricting
  // the search to action_to_execute keywords keeps table or attribute terms out of the result.
  const auto found = identify_keywords(locale, similarity_core::text::lower(text),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"action_to_execute"},
                                        .synonyms_df = synonyms});
  for (const std::string& word : similarity_core::text::split(found.keywords))
    if (is_set_operation(word)) return true;
  return false;
}

// An operation without a translation is returned as it stands. The label must not become empty,
// because NativeSentenceAnswer::answered() recognises a combination, which carries no SQL, by its
// non-empty dataset_operation.
std::string operation_label(const std::string& operation) {
  if (operation == "intersect") return _("Intersect");
  if (operation == "union") return _("Union");
  if (operation == "join") return _("Join");
  return operation;
}

// One line per colloquial match, in the order of the matches; a sentence without a context gives
// an empty list. The translated template is known only at run time, hence fmt::runtime, and
// translations have to keep the names {term} and {interpretation}.
std::vector<std::string> interpretation_texts(const colloquial_lexicon::SentenceContextPtr& context) {
  std::vector<std::string> out;
  if (!context) return out;
  for (const auto& match : context->matches)
    out.push_back(fmt::format(fmt::runtime(_("Interpreted '{term}' as \"{interpretation}\"")),
                              fmt::arg("term", match.matched_text),
                              fmt::arg("interpretation", similarity_core::text::strip(match.interpretation))));
  return out;
}

// Cuts blanks and punctuation at both ends only: " Show a, b. " becomes "Show a, b". A text made
// of marks alone must return early, since substr would throw for a start of npos.
std::string without_edge_marks(const std::string& text) {
  const std::string marks = " \t\r\n.,;:!?";
  const auto b = text.find_first_not_of(marks);
  if (b == std::string::npos) return "";
  return text.substr(b, text.find_last_not_of(marks) - b + 1);
}

bool ends_a_sentence(const std::string& text) {
  return !text.empty() && std::string_view(".!?").find(text.back()) != std::string_view::npos;
}

}  // namespace

// Each split sentence either keeps its text, loses its naming phrase, or disappears because it was
// nothing but a naming phrase. The sentences left are joined with single spaces into cleaned_ask,
// which is what gets parsed, so the names never reach the parser.
NamedAsk take_publish_directives(const hostkit::Record& sentence, const std::string& ask, const std::string& locale) {
  NamedAsk named;
  const auto split = svo_reader::split_lines_to_parse(sentence, {ask}, ask, std::nullopt, nullptr, false, nullptr, nullptr);
  std::optional<std::string> waiting;  // the name of a sentence that was only a naming phrase
  for (const std::string& text : split.sentence_texts) {
    // The directive starts as the whole text with no name, so when the extraction throws the
    // sentence goes on unnamed and unchanged.
    pool_ns::PublishDirective directive{text, std::nullopt};
    try {
      directive = pool_ns::extract_explicit_publish_directive(text, locale);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"The naming phrase of the sentence could not be read:", e.what()});
    }
    // A sentence that only names something asks for nothing itself. Its name is held for the next
    // sentence: "Call it A. Show customers." gives the one sentence "Show customers." named A.
    if (directive.name && directive.cleaned_text.empty()) {
      waiting = directive.name;
      continue;
    }
    // A sentence's own name wins over a waiting one, and the waiting name is dropped either way by
    // the reset below, so it can reach no more than the sentence that directly follows.
    NamedSentence one{directive.name ? directive.cleaned_text : text, directive.name ? directive.name : waiting};
    waiting.reset();
    // Cutting out the phrase can take the final mark along. Without a new full stop, "Show
    // customers" and "List orders." would be joined into one run-on sentence when cleaned_ask is
    // split again.
    if (directive.name && !ends_a_sentence(one.text)) one.text += ".";
    named.sentences.push_back(std::move(one));
  }
  // A naming phrase at the very end has no sentence after it, so it names the last one, unless
  // that already has a name: "Show customers. Call this A." names the customers.
  if (waiting && !named.sentences.empty() && !named.sentences.back().name) named.sentences.back().name = waiting;
  for (const auto& one : named.sentences) named.cleaned_ask += (named.cleaned_ask.empty() ? "" : " ") + one.text;
  // With naming phrases only, the ask is kept whole and the sentence list stays empty.
  // AnsweringPass::answer then takes its own directive route and reports that the sentence asks
  // for nothing.
  if (named.sentences.empty()) named.cleaned_ask = ask;
  return named;
}

// What the sentences of one ask share: the pool, the synonyms, the previous query and the position
// among the named sentences. The sentence record is held by reference and must outlive the pass.
struct AnsweringPass::State {
  const hostkit::Record& sentence;
  NativeAskOptions options;
  std::unique_ptr<pool_ns::DatasetPool> own_pool;
  pool_ns::DatasetPool* pool = nullptr;
  SynonymsTable synonyms;
  bool pool_enabled = true;
  std::optional<PreviousSentence> previous;  // the last sentence of this ask that got commands
  // Set before the chat is read, so the lookup happens once per pass even when it throws or finds
  // nothing.
  bool chat_previous_read = false;
  std::vector<NamedSentence> named;  // the ask's sentences with their names
  // npos means that no named sentence has been entered yet; otherwise this is an index into named
  // that only grows.
  std::size_t current = std::string::npos;

  // Moves to the ask sentence a piece belongs to: a name the sentence before
  // did not use does not wait for a later one, and the new sentence's name
  // waits for its result.
  void enter_sentence_of(const std::string& piece) {
    const std::string wanted = without_edge_marks(piece);
    // The search starts at the current sentence, so it never goes back to an earlier name. Further
    // pieces of the same sentence match at i == current and leave the pending name alone. A piece
    // found nowhere changes nothing, and one made only of marks becomes empty text, which matches
    // at once.
    for (std::size_t i = current == std::string::npos ? 0 : current; i < named.size(); ++i) {
      if (named[i].text.find(wanted) == std::string::npos) continue;
      if (i == current) return;
      // The old name is cleared before the new one is set, and also when the new sentence has
      // none; otherwise its result could be published under the name of the sentence before.
      pool->set_pending_name(std::nullopt);
      current = i;
      if (named[i].name) pool->set_pending_name(named[i].name);
      return;
    }
  }

  State(const hostkit::Record& s, const NativeAskOptions& o) : sentence(s), options(o) {
    // Without a pool from the caller the pass owns one for its own lifetime. The pointer is also
    // written back into the options copy, so that the code given these options works on the same
    // pool as this pass.
    if (!options.dataset_pool) {
      own_pool = std::make_unique<pool_ns::DatasetPool>();
      options.dataset_pool = own_pool.get();
    }
    pool = options.dataset_pool;
    synonyms = schema_loader::initialize_synonyms(options.locale, nullptr);
    // This setting gates only the fallback to combine_datasets; names are still handed to the pool
    // when it is off.
    pool_enabled = data_substrate::pn_obtain_config()->getboolean("nlp", "dataset_pool_enabled", true);
  }

  // A query of this ask comes before the chat's recorded one: once answer_read has stored a
  // sentence with SQL, the chat is no longer consulted. A failed read is logged and counts as
  // having no previous sentence.
  std::optional<PreviousSentence> previous_sentence() {
    if (previous) return previous;
    if (!chat_previous_read) {
      chat_previous_read = true;
      try {
        previous = latest_recorded_sentence(sentence);
      } catch (const std::exception& e) {
        hostkit::pn_log(1, {"The chat's previous answer could not be read:", e.what()}, "YELLOW");
      }
    }
    return previous;
  }

  // The apply option's conversion; the main sub-sentence loses the object
  // that names the option when the apply verb names it.
  void prepare_apply(const std::string& action, ReadSentence& read, SentenceConversion& how, NativeSentenceAnswer& notes) {
    how.action_to_execute = action;
    how.main_sub_sentence_applies = query_refiner::apply_option_of(action);
    const auto* main = main_sub_sentence(read);
    if (main && query_refiner::is_apply_verb(main->verb_tokens->front().lemma_(), options.locale, synonyms) &&
        !read.sub_sentences.empty())
      read.sub_sentences.front() =
          query_refiner::without_option_objects(read.sub_sentences.front(), action, options.locale, synonyms);
    const auto earlier = previous_sentence();
    // Schemas without content are treated like no previous sentence, since there would be no query
    // to change.
    if (earlier && any_populated(earlier->schemas)) {
      // The conversion starts from the earlier schemas with the old use of this option taken out,
      // so that the new one replaces it: a second ordering does not pile up on the first.
      how.start_schemas =
          query_refiner::previous_SRO_schemas_without_option(earlier->schemas, action, options.locale, synonyms);
      // The changed query stays on the connector of the query it starts from.
      how.connector = earlier->connector;
      const auto& previous_action = earlier->schemas.front().sentence_action_to_execute;
      // The apply option only modifies a query, so the commands keep the action of the earlier
      // sentence. A missing or blank action becomes the fallback action.
      how.action_of_commands = previous_action && !similarity_core::text::strip(*previous_action).empty()
                                   ? *previous_action
                                   : std::string(query_refiner::APPLY_FALLBACK_ACTION);
      return;
    }
    hostkit::pn_log(1, {"There is no previous sentence to apply", action, "to; it is answered as",
                        query_refiner::APPLY_FALLBACK_ACTION});
    how.action_of_commands = query_refiner::APPLY_FALLBACK_ACTION;
    notes.notes.push_back(
        fmt::format(fmt::runtime(_("There is no previous sentence to apply '{action}' to; it was answered as a query.")),
                    fmt::arg("action", action)));
  }

  // Returns nullopt both when the text describes no combination and when the combination throws;
  // the caller then keeps the native path's answers with their errors.
  std::optional<NativeSentenceAnswer> combine_datasets(const std::string& text) {
    std::optional<pool_ns::SetOperationResult> combined;
    try {
      combined = pool_ns::try_execute_dataset_set_operation(text, pool, options.locale, synonyms);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, std::string("Could not execute a dataset set operation for this sentence: ") + e.what());
      return std::nullopt;
    }
    if (!combined) return std::nullopt;
    const Frame& table = *combined->combined.table;
    // The result goes into the pool like any other, so a later sentence can combine it again. A
    // name comes back only if the pool registered it, which is why it is tested before it is
    // listed as published.
    auto name = pool->append(combined->combined.table,
                             {.source_method = "dataset_set_operation",
                              .source_sentence_eid = source_sentence_eid(options.sentence),
                              .entity_type_map = pool_ns::infer_entity_type_map_from_registry(pool, table.column_names()),
                              .raw_df = combined->combined.raw_table});
    NativeSentenceAnswer a;
    a.text = text;
    a.answering_method = "dataset_set_operation";
    a.dataset_operation = operation_label(combined->operation);
    a.action_to_execute = combined->operation;
    // No schema was matched against the sentence here, so the probability is set to its full value
    // rather than computed.
    a.match_probability = 100.0;
    a.consumed_datasets = combined->names_used;
    if (name) a.published_datasets.push_back(*name);
    a.columns = table.column_names();
    // The table is read by column but answers hold rows, so the cells are regrouped: 2 rows and 3
    // columns give two vectors of three values, each in the order of a.columns.
    for (std::size_t r = 0; r < table.rows(); ++r) {
      std::vector<hostkit::Value> row;
      for (std::size_t c = 0; c < table.cols(); ++c) row.push_back(table.column_at(c)[r]);
      a.rows.push_back(std::move(row));
    }
    a.row_count = static_cast<long long>(table.rows());
    if (combined->combined.cross_join_rows)
      a.notes.push_back(fmt::format(
          fmt::runtime(_("The datasets share no column: their cross join of {total} rows was cut to the first {kept}.")),
          fmt::arg("total", *combined->combined.cross_join_rows), fmt::arg("kept", table.rows())));
    return a;
  }

  // Takes its own copy of the sentence because prepare_apply may rewrite a sub-sentence. The
  // native path goes first, and pooled datasets are tried only if none of its answers counts as
  // answered.
  std::vector<NativeSentenceAnswer> answer_read(ReadSentence read, bool named_ask = false) {
    if (named_ask) enter_sentence_of(read.text);
    // The guard makes this sentence's colloquial context the current one until the method returns.
    // It must stand before the lookup of current_colloquial_SVO_structures below and stay alive
    // during the conversion.
    colloquial_lexicon::use_sentence_context colloquial(read.colloquial_context);
    SentenceConversion how;
    how.colloquial_SVO_structures = colloquial_lexicon::current_colloquial_SVO_structures();
    std::string action = "query";
    if (const auto* main = main_sub_sentence(read))
      action = ask_answerer::determine_action_of_sub_sentence(*main, options.locale, synonyms).action_to_execute;
    NativeSentenceAnswer notes;
    if (query_refiner::is_apply_option_action(action)) prepare_apply(action, read, how, notes);

    std::vector<NativeSentenceAnswer> answers;
    // Set operations skip the conversion, which could otherwise answer with a query that ignores
    // the combination. The unanswered entry put here makes the fallback below run, and it remains
    // as the answer if nothing can be combined.
    if (is_set_operation(action) || names_set_operation(read.text, options.locale, synonyms)) {
      answers = {unanswered(read.text, NativeAskStage::Convert,
                            "the native path does not " + action + " datasets")};
    } else {
      ConvertedSentence converted;
      answers = answer_sentence(sentence, read, options, how, &converted);
      // The test is for SQL, not for success: a command that was composed but failed when run
      // still becomes the sentence that the next apply option changes. Sentences without SQL leave
      // the earlier one in place.
      for (const auto& a : answers)
        if (!a.sql.empty()) previous = PreviousSentence{converted.chosen, converted.connector};
    }
    const bool answered = std::any_of(answers.begin(), answers.end(), [](const auto& a) { return a.answered(); });
    if (!answered && pool_enabled)
      if (auto combined = combine_datasets(read.text)) answers = {std::move(*combined)};

    const auto interpretations = interpretation_texts(read.colloquial_context);
    const auto unapplied = read.colloquial_context ? read.colloquial_context->unapplied_vorodov_texts : std::vector<std::string>{};
    // Runs after the fallback, so that a combined answer also carries the interpretations, the
    // delimits that were not applied and the notes of prepare_apply, which go before its own.
    for (auto& a : answers) {
      a.interpretations = interpretations;
      a.unapplied_delimits = unapplied;
      a.notes.insert(a.notes.begin(), notes.notes.begin(), notes.notes.end());
    }
    return answers;
  }
};

AnsweringPass::AnsweringPass(const hostkit::Record& sentence, const NativeAskOptions& options)
    : state_(std::make_unique<State>(sentence, options)) {}

// The pool may belong to the caller and live longer than the pass, so a leftover name could
// otherwise end up on a result of a later ask.
AnsweringPass::~AnsweringPass() {
  // A name no result of the ask took ends with it.
  if (state_->pool) state_->pool->set_pending_name(std::nullopt);
}

// To be called before the first answer(). A non-empty list makes answer() take names from here
// instead of looking for naming phrases in each sentence; an empty list leaves that search on.
void AnsweringPass::name_sentences(std::vector<NamedSentence> sentences) { state_->named = std::move(sentences); }

std::vector<NativeSentenceAnswer> AnsweringPass::answer(const ReadSentence& read) {
  State& s = *state_;
  if (!s.named.empty()) return s.answer_read(read, true);
  pool_ns::PublishDirective directive{read.text, std::nullopt};
  try {
    directive = pool_ns::extract_explicit_publish_directive(read.text, s.options.locale);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"The naming phrase of the sentence could not be read:", e.what()});
  }
  std::vector<NativeSentenceAnswer> out;
  if (!directive.name) {
    out = s.answer_read(read);
  } else {
    // The name has to be pending before the sentence is answered, because results are published
    // while it is being answered.
    s.pool->set_pending_name(directive.name);
    if (directive.cleaned_text.empty()) {
      out = {unanswered(read.text, NativeAskStage::Parse, "the sentence names a result but asks for nothing")};
    } else {
      // The sentence is read again without its naming phrase, so that neither
      // the parser nor the matchers see the name.
      for (const ReadSentence& cleaned : read_ask_sentences(s.sentence, directive.cleaned_text))
        for (auto& a : s.answer_read(cleaned)) out.push_back(std::move(a));
    }
  }
  // A name no result of this sentence took does not wait for a later one.
  if (s.pool->pending_name()) s.pool->set_pending_name(std::nullopt);
  return out;
}

}  // namespace zembrota::sro_query_builder::ask_detail
