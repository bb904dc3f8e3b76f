/*
 * Scores how well one text matches others. Whole-text matching compares the stripped, processed
 * query with the candidates by fuzzy ratio and keeps the first of the highest score; word matching
 * splits texts into words and combines the scores of each. The choice among names and labels
 * builds on the combined word percentage, which takes the larger of two variants and is remembered
 * by its arguments. Logging steers control: when matches are to be logged the full extraction
 * runs, otherwise shorter loops skip work that cannot change the result. Both roads have to give
 * the same values, so they must be changed together.
 */
#include "modules/nlp/native_road/sro_query_builder/text_match.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "hostkit/log.h"
#include "modules/nlp/base/similarity_core/fuzzy.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/kept_by_text.h"

namespace zembrota::sro_query_builder {

namespace {

namespace fuzzy = similarity_core::fuzzy;
namespace text = similarity_core::text;

// Relevance 1.5 of the word percentages: shown from threshold 2 on.
constexpr int kWordPercentageLogLevel = 2;

// The order matters: detect gives ties to the earlier entry, so moving a separator changes how
// texts with equal counts are split. Detection counts bytes, so an entry has to be a single byte.
constexpr std::array<char, 10> kSeparators = {' ', '_', '\t', ',', ';', ':', '|', '-', '/', '.'};

std::string matches_repr(const std::vector<fuzzy::ExtractMatch>& matches) {
  std::string out = "[";
  for (std::size_t i = 0; i < matches.size(); ++i) {
    if (i) out += ", ";
    out += "(" + compat::py_repr_text(matches[i].choice) + ", " + std::to_string(matches[i].score) + ")";
  }
  return out + "]";
}

// Keeps empty pieces: "a__b" at "_" gives "a", "" and "b". The separator must not be empty,
// because find would then return start itself and the loop would never advance.
std::vector<std::string> split_at(std::string_view text, std::string_view separator) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t pos = text.find(separator, start);
    if (pos == std::string_view::npos) {
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, pos - start));
    start = pos + separator.size();
  }
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx; "é" takes
// two bytes and counts as 1.
std::size_t code_points(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

// ---------------------------------------------------------------- separators

namespace detect_delimiter {
std::optional<std::string> detect(std::string_view text) {
  // Every word of every candidate name is split here: one table look-up per
  // byte instead of a comparison with each separator.
  static const std::array<std::uint8_t, 256> separator_slot = [] {
    // Slot 0 stands for bytes that are no separator, so separator i is stored as i + 1. The cast
    // to unsigned char keeps bytes from 0x80 up from becoming negative indexes where char is
    // signed.
    std::array<std::uint8_t, 256> slots{};
    for (std::size_t i = 0; i < kSeparators.size(); ++i)
      slots[static_cast<unsigned char>(kSeparators[i])] = static_cast<std::uint8_t>(i + 1);
    return slots;
  }();
  std::array<std::size_t, kSeparators.size() + 1> slot_counts{};
  for (char c : text) ++slot_counts[separator_slot[static_cast<unsigned char>(c)]];
  const std::size_t* counts = slot_counts.data() + 1;
  // The array size serves as "none found yet". The strict comparison keeps the earlier separator
  // on a tie: "a_b c" has one blank and one underscore, so the blank wins and the words become
  // "a_b" and "c".
  std::size_t best = kSeparators.size();
  for (std::size_t i = 0; i < kSeparators.size(); ++i)
    if (counts[i] > 0 && (best == kSeparators.size() || counts[i] > counts[best])) best = i;
  if (best == kSeparators.size()) return std::nullopt;
  return std::string(1, kSeparators[best]);
}
}  // namespace detect_delimiter

std::vector<std::string> separator_words(std::string_view text) {
  // The list has at least one entry even for an empty text; the word percentages divide by its
  // size and rely on this.
  if (text.empty()) return {std::string()};
  auto separator = detect_delimiter::detect(text);
  if (!separator) return {std::string(text)};
  return split_at(text, *separator);
}

// ---------------------------------------------------------------- fuzzy best match

namespace {

// The extraction's result (up to five best, equal scores in candidate order)
// turned into the three values, with the two log lines.
BestTextMatch finish_best_text_match(const std::string& stripped, bool extracted,
                                     const std::vector<fuzzy::ExtractMatch>& matches,
                                     double match_probability_threshold) {
  BestTextMatch result;
  if (extracted) {
    // The matches arrive best first, so the front one is the answer and the others serve the log
    // line alone.
    if (!matches.empty()) {
      result.best_match_text = matches.front().choice;
      result.match_probability = matches.front().score;
    }
    if (result.match_probability < match_probability_threshold) {
      result.best_match_text = std::nullopt;
      result.match_probability = 0;
    } else {
      result.match_found = true;
    }
  }
  if (hostkit::pn_log_enabled(3))
    detail::log_lines(3, {detail::line({"matches for:", stripped, matches_repr(matches)}),
                          detail::line({"best_match_text:", detail::optional_text(result.best_match_text),
                                        "match_probability:", std::to_string(result.match_probability)})});
  return result;
}

constexpr std::size_t kExtractLimit = 5;

// The matches are logged from level 3 on; below it only the first best one
// counts, which needs neither the other matches nor their order.
bool matches_are_logged() { return hostkit::pn_log_enabled(3); }

// What finish_best_text_match makes of an extraction whose first best match
// is the candidate `best_at` (of `texts`) with `best_score`.
BestTextMatch first_best_match(std::span<const std::string> texts, std::size_t best_at, int best_score,
                               double match_probability_threshold) {
  BestTextMatch result;
  // When no candidate was scored, best_score is still -1 and any threshold from 0 up ends here,
  // before texts[best_at] is read.
  if (best_score < match_probability_threshold) {
    result.best_match_text = std::nullopt;
    return result;
  }
  result.match_found = true;
  result.best_match_text = texts[best_at];
  result.match_probability = best_score;
  return result;
}

// The first candidate of the highest ratio to `query` (already processed),
// as the extraction orders equal scores: in candidate order.
// A candidate whose length keeps it from beating the best so far, or from
// reaching the threshold, is not scored: it could not change the result.
template <class ProcessedAt, class LengthOf>
BestTextMatch first_best_ratio(const std::string& query, std::span<const std::string> texts,
                               const ProcessedAt& processed_at, const LengthOf& length_of,
                               double match_probability_threshold) {
  const std::size_t query_length = fuzzy::ratio_length(query);
  // Starts below 0 so that at threshold 0 a candidate scoring 0 can still be chosen.
  int best_score = -1;
  std::size_t best_at = 0;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    // The reference binds to the stored string for prepared candidates and extends the life of a
    // temporary for those processed on the fly, so one loop serves both overloads without an extra
    // copy.
    const auto& candidate = processed_at(i);
    const int bound = fuzzy::ratio_bound(query_length, length_of(i, candidate));
    // A bound equal to the best so far is skipped, because at most a tie could follow and the
    // earlier candidate wins ties. A bound equal to the threshold is still scored. With threshold
    // 70 and best 80, a bound of 80 is skipped and one of 81 is scored; with best 60, a bound of
    // 70 is scored.
    if (bound <= best_score || bound < match_probability_threshold) continue;
    const int score = fuzzy::ratio(query, candidate);
    if (score > best_score) {
      best_score = score;
      best_at = i;
    }
  }
  return first_best_match(texts, best_at, best_score, match_probability_threshold);
}

}  // namespace

BestTextMatch best_text_match(std::string_view text_to_evaluate, std::span<const std::string> list_of_texts_to_choose_from,
                              double match_probability_threshold) {
  const std::string stripped = text::strip(text_to_evaluate);
  std::vector<fuzzy::ExtractMatch> matches;
  // An empty list or a blank text skips both roads and goes straight to finish_best_text_match,
  // which can still log the attempt.
  const bool extract = !list_of_texts_to_choose_from.empty() && !stripped.empty();
  if (extract && !matches_are_logged())
    return first_best_ratio(
        fuzzy::default_processor(stripped), list_of_texts_to_choose_from,
        [&](std::size_t i) { return fuzzy::default_processor(list_of_texts_to_choose_from[i]); },
        [](std::size_t, const std::string& processed) { return fuzzy::ratio_length(processed); },
        match_probability_threshold);
  if (extract)
    matches = fuzzy::extract(stripped, list_of_texts_to_choose_from,
                             {.scorer = fuzzy::Scorer::Ratio, .limit = kExtractLimit});
  return finish_best_text_match(stripped, extract, matches, match_probability_threshold);
}

// The three vectors share one index: candidate i has its original text, processed form and length
// at the same position. The loop reads texts_, since the parameter has been moved from by then.
PreparedTexts::PreparedTexts(std::vector<std::string> texts) : texts_(std::move(texts)) {
  processed_.reserve(texts_.size());
  lengths_.reserve(texts_.size());
  for (const auto& t : texts_) {
    processed_.push_back(fuzzy::default_processor(t));
    lengths_.push_back(fuzzy::ratio_length(processed_.back()));
  }
}

BestTextMatch best_text_match(std::string_view text_to_evaluate, const PreparedTexts& candidates,
                              double match_probability_threshold) {
  const std::string stripped = text::strip(text_to_evaluate);
  std::vector<fuzzy::ExtractMatch> matches;
  const bool extract = !candidates.empty() && !stripped.empty();
  if (extract && !matches_are_logged())
    return first_best_ratio(
        fuzzy::default_processor(stripped), candidates.texts(),
        [&](std::size_t i) -> const std::string& { return candidates.processed()[i]; },
        [&](std::size_t i, const std::string&) { return candidates.lengths()[i]; }, match_probability_threshold);
  if (extract) {
    const std::string query = fuzzy::default_processor(stripped);
    // Rebuilds the ranked list from the forms already processed. Each entry carries the original
    // text for the result and its position for the ordering.
    std::vector<fuzzy::ExtractMatch> scored;
    scored.reserve(candidates.texts().size());
    for (std::size_t i = 0; i < candidates.texts().size(); ++i)
      scored.push_back({candidates.texts()[i], fuzzy::ratio(query, candidates.processed()[i]), i});
    const std::size_t keep = std::min(kExtractLimit, scored.size());
    // partial_sort is not stable, so the index has to break ties: scores 70, 90, 90 at positions
    // 0, 1, 2 come out in the order 1, 2, 0.
    std::partial_sort(scored.begin(), scored.begin() + static_cast<std::ptrdiff_t>(keep), scored.end(),
                      [](const fuzzy::ExtractMatch& a, const fuzzy::ExtractMatch& b) {
                        return a.score != b.score ? a.score > b.score : a.index < b.index;
                      });
    scored.resize(keep);
    matches = std::move(scored);
  }
  return finish_best_text_match(stripped, extract, matches, match_probability_threshold);
}

// ---------------------------------------------------------------- word percentages

namespace {

// What best_text_match scores a word at among texts already in the fuzzy
// ratio's form: the best ratio, 0 below the threshold. Only the score: no
// candidate is copied, sorted or named.
int best_ratio_reaching(std::string_view word, const std::vector<std::string>& processed_texts,
                        double match_probability_threshold) {
  const std::string stripped = text::strip(word);
  // A blank word, such as the one between two consecutive separators, scores 0, which brings the
  // caller's whole product to 0.
  if (stripped.empty() || processed_texts.empty()) return 0;
  const std::string query = fuzzy::default_processor(stripped);
  const std::size_t query_length = fuzzy::ratio_length(query);
  int best = 0;
  for (const std::string& candidate : processed_texts) {
    const int bound = fuzzy::ratio_bound(query_length, fuzzy::ratio_length(candidate));
    if (bound <= best || bound < match_probability_threshold) continue;
    best = std::max(best, fuzzy::ratio(query, candidate));
  }
  // A bound that reaches the threshold does not mean that the score does, so the best score is
  // checked once more.
  return best < match_probability_threshold ? 0 : best;
}

// The word percentage when nothing is logged and the threshold is above 0:
// one word scored 0 makes the product 0, which is below the threshold, so the
// words after it need no score. Each text of the candidate is processed once
// for all the words sought.
double words_percentage_by_best_ratio(const std::vector<std::string>& words, const std::vector<std::string>& in_list,
                                      double match_probability_threshold) {
  std::vector<std::string> processed;
  processed.reserve(in_list.size());
  for (const std::string& text : in_list) processed.push_back(fuzzy::default_processor(text));
  double percentage = 100.0;
  for (const std::string& word : words) {
    const int score = best_ratio_reaching(word, processed, match_probability_threshold);
    if (score == 0) return 0.0;
    percentage = percentage * score / 100.0;
  }
  // Getting here means that each word scored above 0, so words.size() equals the matched_words
  // count of the full road.
  const double n = static_cast<double>(in_list.size());
  const double penalization = std::fabs(static_cast<double>(words.size()) - n) / n;
  // A quarter of the relative difference in word counts is taken off. Two words scoring 100 and 90
  // against a list of four give 90, a difference of |2 - 4| / 4 = 0.5 and a factor of 0.875, so
  // 78.75; a threshold of 80 turns that into 0. With more than five times as many words as the
  // list holds, the factor is negative and the last line returns 0.
  percentage = percentage * (1.0 - penalization / 4.0);
  return percentage < match_probability_threshold ? 0.0 : percentage;
}

}  // namespace

double pn_words_within_other_words_percentage_using_best_text_match(std::string_view words_to_find,
                                                                    std::string_view in_these_words,
                                                                    double match_probability_threshold) {
  // Each text is split at its own separator, so "First_Name" and "first name" give the same two
  // words.
  const std::vector<std::string> words = separator_words(text::lower(words_to_find));
  const std::vector<std::string> in_list = separator_words(text::lower(in_these_words));
  // The matches of each word are logged from level 3 on: the full road then.
  if (match_probability_threshold > 0 && !matches_are_logged())
    return words_percentage_by_best_ratio(words, in_list, match_probability_threshold);
  double percentage = 0.0;
  std::size_t matched_words = 0;
  // Unlike the short road, this loop goes on after a word scored 0, so that the matches of the
  // remaining words are logged too.
  for (std::size_t seq = 0; seq < words.size(); ++seq) {
    if (seq == 0) percentage = 100.0;
    const BestTextMatch m = best_text_match(words[seq], in_list, match_probability_threshold);
    // The count falls short of words.size() only when some word scored 0. The product is 0 then,
    // so the penalty leads to the same value on both roads.
    if (m.match_probability > 0) ++matched_words;
    percentage = percentage * m.match_probability / 100.0;
  }
  const double n = static_cast<double>(in_list.size());
  const double penalization = std::fabs(static_cast<double>(matched_words) - n) / n;
  percentage = percentage * (1.0 - penalization / 4.0);
  return percentage < match_probability_threshold ? 0.0 : percentage;
}

double pn_words_within_other_words_percentage_using_plain_in_strings(std::string_view words_to_find,
                                                                     std::string_view in_these_words,
                                                                     double match_probability_threshold) {
  // The two texts are split differently: the searched one at its guessed separator, the sought one
  // by text::split.
  const std::vector<std::string> in_list = separator_words(in_these_words);
  std::vector<std::string> in_lower;
  in_lower.reserve(in_list.size());
  for (const auto& entry : in_list) in_lower.push_back(text::lower(entry));
  const std::vector<std::string> words = text::split(text::lower(words_to_find));

  double total = 0.0, percentage = 0.0;
  std::size_t matched_words_length = 0;
  for (std::size_t seq = 0; seq < words.size(); ++seq) {
    const std::string& word = words[seq];
    // Set to 40 rather than added to, so several hits of one word do not pile up. A word that
    // begins an entry is also contained in it and gets 40 + 40 = 80.
    int starts = 0, contains = 0;
    bool word_matched = false;
    for (const auto& entry : in_lower) {
      if (starts_with(entry, word)) {
        starts = 40;
        word_matched = true;
      }
      if (entry.find(word) != std::string::npos) {
        contains = 40;
        word_matched = true;
      }
      if (word_matched) matched_words_length += code_points(word);
    }
    total += starts + contains;
    // The mean over the words handled so far; a word without a hit adds 0 and pulls it down.
    // Scores of 80 and 0 give 80, then 40.
    percentage = total / static_cast<double>(seq + 1);
  }
  // No word found (also: nothing sought, or nothing to search): no penalty to weigh.
  if (percentage == 0.0) return 0.0;
  // The length includes the separators and is above 0 here, because a non-empty word cannot be
  // found in an empty text. Seeking "name" in "first name" scores 80; 4 matched characters against
  // 10 make |4 - 10| / 10 / 4 = 0.15, and 80 * 0.85 = 68.
  const double length = static_cast<double>(code_points(in_these_words));
  const double penalization = std::fabs(static_cast<double>(matched_words_length) - length) / length / 4.0;
  percentage = percentage * (1.0 - penalization);
  if (percentage < match_probability_threshold) return 0.0;
  const std::string rule(77, '_');
  if (hostkit::pn_log_enabled(kWordPercentageLogLevel))
    detail::log_lines(kWordPercentageLogLevel,
                      {"", rule, "In pn_words_within_other_words_percentage_using_plain_in_strings:",
                       detail::line({"words_to_find:", "<" + std::string(words_to_find) + ">",
                                     "in_these_words:", "<" + std::string(in_these_words) + ">",
                                     "words_matching_similarity_percentage:", detail::number_text(percentage)}),
                       rule, ""});
  return percentage;
}

namespace {

// The word percentages of texts already compared (see KeptByText). The
// percentage depends on the two texts, the threshold and the variants alone.
// Only used while nothing of it is logged.
KeptByText<double>& kept_word_percentages() {
  static auto* kept = new KeptByText<double>(50000);  // outlives every thread's last ask
  return *kept;
}

std::string word_percentage_key(std::string_view words_to_find, std::string_view in_these_words,
                                double match_probability_threshold, const WordsPercentageOptions& options) {
  // The zero bytes end each text, so "ab" with "c" and "a" with "bc" get different keys. The
  // threshold goes in as its raw bytes, without rounding. An option added later that changes the
  // result has to enter the key too, or a value kept for other options would be returned.
  std::string key;
  key.reserve(words_to_find.size() + in_these_words.size() + 16);
  key.append(words_to_find).push_back('\0');
  key.append(in_these_words).push_back('\0');
  key.append(reinterpret_cast<const char*>(&match_probability_threshold), sizeof match_probability_threshold);
  key.push_back(options.use_words_matching_similarity_percentage_using_best_text_match ? '1' : '0');
  key.push_back(options.use_words_matching_similarity_percentage_using_plain_in_strings ? '1' : '0');
  return key;
}

double words_percentage_computed(std::string_view words_to_find, std::string_view in_these_words,
                                 double match_probability_threshold, const WordsPercentageOptions& options);

}  // namespace

double pn_words_within_other_words_percentage(std::string_view words_to_find, std::string_view in_these_words,
                                              double match_probability_threshold,
                                              const WordsPercentageOptions& options) {
  // Both variants and this function log from level 2 on: the texts are then
  // compared again, so that every line is written.
  if (hostkit::pn_log_enabled(kWordPercentageLogLevel))
    return words_percentage_computed(words_to_find, in_these_words, match_probability_threshold, options);
  return kept_word_percentages().get(
      word_percentage_key(words_to_find, in_these_words, match_probability_threshold, options),
      [&] { return words_percentage_computed(words_to_find, in_these_words, match_probability_threshold, options); });
}

namespace {

double words_percentage_computed(std::string_view words_to_find, std::string_view in_these_words,
                                 double match_probability_threshold, const WordsPercentageOptions& options) {
  // A variant that is switched off stays at 0. The two react differently to a missing word: it
  // brings the product of the first to 0, while the second still averages the words it finds.
  double by_best_text_match = 0.0, by_plain_in_strings = 0.0;
  if (options.use_words_matching_similarity_percentage_using_best_text_match)
    by_best_text_match = pn_words_within_other_words_percentage_using_best_text_match(words_to_find, in_these_words,
                                                                                       match_probability_threshold);
  if (options.use_words_matching_similarity_percentage_using_plain_in_strings)
    by_plain_in_strings = pn_words_within_other_words_percentage_using_plain_in_strings(words_to_find, in_these_words,
                                                                                         match_probability_threshold);
  const double result = by_plain_in_strings > by_best_text_match ? by_plain_in_strings : by_best_text_match;
  if (result > 0) {
    detail::log_lines(
        kWordPercentageLogLevel,
        {"",
         detail::line({"In pn_words_within_other_words_percentage to find:<", words_to_find, "> in <", in_these_words,
                       ">"}),
         "In pn_words_within_other_words_percentage",
         detail::line({"match_probability_threshold:", detail::number_text(match_probability_threshold)}),
         detail::line({"words_matching_similarity_percentage_using_best_text_match:",
                       detail::number_text(by_best_text_match)}),
         detail::line({"words_matching_similarity_percentage_using_plain_in_strings:",
                       detail::number_text(by_plain_in_strings)}),
         detail::line({"words_matching_similarity_percentage:", detail::number_text(result)}), ""});
  }
  return result;
}

}  // namespace

// ---------------------------------------------------------------- word by word

WordByWordMatch best_word_by_word_name_or_label_match(std::string_view term, std::span<const std::string> names,
                                                      const std::vector<std::string>* labels,
                                                      double match_probability_threshold) {
  // Remembers probabilities for this one call, where term and threshold are fixed, so the
  // candidate text alone can be the key. Repeated names, or a label equal to its name, are
  // compared once.
  std::unordered_map<std::string, double> probability_by_text;
  auto probability_of = [&](const std::string& candidate) {
    auto it = probability_by_text.find(candidate);
    if (it != probability_by_text.end()) return it->second;
    double p = pn_words_within_other_words_percentage(term, candidate, match_probability_threshold);
    probability_by_text.emplace(candidate, p);
    return p;
  };
  WordByWordMatch result;
  for (std::size_t row = 0; row < names.size(); ++row) {
    const double name_probability = probability_of(names[row]);
    if (name_probability > result.match_probability) {
      result.match_probability = static_cast<int>(compat::round_half_even(name_probability));
      result.matched_text = names[row];
      result.matched_label = false;
    }
    if (labels) {
      // labels is indexed by the row of names without a range check, so it needs at least as many
      // entries.
      const double label_probability = probability_of((*labels)[row]);
      // The second condition matters because the stored best is rounded. A name at 66.4 is stored
      // as 66; its label, also at 66.4, exceeds 66 but not the name's own 66.4, so the name stays.
      if (label_probability > result.match_probability && label_probability > name_probability) {
        result.match_probability = static_cast<int>(compat::round_half_even(label_probability));
        result.matched_text = (*labels)[row];
        result.matched_label = true;
      }
    }
  }
  return result;
}

}  // namespace zembrota::sro_query_builder
