// The stored-value searches of one ask, bounded. Every term of an ask that no
// name matches may be searched among the stored values of the host's database,
// one query per candidate attribute; a long ask of many such terms would
// otherwise send thousands of queries, each on a connection of its own. While
// a budget is installed on the thread that answers the ask, the searches:
// - send at most `max_queries` queries (further candidates find nothing);
// - send none past the ask's deadline, and none runs longer than what is left
//   of it (where the database has a statement time-out);
// - share one connection, made read-only when it is opened and closed with
//   the budget (a connection that cannot be made read-only searches nothing);
// - ask the database once for each text and attribute of the ask.
// Without a budget each search opens its own connection and nothing caps it.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "hostkit/session.h"
#include "hostkit/value.h"
#include "modules/nlp/native_road/sro_query_builder/host_value_index.h"

namespace zembrota::sro_query_builder {

class ValueSearchBudget {
 public:
  using Clock = std::chrono::steady_clock;
  // `max_queries` <= 0: no cap on the count; `deadline` none: no deadline.
  ValueSearchBudget(long long max_queries, std::optional<Clock::time_point> deadline);
  ~ValueSearchBudget();
  ValueSearchBudget(const ValueSearchBudget&) = delete;
  ValueSearchBudget& operator=(const ValueSearchBudget&) = delete;

  // The budget of the calling thread's ask, or null.
  static ValueSearchBudget* current();

  // Queries sent so far under this budget.
  long long queries() const { return queries_; }
  // The found value of one text in one attribute when this ask already asked.
  const std::optional<hostkit::Value>* remembered(const std::string& entity_type, const std::string& attribute,
                                                  const std::string& text) const;
  void remember(const std::string& entity_type, const std::string& attribute, const std::string& text,
                std::optional<hostkit::Value> found);
  // True when a search of this ask found `value` (letter case aside) stored
  // in the attribute (names compared letter case aside).
  bool found_stored_value(const std::string& entity_type, const std::string& attribute, const std::string& value) const;
  // Whether the attribute stores `value` whole (letter case aside): true
  // when a search of this ask found it, false when the database answered a
  // search of this very text in the attribute with no value or with another
  // one (a value equal to the text comes first), none when it was not asked.
  std::optional<bool> knows_stored_value(const std::string& entity_type, const std::string& attribute,
                                         const std::string& value) const;
  // Takes one query from the budget: false (and a log line, once) when the
  // count or the time is spent. `timeout_ms` receives what is left of the
  // deadline, none when there is none.
  bool take_query(std::optional<long long>& timeout_ms);
  // The budget's read-only session on the host's database, opened at first
  // use; null when the connection could not be made read-only. Inside a
  // Snapshot it reads in the snapshot's transaction.
  hostkit::Session* session();
  // What this ask read of the host's change counts (host_value_index.h):
  // they hold for one read transaction, the snapshot's while one is open,
  // else the single search's.
  HostValueIndexAsk& host_value_index();

  // While one lives, the searches of the thread's budget (if any) read one
  // snapshot of the host's SQLite database: one read transaction, begun at
  // the first search and ended with the outermost Snapshot. Outside a
  // transaction every search is a transaction of its own, and the connection
  // drops the pages it has read whenever another connection committed since
  // (the server records answers all the time), so each search read its table
  // from the file again. Meant for short stretches (one conversion), so that
  // no reader holds the write-ahead log back for long.
  class Snapshot {
   public:
    Snapshot();
    ~Snapshot();
    Snapshot(const Snapshot&) = delete;
    Snapshot& operator=(const Snapshot&) = delete;

   private:
    ValueSearchBudget* budget_;
  };

 private:
  long long max_queries_;
  std::optional<Clock::time_point> deadline_;
  long long queries_ = 0;
  bool spent_logged_ = false;
  bool session_failed_ = false;
  std::unique_ptr<hostkit::Session> session_;
  std::map<std::tuple<std::string, std::string, std::string>, std::optional<hostkit::Value>> found_;
  ValueSearchBudget* previous_ = nullptr;
  HostValueIndexAsk host_value_index_;
  int snapshot_holders_ = 0;
  bool snapshot_open_ = false;

  void begin_snapshot();
  void end_snapshot();
};

// The cap of the settings: [nlp] max_value_search_queries_per_ask (0: none).
long long value_search_queries_per_ask_setting();

}  // namespace zembrota::sro_query_builder
