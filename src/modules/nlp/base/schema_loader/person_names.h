// The parts of a person's name that a table keeps in two columns: a record
// titled by its given name ("keeper_first_name", "keeper_fname") is called by
// its family name too ("keeper_surname"), which titles it beside the first.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zembrota::schema_loader {

// The column of `columns` that keeps the family name beside the given name
// that `title` keeps: their names read as the same words before a given and
// a family name's phrase of the vocabulary. None when `title` keeps no given
// name, or no column or two keep its family name.
std::optional<std::string> family_name_beside(const std::string& title, const std::vector<std::string>& columns);

}  // namespace zembrota::schema_loader
