/*
 * Serves a model's records over HTTP: list, read, create, change and delete routes built from the
 * model's column definitions. A request body passes through check_body, which sorts its fields
 * into accepted values and refusals; the refusals are thrown together as one 422 before the record
 * is touched. Handlers open a session, find the record the user may reach, apply the body, save
 * through the hooks and then commit, so an exception on the way skips the commit. Answers leave
 * through the present hook, by default record_to_json. The model and the hooks are shared by the
 * handlers and must outlive the call that builds the router.
 */
#include "hostkit/crud.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <mutex>
#include <stdexcept>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/unistr.h>

#include "hostkit/auth.h"
#include "hostkit/nl_models.h"

namespace hostkit {
namespace {

using nlohmann::ordered_json;

// Both limits count characters as utf8_length does, not bytes, so accented text is not cut shorter
// than plain ASCII.
constexpr std::size_t kMaxAskCharacters = 4000;
constexpr std::size_t kMaxTextCharacters = 1000;

std::string q(std::string_view name, const std::string& dialect) { return db::quote_identifier(name, dialect); }

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// Counts the bytes that start a character, skipping UTF-8 continuation bytes (binary 10xxxxxx).
// "é" is the bytes C3 A9: C3 is counted, A9 masks to 0x80 and is not, so the length is 1.
std::size_t utf8_length(std::string_view text) {
  std::size_t n = 0;
  for (unsigned char c : text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Reads the system clock and rounds down to whole microseconds, the same unit parse_date_text
// builds, giving a DateTime that carries no time zone.
DateTime now_utc() {
  using namespace std::chrono;
  return DateTime(floor<microseconds>(system_clock::now()).time_since_epoch());
}

// "YYYY-MM-DD", and for date-times "YYYY-MM-DD[T ]HH:MM:SS[.ffffff]".
std::optional<Value> parse_date_text(const std::string& text, bool with_time) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // %n stores how many characters were read, which enforces the zero padding: "2024-5-1" yields
  // three numbers but only 8 characters, so it is refused.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &mo, &d, &used) != 3 || used != 10) return std::nullopt;
  const std::chrono::year_month_day day{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(mo)),
                                        std::chrono::day(static_cast<unsigned>(d))};
  // The scan accepts numbers that form no calendar day; ok() turns away 2023-02-29 or month 13.
  if (!day.ok()) return std::nullopt;
  // A plain date must end after its ten characters, so a time of day behind it is refused rather
  // than dropped.
  if (!with_time) return text.size() == 10 ? std::optional<Value>(Value(day)) : std::nullopt;
  long micro = 0;
  // A date-time column also takes a bare date; the hour, minute and second then keep their zeros
  // and the value is midnight.
  if (text.size() > 10) {
    // The time starts at index 11, after the separator, and `used` now counts from there:
    // "HH:MM:SS" must take 8 characters. A 60th second is refused.
    if ((text[10] != 'T' && text[10] != ' ') ||
        std::sscanf(text.c_str() + 11, "%2d:%2d:%2d%n", &h, &mi, &s, &used) != 3 || used != 8 || h > 23 || mi > 59 ||
        s > 59)
      return std::nullopt;
    std::string rest = text.substr(19);
    if (!rest.empty()) {
      // `rest` still holds its point, so a size of 2 to 7 means one to six digits. A zone suffix
      // such as "Z" or "+02:00" fails here because it does not begin with a point.
      if (rest[0] != '.' || rest.size() < 2 || rest.size() > 7) return std::nullopt;
      for (char c : rest.substr(1))
        if (c < '0' || c > '9') return std::nullopt;
      // Padding on the right turns the fraction into microseconds: ".5" becomes ".500000", read as
      // 500000, and ".000012" stays 12.
      rest.resize(7, '0');
      micro = std::stol(rest.substr(1));
    }
  }
  using namespace std::chrono;
  return Value(DateTime(local_days(day).time_since_epoch() + hours(h) + minutes(mi) + seconds(s) + microseconds(micro)));
}

// One reason a body field is turned down. throw_refusals turns it into an entry of the 422 detail,
// where `msg` is for people and `type` is a fixed word a client can test.
struct Refusal {
  std::string field;
  std::string msg;
  std::string type;
};

// The value a JSON field gives a column, or why it cannot.
std::optional<Value> column_value(const ColumnDef& column, const ordered_json& given, Refusal& refusal) {
  // The question text is the one column with its own rules: null is refused even if the column is
  // nullable, and the longer limit applies.
  const bool ask_text = column.name == "nl_sentence";
  // A null for a column that is not nullable goes on to the switch and is refused there as a value
  // of the wrong type.
  if (given.is_null() && column.nullable && !ask_text) return Value();
  switch (column.kind) {
    case ColumnKind::Integer:
      if (given.is_number_integer()) return Value(given.get<long long>());
      if (given.is_number_float()) {
        const double v = given.get<double>();
        // A float passes if it is a whole number: 3.0 is stored as 3, while 3.5 is refused. The
        // bound of 9e15 lies below 2^53, so a double still holds each whole number exactly and the
        // cast cannot overflow.
        if (std::isfinite(v) && std::floor(v) == v && std::fabs(v) < 9e15) return Value(static_cast<long long>(v));
      }
      refusal.msg = "must be a whole number";
      refusal.type = "int_type";
      return std::nullopt;
    case ColumnKind::Real:
      // is_number covers integers too, so 3 is accepted for a real column and stored as 3.0.
      if (given.is_number()) return Value(given.get<double>());
      refusal.msg = "must be a number";
      refusal.type = "float_type";
      return std::nullopt;
    case ColumnKind::Boolean:
      // Only JSON true and false count; 0, 1 and "true" are refused.
      if (given.is_boolean()) return Value(given.get<bool>());
      refusal.msg = "must be true or false";
      refusal.type = "bool_type";
      return std::nullopt;
    case ColumnKind::Date:
    case ColumnKind::DateTime: {
      const bool with_time = column.kind == ColumnKind::DateTime;
      // A value that is no string and a string that does not parse both fall through to the same
      // refusal, which shows the expected form.
      if (given.is_string())
        if (auto v = parse_date_text(given.get<std::string>(), with_time)) return v;
      refusal.msg = with_time ? "must be a date and time (YYYY-MM-DDTHH:MM:SS)" : "must be a date (YYYY-MM-DD)";
      refusal.type = with_time ? "datetime_type" : "date_type";
      return std::nullopt;
    }
    case ColumnKind::Text: break;
  }
  // Text columns leave the switch by `break` and are checked from here on; the other kinds have
  // returned by now.
  if (!given.is_string()) {
    refusal.msg = "must be text";
    refusal.type = "string_type";
    return std::nullopt;
  }
  const auto& text = given.get_ref<const std::string&>();
  // Line breaks and tabs belong in texts; NUL and the other control
  // characters do not (a NUL cuts the text short wherever C reads it).
  if (std::any_of(text.begin(), text.end(), [](char c) {
        // The cast matters where char is signed: a UTF-8 byte such as C3 would be negative,
        // compare as below 0x20 and make accented text look like control characters.
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0x7f;
      })) {
    refusal.msg = "must not hold control characters";
    refusal.type = "string_pattern_mismatch";
    return std::nullopt;
  }
  const std::size_t limit = ask_text ? kMaxAskCharacters : kMaxTextCharacters;
  if (utf8_length(text) > limit) {
    refusal.msg = fmt::format("must hold at most {} characters", limit);
    refusal.type = "string_too_long";
    return std::nullopt;
  }
  // A column without declared values takes any text that got this far. Otherwise the text must
  // equal one of them exactly, letter case included, and the refusal lists them all.
  if (!column.declared_values.empty()) {
    bool known = false;
    for (const auto& v : column.declared_values) known = known || v == text;
    if (!known) {
      std::string allowed;
      for (const auto& v : column.declared_values) allowed += (allowed.empty() ? "" : ", ") + v;
      refusal.msg = "must be one of: " + allowed;
      refusal.type = "enum";
      return std::nullopt;
    }
  }
  return Value(text);
}

// Looks up the row a foreign key value names. The key has the form "table.column": "person.eid"
// gives a SELECT on person where eid equals the value. The two names are quoted as identifiers and
// the value travels as a bound parameter.
bool names_existing_record(Session& session, const std::string& foreign_key, const Value& value) {
  const auto dot = foreign_key.find('.');
  // A foreign key written without a column part cannot be looked up, so the value is let through
  // unchecked.
  if (dot == std::string::npos) return true;
  const std::string d = session.dialect();
  auto found = session.execute(fmt::format("SELECT 1 FROM {} WHERE {} = :v", q(foreign_key.substr(0, dot), d),
                                           q(foreign_key.substr(dot + 1), d)),
                               {{"v", value}});
  return !found.rows.empty();
}

// A link table is recognised by its two end columns, not by a flag, so a new model with both
// eid_from and eid_to takes part in delete_record_with_links without further registration.
bool is_link_model(const Model& model) { return model.column("eid_from") && model.column("eid_to"); }

}  // namespace

// Walks the registered models for link tables whose ends point at this record's table and deletes
// the matching rows, then the record. Links go first so that no link row is left naming a record
// already removed. The caller commits, which makes it all one transaction.
void delete_record_with_links(Session& session, const Record& record) {
  const Model& model = record.model();
  const std::string d = session.dialect();
  const std::string target = model.table_name + ".eid";
  for (const Model* link : all_models()) {
    // A record that is itself a link row skips its own table here; session.remove below deletes
    // it.
    if (!link->has_table() || !is_link_model(*link) || link == &model) continue;
    // Each end is tested by itself, since a link table may join two different models or a model to
    // itself. In the latter case rows naming the record on either side go.
    for (const char* side : {"eid_from", "eid_to"}) {
      const ColumnDef* c = link->column(side);
      // Without this test, a link to another table whose record happens to have the same eid would
      // be deleted too.
      if (c->foreign_key != target) continue;
      session.execute(fmt::format("DELETE FROM {} WHERE {} = :eid", q(link->table_name, d), q(side, d)),
                      {{"eid", record.pk()}});
    }
  }
  session.remove(record);
}

namespace {

// Lets the create route offer its bookkeeping values to any model; one without the column is left
// as it is.
void set_if_column(Record& record, std::string_view column, Value value) {
  if (record.model().column(column)) record.set(column, std::move(value));
}

std::string not_found(const Model& model) { return model.class_name + " not found"; }

// The record with that eid that the user may reach, else 404 (absent) or 403.
Record reachable_record(Session& session, const Model& model, long long eid, const http::User& user) {
  // The rights check comes before the lookup, so a forbidden user gets 403 without the record
  // being read. Any other outcome goes on, and the lookup decides between the record and 404.
  if (auth::record_access(session, user, model, eid) == auth::Access::Forbidden) throw http::HttpError(403, "Not allowed");
  auto record = session.get(model, Value(eid));
  if (!record) throw http::HttpError(404, not_found(model));
  return *record;
}

const http::User& signed_in(const http::Request& request) {
  // Static because the function returns a reference; a local user would be gone before the caller
  // could read it. A request without a user is thus treated as a default-constructed User.
  static const http::User nobody;
  return request.user ? *request.user : nobody;
}

}  // namespace

std::optional<std::string> ownership_condition(const Model& model, const http::User& user, const std::string&,
                                               db::Params& params) {
  return auth::owned_rows_condition(model, user, params);
}

// Models are compared by address, so this holds for the objects in host_models() and not for a
// copy of one.
bool is_owner_scoped(const Model& model) {
  const auto& h = host_models();
  return &model == &h.NLChat || &model == &h.NLSentence || &model == &h.NLAnswer;
}

// Decides both which fields check_body takes and which ones body_fields declares, so a change here
// alters the accepted bodies and their description together.
bool is_writable_field(const ColumnDef& column) {
  if (column.primary_key || column.system_written) return false;
  if (column.name == "created_by" || column.name == "creation_date") return false;
  return !starts_with(column.name, "pn_") && !starts_with(column.name, "scope_");
}

namespace {

// Null and zero-length text are empty. A text of blanks, the number 0 and false are not, so a
// required field accepts them.
bool is_empty_value(const Value& value) { return value.is_null() || (value.is_text() && value.as_text().empty()); }

// The body's values for the writable fields, and what is refused: a field the
// system writes, a value of the wrong type or size, a foreign key naming
// nothing, an empty value for a required field. Fields the server sets
// itself and names that are no column are passed over.
struct CheckedBody {
  std::vector<std::pair<std::string, Value>> accepted;
  std::vector<Refusal> refusals;
};

// Sends a field to `accepted` or to `refusals`, never to both, and goes on after a refusal so that
// the caller can report them all at once. It sets nothing on a record; it only reads the database
// for foreign keys.
CheckedBody check_body(const Model& model, const ordered_json& body, Session& session) {
  CheckedBody checked;
  for (const auto& [field, given] : body.items()) {
    const ColumnDef* column = model.column(field);
    // This test must precede is_writable_field, which is false for such columns as well: the field
    // would then be passed over silently instead of refused.
    if (column && column->system_written) {
      checked.refusals.push_back({field, "is written by the system, never by a request", "system_written"});
      continue;
    }
    if (!column || !is_writable_field(*column)) continue;
    Refusal refusal{field, "", ""};
    auto value = column_value(*column, given, refusal);
    // Null means "no link" and needs no lookup. Otherwise the value must name a stored row;
    // resetting it sends the field to the refusals at the end of the loop.
    if (value && !value->is_null() && !column->foreign_key.empty() &&
        !names_existing_record(session, column->foreign_key, *value)) {
      refusal.msg = "names no " + column->foreign_key.substr(0, column->foreign_key.find('.')) + " record";
      refusal.type = "foreign_key";
      value.reset();
    }
    // Applies to changes as well as creates, so a PATCH cannot blank a required field by sending
    // "" for it.
    if (value && column->required && is_empty_value(*value)) {
      refusal.msg = "must not be empty";
      refusal.type = "string_too_short";
      value.reset();
    }
    if (value)
      checked.accepted.emplace_back(field, std::move(*value));
    else
      checked.refusals.push_back(std::move(refusal));
  }
  return checked;
}

// The required fields a new record would lack after the body's values.
void refuse_missing_required(const Model& model, CheckedBody& checked) {
  for (const ColumnDef& column : model.columns) {
    if (!column.required) continue;
    bool given = false;
    for (const auto& [field, value] : checked.accepted) given = given || field == column.name;
    bool refused = false;
    for (const auto& r : checked.refusals) refused = refused || r.field == column.name;
    if (!given && !refused) checked.refusals.push_back({column.name, "Field required", "missing"});
  }
}

// Returns quietly when there is nothing to report. Callers rely on the throw to keep set_accepted
// from running after a refusal.
void throw_refusals(const std::vector<Refusal>& refusals) {
  if (refusals.empty()) return;
  ordered_json detail = ordered_json::array();
  for (const auto& r : refusals) detail.push_back({{"loc", {"body", r.field}}, {"msg", r.msg}, {"type", r.type}});
  throw http::HttpError::with_json_detail(422, detail);
}

// Moves the values out of `checked`, which is not to be read for them afterwards.
void set_accepted(Record& record, CheckedBody& checked) {
  for (auto& [field, value] : checked.accepted) record.set(field, std::move(value));
}

// A record the generic routes may create: its model's records come from
// nowhere else, and the body gives every required field.
void assign_new_record_fields(Record& record, const ordered_json& body, Session& session) {
  const Model& model = record.model();
  // Checked before the body is looked at, so the client learns where such records come from and
  // not about single fields. The error is placed on the body as a whole.
  if (!model.created_elsewhere.empty())
    throw http::HttpError::with_json_detail(
        422, ordered_json::array({{{"loc", {"body"}}, {"msg", model.created_elsewhere}, {"type", "created_elsewhere"}}}));
  CheckedBody checked = check_body(model, body, session);
  refuse_missing_required(model, checked);
  throw_refusals(checked.refusals);
  set_accepted(record, checked);
}

}  // namespace

// Unlike a create, a change does not ask for missing required fields: what the body leaves out
// keeps its stored value.
void assign_writable_fields(Record& record, const ordered_json& body, Session& session) {
  CheckedBody checked = check_body(record.model(), body, session);
  throw_refusals(checked.refusals);
  set_accepted(record, checked);
}

ordered_json record_to_json(const Record& record) {
  ordered_json out = ordered_json::object();
  const auto& columns = record.model().columns;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    // Values and columns run in parallel: values()[i] belongs to columns[i], and the ordered JSON
    // object keeps that order.
    const Value& v = record.values()[i];
    ordered_json& cell = out[columns[i].name];
    switch (v.kind()) {
      case Value::Kind::Null: cell = nullptr; break;
      case Value::Kind::Bool: cell = v.as_bool(); break;
      case Value::Kind::Int: cell = v.as_int(); break;
      case Value::Kind::Real:
        // JSON has no form for NaN or infinity, so they are shown as null.
        if (std::isfinite(v.as_real()))
          cell = v.as_real();
        else
          cell = nullptr;
        break;
      case Value::Kind::Text: cell = v.as_text(); break;
      case Value::Kind::Date: cell = format_date(v.as_date()); break;
      case Value::Kind::DateTime: {
        std::string text = format_datetime(v.as_datetime());
        // Index 10 is the place right after YYYY-MM-DD; the T there gives the ISO form, which
        // parse_date_text also accepts back.
        text[10] = 'T';
        cell = text;
        break;
      }
    }
  }
  return out;
}

namespace {

// The type a request body gives a column, as the record model declares it.
std::string declared_type(const ColumnDef& column, bool optional) {
  std::string type;
  switch (column.kind) {
    case ColumnKind::Integer: type = "int"; break;
    case ColumnKind::Real: type = "float"; break;
    case ColumnKind::Boolean: type = "bool"; break;
    case ColumnKind::Date: type = "date"; break;
    case ColumnKind::DateTime: type = "datetime"; break;
    case ColumnKind::Text: type = "str"; break;
  }
  return optional ? "Optional[" + type + "]" : type;
}

// Gives the default as JSON source text. Dates and texts share the last branch, where dump() adds
// the quotes and escapes: a default of abc becomes "abc" with its quotes.
std::string default_json_of(const Value& value) {
  switch (value.kind()) {
    case Value::Kind::Null: return "null";
    case Value::Kind::Bool: return value.as_bool() ? "true" : "false";
    case Value::Kind::Int: return std::to_string(value.as_int());
    case Value::Kind::Real: return std::isfinite(value.as_real()) ? nlohmann::json(value.as_real()).dump() : "null";
    default: return nlohmann::json(value.to_text()).dump();
  }
}

// The fields a request body may set, as the record model of a create
// (`for_update` false) or of a change (every field optional).
std::vector<http::FieldDescriptor> body_fields(const Model& model, bool for_update) {
  std::vector<http::FieldDescriptor> fields;
  for (const ColumnDef& column : model.columns) {
    if (!is_writable_field(column)) continue;
    http::FieldDescriptor field{.name = column.name, .description = column.comment};
    const bool has_default = column.default_value.has_value();
    // On a create, a field is required if it has neither null nor a default to fall back on, or if
    // the column is marked required, even with a default. On a change nothing is required.
    field.required = !for_update && ((!column.nullable && !has_default) || column.required);
    field.type = declared_type(column, column.nullable || for_update);
    // A create shows the column's own default. A change shows null, since the column default is
    // not applied to a field left out. For example, a non-nullable integer with default 5 is "int"
    // with 5 on create, but "Optional[int]" with null on change.
    if (!field.required) field.default_json = has_default && !for_update ? default_json_of(*column.default_value) : "null";
    fields.push_back(std::move(field));
  }
  return fields;
}

std::vector<std::string> column_names(const Model& model) {
  std::vector<std::string> names;
  for (const ColumnDef& column : model.columns) names.push_back(column.name);
  return names;
}

// Case folding goes further than lowercasing: "ß" folds to "ss", so a search for STRASSE finds
// Straße. Both sides of a comparison must be folded.
icu::UnicodeString folded(std::string_view text) {
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.foldCase();
  return u;
}

// The free-text search of a list: a record whose text columns hold `wanted`,
// without regard to case, in one of them at least.
bool holds_text(const Record& record, const icu::UnicodeString& wanted) {
  // `wanted` must already be folded, which the list handler does once per request; the record's
  // texts are folded here. Null cells match nothing.
  const auto& columns = record.model().columns;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].kind != ColumnKind::Text) continue;
    const Value& v = record.values()[i];
    if (v.is_text() && folded(v.as_text()).indexOf(wanted) >= 0) return true;
  }
  return false;
}

}  // namespace

http::Router create_crud_router(const Model& model, CrudHooks hooks) {
  // Missing hooks are filled in first, so the handlers can call both without testing them. The
  // default save inserts when there is no stored record and updates otherwise.
  if (!hooks.present) hooks.present = record_to_json;
  if (!hooks.save)
    hooks.save = [](Session& session, Record& record, const Record* stored) {
      if (stored) session.update(record);
      else session.insert(record);
    };
  // The handlers run long after this function has returned, so they hold the hooks through a
  // shared pointer instead of a reference to the parameter.
  auto h = std::make_shared<const CrudHooks>(std::move(hooks));
  if (&model == &host_models().User || !model.has_table()) throw std::invalid_argument("Unknown model: " + model.class_name);
  const std::string base = "/" + model.table_name;
  // Reading and writing a model's records may follow two rules (a business
  // model's records are read by every signed-in user, written by an Admin).
  const http::RouteOptions list_options{.tags = {model.table_name},
                                        .requires_admin = auth::record_routes_require_admin(model, auth::RecordUse::Read)};
  // Whose record it is the server's rights check decides before the
  // parameters are checked; the handlers check it again for a server without one.
  http::RouteOptions item_options = list_options;
  // The option sets are copied one from another: list to item, item to write, write to create and
  // delete. A setting changed early therefore reaches the later ones unless they override it.
  item_options.response_fields = column_names(model);
  http::RouteOptions write_options = item_options;
  write_options.requires_admin = auth::record_routes_require_admin(model, auth::RecordUse::Write);
  // A model whose records come from elsewhere keeps a create that always
  // refuses (it says where they come from), which is no tool for an agent.
  http::RouteOptions create_options = write_options;
  create_options.refuses_every_call = !model.created_elsewhere.empty();
  // Captured by the handlers as a plain pointer: the model must live as long as the router does.
  const Model* m = &model;
  using namespace http;
  Router router;

  router.route({"GET", base, "list_" + model.table_name,
                {std::move(param::query("_start", "int", "0")).with_alias("_start"),
                 std::move(param::query("_end", "int", "25")).with_alias("_end"), param::session()},
                list_options},
               [m, h](Request& request, const Args& args) {
                 auto session = get_session();
                 db::Params params;
                 auto condition = ownership_condition(*m, signed_in(request), session->dialect(), params);
                 // No condition means every row, passed as an empty string. The ownership rule is
                 // applied in SQL, so the search and the total below see only rows the user may
                 // reach.
                 auto records = session->select(*m, condition.value_or(""), params);
                 // "q" is read from the query string as it comes, undeclared.
                 if (auto q = request.query_param("q"); q && !q->empty()) {
                   const icu::UnicodeString wanted = folded(*q);
                   std::erase_if(records, [&](const Record& r) { return !holds_text(r, wanted); });
                 }
                 // Counted after the search and before paging, so a client can work out how many
                 // pages there are.
                 const long long total = static_cast<long long>(records.size());
                 // `_end` is a position, not a count, and is itself excluded. With 30 records, 25
                 // to 50 gives the last five, and 40 to 50 gives an empty page. Clamping `start`
                 // first keeps it between 0 and the total, so the bounds of the second clamp are
                 // in order.
                 const long long start = std::clamp(*args.integer("_start"), 0LL, total);
                 const long long end = std::clamp(*args.integer("_end"), start, total);
                 ordered_json data = ordered_json::array();
                 for (long long i = start; i < end; ++i) data.push_back(h->present(records[static_cast<std::size_t>(i)]));
                 Response response = Response::json({{"data", std::move(data)}, {"total", total}});
                 response.headers.emplace_back("X-Total-Count", std::to_string(total));
                 return response;
               });

  router.route({"GET", base + "/{eid}", "get_" + model.table_name, {param::path("eid", "int"), param::session()},
                item_options},
               [m, h](Request& request, const Args& args) {
                 auto session = get_session();
                 return Response::json(h->present(reachable_record(*session, *m, *args.integer("eid"), signed_in(request))));
               });

  router.route({"POST", base, "create_" + model.table_name,
                {param::body_model(model.class_name + "Create", body_fields(model, false)), param::session()},
                create_options},
               [m, h](Request& request, const Args& args) {
                 auto session = get_session();
                 Record record(*m);
                 assign_new_record_fields(record, args["body"], *session);
                 const std::string& login = signed_in(request).login;
                 // The server fills these in itself; check_body passes over the same names in a
                 // body, so a client cannot choose them. Without a login the two user columns
                 // become null.
                 set_if_column(record, "created_by", login.empty() ? Value() : Value(login));
                 set_if_column(record, "pn_user_who_asked", login.empty() ? Value() : Value(login));
                 set_if_column(record, "creation_date", now_utc());
                 // The null third argument tells the hook that this is a new record.
                 h->save(*session, record, nullptr);
                 session->commit();
                 return Response::json(h->present(record));
               });

  const auto update = [m, h](Request& request, const Args& args) {
    auto session = get_session();
    Record record = reachable_record(*session, *m, *args.integer("eid"), signed_in(request));
    // Copied before the body is applied, so the save hook can compare the old values with the new
    // ones.
    const Record stored = record;
    assign_writable_fields(record, args["body"], *session);
    h->save(*session, record, &stored);
    session->commit();
    return Response::json(h->present(record));
  };
  // Both verbs run the same handler, so PUT also leaves fields absent from the body unchanged.
  // Only the route names differ.
  for (const char* verb : {"PATCH", "PUT"})
    router.route({verb, base + "/{eid}", std::string(verb == std::string("PATCH") ? "update_" : "replace_") + model.table_name,
                  {param::path("eid", "int"), param::body_model(model.class_name + "Update", body_fields(model, true)),
                   param::session()},
                  write_options},
                 update);

  http::RouteOptions delete_options = write_options;
  // A 204 answer has no body, so the column names inherited from the write options are removed.
  delete_options.response_fields.clear();
  delete_options.status_code = 204;
  router.route({"DELETE", base + "/{eid}", "delete_" + model.table_name, {param::path("eid", "int"), param::session()},
                delete_options},
               [m](Request& request, const Args& args) {
                 auto session = get_session();
                 Record record = reachable_record(*session, *m, *args.integer("eid"), signed_in(request));
                 // The link rows and the record go under the single commit below: either all of
                 // them disappear or none.
                 delete_record_with_links(*session, record);
                 session->commit();
                 return Response::json_text("", 204);
               });
  return router;
}

}  // namespace hostkit
