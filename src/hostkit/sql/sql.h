// hostkit::sql: the host's small ORM statement builder.
//
// Statements (select, insert, update, delete, union) are built from model
// entities, columns, literal values, named parameters, SQL function calls, raw
// fragments and boolean combinations, then rendered per dialect (SQLite,
// PostgreSQL, MySQL/MariaDB; other dialects get the SQLite/PostgreSQL form).
//
// Two rules hold for every rendered statement:
// - identifiers (tables, aliases, columns, labels) are quoted by the dialect's
//   rule, with embedded quote characters doubled;
// - values are never written into the SQL text: a literal becomes a bound
//   parameter of the compiled statement, and a named parameter takes its value
//   (or, when expanding, its list of values) at execution.
// Function names must be plain identifiers. Raw fragments are the one way to
// put SQL text into a statement; they are for the system's own SQL, never for
// outside input.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/models.h"

namespace hostkit::sql {

namespace detail {
struct Node;
struct SelectData;
}  // namespace detail

class Expr;
class Select;

// A model's table in a statement, optionally under an alias (so that one
// model can take part twice).
class Entity {
 public:
  explicit Entity(const Model& model, std::string alias = {});
  const Model& model() const { return *model_; }
  const std::string& alias() const { return alias_; }
  // The name columns are qualified with: the alias, else the table name.
  const std::string& sql_name() const { return alias_.empty() ? model_->table_name : alias_; }
  // Same table under the same alias (or both unaliased).
  bool same_as(const Entity& other) const;
  // The column of exactly that name, or no value.
  std::optional<Expr> column(std::string_view name) const;
  // The relationship of exactly that name, or null.
  const Relationship* relationship(std::string_view name) const;

 private:
  const Model* model_;
  std::string alias_;
};

enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Like, ILike, Is, IsNot };

// An SQL expression: immutable and cheap to copy (shared).
class Expr {
 public:
  explicit Expr(std::shared_ptr<const detail::Node> node) : node_(std::move(node)) {}
  const detail::Node& node() const { return *node_; }

  // `expr AS name` in a select list (elsewhere the expression itself).
  Expr label(std::string name) const;
  // Ordering terms for ORDER BY.
  Expr asc() const;
  Expr desc() const;

 private:
  std::shared_ptr<const detail::Node> node_;
};

// A constant value, bound as a parameter of the compiled statement.
Expr literal(Value value);
// A named parameter whose value comes at execution.
Expr bindparam(std::string name);
// A named parameter whose value at execution is a list (db::list_param): each
// member becomes one entry of an IN list.
Expr expanding_bindparam(std::string name);
// `name(args...)`. Throws std::invalid_argument unless `name` is a plain
// identifier (letters, digits, underscores; not starting with a digit).
Expr func(std::string name, std::vector<Expr> args);
// An SQL fragment used as written; ":name" inside it is a named parameter.
Expr raw(std::string text);

// Comparisons. Comparing with a null literal (Eq, Ne, Is, IsNot) gives IS NULL
// or IS NOT NULL; ILike is ILIKE on PostgreSQL and lower() LIKE lower() elsewhere.
Expr compare(Expr left, CompareOp op, Expr right);
// `left IN (values...)`; an empty list is never true. `negate` gives NOT IN.
Expr in(Expr left, std::vector<Value> values, bool negate = false);
// `left IN (:param)` with an expanding parameter (or any expression).
Expr in(Expr left, Expr list, bool negate = false);
Expr not_(Expr operand);
Expr and_(std::vector<Expr> operands);  // one operand stands alone
Expr or_(std::vector<Expr> operands);
// EXISTS over a select. Tables that the enclosing select also reads are taken
// from the enclosing row (correlation), as long as the subquery keeps a table;
// an inner join of the subquery to such a table (a relationship that leads
// back to the enclosing row) becomes a condition on that row.
Expr exists(Select subquery);

enum class JoinType { Inner, LeftOuter };

class Select {
 public:
  // One entry of the select list: a whole entity (all its columns) or an expression.
  using Item = std::variant<Entity, Expr>;

  explicit Select(std::vector<Item> items);

  // The first FROM entry (entities referenced only by columns are added after
  // the explicit entries, without a join condition).
  Select& select_from(Entity entity);
  // Joins along a relationship of `left`: its target model (through the link
  // table when the relationship has one) with the relationship's condition.
  // Throws std::invalid_argument when `left` has no relationship of that name.
  Select& join(const Entity& left, std::string_view relationship, JoinType type = JoinType::Inner);
  // Joins `target` on an explicit condition.
  Select& join(Entity target, Expr on, JoinType type = JoinType::Inner);
  Select& where(Expr criterion);   // criteria are joined by AND
  Select& group_by(Expr expr);
  Select& having(Expr criterion);  // criteria are joined by AND
  Select& order_by(Expr ordering);
  Select& limit(long long n);
  Select& offset(long long n);
  Select& distinct(bool on = true);
  // Compound selects: this select (with its ordering and limits) first, then
  // each member in the order added.
  Select& union_(Select member);
  Select& union_all(Select member);

  const std::vector<Item>& items() const;
  bool is_compound() const;
  std::optional<long long> current_limit() const;
  // The model whose records the rows are: set when the only select entry is a
  // whole entity and there is no union.
  const Model* entity_model() const;
  const detail::SelectData& data() const { return *data_; }

 private:
  detail::SelectData& mutable_data();
  std::shared_ptr<detail::SelectData> data_;
};

class Insert {
 public:
  explicit Insert(const Model& model) : model_(&model) {}
  // Throws std::out_of_range for a column the model lacks.
  Insert& value(const std::string& column, Value v);
  const Model& model() const { return *model_; }
  const std::vector<std::pair<std::string, Value>>& values() const { return values_; }

 private:
  const Model* model_;
  std::vector<std::pair<std::string, Value>> values_;
};

class Update {
 public:
  explicit Update(const Model& model) : model_(&model) {}
  // Throws std::out_of_range for a column the model lacks.
  Update& set(const std::string& column, Expr value);
  Update& set(const std::string& column, Value value) { return set(column, literal(std::move(value))); }
  Update& where(Expr criterion);
  const Model& model() const { return *model_; }
  Entity entity() const { return Entity(*model_); }
  const std::vector<std::pair<std::string, Expr>>& assignments() const { return assignments_; }
  const std::vector<Expr>& criteria() const { return criteria_; }

 private:
  const Model* model_;
  std::vector<std::pair<std::string, Expr>> assignments_;
  std::vector<Expr> criteria_;
};

class Delete {
 public:
  explicit Delete(const Model& model) : model_(&model) {}
  Delete& where(Expr criterion);
  const Model& model() const { return *model_; }
  Entity entity() const { return Entity(*model_); }
  const std::vector<Expr>& criteria() const { return criteria_; }

 private:
  const Model* model_;
  std::vector<Expr> criteria_;
};

using Statement = std::variant<Select, Insert, Update, Delete>;

// "SELECT", "INSERT", "UPDATE" or "DELETE".
std::string statement_kind(const Statement& statement);

// SQL text with ":name" parameters, and the values of its literals (named
// "_p1", "_p2", ...). `dialect`: "sqlite", "postgresql", "mysql"/"mariadb", or
// another (rendered like SQLite/PostgreSQL, without ILIKE).
struct Compiled {
  std::string sql;
  db::Params params;
};
Compiled compile(const Statement& statement, std::string_view dialect);

// The statement's text form (its SQL for the dialect, parameters as ":name").
std::string to_string(const Statement& statement, std::string_view dialect = "sqlite");

// The outcome of a statement run through execute().
struct Rows {
  bool has_result_set = false;
  std::vector<std::string> keys;  // result column names
  std::vector<db::Row> rows;
  long long rowcount = -1;        // as the driver reports it
  const Model* entity_model = nullptr;  // rows are records of this model (see Select::entity_model)
  // The rows as records of entity_model (empty when it is null).
  std::vector<Record> records() const;
};

// Compiles for the connection's dialect and runs the statement with the
// literals and `params` bound. Driver errors propagate (db::DatabaseError).
Rows execute(db::Connection& connection, const Statement& statement, const db::Params& params = {});
// The same with the statement already compiled for the connection's dialect,
// for a caller that needs the SQL text too and would otherwise compile twice.
Rows execute_compiled(db::Connection& connection, const Statement& statement, Compiled compiled,
                      const db::Params& params = {});

}  // namespace hostkit::sql
