/*
 * Bounds the stored-value searches of one ask by a query count and a deadline, and lets them share
 * answers and one read-only connection. A budget installs itself in a thread-local pointer while
 * it lives, where searches on that thread find it. The session opens on first request and, while a
 * Snapshot is held on SQLite, also starts the shared read transaction. Answers are kept per entity
 * type, attribute and text, so a lookup can tell "not asked" from "asked, nothing found". Budgets
 * and Snapshots rely on scope: each is to be destroyed on its own thread, in reverse order of
 * creation.
 */
#include "modules/nlp/native_road/sro_query_builder/value_search_budget.h"

#include <cctype>
#include <exception>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connections.h"

namespace zembrota::sro_query_builder {

namespace {
constexpr long long kDefaultMaxQueries = 400;
thread_local ValueSearchBudget* t_current = nullptr;
}  // namespace

// previous_ takes the outer budget before t_current is overwritten, so budgets nest: the inner one
// answers until its destructor puts the outer one back.
ValueSearchBudget::ValueSearchBudget(long long max_queries, std::optional<Clock::time_point> deadline)
    : max_queries_(max_queries), deadline_(deadline), previous_(t_current) {
  t_current = this;
}

ValueSearchBudget::~ValueSearchBudget() {
  t_current = previous_;
  if (!session_) return;
  // The read transaction has to end before its connection is closed.
  end_snapshot();
  try {
    session_->close();
  } catch (const std::exception&) {
    // Closing only releases the connection; nothing was written on it.
  }
}

ValueSearchBudget* ValueSearchBudget::current() { return t_current; }

bool ValueSearchBudget::found_stored_value(const std::string& entity_type, const std::string& attribute,
                                           const std::string& value) const {
  auto lowered = [](std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  const std::string type = lowered(entity_type), name = lowered(attribute), wanted = lowered(value);
  // The keys keep the case they were written in, so a map lookup would miss other spellings; hence
  // the scan. It compares the value found, not the text searched: if "madr" found "Madrid", asking
  // for "MADRID" is true and for "madr" false.
  for (const auto& [key, found] : found_)
    if (found && !found->is_null() && lowered(std::get<0>(key)) == type && lowered(std::get<1>(key)) == name &&
        lowered(found->to_text()) == wanted)
      return true;
  return false;
}

std::optional<bool> ValueSearchBudget::knows_stored_value(const std::string& entity_type, const std::string& attribute,
                                                          const std::string& value) const {
  if (found_stored_value(entity_type, attribute, value)) return true;
  // This lookup is exact in case, unlike the scan above. After a search for "Madri" that found
  // "Madrid", "Madri" gives false, while "MADRI" gives none because that spelling was not asked.
  const std::optional<hostkit::Value>* answer = remembered(entity_type, attribute, value);
  if (!answer) return std::nullopt;
  return false;
}

// Two levels of absence: a null pointer means the text was not asked, a pointer to an empty
// optional means it was asked and nothing was found.
const std::optional<hostkit::Value>* ValueSearchBudget::remembered(const std::string& entity_type,
                                                                   const std::string& attribute,
                                                                   const std::string& text) const {
  const auto it = found_.find({entity_type, attribute, text});
  return it == found_.end() ? nullptr : &it->second;
}

void ValueSearchBudget::remember(const std::string& entity_type, const std::string& attribute,
                                 const std::string& text, std::optional<hostkit::Value> found) {
  found_.insert_or_assign({entity_type, attribute, text}, std::move(found));
}

bool ValueSearchBudget::take_query(std::optional<long long>& timeout_ms) {
  timeout_ms.reset();
  const char* spent = nullptr;
  // The check comes before the increment, so a cap of 400 grants exactly 400 queries and refuses
  // the next. Refused calls are not counted.
  if (max_queries_ > 0 && queries_ >= max_queries_) spent = "its stored-value queries are spent";
  if (deadline_) {
    // The cast drops fractions of a millisecond: 0.6 ms left becomes 0 and counts as spent, so a
    // granted query never receives a time-out of 0.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - Clock::now()).count();
    if (left <= 0)
      spent = "its time is spent";
    else
      timeout_ms = left;
  }
  if (spent) {
    if (!spent_logged_)
      hostkit::pn_log(1, {"value search: the ask's remaining terms are not searched among stored values,", spent,
                          "(" + std::to_string(queries_) + " queries sent)"});
    spent_logged_ = true;
    return false;
  }
  ++queries_;
  return true;
}

hostkit::Session* ValueSearchBudget::session() {
  // A failed opening is remembered for the life of the budget; otherwise every further search
  // would try to connect again.
  if (!session_ && !session_failed_) {
    try {
      auto opened = std::make_unique<hostkit::Session>(hostkit::db::get_engine());
      // Every search of the ask reads through this one connection: it is made
      // read-only once, and a connection that refuses searches nothing.
      if (data_substrate::pn_enter_read_only(opened->connection())) session_ = std::move(opened);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"value search: the host database could not be opened:",
                          hostkit::db::scrub_credentials(e.what())});
    }
    session_failed_ = !session_;
  }
  // Checked on every call, not just at opening, because a Snapshot may be created after the
  // session already exists.
  if (session_ && snapshot_holders_ > 0 && !snapshot_open_) begin_snapshot();
  return session_.get();
}

HostValueIndexAsk& ValueSearchBudget::host_value_index() {
  // Outside a snapshot each call clears what was read before, through the same member, so a
  // reference from an earlier call sees the reset too.
  if (!snapshot_open_) host_value_index_ = HostValueIndexAsk();
  return host_value_index_;
}

void ValueSearchBudget::begin_snapshot() {
  // Only SQLite drops its pages between transactions; elsewhere each search
  // keeps reading as it did.
  if (session_->dialect() != "sqlite") return;
  try {
    session_->connection().execute("BEGIN");
    snapshot_open_ = true;
  } catch (const std::exception&) {
    // Without the transaction each search reads on its own, as before.
  }
}

void ValueSearchBudget::end_snapshot() {
  if (!snapshot_open_) return;
  // Cleared before the commit, so that even if ending the transaction fails, a later Snapshot can
  // begin a new one.
  snapshot_open_ = false;
  host_value_index_ = HostValueIndexAsk();
  try {
    // Nothing was written: ending the read transaction only lets it go.
    session_->connection().commit();
  } catch (const std::exception&) {
    // A failed commit may leave the transaction open, so it is rolled back. Errors stop here
    // because destructors call this function and must not throw.
    try {
      session_->connection().rollback();
    } catch (const std::exception&) {
    }
  }
}

// The budget is captured once and used again on destruction, so it must outlive the Snapshot. With
// no budget installed both ends do nothing.
ValueSearchBudget::Snapshot::Snapshot() : budget_(ValueSearchBudget::current()) {
  if (budget_) ++budget_->snapshot_holders_;
}

ValueSearchBudget::Snapshot::~Snapshot() {
  // With two nested Snapshots the count goes 1, 2, 1, 0, and only the step to 0 ends the
  // transaction.
  if (budget_ && --budget_->snapshot_holders_ == 0) budget_->end_snapshot();
}

// An unreadable setting falls back to the default cap, not to unlimited searching; a configured 0
// is passed on and lifts the cap.
long long value_search_queries_per_ask_setting() {
  try {
    return data_substrate::pn_obtain_config()->getint("nlp", "max_value_search_queries_per_ask", kDefaultMaxQueries);
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"value search: the query cap could not be read, the default applies:", e.what()});
    return kDefaultMaxQueries;
  }
}

}  // namespace zembrota::sro_query_builder
