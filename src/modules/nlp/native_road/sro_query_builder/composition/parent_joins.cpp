#include "modules/nlp/native_road/sro_query_builder/composition/parent_joins.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"

namespace zembrota::sro_query_builder {

namespace {

using query::Column;
using query::Condition;
using query::Expression;

bool same_column(const Column& a, const Column& b) {
  return detail::lower_equals(a.table, detail::lower(b.table)) && detail::lower_equals(a.column, detail::lower(b.column));
}

class References {
 public:
  explicit References(const ConversionState& state) {
    if (const auto naming = sentence_schema_naming(state); naming && state.schema_relations)
      links_ = table_links(*state.schema_relations, *naming);
    if (state.DbConnector_entity_element && !data_substrate::_is_local_connector(state.DbConnector_entity_element))
      index_ = schema_loader::value_index_for(*state.DbConnector_entity_element);
  }
  bool empty() const { return links_.empty(); }
  // Whether some rows of the reference name a record its table lacks.
  bool names_absent_records(const Column& referring) const {
    return index_ && index_->refers_to_absent_records(referring.table, referring.column);
  }
  // Whether `referring` names the one record of `referred`'s table each.
  bool refers(const Column& referring, const Column& referred) const {
    return std::any_of(links_.begin(), links_.end(), [&](const TableLink& link) {
      return same_column(link.from, referring) && same_column(link.to, referred);
    });
  }

 private:
  std::vector<TableLink> links_;
  std::shared_ptr<const schema_loader::ValueIndex> index_;
};

// A table joined to the rows of another by the key their reference names.
struct KeyJoin {
  std::string table;
  Column key;
  Column reference;
  query::Link link;
};

// The statement part the rewriting reads and changes: the rows of a whole
// statement, or of a block of related rows (which shows and orders nothing).
struct Rows {
  std::vector<std::string>* from = nullptr;
  std::optional<Condition>* where = nullptr;
  std::vector<query::SelectItem>* select = nullptr;
  std::vector<query::GroupKey>* group_by = nullptr;
  std::vector<query::OrderKey>* order_by = nullptr;
  std::optional<Condition>* having = nullptr;
};

std::vector<query::Link> joining_links(const query::Conjuncts& conjuncts) {
  std::vector<query::Link> out;
  for (const Condition& c : conjuncts.conditions)
    if (const auto* join = std::get_if<query::Join>(&c.node))
      for (const query::Link& link : join->links) out.push_back(link);
  return out;
}

bool touches(const query::Link& link, const std::string& table) {
  return link.from.table == table || link.to.table == table;
}

// The one link that joins `table`, when it joins it by the key another
// table's reference names.
std::optional<KeyJoin> key_join_of(const std::string& table, const std::vector<query::Link>& links,
                                   const std::vector<std::string>& from, const References& references) {
  std::optional<query::Link> only;
  for (const query::Link& link : links) {
    if (!touches(link, table)) continue;
    if (only) return std::nullopt;
    only = link;
  }
  if (!only || only->from.table == only->to.table) return std::nullopt;
  const bool key_is_to = only->to.table == table;
  const Column& key = key_is_to ? only->to : only->from;
  const Column& reference = key_is_to ? only->from : only->to;
  if (std::find(from.begin(), from.end(), reference.table) == from.end()) return std::nullopt;
  if (!references.refers(reference, key)) return std::nullopt;
  return KeyJoin{table, key, reference, *only};
}

bool reads_only(const Expression& e, const std::string& table, const Column& key) {
  if (e.kind == Expression::Kind::AllColumns && e.column.table == table) return false;
  const std::vector<Column> columns = e.columns();
  return std::all_of(columns.begin(), columns.end(), [&](const Column& c) { return c.table != table || c == key; });
}

bool reads_table(const Expression& e, const std::string& table) {
  const std::vector<Column> columns = e.columns();
  return std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.table == table; });
}

bool names_table_in_a_nested_from(const Condition& condition, const std::string& table) {
  bool found = false;
  const auto holds = [&](const std::vector<std::string>& tables) {
    return std::find(tables.begin(), tables.end(), table) != tables.end();
  };
  std::visit(
      [&](const auto& node) {
        using Node = std::decay_t<decltype(node)>;
        if constexpr (std::is_same_v<Node, query::RelatedRows>) {
          found = holds(node.tables) || (node.where && names_table_in_a_nested_from(*node.where, table));
        } else if constexpr (std::is_same_v<Node, query::TopOfMeasure> || std::is_same_v<Node, query::BothValues> ||
                             std::is_same_v<Node, query::BestGroups>) {
          found = holds(node.from) || (node.where && names_table_in_a_nested_from(*node.where, table));
        } else if constexpr (std::is_same_v<Node, query::Chain>) {
          for (const query::ChainItem& item : node.items)
            found = found || names_table_in_a_nested_from(item.condition, table);
        }
      },
      condition.node);
  return found;
}

bool condition_reads_only_the_key(const Condition& condition, const KeyJoin& join);

// The groups of the best measure, measured over a copy of the statement's
// rows: the copy reads the table as the statement does, and the measure
// only its key.
bool best_groups_read_only_the_key(const query::BestGroups& best, const KeyJoin& join) {
  if (!reads_only(best.measure, join.table, join.key)) return false;
  if (std::any_of(best.group_by.begin(), best.group_by.end(),
                  [&](const query::GroupKey& key) { return reads_table(key.value, join.table); }))
    return false;
  if (!best.where) return std::find(best.from.begin(), best.from.end(), join.table) == best.from.end();
  const query::Conjuncts conjuncts = query::conjuncts_of(*best.where);
  return !conjuncts.joined_by_or &&
         std::all_of(conjuncts.conditions.begin(), conjuncts.conditions.end(),
                     [&](const Condition& c) { return condition_reads_only_the_key(c, join); });
}

// A condition other than the joining link that reads the table: only a
// comparison of its key with a value, or a count of its key, may.
bool condition_reads_only_the_key(const Condition& condition, const KeyJoin& join) {
  if (const auto* chain = std::get_if<query::Chain>(&condition.node))
    return std::all_of(chain->items.begin(), chain->items.end(),
                       [&](const query::ChainItem& item) { return condition_reads_only_the_key(item.condition, join); });
  if (const auto* best = std::get_if<query::BestGroups>(&condition.node))
    return best_groups_read_only_the_key(*best, join);
  if (names_table_in_a_nested_from(condition, join.table)) return false;
  if (const auto* j = std::get_if<query::Join>(&condition.node))
    return std::none_of(j->links.begin(), j->links.end(),
                        [&](const query::Link& link) { return touches(link, join.table) && !(link == join.link); });
  if (!query::reads_any_of(condition, {join.table})) return true;
  if (const auto* f = std::get_if<query::Filter>(&condition.node))
    return reads_only(f->subject, join.table, join.key) &&
           !(f->operand.kind == query::Operand::Kind::Column && f->operand.column.table == join.table);
  if (const auto* counted = std::get_if<query::CountCompared>(&condition.node))
    return reads_only(counted->count, join.table, join.key);
  return false;
}

bool read_only_for_its_key(const Rows& rows, const query::Conjuncts& conjuncts, const KeyJoin& join) {
  // A key shown as it is stored shows the records (a host's record links
  // among them): only a summary of it reads the reference as well.
  if (rows.select)
    for (const query::SelectItem& item : *rows.select)
      if (!reads_only(item.value, join.table, join.key) ||
          (reads_table(item.value, join.table) && item.value.kind != Expression::Kind::Summary))
        return false;
  if (rows.order_by)
    for (const query::OrderKey& key : *rows.order_by)
      if (!reads_only(key.value, join.table, join.key)) return false;
  if (rows.group_by)
    for (const query::GroupKey& key : *rows.group_by)
      if (reads_table(key.value, join.table)) return false;
  if (rows.having && *rows.having && !condition_reads_only_the_key(**rows.having, join)) return false;
  return std::all_of(conjuncts.conditions.begin(), conjuncts.conditions.end(),
                     [&](const Condition& c) { return condition_reads_only_the_key(c, join); });
}

// The table's key is read besides the link that joins it: shown, ordered,
// compared or counted.
bool read_beyond_its_link(const Rows& rows, const query::Conjuncts& conjuncts, const KeyJoin& join) {
  if (rows.select)
    for (const query::SelectItem& item : *rows.select)
      if (reads_table(item.value, join.table)) return true;
  if (rows.order_by)
    for (const query::OrderKey& key : *rows.order_by)
      if (reads_table(key.value, join.table)) return true;
  if (rows.having && *rows.having && query::reads_any_of(**rows.having, {join.table})) return true;
  return std::any_of(conjuncts.conditions.begin(), conjuncts.conditions.end(), [&](const Condition& c) {
    if (const auto* j = std::get_if<query::Join>(&c.node))
      return std::any_of(j->links.begin(), j->links.end(),
                         [&](const query::Link& link) { return touches(link, join.table) && !(link == join.link); });
    return query::reads_any_of(c, {join.table});
  });
}

void read_reference(Expression& e, const KeyJoin& join) {
  if (e.kind == Expression::Kind::Column && e.column == join.key) e.column = join.reference;
  for (Expression& of : e.of) read_reference(of, join);
}

// The condition with the joining link left out and the key read as the
// reference; none when nothing is left of it.
std::optional<Condition> without_the_join(Condition condition, const KeyJoin& join) {
  if (auto* j = std::get_if<query::Join>(&condition.node)) {
    std::erase(j->links, join.link);
    std::erase(j->tables, join.table);
    if (j->links.empty()) return std::nullopt;
    if (j->link_table && j->links.size() < 2) j->link_table.reset();
    return condition;
  }
  if (auto* f = std::get_if<query::Filter>(&condition.node)) {
    read_reference(f->subject, join);
    return condition;
  }
  if (auto* counted = std::get_if<query::CountCompared>(&condition.node)) {
    read_reference(counted->count, join);
    return condition;
  }
  if (auto* best = std::get_if<query::BestGroups>(&condition.node)) {
    read_reference(best->measure, join);
    std::erase(best->from, join.table);
    if (best->where) {
      std::optional<Condition> left = without_the_join(*best->where, join);
      best->where = left ? std::make_shared<const Condition>(std::move(*left)) : nullptr;
    }
    return condition;
  }
  if (auto* chain = std::get_if<query::Chain>(&condition.node)) {
    std::vector<query::ChainItem> kept;
    for (query::ChainItem& item : chain->items)
      if (auto left = without_the_join(std::move(item.condition), join)) {
        item.condition = std::move(*left);
        kept.push_back(std::move(item));
      }
    if (kept.empty()) return std::nullopt;
    chain->items = std::move(kept);
  }
  return condition;
}

void leave_out(Rows& rows, const KeyJoin& join) {
  std::erase(*rows.from, join.table);
  if (rows.select)
    for (query::SelectItem& item : *rows.select) read_reference(item.value, join);
  if (rows.order_by)
    for (query::OrderKey& key : *rows.order_by) read_reference(key.value, join);
  if (*rows.where) *rows.where = without_the_join(std::move(**rows.where), join);
  if (rows.having && *rows.having) *rows.having = without_the_join(std::move(**rows.having), join);
}

void leave_out_in_related_rows(const References& references, Condition& condition);

void leave_out_tables_joined_for_their_key(const References& references, Rows& rows, bool outer) {
  // The join kept only the rows whose reference names a record: read
  // through the reference, the rows that name none are left out as well
  // ("how many players have a club", not every player).
  query::RecordsReferred referred;
  for (bool changed = true; changed && rows.from->size() > 1 && *rows.where;) {
    changed = false;
    const query::Conjuncts conjuncts = query::conjuncts_of(**rows.where);
    if (conjuncts.joined_by_or) break;
    const std::vector<query::Link> links = joining_links(conjuncts);
    for (const std::string& table : *rows.from) {
      const std::optional<KeyJoin> join = key_join_of(table, links, *rows.from, references);
      if (!join || !read_only_for_its_key(rows, conjuncts, *join)) continue;
      // The records asked for, joined only to keep those that name a record
      // of the other table ("runners in a club"), where some rows name one
      // the table lacks: read through the reference instead, those rows
      // would be kept too. Rows of a link table between them count as they
      // are stored, and so do those of a block of related rows.
      if (outer && rows.from->size() == 2 && references.names_absent_records(join->reference) &&
          !read_beyond_its_link(rows, conjuncts, *join))
        continue;
      // A table whose own reference already stands for a join left out
      // keeps the rows that name a record through it.
      if (std::any_of(referred.columns.begin(), referred.columns.end(),
                      [&](const Column& c) { return c.table == join->table; }))
        continue;
      hostkit::pn_log(1, {"Joined for its key alone, read through the reference instead:", table});
      leave_out(rows, *join);
      referred.columns.push_back(join->reference);
      changed = true;
      break;
    }
  }
  if (!referred.columns.empty()) {
    if (!*rows.where)
      *rows.where = Condition{std::move(referred)};
    else
      *rows.where =
          query::chain_of(query::Spelling::BeforeRecordsReferred, {std::move(**rows.where), Condition{std::move(referred)}});
  }
  if (*rows.where) leave_out_in_related_rows(references, **rows.where);
}

void leave_out_in_related_rows(const References& references, Condition& condition) {
  if (auto* chain = std::get_if<query::Chain>(&condition.node)) {
    for (query::ChainItem& item : chain->items) leave_out_in_related_rows(references, item.condition);
    return;
  }
  auto* related = std::get_if<query::RelatedRows>(&condition.node);
  if (!related || !related->where) return;
  std::optional<Condition> where = *related->where;
  Rows rows{.from = &related->tables, .where = &where};
  leave_out_tables_joined_for_their_key(references, rows, false);
  if (where) related->where = std::make_shared<const Condition>(std::move(*where));
}

}  // namespace

void leave_out_records_joined_for_their_key(const ConversionState& state, query::Query& rows) {
  if (rows.from.size() < 2 && !rows.where) return;
  const References references(state);
  if (references.empty()) return;
  Rows parts{.from = &rows.from,
             .where = &rows.where,
             .select = &rows.select,
             .group_by = &rows.group_by,
             .order_by = &rows.order_by,
             .having = &rows.having};
  leave_out_tables_joined_for_their_key(references, parts, true);
}

}  // namespace zembrota::sro_query_builder
