// Rendering statements as SQL text for one dialect. Every value becomes a bound
// parameter; every identifier is quoted.
#include <algorithm>

#include <fmt/format.h>

#include "hostkit/sql/node.h"
#include "hostkit/sql/sql.h"

namespace hostkit::sql {
namespace {

using detail::Node;
using detail::SelectData;

// Turns a statement into SQL text plus the values to bind, and runs it. compile() makes one
// Compiler, which picks a render() overload by statement type, walks the expression trees
// recursively and gathers bound literals in params_ as their markers are written; finish() then
// hands both out. The entity list passed down the recursion tells a subquery which tables its
// enclosing statements already read, and core() uses it to choose between a FROM entry and a
// correlation. execute() joins the literals with the caller's parameters, and Rows::records()
// relies on the column order that append_select_item() wrote.
enum class Dialect { Sqlite, Postgres, Mysql, Other };

// Matching is exact and case-sensitive: "SQLite" would give Other, which still gets double-quoted
// identifiers but no LIMIT filler before a lone OFFSET.
Dialect dialect_of(std::string_view name) {
  if (name == "sqlite") return Dialect::Sqlite;
  if (name == "postgresql" || name == "postgres") return Dialect::Postgres;
  if (name == "mysql" || name == "mariadb") return Dialect::Mysql;
  return Dialect::Other;
}

const char* comparison(CompareOp op) {
  switch (op) {
    case CompareOp::Eq: return "=";
    case CompareOp::Ne: return "!=";
    case CompareOp::Lt: return "<";
    case CompareOp::Le: return "<=";
    case CompareOp::Gt: return ">";
    case CompareOp::Ge: return ">=";
    case CompareOp::Like: return "LIKE";
    case CompareOp::ILike: return "ILIKE";
    case CompareOp::Is: return "IS";
    case CompareOp::IsNot: return "IS NOT";
  }
  return "=";
}

// Looks at the expression as built, so a named parameter that receives null at execution does not
// count and keeps its plain comparison.
bool is_null_literal(const Expr& e) { return e.node().kind == Node::Kind::Literal && e.node().value.is_null(); }
bool is_bool_literal(const Expr& e) { return e.node().kind == Node::Kind::Literal && e.node().value.is_bool(); }

void add_unique(std::vector<Entity>& list, const Entity& e) {
  for (const auto& existing : list)
    if (existing.same_as(e)) return;
  list.push_back(e);
}

bool contains(const std::vector<Entity>& list, const Entity& e) {
  for (const auto& existing : list)
    if (existing.same_as(e)) return true;
  return false;
}

// Entities an expression reads (not those of its subqueries, which have their own).
void referenced_entities(const Expr& e, std::vector<Entity>& out) {
  const Node& n = e.node();
  if (n.kind == Node::Kind::Column && n.entity) add_unique(out, *n.entity);
  // A table named just inside the subquery must not enter the enclosing FROM, where it would be
  // cross-joined without a condition.
  if (n.kind == Node::Kind::Exists) return;
  for (const auto& a : n.args) referenced_entities(a, out);
}

// Serves one statement: params_ grows while the text is rendered, and the marker numbers come from
// its size, so text and values belong together.
class Compiler {
 public:
  explicit Compiler(std::string_view dialect) : dialect_(dialect_of(dialect)) {}

  // Call it last, since it moves the gathered parameters out of the compiler.
  Compiled finish(std::string sql) { return Compiled{std::move(sql), std::move(params_)}; }

  std::string statement(const Statement& st) {
    return std::visit([this](const auto& s) { return render(s); }, st);
  }

 private:
  char quote() const { return dialect_ == Dialect::Mysql ? '`' : '"'; }

  std::string q(std::string_view name) const {
    // The two names passed here stand for the two quoting styles, backtick and double quote;
    // PostgreSQL and unknown dialects share the second. quote() must make the same choice.
    return db::quote_identifier(name, dialect_ == Dialect::Mysql ? "mysql" : "sqlite");
  }

  // Appends `name` quoted as q() writes it (a quote inside it doubled),
  // without a text of its own: a record's select list quotes every column.
  void append_q(std::string& out, std::string_view name) const {
    const char mark = quote();
    out += mark;
    for (std::size_t start = 0;;) {
      const std::size_t at = name.find(mark, start);
      if (at == std::string_view::npos) {
        out.append(name.substr(start));
        break;
      }
      // Copies up to and including the embedded quote, then the next line writes it once more.
      // With double quotes, a"b is written as "a""b".
      out.append(name.substr(start, at - start + 1));
      out += mark;
      start = at + 1;
    }
    out += mark;
  }

  // The number is the count so far plus one, so the first literal is :_p1 and the next :_p2. The
  // marker has to go into the text, as the value is already stored.
  std::string bind(Value v) {
    std::string name = fmt::format("_p{}", params_.size() + 1);
    params_.push_back(db::Param{name, std::move(v)});
    return ":" + name;
  }

  // ---- expressions

  std::string expr(const Expr& e, const std::vector<Entity>& froms) {
    const Node& n = e.node();
    switch (n.kind) {
      case Node::Kind::Column: {
        std::string out;
        // The 5 extra characters are two pairs of quotes and the dot; names with embedded quotes
        // merely grow the string further.
        out.reserve(n.entity->sql_name().size() + n.name.size() + 5);
        append_q(out, n.entity->sql_name());
        out += '.';
        append_q(out, n.name);
        return out;
      }
      // Null is written as the keyword and takes no parameter, so it does not advance the
      // numbering.
      case Node::Kind::Literal: return n.value.is_null() ? "NULL" : bind(n.value);
      case Node::Kind::Param: return ":" + n.name;
      case Node::Kind::Func: {
        std::string out = n.name + "(";
        for (size_t i = 0; i < n.args.size(); ++i) out += (i ? ", " : "") + expr(n.args[i], froms);
        return out + ")";
      }
      // Outside a select list the alias is dropped and the expression is written out again, so a
      // labelled literal used in ORDER BY too is bound a second time.
      case Node::Kind::Label: return expr(n.args[0], froms);
      case Node::Kind::Compare: return compare_sql(n, froms);
      case Node::Kind::InList: {
        // An empty "IN ()" is not valid in every dialect, so a constant condition replaces it: IN
        // over nothing is false, NOT IN over nothing is true. The left side is not rendered at
        // all, so its literals bind nothing.
        if (n.values.empty()) return n.flag ? "(1 = 1)" : "(1 != 1)";
        std::string out = expr(n.args[0], froms) + (n.flag ? " NOT IN (" : " IN (");
        for (size_t i = 0; i < n.values.size(); ++i) out += (i ? ", " : "") + bind(n.values[i]);
        return out + ")";
      }
      case Node::Kind::InExpr:
        // An expanding parameter is written as one marker here, such as IN (:ids); the flag on its
        // node is not consulted, and the list arrives with the parameters at execution.
        return expr(n.args[0], froms) + (n.flag ? " NOT IN (" : " IN (") + expr(n.args[1], froms) + ")";
      case Node::Kind::And:
      case Node::Kind::Or: {
        std::string out = "(";
        for (size_t i = 0; i < n.args.size(); ++i)
          out += (i ? (n.kind == Node::Kind::And ? " AND " : " OR ") : "") + condition(n.args[i], froms);
        return out + ")";
      }
      case Node::Kind::Not: return "NOT (" + expr(n.args[0], froms) + ")";
      // The current entity list becomes the subquery's outer list, which is what makes correlation
      // possible at any depth.
      case Node::Kind::Exists: return "EXISTS (" + select_sql(*n.subquery, froms) + ")";
      case Node::Kind::Raw: return n.name;
      case Node::Kind::Order: return expr(n.args[0], froms) + (n.flag ? " DESC" : " ASC");
    }
    return {};
  }

  // A criterion of WHERE/HAVING or an operand of AND/OR: raw text is
  // parenthesised so that its own AND/OR cannot bind with its neighbours.
  std::string condition(const Expr& e, const std::vector<Entity>& froms) {
    if (e.node().kind == Node::Kind::Raw) return "(" + e.node().name + ")";
    return expr(e, froms);
  }

  std::string compare_sql(const Node& n, const std::vector<Entity>& froms) {
    const Expr& l = n.args[0];
    const Expr& r = n.args[1];
    std::string left = expr(l, froms);
    bool positive = n.op == CompareOp::Eq || n.op == CompareOp::Is;
    bool negative = n.op == CompareOp::Ne || n.op == CompareOp::IsNot;
    // In SQL "x = NULL" is never true, hence the keyword form. Returning before the right side is
    // rendered also avoids storing a parameter that no marker uses.
    if (is_null_literal(r) && (positive || negative)) return left + (positive ? " IS NULL" : " IS NOT NULL");
    // IS takes a keyword rather than a parameter in PostgreSQL, so the boolean is written as TRUE
    // or FALSE. With Eq or Ne a boolean is bound like other values.
    if (is_bool_literal(r) && (n.op == CompareOp::Is || n.op == CompareOp::IsNot))
      return left + (n.op == CompareOp::Is ? " IS " : " IS NOT ") + (r.node().value.as_bool() ? "TRUE" : "FALSE");
    if (n.op == CompareOp::ILike && dialect_ != Dialect::Postgres)
      return "lower(" + left + ") LIKE lower(" + expr(r, froms) + ")";
    return left + " " + comparison(n.op) + " " + expr(r, froms);
  }

  // Appends one entry of a select list; a record's entry is all of its
  // columns, each qualified by its table (quoted once for all of them).
  void append_select_item(std::string& out, const Select::Item& item, const std::vector<Entity>& froms) {
    if (const auto* entity = std::get_if<Entity>(&item)) {
      std::string table;
      append_q(table, entity->sql_name());
      table += '.';
      bool first = true;
      // Columns go out in the model's order, and Rows::records() assigns values by position, so a
      // change of order here must be matched there.
      for (const auto& c : entity->model().columns) {
        if (!first) out += ", ";
        first = false;
        out += table;
        append_q(out, c.name);
      }
      return;
    }
    const Expr& e = std::get<Expr>(item);
    const Node& n = e.node();
    if (n.kind == Node::Kind::Label) {
      // The cast goes inside the alias: the number 5 labelled n becomes CAST(:_p1 AS BIGINT) AS
      // "n" on PostgreSQL.
      out += typed_literal(n.args[0], froms);
      out += " AS ";
      append_q(out, n.name);
      return;
    }
    out += typed_literal(e, froms);
  }

  // PostgreSQL cannot tell the type of a bare parameter in a select list.
  std::string typed_literal(const Expr& e, const std::vector<Entity>& froms) {
    const Node& n = e.node();
    if (dialect_ != Dialect::Postgres || n.kind != Node::Kind::Literal || n.value.is_null()) return expr(e, froms);
    // TEXT also covers the value kinds that the switch does not list.
    const char* type = "TEXT";
    switch (n.value.kind()) {
      case Value::Kind::Bool: type = "BOOLEAN"; break;
      case Value::Kind::Int: type = "BIGINT"; break;
      case Value::Kind::Real: type = "DOUBLE PRECISION"; break;
      case Value::Kind::Date: type = "DATE"; break;
      case Value::Kind::DateTime: type = "TIMESTAMP"; break;
      default: break;
    }
    return fmt::format("CAST({} AS {})", bind(n.value), type);
  }

  // ---- selects

  std::string select_sql(const Select& s, const std::vector<Entity>& outer) {
    const SelectData& d = s.data();
    if (d.unions.empty()) return core(d, outer);
    int anon = 0;
    // A member that orders or limits (or is itself compound) becomes a
    // subquery, the one form all dialects accept inside a UNION.
    auto member = [&](const Select& m) {
      const SelectData& md = m.data();
      // Identity by address works because the select itself is passed by reference. It must go to
      // core(), which ignores unions; select_sql() would see the same unions again and recurse
      // without end.
      const bool first = &m == &s;
      bool wrap = md.limit || md.offset || !md.order_by.empty() || (!first && !md.unions.empty());
      std::string inner = first ? core(md, outer) : select_sql(m, outer);
      // For example, a first select with a limit of 5 becomes SELECT * FROM (SELECT ... LIMIT
      // :_p1) AS "anon_1", and the next wrapped member gets anon_2. The alias is there because
      // some dialects refuse a derived table without one.
      return wrap ? fmt::format("SELECT * FROM ({}) AS {}", inner, q(fmt::format("anon_{}", ++anon))) : inner;
    };
    std::string out = member(s);
    for (const auto& [m, all] : d.unions) out += (all ? " UNION ALL " : " UNION ") + member(m);
    return out;
  }

  // A select without its unions.
  std::string core(const SelectData& d, const std::vector<Entity>& outer) {
    // What the statement reads: the explicit FROM chain, then the entities its
    // expressions name (without a join condition), minus those correlated to
    // the enclosing statement.
    std::vector<Entity> referenced;
    for (const auto& item : d.items) {
      if (const auto* e = std::get_if<Entity>(&item))
        add_unique(referenced, *e);
      else
        referenced_entities(std::get<Expr>(item), referenced);
    }
    // Join conditions are not scanned: a table used there has to be joined, selected or named in
    // one of these lists to get a FROM entry.
    for (const auto* list : {&d.where, &d.group_by, &d.having, &d.order_by})
      for (const auto& e : *list) referenced_entities(e, referenced);

    std::vector<Entity> chain;
    std::optional<Entity> root = d.from;
    // Without an explicit FROM the first entity met becomes the root, select items before
    // criteria. Selecting users.name and orders.id gives FROM "users", "orders".
    if (!root && !referenced.empty()) root = referenced.front();
    if (root) chain.push_back(*root);
    // An inner join of a subquery to a table the enclosing statement reads
    // is a correlation: the enclosing row stands for that table, and the
    // join's condition restricts the subquery's rows to it.
    std::vector<const detail::Join*> correlated_joins;
    for (const auto& j : d.joins) {
      // The root is exempt, so a join back to the subquery's own root table is kept as a join.
      // Outer joins are kept too, since turning their condition into a WHERE criterion would drop
      // the unmatched rows.
      if (j.type == JoinType::Inner && contains(outer, j.target) && !(root && contains({*root}, j.target))) {
        correlated_joins.push_back(&j);
        continue;
      }
      add_unique(chain, j.target);
    }

    std::vector<Entity> implicit;
    for (const auto& e : referenced)
      if (!contains(chain, e) && !contains(outer, e)) add_unique(implicit, e);
    // A root the enclosing statement already reads is left out of FROM when another table remains.
    // If EXISTS selects users.id where orders.user_id = users.id inside a query on users, the
    // subquery reads FROM "orders" alone. With no other table the root stays, as the subquery
    // would otherwise have no FROM.
    bool correlate_root = root && d.joins.empty() && contains(outer, *root) && !implicit.empty();

    // Expressions get the outer entities as well as this select's own, so a subquery nested
    // further down can correlate with either level.
    std::vector<Entity> reads = outer;
    for (const auto& e : chain) add_unique(reads, e);
    for (const auto& e : implicit) add_unique(reads, e);

    std::string out = d.distinct ? "SELECT DISTINCT " : "SELECT ";
    for (size_t i = 0; i < d.items.size(); ++i) {
      if (i) out += ", ";
      append_select_item(out, d.items[i], reads);
    }

    std::vector<std::string> from_entries;
    // Compares addresses, so callers must pass the element of d.joins itself, not a copy.
    const auto is_correlated = [&](const detail::Join& j) {
      return std::find(correlated_joins.begin(), correlated_joins.end(), &j) != correlated_joins.end();
    };
    if (root && !correlate_root) {
      std::string entry = from_entry(*root);
      for (const auto& j : d.joins)
        if (!is_correlated(j))
          entry += (j.type == JoinType::LeftOuter ? " LEFT OUTER JOIN " : " JOIN ") + from_entry(j.target) + " ON " +
                   condition(j.on, reads);
      // Root and joins form a single entry; implicit tables follow after commas, so an explicit
      // join's ON clause cannot refer to them in dialects where JOIN binds tighter than the comma.
      from_entries.push_back(std::move(entry));
    }
    for (const auto& e : implicit) from_entries.push_back(from_entry(e));
    for (size_t i = 0; i < from_entries.size(); ++i) out += (i ? ", " : " FROM ") + from_entries[i];

    if (correlated_joins.empty()) {
      out += criteria(" WHERE ", d.where, reads);
    } else {
      std::vector<Expr> where;
      // The conditions of dropped joins come ahead of the caller's criteria; without them the
      // subquery would no longer be tied to the enclosing row.
      for (const detail::Join* j : correlated_joins) where.push_back(j->on);
      where.insert(where.end(), d.where.begin(), d.where.end());
      out += criteria(" WHERE ", where, reads);
    }
    if (!d.group_by.empty()) {
      out += " GROUP BY ";
      for (size_t i = 0; i < d.group_by.size(); ++i) out += (i ? ", " : "") + expr(d.group_by[i], reads);
    }
    out += criteria(" HAVING ", d.having, reads);
    if (!d.order_by.empty()) {
      out += " ORDER BY ";
      for (size_t i = 0; i < d.order_by.size(); ++i) out += (i ? ", " : "") + expr(d.order_by[i], reads);
    }
    out += limit_offset(d);
    return out;
  }

  std::string from_entry(const Entity& e) const {
    std::string out = q(e.model().table_name);
    if (!e.alias().empty()) out += " AS " + q(e.alias());
    return out;
  }

  std::string criteria(const char* keyword, const std::vector<Expr>& list, const std::vector<Entity>& froms) {
    if (list.empty()) return {};
    std::string out = keyword;
    for (size_t i = 0; i < list.size(); ++i) out += (i ? " AND " : "") + condition(list[i], froms);
    return out;
  }

  std::string limit_offset(const SelectData& d) {
    std::string out;
    // Tests for presence, not for a nonzero value, so a limit of 0 is written and yields no rows.
    if (d.limit) {
      out += " LIMIT " + bind(Value(*d.limit));
    } else if (d.offset) {
      // SQLite and MySQL accept OFFSET only after a LIMIT, so a filler that means no limit goes
      // first. PostgreSQL takes OFFSET alone.
      if (dialect_ == Dialect::Sqlite) out += " LIMIT -1";
      if (dialect_ == Dialect::Mysql) out += " LIMIT 18446744073709551615";
    }
    if (d.offset) out += " OFFSET " + bind(Value(*d.offset));
    return out;
  }

  // ---- statements

  std::string render(const Select& s) { return select_sql(s, {}); }

  std::string render(const Insert& s) {
    std::string table = q(s.model().table_name);
    // MySQL has no DEFAULT VALUES clause and takes empty column and value lists instead.
    if (s.values().empty())
      return dialect_ == Dialect::Mysql ? "INSERT INTO " + table + " () VALUES ()" : "INSERT INTO " + table + " DEFAULT VALUES";
    std::string names, markers;
    // Both lists grow in the same pass, which keeps the nth marker under the nth column.
    for (const auto& [column, value] : s.values()) {
      names += (names.empty() ? "" : ", ") + q(column);
      markers += (markers.empty() ? "" : ", ") + (value.is_null() ? std::string("NULL") : bind(value));
    }
    return "INSERT INTO " + table + " (" + names + ") VALUES (" + markers + ")";
  }

  std::string render(const Update& s) {
    // Listing the updated table as read lets an EXISTS in an assignment or criterion correlate
    // with the row being updated.
    std::vector<Entity> reads = {s.entity()};
    std::string out = "UPDATE " + q(s.model().table_name) + " SET ";
    for (size_t i = 0; i < s.assignments().size(); ++i)
      out += (i ? ", " : "") + q(s.assignments()[i].first) + " = " + expr(s.assignments()[i].second, reads);
    return out + criteria(" WHERE ", s.criteria(), reads);
  }

  // With no criteria the WHERE clause is left out entirely and the statement covers the whole
  // table; the same holds for Update.
  std::string render(const Delete& s) {
    std::vector<Entity> reads = {s.entity()};
    return "DELETE FROM " + q(s.model().table_name) + criteria(" WHERE ", s.criteria(), reads);
  }

  Dialect dialect_;
  db::Params params_;
};

}  // namespace

Compiled compile(const Statement& statement, std::string_view dialect) {
  Compiler compiler(dialect);
  std::string sql = compiler.statement(statement);
  return compiler.finish(std::move(sql));
}

// Literals show up as markers such as :_p1, since their values are dropped here.
std::string to_string(const Statement& statement, std::string_view dialect) { return compile(statement, dialect).sql; }

std::vector<Record> Rows::records() const {
  std::vector<Record> out;
  if (!entity_model) return out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    Record r(*entity_model);
    // Stops at the shorter of row and record: surplus result columns are ignored, and missing ones
    // leave the record's initial values.
    for (size_t i = 0; i < row.size() && i < r.values().size(); ++i) r.values()[i] = row[i];
    out.push_back(std::move(r));
  }
  return out;
}

Rows execute(db::Connection& connection, const Statement& statement, const db::Params& params) {
  return execute_compiled(connection, statement, compile(statement, connection.dialect()), params);
}

// `compiled` must come from this same `statement`, which is consulted here just for its entity
// model.
Rows execute_compiled(db::Connection& connection, const Statement& statement, Compiled compiled,
                      const db::Params& params) {
  // The caller's named parameters and the statement's literals travel in one list and are matched
  // to the markers by name.
  db::Params all = params;
  all.insert(all.end(), compiled.params.begin(), compiled.params.end());
  db::Result result = connection.execute(compiled.sql, all);
  Rows rows;
  rows.has_result_set = result.has_result_set;
  rows.keys = std::move(result.columns);
  rows.rows = std::move(result.rows);
  rows.rowcount = result.rowcount;
  // For inserts, updates and deletes the pointer stays null, so records() returns an empty list
  // even if rows came back.
  if (const auto* select = std::get_if<Select>(&statement)) rows.entity_model = select->entity_model();
  return rows;
}

}  // namespace hostkit::sql
