/*
 * Prepares a goal-seeking answer: it logs the sub-sentences, appends them to the parse HTML as the
 * identification block, then tries the entity type query once per goal phrase. A phrase that
 * throws is logged and turned into a reason in the result, so the errors of the phrase loop do not
 * reach the caller. The result's `answered` flag keeps its default of false on every path.
 */
#include "modules/nlp/nlp_chat_logic/action_executor/goal_seeking_action.h"

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/rql_run.h"

namespace zembrota::action_executor {
namespace {

// Searching resumes six characters on, the length of "<br />", so inserted text is not scanned
// again. "\r" and "\n" are replaced separately, so a "\r\n" pair yields two breaks. The last
// marker includes its blank: "a||| b" becomes "a<br />b", while "|||" without a blank stays.
std::string with_line_breaks(std::string text) {
  for (const char* from : {"\r", "\n", "||| "}) {
    const std::string f = from;
    for (std::size_t at = text.find(f); at != std::string::npos; at = text.find(f, at + 6)) text.replace(at, f.size(), "<br />");
  }
  return text;
}

}  // namespace

// The EXISTS pair keeps the types the sentence is limited to, or every matching type when the
// sentence has no limit at all.
const char* const distinct_cwetypes_for_goal_seeking_rql =
    "Any CWETYPE_NAME GROUPBY CWETYPE_NAME WHERE   ENTITY has_text %(goal_to_seek)s , ENTITY is_instance_of CWETYPE , "
    "CWETYPE name CWETYPE_NAME , NLSENTENCE eid %(nlsentence_eid)s , EXISTS (       NLSENTENCE nlsentence_is_limited_to "
    "CWETYPE           )   OR   NOT EXISTS (       NLSENTENCE nlsentence_is_limited_to CWETYPE_ANY                ) ";

// Verb tokens "find" and "show" with the phrase "late orders" give "find show late orders".
// Without verb tokens the text starts with the blank.
std::string goal_text(const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences, const std::string& phrase) {
  if (sub_sentences.empty()) throw std::out_of_range("the sentence has no sub-sentence");
  std::string verbs;
  if (const auto& tokens = sub_sentences.front().verb_tokens)
    for (const auto& token : *tokens) verbs += (verbs.empty() ? "" : " ") + std::string(token.text());
  return verbs + " " + phrase;
}

// The hyphens keep neighbouring numbers apart: eid 1 with sequence 23 gives "1-23-…", eid 12 with
// sequence 3 gives "12-3-…".
std::string goal_seeking_tab_id(std::int64_t eid, std::int64_t sequence, std::size_t phrase, std::size_t row) {
  return std::to_string(eid) + "-" + std::to_string(sequence) + "-" + std::to_string(phrase) + "-" + std::to_string(row);
}

GoalSeekingResult execute_goal_seeking_type_commands(const hostkit::View&, const hostkit::Record& entity,
                                                     const std::vector<svo_reader::SVO_sub_sentence_class>& sub_sentences,
                                                     const std::string& sentence_doc_as_html,
                                                     const std::vector<std::string>& goal_phrases) {
  const std::string rule(62, '_');
  hostkit::pn_log(1, rule, "GREEN");
  std::string listed;
  for (const auto& sub_sentence : sub_sentences) listed += sub_sentence.str() + "\n";
  hostkit::pn_log(1, {"Executable command :\n", listed}, "GREEN");
  hostkit::pn_log(1, rule, "GREEN");
  GoalSeekingResult result;
  result.sentence_doc_as_html = sentence_doc_as_html + "<br><br><h3>" + hostkit::_("So I identified and executed:") + "</h3><hr><br>";
  // Escaping comes before the line breaks; the other way round the inserted "<br />" tags would be
  // escaped and shown as text.
  for (const auto& sub_sentence : sub_sentences)
    result.sentence_doc_as_html += with_line_breaks(compat::html_escape(sub_sentence.str()));
  // This return follows the HTML building, so the identification block is in the result even
  // without a goal.
  if (goal_phrases.empty()) {
    result.why_not_answered = "no goal to seek was found in the sentence";
    return result;
  }
  for (const auto& phrase : goal_phrases) {
    // The try sits inside the loop so that one phrase's failure does not keep the next from being
    // tried.
    try {
      const std::string goal = goal_text(sub_sentences, phrase);
      data_substrate::pn_execute_rql(distinct_cwetypes_for_goal_seeking_rql,
                                     {{"goal_to_seek", hostkit::Value(goal)}, {"nlsentence_eid", entity.get("eid")}},
                                     "distinct_cwetypes_for_goal_seeking_rset", "", true);
      // An RQL runner would list the entity types here, each converted with
      // the goal as a "has_text" condition and its rows shown.
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "An error has occurred in execute_goal_seeking_type_commands.");
      hostkit::pn_log(1, e.what());
      result.why_not_answered = "Goal seeking needs RQL execution, which is not available yet.";
    }
  }
  return result;
}

}  // namespace zembrota::action_executor
