// A throw-away host database (SQLite file, or a URL) with the host's tables,
// a working directory of its own (for pn_config.ini overrides) and captured
// log lines.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/test_support.h"

namespace conntest {

struct LogLine {
  int relevance;
  std::string text;
};

class LogCapture {
 public:
  LogCapture() {
    hostkit::set_log_threshold_source([] { return 9; });
    hostkit::set_log_sink([this](int relevance, const std::string& line, std::string_view) {
      std::lock_guard lock(mutex_);
      lines_.push_back({relevance, line});
    });
  }
  ~LogCapture() {
    hostkit::set_log_sink({});
    hostkit::set_log_threshold_source({});
  }
  std::vector<LogLine> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }
  // Lines containing `text`.
  std::vector<LogLine> matching(const std::string& text) const {
    std::vector<LogLine> out;
    for (const auto& l : lines())
      if (l.text.find(text) != std::string::npos) out.push_back(l);
    return out;
  }
  bool mentions(const std::string& text) const { return !matching(text).empty(); }
  void clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

class HostDatabase {
 public:
  // A SQLite host database in a temporary folder, also the working directory.
  explicit HostDatabase(bool create_tables = true) : cwd_(dir_.path()) {
    url_ = "sqlite:///" + (dir_.path() / "host.db").string();
    hostkit::db::configure_host_database(url_);
    zembrota::data_substrate::pn_reset_config_cache();
    hostkit::host_models();
    if (create_tables) create_host_tables();
  }
  ~HostDatabase() {
    hostkit::db::configure_host_database("");
    zembrota::data_substrate::pn_reset_config_cache();
  }

  void create_host_tables() {
    auto c = hostkit::db::get_engine()->connect();
    for (const auto& sql : hostkit::create_table_statements(c->dialect())) c->execute(sql);
    c->commit();
  }

  // Writes pn_config.ini in the working directory.
  void write_config(const std::string& text) {
    dir_.write("pn_config.ini", text);
    zembrota::data_substrate::pn_reset_config_cache();
  }

  const testsupport::TempDir& dir() const { return dir_; }
  const std::string& url() const { return url_; }

 private:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_;
  std::string url_;
};

}  // namespace conntest
