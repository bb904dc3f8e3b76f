// The lexicon file: named sections of entries sorted by key, each entry
// "key<TAB>value<TAB>value..." (values may be absent), with an offset table so
// a reader finds a key by binary search in the mapped file.
//
//   "ZLEX1\n"  u32 section count
//   per section: u32 name length, name, u32 entry count n,
//                u32 offsets[n + 1] (into the section's data), data
// All numbers little-endian. Written by tools/build_lexicon, read by lexicon.cpp.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <string_view>

namespace zembrota::lexicon::file {

inline constexpr std::string_view kMagic = "ZLEX1\n";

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

inline void write_sections(std::ostream& out, const std::map<std::string, Section>& sections) {
  out.write(kMagic.data(), static_cast<std::streamsize>(kMagic.size()));
  put_u32(out, static_cast<std::uint32_t>(sections.size()));
  for (const auto& [name, entries] : sections) {
    put_u32(out, static_cast<std::uint32_t>(name.size()));
    out.write(name.data(), static_cast<std::streamsize>(name.size()));
    std::string data;
    std::string offsets;
    auto offset = [&](std::size_t v) {
      for (int k = 0; k < 4; ++k) offsets += static_cast<char>((v >> (8 * k)) & 0xff);
    };
    for (const auto& [key, values] : entries) {
      offset(data.size());
      data += key;
      for (const auto& v : values) data += "\t" + v;
    }
    offset(data.size());
    put_u32(out, static_cast<std::uint32_t>(entries.size()));
    out.write(offsets.data(), static_cast<std::streamsize>(offsets.size()));
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
  }
}

}  // namespace zembrota::lexicon::file
