/*
 * Answers questions about the stored answers of one sentence, and deletes them, through queries
 * over the link rows that tie sentences to answers. Each public function hands its query to
 * best_effort, which checks the id, opens a session, runs the query and turns an exception into a
 * warning and a neutral value. Statements go through run, which never commits; only the clearing
 * function commits, once its deletes have succeeded.
 */
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/answer_lookups.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::confidence_ledger {
namespace {

namespace sql = hostkit::sql;
using hostkit::Value;

// A session of the call, closed on every path.
struct OwnSession {
  std::unique_ptr<hostkit::Session> session = hostkit::get_session();
  // Destructors are noexcept by default, so an exception from close() would end the program if it
  // escaped; it is dropped here, and the result or error already on its way is kept.
  ~OwnSession() {
    try {
      session->close();
    } catch (...) {
    }
  }
};

sql::Expr equals(const sql::Entity& entity, const char* column, Value value) {
  return sql::compare(*entity.column(column), sql::CompareOp::Eq, sql::literal(std::move(value)));
}

// Runs one statement in `session` without committing; throws when the
// executor reports a failure (it has logged it and rolled the session back).
data_substrate::QueryResult run(const data_substrate::OrmCommand& command, hostkit::Session& session) {
  // The caller's session is passed in and left uncommitted, so several statements can share one
  // transaction and succeed or fail together.
  auto result = data_substrate::pn_execute_orm(command, {.pn_action = "",
                                                         .use_db_query_if_available = false,
                                                         .readable_df_values_with_entity_names = false,
                                                         .execute_mutable_command = true,
                                                         .session = &session,
                                                         .commit_session = false});
  if (!result.success) throw std::runtime_error("the statement failed: " + command.text_form());
  return result;
}

// The first cell of a one-row result.
Value first_cell(const data_substrate::QueryResult& result) {
  const Frame& df = result.df();
  // A result without rows or columns gives a null Value, so callers test for null instead of for
  // an empty frame.
  return df.rows() && df.cols() ? df.column_at(0)[0] : Value();
}

// `neutral` is both the answer for an empty id and the fallback after an exception; T is also the
// return type, so the body's result must convert to it.
template <class T, class Body>
T best_effort(const hostkit::Value& nlsentence_eid, const char* warning, T neutral, Body body) {
  try {
    // Checked before the session is opened, so an empty id costs no database work and logs
    // nothing.
    if (!compat::truthy(nlsentence_eid)) return neutral;
    // Opened inside the try block, so a failure to get a session also ends in the neutral value.
    // On an exception the session is closed before the warning is logged.
    OwnSession own;
    return body(record_eid(nlsentence_eid), *own.session);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, std::string(warning) + compat::py_str(nlsentence_eid) + ": " + e.what(), "YELLOW");
    return neutral;
  }
}

// Selects an answer column (through `aggregate` when one is named) over the
// answers that link rows tie to the sentence.
sql::Select over_sentence_answers(std::int64_t sentence, const char* column, const char* aggregate = nullptr) {
  const auto& m = hostkit::host_models();
  const sql::Entity link(m.is_interpreted_as), answer(m.NLAnswer);
  sql::Select select({aggregate ? sql::func(aggregate, {*answer.column(column)}) : *answer.column(column)});
  select.select_from(answer);
  select.join(link, sql::compare(*link.column("eid_to"), sql::CompareOp::Eq, *answer.column("eid")));
  select.where(equals(link, "eid_from", Value(sentence)));
  return select;
}

AnswerIds answer_ids(std::int64_t sentence, hostkit::Session& session) {
  const auto result = run(over_sentence_answers(sentence, "eid"), session);
  AnswerIds ids;
  // Without a column there is nothing for column_at(0) to return.
  if (result.df().cols() == 0) return ids;
  for (const auto& v : result.df().column_at(0)) ids.insert(v.as_int());
  return ids;
}

}  // namespace

bool nlsentence_has_nlanswers(const hostkit::Value& nlsentence_eid) {
  return best_effort(nlsentence_eid, "⚠️ Could not check existing NLAnswers for NLSentence ", false,
                     [](std::int64_t sentence, hostkit::Session& session) {
                       // Counts link rows without joining the answers, unlike the other lookups.
                       // With one link row left over from a deleted answer, this gives true while
                       // get_nlanswer_eids_for_nlsentence gives an empty set.
                       const sql::Entity link(hostkit::host_models().is_interpreted_as);
                       sql::Select count({sql::func("count", {*link.column("eid")})});
                       count.where(equals(link, "eid_from", Value(sentence)));
                       return compat::truthy(first_cell(run(count, session)));
                     });
}

std::optional<double> get_best_confidence_for_nlsentence(const hostkit::Value& nlsentence_eid) {
  return best_effort(nlsentence_eid, "⚠️ Could not read best confidence for NLSentence ", std::optional<double>(),
                     [](std::int64_t sentence, hostkit::Session& session) -> std::optional<double> {
                       const sql::Select best = over_sentence_answers(sentence, "pn_answer_confidence", "max");
                       const Value v = first_cell(run(best, session));
                       // SQL's max over no rows, or over nulls only, is null: that means no
                       // confidence, which is different from a confidence of 0.
                       if (v.is_null()) return std::nullopt;
                       if (v.is_int()) return static_cast<double>(v.as_int());
                       if (v.is_real()) return v.as_real();
                       // Any other type is read through its text form, so a confidence stored as
                       // "0.85" still becomes 0.85. A failure here ends as none through
                       // best_effort.
                       return compat::py_float(v.to_text());
                     });
}

AnswerIds get_nlanswer_eids_for_nlsentence(const hostkit::Value& nlsentence_eid) {
  return best_effort(nlsentence_eid, "⚠️ Could not read NLAnswers for NLSentence ", AnswerIds(), answer_ids);
}

long long clear_nlanswers_for_nlsentence(const hostkit::Value& nlsentence_eid,
                                         const std::optional<AnswerIds>& keep_nlanswer_eids) {
  // No keep set means an empty one, so every answer found is deleted.
  const AnswerIds keep = keep_nlanswer_eids.value_or(AnswerIds());
  return best_effort(nlsentence_eid, "⚠️ Could not clear NLAnswers for NLSentence ", 0LL,
                     [&](std::int64_t sentence, hostkit::Session& session) -> long long {
                       // With answers {4, 5, 7, 9} and keep {4, 7}, this becomes {5, 9} and the
                       // function returns 2. Ids in the keep set that do not belong to the
                       // sentence have no effect.
                       std::vector<Value> doomed;
                       for (std::int64_t id : answer_ids(sentence, session))
                         if (!keep.count(id)) doomed.emplace_back(id);
                       const auto& m = hostkit::host_models();
                       // With nothing to delete, no delete statement is built and the result is 0.
                       if (!doomed.empty()) {
                         // The answers and every link row naming them, committed together.
                         sql::Delete sentence_links(m.is_interpreted_as);
                         // Matches on the answer's side only, so links from other sentences to a
                         // deleted answer go as well.
                         sentence_links.where(sql::in(*sql::Entity(m.is_interpreted_as).column("eid_to"), doomed));
                         sql::Delete connector_links(m.connects_via_db_connection);
                         connector_links.where(
                             sql::in(*sql::Entity(m.connects_via_db_connection).column("eid_from"), doomed));
                         sql::Delete answers(m.NLAnswer);
                         answers.where(sql::in(*sql::Entity(m.NLAnswer).column("eid"), doomed));
                         // Link rows go before the answers, so at no step does one of them name an
                         // answer already deleted. A failing statement throws out of the loop and
                         // the commit below is not reached.
                         for (const auto* statement : {&sentence_links, &connector_links, &answers}) run(*statement, session);
                       }
                       session.commit();
                       return static_cast<long long>(doomed.size());
                     });
}

}  // namespace zembrota::confidence_ledger
