#include "modules/nlp/platform/data_substrate/rset.h"

#include <cctype>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/entity_lookup.h"
#include "modules/nlp/platform/data_substrate/orm_command.h"
#include "modules/nlp/platform/data_substrate/orm_rows.h"

namespace zembrota::data_substrate {

namespace {

Frame frame_from_rows(const std::optional<RsetRows>& rows) {
  if (!rows || rows->empty()) return Frame();
  return _df_from_orm_rset(*rows);
}

// The cell at `col` of a row: tuples by position, a record at column 0 itself.
std::variant<std::monostate, hostkit::Value, hostkit::Record> cell_of(const RsetRow& row, long long col) {
  if (const auto* record = std::get_if<hostkit::Record>(&row)) {
    if (col == 0) return *record;
    return std::monostate{};
  }
  const auto& tuple = std::get<hostkit::db::Row>(row);
  if (col >= 0 && col < static_cast<long long>(tuple.size())) return tuple[static_cast<size_t>(col)];
  return std::monostate{};
}

}  // namespace

PN_Rset::PN_Rset(std::optional<RsetRows> rows, std::optional<Frame> df, std::string command, long long count,
                 std::optional<RsetDescription> desc)
    : rset(std::move(rows)),
      rset_df(df ? std::move(*df) : frame_from_rows(rset)),
      query_command(std::move(command)),
      rowcount(count),
      description(std::move(desc)) {}

const RsetRows& PN_Rset::rows_or_throw() const {
  if (!rset) throw std::invalid_argument("The result set (rset) is not iterable or has not been initialized.");
  return *rset;
}

RsetRows::const_iterator PN_Rset::begin() const { return rows_or_throw().begin(); }
RsetRows::const_iterator PN_Rset::end() const { return rows_or_throw().end(); }

const RsetRow& PN_Rset::operator[](long long index) const {
  if (!rset) throw std::out_of_range("The result set holds no rows");
  long long n = static_cast<long long>(rset->size());
  long long at = index < 0 ? n + index : index;
  if (at < 0 || at >= n) throw std::out_of_range("list index out of range");
  return (*rset)[static_cast<size_t>(at)];
}

std::string rset_row_text(const RsetRow& row) {
  if (const auto* record = std::get_if<hostkit::Record>(&row)) {
    std::string out = record->model().class_name + "(";
    const auto& columns = record->model().columns;
    for (size_t i = 0; i < columns.size(); ++i)
      out += (i ? ", " : "") + columns[i].name + "=" + compat::py_repr(record->values()[i]);
    return out + ")";
  }
  const auto& tuple = std::get<hostkit::db::Row>(row);
  std::string out = "(";
  for (size_t i = 0; i < tuple.size(); ++i) out += (i ? ", " : "") + compat::py_repr(tuple[i]);
  return out + (tuple.size() == 1 ? ",)" : ")");
}

std::string PN_Rset::str() const {
  if (!rset) return "None";
  std::string out = "[";
  for (size_t i = 0; i < rset->size(); ++i) out += (i ? ", " : "") + rset_row_text((*rset)[i]);
  return out + "]";
}

std::optional<long long> _normalize_entity_id(const hostkit::Value& raw) {
  switch (raw.kind()) {
    case hostkit::Value::Kind::Int: return raw.as_int();
    case hostkit::Value::Kind::Real: {
      double d = raw.as_real();
      if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.2e18) return std::nullopt;
      return static_cast<long long>(d);
    }
    case hostkit::Value::Kind::Text: {
      std::string_view t = raw.as_text();
      while (!t.empty() && std::isspace(static_cast<unsigned char>(t.front()))) t.remove_prefix(1);
      while (!t.empty() && std::isspace(static_cast<unsigned char>(t.back()))) t.remove_suffix(1);
      if (t.empty()) return std::nullopt;
      long long v = 0;
      for (char c : t) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        if (v > (std::numeric_limits<long long>::max() - (c - '0')) / 10) return std::nullopt;
        v = v * 10 + (c - '0');
      }
      return v;
    }
    default: return std::nullopt;
  }
}

std::optional<hostkit::Record> PN_Rset::get_entity(long long row, long long col) const {
  std::optional<hostkit::Record> entity;
  const RsetRow* found = nullptr;
  try {
    found = &(*this)[row];
  } catch (const std::exception&) {
  }
  if (found) {
    auto cell = cell_of(*found, col);
    if (auto* record = std::get_if<hostkit::Record>(&cell)) {
      entity = *record;
    } else if (auto* value = std::get_if<hostkit::Value>(&cell)) {
      if (auto id = _normalize_entity_id(*value); id)
        entity = pn_obtain_entity_by_eid(hostkit::Value(*id), EntityLookupOptions{});
    }
  }
  hostkit::pn_log(2, "");
  hostkit::pn_log(2, {"Entity obtained in get_entity:", entity ? record_text(*entity) : std::string("None")});
  hostkit::pn_log(2, "");
  return entity;
}

}  // namespace zembrota::data_substrate
