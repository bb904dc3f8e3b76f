// Building expressions: entities, columns, values, parameters, functions,
// comparisons and boolean combinations.
#include <cctype>
#include <stdexcept>

#include <fmt/format.h>

#include "hostkit/sql/node.h"
#include "hostkit/sql/sql.h"

namespace hostkit::sql {
namespace {

using detail::Node;

// Builds the immutable expression trees that the compiler later walks. The builders fill a Node of
// the right kind, and make() freezes it behind a shared pointer to const, so an expression can be
// reused in several trees without copying its subtree. Names that will stand unquoted in the SQL
// text are checked here, before a statement exists, while dialect differences are left to
// compilation.
Expr make(Node node) { return Expr(std::make_shared<const Node>(std::move(node))); }

// Node::kind has no default value, so nodes start here; op and flag keep their defaults, meaning
// not negated, ascending and not expanding.
Node node_of(Node::Kind kind) {
  Node n;
  n.kind = kind;
  return n;
}

// Guards function and parameter names, which are written without quotes. The casts matter because
// the cctype functions are undefined for negative char values.
bool plain_identifier(std::string_view name) {
  if (name.empty() || std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

}  // namespace

// Keeps a pointer to the model, which must therefore outlive the entity and the expressions made
// from it.
Entity::Entity(const Model& model, std::string alias) : model_(&model), alias_(std::move(alias)) {
  if (!model.has_table())
    throw std::invalid_argument(fmt::format("Model {} has no table and cannot be queried", model.class_name));
}

// Compares table names, not model addresses; "users" under alias "u" and plain "users" count as
// different.
bool Entity::same_as(const Entity& other) const {
  return model_->table_name == other.model_->table_name && alias_ == other.alias_;
}

std::optional<Expr> Entity::column(std::string_view name) const {
  if (!model_->column(name)) return std::nullopt;
  Node n = node_of(Node::Kind::Column);
  n.entity = *this;
  n.name = std::string(name);
  return make(std::move(n));
}

const Relationship* Entity::relationship(std::string_view name) const {
  // The result points into the model's own list and stays valid as long as that list is unchanged.
  for (const auto& r : model_->relationships)
    if (r.name == name) return &r;
  return nullptr;
}

Expr Expr::label(std::string name) const {
  Node n = node_of(Node::Kind::Label);
  n.name = std::move(name);
  n.args = {*this};
  return make(std::move(n));
}

Expr Expr::asc() const {
  Node n = node_of(Node::Kind::Order);
  n.args = {*this};
  return make(std::move(n));
}

Expr Expr::desc() const {
  Node n = node_of(Node::Kind::Order);
  n.args = {*this};
  n.flag = true;
  return make(std::move(n));
}

Expr literal(Value value) {
  Node n = node_of(Node::Kind::Literal);
  n.value = std::move(value);
  return make(std::move(n));
}

Expr bindparam(std::string name) {
  if (!plain_identifier(name)) throw std::invalid_argument(fmt::format("Invalid parameter name '{}'", name));
  Node n = node_of(Node::Kind::Param);
  n.name = std::move(name);
  return make(std::move(n));
}

Expr expanding_bindparam(std::string name) {
  if (!plain_identifier(name)) throw std::invalid_argument(fmt::format("Invalid parameter name '{}'", name));
  Node n = node_of(Node::Kind::Param);
  n.name = std::move(name);
  // The flag is the one difference from bindparam().
  n.flag = true;
  return make(std::move(n));
}

Expr func(std::string name, std::vector<Expr> args) {
  if (!plain_identifier(name)) throw std::invalid_argument(fmt::format("Invalid SQL function name '{}'", name));
  Node n = node_of(Node::Kind::Func);
  n.name = std::move(name);
  n.args = std::move(args);
  return make(std::move(n));
}

// The text is not parsed: a table named in it is not added to FROM and has to be selected, joined
// or otherwise referenced.
Expr raw(std::string text) {
  Node n = node_of(Node::Kind::Raw);
  n.name = std::move(text);
  return make(std::move(n));
}

Expr compare(Expr left, CompareOp op, Expr right) {
  Node n = node_of(Node::Kind::Compare);
  n.op = op;
  n.args = {std::move(left), std::move(right)};
  return make(std::move(n));
}

// An empty list is accepted here and becomes a constant condition when compiled.
Expr in(Expr left, std::vector<Value> values, bool negate) {
  Node n = node_of(Node::Kind::InList);
  n.args = {std::move(left)};
  n.values = std::move(values);
  n.flag = negate;
  return make(std::move(n));
}

Expr in(Expr left, Expr list, bool negate) {
  Node n = node_of(Node::Kind::InExpr);
  n.args = {std::move(left), std::move(list)};
  n.flag = negate;
  return make(std::move(n));
}

Expr not_(Expr operand) {
  Node n = node_of(Node::Kind::Not);
  n.args = {std::move(operand)};
  return make(std::move(n));
}

Expr and_(std::vector<Expr> operands) {
  // An empty group would render as "()", which is not a valid condition.
  if (operands.empty()) throw std::invalid_argument("and_ needs at least one operand");
  if (operands.size() == 1) return operands.front();
  Node n = node_of(Node::Kind::And);
  n.args = std::move(operands);
  return make(std::move(n));
}

Expr or_(std::vector<Expr> operands) {
  if (operands.empty()) throw std::invalid_argument("or_ needs at least one operand");
  if (operands.size() == 1) return operands.front();
  Node n = node_of(Node::Kind::Or);
  n.args = std::move(operands);
  return make(std::move(n));
}

// Correlation is not settled here but when the enclosing statement is compiled, because it depends
// on the tables read there.
Expr exists(Select subquery) {
  Node n = node_of(Node::Kind::Exists);
  n.subquery = std::make_shared<const Select>(std::move(subquery));
  return make(std::move(n));
}

}  // namespace hostkit::sql
