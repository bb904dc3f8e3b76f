// The lexicon file: named sections of entries, each entry
// "key<TAB>value<TAB>value...<LF>" (values may be absent), hashed by key into
// buckets, so a reader finds a key by reading one bucket: a few hundred
// bytes, read with pread(2) by a process that looks up a few thousand words
// (mapping the file would bring whole runs of its pages into memory with
// every look-up), in place through a mapping by one that looks up many.
//
//   "ZLEX2\n"  u32 section count
//   per section: u32 name length, name, u32 entry count n, u32 bucket count b,
//                u32 offsets[b + 1] (into the section's data), data
// Bucket i holds the entries whose key hashes (key_hash) to i modulo b,
// sorted by key, between offsets[i] and offsets[i + 1]. All numbers
// little-endian. Written by tools/build_lexicon, read by lexicon.cpp; a file of
// another version (the first one: sorted entries without buckets) is refused,
// and the build writes the file again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::lexicon::file {

inline constexpr std::string_view kMagic = "ZLEX2\n";
// The first bytes every version of the file starts with, before its number.
inline constexpr std::string_view kMagicStem = "ZLEX";

// Entries per bucket on average: a look-up reads one bucket.
inline constexpr std::size_t kEntriesPerBucket = 4;

// FNV-1a, 64 bits: the same in the builder and the reader on every machine.
inline std::uint64_t key_hash(std::string_view key) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  for (const char c : key) {
    h ^= static_cast<unsigned char>(c);
    h *= 0x100000001b3ull;
  }
  return h;
}

inline std::uint32_t bucket_count(std::size_t entries) {
  return static_cast<std::uint32_t>(std::max<std::size_t>(1, (entries + kEntriesPerBucket - 1) / kEntriesPerBucket));
}

// Section names.
inline constexpr const char* kEnNouns = "en.nouns";                 // noun lemma
inline constexpr const char* kEnIrregularBases = "en.noun_bases";   // irregular plural -> singular
inline constexpr const char* kEnIrregularPlurals = "en.noun_plurals";  // singular -> irregular plural
inline constexpr const char* kEnAdjectives = "en.adjectives";       // adjective lemma
inline constexpr const char* kEnAdjectiveBases = "en.adjective_bases";  // irregular comparative/superlative -> base
inline constexpr const char* kEnVerbBases = "en.verb_bases";        // irregular verb form -> base
inline constexpr const char* kEnSynonyms = "en.synonyms";           // noun -> synonyms
inline constexpr const char* kEnBroaderTerms = "en.broader";        // noun -> "steps:broader noun"
inline constexpr const char* kEnAttributes = "en.attributes";       // adjective -> attribute nouns
inline constexpr const char* kEnPertainyms = "en.pertainyms";       // adjective -> nouns
inline constexpr const char* kEnPertaining = "en.pertaining";       // noun -> adjectives
inline constexpr const char* kEnMadeOf = "en.made_of";              // word -> words made of it and a few letters
// The most letters a word of kEnMadeOf has beyond the word it is made of,
// and the fewest letters of that word.
inline constexpr std::size_t kMadeOfMostLettersMore = 4;
inline constexpr std::size_t kMadeOfShortestWord = 5;
inline constexpr const char* kEsToEn = "es-en";                     // Spanish lemma -> "pos:english"
inline constexpr const char* kEnToEs = "en-es";                     // English lemma -> "pos:spanish"

// A section as the builder collects it: key -> values (sets keep them unique
// and sorted, so the same sources give the same file).
using Section = std::map<std::string, std::set<std::string>>;

inline void put_u32(std::ostream& out, std::uint32_t v) {
  const char bytes[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                         static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
  out.write(bytes, 4);
}

// Writes the file. Keys and values hold no tab or line feed (the builder
// splits its sources at them).
inline void write_sections(std::ostream& out, const std::map<std::string, Section>& sections) {
  out.write(kMagic.data(), static_cast<std::streamsize>(kMagic.size()));
  put_u32(out, static_cast<std::uint32_t>(sections.size()));
  for (const auto& [name, entries] : sections) {
    put_u32(out, static_cast<std::uint32_t>(name.size()));
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    const std::uint32_t buckets = bucket_count(entries.size());
    std::vector<std::string> bucket_data(buckets);
    for (const auto& [key, values] : entries) {  // in key order, so each bucket is sorted
      std::string& data = bucket_data[key_hash(key) % buckets];
      data += key;
      for (const auto& v : values) data += "\t" + v;
      data += '\n';
    }
    put_u32(out, static_cast<std::uint32_t>(entries.size()));
    put_u32(out, buckets);
    std::size_t offset = 0;
    for (const auto& data : bucket_data) {
      put_u32(out, static_cast<std::uint32_t>(offset));
      offset += data.size();
    }
    put_u32(out, static_cast<std::uint32_t>(offset));
    for (const auto& data : bucket_data) out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
}

}  // namespace zembrota::lexicon::file
