// Internal representation of hostkit::sql expressions and selects.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "hostkit/sql/sql.h"

namespace hostkit::sql::detail {

struct Node {
  enum class Kind {
    Column,    // entity + name
    Literal,   // value (or values for an IN list)
    Param,     // name; flag = expanding
    Func,      // name + args
    Label,     // args[0] AS name
    Compare,   // args[0] op args[1]
    InList,    // args[0] IN (values); flag = negated
    InExpr,    // args[0] IN (args[1]); flag = negated
    And,       // args
    Or,        // args
    Not,       // args[0]
    Exists,    // subquery
    Raw,       // name = text
    Order,     // args[0]; flag = descending
  };
  Kind kind;
  std::optional<Entity> entity;
  std::string name;
  Value value;
  std::vector<Value> values;
  std::vector<Expr> args;
  CompareOp op = CompareOp::Eq;
  bool flag = false;
  std::shared_ptr<const Select> subquery;
};

struct Join {
  Entity target;
  Expr on;
  JoinType type;
};

struct SelectData {
  std::vector<Select::Item> items;
  std::optional<Entity> from;
  std::vector<Join> joins;
  std::vector<Expr> where;
  std::vector<Expr> group_by;
  std::vector<Expr> having;
  std::vector<Expr> order_by;
  std::optional<long long> limit;
  std::optional<long long> offset;
  bool distinct = false;
  // (member, is UNION ALL)
  std::vector<std::pair<Select, bool>> unions;
};

}  // namespace hostkit::sql::detail
