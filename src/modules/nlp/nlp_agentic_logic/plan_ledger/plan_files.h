// The two plan files of the host's working directory, in the formats every
// writer of them keeps:
//
// - the registry of deterministic plans, deterministic_plan_registry.json: one
//   JSON object, plan name -> plan, indented by four, non-ASCII kept; a host
//   without one reads the sample packaged with the NL module;
// - the candidate plans, potential_deterministic_plans.txt: the members of one
//   JSON object appended as fragments ("\n" + member + "\n,"), pure ASCII;
//   comment lines ("#") and trailing commas are accepted when read.
//
// Both are rewritten in one step (hostkit::atomic_write_file) under the one
// lock of the file (hostkit::file_lock); readers take no lock.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace zembrota::plan_ledger {

// Plan keys that hold token baselines and their source.
inline constexpr const char* FULL_AGENTIC_TOKENS_KEY = "full_agentic_tokens";
inline constexpr const char* AGENTIC_PLANNER_TOKENS_KEY = "agentic_planner_tokens";
inline constexpr const char* BASELINE_SOURCE_KEY = "baseline_source";

inline constexpr const char* _REGISTRY_FILE_NAME = "deterministic_plan_registry.json";
inline constexpr const char* _POTENTIAL_FILE_NAME = "potential_deterministic_plans.txt";

// ---- the registry

// <working directory>/deterministic_plan_registry.json.
std::filesystem::path registry_path();
// <package>/nlp_agentic_logic/../config/deterministic_plan_registry.json (the ".." kept).
std::filesystem::path sample_registry_path();
// The registry file's lock; every read-modify-write of the file holds it from
// its load_registry to its save_registry (neither takes it).
std::mutex& _REGISTRY_LOCK();

// Plan name -> plan, every plan kept ("status" set to "Active" on a plan
// that has none): the host file, else the sample; empty when neither exists
// or the file cannot be read or is not JSON. Throws for text that is not
// UTF-8 and for a document that is not an object. Logs nothing.
nlohmann::ordered_json load_registry();
// Writes the registry whole (indent 4, non-ASCII as is, no final line break).
// A file there that cannot be read as plans (which load_registry took for an
// empty registry) is first renamed aside (<name>.unreadable-<UTC time>) with
// a YELLOW warning. Every failure reaches the caller and leaves the old file
// in place.
void save_registry(const nlohmann::ordered_json& data);

// ---- the candidate plans

std::filesystem::path potential_path();
std::mutex& _POTENTIAL_LOCK();

// Plan key -> candidate; empty for a missing, unreadable or invalid file.
// Comment lines and commas before a closing bracket are accepted (commas
// inside quoted texts are text). Throws for text that is not UTF-8.
nlohmann::ordered_json parse_potential_plans();
// Replaces the file by the fragments of `data` (empty data: an empty file),
// readable by its owner only; an unreadable file there is first set aside as
// save_registry does.
void save_potential_plans(const nlohmann::ordered_json& data);

// {"input_tokens": n, "output_tokens": m}, each read by token_count.
nlohmann::ordered_json _tokens_block(const nlohmann::ordered_json& input_tokens,
                                     const nlohmann::ordered_json& output_tokens);

struct CandidateUpsert {
  // The plan key under which the token block is set (none: no block).
  std::optional<std::string> token_key = std::nullopt;
  nlohmann::ordered_json input_tokens = 0;
  nlohmann::ordered_json output_tokens = 0;
  std::optional<std::string> baseline_source = std::nullopt;
};

// Merges "description", "start_node" and "nodes" of `plan_dict` (those that
// are not null, "" or {}), the token block and the baseline source onto the
// candidate `plan_key` and writes the file back, under the file's lock; then
// logs "💾 Candidate plan '<key>' recorded (<token key | no tokens>)." in
// GREEN. A file that exists but cannot be read as candidates is first renamed
// aside (<name>.unreadable-<UTC time>) with a YELLOW warning, so that no
// candidate written by hand or by another version is lost. Failures reach the
// caller after the lock is released.
void upsert_candidate_plan(const std::string& plan_key, const nlohmann::ordered_json& plan_dict,
                           const CandidateUpsert& options = {});

}  // namespace zembrota::plan_ledger
