// What is derived from a connector's schema (its reflected tables, its
// vocabulary, the naming of its elements, the names the reader takes as
// written) kept on disk beside its catalogue, so that a new process on a
// schema it has seen reads them instead of building them: on a schema of a
// thousand tables building them took most of a terminal ask.
//
// Each is one file of the schemas folder (cache_files.h) per database,
// locale and kind (its slot), holding what was built last. Its key is the
// text of everything it was built from:
// the build of the library and of the lexicon that built it, the database's
// catalogue and schema fingerprint, the connector's overrides, the locale,
// and, for what is derived further, the keys of its inputs. A file says its
// format version, kind and key, and a digest of its payload: one that was
// cut short, damaged, written by another format or for another key (the
// schema changed since) is ignored with a log line and built again, never
// trusted. Files are written whole and renamed into place.
//
// The keys travel with the tables: the schema kept per version
// (kept_schemas.h) notes the key of its three tables, and a table made from
// them (the vocabulary) notes its own; a reader of a table asks for its key.
// A table with no key (the host's own schema, a table built in the ask) is
// derived in the process as before.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "modules/nlp/base/schema_loader/cache_files.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {

// The format of the files: a reader of another version builds anew. A file
// starts with the magic text, then its format version (a variable-length
// number, byte_codec.h).
inline constexpr unsigned kDerivedFormatVersion = 1;
inline constexpr std::string_view kDerivedFileMagic = "zembrota-derived";

// Where a derivation is kept (`slot`: the database and locale; one file per
// slot and kind) and what it was built from (`key`). Empty: not kept.
struct DerivationKey {
  std::string slot;
  std::string key;
  bool empty() const { return slot.empty() || key.empty(); }
  // The key of what is derived from this with more inputs, in the same slot.
  DerivationKey with(std::string_view more) const;
};

// The key of the tables of `schema` (its three frames), while it lives.
void note_derivation_key(const SchemaPtr& schema, DerivationKey key);
// The key of one table (or of another input, a value index), while it lives.
void note_derivation_key(const std::shared_ptr<const void>& input, DerivationKey key);
// The key noted for the input at `address` (a table of a schema or one noted
// alone) while its owner lives; empty when none.
DerivationKey derivation_key(const void* address);

// The payload kept for (kind, key); none when there is no good file.
std::optional<std::string> read_derived(std::string_view kind, const DerivationKey& key);
// Keeps the payload for (kind, key); a failure to write is no error.
void write_derived(std::string_view kind, const DerivationKey& key, const std::string& payload);

// The same form in a file of another folder (the value index's): the payload
// of `file` when it was written for (kind, key), else none (with a log line
// when the file is there but is not taken).
std::optional<std::string> read_kept_file(const std::filesystem::path& file, std::string_view kind,
                                          const DerivationKey& key);
void write_kept_file(const std::filesystem::path& file, std::string_view kind, const DerivationKey& key,
                     const std::string& payload, const detail::CacheFolderBounds& bounds);

// The payload kept for (kind, key) when its parse succeeds, else `build()`
// (kept for next time through `serialize`); a parse that throws is a damaged
// file, logged, and built again. With an empty key, just `build()`.
template <typename T, typename Build, typename Parse, typename Serialize>
T derived_through_disk(std::string_view kind, const DerivationKey& key, Build build, Parse parse, Serialize serialize);

// The three tables of a schema in the binary form, and back (throws on a
// form that does not read: ByteCodecError, or the frame's own errors).
std::string serialized_schema(const DataSchema& schema);
DataSchema schema_of_serialized(std::string_view bytes);

// The text every key starts with: the format, the library's build and the
// lexicon's file.
const std::string& derivation_base();

namespace detail {
void log_damaged_derived(std::string_view kind, const DerivationKey& key, const std::exception& why);
}

template <typename T, typename Build, typename Parse, typename Serialize>
T derived_through_disk(std::string_view kind, const DerivationKey& key, Build build, Parse parse, Serialize serialize) {
  if (key.empty()) return build();
  if (const std::optional<std::string> payload = read_derived(kind, key)) {
    try {
      return parse(*payload);
    } catch (const std::exception& e) {
      detail::log_damaged_derived(kind, key, e);
    }
  }
  T built = build();
  try {
    write_derived(kind, key, serialize(built));
  } catch (const std::exception&) {
    // A form that cannot be written is only not kept.
  }
  return built;
}

}  // namespace zembrota::schema_loader
