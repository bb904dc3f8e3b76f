/*
 * Puts the registry code on temporary folders: the constructor copies the packaged pn_config.ini
 * into a home folder, and the helpers write or read files below that folder and the working
 * directory. The settings cache and the tool scanner's clock outlive a test, so the constructor
 * sets them up and the destructor resets both. New settings go through write_settings, which also
 * drops the cache.
 */
#include "api_tools/api_tools_fixture.h"
#include "build_paths.h"

#include <algorithm>

#include "modules/nlp/nlp_agentic_logic/tool_scanner/registry.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace apitools_test {

std::chrono::system_clock::time_point fixed_time(int plus_seconds) {
  using namespace std::chrono;
  // The sum carries over: fixed_time(30) adds 63 seconds and 250 ms to 14:27, giving 14:28:03.250.
  return sys_days{year{2026} / January / 13} + hours{14} + minutes{27} + seconds{33 + plus_seconds} + milliseconds{250};
}

std::filesystem::path golden(const std::string& name) {
  return std::filesystem::path(ZEMBROTA_SOURCE_TREE) / "tests" / "api_tools" / "golden" / name;
}

RegistryTest::RegistryTest() : cwd_(cwd_dir_.path()), home_("ZEMBROTA_HOME", home_dir_.path().string()) {
  std::filesystem::create_directories(home_dir_.path() / "src" / "modules" / "nlp" / "config");
  // The packaged settings the module reads first.
  std::filesystem::copy_file(std::filesystem::path(ZEMBROTA_SOURCE_TREE) / "src" / "modules" / "nlp" / "pn_config.ini",
                             home_dir_.path() / "src" / "modules" / "nlp" / "pn_config.ini");
  zembrota::data_substrate::pn_reset_config_cache();
  // The lambda supplies the default argument, which a plain pointer to fixed_time would lose.
  zembrota::tool_scanner::set_clock([] { return fixed_time(); });
}

RegistryTest::~RegistryTest() {
  zembrota::tool_scanner::set_clock({});
  zembrota::data_substrate::pn_reset_config_cache();
}

void RegistryTest::write_settings(const std::string& nlp_lines) const {
  cwd_dir_.write("pn_config.ini", "[nlp]\n" + nlp_lines + "\n");
  // Dropped after the write, or settings already read in this test could stay in force.
  zembrota::data_substrate::pn_reset_config_cache();
}

void RegistryTest::write_catalogue(const std::string& text) const {
  home_dir_.write("src/modules/nlp/config/pre_configured_tool_candidates.json", text);
}

std::filesystem::path RegistryTest::host_copy() const { return cwd_dir_.path() / "config" / "api_tools_registry.json"; }

std::filesystem::path RegistryTest::packaged_copy() const {
  return home_dir_.path() / "src" / "modules" / "nlp" / "config" / "api_tools_registry.json";
}

void RegistryTest::write_host_copy(const std::string& text) const { cwd_dir_.write("config/api_tools_registry.json", text); }

ordered_json RegistryTest::read_host_copy() const { return ordered_json::parse(testsupport::read_file(host_copy())); }

std::vector<std::string> RegistryTest::config_files() const {
  std::vector<std::string> names;
  // Throws when the config folder does not exist yet, so a test calls this after something was
  // written there.
  for (const auto& entry : std::filesystem::directory_iterator(cwd_dir_.path() / "config"))
    names.push_back(entry.path().filename().string());
  // Directory iteration has no specified order; sorting lets tests compare the whole list.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace apitools_test
