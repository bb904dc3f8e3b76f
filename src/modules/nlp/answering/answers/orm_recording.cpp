// The ORM branch of answer recording ("ORM SQL" and "SQL"), in the host's own
// database.
//
// Unlike a step-by-step write, the answer row, its sentence link and its
// connector link are written in ONE transaction, serialised within the
// process with the other recordings of the same record: an answer is never
// left without its sentence link, and a write that does not land (a failed
// statement, an update that reaches no row) rolls everything back and is
// raised as AnswerRecordingError instead of passing for a recorded answer.
//
// Two further rules keep answers apart and truthful:
//  - a sentence's recording only ever finds, updates or counts as duplicates
//    the answers linked from that sentence; a record that is not a sentence
//    only those answers that belong to no sentence at all, so no recording
//    overwrites another sentence's answer;
//  - after recording, the answer is linked to exactly the connector its query
//    ran on (a stale link to another connector is replaced); an unsaved
//    connector, such as the host's own database, or none, leaves it linked to
//    no connector.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "hostkit/db.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/answering/answers/answers.h"
#include "modules/nlp/answering/answers/recording_detail.h"
#include "modules/nlp/platform/data_substrate/executors.h"

namespace zembrota::sro_query_builder::answers_detail {
namespace {

namespace sql = hostkit::sql;
using hostkit::Record;
using hostkit::Value;

hostkit::DateTime now_utc() {
  const auto since_epoch =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch());
  return hostkit::DateTime(std::chrono::duration_cast<std::chrono::microseconds>(since_epoch));
}

// Two recordings need to see each other's answer only when they find answers
// in the same pool: a sentence's own answers, or the answers of no sentence.
// So recordings of different sentences need not wait for one another: the
// lock is one of a few, chosen by the sentence; every record that is not a
// sentence shares one. Two sentences sharing a lock only wait needlessly.
constexpr std::size_t kRecordingLocks = 16;

std::mutex& recording_mutex(std::size_t index) {
  static std::mutex locks[kRecordingLocks];
  return locks[index];
}

std::size_t recording_lock_index(const PreparedAnswer& answer) {
  if (!answer.entity_is_nlsentence || !answer.entity) return 0;
  const Value& eid = answer.entity->get("eid");
  if (!eid.is_int()) return 0;
  return static_cast<std::size_t>(static_cast<std::uint64_t>(eid.as_int()) % kRecordingLocks);
}

// The session of the AnswerRecordingTransaction open on this thread, if any,
// and its hold on the recording lock, taken when its recording starts.
thread_local hostkit::Session* t_recording_session = nullptr;
thread_local std::unique_lock<std::mutex>* t_recording_lock = nullptr;

// Takes the lock of `answer` for the open transaction at its first
// recording; false when the transaction holds another one. A transaction
// records one answer: one that went on to a record under another lock could
// not take it without risking a deadlock with a transaction holding that lock
// and waiting for this one.
bool lock_for_transaction(std::unique_lock<std::mutex>& lock, const PreparedAnswer& answer) {
  std::mutex& wanted = recording_mutex(recording_lock_index(answer));
  if (lock.owns_lock()) return lock.mutex() == &wanted;
  lock = std::unique_lock(wanted);
  return true;
}

sql::Expr column(const sql::Entity& entity, std::string_view name) { return *entity.column(name); }

sql::Expr equals(const sql::Entity& entity, std::string_view name, Value value) {
  return sql::compare(column(entity, name), sql::CompareOp::Eq, sql::literal(std::move(value)));
}

// The saved id of a record: a non-zero integer, else none.
std::optional<std::int64_t> saved_eid(const Record* record) {
  if (!record) return std::nullopt;
  const Value& eid = record->get("eid");
  if (eid.is_int() && eid.as_int() != 0) return eid.as_int();
  return std::nullopt;
}

class OrmAnswerWriter {
 public:
  explicit OrmAnswerWriter(const PreparedAnswer& answer)
      : a_(answer), models_(hostkit::host_models()), answers_(models_.NLAnswer) {}

  std::optional<Record> record(hostkit::Session& session) {
    conn_ = &session.connection();
    std::optional<Record> stored;
    if (!any_answer_to_find_again()) {
      if (a_.insert_db_query) stored = insert(session);
    } else if (auto existing = first_answer(/*compare_labels=*/true)) {
      stored = update(*existing);
    } else if (a_.insert_db_query && !first_answer(/*compare_labels=*/false)) {
      stored = insert(session);
    }
    if (stored) link_to_connector(session, *stored);
    return stored;
  }

 private:
  // The answers that this recording may find again: those of the sentence, or,
  // for a record that is not a sentence, those that belong to no sentence.
  sql::Select answers_of_this_record() const {
    sql::Select select({answers_});
    const sql::Entity link(models_.is_interpreted_as, "sentence_link");
    if (a_.entity_is_nlsentence) {
      select.join(link, sql::compare(column(link, "eid_to"), sql::CompareOp::Eq, column(answers_, "eid")));
      select.where(equals(link, "eid_from", sentence_eid()));
    } else {
      sql::Select any_sentence({link});
      any_sentence.where(sql::compare(column(link, "eid_to"), sql::CompareOp::Eq, column(answers_, "eid")));
      select.where(sql::not_(sql::exists(any_sentence)));
    }
    return select;
  }

  // What both look-ups below compare: language, dialect and action.
  void where_same_kind_of_answer(sql::Select& select) const {
    select.where(equals(answers_, "nl_sentence_language", a_.locale));
    select.where(equals(answers_, "db_query_dialect", a_.dialect));
    select.where(equals(answers_, "action_to_execute", a_.action_json));
  }

  // Whether either look-up below would find anything: a sentence answered for
  // the first time has no answer to update and none that a new one would
  // repeat, and one statement tells so instead of two.
  bool any_answer_to_find_again() const {
    sql::Select select = answers_of_this_record();
    where_same_kind_of_answer(select);
    select.where(sql::or_({sql::and_({equals(answers_, "nl_answer_name", a_.sentence_text),
                                      equals(answers_, "nl_answer_labels", a_.labels_json)}),
                           equals(answers_, "nl_sentence", a_.sentence_text)}));
    select.limit(1);
    return !sql::execute(*conn_, sql::Statement(select)).rows.empty();
  }

  // The lookup of the answer to update (labels compared) or the duplicate
  // guard (labels not compared); the oldest match first.
  std::optional<Record> first_answer(bool compare_labels) const {
    sql::Select select = answers_of_this_record();
    select.where(equals(answers_, compare_labels ? "nl_answer_name" : "nl_sentence", a_.sentence_text));
    where_same_kind_of_answer(select);
    if (compare_labels) select.where(equals(answers_, "nl_answer_labels", a_.labels_json));
    select.order_by(column(answers_, "eid").asc()).limit(1);
    auto records = sql::execute(*conn_, sql::Statement(select)).records();
    if (records.empty()) return std::nullopt;
    return records.front();
  }

  void write_fields(Record& answer) const {
    answer.set("nl_answer_name", a_.sentence_text);
    answer.set("nl_sentence", a_.sentence_text);
    answer.set("nl_answer_description", a_.sentence_text);
    answer.set("nl_sentence_language", a_.locale);
    answer.set("db_query_dialect", a_.dialect);
    answer.set("db_query_string", a_.query_text);
    answer.set("action_to_execute", a_.action_json);
    answer.set("nl_answer_labels", a_.labels_json);
    answer.set("nl_answer_content_json", a_.content_json);
  }

  Record update(Record existing) const {
    write_fields(existing);
    sql::Update update(answers_.model());
    for (const char* field : {"nl_answer_name", "nl_sentence", "nl_answer_description", "nl_sentence_language",
                              "db_query_dialect", "db_query_string", "action_to_execute", "nl_answer_labels",
                              "nl_answer_content_json"})
      update.set(field, existing.get(field));
    update.where(equals(answers_, "eid", existing.get("eid")));
    const auto result = sql::execute(*conn_, sql::Statement(update));
    if (result.rowcount != 1)
      throw AnswerRecordingError("the update of NLAnswer " + std::to_string(existing.get("eid").as_int()) +
                                 " reached " + std::to_string(result.rowcount) + " rows");
    return existing;
  }

  Record insert(hostkit::Session& session) const {
    Record answer(answers_.model());
    write_fields(answer);
    answer.set("creation_date", Value(now_utc()));
    session.insert(answer);
    if (!saved_eid(&answer)) throw AnswerRecordingError("the new NLAnswer received no eid");
    if (a_.entity_is_nlsentence) {
      Record link(models_.is_interpreted_as);
      link.set("eid_from", sentence_eid());
      link.set("eid_to", answer.get("eid"));
      session.insert(link);
    }
    return answer;
  }

  Value sentence_eid() const {
    const Value& eid = a_.entity->get("eid");
    if (eid.is_null()) throw AnswerRecordingError("the sentence being answered has no eid");
    return eid;
  }

  // The connector the query ran on, when it is a saved, registered connector.
  std::optional<std::int64_t> registered_connector() const {
    const auto eid = saved_eid(a_.DbConnector_entity);
    if (!eid) return std::nullopt;
    const sql::Entity connectors(models_.DbConnector);
    sql::Select select({connectors});
    select.where(equals(connectors, "eid", *eid));
    if (sql::execute(*conn_, sql::Statement(select)).rows.empty()) return std::nullopt;
    return eid;
  }

  void link_to_connector(hostkit::Session& session, const Record& answer) const {
    const auto connector = registered_connector();
    const sql::Entity links(models_.connects_via_db_connection);
    sql::Delete stale(models_.connects_via_db_connection);
    stale.where(equals(links, "eid_from", answer.get("eid")));
    if (connector) stale.where(sql::compare(column(links, "eid_to"), sql::CompareOp::Ne, sql::literal(*connector)));
    sql::execute(*conn_, sql::Statement(stale));
    if (!connector) return;
    sql::Select existing({links});
    existing.where(equals(links, "eid_from", answer.get("eid")));
    existing.where(equals(links, "eid_to", *connector));
    if (!sql::execute(*conn_, sql::Statement(existing)).rows.empty()) return;
    Record link(models_.connects_via_db_connection);
    link.set("eid_from", answer.get("eid"));
    link.set("eid_to", *connector);
    session.insert(link);
  }

  const PreparedAnswer& a_;
  const hostkit::HostModels& models_;
  const sql::Entity answers_;
  hostkit::db::Connection* conn_ = nullptr;
};

void roll_back_quietly(hostkit::Session& session) {
  try {
    session.rollback();
  } catch (...) {
  }
}

// Called while `e` is being handled: an AnswerRecordingError goes on as it is.
[[noreturn]] void raise_as_recording_error(const std::exception& e) {
  if (dynamic_cast<const AnswerRecordingError*>(&e)) throw;
  throw AnswerRecordingError(std::string("the answer was not recorded: ") + e.what());
}

// Inside an AnswerRecordingTransaction, whose owner commits.
std::optional<Record> record_in_open_transaction(const PreparedAnswer& answer, hostkit::Session& session) {
  try {
    return OrmAnswerWriter(answer).record(session);
  } catch (const std::exception& e) {
    roll_back_quietly(session);
    raise_as_recording_error(e);
  }
}

}  // namespace

std::optional<Record> record_answer_through_orm(const PreparedAnswer& answer) {
  if (t_recording_session) {
    if (t_recording_lock && !lock_for_transaction(*t_recording_lock, answer)) {
      roll_back_quietly(*t_recording_session);
      throw AnswerRecordingError("one recording transaction records the answer of one record");
    }
    return record_in_open_transaction(answer, *t_recording_session);
  }
  std::lock_guard lock(recording_mutex(recording_lock_index(answer)));
  const hostkit::db::FoldsLeftToOthers folds;  // others wait on the lock meanwhile
  std::unique_ptr<hostkit::Session> session;
  try {
    session = hostkit::get_session();
    auto stored = OrmAnswerWriter(answer).record(*session);
    session->commit();
    session->close();
    return stored;
  } catch (const std::exception& e) {
    if (session) {
      roll_back_quietly(*session);
      try {
        session->close();
      } catch (...) {
      }
    }
    raise_as_recording_error(e);
  }
}

}  // namespace zembrota::sro_query_builder::answers_detail

namespace zembrota::sro_query_builder {

struct AnswerRecordingTransaction::Joined {
  explicit Joined(hostkit::Session& session) : stamps(session) {}
  data_substrate::StampsInSession stamps;
};

AnswerRecordingTransaction::AnswerRecordingTransaction()
    : lock_(),
      session_(hostkit::get_session()),
      joined_(std::make_unique<Joined>(*session_)) {
  answers_detail::t_recording_session = session_.get();
  answers_detail::t_recording_lock = &lock_;
}

AnswerRecordingTransaction::~AnswerRecordingTransaction() {
  answers_detail::t_recording_session = nullptr;
  answers_detail::t_recording_lock = nullptr;
  joined_.reset();
  if (!session_) return;
  try {
    session_->rollback();
    session_->close();
  } catch (...) {
  }
}

void AnswerRecordingTransaction::commit() {
  answers_detail::t_recording_session = nullptr;
  answers_detail::t_recording_lock = nullptr;
  joined_.reset();
  auto session = std::move(session_);
  try {
    session->commit();
    session->close();
  } catch (const std::exception& e) {
    answers_detail::roll_back_quietly(*session);
    answers_detail::raise_as_recording_error(e);
  }
}

}  // namespace zembrota::sro_query_builder
