/*
 * Stores byte strings derived from a schema in cache files and gives one back only while the key
 * it was written with still matches. A key's slot and the kind choose the file, and the key text
 * inside tells whether its content is current, so a rebuilt result goes to the same file. Keys are
 * also noted in memory against the addresses of their inputs, in a list guarded by one mutex, and
 * found again by address. An empty key switches noting, reading and writing off. Missing, outdated
 * and damaged files all read as nothing.
 */
#include "modules/nlp/base/schema_loader/derived_files.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <vector>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/cache_files.h"
#include "modules/nlp/base/schema_loader/kept_schemas.h"
#include "modules/nlp/platform/byte_codec.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::schema_loader {
namespace {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- keys noted for tables

struct Noted {
  // Weak, so a note does not keep its table alive. Once the owner has expired, its addresses may
  // belong to another object and must no longer match.
  std::weak_ptr<const void> owner;
  const void* inputs[3];
  DerivationKey key;
};

constexpr std::size_t kNotedAtMost = 64;

std::mutex g_noted_mutex;
std::vector<Noted> g_noted;

void note(std::shared_ptr<const void> owner, const void* a, const void* b, const void* c, DerivationKey key) {
  std::lock_guard lock(g_noted_mutex);
  // Noting the same first input again replaces its entry. Expired entries go first, so a live one,
  // the oldest, is dropped only when 64 remain.
  std::erase_if(g_noted, [&](const Noted& n) { return n.owner.expired() || n.inputs[0] == a; });
  if (g_noted.size() >= kNotedAtMost) g_noted.erase(g_noted.begin());
  g_noted.push_back({std::move(owner), {a, b, c}, std::move(key)});
}

// ---------------------------------------------------------------- files

constexpr std::string_view kMagic = kDerivedFileMagic;

// The key text is left out of the name: after a change the same file is found, and recognised as
// outdated by its content.
fs::path derived_file(std::string_view kind, const DerivationKey& key) {
  return schema_cache_dir() / (detail::digest_of(key.slot + "\n" + std::string(kind)) + ".bin");
}

void log_ignored(std::string_view kind, const fs::path& file, std::string_view why) {
  hostkit::pn_log(2, {"schema:", std::string(kind), "kept in", file.string(), "not taken:", why});
}

}  // namespace

// The slot stays and only the key text changes. An empty key stays empty, so nothing derived from
// an input without a key is stored.
DerivationKey DerivationKey::with(std::string_view more) const {
  if (empty()) return {};
  return {slot, detail::Digest().add(key).add(more).hex()};
}

void note_derivation_key(const SchemaPtr& schema, DerivationKey key) {
  if (!schema || key.empty()) return;
  // Any one of the three frames' addresses will find the key, and the schema owns them all.
  note(schema, &schema->entity_types, &schema->entity_attributes, &schema->relations, std::move(key));
}

void note_derivation_key(const std::shared_ptr<const void>& input, DerivationKey key) {
  if (!input || key.empty()) return;
  note(input, input.get(), nullptr, nullptr, std::move(key));
}

DerivationKey derivation_key(const void* address) {
  // Unused inputs are noted as null, so a null address would otherwise match an unrelated entry.
  if (!address) return {};
  std::lock_guard lock(g_noted_mutex);
  for (const Noted& n : g_noted)
    if (std::find(std::begin(n.inputs), std::end(n.inputs), address) != std::end(n.inputs) && !n.owner.expired())
      return n.key;
  return {};
}

// The order of the frames is the format: schema_of_serialized must read them in the same order,
// and a change here calls for a new kDerivedFormatVersion.
std::string serialized_schema(const DataSchema& schema) {
  ByteWriter out;
  out.frame(schema.entity_types);
  out.frame(schema.entity_attributes);
  out.frame(schema.relations);
  return out.take();
}

DataSchema schema_of_serialized(std::string_view bytes) {
  ByteReader in(bytes);
  DataSchema schema;
  schema.entity_types = in.frame();
  schema.entity_attributes = in.frame();
  schema.relations = in.frame();
  in.expect_end();
  return schema;
}

// Computed once per process, at the first call: later edits to these files, or a change of working
// directory, do not alter it until a restart.
const std::string& derivation_base() {
  // The configuration files (vocabularies, synonyms, abbreviations) shape
  // what is derived as the library does: the host's own and the packaged.
  static const std::string base =
      "format " + std::to_string(kDerivedFormatVersion) + "\nlibrary " + detail::library_stamp() + "\nlexicon " +
      detail::file_stamp(lexicon::Lexicon::default_file().string()) + "\nconfig " +
      detail::folder_stamp(std::filesystem::current_path() / "config") + "\npackaged config " +
      detail::folder_stamp(data_substrate::packaged_nlp_dir() / "config");
  return base;
}

std::optional<std::string> read_derived(std::string_view kind, const DerivationKey& key) {
  if (key.empty()) return std::nullopt;
  return read_kept_file(derived_file(kind, key), kind, key);
}

std::optional<std::string> read_kept_file(const fs::path& file, std::string_view kind, const DerivationKey& key) {
  const std::optional<std::string> content = detail::read_cache_file(file);
  if (!content) return std::nullopt;
  try {
    // Content shorter than the magic compares unequal too, so the substr below cannot start past
    // the end.
    if (content->compare(0, kMagic.size(), kMagic) != 0) throw ByteCodecError("not a file of derived data");
    ByteReader in(std::string_view(*content).substr(kMagic.size()));
    // Read before the other fields, whose layout depends on it. Another version is set aside as
    // outdated, not reported as damage.
    if (const auto version = in.number(); version != kDerivedFormatVersion) {
      log_ignored(kind, file, "written in format " + std::to_string(version));
      return std::nullopt;
    }
    // Each text() call consumes the next field, so these tests must follow the order in which
    // write_kept_file writes.
    if (in.text() != kind || in.text() != key.slot) throw ByteCodecError("of another kind or place");
    if (in.text() != key.key) {
      log_ignored(kind, file, "built from what has changed since");
      return std::nullopt;
    }
    // The digest covers the payload alone; the fields before it are checked by comparison.
    const std::uint64_t digest = in.number();
    std::string payload = in.text();
    in.expect_end();
    if (bytes_digest(payload) != digest) throw ByteCodecError("its content is not what was written");
    hostkit::pn_log(2, {"schema:", std::string(kind), "read from", file.string()});
    return payload;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, {"schema:", std::string(kind), "kept in", file.string(), "is damaged, built again:", e.what()});
    return std::nullopt;
  }
}

void write_derived(std::string_view kind, const DerivationKey& key, const std::string& payload) {
  if (key.empty()) return;
  write_kept_file(derived_file(kind, key), kind, key, payload, detail::kSchemaFolderBounds);
}

// Writes version, kind, slot, key, digest and payload, the order read_kept_file expects. The magic
// goes in front as plain bytes, outside the writer's encoding.
void write_kept_file(const fs::path& file, std::string_view kind, const DerivationKey& key, const std::string& payload,
                     const detail::CacheFolderBounds& bounds) {
  ByteWriter out;
  out.number(kDerivedFormatVersion);
  out.text(kind);
  out.text(key.slot);
  out.text(key.key);
  out.number(bytes_digest(payload));
  out.text(payload);
  detail::write_cache_file(file, std::string(kMagic) + out.bytes(), bounds);
}

namespace detail {
// For a payload that passed the checks of read_derived but that its caller could not decode.
void log_damaged_derived(std::string_view kind, const DerivationKey& key, const std::exception& why) {
  hostkit::pn_log(1, {"schema:", std::string(kind), "kept in", derived_file(kind, key).string(),
                      "does not read, built again:", why.what()});
}
}  // namespace detail

}  // namespace zembrota::schema_loader
