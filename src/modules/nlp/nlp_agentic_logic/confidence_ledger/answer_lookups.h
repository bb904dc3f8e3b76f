// The answers stored for one sentence, as the retry loops need them: whether
// there are any, the best stamped confidence, their ids, and clearing them
// (all, or all but a kept set). Best effort: an empty id or any failure gives
// the neutral result (false, none, an empty set, 0), a failure with a logged
// warning. Each call works in a database session of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <set>

#include "hostkit/value.h"

namespace zembrota::confidence_ledger {

using AnswerIds = std::set<std::int64_t>;

// True when a link row names the sentence (even one whose answer is gone).
bool nlsentence_has_nlanswers(const hostkit::Value& nlsentence_eid);
// The highest stamped confidence among the sentence's answers; none when no
// answer carries one.
std::optional<double> get_best_confidence_for_nlsentence(const hostkit::Value& nlsentence_eid);
// The ids of the answers linked to the sentence.
AnswerIds get_nlanswer_eids_for_nlsentence(const hostkit::Value& nlsentence_eid);
// Deletes the sentence's answers not in `keep_nlanswer_eids`, with their link
// rows, in one transaction (a failure deletes nothing); the number deleted.
long long clear_nlanswers_for_nlsentence(const hostkit::Value& nlsentence_eid,
                                         const std::optional<AnswerIds>& keep_nlanswer_eids = std::nullopt);

}  // namespace zembrota::confidence_ledger
