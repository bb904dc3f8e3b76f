// The dataset set operation of the cascade: "intersect them", "unify them",
// "join them" (or a sentence naming the datasets) combines the chat's named
// result tables, publishes the combination as a new dataset, shows it as a
// card and records it with full confidence.
#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/content_html.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/ask_answerer/cascade_detail.h"
#include "modules/nlp/base/dataset_pool/publishing.h"
#include "modules/nlp/base/dataset_pool/set_operations.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/attempt_log.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::ask_answerer::cascade_detail {
namespace {

namespace cl = confidence_ledger;
using hostkit::_;

// The three known operation names get a translated label; another name is returned as it is, so a
// new operation still shows a readable, untranslated word.
std::string operation_label(const std::string& operation) {
  if (operation == "intersect") return _("Intersect");
  if (operation == "union") return _("Union");
  if (operation == "join") return _("Join");
  return operation;
}

// The separator goes in only once there is text before it: {"a", "b"} gives "a, b", one name
// stands alone, and an empty list gives an empty text.
std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

// The search resumes after the text just put in, so a replacement that contains the placeholder is
// not replaced again and the loop ends. Replacing "x" with "xx" in "axb" gives "axxb" and stops.
std::string replace_all(std::string text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// A missing or non-integer eid becomes an empty optional, so the published dataset then carries no
// source sentence instead of a made-up number.
std::optional<long long> eid_of(const hostkit::Record& entity) {
  const hostkit::Value& eid = entity.get("eid");
  return eid.is_int() ? std::optional<long long>(eid.as_int()) : std::nullopt;
}

// The action words the synonyms table finds in the sentence ("intersect",
// "unify", "join" among them); none without a table. Only a word written as
// the table writes it (or its verb's base form) counts: a near one names
// another thing ("Unit" of "the Unit Weight" is no "unite"), and a combination
// of the last two results is no answer to an ask that never asked for one.
std::vector<std::string> action_keywords_of(const std::string& sentence_text, const std::string& locale,
                                            const sro_query_builder::SynonymsTable& synonyms_df) {
  if (!synonyms_df) return {};
  const auto found = sro_query_builder::identify_keywords(
      locale, sentence_text,
      {.match_probability_threshold = 100, .include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms_df});
  // The matches come back as one text; the set operation takes them as a list of separate words.
  return similarity_core::text::split(found.keywords);
}

}  // namespace

void try_dataset_set_operation(Call& c) {
  // Declared outside the try block so that the catch block can record it with whatever was filled
  // in before the exception.
  MethodAttempt attempt{.method = cl::METHOD_DATASET_SET_OPERATION};
  try {
    // The default is true: a configuration without this setting leaves the operation on.
    if (!data_substrate::pn_obtain_config()->getboolean("nlp", "dataset_pool_enabled", true)) {
      c.attempt({.method = cl::METHOD_DATASET_SET_OPERATION, .why = "[nlp] dataset_pool_enabled is off"});
      return;
    }
    // Logged after the switch is checked, so a disabled method does not show up as one that was
    // tried.
    cl::log_answering_method_attempt(cl::METHOD_DATASET_SET_OPERATION, c.sentence_text);
    dataset_pool::DatasetPool* pool = c.options.ROZ_UraveDozoViza;
    auto combined = dataset_pool::try_execute_dataset_set_operation(c.sentence_text, pool,
                                                                    action_keywords_of(c.sentence_text, c.locale, c.synonyms_df));
    if (!combined) {
      c.attempt({.method = cl::METHOD_DATASET_SET_OPERATION,
                 .why = "no set-operation verb, or fewer than two datasets to combine"});
      return;
    }
    // A reference into the combination, not a copy: combined has to outlive the uses of table
    // below. Its column names, row count and HTML view all come from this one table.
    const Frame& table = *combined->combined.table;
    // The new dataset keeps its origin: the method, the asking sentence, entity types inferred
    // from the column names, and the raw table beside the shown one. The name that comes back is
    // optional, and the uses below handle its absence.
    const auto published = pool->append(
        combined->combined.table,
        {.source_method = std::string(cl::METHOD_DATASET_SET_OPERATION),
         .source_sentence_eid = eid_of(c.entity),
         .entity_type_map = dataset_pool::infer_entity_type_map_from_registry(pool, table.column_names()),
         .raw_df = combined->combined.raw_table});
    c.answered = true;
    attempt.outcome = AttemptOutcome::Ran;
    attempt.answered = true;
    attempt.confidence = 1.0;
    const std::string label = operation_label(combined->operation);
    attempt.operation = label;
    attempt.datasets_used = combined->names_used;
    // Counted on the resulting table, so after a cut cross join this is the number of rows kept,
    // not the full total.
    const std::string rows = std::to_string(table.rows());
    // The whole sentence is translated before its values are filled in. Since placeholders are
    // found by name, a translation may put them in another order, but it must keep their exact
    // spelling.
    std::string line = _("%(operation)s of %(names)s -> published as \"%(published_name)s\" (%(rows)s rows).");
    line = replace_all(line, "%(operation)s", label);
    line = replace_all(line, "%(names)s", joined(combined->names_used));
    line = replace_all(line, "%(published_name)s", published.value_or(""));
    line = replace_all(line, "%(rows)s", rows);
    // Only the sentence is escaped, because dataset names may hold characters such as "<" or "&".
    // The table's view goes in as markup and would show as raw tags if it were escaped too.
    const std::string view = "<p>" + compat::html_escape(line) + "</p>" + result_views::pn_pretty_df(table);
    // Set only when a cross join was cut. With a total of 15000 and a table of 1000 rows, the note
    // speaks of 15000 rows cut to the first 1000.
    if (combined->combined.cross_join_rows) {
      std::string note = _("The datasets share no column: their cross join of {total} rows was cut to the first {kept}.");
      note = replace_all(note, "{total}", std::to_string(*combined->combined.cross_join_rows));
      note = replace_all(note, "{kept}", rows);
      c.result.notes.push_back(std::move(note));
    }
    // Added whether or not cards are rendered; the option checked further down governs only the
    // separate card.
    c.view_content += view;
    // The supporting details shown with the answer. The confidence and the token counts are fixed
    // values here, not measurements; only the retries are read from the ledger.
    compat::PyValue::Pairs fields = {
        {compat::PyValue::str(_("Answer Confidence")), compat::PyValue::str("100%")},
        {compat::PyValue::str(_("Retries")), compat::PyValue::integer(cl::get_current_answer_retries())},
        {compat::PyValue::str(_("Answering Method")), compat::PyValue::str(_(cl::METHOD_DATASET_SET_OPERATION))},
        {compat::PyValue::str(_("Answering Method Type")), compat::PyValue::str(_(cl::METHOD_TYPE_DETERMINISTIC))},
        {compat::PyValue::str(_("Input Tokens Consumed")), compat::PyValue::integer(0)},
        {compat::PyValue::str(_("Output Tokens Consumed")), compat::PyValue::integer(0)},
        {compat::PyValue::str(_("Input Tokens Saved")), compat::PyValue::integer(0)},
        {compat::PyValue::str(_("Output Tokens Saved")), compat::PyValue::integer(0)},
        {compat::PyValue::str(_("Operation")), compat::PyValue::str(label)},
        {compat::PyValue::str(_("Datasets Combined")), compat::PyValue::str(joined(combined->names_used))},
        {compat::PyValue::str(_("Published As")),
         compat::PyValue::str(published.value_or("") + " (" + rows + " " + _("rows") + ")")},
    };
    const std::string support =
        "<br>" + action_executor::pn_reformat_content_as_html(compat::PyValue::dict(std::move(fields))) + "<br>";
    // A temporary answer record (an ask kept nowhere) keeps no answer either.
    if (sro_query_builder::entity_is_nlsentence(c.entity)) try {
      // The stored answer uses the same view and support texts as the card, so the two agree. The
      // published list stays empty when no name came back, instead of holding an empty name.
      nlohmann::ordered_json content = {{"answer_view_content", view}, {"steps_view_content", support}};
      sro_query_builder::insert_nl_answer_and_associate_connector(
          &c.self, c.entity, c.sentence_text, c.locale,
          {.nl_answer_content_json = compat::json_dumps(content),
           .answer_confidence = 1.0,
           .answering_method_type = std::string(cl::METHOD_TYPE_DETERMINISTIC),
           .answering_method = std::string(cl::METHOD_DATASET_SET_OPERATION),
           .published_dataset_names = published ? std::vector<std::string>{*published} : std::vector<std::string>{},
           .consumed_dataset_names = combined->names_used});
    } catch (const std::exception& e) {
      // A failure to store the answer is only logged: the dataset is already published, so the
      // card and the successful attempt still follow.
      hostkit::pn_log(1, std::string("Could not stamp NLAnswer for the dataset set operation: ") + e.what());
    }
    if (c.options.render_pn_commands_results)
      result_views::pn_append_view_content(c.views, {.sentence_ask_text = c.card_ask_text(),
                                                     .element_to_render_as_view = view,
                                                     .element_support_content = support,
                                                     .maximum_columns_per_row = c.maximum_chart_columns(),
                                                     .answer_confidence = 1.0,
                                                     .saved_input_tokens = 0.0,
                                                     .saved_output_tokens = 0.0,
                                                     .consumed_input_tokens = 0.0,
                                                     .consumed_output_tokens = 0.0});
    // Recorded last, when the outcome, label and dataset names are all set.
    c.attempt(attempt);
  } catch (const std::exception& e) {
    // The exception ends here and does not reach the caller; its text becomes the reason of the
    // failed attempt.
    hostkit::pn_log(1, std::string("Could not execute a dataset set operation for this sentence: ") + e.what());
    attempt.outcome = AttemptOutcome::Failed;
    attempt.why = e.what();
    c.attempt(attempt);
  }
}

}  // namespace zembrota::ask_answerer::cascade_detail
