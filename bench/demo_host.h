// What the benchmarks on the demo company share: its SQLite database in a
// folder of the run's own (removed when the run ends) as the host database,
// with logging silenced, and the percentile of a sample.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/files.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"

namespace benchsupport {

class DemoDatabase {
 public:
  // `name` tells the runs' folders apart.
  explicit DemoDatabase(const std::string& name) : dir_("zembrota_bench_" + name) {
    hostkit::host_models();
    hostkit::demo::register_demo_models();
    hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "demo.db").string());
    hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
    hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  }

 private:
  hostkit::ProcessFolder dir_;
};

// The value below which the fraction `p` of the sample lies.
inline double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(p * static_cast<double>(values.size())))];
}

}  // namespace benchsupport
