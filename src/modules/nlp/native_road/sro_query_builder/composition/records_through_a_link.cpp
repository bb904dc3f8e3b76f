#include "modules/nlp/native_road/sro_query_builder/composition/records_through_a_link.h"

#include <algorithm>
#include <set>

#include "modules/nlp/native_road/sro_query_builder/composition/negated_relations.h"

namespace zembrota::sro_query_builder {
namespace {

// The tables the expressions read.
template <typename Items>
void add_tables_read(const Items& items, std::set<std::string>& tables) {
  for (const auto& item : items)
    for (const query::Column& c : item.value.columns()) tables.insert(c.table);
}

// Whether a link joins the two tables, either way round.
bool links(const query::Link& link, const std::string& a, const std::string& b) {
  return (link.from.table == a && link.to.table == b) || (link.from.table == b && link.to.table == a);
}

// A stored text compared with a whole value ("Python"), not a part of one.
bool compares_a_whole_text(const query::Filter& f) {
  return !f.negated && f.operand.kind == query::Operand::Kind::Text &&
         (f.op == query::Comparator::Equal || (f.op == query::Comparator::Like && f.match == query::TextMatch::WholeValue));
}

// A column equal to another column links their tables ("a.x = b.y").
std::optional<query::Link> link_of(const query::Filter* f) {
  if (!f || f->negated || f->op != query::Comparator::Equal || f->operand.kind != query::Operand::Kind::Column ||
      f->subject.kind != query::Expression::Kind::Column)
    return std::nullopt;
  return query::Link{f->subject.column, f->operand.column};
}

// The filters of a condition made of filters alone (a chain of them, as
// the ask joins them); false for any other node.
bool add_filters(const query::Condition& c, std::vector<const query::Filter*>& filters) {
  if (const auto* filter = std::get_if<query::Filter>(&c.node)) {
    filters.push_back(filter);
    return true;
  }
  const auto* chain = std::get_if<query::Chain>(&c.node);
  if (!chain) return false;
  for (const query::ChainItem& item : chain->items)
    if (!add_filters(item.condition, filters)) return false;
  return true;
}

}  // namespace

std::optional<RecordsThroughALink> records_kept_through_a_link(const LinkedListing& s) {
  if (!s.from || s.from->size() != 3 || s.grouped || s.distinct || !s.where || !*s.where) return std::nullopt;
  std::set<std::string> shown;
  add_tables_read(*s.select, shown);
  add_tables_read(*s.order_by, shown);
  if (shown.size() != 1) return std::nullopt;
  const std::string listed = *shown.begin();
  std::vector<std::string> inner;
  for (const std::string& table : *s.from)
    if (table != listed) inner.push_back(table);
  if (inner.size() != 2) return std::nullopt;

  const query::Conjuncts conjuncts = query::conjuncts_of(**s.where);
  if (conjuncts.joined_by_or) return std::nullopt;
  std::vector<query::Link> joins;
  std::vector<const query::Filter*> filters;
  for (const query::Condition& c : conjuncts.conditions) {
    // A condition on the listed records themselves is no part of this
    // construct ("the students aged 3 who have a cat" is read elsewhere).
    if (!query::reads_any_of(c, inner)) return std::nullopt;
    if (const auto* join = std::get_if<query::Join>(&c.node))
      joins.insert(joins.end(), join->links.begin(), join->links.end());
    else if (const auto link = link_of(std::get_if<query::Filter>(&c.node)))
      joins.push_back(*link);
    else if (!query::negates(c) && add_filters(c, filters))
      continue;
    else
      return std::nullopt;
  }
  // One of the inner tables links the listed one to the other, which is
  // never joined to the listed one itself.
  for (int k = 0; k < 2; ++k) {
    const std::string& link_table = inner[k];
    const std::string& far = inner[1 - k];
    const auto joined = [&](const std::string& a, const std::string& b) {
      return std::any_of(joins.begin(), joins.end(), [&](const query::Link& l) { return links(l, a, b); });
    };
    // The link table's rows refer to each of the other two: many of them
    // per listed record.
    const auto refers_to_the_key_of = [&](const std::string& table) {
      return std::any_of(joins.begin(), joins.end(), [&](const query::Link& l) {
        if (!links(l, link_table, table)) return false;
        const query::Column& referred = l.from.table == table ? l.from : l.to;
        const query::Column& referring = l.from.table == table ? l.to : l.from;
        return s.refers_to && s.refers_to(referring, referred);
      });
    };
    if (!refers_to_the_key_of(listed) || !refers_to_the_key_of(far) || joined(listed, far)) continue;
    const bool value_of_the_far_table = std::any_of(filters.begin(), filters.end(), [&](const query::Filter* f) {
      const std::vector<query::Column> read = f->subject.columns();
      return compares_a_whole_text(*f) && read.size() == 1 && read.front().table == far;
    });
    if (!value_of_the_far_table) return std::nullopt;
    std::optional<query::Condition> where = where_split_around_related_rows(*s.where, {listed}, inner, true);
    if (!where) return std::nullopt;
    return RecordsThroughALink{listed, std::move(*where)};
  }
  return std::nullopt;
}

namespace {

// A total or an average counts a value once per row it is read in; an
// extreme or a count of distinct values does not.
bool summed_per_row(const query::Aggregate& a) { return a.function == "SUM" || a.function == "AVG"; }
bool kept_once_per_value(const query::Aggregate& a) { return a.function == "MIN" || a.function == "MAX"; }

// The one table every shown item summarises (a total or an average among
// them, no count), or "".
std::string the_one_table_summarised(const std::vector<query::SelectItem>& select) {
  std::string table;
  bool summed = false;
  for (const query::SelectItem& item : select) {
    if (item.value.kind != query::Expression::Kind::Summary || item.value.aggregate.distinct) return "";
    if (!summed_per_row(item.value.aggregate) && !kept_once_per_value(item.value.aggregate)) return "";
    summed = summed || summed_per_row(item.value.aggregate);
    for (const query::Column& c : item.value.columns()) {
      if (c.table.empty() || c.column == "*" || (!table.empty() && c.table != table)) return "";
      table = c.table;
    }
  }
  return summed ? table : "";
}

}  // namespace

bool summarise_each_record_once(query::Query& rows,
                                const std::function<bool(const query::Column& referring,
                                                         const query::Column& referred)>& refers_to) {
  if (rows.from.size() < 2 || !rows.where || rows.distinct || !rows.group_by.empty() || rows.having ||
      rows.select.empty())
    return false;
  const std::string summarised = the_one_table_summarised(rows.select);
  if (summarised.empty()) return false;
  std::set<std::string> ordered;
  add_tables_read(rows.order_by, ordered);
  if (!ordered.empty() && ordered != std::set<std::string>{summarised}) return false;
  const query::Conjuncts conjuncts = query::conjuncts_of(*rows.where);
  if (conjuncts.joined_by_or) return false;
  // The summarised table is reached along one link only, from rows that
  // refer to its key: those rows repeat each record.
  int links_to_it = 0;
  bool referred_to = false;
  for (const query::Condition& c : conjuncts.conditions) {
    const auto* join = std::get_if<query::Join>(&c.node);
    if (!join) continue;
    for (const query::Link& link : join->links) {
      if (link.from.table != summarised && link.to.table != summarised) continue;
      ++links_to_it;
      const bool key_is_to = link.to.table == summarised;
      referred_to = key_is_to ? refers_to(link.from, link.to) : refers_to(link.to, link.from);
    }
  }
  if (links_to_it != 1 || !referred_to) return false;
  std::vector<std::string> related;
  for (const std::string& table : rows.from)
    if (table != summarised) related.push_back(table);
  std::optional<query::Condition> where = where_split_around_related_rows(rows.where, {summarised}, related, true);
  if (!where) return false;
  rows.where = std::move(*where);
  rows.from = {summarised};
  return true;
}

}  // namespace zembrota::sro_query_builder
