// Building statements: selects with joins along relationships, unions, and
// insert, update and delete.
#include <stdexcept>

#include <fmt/format.h>

#include "hostkit/sql/node.h"
#include "hostkit/sql/sql.h"

namespace hostkit::sql {
namespace {

// A relationship that names a missing column is reported here with the column and class, while the
// join is being built, instead of passing an empty optional on to the comparison.
Expr required_column(const Entity& entity, const std::string& name) {
  auto c = entity.column(name);
  if (!c)
    throw std::invalid_argument(
        fmt::format("Relationship column '{}' does not exist on {}", name, entity.model().class_name));
  return *c;
}

}  // namespace

// The data block is allocated before the check, so a constructed select has one for the other
// methods to dereference, and at least one entry for front() in entity_model().
Select::Select(std::vector<Item> items) : data_(std::make_shared<detail::SelectData>()) {
  if (items.empty()) throw std::invalid_argument("A select needs at least one entry");
  data_->items = std::move(items);
}

// Selects share their data until one of the copies is changed.
detail::SelectData& Select::mutable_data() {
  // Setters must go through this method: writing to data_ directly would also change the copies
  // that share it. With two selects on one block the count is 2, so the one being changed first
  // moves to its own copy.
  if (data_.use_count() > 1) data_ = std::make_shared<detail::SelectData>(*data_);
  return *data_;
}

Select& Select::select_from(Entity entity) {
  // There is one starting entity, so a second call replaces the first, unlike join(), which adds.
  mutable_data().from = std::move(entity);
  return *this;
}

Select& Select::join(const Entity& left, std::string_view relationship, JoinType type) {
  const Relationship* rel = left.relationship(relationship);
  if (!rel)
    throw std::invalid_argument(
        fmt::format("{} has no relationship '{}'", left.model().class_name, relationship));
  const Model* target_model = find_model(rel->target);
  if (!target_model) throw std::invalid_argument(fmt::format("Related model '{}' is not registered", rel->target));
  Entity target(*target_model);
  // A relationship through a link model becomes two joins: left to link, then link to target. The
  // link must be added first because the second condition refers to its columns.
  if (const Model* link = link_model_of(*rel)) {
    Entity link_entity(*link);
    join(link_entity,
         compare(required_column(left, rel->local_column), CompareOp::Eq,
                 required_column(link_entity, rel->secondary_local_column)),
         type);
    return join(target,
                compare(required_column(link_entity, rel->secondary_remote_column), CompareOp::Eq,
                        required_column(target, rel->remote_column)),
                type);
  }
  // Both columns are looked up before the other overload runs, so if either is missing this throws
  // with the select unchanged.
  return join(target,
              compare(required_column(left, rel->local_column), CompareOp::Eq,
                      required_column(target, rel->remote_column)),
              type);
}

Select& Select::join(Entity target, Expr on, JoinType type) {
  // The relationship overload ends here too, so the list holds joins of both forms in call order.
  mutable_data().joins.push_back(detail::Join{std::move(target), std::move(on), type});
  return *this;
}

Select& Select::where(Expr criterion) {
  // Criteria accumulate in call order; a later call does not replace an earlier one.
  mutable_data().where.push_back(std::move(criterion));
  return *this;
}

Select& Select::group_by(Expr expr) {
  mutable_data().group_by.push_back(std::move(expr));
  return *this;
}

Select& Select::having(Expr criterion) {
  mutable_data().having.push_back(std::move(criterion));
  return *this;
}

Select& Select::order_by(Expr ordering) {
  mutable_data().order_by.push_back(std::move(ordering));
  return *this;
}

Select& Select::limit(long long n) {
  mutable_data().limit = n;
  return *this;
}

Select& Select::offset(long long n) {
  mutable_data().offset = n;
  return *this;
}

Select& Select::distinct(bool on) {
  mutable_data().distinct = on;
  return *this;
}

Select& Select::union_(Select member) {
  // The member arrives by value, so s.union_(s) is possible: the shared block makes mutable_data()
  // copy first, and the member keeps the state from before the call instead of containing itself.
  // The flag is false here and true in union_all().
  mutable_data().unions.emplace_back(std::move(member), false);
  return *this;
}

Select& Select::union_all(Select member) {
  mutable_data().unions.emplace_back(std::move(member), true);
  return *this;
}

const std::vector<Select::Item>& Select::items() const { return data_->items; }

bool Select::is_compound() const { return !data_->unions.empty(); }

std::optional<long long> Select::current_limit() const { return data_->limit; }

const Model* Select::entity_model() const {
  // A model is returned only when each row stands for one entity: a union, several entries or a
  // single expression give null, which callers must expect.
  if (is_compound() || data_->items.size() != 1) return nullptr;
  if (const auto* e = std::get_if<Entity>(&data_->items.front())) return &e->model();
  return nullptr;
}

Insert& Insert::value(const std::string& column, Value v) {
  // The name is checked before anything is stored, so a rejected column leaves the statement as it
  // was. A repeated column is appended, not replaced.
  if (!model_->column(column))
    throw std::out_of_range(fmt::format("{} has no column '{}'", model_->class_name, column));
  values_.emplace_back(column, std::move(v));
  return *this;
}

Update& Update::set(const std::string& column, Expr value) {
  if (!model_->column(column))
    throw std::out_of_range(fmt::format("{} has no column '{}'", model_->class_name, column));
  assignments_.emplace_back(column, std::move(value));
  return *this;
}

Update& Update::where(Expr criterion) {
  criteria_.push_back(std::move(criterion));
  return *this;
}

Delete& Delete::where(Expr criterion) {
  criteria_.push_back(std::move(criterion));
  return *this;
}

std::string statement_kind(const Statement& statement) {
  static const char* const kinds[] = {"SELECT", "INSERT", "UPDATE", "DELETE"};
  // The names are picked by the position of the held alternative, so this table must keep the
  // order of the types in Statement and grow with them.
  return kinds[statement.index()];
}

}  // namespace hostkit::sql
