/*
 * Works out one action word and a list of specifics from a verb, its objects and their modifiers.
 * The verb goes through staged keyword lookups that fall back to "query", while each object and
 * modifier text is split into keywords and other words. The first word of the verb's action is
 * then refined: "create" and the apply action look only at the object keywords, "use" at the whole
 * list of specifics. A parsed sub-sentence is unpacked into the same call. A separate check, made
 * on an action already determined, tells whether an agentic sentence goes to the deterministic
 * chain first. Nothing is kept between calls except a constant table.
 */
#include "modules/nlp/answering/ask_answerer/native_step/action_determination.h"

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/query_refiner/apply_options.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

namespace text = similarity_core::text;
using sro_query_builder::identify_keywords;
using Synonyms = std::shared_ptr<const Frame>;

const std::vector<std::string> kObjectKeywordTypes = {"object_modifier", "chart_type"};

// Treats both an empty string and a single space as a lookup that found nothing; callers test
// results with this rather than with empty() alone.
bool is_no_keyword(const std::string& keywords) { return keywords.empty() || keywords == " "; }

// Up to three lookups, and their order matters. The exact pass over action words must come first,
// because the second pass is not limited by type and could find an action word too, which would
// then be returned as "". Only a verb that neither exact pass knows reaches the last one, which
// leaves the match threshold at its default.
std::string verb_action(const std::string& verb, const std::string& locale, const Synonyms& synonyms_df) {
  const std::string lowered = text::lower(verb);
  const std::vector<std::string> actions = {"action_to_execute"};
  auto exact = identify_keywords(locale, lowered, {.match_probability_threshold = 100, .include_keyword_types = actions, .synonyms_df = synonyms_df});
  if (!is_no_keyword(exact.keywords)) return exact.keywords;
  // A verb that is written exactly as a word of another kind ("contar":
  // count) is not a near action word ("conectar": connect).
  if (!is_no_keyword(identify_keywords(locale, lowered, {.match_probability_threshold = 100, .synonyms_df = synonyms_df}).keywords))
    return "";
  return identify_keywords(locale, lowered, {.include_keyword_types = actions, .synonyms_df = synonyms_df}).keywords;
}

// Renders the items as Python's str() shows a list, for example ['sales', 'chart'], for the log.
std::string list_text(const std::vector<std::string>& items) {
  compat::PyValue::Items list;
  for (const auto& item : items) list.push_back(compat::PyValue::str(item));
  return compat::py_str(compat::PyValue::list(std::move(list)));
}

// The trace of the lookups: the verb's action, then each list, in groups
// separated by empty lines.
void log_lookups(const std::vector<std::pair<const char*, std::vector<std::string>>>& lists, const std::string& action) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, {"action_to_execute", action});
  for (std::size_t i = 0; i < lists.size(); ++i) {
    // The positions depend on the order in which the caller passes the lists: 0 to 2 concern
    // objects, 3 and 4 modifiers, 5 the joined specifics. Adding or moving a list means changing
    // these numbers.
    if (i == 0 || i == 3 || i == 5) hostkit::pn_log(1, "");
    hostkit::pn_log(1, {lists[i].first, list_text(lists[i].second)});
  }
}

// Keywords and other words of one looked-up text, appended to the two lists.
void look_up(const std::string& word, const std::string& locale, const Synonyms& synonyms_df,
             std::vector<std::string>& keywords, std::vector<std::string>& other_words) {
  auto found = identify_keywords(locale, word, {.include_keyword_types = kObjectKeywordTypes, .synonyms_df = synonyms_df});
  // One text adds at most one entry here, even if several keywords were found in it, whereas each
  // non-keyword word becomes an entry of its own.
  if (!is_no_keyword(found.keywords)) keywords.push_back(found.keywords);
  for (auto& w : found.non_keywords) other_words.push_back(std::move(w));
}

// The six groups of a "create" sentence's object keywords, in the order they
// are tested: a later match overrides an earlier one.
struct CreateGroup {
  // Pieces are searched as substrings of a lowercased keyword, so they must be written in lower
  // case.
  std::vector<std::string> contains;
  const char* action;
};
const std::vector<CreateGroup>& create_groups() {
  static const std::vector<CreateGroup> groups = {
      {{"chart_modifier", "plot", "graph", "visualization"}, "chart"},
      {{"card", "dashboard"}, "card"},
      {{"summary", "resume", "consolidation", "summary-table"}, "summarize"},
      {{"query", "view", "table", "summary table", "editable-table"}, "query"},
      {{"decompose", "breakdown", "decomposition"}, "decompose"},
      {{"optimization", "maximization", "forecast"}, "insert"},
  };
  return groups;
}

// The last match wins, within a keyword and across keywords. With {"forecast", "table"} the action
// becomes "insert" and then "query"; the single keyword "chart_modifier forecast" gives "chart"
// and then "insert".
std::string refine_create(const std::vector<std::string>& objects_keywords) {
  std::string action = "create";
  for (const std::string& keyword : objects_keywords) {
    const std::string lowered = text::lower(keyword);
    for (const auto& group : create_groups())
      for (const auto& piece : group.contains)
        if (lowered.find(piece) != std::string::npos) {
          // The break leaves only the loop over this group's pieces; later groups are still tested
          // and may replace the action.
          action = group.action;
          break;
        }
  }
  // No group yields "create", so this value means that nothing matched, and the result is then
  // "query".
  return action == "create" ? "query" : action;
}

// Compares whole entries and respects case: an entry "agent tool" matches neither "agent" nor
// "tool".
bool has_element(const std::vector<std::string>& items, std::initializer_list<const char*> words) {
  for (const auto& item : items)
    for (const char* w : words)
      if (item == w) return true;
  return false;
}

}  // namespace

DeterminedAction determine_action_to_execute(const std::string& verb, const std::vector<std::string>& objects,
                                             const svo_reader::ModifierEntries& object_modifiers,
                                             const std::string& locale, const Synonyms& synonyms_df,
                                             const std::optional<std::string>& verb_as_written) {
  std::string action = verb_action(verb, locale, synonyms_df);
  // The written form is tried only if it differs from the lemma, since the same text would repeat
  // the same lookups.
  if (is_no_keyword(action) && verb_as_written && *verb_as_written != verb)
    action = verb_action(*verb_as_written, locale, synonyms_df);
  if (is_no_keyword(action)) action = "query";
  // A verb may name several action keywords ("create chart"): the first one acts.
  if (auto words = text::split(action); words.size() > 1) action = words.front();

  // Four separate lists are filled because the specifics are joined in a fixed order below and the
  // refinements need the object keywords alone.
  std::vector<std::string> objects_keywords, not_keyword_objects, modifier_keywords, non_keyword_modifiers;
  for (const auto& object : objects) look_up(object, locale, synonyms_df, objects_keywords, not_keyword_objects);
  // Every modifier group of every object contributes, in order.
  for (const auto& groups : object_modifiers)
    for (const auto& group : groups)
      for (const auto& word : group) look_up(word, locale, synonyms_df, modifier_keywords, non_keyword_modifiers);

  DeterminedAction out;
  out.action_specifics = objects_keywords;
  out.action_specifics.insert(out.action_specifics.end(), modifier_keywords.begin(), modifier_keywords.end());
  out.action_specifics.insert(out.action_specifics.end(), not_keyword_objects.begin(), not_keyword_objects.end());
  out.action_specifics.insert(out.action_specifics.end(), non_keyword_modifiers.begin(), non_keyword_modifiers.end());
  // This first trace is written before the refinement, so it shows the action as looked up; the
  // closing trace shows the final one.
  const bool trace = hostkit::pn_log_enabled(1);
  if (trace)
    log_lookups({{"objects", objects},
                 {"objects_keywords", objects_keywords},
                 {"not_keyword_objects", not_keyword_objects},
                 {"object_modifiers_keywords", modifier_keywords},
                 {"non_keyword_object_modifiers", non_keyword_modifiers},
                 {"action_specifics", out.action_specifics}},
                action);

  // The refinements run one after another on the same variable, so an action named by the apply
  // lookup still passes through the "use" test. Modifier keywords have no influence on "create".
  if (action == "create") action = refine_create(objects_keywords);
  if (action == query_refiner::APPLY_ACTION) {
    auto named = query_refiner::apply_action_named_by(objects_keywords);
    // Both no result and an empty name lead to "query".
    action = named && !named->empty() ? *named : std::string("query");
  }
  // Agents and tools are tested before earlier answers: specifics {"results", "agent"} give
  // "agentic_action". If neither group is present, "use" is read as "connect".
  if (action == "use") {
    if (has_element(out.action_specifics, {"agent", "tool"}))
      action = "agentic_action";
    else if (has_element(out.action_specifics, {"responses", "answers", "results", "prior", "previous"}))
      action = "from_prior_conversation_responses_action";
    else
      action = "connect";
  }
  out.action_to_execute = action;
  if (trace) {
    const std::string rule(88, '_');
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, rule);
    hostkit::pn_log(1, {"action_to_execute:", action, list_text(out.action_specifics)});
    hostkit::pn_log(1, rule);
    hostkit::pn_log(1, "");
  }
  return out;
}

DeterminedAction determine_action_of_sub_sentence(const svo_reader::SVO_sub_sentence_class& sub_sentence,
                                                  const std::string& locale, const Synonyms& synonyms_df) {
  // Without verb tokens the verb stays empty and there is no written form to try as a second
  // lookup.
  std::string verb;
  std::optional<std::string> as_written;
  if (sub_sentence.verb_tokens && !sub_sentence.verb_tokens->empty()) {
    verb = sub_sentence.verb_tokens->front().lemma_();
    as_written = std::string(sub_sentence.verb_tokens->front().text());
  }
  // Absent objects or modifiers are passed on as empty lists, so they add nothing to the
  // specifics.
  return determine_action_to_execute(verb, sub_sentence.objects ? *sub_sentence.objects : std::vector<std::string>{},
                                     sub_sentence.object_modifiers ? *sub_sentence.object_modifiers
                                                                   : svo_reader::ModifierEntries{},
                                     locale, synonyms_df, as_written);
}

bool answers_agentic_action_deterministically_first(const std::string& action_to_execute, const std::string& verb,
                                                    const std::string& locale, const Synonyms& synonyms_df) {
  // The configuration and the keyword lookup are consulted only for agentic sentences.
  if (action_to_execute != "agentic_action") return false;
  if (!data_substrate::pn_obtain_config()->getboolean("nlp", "answer_asks_via_deterministic_plan_and_execution", false))
    return false;
  const auto found =
      identify_keywords(locale, verb, {.include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms_df});
  // Every word found for the verb is checked, not just the first, so "use" in any position gives
  // false. A verb that names no action contains no "use" and gives true.
  for (const auto& word : text::split(found.keywords))
    if (word == "use") return false;
  return true;
}

}  // namespace zembrota::ask_answerer
