#include "hostkit/session.h"

#include <algorithm>
#include <memory>
#include <mutex>

#include <fmt/format.h>

namespace hostkit {
namespace {

std::string column_list(const Model& model, const std::string& dialect) {
  std::string out;
  out.reserve(model.columns.size() * 24);
  for (size_t i = 0; i < model.columns.size(); ++i) {
    if (i) out += ", ";
    out += db::quote_identifier(model.columns[i].name, dialect);
  }
  return out;
}

Record to_record(const Model& model, const db::Row& row) {
  Record r(model);
  for (size_t i = 0; i < row.size() && i < r.values().size(); ++i) r.values()[i] = row[i];
  return r;
}

const ColumnDef& require_pk(const Model& model) {
  auto pk = model.primary_key();
  if (pk.empty()) throw std::invalid_argument(fmt::format("Model {} has no primary key", model.class_name));
  return *pk.front();
}

}  // namespace

Session::Session(std::shared_ptr<db::Engine> engine) : engine_(std::move(engine)) {}

Session::Session(std::shared_ptr<db::Engine> engine, std::unique_ptr<db::Connection> connection)
    : engine_(std::move(engine)), connection_(std::move(connection)) {}

Session::~Session() { close(); }

db::Connection& Session::connection() {
  if (!connection_ || connection_->closed()) connection_ = engine_->connect();
  return *connection_;
}

std::optional<Record> Session::get(const Model& model, const Value& pk) {
  auto dialect = this->dialect();
  const auto& key = require_pk(model);
  auto result = connection().execute(
      fmt::format("SELECT {} FROM {} WHERE {} = :pk", column_list(model, dialect),
                  db::quote_identifier(model.table_name, dialect), db::quote_identifier(key.name, dialect)),
      {{"pk", pk}});
  if (result.rows.empty()) return std::nullopt;
  return to_record(model, result.rows.front());
}

std::vector<Record> Session::select(const Model& model, std::string_view where, const db::Params& params) {
  auto dialect = this->dialect();
  std::string sql = fmt::format("SELECT {} FROM {}", column_list(model, dialect),
                                db::quote_identifier(model.table_name, dialect));
  if (!where.empty()) sql += fmt::format(" WHERE {}", where);
  if (auto pk = model.primary_key(); !pk.empty()) sql += " ORDER BY " + db::quote_identifier(pk.front()->name, dialect);
  auto result = connection().execute(sql, params);
  std::vector<Record> out;
  out.reserve(result.rows.size());
  for (const auto& row : result.rows) out.push_back(to_record(model, row));
  return out;
}

namespace {

// The INSERT text of a model, its parameter names and the columns they take,
// for one dialect and one choice of the key left to the database. The text is
// the same for every record of the model: it is kept, and made again only
// when the model at that address no longer has the table and column names it
// was made from (a model built for a while and dropped).
struct InsertText {
  const Model* model = nullptr;
  std::string dialect;
  std::ptrdiff_t generated = -1;  // the column left to the database, or -1
  std::string table_name;
  std::vector<std::string> column_names;
  std::string sql;
  std::vector<std::string> parameter_names;
  std::vector<size_t> parameter_columns;

  bool made_from(const Model& m, const std::string& d, std::ptrdiff_t g) const {
    if (model != &m || generated != g || dialect != d || table_name != m.table_name ||
        column_names.size() != m.columns.size())
      return false;
    for (size_t i = 0; i < column_names.size(); ++i)
      if (column_names[i] != m.columns[i].name) return false;
    return true;
  }
};

bool left_to_database(const ColumnDef& c, const Value& value) {
  return c.primary_key && c.kind == ColumnKind::Integer && value.is_null();
}

// Every integer key column the record leaves null is left out of the list; the
// last of them is the one read back.
InsertText make_insert_text(const Record& record, const std::string& dialect, std::ptrdiff_t generated) {
  const Model& model = record.model();
  InsertText out{&model, dialect, generated, model.table_name, {}, {}, {}, {}};
  std::string names, markers;
  names.reserve(model.columns.size() * 24);
  markers.reserve(model.columns.size() * 6);
  for (size_t i = 0; i < model.columns.size(); ++i) {
    const auto& c = model.columns[i];
    out.column_names.push_back(c.name);
    if (left_to_database(c, record.values()[i])) continue;
    std::string p = "p" + std::to_string(i);
    if (!names.empty()) names += ", ";
    names += db::quote_identifier(c.name, dialect);
    markers += markers.empty() ? ":" : ", :";
    markers += p;
    out.parameter_names.push_back(std::move(p));
    out.parameter_columns.push_back(i);
  }
  out.sql = fmt::format("INSERT INTO {} ({}) VALUES ({})", db::quote_identifier(model.table_name, dialect), names, markers);
  if (names.empty()) out.sql = fmt::format("INSERT INTO {} DEFAULT VALUES", db::quote_identifier(model.table_name, dialect));
  if (generated >= 0 && (dialect == "sqlite" || dialect == "postgresql"))
    out.sql += " RETURNING " + db::quote_identifier(model.columns[generated].name, dialect);
  return out;
}

// The key columns a record leaves null: how many, and the last of them.
struct NullKeys {
  size_t count = 0;
  std::ptrdiff_t last = -1;
};

NullKeys null_keys(const Record& record) {
  NullKeys out;
  const Model& model = record.model();
  for (size_t i = 0; i < model.columns.size(); ++i)
    if (left_to_database(model.columns[i], record.values()[i])) {
      ++out.count;
      out.last = static_cast<std::ptrdiff_t>(i);
    }
  return out;
}

// Kept for records that leave at most one key to the database (every model
// here); a record leaving several gets a text made for it alone. Shared by
// the process's threads (a connection is served by a thread of its own, so a
// text per thread would be made again for most asks), each text immutable
// once kept.
std::shared_ptr<const InsertText> insert_text(const Record& record, const std::string& dialect, const NullKeys& keys) {
  // A handful of models take inserts; the bound only guards against a
  // process that keeps building models of its own.
  constexpr size_t kMaxKept = 64;
  static std::mutex mutex;
  static std::vector<std::shared_ptr<const InsertText>> kept;
  const Model& model = record.model();
  if (keys.count > 1) return std::make_shared<const InsertText>(make_insert_text(record, dialect, keys.last));
  {
    std::lock_guard lock(mutex);
    for (const auto& text : kept)
      if (text->made_from(model, dialect, keys.last)) return text;
  }
  auto made = std::make_shared<const InsertText>(make_insert_text(record, dialect, keys.last));
  std::lock_guard lock(mutex);
  std::erase_if(kept, [&](const auto& text) {
    return text->model == &model && text->dialect == dialect && text->generated == keys.last;
  });
  if (kept.size() >= kMaxKept) kept.clear();
  kept.push_back(made);
  return made;
}

}  // namespace

void Session::insert(Record& record) {
  const Model& model = record.model();
  const std::string dialect = this->dialect();
  const NullKeys keys = null_keys(record);
  const std::ptrdiff_t generated = keys.last;
  const std::shared_ptr<const InsertText> kept = insert_text(record, dialect, keys);
  const InsertText& text = *kept;
  db::Params params;
  params.reserve(text.parameter_columns.size());
  for (size_t k = 0; k < text.parameter_columns.size(); ++k)
    params.push_back({text.parameter_names[k], record.values()[text.parameter_columns[k]]});
  if (generated >= 0 && (dialect == "sqlite" || dialect == "postgresql")) {
    auto result = connection().execute(text.sql, params);
    if (!result.rows.empty()) record.set(model.columns[generated].name, result.rows.front().front());
    return;
  }
  connection().execute(text.sql, params);
  if (generated >= 0) {
    auto id = connection().execute(dialect == "mysql" || dialect == "mariadb" ? "SELECT LAST_INSERT_ID()" : "SELECT @@IDENTITY");
    if (!id.rows.empty()) record.set(model.columns[generated].name, id.rows.front().front());
  }
}

namespace {

// Bound values per statement: well under the smallest limit of the databases
// we drive (SQLite's 32,766, PostgreSQL's and MariaDB's 65,535), and a
// statement text of a few hundred kilobytes at most.
constexpr size_t kValuesPerStatement = 2000;

// The generated key that `records` leave to the database, or none; throws
// when some set it and others do not.
const ColumnDef* key_left_to_database(const Model& model, const std::vector<Record>& records) {
  for (size_t i = 0; i < model.columns.size(); ++i) {
    const auto& c = model.columns[i];
    if (!c.primary_key || c.kind != ColumnKind::Integer) continue;
    size_t nulls = 0;
    for (const auto& r : records) nulls += r.values()[i].is_null() ? 1 : 0;
    if (nulls == 0) return nullptr;
    if (nulls != records.size())
      throw std::invalid_argument(fmt::format("insert_many: some {} records set their key and others do not", model.class_name));
    return &c;
  }
  return nullptr;
}

}  // namespace

void Session::insert_many(const Model& model, const std::vector<Record>& records) {
  if (records.empty()) return;
  for (const auto& r : records)
    if (&r.model() != &model)
      throw std::invalid_argument(fmt::format("insert_many: a {} record among {} records", r.model().class_name, model.class_name));
  const auto dialect = this->dialect();
  const ColumnDef* generated = key_left_to_database(model, records);
  // SQLite runs in this process: a statement per row has no round trip to
  // save, and one prepared INSERT run again is faster there than long
  // multi-row texts (the demo company: 0.4 s against 0.9 s).
  if (dialect == "sqlite") {
    for (auto r : records) insert(r);
    return;
  }
  std::vector<size_t> columns;
  std::string names;
  for (size_t i = 0; i < model.columns.size(); ++i) {
    if (&model.columns[i] == generated) continue;
    columns.push_back(i);
    names += (names.empty() ? "" : ", ") + db::quote_identifier(model.columns[i].name, dialect);
  }
  if (columns.empty()) {
    for (auto r : records) insert(r);
    return;
  }
  const std::string head = fmt::format("INSERT INTO {} ({}) VALUES ", db::quote_identifier(model.table_name, dialect), names);
  const size_t rows_per_statement = std::max<size_t>(1, kValuesPerStatement / columns.size());
  for (size_t start = 0; start < records.size(); start += rows_per_statement) {
    const size_t end = std::min(records.size(), start + rows_per_statement);
    std::string sql = head;
    db::Params params;
    params.reserve((end - start) * columns.size());
    for (size_t r = start; r < end; ++r) {
      sql += r > start ? ", (" : "(";
      for (size_t k = 0; k < columns.size(); ++k) {
        std::string name = fmt::format("p{}", params.size());
        sql += (k ? ", :" : ":") + name;
        params.emplace_back(std::move(name), records[r].values()[columns[k]]);
      }
      sql += ")";
    }
    connection().execute(sql, params);
  }
}

void Session::update(const Record& record) {
  const Model& model = record.model();
  auto dialect = this->dialect();
  const auto& key = require_pk(model);
  std::string sets;
  db::Params params;
  for (size_t i = 0; i < model.columns.size(); ++i) {
    const auto& c = model.columns[i];
    if (c.primary_key) continue;
    std::string p = fmt::format("p{}", i);
    sets += (sets.empty() ? "" : ", ") + db::quote_identifier(c.name, dialect) + " = :" + p;
    params.push_back({p, record.values()[i]});
  }
  params.push_back({"pk", record.pk()});
  if (sets.empty()) return;
  connection().execute(fmt::format("UPDATE {} SET {} WHERE {} = :pk", db::quote_identifier(model.table_name, dialect),
                                   sets, db::quote_identifier(key.name, dialect)),
                       params);
}

void Session::remove(const Record& record) {
  const Model& model = record.model();
  auto dialect = this->dialect();
  const auto& key = require_pk(model);
  connection().execute(fmt::format("DELETE FROM {} WHERE {} = :pk", db::quote_identifier(model.table_name, dialect),
                                   db::quote_identifier(key.name, dialect)),
                       {{"pk", record.pk()}});
}

db::Result Session::execute(std::string_view sql, const db::Params& params) { return connection().execute(sql, params); }

void Session::commit() {
  if (connection_ && !connection_->closed()) connection_->commit();
}

void Session::rollback() {
  if (connection_ && !connection_->closed()) connection_->rollback();
}

void Session::close() {
  if (connection_) connection_->close();
  connection_.reset();
}

namespace {

// Opens the connection's transaction when none is open, so that a savepoint
// nests in it (a savepoint outside a transaction would be the transaction).
void open_transaction(db::Connection& connection) {
  const std::string dialect = connection.dialect();
  if (dialect == "sqlite") {
    // Known open, BEGIN would only fail (an exception thrown for nothing).
    if (connection.in_transaction() == true) return;
    try {
      connection.execute("BEGIN");
    } catch (const db::DatabaseError&) {
      // One is open already.
    }
  } else if (dialect == "postgresql") {
    connection.execute("SELECT 1");  // the driver opens one before any statement
  }
  // MySQL/MariaDB and ODBC connections always run in a transaction.
}

}  // namespace

// One name for every savepoint: nested ones shadow the outer ones, and the
// statements stay the same text (kept prepared by the drivers).
Savepoint::Savepoint(Session& session) : session_(session), name_("pn_savepoint") {
  db::Connection& connection = session_.connection();
  open_transaction(connection);
  connection.execute("SAVEPOINT " + name_);
}

Savepoint::~Savepoint() {
  if (open_) rollback();
}

void Savepoint::release() {
  if (!open_) return;
  open_ = false;
  session_.connection().execute("RELEASE SAVEPOINT " + name_);
}

void Savepoint::rollback() noexcept {
  if (!open_) return;
  open_ = false;
  try {
    db::Connection& connection = session_.connection();
    connection.execute("ROLLBACK TO SAVEPOINT " + name_);
    connection.execute("RELEASE SAVEPOINT " + name_);
  } catch (const std::exception&) {
    // The transaction ended (rolled back by a failure): nothing to undo.
  }
}

std::unique_ptr<Session> get_session() { return std::make_unique<Session>(db::get_engine()); }

}  // namespace hostkit
