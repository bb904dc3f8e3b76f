// What the API tools tests share: a working directory of their own (the
// registry's host copy lives there), an empty packaged folder, a fixed clock
// and the log lines.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/log_capture.h"
#include "support/test_support.h"

namespace apitools_test {

using nlohmann::ordered_json;

// 2026-01-13 14:27:33.250000 UTC, then later by whole seconds when asked.
std::chrono::system_clock::time_point fixed_time(int plus_seconds = 0);

// The golden files of these tests.
std::filesystem::path golden(const std::string& name);

class RegistryTest : public ::testing::Test {
 protected:
  RegistryTest();
  ~RegistryTest() override;

  // The registry's host copy (config/api_tools_registry.json here).
  std::filesystem::path host_copy() const;
  std::filesystem::path packaged_copy() const;
  void write_host_copy(const std::string& text) const;
  ordered_json read_host_copy() const;
  // Writes pn_config.ini of the working directory with these [nlp] lines.
  void write_settings(const std::string& nlp_lines) const;
  // The catalogue of tool candidates in the packaged folder.
  void write_catalogue(const std::string& text) const;
  // Files of the host copy's folder (to see that no temporary file is left).
  std::vector<std::string> config_files() const;

  testsupport::TempDir cwd_dir_, home_dir_;
  testsupport::ScopedCwd cwd_;
  testsupport::ScopedEnv home_;
  testsupport::LogCapture log_;
};

}  // namespace apitools_test
