// The binary form of a schema's naming: its maps as they were built, so that
// reading it back gives the same answers as building it.
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/platform/byte_codec.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

void write_element(ByteWriter& out, const NamedElement& e) {
  out.text(e.table);
  out.text(e.column);
}

NamedElement read_element(ByteReader& in) {
  NamedElement e;
  e.table = in.text();
  e.column = in.text();
  return e;
}

// An entry goes out as its key, the length of its list, then the list. Keys come in the map's
// sorted order, which lets read_by_form() append every entry at the end; the list keeps its stored
// order.
void write_by_form(ByteWriter& out, const std::map<std::string, std::vector<NamedElement>>& by_form) {
  out.number(by_form.size());
  for (const auto& [form, elements] : by_form) {
    out.text(form);
    out.number(elements.size());
    for (const NamedElement& e : elements) write_element(out, e);
  }
}

std::map<std::string, std::vector<NamedElement>> read_by_form(ByteReader& in) {
  std::map<std::string, std::vector<NamedElement>> by_form;
  for (std::size_t n = in.count(2); n > 0; --n) {
    std::string form = in.text();
    // The list gets its full length first and is filled in place, so a count of zero still leaves
    // the form in the map, with an empty list.
    std::vector<NamedElement> elements(in.count(2));
    for (NamedElement& e : elements) e = read_element(in);
    // Written in order: each goes at the end.
    by_form.emplace_hint(by_form.end(), std::move(form), std::move(elements));
  }
  return by_form;
}

void write_pairs(ByteWriter& out, const std::set<std::pair<std::string, std::string>>& pairs) {
  out.number(pairs.size());
  for (const auto& [a, b] : pairs) {
    out.text(a);
    out.text(b);
  }
}

std::set<std::pair<std::string, std::string>> read_pairs(ByteReader& in) {
  std::set<std::pair<std::string, std::string>> pairs;
  for (std::size_t n = in.count(2); n > 0; --n) {
    std::string a = in.text();
    // The first text is read in a statement of its own: C++ does not fix the order in which
    // arguments are evaluated, so two reads inside this call could swap the halves of the pair.
    pairs.emplace_hint(pairs.end(), std::move(a), in.text());
  }
  return pairs;
}

}  // namespace

// The bytes carry counts and values but no section names, so from_form() must read the members in
// exactly this order; a member added or moved here has to be matched there.
std::string SchemaNaming::form() const {
  ByteWriter out;
  out.text(locale_);
  write_by_form(out, by_form_);
  write_by_form(out, hinted_by_form_);
  out.number(tables_.size());
  for (const auto& [type, table] : tables_) {
    out.text(type);
    out.text(table);
  }
  out.number(columns_.size());
  for (const auto& [key, column] : columns_) {
    out.text(key.first);
    out.text(key.second);
    out.text(column);
  }
  write_pairs(out, keys_);
  write_pairs(out, moments_);
  write_pairs(out, numbers_);
  write_pairs(out, numbers_as_text_);
  out.number(text_days_.size());
  for (const auto& [column, order] : text_days_) {
    out.text(column.first);
    out.text(column.second);
    out.number(static_cast<std::uint64_t>(order));
  }
  // A vector, written as it stands: its order is kept as data, where the maps and sets above sort
  // themselves.
  out.number(ordered_columns_.size());
  for (const NamedElement& e : ordered_columns_) write_element(out, e);
  return out.take();
}

std::shared_ptr<const SchemaNaming> SchemaNaming::from_form(std::string_view bytes) {
  ByteReader in(bytes);
  auto naming = std::make_shared<SchemaNaming>();
  naming->locale_ = in.text();
  naming->by_form_ = read_by_form(in);
  naming->hinted_by_form_ = read_by_form(in);
  for (std::size_t n = in.count(2); n > 0; --n) {
    std::string type = in.text();
    naming->tables_.emplace_hint(naming->tables_.end(), std::move(type), in.text());
  }
  // The argument of count() follows the fields read per entry: 3 here for type, attribute and
  // column, 2 for a table's type and name.
  for (std::size_t n = in.count(3); n > 0; --n) {
    std::string type = in.text();
    std::string attribute = in.text();
    naming->columns_.emplace_hint(naming->columns_.end(), std::pair{std::move(type), std::move(attribute)}, in.text());
  }
  naming->keys_ = read_pairs(in);
  naming->moments_ = read_pairs(in);
  naming->numbers_ = read_pairs(in);
  naming->numbers_as_text_ = read_pairs(in);
  for (std::size_t n = in.count(3); n > 0; --n) {
    std::string table = in.text();
    std::string column = in.text();
    const std::uint64_t order = in.number();
    // Checked before the cast, so that no number past the bound becomes a TextDayOrder. An order
    // declared after CompactYearMonthDay would be written by form() but refused here until the
    // bound moves with it.
    if (order > static_cast<std::uint64_t>(data_substrate::TextDayOrder::CompactYearMonthDay))
      throw ByteCodecError("a day order that is none");
    naming->text_days_.emplace_hint(naming->text_days_.end(), std::pair{std::move(table), std::move(column)},
                                    static_cast<data_substrate::TextDayOrder>(order));
  }
  naming->ordered_columns_.resize(in.count(2));
  for (NamedElement& e : naming->ordered_columns_) e = read_element(in);
  in.expect_end();
  // form() writes no index, so it is built again here, once the members above are filled.
  naming->index_columns();
  return naming;
}

}  // namespace zembrota::sro_query_builder::accounting
