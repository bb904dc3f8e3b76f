// The fuzzy ratio family: 0-100 similarity of two texts by characters, on the
// indel distance (insertions and deletions only), with the classic scoring
// rules every matcher of the module was tuned against:
//
//   ratio           round(100 * 2*LCS / (len1 + len2)), ties to even; two equal
//                   texts (also two empty ones) score 100, one empty text 0
//   partial_ratio   the best ratio of the shorter text against every window of
//                   the longer one of the shorter's length; above 99.5% is 100
//   token_sort_*    ratio / partial_ratio of the sorted words
//   token_set_*     best of the ratios between the shared words and each side
//   QRatio, WRatio  ratio of processed texts; WRatio weighs in the partial and
//                   token forms depending on the length ratio
//   extract*        a query scored against choices, best first, ties in choice
//                   order
//
// Texts are UTF-8 and compared code point by code point. The default processor
// (`full_process`) turns every character that is not a letter, a number or "_"
// into a blank, lower-cases (full Unicode lower case) and trims blanks.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zembrota::similarity_core::fuzzy {

// ---------------------------------------------------------------- processing

// The default processor. With `force_ascii` the characters U+0080..U+00FF are
// removed first (the classic ASCII forcing, which leaves every other character).
std::string full_process(std::string_view text, bool force_ascii = false);
// `full_process` with its defaults; the processor that `extract` uses unless
// told otherwise.
std::string default_processor(std::string_view text);

// ---------------------------------------------------------------- scorers

int ratio(std::string_view s1, std::string_view s2);
// The length ratio() measures a text by (its characters), and the most
// ratio() can give two texts of those lengths: a search for the best of many
// candidates skips those that cannot beat the best so far.
std::size_t ratio_length(std::string_view s);
int ratio_bound(std::size_t length1, std::size_t length2);
int partial_ratio(std::string_view s1, std::string_view s2);

struct ProcessOptions {
  // Drop U+0080..U+00FF before processing.
  bool force_ascii = true;
  // Run `full_process` on both texts first (false: they are used as given).
  bool full_process = true;
};

int token_sort_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options = {});
int partial_token_sort_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options = {});
int token_set_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options = {});
int partial_token_set_ratio(std::string_view s1, std::string_view s2, const ProcessOptions& options = {});
// Quick ratio: ratio of the processed texts; 0 when either is empty after processing.
int QRatio(std::string_view s1, std::string_view s2, const ProcessOptions& options = {});
// Weighted ratio: the best of ratio, and of the partial or token forms scaled down.
int WRatio(std::string_view s1, std::string_view s2, const ProcessOptions& options = {});
// Unicode variants: QRatio / WRatio without ASCII forcing.
int UQRatio(std::string_view s1, std::string_view s2, bool full_process = true);
int UWRatio(std::string_view s1, std::string_view s2, bool full_process = true);

// ---------------------------------------------------------------- extraction

enum class Scorer {
  Ratio,
  PartialRatio,
  TokenSortRatio,
  PartialTokenSortRatio,
  TokenSetRatio,
  PartialTokenSetRatio,
  QRatio,
  WRatio,
  UQRatio,
  UWRatio,
};

// A processor maps a text to its processed form; nullptr means "as given".
using Processor = std::string (*)(std::string_view);

struct ExtractOptions {
  Scorer scorer = Scorer::WRatio;
  Processor processor = &default_processor;
  // At most this many results; no value: all of them.
  std::optional<std::size_t> limit = 5;
  // extractBests / extractOne leave out results below this score (extract
  // keeps every choice, as the classic one does).
  int score_cutoff = 0;
};

struct ExtractMatch {
  std::string choice;  // the choice as given, unprocessed
  int score = 0;
  std::size_t index = 0;  // position among the choices
  bool operator==(const ExtractMatch&) const = default;
};

// Scores every choice against the query: best first, equal scores in choice
// order. The processor runs once on the query and once per choice; scorers
// that process their texts themselves (token, Q and W forms) do it once, in
// their own way, instead of after the default processor.
std::vector<ExtractMatch> extract(std::string_view query, std::span<const std::string> choices,
                                  const ExtractOptions& options = {});
// `extract` of the choices that reach `options.score_cutoff`.
std::vector<ExtractMatch> extractBests(std::string_view query, std::span<const std::string> choices,
                                       const ExtractOptions& options = {});
// The best choice that reaches the cutoff (the first of equal bests), or none.
std::optional<ExtractMatch> extractOne(std::string_view query, std::span<const std::string> choices,
                                       const ExtractOptions& options = {});

}  // namespace zembrota::similarity_core::fuzzy
