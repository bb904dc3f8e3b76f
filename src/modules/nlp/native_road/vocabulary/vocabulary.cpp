/*
 * Reads the construct files, whose rows tie a phrase to a construct and a value, and answers what
 * the words of an ask mean by them. Vocabulary::of joins a language's rows with the keyword rows
 * of its synonyms file and rebuilds when the look at that file changes. The free functions that
 * take a locale read the construct file through file_words instead, once per process, and also see
 * constructs that the vocabulary leaves out. Both ways get their checked rows from one shared
 * cache. Phrases are kept in lower case, so words must come in lowered unless a function lowers
 * them itself.
 */
#include "modules/nlp/native_road/vocabulary/vocabulary.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <sstream>
#include <stdexcept>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/platform/compat_csv.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/config_file_looks.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder::reading {
namespace {

// A numeral's value: the number of rows it counts, written in digits.
bool is_whole_number(std::string_view value) {
  // The test for emptiness is needed because all_of is true of an empty range. Signs and blanks
  // are refused, and the length is not limited.
  return !value.empty() && std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// Whether the value fits what the construct carries.
bool value_fits(Construct construct, const std::string& value) {
  // A construct without a case falls to the default, which accepts just an empty value. One that
  // is to carry a value needs a case here, or reading its rows throws.
  switch (construct) {
    case Construct::Extreme:
    case Construct::MeasureEnd:
    case Construct::Mode:
    case Construct::End:
    // An empty value fits Extreme, MeasureEnd, Mode and Limit but not End; a value that is given
    // has to name an end for all five.
    case Construct::Limit: return value.empty() ? construct != Construct::End : end_named(value).has_value();
    case Construct::Order: return direction_named(value).has_value();
    case Construct::Comparison:
    case Construct::ComparisonAfter:
    case Construct::Placing: return compare_op_named(value).has_value();
    case Construct::Pattern: return pattern_kind_named(value).has_value();
    case Construct::Numeral: return is_whole_number(value);
    case Construct::Either: return value.empty() || value == kOpensAlternatives;
    case Construct::Group: return value.empty() || value == kOpensAnAsk;
    case Construct::Count: return value.empty() || value == kOfOccurrences || value == kAfterAPossessive;
    case Construct::Code: return code_pair_named(value).has_value();
    case Construct::Truth: return value == "true" || value == "false";
    // "shown": said of the values shown, not of a noun ("without repeats").
    case Construct::Distinct: return value.empty() || value == kOfTheValuesShown;
    case Construct::Frame: return value.empty() || value == kIntroducesAName;
    case Construct::Record: return value.empty() || value == kWorthOfARecord;
    case Construct::Degree: return degree_named(value).has_value();
    case Construct::Missing:
      return value == kMissingBefore || value == kMissingAfter || value == kMissingHaving ||
             value == kMissingCounted || value == kMissingKept;
    case Construct::Negation:
      return value.empty() || value == kNegatesWhatFollows || value == kNegatesAlone || value == kNegatesAgain;
    case Construct::Whole: return !value.empty() && value_fits(Construct::Kind, value);
    case Construct::Range:
    case Construct::Partitive: return !value.empty();
    // Only the presence of the bar is checked, not what stands on either side of it.
    case Construct::Doer: return value.find('|') != std::string::npos;
    case Construct::Naming: return value == kNamingAName || value == kNamingATitle;
    // "rate": a word that makes the name a rate ("km_per_hour").
    case Construct::DurationMark: return value.empty() || value == kMakesARate;
    case Construct::LinkEnd:
    case Construct::LinkEndName: return value == kLinkOrigin || value == kLinkDestination;
    case Construct::VerbNoun: return !value.empty() && value_fits(Construct::Kind, value);
    // all_of lets an empty value through, so Whole, VerbNoun, InfinitiveEnding and ChartKind,
    // which borrow this check, test for emptiness first. Chart borrows it as it is and may be
    // empty.
    case Construct::Kind:
      return std::all_of(value.begin(), value.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    case Construct::Counter: return value.empty() || value == kAnAmountOfMatter || value == kNamesOneLast;
    case Construct::OrderBetween:
      return value == kOrderOpens || value == kOrderJoins || value == kOrderJoinsInEither || value == kOrderArticle;
    case Construct::DeletingForm: return value == kDeletingStem || value == kDeletingEnding || value == kDeletingPronoun;
    case Construct::KeyWord: return value.empty() || value == kKeyNamedAsSuch || value == kKeyIdentifier;
    case Construct::KeyMark: return value == kMarksAnIdentifier || value == kMarksANumber || value == kMarksACode;
    case Construct::NameNoun: return value == kNamesAName || value == kNamesNames || value == kNamesATitle;
    case Construct::Beginning: return value.empty() || value == kDatesTheRecordOnly || value == kSaysABeginningOnly;
    case Construct::YearMark: return value.empty() || value == kUnaccented;
    case Construct::AgeMark: return value.empty() || value == kSaidBeforeTheAge;
    // end_named gives an optional, and an empty one equals no End, so a value that names no end
    // simply fails the comparison. Of the ends, High, Low and Older fit.
    case Construct::MeasureWord:
      return value == kMeasuresAge || value == kMeasuresSpeed || value == kMeasuresTime ||
             end_named(value) == End::High || end_named(value) == End::Low || end_named(value) == End::Older;
    case Construct::FormEnding:
      return value == kAdverbEnding || value == kSuperlativeEnding || value == kComparativeEnding ||
             value == kParticipleEnding || value == kPluralEnding || value == kGenderEnding;
    case Construct::InfinitiveEnding: return !value.empty() && value_fits(Construct::Kind, value);
    case Construct::DoerEnding: return value.empty() || value == kDoublesTheConsonant;
    case Construct::ComparativeDegree: return end_named(value) == End::High || end_named(value) == End::Low;
    case Construct::LinkEndBeforeValue: return value == kLinkOrigin || value == kLinkDestination;
    case Construct::KeyNoun: return value.empty() || value == kMakesAReference || value == kMakeReferences;
    case Construct::TitleWord: return value == kTitleOfAName || value == kTitleOfATitle || value == kTitleOfAKey;
    case Construct::UnitKind: return value == kUnitOfTime || value == kUnitOfAShare;
    case Construct::Ending:
      return value == kEndsAParticiple || value == kEndsALemma || value == kEndsADoer || value == kEndsAnAct ||
             value == kEndsAnActWithoutE || value == kEndsAPast || value == kEndsAGerund;
    case Construct::Of: return value.empty() || value == kOfWithTheArticle;
    case Construct::NextRequest: return value.empty() || value == kUnlessTimed;
    case Construct::LinkingLemma: return value == kLinksBeing || value == kLinksHaving;
    case Construct::CountedNumeral: return is_whole_number(value);
    // The article each end of an order may be said with ("the").
    case Construct::OrderEnds: return !value.empty();
    case Construct::ComparativeEnd: return end_named(value).has_value();
    case Construct::OrderMark: return value == kOrderMarkAfter || value == kOrderMarkBefore;
    // The noun's ending.
    case Construct::PastEnding:
    case Construct::ActEnding: return !value.empty();
    case Construct::Chart: return value_fits(Construct::Kind, value);
    case Construct::ChartKind: return !value.empty() && value_fits(Construct::Kind, value);
    case Construct::Placeholder: return value.empty() || value == kSaidInThePlural;
    case Construct::OrderPhrase: return value == kTheOrderNoun || value == kBeforeTheOrderNoun;
    case Construct::Being: return value.empty() || value == kSaysAThingIsThere;
    // The empty value is refused here before direction_named is asked, while Order leaves that
    // decision to direction_named.
    case Construct::DirectionWord: return !value.empty() && direction_named(value).has_value();
    case Construct::OrderEnd: return end_named(value).has_value();
    case Construct::OrderingVerb:
    case Construct::Contraction:
    case Construct::MeasureVerb:
    case Construct::QuestionAccent:
    case Construct::WrittenAccent:
    case Construct::CoordinatedOrderVerb:
    case Construct::ExplainQuestion:
    case Construct::OrderSpan: return !value.empty();
    case Construct::ShownValue: return value.empty() || value == kBeforeTheShownValue;
    case Construct::MeasureQuestion: return value.find('|') != std::string::npos;
    default: return value.empty();
  }
}

// Opened in binary so that the bytes arrive unchanged. A file that cannot be opened throws; an
// empty one gives an empty string.
std::string file_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("the construct vocabulary " + path.string() + " cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The construct a keyword row of the synonyms vocabulary names, by its
// keyword type and term, with the construct's detail; none for the others.
std::optional<std::pair<Construct, std::string>> construct_of_keyword(const std::string& type, const std::string& term) {
  // These values go into the vocabulary through add_keyword_rows, which does not call value_fits,
  // so an entry added here must already hold a value its construct accepts. "first" stands with
  // "bottom" as "low", and "last" with "top" as "high".
  static const std::map<std::pair<std::string, std::string>, std::pair<Construct, std::string>> known = {
      {{"attribute_aggregate_modifier", "count"}, {Construct::Count, ""}},
      {{"attribute_aggregate_modifier", "sum"}, {Construct::Sum, ""}},
      {{"attribute_aggregate_modifier", "avg"}, {Construct::Average, ""}},
      {{"attribute_aggregate_modifier", "min"}, {Construct::Minimum, ""}},
      {{"attribute_aggregate_modifier", "max"}, {Construct::Maximum, ""}},
      {{"distinct_modifier", "distinct"}, {Construct::Distinct, ""}},
      {{"group_type", "group"}, {Construct::Group, ""}},
      {{"order_type", "order"}, {Construct::Order, ""}},
      {{"order_type", "ascending"}, {Construct::Order, "asc"}},
      {{"order_type", "descending"}, {Construct::Order, "desc"}},
      {{"limit_operand", "top"}, {Construct::Limit, "high"}},
      {{"limit_operand", "bottom"}, {Construct::Limit, "low"}},
      {{"limit_operand", "first"}, {Construct::Limit, "low"}},
      {{"limit_operand", "last"}, {Construct::Limit, "high"}},
      {{"comparison_operand", "equal"}, {Construct::Comparison, "="}},
      {{"comparison_operand", "larger"}, {Construct::Comparison, ">"}},
      {{"comparison_operand", "higher"}, {Construct::Comparison, ">"}},
      {{"comparison_operand", "more"}, {Construct::Comparison, ">"}},
      {{"comparison_operand", "later"}, {Construct::Comparison, ">"}},
      {{"comparison_operand", "smaller"}, {Construct::Comparison, "<"}},
      {{"comparison_operand", "lower"}, {Construct::Comparison, "<"}},
      {{"comparison_operand", "less"}, {Construct::Comparison, "<"}},
      {{"comparison_operand", "earlier"}, {Construct::Comparison, "<"}},
      {{"comparison_operand", "like"}, {Construct::Pattern, "contains"}},
      {{"comparison_operand", "starts_with"}, {Construct::Pattern, "starts"}},
      {{"comparison_operand", "ends_with"}, {Construct::Pattern, "ends"}},
  };
  // Only the term is lowered; the keyword type has to be written exactly as in the table.
  const auto found = known.find({type, similarity_core::text::lower(term)});
  if (found == known.end()) return std::nullopt;
  return found->second;
}

// A missing synonyms file gives no rows, whereas a missing construct file throws. The rows that
// come back have at least three cells, which read_vocabulary relies on when it takes cells[1]
// unchecked.
std::vector<std::vector<std::string>> synonyms_rows(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  std::vector<std::vector<std::string>> rows;
  for (std::vector<std::string>& cells : compat::csv_rows(file_text(path)))
    if (cells.size() >= 3 && !cells[0].empty() && cells[0][0] != '#') rows.push_back(std::move(cells));
  return rows;
}

std::filesystem::path constructs_path(const std::string& language) {
  const std::string name = "constructs_" + language + ".csv";
  return data_substrate::pn_resolve_nlp_config_file("config/vocabulary/" + name, "vocabulary/" + name);
}

// Each row of a construct file's text, checked, in order; with `only`, the
// rows of that construct alone (the others' phrases and values unread).
// Throws std::invalid_argument naming the line of a row that is not one.
void for_each_construct_row(std::string_view csv_text, std::string_view source_name,
                            const std::function<void(VocabularyRow)>& take,
                            std::optional<Construct> only = std::nullopt) {
  // The first row that is neither blank nor a comment is taken as the header, whatever it says, so
  // a file without a header would lose its first row.
  bool header_seen = false;
  std::size_t line = 0;
  for (const std::vector<std::string>& cells : compat::csv_rows(csv_text)) {
    // Counted before the rows are skipped, so the number in an error also takes in the blank and
    // comment rows that csv_rows returned.
    ++line;
    if (cells.empty() || (cells.size() == 1 && py_text::strip(cells[0]).empty())) continue;
    if (!cells[0].empty() && cells[0][0] == '#') continue;
    if (!header_seen) {
      header_seen = true;
      continue;
    }
    // A lambda, so that the text of the place is built only for a row that fails.
    const auto where = [&] { return std::string(source_name) + ":" + std::to_string(line) + ": "; };
    if (cells.size() < 2) throw std::invalid_argument(where() + "a row is construct,phrase[,value]");
    const std::optional<Construct> construct = construct_named(py_text::strip(cells[0]));
    if (!construct) throw std::invalid_argument(where() + "no construct is named \"" + py_text::strip(cells[0]) + "\"");
    // Stands after the check of the construct's name and before those of value and phrase. With
    // `only` set, an unknown construct name still throws, but a bad value of another construct
    // does not.
    if (only && *construct != *only) continue;
    // A missing third cell counts as an empty value, and cells past the third are not read. The
    // value keeps its letter case, unlike the phrase.
    const std::string value = cells.size() > 2 ? py_text::strip(cells[2]) : std::string();
    if (!value_fits(*construct, value))
      throw std::invalid_argument(where() + "\"" + value + "\" is no value of the construct " +
                                  std::string(construct_name(*construct)));
    std::vector<std::string> words;
    for (const std::string& w : similarity_core::text::split(similarity_core::text::lower(py_text::strip(cells[1])))) words.push_back(w);
    // Later code takes words.front() of a row without asking, so a row without words must not get
    // past this point.
    if (words.empty()) throw std::invalid_argument(where() + "the phrase is empty");
    take({*construct, std::move(words), value});
  }
}

using ConstructRows = std::vector<VocabularyRow>;

// Every checked row of a construct file, read once while the file stays as it
// is (its modification time and size): the vocabulary and the words of the
// one-word phrases each read the whole file, and the truth words of the same
// language are found among its rows.
class KeptConstructRows {
 public:
  // The rows, read now unless they are kept.
  std::shared_ptr<const ConstructRows> of(const std::filesystem::path& path) {
    // The look is taken before the file is read. If the file changes in between, the rows are kept
    // under the older time and size, and the next look differs from them and reads the file again.
    const File file = look_at(path);
    // Held while the file is read and parsed, so a second thread that wants the same rows waits
    // and then finds them kept. When a faulty row throws, nothing is kept and the next call reads
    // the file afresh.
    std::lock_guard guard(lock_);
    if (auto rows = kept_rows(file)) return rows;
    auto rows = std::make_shared<ConstructRows>();
    for_each_construct_row(file_text(path), path.string(), [&](VocabularyRow row) { rows->push_back(std::move(row)); });
    // Without a full look there is nothing to compare later, so such rows are handed out but not
    // kept. Replacing an entry leaves the older rows alive for those who still hold them.
    if (file.looked) kept_.insert_or_assign(file.key, Kept{file.mtime, file.size, rows});
    return rows;
  }

  // The rows if they are kept, else none (nothing is read).
  std::shared_ptr<const ConstructRows> if_kept(const std::filesystem::path& path) {
    const File file = look_at(path);
    std::lock_guard guard(lock_);
    return kept_rows(file);
  }

 private:
  // The result of one look at a file. The time and size mean something only when `looked` is true.
  struct File {
    std::string key;
    std::filesystem::file_time_type mtime;
    std::uintmax_t size = 0;
    bool looked = false;
  };
  struct Kept {
    std::filesystem::file_time_type mtime;
    std::uintmax_t size = 0;
    std::shared_ptr<const ConstructRows> rows;
  };

  static File look_at(const std::filesystem::path& path) {
    File file;
    std::error_code ec;
    // The host's file is named from the working folder, which a test may change.
    file.key = std::filesystem::absolute(path, ec).string();
    // The steps share one error code, and each runs only if those before it succeeded, so `looked`
    // is true only when path, time and size were all obtained.
    if (!ec) file.mtime = std::filesystem::last_write_time(path, ec);
    if (!ec) file.size = std::filesystem::file_size(path, ec);
    file.looked = !ec;
    return file;
  }

  // The caller must hold lock_. A failed look, an unknown path and a changed time or size all give
  // null, which means the rows have to be read.
  std::shared_ptr<const ConstructRows> kept_rows(const File& file) const {
    const auto found = kept_.find(file.key);
    if (!file.looked || found == kept_.end() || found->second.mtime != file.mtime || found->second.size != file.size)
      return nullptr;
    return found->second.rows;
  }

  std::mutex lock_;
  std::map<std::string, Kept, std::less<>> kept_;
};

KeptConstructRows& kept_construct_rows() {
  // One cache for the process, so that the vocabulary, the file words and the truth words can find
  // each other's rows.
  static KeptConstructRows kept;
  return kept;
}

// An order between two ends ("from lightest to heaviest") said with the
// article before each end ("from the lightest to the heaviest"): each such
// row of the file is read in both forms, so that the file lists the ends
// once. The words that open the ends and their article are the file's
// order_ends rows (none: the rows as they are).
ConstructRows with_the_order_ends_said_with_articles(const ConstructRows& rows) {
  // The result starts with the rows as they are, and both loops walk `rows`, so the added forms
  // are not themselves expanded and `out` may grow freely.
  ConstructRows out = rows;
  for (const VocabularyRow& ends : rows) {
    // An order_ends row has to hold exactly two words, such as "from to" with the value "the"; one
    // of another length is passed over.
    if (ends.construct != Construct::OrderEnds || ends.words.size() != 2) continue;
    const std::string &from = ends.words[0], &to_word = ends.words[1], &article = ends.value;
    for (const VocabularyRow& row : rows) {
      const std::vector<std::string>& w = row.words;
      // Four words are the least that can hold both openers and both ends. A row whose first end
      // already has the article is left alone.
      if (row.construct != Construct::Order || w.size() < 4 || w.front() != from || w[1] == article) continue;
      // The search starts at the third word and stops before the last, so each end keeps at least
      // one word and *(to + 1) exists. When nothing is found, `to` is w.end() - 1, which the next
      // line tests.
      const auto to = std::find(w.begin() + 2, w.end() - 1, to_word);
      if (to == w.end() - 1 || *(to + 1) == article) continue;
      // "from lightest to heaviest" is put together as "from the", "lightest", "to the",
      // "heaviest": six words with the construct and value of the row it came from.
      VocabularyRow articled{row.construct, {from, article}, row.value};
      articled.words.insert(articled.words.end(), w.begin() + 1, to);
      articled.words.insert(articled.words.end(), {to_word, article});
      articled.words.insert(articled.words.end(), to + 1, w.end());
      out.push_back(std::move(articled));
    }
  }
  return out;
}

std::shared_ptr<const Vocabulary> read_vocabulary(const std::string& language, const std::filesystem::path& synonyms) {
  // The construct file's rows go in before the keyword rows, so among phrases of equal length they
  // are met first.
  const auto construct_rows = kept_construct_rows().of(constructs_path(language));
  auto vocabulary =
      std::make_shared<Vocabulary>(Vocabulary::from_rows(with_the_order_ends_said_with_articles(*construct_rows)));
  std::vector<std::vector<std::string>> rows = synonyms_rows(synonyms);
  if (language == "es") {
    std::vector<std::string> spelled;
    // Taken row for row, so that the index returned with a spelling finds the row it belongs to.
    for (const auto& cells : rows) spelled.push_back(cells[1]);
    for (auto& [row, spelling] : schema_loader::spellings_without_accents(spelled)) {
      // Copied before the push_back, which may move the rows in memory. The copies go to the end,
      // so the indexes of the spellings still to come stay right.
      std::vector<std::string> copy = rows[row];
      copy[1] = std::move(spelling);
      rows.push_back(std::move(copy));
    }
  }
  vocabulary->add_keyword_rows(rows);
  return vocabulary;
}

// The lock covers both other fields, which change together: `synonyms` is the look at the file
// from which `vocabulary` was built.
struct KeptVocabulary {
  std::mutex lock;
  std::shared_ptr<const Vocabulary> vocabulary;
  data_substrate::NlpConfigFileLook synonyms;
};

}  // namespace

// Works on the given text alone: neither the cache, the forms with articles nor the synonyms take
// part. `source_name` serves the error messages.
Vocabulary Vocabulary::parse(std::string_view csv_text, std::string_view source_name) {
  Vocabulary out;
  for_each_construct_row(csv_text, source_name, [&](VocabularyRow row) { out.add_row(std::move(row)); });
  return out;
}

// The values are not checked here, so the rows should come from for_each_construct_row or be as
// well formed. Each needs at least one word, because add_row reads the first.
Vocabulary Vocabulary::from_rows(const std::vector<VocabularyRow>& rows) {
  Vocabulary out;
  for (const VocabularyRow& row : rows) out.add_row(row);
  return out;
}

std::map<std::string, std::string, std::less<>> Vocabulary::truth_words(std::string_view locale) {
  const auto path = constructs_path(locale.substr(0, 2) == "es" ? "es" : "en");
  std::map<std::string, std::string, std::less<>> words;
  const auto take = [&](const VocabularyRow& row) {
    // Phrases of several words are left out, and emplace keeps the first value when a word is
    // listed twice.
    if (row.words.size() == 1) words.emplace(row.words.front(), row.value);
  };
  // The rows kept of a file read whole, else its truth rows alone: an ask
  // reads the other language's file for these words only, and a faulty row
  // of another construct leaves them readable.
  if (const auto rows = kept_construct_rows().if_kept(path)) {
    for (const VocabularyRow& row : *rows)
      if (row.construct == Construct::Truth) take(row);
  } else {
    // With the cache empty for this file, the rows read here are not put into it, since they are
    // only a part of the file.
    for_each_construct_row(file_text(path), path.string(), take, Construct::Truth);
  }
  return words;
}

// Appends the row and files its position under its first word. Positions rather than pointers are
// stored because rows_ may move when it grows.
void Vocabulary::add_row(VocabularyRow row) {
  // Read by a reader of its own ("on" of "shipped_on", "to" of a flight's
  // destination): to the ask's reading the word is what it is.
  if (!in_the_ask_vocabulary(row.construct)) return;
  // A row kept already starts with the same word: only those are compared.
  std::vector<std::size_t>& starting = by_first_word_[row.words.front()];
  for (const std::size_t at : starting) {
    const VocabularyRow& kept = rows_[at];
    // Only an exact repeat is dropped. The same phrase with another construct or another value
    // stays as a row of its own, and the lookups choose among them.
    if (kept.construct == row.construct && kept.words == row.words && kept.value == row.value) return;
  }
  // The size before the push_back is the position the row is about to get, so these two lines must
  // keep their order.
  starting.push_back(rows_.size());
  rows_.push_back(std::move(row));
}

// Gives the positions in the order the rows were added, which decides between equal matches. An
// unknown word gives a shared empty list, so the reference is valid either way.
const std::vector<std::size_t>& Vocabulary::rows_starting_with(std::string_view word) const {
  static const std::vector<std::size_t> kNone;
  const auto found = by_first_word_.find(word);
  return found == by_first_word_.end() ? kNone : found->second;
}

// The cells are term, phrase and keyword type. A row "top", "best", "limit_operand" becomes a
// Limit row for the word "best" with the value "high". Rows whose type and term name no construct
// are passed over without an error.
void Vocabulary::add_keyword_rows(const std::vector<std::vector<std::string>>& rows) {
  for (const std::vector<std::string>& cells : rows) {
    if (cells.size() < 3) continue;
    const auto construct = construct_of_keyword(py_text::strip(cells[2]), py_text::strip(cells[0]));
    if (!construct) continue;
    std::vector<std::string> words;
    for (const std::string& w : similarity_core::text::split(similarity_core::text::lower(py_text::strip(cells[1])))) words.push_back(w);
    if (!words.empty()) add_row({construct->first, std::move(words), construct->second});
  }
}

// Any locale that does not start with "es" in lower case gets the English vocabulary. The shared
// pointer keeps a vocabulary alive for its holder even after a newer one has replaced it here.
std::shared_ptr<const Vocabulary> Vocabulary::of(std::string_view locale) {
  const bool es = locale.substr(0, 2) == "es";
  // Asked for many times in one ask: while the ask's looks at the files stay
  // open, the vocabulary found first is the one.
  struct Found {
    std::uint64_t looks = 0;
    std::shared_ptr<const Vocabulary> vocabulary;
  };
  // One slot per language in each thread, so the quick way out below needs no lock.
  thread_local Found found[2];
  const std::uint64_t looks = data_substrate::open_nlp_config_looks_id();
  Found& mine = found[es ? 1 : 0];
  // An id of 0 never takes this way out, so such a call goes on to look at the synonyms file.
  if (looks != 0 && mine.looks == looks && mine.vocabulary) return mine.vocabulary;
  const std::string language = es ? "es" : "en";
  static KeptVocabulary english, spanish;
  KeptVocabulary& kept = es ? spanish : english;
  // Looked at once per ask: an edit of the synonyms is read by the next one.
  const data_substrate::NlpConfigFileLook look = data_substrate::pn_look_at_nlp_config_file(
      schema_loader::host_synonyms_path(language), "synonyms/synonyms_" + language + ".csv");
  // Held through the rebuild, so that threads asking for the same language at once build it one
  // time. The two languages have separate locks.
  std::lock_guard guard(kept.lock);
  // The path and time of the synonyms file decide on a rebuild; a change of the construct file
  // alone does not start one.
  if (!kept.vocabulary || kept.synonyms.path != look.path || kept.synonyms.mtime != look.mtime) {
    // If this throws, the earlier vocabulary and its look are both still in place, and the next
    // call that gets here tries again.
    kept.vocabulary = read_vocabulary(language, look.path);
    kept.synonyms = look;
  }
  mine = {looks, kept.vocabulary};
  return kept.vocabulary;
}

// Finds the phrases that begin exactly at `at`, longest first. The pointers lead into rows_, so
// they hold only until a row is added. A position past the end gives an empty list.
std::vector<const VocabularyRow*> Vocabulary::phrases_at(const std::vector<std::string>& words, std::size_t at) const {
  std::vector<const VocabularyRow*> out;
  if (at >= words.size()) return out;
  for (const std::size_t position : rows_starting_with(words[at])) {
    const VocabularyRow& row = rows_[position];
    // Must come before the comparison: std::equal takes its length from the row and would
    // otherwise read past the end of `words`.
    if (at + row.words.size() > words.size()) continue;
    if (std::equal(row.words.begin(), row.words.end(), words.begin() + static_cast<std::ptrdiff_t>(at)))
      out.push_back(&row);
  }
  // Stable, so phrases of equal length stay in the order they were added, and longest_at gives the
  // same answer each time.
  std::stable_sort(out.begin(), out.end(),
                   [](const VocabularyRow* a, const VocabularyRow* b) { return a->words.size() > b->words.size(); });
  return out;
}

// Rows of other constructs are skipped rather than ending the search, so a two-word phrase of a
// wanted construct is found even where a three-word phrase of another one starts.
const VocabularyRow* Vocabulary::longest_at(const std::vector<std::string>& words, std::size_t at,
                                            std::initializer_list<Construct> constructs) const {
  for (const VocabularyRow* row : phrases_at(words, at))
    if (std::find(constructs.begin(), constructs.end(), row->construct) != constructs.end()) return row;
  return nullptr;
}

// Tries each position as a start, so overlapping phrases all leave their marks. The longest at a
// position is enough, as it covers the shorter ones there. A three-word phrase found at 1 among
// five words marks 1, 2 and 3.
std::vector<bool> Vocabulary::covered_by(const std::vector<std::string>& words, Construct construct) const {
  std::vector<bool> out(words.size(), false);
  for (std::size_t k = 0; k < words.size(); ++k)
    if (const VocabularyRow* row = longest_at(words, k, {construct}))
      for (std::size_t i = k; i < k + row->words.size() && i < words.size(); ++i) out[i] = true;
  return out;
}

// Asks whether there is a row, not whether its value is filled: a word listed with an empty value
// counts.
bool Vocabulary::is(Construct construct, std::string_view lowered_word) const {
  return value_of(construct, lowered_word).has_value();
}

// Sees one-word phrases only; a word that merely opens a longer phrase gives nothing. Of several
// rows for the word and construct, the one added first wins.
std::optional<std::string> Vocabulary::value_of(Construct construct, std::string_view lowered_word) const {
  for (const std::size_t position : rows_starting_with(lowered_word)) {
    const VocabularyRow& row = rows_[position];
    if (row.construct == construct && row.words.size() == 1) return row.value;
  }
  return std::nullopt;
}

namespace {

// The rows of one language's construct file and, for its one-word phrases,
// the rows of each word in order, with the contracted negations.
struct FileWords {
  // Sharing the rows keeps them alive for this struct even if the cache later replaces its entry,
  // and the positions in by_word refer to exactly these rows.
  std::shared_ptr<const ConstructRows> rows;  // the file's rows as kept, not a copy
  std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>> by_word;
  std::vector<std::string> contracted;  // "n't"
};

FileWords read_file_words(const std::string& language) {
  FileWords out;
  out.rows = kept_construct_rows().of(constructs_path(language));
  for (std::size_t k = 0; k < out.rows->size(); ++k) {
    const VocabularyRow& row = (*out.rows)[k];
    if (row.words.size() != 1) continue;
    // Rows are walked in file order, so a word's positions ascend and a lookup meets the earlier
    // row first.
    out.by_word[row.words.front()].push_back(k);
    // A negation of what follows written onto the word before ("n't").
    if (row.construct == Construct::Negation && row.value == kNegatesWhatFollows &&
        row.words.front().find('\'') != std::string::npos)
      out.contracted.push_back(row.words.front());
  }
  return out;
}

// Read at the first question about a language and kept until the process ends. The pointers and
// references that the functions below return into these rows rest on that.
const FileWords& file_words(std::string_view locale) {
  if (locale.substr(0, 2) == "es") {
    static const FileWords spanish = read_file_words("es");
    return spanish;
  }
  static const FileWords english = read_file_words("en");
  return english;
}

}  // namespace

// The rows are as the file has them: constructs that add_row leaves out are present, and the order
// phrases with added articles are not.
const std::vector<VocabularyRow>& construct_file_rows(std::string_view locale) { return *file_words(locale).rows; }

// Null means that the word has no row of this construct, while a pointer to an empty string means
// that it has one without a value. Callers have to keep the two apart.
const std::string* construct_file_value(std::string_view locale, Construct construct, std::string_view lowered_word) {
  const FileWords& words = file_words(locale);
  const auto found = words.by_word.find(lowered_word);
  if (found == words.by_word.end()) return nullptr;
  for (const std::size_t k : found->second)
    if ((*words.rows)[k].construct == construct) return &(*words.rows)[k].value;
  return nullptr;
}

std::optional<Degree> degree_of(const Vocabulary& vocabulary, std::string_view lowered_word) {
  const std::optional<std::string> value = vocabulary.value_of(Construct::Degree, lowered_word);
  return value ? degree_named(*value) : std::nullopt;
}

// The same question asked of the construct file, for a caller that has a locale but no Vocabulary
// at hand.
std::optional<Degree> degree_of(std::string_view locale, std::string_view lowered_word) {
  const std::string* value = construct_file_value(locale, Construct::Degree, lowered_word);
  return value ? degree_named(*value) : std::nullopt;
}

std::optional<std::string> naming_kind(std::string_view locale, std::string_view lowered_word) {
  if (!locale.empty()) {
    const std::string* value = construct_file_value(locale, Construct::Naming, lowered_word);
    return value ? std::optional<std::string>(*value) : std::nullopt;
  }
  // Reached with an empty locale. The call back into this function passes a language that is not
  // empty, so it goes one level deep, and an English entry wins over a Spanish one.
  for (const std::string_view language : {"en", "es"})
    if (auto kind = naming_kind(language, lowered_word)) return kind;
  return std::nullopt;
}

// One rate word settles the matter wherever it stands: the function returns false even if an
// earlier word had set `time`. Each word is tried in both languages, and an empty list gives
// false.
bool names_a_length_of_time(const std::vector<std::string>& name_words) {
  bool time = false;
  for (const std::string& word : name_words) {
    const std::string lowered = similarity_core::text::lower(word);
    for (const std::string_view language : {"en", "es"}) {
      const std::string* value = construct_file_value(language, Construct::DurationMark, lowered);
      if (!value) continue;
      // "km_per_hour", "top_speed": the name says a rate, no length of time.
      if (*value == kMakesARate) return false;
      time = true;
    }
  }
  return time;
}

// Made for the link-end constructs, whose values value_fits holds to origin or destination. Null
// means that neither language lists the word.
const std::string* link_end_of(Construct construct, std::string_view lowered_word) {
  return either_language_value(construct, lowered_word);
}

// False both for a word that is no degree word and for one that is marked as counting only.
bool grades_an_adjective(const Vocabulary& vocabulary, std::string_view lowered_word) {
  const std::optional<Degree> degree = degree_of(vocabulary, lowered_word);
  return degree && !degree->counts_only;
}

bool grades_an_adjective(std::string_view locale, std::string_view lowered_word) {
  const std::optional<Degree> degree = degree_of(locale, lowered_word);
  return degree && !degree->counts_only;
}

bool negates_what_follows(const Vocabulary& vocabulary, std::string_view lowered_word) {
  // An optional without a value never equals the constant, so a word that is no negation gives
  // false here.
  return vocabulary.value_of(Construct::Negation, lowered_word) == kNegatesWhatFollows;
}

bool negates_what_follows(std::string_view locale, std::string_view lowered_word) {
  const std::string* value = construct_file_value(locale, Construct::Negation, lowered_word);
  return value && *value == kNegatesWhatFollows;
}

std::optional<long long> rows_counted_by(std::string_view locale, std::string_view word) {
  // Eighteen digits always fit a long long, whose largest value has nineteen. A longer number
  // gives nothing, where stoll could throw for being out of range.
  if (!word.empty() && std::all_of(word.begin(), word.end(), [](unsigned char c) { return std::isdigit(c); }))
    return word.size() <= 18 ? std::optional<long long>(std::stoll(std::string(word))) : std::nullopt;
  std::string lowered(word);
  for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string* value = construct_file_value(locale, Construct::Numeral, lowered);
  if (!value) return std::nullopt;
  // The value was checked to be all digits when the file was read, so atoll meets no other
  // characters.
  const long long number = std::atoll(value->c_str());
  // A numeral word worth 0 or 1 counts no rows, though the digit "1" is returned as 1 by the
  // branch above.
  return number >= 2 ? std::optional<long long>(number) : std::nullopt;
}

// The word must be longer than the ending: "don't" has five characters against three and ends with
// "n't", while "n't" standing alone is refused.
bool is_contracted_negation(std::string_view locale, std::string_view lowered_word) {
  const std::vector<std::string>& contracted = file_words(locale).contracted;
  return std::any_of(contracted.begin(), contracted.end(), [&](const std::string& negation) {
    return lowered_word.size() > negation.size() && lowered_word.ends_with(negation);
  });
}

std::optional<End> end_value(const VocabularyRow& row) { return end_named(row.value); }
std::optional<CompareOp> compare_value(const VocabularyRow& row) { return compare_op_named(row.value); }

// The value of a Whole row is the noun it goes with, and that noun must stand right after or right
// before the word. With the value "name", the word before "name" in an ask passes, but not with
// another word in between.
bool asks_for_a_whole_name(const Vocabulary& vocabulary, const std::vector<std::string>& words, std::size_t at) {
  if (at >= words.size()) return false;
  const std::optional<std::string> noun = vocabulary.value_of(Construct::Whole, words[at]);
  if (!noun) return false;
  const auto is_the_noun = [&](std::size_t k) {
    // Covers at + 1 running past the last word. The test at > 0 further down does the same for the
    // other side, where the unsigned subtraction would wrap.
    if (k >= words.size()) return false;
    if (words[k] == *noun) return true;
    // Tried after the exact match, so that a plural next to the word can also meet the noun
    // through its singular forms.
    const std::vector<std::string> forms = lexicon::folded_singular_forms(words[k]);
    return std::find(forms.begin(), forms.end(), *noun) != forms.end();
  };
  return is_the_noun(at + 1) || (at > 0 && is_the_noun(at - 1));
}

// English is asked first, so a word listed in both files under this construct gets its English
// value.
const std::string* either_language_value(Construct construct, std::string_view lowered_word) {
  for (const std::string_view language : {"en", "es"})
    if (const std::string* value = construct_file_value(language, construct, lowered_word)) return value;
  return nullptr;
}

const std::vector<const VocabularyRow*>& construct_file_rows_of(std::string_view locale, Construct construct) {
  using ByConstruct = std::map<Construct, std::vector<const VocabularyRow*>>;
  // The rows stay as file_words keeps them, read once per process.
  const auto build = [](std::string_view language) {
    ByConstruct out;
    for (const VocabularyRow& row : construct_file_rows(language)) out[row.construct].push_back(&row);
    return out;
  };
  // Both indexes are built at the first call, whichever locale it asks for, so that call reads
  // both files.
  static const ByConstruct english = build("en");
  static const ByConstruct spanish = build("es");
  static const std::vector<const VocabularyRow*> kNone;
  const ByConstruct& rows = locale.substr(0, 2) == "es" ? spanish : english;
  const auto found = rows.find(construct);
  return found == rows.end() ? kNone : found->second;
}

// An empty string means that no one-word row has this value. It cannot be mistaken for a word, as
// rows without words are refused on reading.
const std::string& first_word_valued(std::string_view locale, Construct construct, std::string_view value) {
  static const std::string kNone;
  for (const VocabularyRow* row : construct_file_rows_of(locale, construct))
    if (row->words.size() == 1 && row->value == value) return row->words.front();
  return kNone;
}

// The first matching row in file order wins, so the order of endings matters: with "er" listed
// before "ier", "heavier" gives "er". A word equal to the whole ending matches too.
const std::string* form_ending_of(std::string_view locale, std::string_view lowered_word, std::string_view form) {
  for (const VocabularyRow* row : construct_file_rows_of(locale, Construct::FormEnding))
    if (row->words.size() == 1 && row->value == form && lowered_word.ends_with(row->words.front()))
      return &row->words.front();
  return nullptr;
}

const std::vector<const VocabularyRow*>& either_language_rows(Construct construct) {
  // Built once for every construct: the rows of both files, English first.
  static const std::map<Construct, std::vector<const VocabularyRow*>> kept = [] {
    // Holds pointers to rows that file_words never lets go, so nothing is copied and the lists
    // stay valid.
    std::map<Construct, std::vector<const VocabularyRow*>> out;
    for (const std::string_view language : {"en", "es"})
      for (const VocabularyRow& row : construct_file_rows(language)) out[row.construct].push_back(&row);
    return out;
  }();
  static const std::vector<const VocabularyRow*> kNone;
  const auto found = kept.find(construct);
  return found == kept.end() ? kNone : found->second;
}

const std::vector<std::string>& construct_file_phrases(std::string_view locale, Construct construct) {
  // The file's rows are read once per process: what is found once stays.
  thread_local std::map<std::pair<bool, Construct>, std::vector<std::string>> kept;
  // The key's flag is true for Spanish and false for all other locales, which share the English
  // list. A construct without one-word phrases keeps its empty list and is not searched again. Map
  // entries do not move when others are added, so the returned reference stays valid as long as
  // the thread lives.
  const auto [at, added] = kept.try_emplace({locale.substr(0, 2) == "es", construct});
  if (added)
    for (const VocabularyRow* row : construct_file_rows_of(locale, construct))
      if (row->words.size() == 1) at->second.push_back(row->words.front());
  return at->second;
}

}  // namespace zembrota::sro_query_builder::reading
