/*
 * Keeps in one process-wide list the state a chat page reached, so that a later page can go on
 * from it instead of answering the same sentences again. A state is found by its chat and a
 * fingerprint of the sentences and their latest answers, built either from records and an answer
 * query or wholly from the database. Keeping replaces the chat's earlier state and trims the list;
 * taking moves the state out, so it must be kept again to be found again. One mutex guards the
 * list.
 */
#include "modules/nlp/views/answer_page/answered_chats.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <span>
#include <utility>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::answer_page {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kLifetime = std::chrono::minutes(15);
constexpr std::size_t kMostChats = 16;
constexpr std::size_t kMostCells = 2'000'000;

struct Kept {
  long long chat_eid = 0;
  std::string fingerprint;
  CarriedState state;
  // What the state was reached on: watched, not held, so that a database or
  // configuration replaced since is told apart from the one in force.
  std::weak_ptr<hostkit::db::Engine> engine;
  std::weak_ptr<const data_substrate::Config> config;
  Clock::time_point kept_at;
  // Counted once when the state is kept, so trim can add up sizes without walking the frames.
  std::size_t cells = 0;
};

std::mutex& store_mutex() {
  static std::mutex m;
  return m;
}

// Most recently kept last.
std::list<Kept>& store() {
  static std::list<Kept> kept;
  return kept;
}

std::size_t cells_of(const dataset_pool::FrameList& frames) {
  std::size_t cells = 0;
  for (const auto& frame : frames)
    if (frame) cells += frame->rows() * frame->cols();
  return cells;
}

// Measures a state by its table cells alone: a frame of 1,000 rows and 20 columns counts 20,000. A
// raw frame counts only when it is another object than the entry's df.
std::size_t cells_of(const CarriedState& state) {
  std::size_t cells = 0;
  if (state.own_pool) {
    cells += cells_of(state.own_pool->frames());
    for (const auto& entry : state.own_pool->items())
      if (entry.raw_df && entry.raw_df != entry.df) cells += entry.raw_df->rows() * entry.raw_df->cols();
  }
  if (state.own_frames) cells += cells_of(*state.own_frames);
  return cells;
}

// All three must hold: young enough, same engine, same configuration. A watched object that has
// gone locks to null and so does not match a live one now in force.
bool still_valid(const Kept& kept, Clock::time_point now) {
  return now - kept.kept_at < kLifetime && kept.engine.lock() == hostkit::db::get_engine() &&
         kept.config.lock() == data_substrate::pn_obtain_config();
}

// Drops states past their life, then the oldest beyond the bounds. The
// store's lock is held.
void trim(std::list<Kept>& kept, Clock::time_point now) {
  // Outdated states go first, so their cells do not push out states that are still usable.
  std::size_t cells = 0;
  for (auto it = kept.begin(); it != kept.end();) {
    if (now - it->kept_at >= kLifetime) {
      it = kept.erase(it);
    } else {
      cells += it->cells;
      ++it;
    }
  }
  // The front is the oldest, because new states are appended. Three states of 900,000 cells make
  // 2,700,000, so the oldest goes and 1,800,000 stay. A single state above the cell bound is
  // dropped too, even one just added, which can leave the list empty.
  while (!kept.empty() && (kept.size() > kMostChats || cells > kMostCells)) {
    cells -= kept.front().cells;
    kept.pop_front();
  }
}

void add_field(std::string& out, const hostkit::Value& value) {
  // Each field with its kind and length: a null and an empty text differ,
  // and no text can pass for two fields.
  const std::string text = value.is_null() ? std::string() : value.to_text();
  // For a value whose kind has the number 5, the text "abc" gives "5:3:abc;".
  out += std::to_string(static_cast<int>(value.kind())) + ":" + std::to_string(text.size()) + ":" + text + ";";
}

// One sentence of a fingerprint: its fields in column order, then its latest
// answer's eid (null without one).
template <class Fields>
void add_sentence(std::string& out, const Fields& fields, const hostkit::Value& latest_answer) {
  // Both fingerprint functions write through here, which keeps their texts comparable; a change of
  // this format must reach both.
  for (const auto& value : fields) add_field(out, value);
  add_field(out, latest_answer);
  out += "|";
}

}  // namespace

std::string answered_sentences_fingerprint(hostkit::Session& session, long long chat_eid,
                                          const std::vector<hostkit::Record>& sentences) {
  std::string out;
  // No sentences give an empty fingerprint, without a query.
  if (sentences.empty()) return out;
  const auto& models = hostkit::host_models();
  const std::string answers = hostkit::db::quote_identifier(models.is_interpreted_as.table_name, session.dialect());
  const std::string chats = hostkit::db::quote_identifier(models.has_nl_sentence.table_name, session.dialect());
  // One statement text for every chat: prepared once.
  const auto latest = session.execute("SELECT eid_from, MAX(eid_to) FROM " + answers + " WHERE eid_from IN (SELECT eid_to FROM " +
                                          chats + " WHERE eid_from = :chat) GROUP BY eid_from",
                                      {{"chat", hostkit::Value(chat_eid)}});
  // Holds only sentences that have an answer; the loop below gives the others a null in that
  // place.
  std::map<long long, hostkit::Value> latest_of;
  for (const auto& row : latest.rows)
    if (row.size() == 2 && row[0].is_int()) latest_of[row[0].as_int()] = row[1];
  for (const auto& s : sentences) {
    const hostkit::Value& eid = s.get("eid");
    const auto found = eid.is_int() ? latest_of.find(eid.as_int()) : latest_of.end();
    add_sentence(out, s.values(), found == latest_of.end() ? hostkit::Value() : found->second);
  }
  return out;
}

// Reads the sentence fields afresh, together with the latest answers, in one statement. The given
// records serve only to check that the database still holds the same sentences; a different count
// or eid gives no fingerprint.
std::optional<std::string> stored_sentences_fingerprint(hostkit::Session& session, long long chat_eid,
                                                        const std::vector<hostkit::Record>& sentences) {
  const auto& models = hostkit::host_models();
  const hostkit::Model& model = models.NLSentence;
  const std::string dialect = session.dialect();
  const auto quoted = [&](const std::string& name) { return hostkit::db::quote_identifier(name, dialect); };
  // The record's columns in its model's order, as a select of the model reads
  // them, and the latest answer's eid last.
  std::string columns;
  for (const auto& column : model.columns) columns += "s." + quoted(column.name) + ", ";
  const auto rows = session.execute(
      "SELECT " + columns + "(SELECT MAX(a.eid_to) FROM " + quoted(models.is_interpreted_as.table_name) +
          " a WHERE a.eid_from = s." + quoted("eid") + ") FROM " + quoted(model.table_name) + " s WHERE s." +
          quoted("eid") + " IN (SELECT eid_to FROM " + quoted(models.has_nl_sentence.table_name) +
          " WHERE eid_from = :chat) ORDER BY s." + quoted("eid"),
      {{"chat", hostkit::Value(chat_eid)}});
  if (rows.rows.size() != sentences.size()) return std::nullopt;
  // Without an "eid" column this equals the number of columns, which the loop rejects before it is
  // used as an index.
  const std::size_t eid_at = static_cast<std::size_t>(
      std::find_if(model.columns.begin(), model.columns.end(), [](const auto& c) { return c.name == "eid"; }) -
      model.columns.begin());
  std::string out;
  for (std::size_t i = 0; i < sentences.size(); ++i) {
    // Rows and records are paired by position, so the records must come in ascending eid order,
    // like the query's rows.
    const auto& row = rows.rows[i];
    if (row.size() != model.columns.size() + 1 || eid_at >= model.columns.size() ||
        !(row[eid_at] == sentences[i].get("eid")))
      return std::nullopt;
    // The row carries one value more than the model has columns: the span leaves it out of the
    // fields, and it goes in as the latest answer.
    add_sentence(out, std::span(row.data(), model.columns.size()), row.back());
  }
  return out;
}

void keep_answered_chat(long long chat_eid, std::string fingerprint, CarriedState state) {
  Kept kept{.chat_eid = chat_eid,
            .fingerprint = std::move(fingerprint),
            .state = std::move(state),
            .engine = hostkit::db::get_engine(),
            .config = data_substrate::pn_obtain_config(),
            .kept_at = Clock::now()};
  // The cells are counted before the lock is taken, so other pages do not wait for it.
  kept.cells = cells_of(kept.state);
  std::lock_guard lock(store_mutex());
  auto& all = store();
  // Removal goes by chat alone, whatever the fingerprint, so a chat has at most one state in the
  // list.
  all.remove_if([&](const Kept& k) { return k.chat_eid == chat_eid; });
  all.push_back(std::move(kept));
  trim(all, Clock::now());
}

// A state under another fingerprint stays where it is and the caller gets nothing. On a match the
// entry is erased in either case: a valid state is moved out first, while an outdated one is
// dropped and the result is empty. Two pages asking for the same state therefore cannot both
// receive it.
std::optional<CarriedState> take_answered_chat(long long chat_eid, const std::string& fingerprint) {
  const auto now = Clock::now();
  std::lock_guard lock(store_mutex());
  auto& all = store();
  for (auto it = all.begin(); it != all.end(); ++it) {
    if (it->chat_eid != chat_eid || it->fingerprint != fingerprint) continue;
    std::optional<CarriedState> state;
    if (still_valid(*it, now)) state = std::move(it->state);
    all.erase(it);
    return state;
  }
  return std::nullopt;
}

// Empties the list under the lock; states already taken belong to their takers and are not
// touched.
void forget_answered_chats() {
  std::lock_guard lock(store_mutex());
  store().clear();
}

}  // namespace zembrota::answer_page
