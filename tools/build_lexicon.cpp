// build_lexicon: compiles the lexical knowledge of the schema matcher into one
// file (format in src/modules/nlp/platform/lexicon/lexicon_file.h):
//   - from WordNet (Debian wordnet-base): the English nouns and adjectives,
//     irregular plurals and comparisons, the synonyms of each noun's usual
//     sense (the one most of its uses have) and the broader kinds it is a
//     kind of (one and two steps up), the nouns an adjective measures (its attributes) and the
//     nouns a relational adjective pertains to;
//   - from the Apertium English-Spanish bilingual dictionaries (Debian
//     apertium-eng-spa, read with lttoolbox): the Spanish lemmas of English
//     nouns, adjectives, proper nouns and verbs, and the English ones of
//     Spanish nouns, adjectives and proper nouns.
//   build_lexicon [--wordnet DIR] [--apertium DIR] --out FILE
// A missing source is reported and left out; the file is written anyway.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include <lttoolbox/alphabet.h>
#include <lttoolbox/file_utils.h>
#include <lttoolbox/transducer.h>
#include <unicode/unistr.h>

#include "modules/nlp/platform/lexicon/lexicon_file.h"

namespace {

namespace lf = zembrota::lexicon::file;
namespace fs = std::filesystem;

using Sections = std::map<std::string, lf::Section>;

// How far up the kinds of a noun's sense go: its kind ("pilot" -> aviator)
// and the kind of that (-> skilled worker).
constexpr int kBroaderSteps = 2;
// A kind that covers more kinds than this ("person", "artifact", "property",
// "state") says nothing of which records are meant: it is no broader term
// of anything.
constexpr std::size_t kMostKindsOfABroaderTerm = 500;

std::string lemma_text(std::string word) {
  // WordNet writes blanks as "_" and marks adjective positions as "(a)", "(p)".
  if (auto paren = word.find('('); paren != std::string::npos) word.erase(paren);
  for (auto& c : word) {
    if (c == '_') c = ' ';
    else c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return word;
}

std::vector<std::string> split_blanks(const std::string& line) {
  std::vector<std::string> out;
  std::istringstream in(line);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// ---------------------------------------------------------------- WordNet

struct Pointer {
  std::string symbol;
  std::string offset;
  char pos;
  int target_word;  // 1-based word of the target synset, 0 for the whole synset
  int source_word;  // 1-based word of this synset, 0 for the whole synset
};
struct Synset {
  std::vector<std::string> words;
  std::vector<Pointer> pointers;
};
using SynsetMap = std::unordered_map<std::string, Synset>;

SynsetMap read_data(const fs::path& file) {
  SynsetMap out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == ' ') continue;  // licence header
    const auto bar = line.find(" | ");
    const auto f = split_blanks(line.substr(0, bar));
    if (f.size() < 4) continue;
    Synset s;
    std::size_t i = 3;
    const int words = std::stoi(f[i++], nullptr, 16);
    for (int w = 0; w < words && i + 1 < f.size(); ++w, i += 2) s.words.push_back(lemma_text(f[i]));
    if (i >= f.size()) continue;
    const int pointers = std::stoi(f[i++]);
    for (int p = 0; p < pointers && i + 3 < f.size(); ++p, i += 4) {
      const int st = std::stoi(f[i + 3], nullptr, 16);
      s.pointers.push_back({f[i], f[i + 1], f[i + 2][0], st & 0xff, st >> 8});
    }
    out.emplace(f[0], std::move(s));
  }
  return out;
}

// lemma -> synset offsets in sense order.
std::map<std::string, std::vector<std::string>> read_index(const fs::path& file) {
  std::map<std::string, std::vector<std::string>> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == ' ') continue;
    const auto f = split_blanks(line);
    if (f.size() < 6) continue;
    const int synsets = std::stoi(f[2]);
    const int pointer_kinds = std::stoi(f[3]);
    const std::size_t first = 4 + static_cast<std::size_t>(pointer_kinds) + 2;
    auto& offsets = out[lemma_text(f[0])];
    for (int k = 0; k < synsets && first + static_cast<std::size_t>(k) < f.size(); ++k) offsets.push_back(f[first + k]);
  }
  return out;
}

void read_exceptions(const fs::path& file, lf::Section& to_base, lf::Section* to_inflected) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    const auto f = split_blanks(line);
    if (f.size() < 2) continue;
    const std::string inflected = lemma_text(f[0]);
    for (std::size_t k = 1; k < f.size(); ++k) {
      const std::string base = lemma_text(f[k]);
      to_base[inflected].insert(base);
      if (to_inflected && to_inflected->find(base) == to_inflected->end()) (*to_inflected)[base].insert(inflected);
    }
  }
}

std::string word_of(const Synset& s, int one_based) {
  return one_based > 0 && static_cast<std::size_t>(one_based) <= s.words.size() ? s.words[one_based - 1] : "";
}

// The number of kinds under a synset (its hyponyms, theirs, and so on; each
// once), counted once per synset.
class KindCounts {
 public:
  explicit KindCounts(const SynsetMap& nouns) : nouns_(nouns) {}
  std::size_t of(const std::string& offset) {
    if (auto it = counts_.find(offset); it != counts_.end()) return it->second;
    std::set<std::string> seen;
    std::vector<std::string> open = {offset};
    while (!open.empty()) {
      const std::string at = open.back();
      open.pop_back();
      auto it = nouns_.find(at);
      if (it == nouns_.end()) continue;
      for (const auto& p : it->second.pointers)
        if ((p.symbol == "~" || p.symbol == "~i") && p.pos == 'n' && seen.insert(p.offset).second) open.push_back(p.offset);
    }
    return counts_[offset] = seen.size();
  }

 private:
  const SynsetMap& nouns_;
  std::unordered_map<std::string, std::size_t> counts_;
};

// How often each sense of a noun was met in WordNet's tagged texts:
// lemma -> counts by sense number (1-based, the order of index.noun).
using UseCounts = std::map<std::string, std::map<std::size_t, int>>;

UseCounts read_noun_use_counts(const fs::path& file) {
  UseCounts out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // "pilot%1:18:00:: 1 6": sense key (lemma, "%1" for a noun), sense number, count.
    const auto f = split_blanks(line);
    if (f.size() < 3) continue;
    const auto percent = f[0].find('%');
    if (percent == std::string::npos || f[0].compare(percent, 3, "%1:") != 0) continue;
    out[lemma_text(f[0].substr(0, percent))][std::stoul(f[1])] += std::stoi(f[2]);
  }
  return out;
}

// The sense most uses of the noun have: the one met in more than half of
// its tagged uses, or its only sense. None when the uses spread over
// several senses ("account": a story, a report, a bank's record).
std::optional<std::size_t> usual_sense(const std::string& lemma, std::size_t senses, const UseCounts& uses) {
  auto it = uses.find(lemma);
  int total = 0;
  if (it != uses.end())
    for (const auto& [sense, count] : it->second) total += count;
  if (total == 0) return senses == 1 ? std::optional<std::size_t>(0) : std::nullopt;
  for (const auto& [sense, count] : it->second)
    if (2 * count > total && sense >= 1 && sense <= senses) return sense - 1;
  return std::nullopt;
}

using NounIndex = std::map<std::string, std::vector<std::string>>;

// Whether the word is written with the initials of the phrase's words ("os"
// of "operating system", "GPA" of "grade point average"): it stands for that
// phrase whatever else its letters may mean.
bool is_initialism_of(const std::string& word, const std::string& phrase) {
  const auto words = split_blanks(phrase);
  if (words.size() < 2 || word.size() != words.size()) return false;
  for (std::size_t i = 0; i < words.size(); ++i)
    if (words[i].empty() || std::tolower(static_cast<unsigned char>(word[i])) !=
                                std::tolower(static_cast<unsigned char>(words[i][0])))
      return false;
  return true;
}

// Whether two words of a synset are one word in the spellings of two
// countries ("colour" and "color", "catalogue" and "catalog", "adviser" and
// "advisor", "organisation" and "organization"): the same word whatever
// sense each is used in most.
bool is_spelling_variant_of(const std::string& word, const std::string& other) {
  struct Spellings {
    const char* one;
    const char* other;
    bool at_the_end;
  };
  static const Spellings pairs[] = {{"our", "or", false}, {"ise", "ize", false}, {"isa", "iza", false},
                                    {"yse", "yze", false}, {"re", "er", true},   {"ogue", "og", true},
                                    {"er", "or", true},    {"ae", "e", false},   {"oe", "e", false}};
  const auto rewrites_to = [](const std::string& from, const std::string& to, const Spellings& p) {
    const std::string a = p.one, b = p.other;
    for (std::size_t at = from.find(a); at != std::string::npos; at = from.find(a, at + 1)) {
      if (p.at_the_end && at + a.size() != from.size()) continue;
      if (from.substr(0, at) + b + from.substr(at + a.size()) == to) return true;
    }
    return false;
  };
  if (word == other || word.find(' ') != std::string::npos || other.find(' ') != std::string::npos) return false;
  for (const Spellings& p : pairs)
    if (rewrites_to(word, other, p) || rewrites_to(other, word, p)) return true;
  return false;
}

// Whether the word means the synset often enough to stand for it: in one
// of its tagged uses in ten at least, or, for a word met fewer than ten
// times in the tagged texts (too few to tell), where the synset is one of
// its two first senses. "Nation" stands for a country, "work" does not stand
// for a workplace (one use in fifty), nor "line" for an occupation.
bool usually_means(const std::string& word, const std::string& synset, const NounIndex& index, const UseCounts& uses) {
  auto it = index.find(word);
  if (it == index.end()) return false;
  const auto& senses = it->second;
  const auto at = std::find(senses.begin(), senses.end(), synset);
  if (at == senses.end()) return false;
  const std::size_t number = static_cast<std::size_t>(at - senses.begin()) + 1;
  int total = 0, of_synset = 0;
  if (auto counted = uses.find(word); counted != uses.end())
    for (const auto& [sense, count] : counted->second) {
      total += count;
      if (sense == number) of_synset += count;
    }
  if (total < 10) return number <= 2;
  return 10 * of_synset >= total;
}

// "STEPS:word" for each word of the synsets one and two steps above the
// noun's usual sense (pilot -> "1:aviator", "1:flier", "2:skilled worker"),
// the nearest step of a word kept, the kinds that cover too many kinds left
// out (and what is above them), and the words that seldom mean that kind.
void add_broader_terms(const std::string& lemma, const std::string& sense, const SynsetMap& nouns,
                       const NounIndex& index, const UseCounts& uses, KindCounts& kinds, lf::Section& broader) {
  std::map<std::string, int> nearest;
  std::vector<std::string> level = {sense};
  for (int step = 1; step <= kBroaderSteps && !level.empty(); ++step) {
    std::vector<std::string> next;
    for (const auto& offset : level) {
      auto it = nouns.find(offset);
      if (it == nouns.end()) continue;
      for (const auto& p : it->second.pointers) {
        if (p.symbol != "@" || p.pos != 'n' || kinds.of(p.offset) > kMostKindsOfABroaderTerm) continue;
        next.push_back(p.offset);
        auto up = nouns.find(p.offset);
        if (up == nouns.end()) continue;
        for (const auto& w : up->second.words)
          if (w != lemma && !nearest.count(w) && usually_means(w, p.offset, index, uses)) nearest[w] = step;
      }
    }
    level = std::move(next);
  }
  for (const auto& [word, step] : nearest) broader[lemma].insert(std::to_string(step) + ":" + word);
}

// The nouns and adjectives of one word made of another such word and a few
// letters after it ("acrobat" -> acrobatic, acrobatics), by the shorter word.
void add_words_made_of(Sections& out) {
  std::set<std::string> words;
  for (const char* section : {lf::kEnNouns, lf::kEnAdjectives})
    for (const auto& [word, values] : out[section])
      if (word.find(' ') == std::string::npos) words.insert(word);
  auto& made_of = out[lf::kEnMadeOf];
  for (const std::string& word : words)
    for (std::size_t more = 1; more <= lf::kMadeOfMostLettersMore && more < word.size(); ++more) {
      const std::string base = word.substr(0, word.size() - more);
      if (base.size() >= lf::kMadeOfShortestWord && words.count(base)) made_of[base].insert(word);
    }
}

void add_wordnet(const fs::path& dir, Sections& out) {
  const auto noun_index = read_index(dir / "index.noun");
  const auto adj_index = read_index(dir / "index.adj");
  const SynsetMap nouns = read_data(dir / "data.noun");
  const SynsetMap adjectives = read_data(dir / "data.adj");
  if (noun_index.empty() || nouns.empty()) {
    std::fprintf(stderr, "build_lexicon: no WordNet at %s; English synonyms are left out\n", dir.c_str());
    return;
  }
  auto& noun_set = out[lf::kEnNouns];
  auto& synonyms = out[lf::kEnSynonyms];
  auto& broader = out[lf::kEnBroaderTerms];
  KindCounts kinds(nouns);
  const UseCounts uses = read_noun_use_counts(dir / "cntlist.rev");
  for (const auto& [lemma, offsets] : noun_index) {
    noun_set[lemma];
    // Synonyms and broader terms of the usual sense alone: a noun whose uses
    // spread over several senses has none, so that a rare sense does not make
    // two ordinary words stand for each other.
    const auto sense = usual_sense(lemma, offsets.size(), uses);
    if (!sense) continue;
    add_broader_terms(lemma, offsets[*sense], nouns, noun_index, uses, kinds, broader);
    auto it = nouns.find(offsets[*sense]);
    if (it == nouns.end()) continue;
    for (const auto& w : it->second.words)
      if (w != lemma && (usually_means(w, offsets[*sense], noun_index, uses) || is_initialism_of(w, lemma) ||
                         is_spelling_variant_of(w, lemma)))
        synonyms[lemma].insert(w);
  }
  auto& adjective_set = out[lf::kEnAdjectives];
  auto& attributes = out[lf::kEnAttributes];
  auto& pertainyms = out[lf::kEnPertainyms];
  auto& pertaining = out[lf::kEnPertaining];
  for (const auto& [lemma, offsets] : adj_index) {
    adjective_set[lemma];
    for (const auto& offset : offsets) {
      auto it = adjectives.find(offset);
      if (it == adjectives.end()) continue;
      const Synset& s = it->second;
      for (const auto& p : s.pointers) {
        if (p.pos != 'n') continue;
        auto target = nouns.find(p.offset);
        if (target == nouns.end()) continue;
        if (p.symbol == "=") {
          for (const auto& w : target->second.words) attributes[lemma].insert(w);
        } else if (p.symbol == "\\") {
          // A pertainym links one word of this synset to one word of the noun's.
          if (p.source_word > 0 && word_of(s, p.source_word) != lemma) continue;
          const std::string noun = p.target_word > 0 ? word_of(target->second, p.target_word) : "";
          if (noun.empty()) continue;
          pertainyms[lemma].insert(noun);
          pertaining[noun].insert(lemma);
        }
      }
    }
  }
  add_words_made_of(out);
  read_exceptions(dir / "noun.exc", out[lf::kEnIrregularBases], &out[lf::kEnIrregularPlurals]);
  read_exceptions(dir / "adj.exc", out[lf::kEnAdjectiveBases], nullptr);
  read_exceptions(dir / "verb.exc", out[lf::kEnVerbBases], nullptr);
}

// ---------------------------------------------------------------- Apertium

std::string utf8(const UString& s) {
  std::string out;
  icu::UnicodeString(s.data(), static_cast<int32_t>(s.size())).toUTF8String(out);
  return out;
}

std::string lower_utf8(const std::string& s) {
  std::string out;
  icu::UnicodeString::fromUTF8(s).toLower().toUTF8String(out);
  return out;
}

// One side of a dictionary path: "factura<n><f>" -> lemma "factura", first tag "n".
struct Side {
  std::string lemma;
  std::string pos;
};
Side side_of(const std::string& text) {
  Side s;
  const auto lt = text.find('<');
  s.lemma = text.substr(0, lt);
  s.lemma.erase(std::remove(s.lemma.begin(), s.lemma.end(), '#'), s.lemma.end());
  if (lt != std::string::npos) {
    const auto gt = text.find('>', lt);
    if (gt != std::string::npos) s.pos = text.substr(lt + 1, gt - lt - 1);
  }
  return s;
}

// Every entry of a bilingual transducer as (left text, right text), each up to
// and including its first tag: the lemma and its part of speech are all the
// matcher needs, and the tags after them only multiply the paths. A path that
// comes back to a state it passed is cut: such loops belong to patterns
// (numbers, unknown words), not entries.
void walk_entries(Transducer& t, const Alphabet& alphabet,
                  const std::function<void(const std::string&, const std::string&)>& emit) {
  auto& transitions = t.getTransitions();
  std::vector<char> on_path;
  std::function<void(int, UString&, UString&, bool, bool, int)> walk = [&](int state, UString& left, UString& right,
                                                                           bool left_tagged, bool right_tagged,
                                                                           int depth) {
    if (left_tagged && right_tagged) {
      emit(utf8(left), utf8(right));
      return;
    }
    if (depth > 120) return;
    auto it = transitions.find(state);
    if (it == transitions.end()) return;
    if (static_cast<std::size_t>(state) >= on_path.size()) on_path.resize(state + 1, 0);
    on_path[state] = 1;
    for (const auto& [label, target] : it->second) {
      const int next = target.first;
      if (static_cast<std::size_t>(next) < on_path.size() && on_path[next]) continue;
      const auto& pair = alphabet.decode(label);
      const std::size_t l = left.size(), r = right.size();
      bool lt = left_tagged, rt = right_tagged;
      if (pair.first != 0 && !lt) {
        alphabet.getSymbol(left, pair.first);
        lt = alphabet.isTag(pair.first);
      }
      if (pair.second != 0 && !rt) {
        alphabet.getSymbol(right, pair.second);
        rt = alphabet.isTag(pair.second);
      }
      walk(next, left, right, lt, rt, depth + 1);
      left.resize(l);
      right.resize(r);
    }
    on_path[state] = 0;
  };
  UString left, right;
  walk(t.getInitial(), left, right, false, false, 0);
}

bool kept_pos(const std::string& pos, bool with_verbs) {
  return pos == "n" || pos == "adj" || pos == "np" || (with_verbs && pos == "vblex");
}

// `with_verbs`: verbs are kept too, as "v" (the Spanish verbs of English
// words name the action nouns of compound names: "play list" -> "lista de
// reproducción").
void add_bilingual(const fs::path& file, lf::Section& out, bool with_verbs = false) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "build_lexicon: cannot read %s; its translations are left out\n", file.c_str());
    return;
  }
  std::set<UChar32> letters;
  Alphabet alphabet;
  std::map<UString, Transducer> transducers;
  readTransducerSet(in, letters, alphabet, transducers);
  std::fclose(in);
  for (auto& [name, transducer] : transducers) {
    // The entries live in the "main" sections; the others hold patterns
    // (numbers, web addresses) whose paths are countless.
    if (utf8(name).rfind("main", 0) != 0) continue;
    walk_entries(transducer, alphabet, [&](const std::string& left, const std::string& right) {
      const Side from = side_of(left), to = side_of(right);
      if (from.lemma.empty() || to.lemma.empty() || !kept_pos(from.pos, with_verbs)) return;
      const std::string pos = from.pos == "vblex" ? "v" : from.pos;
      out[lower_utf8(from.lemma)].insert(pos + ":" + to.lemma);
    });
  }
}

// Every noun form of the English analyser (surface, analysis up to its
// number tag), singular and plural: "people" -> "person<n><pl>". Paths are
// followed only while their analysis can still be a noun's.
void walk_noun_plurals(Transducer& t, const Alphabet& alphabet,
                       const std::function<void(const std::string&, const std::string&)>& emit) {
  auto& transitions = t.getTransitions();
  std::vector<char> on_path;
  std::function<void(int, UString&, UString&, int, int)> walk = [&](int state, UString& surface, UString& analysis,
                                                                   int tags, int depth) {
    if (depth > 60) return;
    auto it = transitions.find(state);
    if (it == transitions.end()) return;
    if (static_cast<std::size_t>(state) >= on_path.size()) on_path.resize(state + 1, 0);
    on_path[state] = 1;
    for (const auto& [label, target] : it->second) {
      const int next = target.first;
      if (static_cast<std::size_t>(next) < on_path.size() && on_path[next]) continue;
      const auto& pair = alphabet.decode(label);
      const std::size_t l = surface.size(), r = analysis.size();
      int seen = tags;
      bool stop = false;
      if (pair.first > 0) alphabet.getSymbol(surface, pair.first);
      else if (pair.first < 0) stop = true;  // a tag on the surface side: no word form
      if (pair.second != 0) {
        const std::size_t before = analysis.size();
        alphabet.getSymbol(analysis, pair.second);
        if (alphabet.isTag(pair.second)) {
          const UString tag = analysis.substr(before);
          ++seen;
          if (seen == 1 && tag != u"<n>") stop = true;
          if (seen >= 2 && (tag == u"<pl>" || tag == u"<sg>" || tag == u"<sp>")) {
            if (tag != u"<sp>" && t.isFinal(next)) emit(utf8(surface), utf8(analysis));
            stop = true;
          }
        }
      }
      if (!stop) walk(next, surface, analysis, seen, depth + 1);
      surface.resize(l);
      analysis.resize(r);
    }
    on_path[state] = 0;
  };
  UString surface, analysis;
  walk(t.getInitial(), surface, analysis, 0, 0);
}

// Irregular plurals WordNet's list leaves out because the plural is a lemma
// of its own ("people", a noun in WordNet, is also the plural of "person"),
// from the Apertium English analyser: a plural form that no spelling rule
// makes of its singular.
void add_analyser_plurals(const fs::path& file, Sections& out) {
  FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) {
    std::fprintf(stderr, "build_lexicon: cannot read %s; its plurals are left out\n", file.c_str());
    return;
  }
  std::set<UChar32> letters;
  Alphabet alphabet;
  std::map<UString, Transducer> transducers;
  readTransducerSet(in, letters, alphabet, transducers);
  std::fclose(in);
  auto regular = [](const std::string& singular, const std::string& plural) {
    const auto ends = [&](const char* e) { return singular.size() > 1 && singular.ends_with(e); };
    if (plural == singular || plural == singular + "s" || plural == singular + "es") return true;
    if (ends("y") && plural == singular.substr(0, singular.size() - 1) + "ies") return true;
    if (ends("f") && plural == singular.substr(0, singular.size() - 1) + "ves") return true;
    if (ends("fe") && plural == singular.substr(0, singular.size() - 2) + "ves") return true;
    return false;
  };
  auto lower_letters = [](const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= 'a' && c <= 'z'; });
  };
  // lemma -> its singular and its plural forms
  std::map<std::string, std::pair<std::set<std::string>, std::set<std::string>>> forms;
  for (auto& [name, transducer] : transducers) {
    if (utf8(name).rfind("main", 0) != 0) continue;
    walk_noun_plurals(transducer, alphabet, [&](const std::string& surface, const std::string& analysis) {
      const std::string lemma = analysis.substr(0, analysis.find('<'));
      if (!lower_letters(surface) || !lower_letters(lemma)) return;
      auto& entry = forms[lemma];
      (analysis.ends_with("<pl>") ? entry.second : entry.first).insert(surface);
    });
  }
  lf::Section& bases = out[lf::kEnIrregularBases];
  lf::Section& plurals = out[lf::kEnIrregularPlurals];
  const lf::Section& nouns = out[lf::kEnNouns];
  for (const auto& [lemma, entry] : forms) {
    const auto& [singulars, plural_forms] = entry;
    // The analyser reads other spellings and words as the lemma too
    // ("colors" -> "colour", "attorneys" -> "lawyer"): a plural that a
    // spelling rule makes of one of its singular forms is no irregular one.
    if (!singulars.count(lemma)) continue;
    for (const std::string& plural : plural_forms) {
      if (std::any_of(singulars.begin(), singulars.end(), [&](const std::string& one) { return regular(one, plural); }))
        continue;
      if (bases.count(plural)) continue;  // WordNet's own reading comes first
      // The analyser also makes learned plurals no one writes ("campora"):
      // kept are the plurals WordNet knows as nouns ("people", "bacteria")
      // and those of "-man" ("chairmen").
      const bool man = lemma.ends_with("man") && plural == lemma.substr(0, lemma.size() - 3) + "men";
      if (!man && !nouns.count(plural)) continue;
      bases[plural].insert(lemma);
      if (!plurals.count(lemma)) plurals[lemma].insert(plural);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  fs::path wordnet = "/usr/share/wordnet";
  fs::path apertium = "/usr/share/apertium/apertium-eng-spa";
  fs::path out_file;
  for (int k = 1; k + 1 < argc; k += 2) {
    const std::string a = argv[k];
    if (a == "--wordnet") wordnet = argv[k + 1];
    else if (a == "--apertium") apertium = argv[k + 1];
    else if (a == "--out") out_file = argv[k + 1];
  }
  if (out_file.empty()) {
    std::fprintf(stderr, "usage: build_lexicon [--wordnet DIR] [--apertium DIR] --out FILE\n");
    return 1;
  }
  Sections sections;
  add_wordnet(wordnet, sections);
  add_bilingual(apertium / "spa-eng.autobil.bin", sections[lf::kEsToEn]);
  add_bilingual(apertium / "eng-spa.autobil.bin", sections[lf::kEnToEs], true);
  add_analyser_plurals(apertium / "eng-spa.automorf.bin", sections);
  fs::create_directories(out_file.parent_path());
  const fs::path temporary = out_file.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    lf::write_sections(out, sections);
    if (!out) {
      std::fprintf(stderr, "build_lexicon: cannot write %s\n", temporary.c_str());
      return 1;
    }
  }
  fs::rename(temporary, out_file);
  for (const auto& [name, section] : sections) std::printf("build_lexicon: %-22s %zu entries\n", name.c_str(), section.size());
  return 0;
}
