// The confidence columns of stored answers and sentences, and the stamps that
// write them: how an answer was produced (confidence, method, method type,
// retry number) and who asked a sentence first. Best effort: nothing here
// raises; a failure is logged, so confidence accounting never breaks the
// answer being produced.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "hostkit/value.h"

namespace zembrota::confidence_ledger {

using ColumnTypes = std::vector<std::pair<std::string, std::string>>;
// pn_nlanswer: pn_answer_confidence FLOAT, pn_answering_method_type VARCHAR,
// pn_answering_method VARCHAR, pn_answer_retries INTEGER, in that order.
const ColumnTypes& _NLANSWER_CONFIDENCE_COLUMNS();
// pn_nlsentence: pn_user_who_asked VARCHAR.
const ColumnTypes& _NLSENTENCE_CONFIDENCE_COLUMNS();

// Adds the missing columns of both tables of the host database (answers
// first; a failure there leaves the sentences unchecked). A check that failed
// is tried again at the next call, since stamps need the columns; one that
// succeeded is not repeated for that host database. True when both tables
// have their columns.
bool ensure_confidence_columns();

// The stored form of a confidence: held within 0.0..1.0; NaN is 0.0 (an
// answer nothing vouches for is never stored as certain).
double stored_confidence(double answer_confidence);

// Writes the confidence (none clears it), the method type, the method and the
// request's current retry number on the answer `nlanswer_eid` (an integer, or
// digit text; none, 0 or "" does nothing). Logs "📊 Stamped confidence ..."
// only when the update changed a row.
void stamp_nlanswer_confidence(const hostkit::Value& nlanswer_eid, std::optional<double> answer_confidence,
                               const std::optional<std::string>& answering_method_type,
                               const std::optional<std::string>& answering_method);

// Names `username` as the sentence's first asker while it names none yet;
// nothing for an empty id or name.
void stamp_nlsentence_user(const hostkit::Value& nlsentence_eid, const std::string& username);

// The record id as a whole number, 0 for an empty one (none, 0, "").
// Throws compat::ValueError / TypeError for anything else that is no whole number.
std::int64_t record_eid(const hostkit::Value& eid);

}  // namespace zembrota::confidence_ledger
