// The module's configuration: pn_config.ini read from the packaged default,
// then config/pn_config.ini and pn_config.ini of the working directory (later
// files override earlier ones key by key), plus four environment overrides.
// The parse is memoised and redone only when a file's modification time or an
// override variable changes, or after pn_reset_config_cache(). Inside a
// request of the web server the first read decides for the whole request
// (one consistent set of settings per request; an edit shows from the next
// request on, a reset at once).
//
// Every reader names its section and key and passes its own fallback, which is
// returned only when the section or key is absent; a present value that does
// not convert is an error even when a fallback is given.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "modules/nlp/platform/text_hash.h"

namespace zembrota::data_substrate {

// Base of every configuration error.
class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};
// A file that cannot be parsed; the message names the file and the line.
class ConfigParseError : public ConfigError {
 public:
  using ConfigError::ConfigError;
};
// A lone '%', a reference to a missing key, or references nested too deep.
class ConfigInterpolationError : public ConfigError {
 public:
  using ConfigError::ConfigError;
};
// A present value that is not an integer / real number / truth value.
class ConfigValueError : public ConfigError {
 public:
  using ConfigError::ConfigError;
};
// Direct lookups (no fallback) of an absent section or key.
class ConfigMissingError : public ConfigError {
 public:
  using ConfigError::ConfigError;
};

// Parsed INI document. Section names are case-sensitive, keys are not (kept in
// lower case). A section named DEFAULT supplies its keys to every section.
// Values are interpolated (%(key)s, %%) when read. Immutable once published.
class Config {
 public:
  bool has_section(const std::string& section) const;
  std::vector<std::string> sections() const;  // in order of first appearance, without DEFAULT
  bool has_option(const std::string& section, std::string_view key) const;
  // Keys of a section (its own and DEFAULT's), in order.
  std::vector<std::string> options(const std::string& section) const;

  // Direct lookup: throws ConfigMissingError when the section or key is absent.
  std::string get(const std::string& section, std::string_view key) const;
  // With fallback: the fallback only when the section or key is absent.
  std::string get(const std::string& section, std::string_view key, std::string_view fallback) const;
  long long getint(const std::string& section, std::string_view key) const;
  long long getint(const std::string& section, std::string_view key, long long fallback) const;
  double getfloat(const std::string& section, std::string_view key) const;
  double getfloat(const std::string& section, std::string_view key, double fallback) const;
  bool getboolean(const std::string& section, std::string_view key) const;
  bool getboolean(const std::string& section, std::string_view key, bool fallback) const;
  // The value when present (interpolated), else no value.
  std::optional<std::string> find(const std::string& section, std::string_view key) const;

  // Building (used by the reader and by tests).
  // Parses `text` as one file named `file_name` (for error messages) and merges
  // it into this configuration: within the file a repeated section or key is an
  // error; across files a later value replaces an earlier one.
  void read_string(std::string_view text, const std::string& file_name);
  // Throws ConfigInterpolationError for a value with a lone '%' (only "%%"
  // and "%(name)s" may appear), before anything changes.
  void set(const std::string& section, std::string_view key, std::string value);
  void add_section(const std::string& section);
  // Removing an absent key or section does nothing.
  void remove_option(const std::string& section, std::string_view key);
  void remove_section(const std::string& section);

  // Writing: the document as an INI file, the form the settings console
  // saves. A section is its header line "[name]", one "key = value" line
  // per key (keys in lower case; an empty value leaves the line ending in the
  // blank after "="), then an empty line; a value's line breaks continue it
  // on lines that start with a tab. DEFAULT comes first when it has keys,
  // then the sections in order; keys keep their order; values are written as
  // stored (not interpolated). No comments. A document without sections
  // writes nothing. Reading the text back gives the same document.
  std::string write_string() const;

 private:
  // Hashed and looked up by views: every read of a setting finds its section
  // and key without making strings of them (the order of the file is kept
  // apart, in `order` and section_order_).
  using Values = std::unordered_map<std::string, std::string, TextHash, std::equal_to<>>;
  struct Section {
    std::vector<std::string> order;
    Values values;
  };
  const std::string* raw(std::string_view section, std::string_view key) const;
  std::string interpolate(const std::string& section, const std::string& value, int depth) const;

  std::vector<std::string> section_order_;
  std::unordered_map<std::string, Section, TextHash, std::equal_to<>> sections_;
  Section defaults_;
};

// The shared, memoised configuration object.
std::shared_ptr<const Config> pn_obtain_config();
// Forgets the memo; the next pn_obtain_config() parses again (used after the
// settings console rewrites config/pn_config.ini).
void pn_reset_config_cache();

// `host_path` when something (file or folder) exists there, else the packaged
// template <packaged nlp folder>/config/<package_relative_path>.
std::filesystem::path pn_resolve_nlp_config_file(const std::filesystem::path& host_path,
                                                 const std::filesystem::path& package_relative_path);

// The data lines of a small CSV file of the module read through
// pn_resolve_nlp_config_file: its first line (the header), blank lines and
// lines starting with "#" left out, a trailing carriage return removed. None
// for a file that cannot be read.
std::vector<std::string> nlp_config_csv_lines(const std::filesystem::path& host_path,
                                              const std::filesystem::path& package_relative_path);

// The folder of the NL module's packaged files (the one holding the packaged
// pn_config.ini and config/): $ZEMBROTA_HOME/src/modules/nlp when that variable
// is set, else the source tree the binary was built from.
std::filesystem::path packaged_nlp_dir();

// Candidate files in reading order, as absolute paths, for the current
// working directory.
std::vector<std::filesystem::path> pn_config_candidate_paths();

// Where the value in effect of a setting comes from: the environment variable
// that overrides it, else the last candidate file that holds the key (a file
// that cannot be parsed is passed over). None when no source holds it.
struct SettingOrigin {
  std::filesystem::path file;  // empty when a variable decides
  std::string variable;        // empty when a file decides
};
std::optional<SettingOrigin> pn_config_setting_origin(const std::string& section, std::string_view key);

}  // namespace zembrota::data_substrate
