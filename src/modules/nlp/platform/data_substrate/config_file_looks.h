// Looking at the NL module's configuration files (where a file is read from
// and when it was last written) once per ask rather than at every load.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zembrota::data_substrate {

// A configuration file as looked at: where it is read from (the host file
// when something exists there, else the packaged template, as
// pn_resolve_nlp_config_file says) and its modification time (none when
// nothing is there).
struct NlpConfigFileLook {
  std::filesystem::path path;
  std::optional<double> mtime;
};

// The look at `host_path` (made absolute against the working directory and
// normalised) with `package_relative_path` as its template. While a
// NlpConfigFileLooks lives on this thread, each pair is looked at once.
NlpConfigFileLook pn_look_at_nlp_config_file(const std::string& host_path,
                                             const std::filesystem::path& package_relative_path);

// While one lives on a thread (an ask being answered), each configuration
// file is looked at once: the ask reads one version of each, and an edit is
// seen from the next ask on. A nested one looks afresh. Nothing an ask does
// writes these files, and the server keeps its working directory.
class NlpConfigFileLooks {
 public:
  NlpConfigFileLooks();
  ~NlpConfigFileLooks();
  NlpConfigFileLooks(const NlpConfigFileLooks&) = delete;
  NlpConfigFileLooks& operator=(const NlpConfigFileLooks&) = delete;

 private:
  friend NlpConfigFileLook pn_look_at_nlp_config_file(const std::string&, const std::filesystem::path&);
  friend std::uint64_t open_nlp_config_looks_id();
  NlpConfigFileLooks* previous_;
  std::uint64_t id_;
  std::vector<std::pair<std::string, NlpConfigFileLook>> looks_;  // keyed by host path and template, joined
};

// The looks open on this thread, told apart from every other: a number of
// their own, 0 while none is open. What is read from configuration files
// may be kept under it for as long as the looks stay open.
std::uint64_t open_nlp_config_looks_id();

// Looks of its own for a step that also runs outside an ask (the reading of a
// text, a command-line parse), unless an ask's looks are open on this thread:
// inside an ask the step shares them instead of looking afresh.
class NlpConfigFileLooksUnlessOpen {
 public:
  NlpConfigFileLooksUnlessOpen();

 private:
  std::optional<NlpConfigFileLooks> own_;
};

}  // namespace zembrota::data_substrate
