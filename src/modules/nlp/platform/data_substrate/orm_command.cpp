/*
 * Makes spec and text commands and prints commands as text. A spec sits behind a shared pointer to
 * const, so copies of a command share one JSON value. text_form chooses the printing by kind() and
 * leaves a single record to record_text.
 */
#include "modules/nlp/platform/data_substrate/orm_command.h"

#include <nlohmann/json.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::data_substrate {

OrmCommand OrmCommand::spec(const nlohmann::ordered_json& spec) {
  OrmCommand c;
  c.v_ = SpecHolder{std::make_shared<const nlohmann::ordered_json>(spec)};
  return c;
}

OrmCommand OrmCommand::text(std::string text) {
  OrmCommand c;
  c.v_ = std::move(text);
  return c;
}

// Null means the command is of another kind. The pointer is good only while some copy of the
// command still holds the spec.
const nlohmann::ordered_json* OrmCommand::spec_json() const {
  const auto* holder = std::get_if<SpecHolder>(&v_);
  return holder ? holder->json.get() : nullptr;
}

std::string record_text(const hostkit::Record& record) {
  std::string out;
  const auto& columns = record.model().columns;
  for (size_t i = 0; i < columns.size(); ++i)
    out += (i ? " " : "") + columns[i].name + "=" + compat::py_repr(record.values()[i]);
  return out;
}

std::string OrmCommand::text_form() const {
  switch (kind()) {
    case Kind::None: return "None";
    case Kind::Statement: return hostkit::sql::to_string(*statement());
    case Kind::Record: return record_text(*record());
    case Kind::Records: {
      std::string out = "[";
      for (size_t i = 0; i < records()->size(); ++i) {
        const hostkit::Record& r = (*records())[i];
        // Unlike record_text, a list names the class and separates with commas: [Person(eid=5,
        // name='Ada')] against eid=5 name='Ada'.
        out += (i ? ", " : "") + r.model().class_name + "(";
        for (size_t c = 0; c < r.model().columns.size(); ++c)
          out += (c ? ", " : "") + r.model().columns[c].name + "=" + compat::py_repr(r.values()[c]);
        out += ")";
      }
      return out + "]";
    }
    case Kind::Callable: return "<callable>";
    case Kind::Spec: return compat::py_str(*spec_json());
    case Kind::Text: return *text_command();
  }
  return {};
}

}  // namespace zembrota::data_substrate
