#include "modules/nlp/platform/lexicon/lexicon.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <unordered_map>
#include <optional>

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include "build_paths.h"
#include "langpipe/model_io.h"
#include "modules/nlp/platform/lexicon/lexicon_file.h"

namespace zembrota::lexicon {

namespace {

std::uint32_t read_u32(const char* at) {
  const auto* b = reinterpret_cast<const unsigned char*>(at);
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

// The `n` bytes at `at` in the file's mapping: in place, or read into
// `buffer` while the process has made few look-ups (each fault on the mapping
// would also map the neighbouring pages, and a thousand look-ups would bring
// most of the file into the process). The file's bytes decide which.
std::string_view bytes_at(const langpipe::ModelBytes& file, const char* at, std::size_t n, std::string& buffer) {
  if (!file.reads_file()) return {at, n};
  buffer.resize(n);
  return {file.read(at, n, buffer.data()), n};
}

// One section of the mapped file.
struct SectionView {
  const char* offsets = nullptr;  // of the buckets
  const char* data = nullptr;
  std::uint32_t buckets = 0;
  std::uint32_t data_size = 0;

  // The key of an entry ("key<TAB>values").
  static std::string_view key_of(std::string_view entry) { return entry.substr(0, entry.find('\t')); }

  // The entry whose key is `key` (a view into the mapping or `buffer`), or none.
  std::optional<std::string_view> find(std::string_view key, const langpipe::ModelBytes& bytes,
                                       std::string& buffer) const {
    const std::size_t b = file::key_hash(key) % buckets;
    const std::string_view bounds = bytes_at(bytes, offsets + 4 * b, 8, buffer);
    const std::uint32_t begin = read_u32(bounds.data());
    const std::uint32_t end = read_u32(bounds.data() + 4);
    if (begin > end || end > data_size) return std::nullopt;  // damaged
    std::string_view bucket = bytes_at(bytes, data + begin, end - begin, buffer);
    while (!bucket.empty()) {
      const std::size_t line_end = std::min(bucket.find('\n'), bucket.size());
      const std::string_view entry = bucket.substr(0, line_end);
      if (key_of(entry) == key) return entry;
      bucket.remove_prefix(std::min(bucket.size(), line_end + 1));
    }
    return std::nullopt;
  }
};

// The values of an entry ("key<TAB>value<TAB>value...").
std::vector<std::string> values_of(std::string_view entry) {
  std::vector<std::string> out;
  std::size_t at = entry.find('\t');
  while (at != std::string_view::npos) {
    const std::size_t next = entry.find('\t', at + 1);
    out.emplace_back(entry.substr(at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1));
    at = next;
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

bool is_vowel(char c) { return std::strchr("aeiou", c) != nullptr; }

void add_unique(std::vector<std::string>& out, std::string s) {
  if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
}

// The last word of a phrase, and what stands before it ("" for one word).
std::pair<std::string, std::string> split_last_word(std::string_view phrase) {
  const std::size_t blank = phrase.rfind(' ');
  if (blank == std::string_view::npos) return {"", std::string(phrase)};
  return {std::string(phrase.substr(0, blank + 1)), std::string(phrase.substr(blank + 1))};
}

// Accented vowel <-> plain vowel, as UTF-8.
const std::pair<const char*, const char*> kAccents[] = {{"á", "a"}, {"é", "e"}, {"í", "i"}, {"ó", "o"}, {"ú", "u"}};

std::string without_last_accent(std::string word) {
  for (std::size_t at = word.size(); at-- > 0;)
    for (const auto& [accented, plain] : kAccents)
      if (word.compare(at, std::strlen(accented), accented) == 0) return word.replace(at, std::strlen(accented), plain);
  return word;
}

// The word's last accent is on "í" or "ú" next to another vowel ("país",
// "baúl"): it parts two vowels into two syllables, which the plural keeps.
bool accent_parts_two_vowels(const std::string& word) {
  for (const char* accented : {"í", "ú"}) {
    const std::size_t at = word.rfind(accented);
    if (at == std::string::npos) continue;
    const std::size_t after = at + std::strlen(accented);
    const bool vowel_before = at > 0 && is_vowel(word[at - 1]);
    const bool vowel_after = after < word.size() && is_vowel(word[after]);
    if (vowel_before || vowel_after) return true;
  }
  return false;
}

// The word with an accent on the vowel before its last consonants
// ("camion" -> "camión", "examen" -> "exámen"), for singulars that lose
// their accent in the plural.
std::string with_accent_on_last_vowel(const std::string& word) {
  for (std::size_t at = word.size(); at-- > 0;) {
    if (!is_vowel(word[at])) continue;
    for (const auto& [accented, plain] : kAccents)
      if (word[at] == plain[0]) return word.substr(0, at) + accented + word.substr(at + 1);
    break;
  }
  return word;
}

}  // namespace

struct Lexicon::Impl {
  std::shared_ptr<const langpipe::ModelBytes> bytes;  // the file, mapped
  std::map<std::string, SectionView, std::less<>> sections;
  // Entries read from the file, by section and key (none: not there).
  mutable std::mutex read_mutex;
  mutable std::unordered_map<std::string, std::optional<std::string>> read_entries;
  mutable std::atomic<bool> read_entries_forgotten{false};

  const SectionView* section(std::string_view name) const {
    auto it = sections.find(name);
    return it == sections.end() ? nullptr : &it->second;
  }
  bool has(const char* name, std::string_view key) const {
    std::string buffer;
    return entry(name, key, buffer).has_value();
  }
  std::vector<std::string> values(const char* name, std::string_view key) const {
    std::string buffer;
    const auto e = entry(name, key, buffer);
    return e ? values_of(*e) : std::vector<std::string>{};
  }

  // The entry of `key` in section `name` (a view into the mapping or
  // `buffer`), or none. While the file is read, every entry read (or found
  // missing) is kept: an ask looks the same words up many times, and the
  // reads before the mapping is used bound what is kept.
  std::optional<std::string_view> entry(const char* name, std::string_view key, std::string& buffer) const {
    const SectionView* s = section(name);
    if (!s) return std::nullopt;
    if (!bytes->reads_file()) {
      forget_read_entries();
      return s->find(key, *bytes, buffer);
    }
    std::string memo_key = std::string(name) + '\t' + std::string(key);
    {
      std::lock_guard lock(read_mutex);
      if (auto it = read_entries.find(memo_key); it != read_entries.end()) {
        if (!it->second) return std::nullopt;
        buffer = *it->second;
        return std::string_view(buffer);
      }
    }
    const auto found = s->find(key, *bytes, buffer);
    std::lock_guard lock(read_mutex);
    read_entries.emplace(std::move(memo_key), found ? std::optional<std::string>(std::string(*found)) : std::nullopt);
    return found;
  }
  void forget_read_entries() const {
    if (read_entries_forgotten.load(std::memory_order_relaxed)) return;
    std::lock_guard lock(read_mutex);
    read_entries.clear();
    read_entries_forgotten.store(true, std::memory_order_relaxed);
  }

  // Reads the sections' sizes and names (read from the file, so that opening
  // it maps none of its pages).
  bool read_sections() {
    const char* at = bytes->data();
    const char* end = at + bytes->size();
    std::string buffer;
    auto u32_at = [&](const char* p) { return read_u32(bytes_at(*bytes, p, 4, buffer).data()); };
    if (bytes->size() < file::kMagic.size() + 4 || bytes_at(*bytes, at, file::kMagic.size(), buffer) != file::kMagic)
      return false;
    at += file::kMagic.size();
    const std::uint32_t count = u32_at(at);
    at += 4;
    for (std::uint32_t s = 0; s < count; ++s) {
      if (end - at < 4) return false;
      const std::uint32_t name_size = u32_at(at);
      at += 4;
      if (static_cast<std::size_t>(end - at) < name_size + 8u) return false;
      std::string name(bytes_at(*bytes, at, name_size, buffer));
      at += name_size;
      SectionView view;
      at += 4;  // the entry count: the buckets find them
      view.buckets = u32_at(at);
      at += 4;
      if (view.buckets == 0) return false;
      const std::size_t offsets_size = 4 * (static_cast<std::size_t>(view.buckets) + 1);
      if (static_cast<std::size_t>(end - at) < offsets_size) return false;
      view.offsets = at;
      at += offsets_size;
      view.data = at;
      view.data_size = u32_at(view.offsets + 4 * static_cast<std::size_t>(view.buckets));
      if (static_cast<std::size_t>(end - at) < view.data_size) return false;
      at += view.data_size;
      sections.emplace(std::move(name), view);
    }
    return true;
  }
};

Lexicon::Lexicon() : impl_(std::make_unique<Impl>()) {}
Lexicon::~Lexicon() = default;

std::filesystem::path Lexicon::default_file() {
  std::vector<std::filesystem::path> candidates;
  if (const char* file = std::getenv("ZEMBROTA_LEXICON"); file && *file) candidates.emplace_back(file);
#ifdef ZEMBROTA_LEXICON_FILE
  candidates.emplace_back(ZEMBROTA_LEXICON_FILE);
#endif
  if (const char* home = std::getenv("ZEMBROTA_HOME"); home && *home)
    candidates.emplace_back(std::filesystem::path(home) / "models" / "lexicon" / "en_es.lex");
  for (const auto& c : candidates) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(c, ec)) return c;
  }
  return {};
}

namespace {

// A lexicon file of another version is refused (the build writes the file
// again); it is said once, since every word then goes without synonyms or
// translations.
void report_other_version(const std::filesystem::path& file, const char* bytes, std::size_t size) {
  const std::string_view stem = file::kMagicStem;
  if (size <= stem.size() || std::string_view(bytes, stem.size()) != stem ||
      std::string_view(bytes, std::min(size, file::kMagic.size())) == file::kMagic)
    return;
  std::fprintf(stderr, "zembrota: the lexicon %s is of another format version than this build reads (%.*s); "
               "it is not used: run tools/build_lexicon to write it again\n",
               file.c_str(), static_cast<int>(file::kMagic.size() - 1), file::kMagic.data());
}

}  // namespace

std::shared_ptr<const Lexicon> Lexicon::open(const std::filesystem::path& file) {
  auto lexicon = std::make_shared<Lexicon>();
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return lexicon;
  Impl& impl = *lexicon->impl_;
  struct stat st {};
  try {
    // The bytes keep their own descriptor: look-ups read the file before they use the mapping.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
      impl.bytes = langpipe::ModelBytes::map(fd, static_cast<std::size_t>(st.st_size), file.string());
  } catch (const langpipe::ModelError&) {
    impl.bytes.reset();  // not mapped: a lexicon without entries
  }
  ::close(fd);
  if (impl.bytes && !impl.read_sections()) {
    impl.sections.clear();
    report_other_version(file, impl.bytes->data(), impl.bytes->size());
  }
  return lexicon;
}

const Lexicon& Lexicon::instance() {
  static const std::shared_ptr<const Lexicon> lexicon = [] {
    const auto file = default_file();
    return file.empty() ? std::make_shared<const Lexicon>() : open(file);
  }();
  return *lexicon;
}

bool Lexicon::empty() const { return impl_->sections.empty(); }

bool Lexicon::is_noun(std::string_view word) const { return impl_->has(file::kEnNouns, word); }
bool Lexicon::is_adjective(std::string_view word) const { return impl_->has(file::kEnAdjectives, word); }

std::vector<std::string> Lexicon::words_made_of(std::string_view word, std::size_t most_letters_more) const {
  std::vector<std::string> out;
  for (std::string& made : impl_->values(file::kEnMadeOf, word))
    if (made.size() <= word.size() + most_letters_more) out.push_back(std::move(made));
  return out;
}

std::vector<std::string> Lexicon::noun_bases(std::string_view word) const {
  std::vector<std::string> out;
  const auto [lead, last] = split_last_word(word);
  for (const auto& base : impl_->values(file::kEnIrregularBases, last)) add_unique(out, lead + base);
  for (const auto& candidate : english_singular_candidates(last))
    if (is_noun(lead + candidate) || is_noun(candidate)) add_unique(out, lead + candidate);
  if (out.empty() || is_noun(word)) add_unique(out, std::string(word));
  // A known noun that also reads as a plural ("news", "series") keeps its own form first.
  if (is_noun(word) && out.front() != word) {
    std::erase(out, std::string(word));
    out.insert(out.begin(), std::string(word));
  }
  if (out.empty()) out.emplace_back(word);
  return out;
}

std::string Lexicon::noun_plural(std::string_view noun) const {
  const auto [lead, last] = split_last_word(noun);
  const auto irregular = impl_->values(file::kEnIrregularPlurals, last);
  if (!irregular.empty()) return lead + irregular.front();
  return lead + english_regular_plural(last);
}

std::vector<std::string> Lexicon::noun_plurals(std::string_view noun) const {
  const auto [lead, last] = split_last_word(noun);
  std::vector<std::string> out;
  for (const auto& irregular : impl_->values(file::kEnIrregularPlurals, last)) out.push_back(lead + irregular);
  const std::string regular = lead + english_regular_plural(last);
  if (std::find(out.begin(), out.end(), regular) == out.end()) out.push_back(regular);
  return out;
}

std::string Lexicon::adjective_base(std::string_view word) const {
  const auto irregular = impl_->values(file::kEnAdjectiveBases, word);
  if (!irregular.empty()) return irregular.front();
  const std::string w(word);
  for (const char* suffix : {"est", "er"}) {
    if (!ends_with(w, suffix) || w.size() < std::strlen(suffix) + 2) continue;
    const std::string stem = w.substr(0, w.size() - std::strlen(suffix));
    std::vector<std::string> candidates = {stem, stem + "e"};
    if (stem.size() >= 2 && stem.back() == stem[stem.size() - 2]) candidates.push_back(stem.substr(0, stem.size() - 1));
    if (stem.back() == 'i') candidates.push_back(stem.substr(0, stem.size() - 1) + "y");
    for (const auto& c : candidates)
      if (is_adjective(c)) return c;
  }
  return w;
}

std::vector<std::string> Lexicon::verb_bases(std::string_view word) const {
  std::vector<std::string> out = impl_->values(file::kEnVerbBases, word);
  if (!out.empty()) return out;
  const std::string w(word);
  if (!ends_with(w, "ed") || w.size() < 5) return out;
  const std::string stem = w.substr(0, w.size() - 2);
  out = {stem, stem + "e"};
  if (stem.back() == stem[stem.size() - 2]) out.push_back(stem.substr(0, stem.size() - 1));
  if (stem.back() == 'i') out.push_back(stem.substr(0, stem.size() - 1) + "y");
  return out;
}

std::vector<std::string> Lexicon::synonyms(std::string_view noun) const { return impl_->values(file::kEnSynonyms, noun); }
std::vector<BroaderTerm> Lexicon::broader_terms(std::string_view noun) const {
  std::vector<BroaderTerm> out;
  for (const std::string& v : impl_->values(file::kEnBroaderTerms, noun)) {
    const std::size_t colon = v.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    out.push_back({v.substr(colon + 1), std::atoi(v.substr(0, colon).c_str())});
  }
  std::stable_sort(out.begin(), out.end(), [](const BroaderTerm& a, const BroaderTerm& b) { return a.steps < b.steps; });
  return out;
}
std::vector<std::string> Lexicon::adjective_attributes(std::string_view adjective) const {
  return impl_->values(file::kEnAttributes, adjective);
}
std::vector<std::string> Lexicon::pertained_nouns(std::string_view adjective) const {
  return impl_->values(file::kEnPertainyms, adjective);
}
std::vector<std::string> Lexicon::pertaining_adjectives(std::string_view noun) const {
  return impl_->values(file::kEnPertaining, noun);
}

namespace {
std::vector<Translation> translations(const std::vector<std::string>& values) {
  std::vector<Translation> out;
  for (const auto& v : values) {
    const std::size_t colon = v.find(':');
    if (colon == std::string::npos) continue;
    out.push_back({v.substr(colon + 1), v.substr(0, colon)});
  }
  return out;
}
}  // namespace

std::vector<Translation> Lexicon::english_of_spanish(std::string_view spanish_lemma) const {
  return translations(impl_->values(file::kEsToEn, spanish_lemma));
}
std::vector<Translation> Lexicon::spanish_of_english(std::string_view english_lemma) const {
  return translations(impl_->values(file::kEnToEs, english_lemma));
}

namespace {

// The forms of a word written without its accents that the marks may have
// been left out of: names are often kept in plain letters ("dueno",
// "telefono", "companias"), as asks are often typed. One mark restored, or a
// tilde on an n with one vowel mark ("compañía").
std::vector<std::string> forms_with_restored_marks(std::string_view word) {
  std::vector<std::string> out;
  if (word.size() < 3 || word.size() > 24 ||
      !std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
    return out;
  const auto marked = [](char c) -> const char* {
    switch (c) {
      case 'a': return "\xc3\xa1";
      case 'e': return "\xc3\xa9";
      case 'i': return "\xc3\xad";
      case 'o': return "\xc3\xb3";
      case 'u': return "\xc3\xba";
      case 'n': return "\xc3\xb1";
      default: return nullptr;
    }
  };
  const auto with = [&](std::size_t at, std::size_t other) {
    std::string form;
    for (std::size_t i = 0; i < word.size(); ++i)
      if (i == at || i == other) form += marked(word[i]);
      else form += word[i];
    return form;
  };
  constexpr std::size_t none = std::string_view::npos;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (marked(word[i])) out.push_back(with(i, none));
  for (std::size_t n = 0; n < word.size(); ++n) {
    if (word[n] != 'n') continue;
    for (std::size_t v = 0; v < word.size(); ++v)
      if (v != n && word[v] != 'n' && marked(word[v])) out.push_back(with(n, v));
  }
  return out;
}

}  // namespace

std::vector<std::string> Lexicon::spanish_lemmas(std::string_view word) const {
  std::vector<std::string> out = spanish_lemmas_as_written(word);
  if (!out.empty()) return out;
  for (const std::string& form : forms_with_restored_marks(word))
    for (std::string& lemma : spanish_lemmas_as_written(form)) add_unique(out, std::move(lemma));
  return out;
}

std::vector<std::string> Lexicon::spanish_lemmas_as_written(std::string_view word) const {
  std::vector<std::string> out;
  if (impl_->has(file::kEsToEn, word)) add_unique(out, std::string(word));
  for (const auto& candidate : spanish_singular_candidates(word))
    if (impl_->has(file::kEsToEn, candidate)) add_unique(out, candidate);
  // Feminine and masculine forms of adjectives and nouns of persons.
  if (ends_with(word, "a") || ends_with(word, "as")) {
    std::string stem(word.substr(0, word.size() - (ends_with(word, "as") ? 2 : 1)));
    if (impl_->has(file::kEsToEn, stem + "o")) add_unique(out, stem + "o");
  }
  if (ends_with(word, "os")) {
    std::string stem(word.substr(0, word.size() - 1));
    if (impl_->has(file::kEsToEn, stem)) add_unique(out, stem);
  }
  return out;
}

// ---------------------------------------------------------------- word forms

namespace {

// The same folding for a text of ASCII characters alone, without the round
// trip through UTF-16 (most names and labels are such texts).
std::string folded_ascii(std::string_view text) {
  // A blank stands for at least one character left out, so the folded text
  // is never longer than the text: written in place, then cut to its length
  // (about 290 folds a served ask).
  std::string out(text.size(), '\0');
  char* const begin = out.data();
  char* at = begin;
  bool pending_blank = false;
  for (const char ch : text) {
    const bool upper = ch >= 'A' && ch <= 'Z';
    if (upper || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) {
      if (pending_blank && at != begin) *at++ = ' ';
      pending_blank = false;
      *at++ = upper ? static_cast<char>(ch - 'A' + 'a') : ch;
    } else {
      pending_blank = true;
    }
  }
  out.resize(static_cast<std::size_t>(at - begin));
  return out;
}

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

std::string folded(std::string_view text) {
  if (is_ascii(text)) return folded_ascii(text);
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.foldCase();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString decomposed = nfd->normalize(u, status);
    if (U_SUCCESS(status)) u = decomposed;
  }
  icu::UnicodeString kept;
  bool pending_blank = false;
  for (int32_t i = 0; i < u.length();) {
    const UChar32 c = u.char32At(i);
    i += U16_LENGTH(c);
    if (u_charType(c) == U_NON_SPACING_MARK) continue;
    if (u_isalnum(c)) {
      if (pending_blank && kept.length() > 0) kept.append(static_cast<UChar>(' '));
      pending_blank = false;
      kept.append(c);
    } else {
      pending_blank = true;
    }
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

std::string english_regular_plural(std::string_view noun) {
  const std::string w(noun);
  if (w.empty()) return w;
  if (ends_with(w, "s") || ends_with(w, "x") || ends_with(w, "z") || ends_with(w, "ch") || ends_with(w, "sh"))
    return w + "es";
  if (w.size() > 1 && w.back() == 'y' && !is_vowel(w[w.size() - 2])) return w.substr(0, w.size() - 1) + "ies";
  return w + "s";
}

std::vector<std::string> english_singular_candidates(std::string_view word) {
  std::vector<std::string> out;
  const std::string w(word);
  if (w.size() < 3) return out;
  if (ends_with(w, "ies") && w.size() > 4) add_unique(out, w.substr(0, w.size() - 3) + "y");
  // "-es" follows a hissing ending or an "o" ("boxes", "quizzes", "heroes");
  // after any other letter the "e" is the singular's own ("codes" -> "code",
  // no "cod"; "sizes" -> "size").
  const std::string stem = w.substr(0, w.size() - 2);
  if (ends_with(w, "es") && (ends_with(stem, "s") || ends_with(stem, "x") || ends_with(stem, "zz") ||
                             ends_with(stem, "ch") || ends_with(stem, "sh") || ends_with(stem, "o")))
    add_unique(out, stem);
  if (ends_with(w, "s") && !ends_with(w, "ss") && !ends_with(w, "us") && !ends_with(w, "is"))
    add_unique(out, w.substr(0, w.size() - 1));
  return out;
}

std::vector<std::string> spanish_plurals(std::string_view word) {
  std::vector<std::string> out;
  const std::string w(word);
  if (w.empty()) return out;
  const unsigned char last = static_cast<unsigned char>(w.back());
  if (last >= 0x80) {  // an accented final vowel (sofá, rubí): sofás, rubíes
    add_unique(out, w + "s");
    add_unique(out, w + "es");
    return out;
  }
  if (is_vowel(static_cast<char>(last))) {
    add_unique(out, w + "s");
    return out;
  }
  if (last == 'z') {
    add_unique(out, w.substr(0, w.size() - 1) + "ces");
    return out;
  }
  // Consonant: +es, and an accent on the last syllable goes (camión ->
  // camiones), unless it parts "í" or "ú" from a vowel beside it (país ->
  // países, baúl -> baúles).
  if (accent_parts_two_vowels(w)) {
    add_unique(out, w + "es");
    add_unique(out, without_last_accent(w) + "es");
  } else {
    add_unique(out, without_last_accent(w) + "es");
    add_unique(out, w + "es");
  }
  if (last == 's' || last == 'x') add_unique(out, w);  // crisis, tórax
  return out;
}

std::vector<std::string> spanish_singular_candidates(std::string_view word) {
  std::vector<std::string> out;
  const std::string w(word);
  if (w.size() < 3 || w.back() != 's') return out;
  if (ends_with(w, "ces")) add_unique(out, w.substr(0, w.size() - 3) + "z");
  if (ends_with(w, "es")) {
    const std::string stem = w.substr(0, w.size() - 2);
    add_unique(out, stem);
    add_unique(out, with_accent_on_last_vowel(stem));
  }
  add_unique(out, w.substr(0, w.size() - 1));
  return out;
}

std::vector<std::string> folded_singular_forms(std::string_view word) {
  std::vector<std::string> forms{folded(word)};
  for (const std::string& one : english_singular_candidates(word)) forms.push_back(folded(one));
  for (const std::string& one : spanish_singular_candidates(word)) forms.push_back(folded(one));
  return forms;
}

}  // namespace zembrota::lexicon
