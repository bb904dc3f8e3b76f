// Locale labels of schema names, column defaults and declared values: the small
// functions with which both schema builders fill the cells that are not plain
// copies of a model or a reflected table.
//
// Labels come from two sources, merged per locale:
//  - the labels that the host's models declare for a locale (a model's and a
//    column's Spanish label for "es" and its regional forms), keyed as the
//    host's pages key them: a model by its class name and by its humanised
//    class name, a column by its humanised name ("Unit Price");
//  - the host front end's translation catalogue, <cwd>/../frontend/public/i18n/
//    <locale>.json, one JSON object of English label -> translation, which wins
//    over the model labels where both have a key.
// English, an empty locale and no locale give the names unchanged and touch no
// file. A missing or broken catalogue never fails: the names stay untranslated.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/models.h"
#include "hostkit/value.h"

namespace zembrota::schema_loader {

// ---------------------------------------------------------------- locales

// A locale that would become part of a file name and does not match
// ^[a-z]{2}(-[A-Za-z]{2})?$ ("es", "en", "es-MX").
class InvalidLocaleError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

bool is_valid_file_locale(std::string_view locale);
// Throws InvalidLocaleError naming the locale and the expected form.
void require_file_locale(std::string_view locale);

// ---------------------------------------------------------------- catalogue

using Catalog = std::map<std::string, std::string, std::less<>>;
using CatalogPtr = std::shared_ptr<const Catalog>;

// The file's modification time in seconds since the epoch, or no value when the
// operating system cannot report it.
std::optional<double> _safe_mtime(const std::filesystem::path& path);

// <cwd>/../frontend/public/i18n/<locale>.json (not resolved).
std::filesystem::path host_i18n_catalog_path(std::string_view locale);

// The host front end's catalogue of the locale; empty for "en", "" and none,
// for a missing file and for a file that is not one JSON object. Cached per
// locale against the file's modification time. Throws InvalidLocaleError for a
// locale that would reach the file system and is malformed.
CatalogPtr _load_host_i18n_catalog(const std::optional<std::string>& locale);

// The labels the host's models declare for the locale, merged with the front
// end's catalogue (the catalogue wins). Empty for English and no locale.
CatalogPtr locale_catalog(const std::optional<std::string>& locale);

// ---------------------------------------------------------------- names

// "first_name" -> "First Name", "MedicationRequest" -> "Medication Request".
std::string _humanize_name(std::string_view name);
inline std::string _humanize_name(const std::string& name) { return _humanize_name(std::string_view(name)); }
inline std::string _humanize_name(const char* name) { return _humanize_name(std::string_view(name)); }
// A value that is not text is humanised in its text form (42 -> "42").
std::string _humanize_name(const hostkit::Value& name);

// The entity type's label in the locale: the catalogue value under the name
// itself, else under its humanised form, else the name. An empty name comes
// back unchanged without loading anything.
std::string locale_label_for_entity(std::string_view name, const std::optional<std::string>& locale);
// The attribute's label: the value under the humanised name only, else the name.
std::string locale_label_for_attribute(std::string_view field_name, const std::optional<std::string>& locale);

// The same lookups against a catalogue the caller already holds (the builders
// load it once per build).
std::string label_for_entity(std::string_view name, const Catalog& catalog);
std::string label_for_attribute(std::string_view field_name, const Catalog& catalog);

// ---------------------------------------------------------------- values

// A column default as the attribute table stores it. The host's defaults are
// plain values already, so they come back unchanged; none stays none.
std::optional<hostkit::Value> _serialize_default_value(const std::optional<hostkit::Value>& default_value);

// The values a host model declares for a field (its fixed set of allowed
// values), in declared order; no value for an unknown field or one that
// declares none.
std::optional<std::vector<std::string>> _extract_literal_field_valid_values(const hostkit::Model& model,
                                                                            std::string_view field_name);

// The labels of a reflected enumeration type, given the database's declaration
// of the column type ("ENUM('Open','Closed')"); no value for any other type.
std::optional<std::vector<std::string>> _extract_enum_column_valid_values(std::string_view column_type);

// The JSON array text of declared values (", " between items, non-ASCII
// escaped), or "" when there are none.
std::string valid_values_cell(const std::optional<std::vector<std::string>>& values);

}  // namespace zembrota::schema_loader
