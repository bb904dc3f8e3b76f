/*
 * Keeps the process-wide store of table descriptions, the records shaped by them, and the SQL text
 * derived from them. register_model() fills the store under an exclusive lock; lookups take a
 * shared lock and hand out pointers into it, which stay valid after the lock is released.
 * Statement builders walk the models in registration order, so a model has to be registered after
 * its bases and after the tables its foreign keys name. They only return SQL; running it is left
 * to the caller.
 */
#include "hostkit/models.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <stdexcept>

#include <fmt/format.h>

#include "hostkit/db.h"
#include "hostkit/generations.h"
#include "hostkit/i18n.h"

namespace hostkit {
namespace {

// Models live in a deque so references handed out stay valid as more are added.
struct ModelStore {
  // Exclusive for register_model(), shared for the lookups. It is not recursive, so code holding
  // it must not call another function here that locks the store.
  std::shared_mutex mutex;
  std::deque<Model> models;
};

// A function-local static exists from its first use, so models can also be registered while other
// files' statics are still being initialised.
ModelStore& store() {
  static ModelStore s;
  return s;
}

// Goes up by one with each successful registration, replacements included, so a changed number
// tells that something derived from the models may be stale.
std::atomic<std::uint64_t> g_models_generation{0};

// Record::get() and Record::pk() return references, so their "nothing there" answer needs an
// object that outlives the call.
const Value& null_value() {
  static const Value v;
  return v;
}

}  // namespace

const ColumnDef* Model::column(std::string_view name) const {
  for (const auto& c : columns)
    if (c.name == name) return &c;
  return nullptr;
}

// The index also addresses a Record's values, which are laid out in column order; -1 means no such
// column.
int Model::column_index(std::string_view name) const {
  for (size_t i = 0; i < columns.size(); ++i)
    if (columns[i].name == name) return static_cast<int>(i);
  return -1;
}

std::vector<const ColumnDef*> Model::primary_key() const {
  std::vector<const ColumnDef*> pk;
  for (const auto& c : columns)
    if (c.primary_key) pk.push_back(&c);
  return pk;
}

// Adds a model or replaces the one of the same class name. The bases are checked first, so an
// unknown base throws with the store and the generation unchanged.
const Model& register_model(Model model) {
  auto& s = store();
  std::unique_lock lock(s.mutex);
  for (const auto& base : model.bases) {
    bool found = false;
    for (const auto& m : s.models) found = found || m.class_name == base;
    if (!found) throw std::invalid_argument(fmt::format("Model {}: unknown base model {}", model.class_name, base));
  }
  for (auto& m : s.models) {
    if (m.class_name == model.class_name) {
      // Overwritten in place: references handed out earlier show the new definition, and the model
      // keeps its position. Registering A, B and A again leaves A, B with the generation raised by
      // 3.
      m = std::move(model);
      ++g_models_generation;
      return m;
    }
  }
  s.models.push_back(std::move(model));
  ++g_models_generation;
  return s.models.back();
}

std::uint64_t models_generation() { return g_models_generation.load(); }

std::vector<const Model*> all_models() {
  auto& s = store();
  std::shared_lock lock(s.mutex);
  std::vector<const Model*> out;
  for (const auto& m : s.models) out.push_back(&m);
  return out;
}

std::vector<const Model*> direct_subclasses(std::string_view class_name) {
  auto& s = store();
  std::shared_lock lock(s.mutex);
  std::vector<const Model*> out;
  for (const auto& m : s.models) {
    // "SQLModel" stands for the root of the hierarchy and need not be registered: its direct
    // subclasses are the models that name no base.
    if (class_name == "SQLModel" ? m.bases.empty() : false) {
      out.push_back(&m);
      continue;
    }
    for (const auto& b : m.bases)
      if (b == class_name) {
        out.push_back(&m);
        break;
      }
  }
  return out;
}

const Model* find_model(std::string_view class_name) {
  auto& s = store();
  std::shared_lock lock(s.mutex);
  for (const auto& m : s.models)
    if (m.class_name == class_name) return &m;
  return nullptr;
}

const Model* find_model_by_table(std::string_view table_name) {
  auto& s = store();
  std::shared_lock lock(s.mutex);
  for (const auto& m : s.models)
    if (m.has_table() && m.table_name == table_name) return &m;
  return nullptr;
}

// Null means the relationship has no link table; a link that is named but not registered throws,
// so the two cases can't be confused. The class name is tried before the table name.
const Model* link_model_of(const Relationship& rel) {
  if (rel.secondary.empty()) return nullptr;
  const Model* link = find_model(rel.secondary);
  if (!link) link = find_model_by_table(rel.secondary);
  if (!link) throw std::invalid_argument("Link model '" + rel.secondary + "' is not registered");
  return link;
}

// Keeps a pointer to the model, not a copy, so the model must outlive the record. Columns without
// a default start as a default-constructed Value.
Record::Record(const Model& model) : model_(&model), values_(model.columns.size()) {
  for (size_t i = 0; i < model.columns.size(); ++i)
    if (model.columns[i].default_value) values_[i] = *model.columns[i].default_value;
}

// An unknown column reads as null instead of throwing, which lets build_model_str_label() try
// names the model may not have. set() is strict and throws.
const Value& Record::get(std::string_view column) const {
  int i = model_->column_index(column);
  return i < 0 ? null_value() : values_[static_cast<size_t>(i)];
}

void Record::set(std::string_view column, Value value) {
  int i = model_->column_index(column);
  if (i < 0) throw std::out_of_range(fmt::format("{} has no column '{}'", model_->class_name, column));
  values_[static_cast<size_t>(i)] = std::move(value);
}

// For a composite key this is the first key column's value alone.
const Value& Record::pk() const {
  for (size_t i = 0; i < model_->columns.size(); ++i)
    if (model_->columns[i].primary_key) return values_[i];
  return null_value();
}

ColumnDef eid_column() {
  ColumnDef c;
  c.name = "eid";
  c.kind = ColumnKind::Integer;
  c.type_name = "Integer";
  c.primary_key = true;
  c.nullable = false;
  c.label = "Id";
  c.label_es = "Id";
  return c;
}

std::string get_pk_field_name(const Model& model) {
  auto pk = model.primary_key();
  return pk.empty() ? std::string() : pk.front()->name;
}

namespace {
// The order is the priority in build_model_str_label(); model_str_label_columns() uses the list
// for membership only.
const char* const kPreferredLabelColumns[] = {"name", "title", "full_name", "company_name", "product_name"};

// The length check keeps the subtraction from wrapping round on short names. "mechanism_name"
// matches; "result_entity_name_picker" and plain "name" do not.
bool is_a_name_column(const ColumnDef& c) {
  return !c.primary_key && c.name.size() >= 5 && c.name.compare(c.name.size() - 5, 5, "_name") == 0;
}
}  // namespace

// Indexes of the columns build_model_str_label() may read, so a title can be made without loading
// the rest. Keep the two in step. For columns eid, mechanism_name, mechanism_description the
// answer is {0, 1}.
std::vector<std::size_t> model_str_label_columns(const Model& model) {
  std::vector<std::size_t> out;
  auto add = [&](std::size_t i) {
    if (std::find(out.begin(), out.end(), i) == out.end()) out.push_back(i);
  };
  const auto pk = model.primary_key();
  // Compares addresses: primary_key() returns pointers into this same columns vector.
  for (std::size_t i = 0; i < model.columns.size(); ++i)
    if (!pk.empty() && &model.columns[i] == pk.front()) add(i);
  for (std::size_t i = 0; i < model.columns.size(); ++i) {
    const ColumnDef& c = model.columns[i];
    const bool preferred = std::any_of(std::begin(kPreferredLabelColumns), std::end(kPreferredLabelColumns),
                                       [&](const char* key) { return c.name == key; });
    if (preferred || is_a_name_column(c)) add(i);
  }
  return out;
}

namespace {

// A cell's text when it has one to show: titles are made for every record a
// result names, so a text cell is read where it is before it is copied.
std::optional<std::string> shown_label_text(const Value& v) {
  if (v.is_null()) return std::nullopt;
  if (v.is_text()) return v.as_text().empty() ? std::nullopt : std::optional<std::string>(v.as_text());
  std::string text = v.to_text();
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace

// Takes the first non-empty text: preferred columns in list order, then "_name" columns in model
// order, then model name and key. With name empty and title "Report" the label is "Report"; with
// nothing filled in, a mechanism with id 7 is "Mechanism #7", or "Mecanismo #7" in Spanish.
std::string build_model_str_label(const Record& record) {
  const Model& m = record.model();
  for (const char* key : kPreferredLabelColumns)
    if (auto text = shown_label_text(record.get(key))) return std::move(*text);
  for (const auto& c : m.columns) {
    if (!is_a_name_column(c)) continue;
    if (auto text = shown_label_text(record.get(c.name))) return std::move(*text);
  }
  // A record without a title by its model's name, in Spanish on a Spanish page.
  const std::string model_name = get_request_locale() == "es" && !m.label_es.empty() ? m.label_es : m.class_name;
  return model_name + " #" + record.pk().to_text();
}

namespace {

// Expects "mysql" for MariaDB too; callers translate the name first, as "mariadb" would match none
// of the MySQL cases here.
std::string sql_type(const ColumnDef& c, const std::string& dialect) {
  switch (c.kind) {
    case ColumnKind::Integer: return dialect == "postgresql" || dialect == "mysql" ? "BIGINT" : "INTEGER";
    case ColumnKind::Real: return dialect == "postgresql" ? "DOUBLE PRECISION" : "DOUBLE";
    case ColumnKind::Boolean: return "BOOLEAN";
    case ColumnKind::Date: return "DATE";
    case ColumnKind::DateTime: return dialect == "postgresql" ? "TIMESTAMP" : "DATETIME";
    // PostgreSQL's VARCHAR has no length limit, as the host's models make it:
    // answer contents and queries are far longer than 255 characters.
    case ColumnKind::Text:
      // MySQL requires a length for VARCHAR, PostgreSQL does not.
      if (c.type_name != "VARCHAR" || dialect == "sqlite") return "TEXT";
      return dialect == "postgresql" ? "VARCHAR" : "VARCHAR(255)";
  }
  return "TEXT";
}

}  // namespace

// The table name is a parameter of its own, so a model's layout can be created under another name;
// foreign keys still point to the tables the model states. An existing table is left as it is, and
// add_column_statements() supplies columns it lacks.
std::string create_table_statement(const Model& m, const std::string& url_dialect, const std::string& table_name) {
  // A MariaDB server takes MySQL's statements.
  const std::string dialect = url_dialect == "mariadb" ? "mysql" : url_dialect;
  std::string sql = "CREATE TABLE IF NOT EXISTS " + db::quote_identifier(table_name, dialect) + " (";
  bool first = true;
  auto pk = m.primary_key();
  for (const auto& c : m.columns) {
    if (!first) sql += ", ";
    first = false;
    sql += db::quote_identifier(c.name, dialect) + " ";
    // Only a sole integer key numbers itself. The columns of a composite key get plain types and
    // are joined in one PRIMARY KEY clause below.
    bool auto_pk = pk.size() == 1 && c.primary_key && c.kind == ColumnKind::Integer;
    // SQLite gives a new row the highest id plus one unless the table asks
    // for AUTOINCREMENT: the id of the last record deleted would be given
    // again, and an old link would open another record.
    if (auto_pk && dialect == "sqlite")
      sql += "INTEGER PRIMARY KEY AUTOINCREMENT";
    else if (auto_pk && dialect == "postgresql")
      sql += "BIGSERIAL PRIMARY KEY";
    else if (auto_pk && dialect == "mysql")
      sql += "BIGINT AUTO_INCREMENT PRIMARY KEY";
    else
      sql += sql_type(c, dialect);
    if (!c.nullable && !c.primary_key) sql += " NOT NULL";
  }
  if (pk.size() > 1) {
    sql += ", PRIMARY KEY (";
    for (size_t i = 0; i < pk.size(); ++i) sql += (i ? ", " : "") + db::quote_identifier(pk[i]->name, dialect);
    sql += ")";
  }
  for (const auto& unique : m.unique_columns) {
    sql += ", UNIQUE (";
    for (size_t i = 0; i < unique.size(); ++i) sql += (i ? ", " : "") + db::quote_identifier(unique[i], dialect);
    sql += ")";
  }
  for (const auto& c : m.columns) {
    if (c.foreign_key.empty()) continue;
    // Split at the first dot: "pn_mechanism.eid" gives table "pn_mechanism" and column "eid".
    auto dot = c.foreign_key.find('.');
    sql += ", FOREIGN KEY (" + db::quote_identifier(c.name, dialect) + ") REFERENCES " +
           db::quote_identifier(c.foreign_key.substr(0, dot), dialect) + " (" +
           db::quote_identifier(c.foreign_key.substr(dot + 1), dialect) + ")";
  }
  sql += ")";
  return sql;
}

std::vector<std::string> create_table_statements(const std::string& url_dialect,
                                                 const std::function<bool(const Model&)>& include) {
  std::vector<std::string> out;
  // all_models() returns a copy of the list and has released the lock, so `include` may itself
  // look up models. An empty `include` admits all models that have a table.
  for (const Model* m : all_models()) {
    if (!m->has_table() || (include && !include(*m))) continue;
    out.push_back(create_table_statement(*m, url_dialect, m->table_name));
  }
  return out;
}

std::vector<std::string> create_index_statements(const std::string& url_dialect,
                                                 const std::function<bool(const Model&)>& include) {
  std::vector<std::string> out;
  // MySQL's InnoDB indexes foreign key columns by itself; SQLite and PostgreSQL do not.
  if (url_dialect != "sqlite" && url_dialect != "postgresql") return out;
  for (const Model* m : all_models()) {
    if (!m->has_table() || (include && !include(*m))) continue;
    for (const auto& c : m->columns) {
      if (c.foreign_key.empty()) continue;
      // The table name is part of the index name, as in "results_in_eid_from_idx", because index
      // names share one namespace across tables.
      out.push_back("CREATE INDEX IF NOT EXISTS " + db::quote_identifier(m->table_name + "_" + c.name + "_idx", url_dialect) +
                    " ON " + db::quote_identifier(m->table_name, url_dialect) + " (" +
                    db::quote_identifier(c.name, url_dialect) + ")");
    }
  }
  return out;
}

std::vector<std::string> add_column_statements(const Model& model, const std::vector<std::string>& present,
                                               const std::string& url_dialect) {
  const std::string dialect = url_dialect == "mariadb" ? "mysql" : url_dialect;
  std::vector<std::string> out;
  for (const auto& c : model.columns) {
    // Names are compared exactly, case included. Key columns are skipped, as a key is made with
    // its table.
    if (c.primary_key || std::find(present.begin(), present.end(), c.name) != present.end()) continue;
    // The bare type, without NOT NULL: rows already in the table have no value for the new column.
    // Unique and foreign key constraints are not added here either.
    out.push_back("ALTER TABLE " + db::quote_identifier(model.table_name, dialect) + " ADD COLUMN " +
                  db::quote_identifier(c.name, dialect) + " " + sql_type(c, dialect));
  }
  return out;
}

}  // namespace hostkit
