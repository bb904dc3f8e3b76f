// What the ORM executor accepts as a command: a statement of hostkit::sql, a
// model record to store, a list of records to store, a callable that builds a
// statement from the session and the parameters, an ORM query spec (a JSON
// mapping), or text (which no ORM layer executes as a statement).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "hostkit/db.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "hostkit/sql/sql.h"

namespace zembrota::data_substrate {

using OrmCallable =
    std::function<std::optional<hostkit::sql::Statement>(hostkit::Session& session, const hostkit::db::Params& params)>;

class OrmCommand {
 public:
  enum class Kind { None, Statement, Record, Records, Callable, Spec, Text };

  OrmCommand() = default;
  OrmCommand(std::nullptr_t) {}
  OrmCommand(hostkit::sql::Statement statement) : v_(std::move(statement)) {}
  OrmCommand(hostkit::sql::Select select) : v_(hostkit::sql::Statement(std::move(select))) {}
  OrmCommand(hostkit::sql::Insert insert) : v_(hostkit::sql::Statement(std::move(insert))) {}
  OrmCommand(hostkit::sql::Update update) : v_(hostkit::sql::Statement(std::move(update))) {}
  OrmCommand(hostkit::sql::Delete del) : v_(hostkit::sql::Statement(std::move(del))) {}
  OrmCommand(hostkit::Record record) : v_(std::move(record)) {}
  OrmCommand(std::vector<hostkit::Record> records) : v_(std::move(records)) {}
  OrmCommand(OrmCallable callable) : v_(std::move(callable)) {}
  // An ORM query spec; anything but a JSON object is kept as given and builds nothing.
  static OrmCommand spec(const nlohmann::ordered_json& spec);
  static OrmCommand text(std::string text);

  Kind kind() const { return static_cast<Kind>(v_.index()); }
  const hostkit::sql::Statement* statement() const { return std::get_if<hostkit::sql::Statement>(&v_); }
  const hostkit::Record* record() const { return std::get_if<hostkit::Record>(&v_); }
  const std::vector<hostkit::Record>* records() const { return std::get_if<std::vector<hostkit::Record>>(&v_); }
  const OrmCallable* callable() const { return std::get_if<OrmCallable>(&v_); }
  const nlohmann::ordered_json* spec_json() const;
  const std::string* text_command() const { return std::get_if<std::string>(&v_); }

  // The command's text form: a statement's SQL (SQLite form), a spec as
  // Python prints a dict, a record as "<Class> eid=...", "None" for none.
  std::string text_form() const;

 private:
  struct SpecHolder {
    std::shared_ptr<const nlohmann::ordered_json> json;
  };
  std::variant<std::monostate, hostkit::sql::Statement, hostkit::Record, std::vector<hostkit::Record>, OrmCallable,
               SpecHolder, std::string>
      v_;
};

// Python's str() of a model record as its ORM prints it: "eid=5 name='Ada'".
std::string record_text(const hostkit::Record& record);

}  // namespace zembrota::data_substrate
