// Confidence stamps: typed updates of the host's answer and sentence records,
// run through the ORM executor in a session of their own, with values bound.
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/stamps.h"

#include <algorithm>
#include <cmath>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/added_columns.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::confidence_ledger {
namespace {

namespace sql = hostkit::sql;

// An absent optional becomes a null value, so the column is set to null instead of keeping its
// former content; a text that is present but empty stays an empty text.
hostkit::Value text_or_null(const std::optional<std::string>& text) {
  return text ? hostkit::Value(*text) : hostkit::Value();
}

// The rows the update changed; none when it failed (logged by the executor).
std::optional<long long> run_update(const sql::Update& update) {
  // The optional keeps two outcomes apart: empty when the update failed, 0 when it ran and matched
  // no row. stamp_nlanswer_confidence logs the two differently.
  return data_substrate::pn_execute_orm_in_own_session(update);
}

// Both stamps pick their row with this condition. The entity must be built from the same model as
// the update it goes into, and the id goes in as a value, not as query text.
sql::Expr eid_is(const sql::Entity& entity, std::int64_t id) {
  return sql::compare(*entity.column("eid"), sql::CompareOp::Eq, sql::literal(hostkit::Value(id)));
}

}  // namespace

// Built at the first call and kept for the life of the process, so the returned reference stays
// valid. The names must match the columns that stamp_nlanswer_confidence sets.
const ColumnTypes& _NLANSWER_CONFIDENCE_COLUMNS() {
  static const ColumnTypes columns = {{"pn_answer_confidence", "FLOAT"},
                                      {"pn_answering_method_type", "VARCHAR"},
                                      {"pn_answering_method", "VARCHAR"},
                                      {"pn_answer_retries", "INTEGER"}};
  return columns;
}

const ColumnTypes& _NLSENTENCE_CONFIDENCE_COLUMNS() {
  static const ColumnTypes columns = {{"pn_user_who_asked", "VARCHAR"}};
  return columns;
}

// Both stamps call this before their update and go on whatever it returns; the outcome of the
// update itself then decides what they log.
bool ensure_confidence_columns() {
  const data_substrate::AddedColumnsLog answers_log{"🧱 Added NLAnswer confidence columns: ",
                                                    "⚠️ Could not ensure confidence columns: ", true};
  const data_substrate::AddedColumnsLog sentences_log{"🧱 Added NLSentence confidence columns: ",
                                                      "⚠️ Could not ensure confidence columns: ", true};
  return data_substrate::pn_add_missing_columns("confidence", "pn_nlanswer", _NLANSWER_CONFIDENCE_COLUMNS(),
                                                answers_log) &&
         data_substrate::pn_add_missing_columns("confidence", "pn_nlsentence", _NLSENTENCE_CONFIDENCE_COLUMNS(),
                                                sentences_log);
}

double stored_confidence(double answer_confidence) {
  // NaN has to be caught before the clamp: every comparison with it is false, so std::min(1.0,
  // NaN) would yield 1.0 and store full confidence.
  if (std::isnan(answer_confidence)) return 0.0;
  // Examples: 1.7 becomes 1.0, -0.2 becomes 0.0 and 0.85 stays as it is.
  return std::max(0.0, std::min(1.0, answer_confidence));
}

std::int64_t record_eid(const hostkit::Value& eid) {
  if (eid.is_null()) return 0;
  if (eid.is_int()) return eid.as_int();
  if (eid.is_bool()) return eid.as_bool() ? 1 : 0;
  if (eid.is_real()) {
    // Converting NaN or an infinity to an integer is undefined in C++, so both are refused before
    // the cast.
    if (!std::isfinite(eid.as_real())) throw compat::ValueError("cannot convert float to integer");
    // The cast cuts towards zero: 12.9 becomes 12 and 0.5 becomes 0, which both stamps take as no
    // id.
    return static_cast<std::int64_t>(eid.as_real());
  }
  if (eid.is_text()) return eid.as_text().empty() ? 0 : compat::py_int(eid.as_text());
  throw compat::TypeError("int() argument must be a string or a real number");
}

void stamp_nlanswer_confidence(const hostkit::Value& nlanswer_eid, std::optional<double> answer_confidence,
                               const std::optional<std::string>& answering_method_type,
                               const std::optional<std::string>& answering_method) {
  // Made outside the try block so that the handler at the end can still name the record.
  const std::string shown_id = compat::py_str(nlanswer_eid);
  try {
    const std::int64_t id = record_eid(nlanswer_eid);
    // Leaving here, before the column check, means that an empty id causes no database work.
    if (id == 0) return;
    ensure_confidence_columns();
    const auto& answers = hostkit::host_models().NLAnswer;
    const sql::Entity answer(answers);
    sql::Update update(answers);
    // All four columns are set at each call, so a new stamp replaces the former one whole, and an
    // absent confidence, type or method clears its column.
    update.set("pn_answer_confidence",
               answer_confidence ? hostkit::Value(stored_confidence(*answer_confidence)) : hostkit::Value())
        .set("pn_answering_method_type", text_or_null(answering_method_type))
        .set("pn_answering_method", text_or_null(answering_method))
        .set("pn_answer_retries", hostkit::Value(static_cast<std::int64_t>(get_current_answer_retries())))
        .where(eid_is(answer, id));
    const auto changed = run_update(update);
    if (!changed) {
      hostkit::pn_log(1, "⚠️ Could not stamp confidence on NLAnswer " + shown_id + ": the update failed", "YELLOW");
      return;
    }
    // An id without a record is no failure, so it is logged at level 2 without the warning colour.
    if (*changed == 0) {
      hostkit::pn_log(2, "No NLAnswer " + shown_id + " to stamp the confidence on");
      return;
    }
    // The log shows the confidence as it was passed, the column its clamped form: 1.7 is logged as
    // 1.7 and stored as 1.0.
    hostkit::pn_log(1,
                    "📊 Stamped confidence " +
                        (answer_confidence ? compat::float_repr(*answer_confidence) : std::string("None")) + " (" +
                        answering_method.value_or("None") + ") on NLAnswer " + std::to_string(id),
                    "BLUE");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp confidence on NLAnswer " + shown_id + ": " + e.what(), "YELLOW");
  }
}

void stamp_nlsentence_user(const hostkit::Value& nlsentence_eid, const std::string& username) {
  const std::string shown_id = compat::py_str(nlsentence_eid);
  try {
    if (username.empty() || !compat::truthy(nlsentence_eid)) return;
    const std::int64_t id = record_eid(nlsentence_eid);
    // A value can pass the test above and still read as 0, for instance 0.5.
    if (id == 0) return;
    ensure_confidence_columns();
    const auto& sentences = hostkit::host_models().NLSentence;
    const sql::Entity sentence(sentences);
    sql::Update update(sentences);
    // The second condition keeps the first asker: once a name is stored the row no longer matches,
    // so a later user overwrites nothing. Having the test inside the update avoids a separate read
    // that another request could overtake. It uses Is because in SQL an equality with NULL is
    // never true.
    update.set("pn_user_who_asked", hostkit::Value(username))
        .where(eid_is(sentence, id))
        .where(sql::compare(*sentence.column("pn_user_who_asked"), sql::CompareOp::Is, sql::literal(hostkit::Value())));
    const auto changed = run_update(update);
    if (!changed) {
      hostkit::pn_log(1, "⚠️ Could not stamp user on NLSentence " + shown_id + ": the update failed", "YELLOW");
      return;
    }
    // Also when the sentence already names its first asker: the request's
    // user was seen, the first asker stays.
    hostkit::pn_log(1, "👤 Stamped user '" + username + "' on NLSentence " + std::to_string(id), "BLUE");
  } catch (const std::exception& e) {
    hostkit::pn_log(1, "⚠️ Could not stamp user on NLSentence " + shown_id + ": " + e.what(), "YELLOW");
  }
}

}  // namespace zembrota::confidence_ledger
