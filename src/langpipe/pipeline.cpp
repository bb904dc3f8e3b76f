#include "langpipe/pipeline.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "langpipe/english_labels.h"
#include "langpipe/entity_ruler.h"
#include "langpipe/form_mapper.h"
#include "langpipe/model_layout.h"
#include "langpipe/parse_repairs.h"
#include "langpipe/parser.h"
#include "langpipe/question_repairs.h"
#include "langpipe/sentences.h"
#include "langpipe/tagger.h"
#include "langpipe/text_util.h"
#include "langpipe/tokenizer.h"
#if __has_include("build_paths.h")
#include "build_paths.h"  // the build tree's model folders
#endif

namespace langpipe {

struct Pipeline::Impl {
  ModelInfo info;
  // The model folder loaded, or the payloads the pipeline was rebuilt from
  // (by file name): what its byte form is made of. Both empty: blank.
  std::filesystem::path model_dir;
  std::vector<std::pair<std::string, std::string>> payloads;
  Tokenizer tokenizer;
  SentenceSplitter splitter;
  std::optional<Tagger> tagger;
  FormMapper lemmas, morph;
  std::optional<Parser> parser;

  explicit Impl(const std::string& lang) : tokenizer(lang), splitter(lang) { info.lang = lang; }
};

namespace {

std::string read_text_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ModelError("model file " + path.string() + " is missing or unreadable");
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Spanish writes common nouns and adjectives in lower case; one written
// with a capital inside a sentence ("las mejores 10 Alertas", a label as a
// screen shows it) is still that word, not a name, when the tagger, given it
// in lower case, reads a known word as a noun or an adjective. The models
// then see it in lower case; the token keeps its text.
bool may_be_a_capitalised_common_word(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t k) {
  const TokenData& t = d.tokens[static_cast<size_t>(k)];
  if (p.info.lang != "es" || k == begin || t.sent_start || !text::is_title(t.norm)) return false;
  const std::string& before = d.tokens[static_cast<size_t>(k) - 1].norm;
  if (before == "¿" || before == "¡" || before == ":" || before == "\"" || before == "«" || before == "(") return false;
  return p.tagger->knows(text::to_lower(t.norm));
}

std::vector<std::string> forms_for_the_models(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end) {
  const size_t n = static_cast<size_t>(end - begin);
  std::vector<std::string> forms(n);
  std::vector<size_t> candidates;
  for (size_t k = 0; k < n; ++k) {
    const int32_t at = begin + static_cast<int32_t>(k);
    forms[k] = d.tokens[static_cast<size_t>(at)].norm;
    if (may_be_a_capitalised_common_word(p, d, begin, at)) {
      forms[k] = text::to_lower(forms[k]);
      candidates.push_back(k);
    }
  }
  if (candidates.empty()) return forms;
  const std::vector<int> tags = p.tagger->predict(forms);
  for (size_t k : candidates) {
    const std::string& upos = p.tagger->upos(tags[k]);
    if (upos != "NOUN" && upos != "ADJ") forms[k] = d.tokens[static_cast<size_t>(begin) + k].norm;
  }
  return forms;
}

// The tagger's class of a singular proper noun, or -1 when it has none.
int proper_noun_class(const Tagger& tagger) {
  for (int cls = 0; cls < tagger.n_classes(); ++cls)
    if (tagger.upos(cls) == "PROPN" && tagger.xpos(cls) == "NNP") return cls;
  return -1;
}

bool nominal(const std::string& upos) { return upos == "NOUN" || upos == "PROPN" || upos == "ADJ" || upos == "NUM"; }

// English labels as a screen shows them ("the Opened At", "the Closed
// Date"): after an article, two or more capitalised words in a row inside a
// sentence name one thing, though a word of them alone reads as a verb or a
// preposition. Such a run is tagged as a name, its words as proper nouns.
void tag_capitalised_runs_as_names(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                   std::vector<int>& tags) {
  if (p.info.lang != "en") return;
  const int proper = proper_noun_class(*p.tagger);
  if (proper < 0) return;
  const size_t n = static_cast<size_t>(end - begin);
  auto token = [&](size_t k) -> const TokenData& { return d.tokens[static_cast<size_t>(begin) + k]; };
  for (size_t k = 1; k < n;) {
    if (p.tagger->upos(tags[k - 1]) != "DET" || !text::is_title(token(k).norm)) {
      ++k;
      continue;
    }
    size_t last = k;
    while (last + 1 < n && text::is_title(token(last + 1).norm)) ++last;
    bool read_otherwise = false;
    for (size_t j = k; j <= last; ++j) read_otherwise = read_otherwise || !nominal(p.tagger->upos(tags[j]));
    if (last > k && read_otherwise)
      for (size_t j = k; j <= last; ++j) tags[j] = proper;
    k = last + 1;
  }
}

// The tagger's first class of a universal tag, or -1 when it has none.
int class_of(const Tagger& tagger, std::string_view upos) {
  for (int cls = 0; cls < tagger.n_classes(); ++cls)
    if (tagger.upos(cls) == upos) return cls;
  return -1;
}

// A word written all in capitals inside a sentence that is not ("result
// code FAIL", "estado PENDIENTE") is a code, a value named as the data
// writes it, though the tagger reads the same word in lower case as a verb.
// Such a word is tagged a name.
void tag_upper_case_codes_as_names(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                   std::vector<int>& tags) {
  const int proper = p.info.lang == "en" ? proper_noun_class(*p.tagger) : class_of(*p.tagger, "PROPN");
  if (proper < 0) return;
  auto token = [&](int32_t k) -> const TokenData& { return d.tokens[static_cast<size_t>(k)]; };
  bool any_lower = false;
  for (int32_t k = begin; k < end && !any_lower; ++k) any_lower = text::is_lower_word(token(k).norm);
  if (!any_lower) return;
  for (int32_t k = begin + 1; k < end; ++k) {
    const std::string& upos = p.tagger->upos(tags[static_cast<size_t>(k - begin)]);
    const std::string& norm = token(k).norm;
    if ((upos == "VERB" || upos == "AUX") && text::count_code_points(norm) > 1 && text::is_upper_word(norm))
      tags[static_cast<size_t>(k - begin)] = proper;
  }
}

// A name the caller knows is a noun phrase: its first word a noun (the
// tagger may read "Límite" of "el Límite de crédito" as an adjective), none of
// its words a verb ("pedido" of "la Fecha del pedido" read as a participle).
void tag_names_written_as_one(const Pipeline::Impl& p, const std::vector<std::pair<int32_t, int32_t>>& names,
                              int32_t begin, int32_t end, std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN");
  if (noun < 0) return;
  for (const auto& [first, last] : names) {
    if (first < begin || last > end || last - first < 2) continue;
    for (int32_t k = first; k < last; ++k) {
      int& tag = tags[static_cast<size_t>(k - begin)];
      const std::string& upos = p.tagger->upos(tag);
      const bool head = k == first;
      if ((head && upos != "NOUN" && upos != "PROPN") || (!head && (upos == "VERB" || upos == "AUX"))) tag = noun;
    }
  }
}

// True when a tag reads a quoted word as a word that makes a clause or joins
// two (a verb, an article, a conjunction, a pronoun): the value is then read
// as words of the sentence, not as one name. Nouns, adjectives, numbers,
// marks and prepositions ("Bank of Leeds", "on-hold") make a name's phrase.
bool makes_a_clause(const std::string& upos) {
  return upos == "VERB" || upos == "AUX" || upos == "CCONJ" || upos == "SCONJ" || upos == "DET" || upos == "PRON" ||
         upos == "PART" || upos == "INTJ" || upos == "ADV";
}

// True when the tokens [first, last) are one word the tokenizer split at
// its marks ("on-hold", "R-22"): no space stands between them.
bool one_word_split_at_its_marks(const DocData& d, int32_t first, int32_t last) {
  if (last - first < 2) return false;
  for (int32_t k = first; k + 1 < last; ++k)
    if (d.tokens[static_cast<size_t>(k)].space_after) return false;
  return true;
}

// The values of `quoted` the tagger read as words of a clause ("Rock" of
// "Rock and Roll" as a verb, "and" as the sentence's conjunction) have their
// words tagged proper nouns, numbers and marks kept; gives back the values
// so retagged, which are joined into one name once parsed. One word split at
// its marks keeps the tagger's reading of its parts, which says how the word
// stands in the sentence ("in 'on-hold' status").
std::vector<std::pair<int32_t, int32_t>> tag_quoted_values_as_names(
    const Pipeline::Impl& p, const DocData& d, const std::vector<std::pair<int32_t, int32_t>>& quoted, int32_t begin,
    int32_t end, std::vector<int>& tags) {
  std::vector<std::pair<int32_t, int32_t>> retagged;
  int proper = proper_noun_class(*p.tagger);
  if (proper < 0) proper = class_of(*p.tagger, "PROPN");
  if (proper < 0) return retagged;
  auto upos_at = [&](int32_t k) -> const std::string& { return p.tagger->upos(tags[static_cast<size_t>(k - begin)]); };
  for (const auto& [first, last] : quoted) {
    if (first < begin || last > end || first >= last || one_word_split_at_its_marks(d, first, last)) continue;
    bool read_otherwise = false;
    for (int32_t k = first; k < last; ++k) read_otherwise = read_otherwise || makes_a_clause(upos_at(k));
    if (!read_otherwise) continue;
    for (int32_t k = first; k < last; ++k) {
      const std::string& upos = upos_at(k);
      if (upos != "NUM" && upos != "PUNCT" && upos != "SYM") tags[static_cast<size_t>(k - begin)] = proper;
    }
    retagged.emplace_back(first, last);
  }
  return retagged;
}

int class_of(const Tagger& tagger, std::string_view upos, std::string_view xpos) {
  for (int cls = 0; cls < tagger.n_classes(); ++cls)
    if (tagger.upos(cls) == upos && tagger.xpos(cls) == xpos) return cls;
  return -1;
}

// "Which sailors earn more than 40000?": after a capitalised question word
// opening the sentence the tagger may read the plural noun it asks about as
// a verb (-s), and the verb after it, in its bare form, as a noun. With the
// word after "which" or "what" given as a plural noun, the sentence is
// tagged again; the new tags are kept when the word after that noun then
// reads as a finite verb (the two words trading their readings), so a noun
// and its verb stay as they were otherwise; or when "of" follows it.
void tag_plural_nouns_after_an_opening_question_word(const Pipeline::Impl& p, const DocData& d, int32_t begin,
                                                     int32_t end, const std::vector<std::string>& forms,
                                                     std::vector<int>& tags) {
  const int plural = class_of(*p.tagger, "NOUN", "NNS");
  if (p.info.lang != "en" || plural < 0 || end - begin < 3) return;
  const std::string question = text::to_lower(d.tokens[static_cast<size_t>(begin)].norm);
  if (question != "which" && question != "what") return;
  const std::string& noun = d.tokens[static_cast<size_t>(begin) + 1].norm;
  if (p.tagger->xpos(tags[1]) != "VBZ" || noun.size() < 3 || noun.back() != 's') return;
  std::vector<int> fixed(tags.size(), -1);
  fixed[1] = plural;
  // "Which makes of van are there?": no verb right after the question word
  // takes an "of"; the word is the plural noun the question asks about.
  if (text::to_lower(d.tokens[static_cast<size_t>(begin) + 2].norm) == "of") {
    tags = p.tagger->predict(forms, fixed);
    return;
  }
  if (p.tagger->upos(tags[2]) != "NOUN") return;
  std::vector<int> again = p.tagger->predict(forms, fixed);
  const std::string& verb = p.tagger->xpos(again[2]);
  if (verb == "VBP" || verb == "VBD" || verb == "MD") tags = std::move(again);
}

// English adjectives listed before the noun they share ("the average,
// minimum and maximum rent", "the maximum and minimum seat count of the halls"):
// the tagger may read the first ones as nouns, a list of nouns, and the
// parser then makes the noun phrase after the last adjective one more item
// of that list. A word read as a singular noun that can be an adjective is
// one when it is listed (a comma or a conjunction after it) with words that
// end in an adjective directly before a noun, each of them such a word or an
// adjective (the last one, too, may be such a word read as a noun).
void tag_adjectives_listed_before_their_noun(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                             const std::function<bool(std::string_view)>& can_be_adjective,
                                             std::vector<int>& tags) {
  const int adjective = class_of(*p.tagger, "ADJ", "JJ");
  if (adjective < 0) return;
  const auto at = [&](int32_t k) -> const TokenData& { return d.tokens[static_cast<size_t>(k)]; };
  const auto tag_of = [&](int32_t k) -> const std::string& { return p.tagger->xpos(tags[static_cast<size_t>(k - begin)]); };
  const auto lower = [&](int32_t k) { return text::to_lower(at(k).norm); };
  const auto adjective_read_as_noun = [&](int32_t k) {
    return tag_of(k) == "NN" && can_be_adjective(lower(k));
  };
  const auto separator = [&](int32_t k) {
    const std::string w = lower(k);
    return w == "," || w == "and" || w == "or";
  };
  for (int32_t first = begin; first < end; ++first) {
    if (!adjective_read_as_noun(first)) continue;
    std::vector<int32_t> listed{first};
    int32_t k = first + 1;
    bool ends_before_a_noun = false;
    while (k < end && separator(k)) {
      while (k < end && separator(k)) ++k;
      if (k >= end) break;
      const bool before_a_noun = k + 1 < end && (tag_of(k + 1) == "NN" || tag_of(k + 1) == "NNS");
      // "the maximum and minimum values": the last one may be read as a
      // noun too, a compound's first word.
      if (before_a_noun && (tag_of(k) == "JJ" || adjective_read_as_noun(k))) {
        if (tag_of(k) != "JJ") listed.push_back(k);
        ends_before_a_noun = true;
        break;
      }
      if (!adjective_read_as_noun(k) && tag_of(k) != "JJ") break;
      listed.push_back(k);
      ++k;
    }
    if (!ends_before_a_noun) continue;
    for (int32_t w : listed) tags[static_cast<size_t>(w - begin)] = adjective;
    first = k;
  }
}

// Whether token k (of the sentence [begin, end)) ends an item of a list: a
// comma, a conjunction, "of", other punctuation or the sentence's end after it.
bool ends_a_listed_item(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                        const std::vector<int>& tags, int32_t k) {
  if (k + 1 >= end) return true;
  const std::string next = text::to_lower(d.tokens[static_cast<size_t>(k + 1)].norm);
  return next == "," || next == "and" || next == "or" || next == "of" ||
         p.tagger->upos(tags[static_cast<size_t>(k + 1 - begin)]) == "PUNCT";
}

// "return the id, make, model and year of each car": a field the caller names
// by one word, listed among nouns (a comma or a conjunction before it, and a
// comma, a conjunction, "of" or the sentence's end after it), is a noun,
// though the tagger reads it as a verb.
void tag_fields_listed_as_nouns(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                const std::vector<int32_t>& fields, std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN", "NN");
  if (noun < 0) return;
  const auto lower = [&](int32_t k) { return text::to_lower(d.tokens[static_cast<size_t>(k)].norm); };
  const auto upos = [&](int32_t k) -> const std::string& { return p.tagger->upos(tags[static_cast<size_t>(k - begin)]); };
  const auto joins = [&](int32_t k) {
    const std::string w = lower(k);
    return w == "," || w == "and" || w == "or";
  };
  for (int32_t k : fields) {
    if (k <= begin || k >= end || upos(k) != "VERB") continue;
    const bool listed_after = joins(k - 1) && k - 2 >= begin && (upos(k - 2) == "NOUN" || upos(k - 2) == "PROPN");
    if (listed_after && ends_a_listed_item(p, d, begin, end, tags, k)) tags[static_cast<size_t>(k - begin)] = noun;
  }
}

// Tags the words again in the light of the tags `fixed` sets (-1 elsewhere).
// The words before the first of them keep the tags they have, and so do the
// words after it that earlier repairs changed from the tagger's first
// reading.
void tag_again_keeping_repairs(const Pipeline::Impl& p, const std::vector<std::string>& forms,
                               const std::vector<int>& first_reading, std::vector<int> fixed, std::vector<int>& tags) {
  bool before_the_first = true;
  for (size_t k = 0; k < fixed.size(); ++k) {
    if (fixed[k] >= 0) before_the_first = false;
    else if (before_the_first || tags[k] != first_reading[k]) fixed[k] = tags[k];
  }
  tags = p.tagger->predict(forms, fixed);
}

// "the fixtures of round 4", "hives in tier 2": a field the caller names by
// one word, said after a preposition or an article and right before a
// number, labels that number; the tagger may read it as an adverb or an
// adjective ("round"), and the parser then hangs the number on the
// preposition alone. It is a noun; the words after it are tagged again in
// its light.
void tag_fields_before_a_number_as_nouns(const Pipeline::Impl& p, int32_t begin, int32_t end,
                                         const std::vector<int32_t>& fields, const std::vector<std::string>& forms,
                                         const std::vector<int>& first_reading, std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN", "NN");
  if (noun < 0) return;
  const auto xpos = [&](int32_t k) -> const std::string& { return p.tagger->xpos(tags[static_cast<size_t>(k - begin)]); };
  std::vector<int> fixed(static_cast<size_t>(end - begin), -1);
  bool changed = false;
  for (int32_t k : fields) {
    if (k <= begin || k + 1 >= end) continue;
    const std::string& tag = xpos(k);
    if (tag != "RB" && tag != "JJ") continue;
    if (xpos(k - 1) != "IN" && xpos(k - 1) != "DT") continue;
    if (xpos(k + 1) != "CD") continue;
    fixed[static_cast<size_t>(k - begin)] = noun;
    changed = true;
  }
  if (changed) tag_again_keeping_repairs(p, forms, first_reading, fixed, tags);
}

// "Show pay of each clerk", "Explain weekly pay of each clerk", "clerks
// with a monthly pay of more than 900": before an "of", the tagger may read
// a noun that is a verb too as the verb in its bare form (and a word of
// period before it, "weekly", as an adverb of that verb), and the parser
// then hangs the "of" phrase on a verb. Said right after an article, a
// possessive or another verb (the command that opens the sentence, "have"),
// words said of it aside, no bare verb takes an "of": the word is a noun,
// the words said of it adjectives.
void tag_nouns_read_as_bare_verbs_before_of(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                            std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN", "NN");
  const int adjective = class_of(*p.tagger, "ADJ", "JJ");
  if (noun < 0 || adjective < 0 || end - begin < 3) return;
  const auto xpos = [&](int32_t k) -> const std::string& { return p.tagger->xpos(tags[static_cast<size_t>(k - begin)]); };
  const auto opens_the_noun = [&](int32_t k) {
    const std::string& tag = xpos(k);
    return tag == "DT" || tag == "PRP$" || tag == "VB" || tag == "VBP" || tag == "VBZ" || tag == "VBD";
  };
  for (int32_t k = begin + 1; k + 1 < end; ++k) {
    if (xpos(k) != "VB" || text::to_lower(d.tokens[static_cast<size_t>(k + 1)].norm) != "of") continue;
    int32_t first = k;
    while (first - 1 > begin && (xpos(first - 1) == "JJ" || xpos(first - 1) == "RB")) --first;
    if (!opens_the_noun(first - 1)) continue;
    tags[static_cast<size_t>(k - begin)] = noun;
    for (int32_t j = first; j < k; ++j) tags[static_cast<size_t>(j - begin)] = adjective;
  }
}

// "more than 3 garment orders" of a table named "garment order": the
// tagger may read the first words of a name of several words as adjectives
// of its last one, and the name is then no compound. Where the last word is
// read as a noun, those words are nouns of the name; a name whose last word
// is read otherwise ("assigned to") is said as other words here.
void tag_compound_names_as_nouns(const Pipeline::Impl& p, const std::vector<std::pair<int32_t, int32_t>>& names,
                                 int32_t begin, int32_t end, std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN", "NN");
  if (noun < 0) return;
  const auto upos = [&](int32_t k) -> const std::string& { return p.tagger->upos(tags[static_cast<size_t>(k - begin)]); };
  for (const auto& [first, last] : names) {
    if (first < begin || last > end || last - first < 2 || upos(last - 1) != "NOUN") continue;
    for (int32_t k = first; k + 1 < last; ++k)
      if (upos(k) == "ADJ") tags[static_cast<size_t>(k - begin)] = noun;
  }
}

// "How many distinct home cities are there?": the tagger may read an
// adjective before a noun as a noun, the first word of a compound, though
// the word has no reading as a noun at all.
void tag_adjectives_read_as_nouns(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                  const AnnotateOptions& options, std::vector<int>& tags) {
  const int adjective = class_of(*p.tagger, "ADJ", "JJ");
  if (adjective < 0) return;
  const auto tag_of = [&](int32_t k) -> const std::string& { return p.tagger->xpos(tags[static_cast<size_t>(k - begin)]); };
  for (int32_t k = begin; k + 1 < end; ++k) {
    if (tag_of(k) != "NN" || (tag_of(k + 1) != "NN" && tag_of(k + 1) != "NNS")) continue;
    const std::string lower = text::to_lower(d.tokens[static_cast<size_t>(k)].norm);
    if (options.can_be_adjective(lower) && !options.can_be_noun(lower)) tags[static_cast<size_t>(k - begin)] = adjective;
  }
}

// "give each tenant's forename and surname": a word the tagger never saw
// is tagged by its letters, and a rare noun may be read as an adjective. A
// word the lexicon knows only as a noun, read so where it ends an item of a
// list (a comma, a conjunction, "of" or the sentence's end after it), is one;
// the words after it are tagged again in its light.
void tag_unseen_nouns_read_as_adjectives(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                         const AnnotateOptions& options, const std::vector<std::string>& forms,
                                         std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN", "NN");
  if (noun < 0) return;
  const size_t n = static_cast<size_t>(end - begin);
  std::vector<int> fixed(n, -1);
  bool changed = false;
  for (size_t k = 0; k < n; ++k) {
    if (p.tagger->xpos(tags[k]) != "JJ" || !ends_a_listed_item(p, d, begin, end, tags, begin + static_cast<int32_t>(k)))
      continue;
    const std::string lower = text::to_lower(d.tokens[static_cast<size_t>(begin) + k].norm);
    if (p.tagger->knows(lower) || !options.can_be_noun(lower) || options.can_be_adjective(lower)) continue;
    fixed[k] = noun;
    changed = true;
  }
  if (changed) tags = p.tagger->predict(forms, fixed);
}

// "how many riders does each junior have?": "each" and "every" introduce a
// noun, but the tagger may read a word that is both (a noun and an
// adjective) as the adjective when nothing follows it in the phrase. An
// adjective right after "each" or "every", with no noun, adjective or number
// after it, is the noun; the words after it are tagged again in its light.
// "each other" keeps its reading.
void tag_nouns_read_as_adjectives_after_each(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                             const std::vector<std::string>& forms,
                                             const std::vector<int>& first_reading, std::vector<int>& tags) {
  const int noun = class_of(*p.tagger, "NOUN", "NN");
  if (noun < 0) return;
  const size_t n = static_cast<size_t>(end - begin);
  const auto lower = [&](size_t k) { return text::to_lower(d.tokens[static_cast<size_t>(begin) + k].norm); };
  const auto continues_the_phrase = [&](size_t k) {
    const std::string& pos = p.tagger->upos(tags[k]);
    return pos == "NOUN" || pos == "PROPN" || pos == "ADJ" || pos == "NUM" || pos == "X";
  };
  std::vector<int> fixed(n, -1);
  bool changed = false;
  for (size_t k = 1; k < n; ++k) {
    if (p.tagger->upos(tags[k]) != "ADJ" || p.tagger->upos(tags[k - 1]) != "DET") continue;
    if (const std::string det = lower(k - 1); det != "each" && det != "every") continue;
    if (lower(k) == "other" || (k + 1 < n && continues_the_phrase(k + 1))) continue;
    fixed[k] = noun;
    changed = true;
  }
  if (changed) tag_again_keeping_repairs(p, forms, first_reading, fixed, tags);
}

// "Explain mean height of each crate.", "the mean price per shop": a word
// that says a summary of the noun after it may be read as a verb taking
// that noun as its object, or as a noun of a compound with it. Right before
// the noun (or an adjective of it), with no noun or pronoun before it that
// it could be said of as a verb, it is the noun's adjective; the words after
// it are tagged again in its light. "What do these codes mean?", "the
// figures mean little" and "the mean of the prices" keep their reading.
void tag_summary_words_said_of_a_noun(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                      const std::function<bool(std::string_view)>& summary_adjective,
                                      const std::vector<std::string>& forms, std::vector<int>& tags) {
  const int adjective = class_of(*p.tagger, "ADJ", "JJ");
  if (adjective < 0) return;
  const size_t n = static_cast<size_t>(end - begin);
  const auto upos = [&](size_t k) -> const std::string& { return p.tagger->upos(tags[k]); };
  const auto may_be_its_subject = [&](size_t k) {
    const std::string& before = upos(k);
    return before == "NOUN" || before == "PROPN" || before == "PRON" || before == "NUM";
  };
  const auto read_otherwise = [&](size_t k) {
    return upos(k) == "VERB" || (upos(k) == "NOUN" && p.tagger->xpos(tags[k]) != "NNS");
  };
  std::vector<int> fixed(n, -1);
  bool changed = false;
  for (size_t k = 0; k + 1 < n; ++k) {
    if (!read_otherwise(k) || (k > 0 && may_be_its_subject(k - 1))) continue;
    if (!summary_adjective(text::to_lower(d.tokens[static_cast<size_t>(begin) + k].norm))) continue;
    size_t noun = k + 1;
    if (upos(noun) == "ADJ" && noun + 1 < n) ++noun;
    if (upos(noun) != "NOUN") continue;
    fixed[k] = adjective;
    changed = true;
  }
  if (changed) tags = p.tagger->predict(forms, fixed);
}

// "List the names of riders whose age is above 30": the tagger may read the
// command that opens an ask as a noun (a "list"), and the parser then makes
// it the subject of a later verb, the sentence rooted there. A command word
// of the caller's vocabulary opening the sentence, read as a noun or a name
// with an article right after it, is the imperative verb: no noun is
// followed by an article of its own ("the list the riders" is no phrase).
// The words after it are tagged again in its light, keeping the repairs
// made to them so far (the tags that differ from the tagger's first reading).
void tag_opening_commands_read_as_nouns(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                        const std::function<bool(std::string_view)>& opening_command,
                                        const std::vector<std::string>& forms, const std::vector<int>& first_reading,
                                        std::vector<int>& tags) {
  const int verb = class_of(*p.tagger, "VERB", "VB");
  if (verb < 0 || end - begin < 3) return;
  const std::string& pos = p.tagger->upos(tags[0]);
  if ((pos != "NOUN" && pos != "PROPN") || p.tagger->upos(tags[1]) != "DET") return;
  if (!opening_command(text::to_lower(d.tokens[static_cast<size_t>(begin)].norm))) return;
  std::vector<int> fixed(tags.size(), -1);
  fixed[0] = verb;
  tag_again_keeping_repairs(p, forms, first_reading, fixed, tags);
}

bool is_interrogative_quantifier(std::string_view lower) {
  return lower == "cuánto" || lower == "cuánta" || lower == "cuántos" || lower == "cuántas";
}

// Whether the word tagged `cls` can be the noun a quantifier counts: a noun,
// a name or an adjective (the tagger reads many plural nouns so), or a
// participle ("pedidos" of "pedir"); no finite verb ("hay"), pronoun or
// preposition.
bool may_be_the_counted_noun(const Pipeline::Impl& p, const std::string& lower, int cls) {
  const std::string& upos = p.tagger->upos(cls);
  if (upos == "NOUN" || upos == "PROPN" || upos == "ADJ" || upos == "X") return true;
  if (upos != "VERB") return false;
  return p.morph.lookup(lower, p.tagger->class_name(cls)).find("VerbForm=Part") != std::string_view::npos;
}

// Spanish questions open with an interrogative quantifier ("¿Cuántos
// socios hay?", "¿cuántos pedidos tiene cada taller?"), a use the
// training treebank holds no example of: the tagger reads the quantifier as
// a name or a noun, and the counted noun after it as an adjective or a
// participle, and the parse follows. Before its noun the quantifier
// qualifies it as "muchos" does in "muchos clientes": it is tagged an
// adjective, the word after it a noun, and the words after them are tagged
// again in their light. Written alone ("¿cuántos hay?", "¿cuántos de los
// alumnos?") it keeps the tagger's reading.
void tag_interrogative_quantifiers(const Pipeline::Impl& p, const DocData& d, int32_t begin, int32_t end,
                                   std::vector<std::string>& forms, std::vector<int>& tags) {
  if (p.info.lang != "es") return;
  const int adjective = class_of(*p.tagger, "ADJ"), noun = class_of(*p.tagger, "NOUN");
  if (adjective < 0 || noun < 0) return;
  const size_t n = static_cast<size_t>(end - begin);
  std::vector<int> fixed(n, -1);
  bool changed = false;
  for (size_t k = 0; k + 1 < n; ++k) {
    const std::string lower = text::to_lower(d.tokens[static_cast<size_t>(begin) + k].norm);
    if (!is_interrogative_quantifier(lower)) continue;
    const std::string next = text::to_lower(d.tokens[static_cast<size_t>(begin) + k + 1].norm);
    if (!may_be_the_counted_noun(p, next, tags[k + 1])) continue;
    forms[k] = lower;
    fixed[k] = adjective;
    fixed[k + 1] = noun;
    changed = changed || tags[k] != adjective || tags[k + 1] != noun;
  }
  if (changed) tags = p.tagger->predict(forms, fixed);
}

// Spanish preterites and participles of the second and third conjugations
// share their endings ("-ieron", "-ió", "-ido"), so a suffix rule learnt
// from either gives some unseen forms the other's infinitive ("nacieron"
// read as of "nacir"). Another form of the same stem that the training text
// held says which: its lemma, when it is that stem's infinitive of either
// conjugation, is the verb's.
std::string infinitive_of_a_form_seen(const Pipeline::Impl& p, const std::string& lower, const std::string& cls,
                                      const std::string& upos, std::string lemma) {
  if (p.info.lang != "es" || (upos != "VERB" && upos != "AUX") || lemma.size() < 4 || p.tagger->knows(lower))
    return lemma;
  const std::string_view ending = std::string_view(lemma).substr(lemma.size() - 2);
  if (ending != "er" && ending != "ir") return lemma;
  const std::string stem = text::to_lower(lemma.substr(0, lemma.size() - 2));
  static const char* const shared_endings[] = {"ió", "ieron", "ido", "ida", "idos", "idas", "iendo", "ía", "ían",
                                               "e",  "en",    "es",  "o",   "emos", "imos"};
  for (const char* shared : shared_endings) {
    const std::string sibling = stem + shared;
    if (sibling == lower || !p.tagger->knows(sibling)) continue;
    const std::string seen = apply_lemma_rule(sibling, p.lemmas.lookup(sibling, cls));
    if (seen == stem + "er" || seen == stem + "ir") return lemma.substr(0, lemma.size() - 2) + seen.substr(stem.size());
  }
  return lemma;
}

// Tags and parses the sentence [begin, end); gives back its quoted values
// read as names against the tagger (to be joined once the parse is repaired).
std::vector<std::pair<int32_t, int32_t>> tag_and_parse(const Pipeline::Impl& p, DocData& d, int32_t begin,
                                                       int32_t end, const AnnotateOptions& options) {
  const bool labels_written_with_capitals = options.labels_written_with_capitals;
  size_t n = static_cast<size_t>(end - begin);
  std::vector<std::string> forms(n);
  if (labels_written_with_capitals) forms = forms_for_the_models(p, d, begin, end);
  else
    for (size_t k = 0; k < n; ++k) forms[k] = d.tokens[static_cast<size_t>(begin) + k].norm;
  std::vector<int> tags = p.tagger->predict(forms);
  const std::vector<int> first_reading = tags;
  if (labels_written_with_capitals) {
    tag_plural_nouns_after_an_opening_question_word(p, d, begin, end, forms, tags);
    tag_capitalised_runs_as_names(p, d, begin, end, tags);
    tag_interrogative_quantifiers(p, d, begin, end, forms, tags);
    tag_upper_case_codes_as_names(p, d, begin, end, tags);
  }
  if (labels_written_with_capitals && options.can_be_adjective && p.info.lang == "en") {
    tag_adjectives_listed_before_their_noun(p, d, begin, end, options.can_be_adjective, tags);
    if (options.can_be_noun) {
      tag_unseen_nouns_read_as_adjectives(p, d, begin, end, options, forms, tags);
      tag_adjectives_read_as_nouns(p, d, begin, end, options, tags);
    }
  }
  if (labels_written_with_capitals && p.info.lang == "en")
    tag_nouns_read_as_adjectives_after_each(p, d, begin, end, forms, first_reading, tags);
  if (p.info.lang == "en" && options.summary_adjective)
    tag_summary_words_said_of_a_noun(p, d, begin, end, options.summary_adjective, forms, tags);
  if (p.info.lang == "en" && options.opening_command)
    tag_opening_commands_read_as_nouns(p, d, begin, end, options.opening_command, forms, first_reading, tags);
  if (p.info.lang == "en") tag_fields_listed_as_nouns(p, d, begin, end, options.fields_named_by_one_word, tags);
  if (p.info.lang == "en")
    tag_fields_before_a_number_as_nouns(p, begin, end, options.fields_named_by_one_word, forms, first_reading, tags);
  if (p.info.lang == "en") tag_nouns_read_as_bare_verbs_before_of(p, d, begin, end, tags);
  if (p.info.lang == "en") tag_compound_names_as_nouns(p, options.compound_names, begin, end, tags);
  tag_names_written_as_one(p, options.names_written_as_one, begin, end, tags);
  std::vector<std::pair<int32_t, int32_t>> quoted = tag_quoted_values_as_names(p, d, options.quoted_values, begin, end, tags);
  std::vector<ParserWord> words(n);
  for (size_t k = 0; k < n; ++k) {
    TokenData& t = d.tokens[static_cast<size_t>(begin) + k];
    const std::string& cls = p.tagger->class_name(tags[k]);
    std::string lower = text::to_lower(t.norm);
    t.pos = p.tagger->upos(tags[k]);
    t.tag = p.tagger->xpos(tags[k]);
    t.lemma = infinitive_of_a_form_seen(p, lower, cls, t.pos, apply_lemma_rule(t.norm, p.lemmas.lookup(lower, cls)));
    t.morph = std::string(p.morph.lookup(lower, cls));
    words[k] = {forms[k], p.parser ? compose_parser_tag(cls, t.morph, p.parser->tag_features()) : cls};
  }
  if (!p.parser) return quoted;
  std::vector<int> heads, labels;
  p.parser->parse(words, heads, labels);
  for (size_t k = 0; k < n; ++k) {
    TokenData& t = d.tokens[static_cast<size_t>(begin) + k];
    if (heads[k] < 0) {
      t.head = begin + static_cast<int32_t>(k);
      t.dep = "ROOT";
    } else {
      t.head = begin + heads[k];
      t.dep = p.parser->label(labels[k]);
    }
  }
  return quoted;
}

}  // namespace

Pipeline Pipeline::blank(std::string_view lang) { return Pipeline(std::make_shared<Impl>(std::string(lang))); }

namespace {

// The component files of a model folder, with their component names.
constexpr std::array<std::pair<const char*, const char*>, 5> kComponentFiles = {{{layout::kTokenizer, "tokenizer"},
                                                                                  {layout::kTagger, "tagger"},
                                                                                  {layout::kLemmatizer, "lemmatizer"},
                                                                                  {layout::kMorphology, "morphology"},
                                                                                  {layout::kParser, "parser"}}};

constexpr std::string_view kBundleMagic = "langpipe-pipeline-bytes/1";

std::shared_ptr<Pipeline::Impl> impl_from_meta(const std::string& meta_text, const std::string& what) {
  nlohmann::json meta;
  try {
    meta = nlohmann::json::parse(meta_text);
  } catch (const std::exception& e) {
    throw ModelError(what + " is not valid JSON: " + e.what());
  }
  if (!meta.is_object() || !meta.contains("lang") || !meta["lang"].is_string()) throw ModelError(what + " names no language");
  auto impl = std::make_shared<Pipeline::Impl>(meta["lang"].get<std::string>());
  impl->info.name = meta.value("name", "");
  impl->info.version = meta.value("version", "");
  impl->info.meta_json = meta_text;
  return impl;
}

// Loads the components from a reader per component file.
template <class Open>
void load_components(Pipeline::Impl& impl, Open&& open) {
  auto read = [&](const char* file, const char* component, auto&& load) {
    ByteReader r = open(file, component);
    auto value = load(r);
    r.expect_end();
    return value;
  };
  auto words = read(layout::kTokenizer, "tokenizer", [](ByteReader& r) { return r.strings(); });
  impl.tokenizer.set_known_words(std::unordered_set<std::string>(words.begin(), words.end()));
  impl.tagger = read(layout::kTagger, "tagger", [](ByteReader& r) { return Tagger::load(r); });
  impl.lemmas = read(layout::kLemmatizer, "lemmatizer", [](ByteReader& r) { return FormMapper::load(r); });
  impl.morph = read(layout::kMorphology, "morphology", [](ByteReader& r) { return FormMapper::load(r); });
  impl.parser = read(layout::kParser, "parser", [](ByteReader& r) { return Parser::load(r); });
}

}  // namespace

Pipeline Pipeline::load(const std::filesystem::path& dir) {
  auto impl = impl_from_meta(read_text_file(dir / layout::kMeta), "model file " + (dir / layout::kMeta).string());
  impl->model_dir = dir;
  load_components(*impl, [&](const char* file, const char* component) { return open_model_file(dir / file, component); });
  return Pipeline(std::move(impl));
}

std::string Pipeline::to_bytes() const {
  ByteWriter w;
  w.bytes(kBundleMagic);
  w.str(impl_->info.lang);
  std::vector<std::pair<std::string, std::string>> payloads = impl_->payloads;
  if (!impl_->model_dir.empty()) {
    payloads.emplace_back(layout::kMeta, impl_->info.meta_json);
    for (const auto& [file, component] : kComponentFiles)
      payloads.emplace_back(file, read_model_payload(impl_->model_dir / file, component));
  }
  w.varint(payloads.size());
  for (const auto& [name, payload] : payloads) {
    w.str(name);
    w.str(payload);
  }
  return std::move(w.buffer());
}

Pipeline Pipeline::from_bytes(std::string_view bytes) {
  const std::string what = "pipeline bytes";
  if (bytes.substr(0, kBundleMagic.size()) != kBundleMagic) throw ModelError(what + ": not a pipeline's byte form");
  ByteReader r(bytes.substr(kBundleMagic.size()), what);
  const std::string lang = r.str();
  std::vector<std::pair<std::string, std::string>> payloads;
  const size_t count = r.count(16);
  for (size_t k = 0; k < count; ++k) {
    std::string name = r.str();
    payloads.emplace_back(std::move(name), r.str());
  }
  r.expect_end();
  if (payloads.empty()) return blank(lang);
  auto payload = [&](const std::string& name) -> const std::string& {
    for (const auto& [file, bytes_of_file] : payloads)
      if (file == name) return bytes_of_file;
    throw ModelError(what + ": no " + name);
  };
  auto impl = impl_from_meta(payload(layout::kMeta), what + " (" + layout::kMeta + ")");
  if (impl->info.lang != lang) throw ModelError(what + ": the model's language is not " + lang);
  load_components(*impl, [&](const char* file, const char* component) {
    return ByteReader(payload(file), what + " (" + component + ")");
  });
  impl->payloads = std::move(payloads);
  return Pipeline(std::move(impl));
}

std::string Pipeline::vocabulary_bytes() const {
  const auto& known = impl_->tokenizer.known_words();
  std::vector<std::string> words(known.begin(), known.end());
  std::sort(words.begin(), words.end());
  ByteWriter w;
  w.strings(words);
  return std::move(w.buffer());
}

std::vector<std::string> read_vocabulary_bytes(std::string_view bytes) {
  ByteReader r(bytes, "vocabulary bytes");
  std::vector<std::string> words = r.strings();
  r.expect_end();
  return words;
}

std::filesystem::path find_model_dir(std::string_view lang) {
  std::vector<std::filesystem::path> candidates;
  if (const char* dir = std::getenv("LANGPIPE_MODEL_DIR"); dir && *dir) candidates.emplace_back(std::filesystem::path(dir) / lang);
#ifdef LANGPIPE_BUILD_MODEL_DIR
  // a binary in its build tree: the unpacked copy, used in place
  candidates.emplace_back(std::filesystem::path(LANGPIPE_BUILD_MODEL_DIR) / lang);
#endif
  if (const char* home = std::getenv("ZEMBROTA_HOME"); home && *home)
    candidates.emplace_back(std::filesystem::path(home) / "models" / "langpipe" / lang);
#ifdef LANGPIPE_SOURCE_MODEL_DIR
  candidates.emplace_back(std::filesystem::path(LANGPIPE_SOURCE_MODEL_DIR) / lang);
#endif
  candidates.emplace_back(std::filesystem::path("models") / "langpipe" / lang);
  for (const auto& c : candidates) {
    std::error_code ec;
    if (std::filesystem::exists(c / layout::kMeta, ec)) return c;
  }
  return {};
}

Pipeline Pipeline::load_packaged(std::string_view lang) {
  auto dir = find_model_dir(lang);
  if (dir.empty()) throw ModelError("no packaged langpipe model for language '" + std::string(lang) + "'");
  return load(dir);
}

Doc Pipeline::make_doc(std::string_view text) const {
  auto d = std::make_unique<DocData>();
  d->lang = impl_->info.lang;
  d->text = std::string(text);
  impl_->tokenizer.tokenize(*d);
  impl_->splitter.split(*d);
  return Doc(std::move(d));
}

void Pipeline::annotate(Doc& doc, const AnnotateOptions& options) const {
  DocData& d = doc.data();
  if (impl_->tagger) {
    for (const Span& s : doc.sents()) {
      const std::vector<std::pair<int32_t, int32_t>> quoted = tag_and_parse(*impl_, d, s.start(), s.end(), options);
      if (impl_->parser && options.english_labels && impl_->info.lang == "en") {
        convert_to_english_scheme(d, s.start(), s.end());
        read_questions_built_with_do(d, s.start(), s.end());
      }
      // asks only: running text (and the treebank) keeps the parser's reading
      if (impl_->parser && options.labels_written_with_capitals && impl_->info.lang == "es") {
        read_spanish_questions_with_the_subject_after_the_verb(d, s.start(), s.end());
        read_bare_plural_participles_as_objects(d, s.start(), s.end());
      }
      if (impl_->parser && options.labels_written_with_capitals) {
        const bool english_scheme = options.english_labels && impl_->info.lang == "en";
        if (english_scheme) {
          root_the_leading_imperative(d, s.start(), s.end());
          imperatives_read_as_names(d, s.start(), s.end());
          objects_read_as_adverbial_nouns(d, s.start(), s.end());
          counts_read_as_objects_of_a_comparative(d, s.start(), s.end());
          root_counted_subjects_at_their_verb(d, s.start(), s.end());
        }
        attach_words_hung_on_auxiliaries(d, s.start(), s.end());
        attach_nouns_hung_on_conjunctions(d, s.start(), s.end(), english_scheme);
        // The head of the listed phrase first: the clause repairs look for
        // the ask's root verb.
        head_nouns_read_as_adjectives(d, s.start(), s.end());
        attach_words_hung_on_enclitics(d, s.start(), s.end());
        head_nouns_after_their_number(d, s.start(), s.end());
        head_nouns_read_as_modifiers_of_a_conjunct(d, s.start(), s.end());
        if (english_scheme) {
          adjectives_listed_before_their_noun(d, s.start(), s.end());
          adjectives_hung_on_the_verb_of_their_noun(d, s.start(), s.end());
          verbs_read_as_nouns_after_a_comma(d, s.start(), s.end());
          nouns_coordinated_with_a_verb(d, s.start(), s.end());
          plural_nouns_read_as_verbs_before_of(d, s.start(), s.end());
          plural_subjects_read_as_verbs_after_a_question_word(d, s.start(), s.end());
          subjects_before_a_comma_rejoin_their_list(d, s.start(), s.end());
          clauses_of_whose_hung_on_the_verb(d, s.start(), s.end());
        }
        attach_participle_clauses_to_their_noun(d, s.start(), s.end());
        if (impl_->info.lang == "es") {
          participles_after_their_article_or_number_as_nouns(d, s.start(), s.end());
          adjectives_read_as_objects_as_nouns(d, s.start(), s.end());
          objects_read_as_subjects_of_an_opening_verb(d, s.start(), s.end());
          adjectives_listed_after_their_noun(d, s.start(), s.end());
        }
        coordinate_possessed_companions(d, s.start(), s.end(), english_scheme);
        nouns_with_an_of_phrase_join_the_listed_noun(d, s.start(), s.end(), english_scheme);
        possessed_conjuncts_join_the_listed_noun(d, s.start(), s.end(), english_scheme);
        lift_capitalised_conjuncts(d, s.start(), s.end());
        attach_nominal_conjuncts_hung_on_verbs(d, s.start(), s.end());
      }
      if (impl_->parser)
        for (const auto& [first, last] : options.names_written_as_one)
          if (first >= s.start() && last <= s.end()) join_as_one_name(d, first, last);
      if (impl_->parser)
        for (const auto& [first, last] : quoted) join_as_one_name(d, first, last);
    }
    d.tagged = true;
    d.parsed = impl_->parser.has_value();
    d.invalidate();
  }
  if (options.entities) find_entities(d);
}

Doc Pipeline::operator()(std::string_view text, const AnnotateOptions& options) const {
  Doc doc = make_doc(text);
  annotate(doc, options);
  return doc;
}

ConlluSentence Pipeline::annotate_conllu(const ConlluSentence& sentence) const {
  ConlluSentence out = sentence;
  const bool spanish = impl_->info.lang == "es";
  // Build tokens from the file's words; Spanish "del"/"al" become one token
  // as the models were trained.
  auto d = std::make_unique<DocData>();
  d->lang = impl_->info.lang;
  std::vector<int> token_of_word(sentence.words.size() + 1, -1);
  std::vector<bool> merged(sentence.words.size() + 1, false);
  for (size_t k = 0; k < sentence.words.size(); ++k) {
    const auto& w = sentence.words[k];
    const ConlluMultiword* mw = sentence.multiword_at(w.id);
    std::string lower = mw ? text::to_lower(mw->form) : "";
    TokenData t;
    t.idx = static_cast<uint32_t>(d->text.size());
    if (spanish && mw && mw->last == mw->first + 1 && (lower == "del" || lower == "al")) {
      t.norm = mw->form;
      t.space_after = mw->space_after();
      token_of_word[static_cast<size_t>(w.id)] = static_cast<int>(d->tokens.size());
      token_of_word[static_cast<size_t>(w.id) + 1] = static_cast<int>(d->tokens.size());
      merged[static_cast<size_t>(w.id)] = true;
      ++k;
    } else {
      t.norm = w.form;
      t.space_after = true;
      token_of_word[static_cast<size_t>(w.id)] = static_cast<int>(d->tokens.size());
    }
    t.len = static_cast<uint32_t>(t.norm.size());
    d->text += t.norm;
    d->text += ' ';
    d->tokens.push_back(std::move(t));
  }
  if (!d->tokens.empty()) d->tokens.front().sent_start = true;
  Doc doc(std::move(d));
  if (doc.empty()) return out;
  AnnotateOptions options;
  options.english_labels = false;
  options.entities = false;
  annotate(doc, options);
  const DocData& data = doc.data();
  std::vector<int> word_of_token(data.tokens.size(), 0);
  for (size_t id = sentence.words.size(); id >= 1; --id)
    if (token_of_word[id] >= 0) word_of_token[static_cast<size_t>(token_of_word[id])] = static_cast<int>(id);
  for (auto& w : out.words) {
    int tk = token_of_word[static_cast<size_t>(w.id)];
    const TokenData& t = data.tokens[static_cast<size_t>(tk)];
    bool is_article = tk >= 0 && word_of_token[static_cast<size_t>(tk)] != w.id;
    int head_word = t.head == tk ? 0 : word_of_token[static_cast<size_t>(t.head)];
    if (is_article) {
      w.lemma = "el";
      w.upos = "DET";
      w.xpos = "_";
      w.feats = "Definite=Def|Gender=Masc|Number=Sing|PronType=Art";
      w.head = t.head == tk ? 0 : head_word;
      w.deprel = "det";
    } else {
      w.lemma = merged[static_cast<size_t>(w.id)] ? text::to_lower(w.form) : t.lemma;
      w.upos = t.pos;
      w.xpos = spanish || t.tag.empty() ? "_" : t.tag;
      w.feats = merged[static_cast<size_t>(w.id)] || t.morph.empty() ? "_" : t.morph;
      if (impl_->parser) {
        w.head = head_word;
        w.deprel = t.dep == "ROOT" ? "root" : t.dep;
      }
    }
    if (!impl_->parser) {
      w.head = -1;
      w.deprel = "_";
    }
    w.deps = "_";
  }
  return out;
}

const std::string& Pipeline::lang() const { return impl_->info.lang; }
bool Pipeline::has_parser() const { return impl_->parser.has_value(); }
const ModelInfo& Pipeline::info() const { return impl_->info; }

std::vector<std::string> Pipeline::lemma_endings() const {
  std::set<std::string> endings = {""};
  for (std::string_view rule : impl_->lemmas.outputs())
    if (const size_t bar = rule.find('|'); bar != std::string_view::npos) endings.emplace(rule.substr(bar + 1));
  // A contracted article of a CoNLL-U word ("del", "al") takes "el" whole.
  endings.emplace("el");
  return {endings.begin(), endings.end()};
}

std::vector<std::string> Pipeline::pipe_names() const {
  std::vector<std::string> names{"tokenizer", "senter"};
  if (impl_->tagger) names.insert(names.end(), {"tagger", "morphologizer", "lemmatizer"});
  if (impl_->parser) names.push_back("parser");
  names.push_back("entity_ruler");
  return names;
}

}  // namespace langpipe
