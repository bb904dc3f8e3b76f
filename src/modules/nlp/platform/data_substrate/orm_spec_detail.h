// Reading the plain JSON values of an ORM query spec the way the spec's
// writers meant them (internal to orm_spec*.cpp).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/value.h"

namespace zembrota::data_substrate::orm_detail {

using json = nlohmann::ordered_json;

// The elements of an item read as a sequence: an array's elements, a text's
// characters; nothing for an empty value. Throws for numbers, true and
// mappings, which are no sequences.
std::vector<json> sequence(const json& item);

// The entries of a list-valued key: an array's elements, a mapping's keys, a
// text's characters; nothing for an empty value. Throws for numbers and true.
std::vector<json> list_of(const json& value);

// Python truthiness of a JSON value.
bool truthy(const json& value);

// A scalar JSON value as a cell value; throws for arrays and objects.
hostkit::Value to_value(const json& value);

// The text of a name element: texts as they are, anything else by str().
std::string name_text(const json& value);

// Element i, or null when the sequence is shorter.
inline const json& element(const std::vector<json>& seq, size_t i) {
  static const json null_value;
  return i < seq.size() ? seq[i] : null_value;
}

}  // namespace zembrota::data_substrate::orm_detail
