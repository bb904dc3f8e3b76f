#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/platform/column_memo.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/near_synonyms.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/semantic_fallback/schema_matches.h"
#include "modules/nlp/native_road/semantic_fallback/settings.h"
#include "modules/nlp/native_road/sro_query_builder/composition/summary_functions.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/entity_matching.h"
#include "modules/nlp/native_road/sro_query_builder/schema_rows.h"
#include "modules/nlp/native_road/sro_query_builder/synonyms_index.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/kept_by_text.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

using Result = AttributeCandidateMatcher::Result;
using detail::is_blank_name;

// An exact name in exact mode is as good a match as there is: it scores 100
// (times the factor), so the caller's strictly-greater test adopts it.
constexpr double kExactMatchProbability = 100.0;
constexpr std::size_t kLogRuleWidth = 91;

const std::vector<std::string> kAttributeTypes = {"attribute"};
const std::vector<std::string> kAggregateOrComparisonTypes = {"attribute_aggregate_modifier", "comparison_operand"};
const std::vector<std::string> kModifierKeywordTypes = {"attribute_aggregate_modifier", "comparison_operand",
                                                        "conjunction_operand"};

std::vector<std::string> column_texts(const Frame& table, const char* column) {
  std::vector<std::string> out;
  const auto& cells = table.column(column);
  out.reserve(cells.size());
  for (const Value& c : cells) out.push_back(detail::cell_text(c));
  return out;
}

// The texts of a column read in place: a text cell is viewed where it is, any
// other cell is written out once. Valid while the table lives unchanged.
class ColumnTextViews {
 public:
  ColumnTextViews(const Frame& table, const char* column) {
    const auto& cells = table.column(column);
    views_.reserve(cells.size());
    for (const Value& c : cells) {
      if (c.is_text()) {
        views_.emplace_back(c.as_text());
      } else {
        written_.push_back(detail::cell_text(c));
        views_.emplace_back(written_.back());
      }
    }
  }
  ColumnTextViews(const ColumnTextViews&) = delete;
  ColumnTextViews& operator=(const ColumnTextViews&) = delete;

  std::string_view operator[](std::size_t i) const { return views_[i]; }

 private:
  std::deque<std::string> written_;  // stable addresses for the views
  std::vector<std::string_view> views_;
};

Frame rows_where(const Frame& table, const std::function<bool(std::size_t)>& keep) {
  std::vector<std::size_t> kept;
  for (std::size_t i = 0; i < table.rows(); ++i)
    if (keep(i)) kept.push_back(i);
  return table.take(kept);
}

void log_closing(std::string_view term, const Result& result) {
  if (!hostkit::pn_log_enabled(2)) return;
  const std::string rule(kLogRuleWidth, '_');
  detail::log_lines(2, {"", rule, "attribute_names_df determined for <" + detail::lower(term) + "> : ",
                        detail::table_text(result.attribute_names_df),
                        detail::line({"match_probability:", detail::number_text(result.match_probability)}), rule,
                        ""});
}

bool contains(const std::vector<std::string>& list, std::string_view item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

bool is_keyword(const std::string& word, const std::string& locale, const SynonymsTable& synonyms_df) {
  const auto found = identify_keywords(locale, word, {.include_keyword_types = kModifierKeywordTypes,
                                                      .synonyms_df = synonyms_df});
  return !contains(found.non_keywords, word);
}

// The summary a word asks for on its own ("maximum", "max": max; "total":
// sum), lower case; empty for any other word.
std::string summary_named(const std::string& word, const std::string& locale, const SynonymsTable& synonyms_df) {
  const auto found = identify_keywords(locale, detail::lower(word),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"attribute_aggregate_modifier"},
                                        .synonyms_df = synonyms_df});
  if (!found.non_keywords.empty() || found.keywords.empty() || found.keywords == " ") return {};
  return detail::lower(found.keywords);
}

bool is_conjunction_word(const std::string& word, const std::string& locale, const SynonymsTable& synonyms_df) {
  const auto found = identify_keywords(locale, detail::lower(word),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"conjunction_operand"},
                                        .synonyms_df = synonyms_df});
  return !found.keywords.empty() && found.keywords != " ";
}

// The names of the schema's entity types and the words of their labels, in
// lower case: words every attribute takes as its own. Kept while the table's
// entity type columns hold the same values (every term of every ask reads
// the same schema).
std::shared_ptr<const std::unordered_set<std::string>> entity_type_name_tokens(const Frame& schema_entity_attributes) {
  static ColumnMemo<std::unordered_set<std::string>> memo({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"});
  return memo.get(schema_entity_attributes, [&] {
    std::unordered_set<std::string> tokens;
    for (const Value& v : schema_entity_attributes.unique("ENTITY_TYPE_NAME"))
      tokens.insert(detail::lower(detail::cell_text(v)));
    for (const Value& v : schema_entity_attributes.unique("ENTITY_TYPE_NAME_LOCALE"))
      for (const auto& w : detail::split_words(detail::cell_text(v))) tokens.insert(detail::lower(w));
    return tokens;
  });
}

// The words that are the attribute itself: its name's words, its label's,
// its owner's name, and every entity type's name and label words.
class AttributeSelfTokens {
 public:
  AttributeSelfTokens(const schema_attribute_class& record, const std::vector<std::string>& name_words,
                      const Frame* schema_entity_attributes) {
    for (const auto& w : name_words) own_.insert(detail::lower(w));
    for (const auto& w : detail::split_words(record.schema_attribute_name)) own_.insert(detail::lower(w));
    if (!record.schema_attribute_label.empty())
      for (const auto& w : detail::split_words(record.schema_attribute_label)) own_.insert(detail::lower(w));
    if (!record.schema_attribute_subject_name.empty()) own_.insert(detail::lower(record.schema_attribute_subject_name));
    if (schema_entity_attributes && schema_entity_attributes->rows() > 0)
      schema_ = entity_type_name_tokens(*schema_entity_attributes);
  }

  bool holds(const std::string& lowered) const { return own_.count(lowered) > 0 || (schema_ && schema_->count(lowered) > 0); }
  bool holds_as_its_own(const std::string& lowered) const { return own_.count(lowered) > 0; }

 private:
  std::unordered_set<std::string> own_;
  std::shared_ptr<const std::unordered_set<std::string>> schema_;
};

// Every attribute name and label of the table as its lower-case words, an
// underscore read as a blank; kept while those columns hold the same values.
std::shared_ptr<const std::set<std::vector<std::string>>> written_label_words(const Frame& schema_entity_attributes) {
  static ColumnMemo<std::set<std::vector<std::string>>> memo({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"});
  return memo.get(schema_entity_attributes, [&] {
    std::set<std::vector<std::string>> labels;
    for (const char* column : {"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"}) {
      if (!schema_entity_attributes.has_column(column)) continue;
      for (const Value& cell : schema_entity_attributes.column(column)) {
        std::string text = detail::lower(detail::cell_text(cell));
        std::replace(text.begin(), text.end(), '_', ' ');
        std::vector<std::string> words = detail::split_words(text);
        if (!words.empty()) labels.insert(std::move(words));
      }
    }
    return labels;
  });
}

// The positions of the term's words that write a whole name or label of an
// attribute of the schema ("Opened On" and "Priority" of "Ticket Status and
// Opened On and Priority", read as one term when a list is read so): they
// mention those attributes and are no value of this one.
std::vector<bool> words_of_written_labels(const std::vector<std::string>& term_words, const Frame* schema_entity_attributes) {
  std::vector<bool> covered(term_words.size(), false);
  if (!schema_entity_attributes || term_words.size() < 2) return covered;
  std::vector<std::string> lowered;
  for (const auto& w : term_words) lowered.push_back(detail::lower(w));
  for (const auto& label : *written_label_words(*schema_entity_attributes))
    for (std::size_t at = 0; at + label.size() <= lowered.size(); ++at)
      if (std::equal(label.begin(), label.end(), lowered.begin() + static_cast<std::ptrdiff_t>(at)))
        for (std::size_t k = at; k < at + label.size(); ++k) covered[k] = true;
  return covered;
}

// Moves the term's keyword and value words into the record's first modifier group.
// True when the vocabulary reads the whole term as a name of the attribute
// ("fechas de alta" of a field Signup_Date labelled "Fecha de registro").
bool term_names_the_attribute(const schema_attribute_class& record, std::string_view term, const std::string& locale,
                              const SynonymsTable& synonyms_df) {
  if (!synonyms_df || detail::split_words(term).size() < 2) return false;
  const auto found = identify_keywords(locale, detail::lower(term),
                                       {.match_probability_threshold = 100,
                                        .include_keyword_types = {"attribute"},
                                        .synonyms_df = synonyms_df});
  return found.non_keywords.empty() && detail::lower(found.keywords) == detail::lower(record.schema_attribute_name);
}

// The name_noun rows of either language: a schema is not named in the ask's
// language, and a term may hold the noun of either.
bool is_records_name_noun(const std::string& word) {
  const std::string* noun = reading::either_language_value(reading::Construct::NameNoun, lexicon::folded(word));
  return noun && (*noun == reading::kNamesAName || *noun == reading::kNamesNames);
}

bool is_title_name(const std::string& column) {
  for (const std::string& w : schema_loader::read_name(column).words) {
    const std::string* noun = reading::either_language_value(reading::Construct::NameNoun, w);
    if (noun && *noun == reading::kNamesATitle) return true;
  }
  return false;
}

void add_modifier_words(schema_attribute_class& record, std::string_view term, const Frame* schema_entity_attributes,
                        const std::string& locale, const SynonymsTable& synonyms_df) {
  // A term that is one of the attribute's names holds no value of it.
  if (term_names_the_attribute(record, term, locale, synonyms_df)) {
    if (!record.schema_attribute_modifiers) record.schema_attribute_modifiers = std::make_shared<ModifierList>();
    return;
  }
  const std::vector<std::string> term_words = detail::split_words(term);
  // The words of the attribute's name and label are the attribute, whatever
  // their letter case, also one that is a keyword too ("total" of a Total).
  std::vector<std::string> name_white_words;
  for (const auto& w : detail::split_words(record.schema_attribute_name)) name_white_words.push_back(detail::lower(w));
  for (const auto& w : detail::split_words(record.schema_attribute_label)) name_white_words.push_back(detail::lower(w));
  // A list read as one term ("Ticket Status and Opened On") holds other
  // attributes' labels too: their words give no values.
  const std::vector<bool> labelled = words_of_written_labels(term_words, schema_entity_attributes);
  const bool lists_labels = std::any_of(term_words.begin(), term_words.end(), [&](const std::string& w) {
    return is_conjunction_word(w, locale, synonyms_df);
  });
  // ... in the plural too: "names" of "the depot names" is the Name, no value.
  // "names" of "the poem names" is the poems' title where they have no name.
  const bool title = is_title_name(record.schema_attribute_name);
  auto names_the_attribute = [&](const std::string& word) {
    const std::string lowered = detail::lower(word);
    if (contains(name_white_words, lowered) || (title && is_records_name_noun(lowered))) return true;
    const auto bases = lexicon::Lexicon::instance().noun_bases(lowered);
    return std::any_of(bases.begin(), bases.end(), [&](const std::string& b) { return contains(name_white_words, b); });
  };
  std::vector<std::string> candidate_words;
  for (std::size_t k = 0; k < term_words.size(); ++k)
    if (!names_the_attribute(term_words[k]) && !(lists_labels && labelled[k])) candidate_words.push_back(term_words[k]);

  std::vector<std::string> name_words = {record.schema_attribute_name};
  if (!record.schema_attribute_name.empty()) name_words = separator_words(record.schema_attribute_name);

  std::vector<std::string> keyword_words;
  for (const auto& w : candidate_words)
    if (!contains(name_words, w) && is_keyword(w, locale, synonyms_df)) keyword_words.push_back(w);

  const AttributeSelfTokens self_tokens(record, name_words, schema_entity_attributes);
  const bool self_token_present = std::any_of(term_words.begin(), term_words.end(), [&](const std::string& w) {
    return self_tokens.holds(detail::lower(w));
  });
  // "the role Manager" beside a table of managers: the last word, after
  // words that are all the attribute's own, is its value, though it names a
  // table too.
  const auto value_after_the_attributes_words = [&](const std::string& w) {
    if (term_words.size() < 2 || w != term_words.back() || self_tokens.holds_as_its_own(detail::lower(w))) return false;
    return std::all_of(term_words.begin(), term_words.end() - 1,
                       [&](const std::string& before) { return self_tokens.holds_as_its_own(detail::lower(before)); });
  };
  std::vector<std::string> value_words;
  if (self_token_present)
    for (const auto& w : candidate_words)
      if ((!self_tokens.holds(detail::lower(w)) || value_after_the_attributes_words(w)) &&
          !is_keyword(w, locale, synonyms_df))
        value_words.push_back(w);

  std::vector<std::string> words = keyword_words;
  words.insert(words.end(), value_words.begin(), value_words.end());
  if (!record.schema_attribute_modifiers) record.schema_attribute_modifiers = std::make_shared<ModifierList>();
  ModifierList& groups = *record.schema_attribute_modifiers;
  if (!groups.empty() && groups.front().is_group()) {
    for (const auto& w : words) groups.front().group()->emplace_back(w);
  } else if (!words.empty()) {
    groups.emplace_back(new_modifier_group(words));
  }
}

std::string records_repr(const std::vector<schema_attribute_class>& records) {
  std::string out = "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i) out += ", ";
    out += Element(records[i]).repr();
  }
  return out + "]";
}

// The candidates whose name or label is `term` but for case and underscores.
Frame candidates_named(const Frame& possible, const std::string& term) {
  const std::string wanted = AttributeCandidateMatcher::normalize_attribute_label(Value(term));
  auto named = [&](const char* column, std::size_t i) {
    return possible.has_column(column) &&
           AttributeCandidateMatcher::normalize_attribute_label(possible.at(i, column)) == wanted;
  };
  return rows_where(possible,
                    [&](std::size_t i) { return named("ENTITY_ATTR_NAME", i) || named("ENTITY_ATTR_NAME_LOCALE", i); });
}

bool shares_an_attribute(const Frame& a, const Frame& b) {
  const std::vector<std::string> names = column_texts(b, "ENTITY_ATTR_NAME");
  for (const std::string& name : column_texts(a, "ENTITY_ATTR_NAME"))
    if (contains(names, name)) return true;
  return false;
}

// "invoice total": the words that name the owner of some candidate before the
// exact name of one of its attributes; the attribute's words, else none.
std::optional<std::string> without_leading_owner_name(const Frame& possible, const std::vector<std::string>& words,
                                                      const std::unordered_set<std::string>& labels) {
  std::unordered_set<std::string> owners;
  for (const char* column : {"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"})
    if (possible.has_column(column))
      for (const Value& v : possible.column(column)) owners.insert(lexicon::folded(detail::cell_text(v)));
  const auto& lex = lexicon::Lexicon::instance();
  for (std::size_t n = 1; n < words.size(); ++n) {
    const std::string leading = lexicon::folded(detail::join(std::vector<std::string>(words.begin(), words.begin() + n), " "));
    bool names_owner = owners.count(leading) > 0;
    for (const auto& base : lex.noun_bases(leading)) names_owner = names_owner || owners.count(base) > 0;
    if (!names_owner) continue;
    const std::string rest = detail::join(std::vector<std::string>(words.begin() + n, words.end()), " ");
    if (labels.count(AttributeCandidateMatcher::normalize_attribute_label(Value(rest)))) return rest;
    // "the employee ids" of a key labelled "Id": the rest in the singular is
    // the label; the plural is found in the singular after.
    std::vector<std::string> singular(words.begin() + n, words.end());
    for (const std::string& one : lexicon::english_singular_candidates(detail::lower(singular.back()))) {
      singular.back() = one;
      if (labels.count(AttributeCandidateMatcher::normalize_attribute_label(Value(detail::join(singular, " "))))) return rest;
    }
  }
  return std::nullopt;
}

// Whether the term holds a word of two letters or more.
bool is_a_word(std::string_view term) {
  for (const std::string& word : detail::split_words(std::string(term)))
    if (word.size() >= 2 && detail::has_letter(word)) return true;
  return false;
}

// Whether the first column of the rows has a word of the term in its name
// (folded, a plural read as its singular too).
bool names_a_word_of(const Frame& rows, std::string_view term) {
  if (rows.rows() == 0 || !rows.has_column("ENTITY_ATTR_NAME")) return false;
  std::set<std::string> name;
  for (const std::string& w : schema_loader::read_name(detail::cell_text(rows.at(0, "ENTITY_ATTR_NAME"))).words)
    name.insert(lexicon::folded(w));
  for (const std::string& word : detail::split_words(std::string(term)))
    for (const std::string& f : lexicon::folded_singular_forms(word))
      if (name.count(f)) return true;
  return false;
}

// The rows whose owner a subject or object term of the sub-sentence names
// or a word of their modifiers names (by its name, label or an entity-type
// synonym), before the others.
// The rows whose owner the first word of a term of several words names by
// its name or label ("shop" of "shop name"); none when it names none.
Frame rows_of_the_owner_leading(const Frame& rows, std::string_view term) {
  const std::vector<std::string> words = detail::split_words(term);
  if (words.size() < 2 || rows.rows() == 0) return rows.head(0);
  std::string first = lexicon::folded(words.front());
  auto names = [&](std::size_t i, const char* column) {
    if (!rows.has_column(column)) return false;
    const std::string owner = lexicon::folded(detail::cell_text(rows.at(i, column)));
    return owner == first || owner == first + "s" || (first.size() > 1 && first.back() == 's' && owner == first.substr(0, first.size() - 1));
  };
  return rows_where(rows, [&](std::size_t i) { return names(i, "ENTITY_TYPE_NAME") || names(i, "ENTITY_TYPE_NAME_LOCALE"); });
}

// Each word of the groups with the names it gives an entity type, word by
// word in the order written.
struct OwnerWord {
  std::string word;
  std::unordered_set<std::string> names;
};

std::vector<OwnerWord> owner_names_word_by_word(const ModifierListPtr& groups, const SynonymsTable& synonyms_df) {
  std::vector<OwnerWord> words;
  if (!groups) return words;
  for (const ModifierItem& item : *groups)
    if (item.is_group())
      for (const std::string& word : modifier_words(item.group())) {
        OwnerWord& named = words.emplace_back(OwnerWord{.word = word, .names = {}});
        named.names.insert(lexicon::folded(word));
        const std::string by_synonym = determine_schema_name_by_synonym(" ", detail::lower(word), {.synonyms_df = synonyms_df});
        if (by_synonym != " ") named.names.insert(lexicon::folded(by_synonym));
      }
  return words;
}

// The word is written after "of", right or past one determiner ("of the
// repairs", "of their engines"): English words, whatever the ask's locale.
bool written_after_of(const std::string& text, const std::string& word) {
  const auto is = [](reading::Construct construct, const std::string& w) {
    return reading::construct_file_value("en", construct, w) != nullptr;
  };
  const std::vector<std::string> said = detail::letter_digit_words(detail::lower(text));
  const std::vector<std::string> own = detail::letter_digit_words(detail::lower(word));
  if (own.empty()) return false;
  for (std::size_t i = 1; i < said.size(); ++i) {
    if (said[i] != own.front()) continue;
    if (is(reading::Construct::Of, said[i - 1])) return true;
    if (i >= 2 && is(reading::Construct::Of, said[i - 2]) &&
        is(reading::Construct::LinkedDeterminer, said[i - 1]))
      return true;
  }
  return false;
}

// The folded names the words of the groups give an entity type (itself, or
// the entity type its synonym names).
std::unordered_set<std::string> owner_names_in(const ModifierListPtr& groups, const SynonymsTable& synonyms_df) {
  std::unordered_set<std::string> named;
  for (const OwnerWord& word : owner_names_word_by_word(groups, synonyms_df))
    named.insert(word.names.begin(), word.names.end());
  return named;
}

// The folded names the leading words of a term of several words give an
// entity type ("order" and "orders" of "order dates"): written before the
// attribute's own word, they name its owner more closely than any other term
// of the sub-sentence ("the venue names without any fixture" asks for the
// venues' names, not the fixtures').
// The folded names words give an entity type: themselves, their noun bases
// and the entity type their synonym names.
void add_owner_names_of(const std::string& words, const SynonymsTable& synonyms_df,
                        std::unordered_set<std::string>& named) {
  named.insert(lexicon::folded(words));
  for (const auto& base : lexicon::Lexicon::instance().noun_bases(detail::lower(words)))
    named.insert(lexicon::folded(base));
  const std::string by_synonym = determine_schema_name_by_synonym(" ", detail::lower(words), {.synonyms_df = synonyms_df});
  if (by_synonym != " ") named.insert(lexicon::folded(by_synonym));
}

std::unordered_set<std::string> owner_names_leading(std::string_view term, const SynonymsTable& synonyms_df) {
  std::unordered_set<std::string> named;
  const std::vector<std::string> words = detail::split_words(term);
  for (std::size_t n = 1; n < words.size(); ++n)
    add_owner_names_of(detail::join(std::vector<std::string>(words.begin(), words.begin() + n), " "), synonyms_df, named);
  return named;
}

// The folded names a subject or object term of the sub-sentence, or a word
// of their modifiers, gives an entity type (itself, or the entity type its
// synonym names).
std::unordered_set<std::string> owner_names_written(const SvoSubSentenceRef& sub_sentence,
                                                    const SynonymsTable& synonyms_df) {
  std::unordered_set<std::string> named;
  auto add_term = [&](const std::string& term) {
    named.insert(lexicon::folded(term));
    const std::string by_synonym = determine_schema_name_by_synonym(" ", detail::lower(term), {.synonyms_df = synonyms_df});
    if (by_synonym != " ") named.insert(lexicon::folded(by_synonym));
  };
  for (const auto& t : sub_sentence.subjects) add_term(t);
  for (const auto& t : sub_sentence.objects) add_term(t);
  for (const auto& t : sub_sentence.subject_tokens) add_term(t.text);
  for (const auto& t : sub_sentence.object_tokens) add_term(t.text);
  for (const auto* lists : {&sub_sentence.subject_modifiers, &sub_sentence.object_modifiers})
    for (const ModifierListPtr& groups : *lists)
      if (groups)
        for (const ModifierItem& item : *groups)
          if (item.is_group())
            for (const std::string& word : modifier_words(item.group())) add_term(word);
  return named;
}

bool owner_is_named(const Frame& rows, std::size_t i, const std::unordered_set<std::string>& named) {
  return named.count(lexicon::folded(detail::cell_text(rows.at(i, "ENTITY_TYPE_NAME")))) > 0 ||
         named.count(lexicon::folded(detail::cell_text(rows.at(i, "ENTITY_TYPE_NAME_LOCALE")))) > 0;
}

bool any_owner_named(const Frame& rows, const std::unordered_set<std::string>& named) {
  for (std::size_t i = 0; i < rows.rows(); ++i)
    if (owner_is_named(rows, i, named)) return true;
  return false;
}

// The owner names and labels of a table's rows, folded; kept while those
// columns hold the same values (the whole attribute table is read so for each
// set of names a term gives).
struct FoldedOwners {
  std::vector<std::string> names;
  std::vector<std::string> labels;
};

std::shared_ptr<const FoldedOwners> folded_owners(const Frame& table) {
  static ColumnMemo<FoldedOwners> memo({"ENTITY_TYPE_NAME", "ENTITY_TYPE_NAME_LOCALE"});
  return memo.get(table, [&] {
    FoldedOwners out;
    for (std::size_t i = 0; i < table.rows(); ++i) {
      out.names.push_back(lexicon::folded(detail::cell_text(table.at(i, "ENTITY_TYPE_NAME"))));
      out.labels.push_back(lexicon::folded(detail::cell_text(table.at(i, "ENTITY_TYPE_NAME_LOCALE"))));
    }
    return out;
  });
}

// owner_is_named over the folded owners of the table.
bool folded_owner_is_named(const FoldedOwners& owners, std::size_t i, const std::unordered_set<std::string>& named) {
  return named.count(owners.names[i]) > 0 || named.count(owners.labels[i]) > 0;
}

// The rows whose owner is among `named` before the others, each part in its
// order.
Frame owners_named_first(const Frame& rows, const std::unordered_set<std::string>& named) {
  std::vector<std::size_t> first, rest;
  for (std::size_t i = 0; i < rows.rows(); ++i) (owner_is_named(rows, i, named) ? first : rest).push_back(i);
  if (first.empty()) return rows;
  first.insert(first.end(), rest.begin(), rest.end());
  return rows.take(first);
}

Frame owners_headed_first(const Frame& rows, const std::unordered_set<std::string>& written);

// The rows whose owner the sub-sentence names (see owner_names_written)
// before the others; when it names none whole, those whose name ends in a
// word it writes.
Frame owners_named_first(const Frame& rows, const SvoSubSentenceRef& sub_sentence, const SynonymsTable& synonyms_df) {
  const std::unordered_set<std::string> written = owner_names_written(sub_sentence, synonyms_df);
  if (any_owner_named(rows, written)) return owners_named_first(rows, written);
  return owners_headed_first(rows, written);
}

}  // namespace

Frame title_named_as_the_records_name(const Frame& candidates, std::string_view term) {
  if (candidates.rows() == 0 || !is_records_name_noun(detail::lower(std::string(term)))) return candidates.head(0);
  const std::vector<std::string> names = column_texts(candidates, "ENTITY_ATTR_NAME");
  std::vector<std::size_t> titles;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (schema_loader::names_its_records(names[i])) return candidates.head(0);
    if (is_title_name(names[i])) titles.push_back(i);
  }
  if (titles.size() != 1) return candidates.head(0);
  return candidates.take(titles);
}

// "the names of the lighthouses" over Lighthouse.Lighthouse: where the
// table has no column of names, the one text column called as its table (no
// kind, no number) is what each record is called. None when the term is no
// name, or a column names the records, or there is no such column or several.
Frame column_called_as_its_table(const Frame& candidates, std::string_view term) {
  if (candidates.rows() == 0 || !is_records_name_noun(detail::lower(std::string(term)))) return candidates.head(0);
  const std::vector<std::string> names = column_texts(candidates, "ENTITY_ATTR_NAME");
  const std::vector<std::string> owners = column_texts(candidates, "ENTITY_TYPE_NAME");
  const std::vector<std::string> types = candidates.has_column("ATTRIBUTE_TYPE_NAME")
                                             ? column_texts(candidates, "ATTRIBUTE_TYPE_NAME")
                                             : std::vector<std::string>(names.size());
  std::vector<std::size_t> called;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (schema_loader::names_its_records(names[i]) || is_title_name(names[i])) return candidates.head(0);
    if (schema_loader::called_as_its_table(names[i], owners[i]) &&
        !schema_loader::_is_numeric_column_type(std::string_view(types[i])))
      called.push_back(i);
  }
  if (called.size() != 1) return candidates.head(0);
  return candidates.take(called);
}

// ---------------------------------------------------------------- the candidate-level matcher

std::string AttributeCandidateMatcher::normalize_attribute_label(const Value& attribute_label) {
  std::string text = detail::cell_text(attribute_label);
  std::replace(text.begin(), text.end(), '_', ' ');
  return detail::lower(similarity_core::text::strip(text));
}

Result AttributeCandidateMatcher::determine_attributes_from_possible_attributes(const Frame& possible,
                                                                                std::string_view attribute_name,
                                                                                double factor) const {
  Result result;
  std::string term(attribute_name);
  if (possible.rows() > 0) {
    const std::vector<std::string> words = detail::split_words(term);
    if (words.size() >= 2) {
      std::unordered_set<std::string> labels;
      for (const Value& v : possible.column("ENTITY_ATTR_NAME")) labels.insert(normalize_attribute_label(v));
      for (const Value& v : possible.column("ENTITY_ATTR_NAME_LOCALE")) labels.insert(normalize_attribute_label(v));
      // A synonym the vocabulary writes for a candidate names it as its
      // label does ("adviser 1121" of a column Advisor).
      std::unordered_set<std::string> names_of_candidates;
      for (const Value& v : possible.column("ENTITY_ATTR_NAME")) names_of_candidates.insert(detail::lower(detail::cell_text(v)));
      const auto synonyms_index = synonyms_df_ ? detail::synonyms_index(synonyms_df_) : nullptr;
      const auto names_a_candidate = [&](const std::string& text) {
        if (labels.count(normalize_attribute_label(Value(text)))) return true;
        if (!synonyms_index) return false;
        const auto* rows = synonyms_index->rows_with_synonym(detail::lower(text));
        return rows && std::any_of(rows->begin(), rows->end(), [&](std::size_t row) {
                 return synonyms_index->keyword_types[row] == "attribute" &&
                        names_of_candidates.count(detail::lower(synonyms_index->terms[row]));
               });
      };
      if (!names_a_candidate(term)) {
        for (std::size_t n = words.size() - 1; n >= 1; --n) {
          const std::string leading = detail::join(std::vector<std::string>(words.begin(), words.begin() + n), " ");
          if (names_a_candidate(leading)) {
            hostkit::pn_log(2, "🔧 ATTR_NAME_REDUCTION reduced attribute_name from <" + term +
                                   "> to its leading exact attribute-label match <" + leading +
                                   "> (trailing words are the value, kept as the attribute modifier).");
            term = leading;
            break;
          }
        }
      }
      if (term == attribute_name) term = without_leading_owner_name(possible, words, labels).value_or(term);
    }
    // A term of several words that is a candidate's own name ("payment
    // amount") names it: a synonym of one of its words ("amount" for an
    // order's total) that leads to another attribute is set aside. A single
    // word may be a label the schema reader gave a title column ("invoice"),
    // which the vocabulary reads better.
    const Frame named =
        detail::split_words(term).size() >= 2 ? candidates_named(possible, term) : possible.head(0);
    const auto synonyms = identify_keywords(locale_, detail::lower(term),
                                            {.include_keyword_types = kAttributeTypes, .synonyms_df = synonyms_df_});
    bool found_by_synonym = false;
    if (!synonyms.keywords.empty() && synonyms.keywords != " ") {
      // A synonym may name an attribute these candidates lack (the vocabulary
      // of another schema): the term as written is matched then. Of columns
      // a synonym matches alike the nearer is kept: the ask's word is gone,
      // and the accounting reads it as the synonym's column whichever is
      // taken, so declining here would leave the word explained by another.
      result = find_attributes_from_possible_attributes(possible, synonyms.keywords, factor, 200, false);
      found_by_synonym = result.attribute_names_df.rows() > 0 &&
                         (named.rows() == 0 || shares_an_attribute(result.attribute_names_df, named)) &&
                         !rest_names_another_candidate(possible, synonyms.non_keywords, result, factor);
      if (found_by_synonym) term = synonyms.keywords;
    }
    if (!found_by_synonym) {
      // Aggregate and comparison words ("sum", "greater") are no part of the
      // attribute's name: "amount greater" names the amount.
      const auto aggregates = identify_keywords(
          locale_, detail::lower(term), {.include_keyword_types = kAggregateOrComparisonTypes, .synonyms_df = synonyms_df_});
      if (!aggregates.keywords.empty() && aggregates.keywords != " ") {
        if (!aggregates.non_keywords.empty()) {
          term = detail::join(aggregates.non_keywords, " ");
          result = find_attributes_from_possible_attributes(possible, term, factor);
        } else {
          result = Result{};
        }
      } else {
        result = find_attributes_from_possible_attributes(possible, term, factor);
      }
      if (result.undecided) {
        log_closing(term, result);
        return result;
      }
      const auto open = [&] { return result.attribute_names_df.rows() == 0 && !result.undecided; };
      if (open()) result = find_in_the_singular(possible, term, factor);
      if (open()) result = find_the_count_of_the_term(possible, term, factor);
      if (open()) result = find_the_part_of_a_name(possible, term, factor);
      if (open()) result = find_by_a_word_of_its_meaning(possible, term, factor);
      if (open()) result = find_by_its_initials(possible, term, factor);
    }
  }
  log_closing(term, result);
  return result;
}

bool AttributeCandidateMatcher::rest_names_another_candidate(const Frame& possible, const std::vector<std::string>& rest,
                                                             const Result& by_synonym, double factor) const {
  // "office locations" where a professor's office column and a department's
  // address column read as "location" both stand: the synonym reads the head
  // and drops the word naming the column of another table that is meant. A
  // word naming a column of the synonym's own table ("book publishers" of a
  // club's Publisher beside its Book_Title) only says whose the head is.
  if (rest.empty()) return false;
  const Result named = find_attributes_from_possible_attributes(possible, detail::join(rest, " "), factor);
  if (named.attribute_names_df.rows() == 0) return false;
  const std::vector<std::string> synonym_tables = column_texts(by_synonym.attribute_names_df, "ENTITY_TYPE_NAME");
  for (const std::string& table : column_texts(named.attribute_names_df, "ENTITY_TYPE_NAME"))
    if (contains(synonym_tables, table)) return false;
  return true;
}

namespace {
// Keeps the match a tie of two columns of one record leaves (defined below).
void settle_a_tie(Result& result, const Frame& possible, const std::string& term, std::string& chosen,
                  const std::function<bool(std::size_t)>& ties, const std::string& ask_text);
}  // namespace

Result AttributeCandidateMatcher::find_in_the_singular(const Frame& possible, const std::string& term,
                                                      double factor) const {
  // "the different countries": a plural whose ending changes the word's
  // letters ("countries" for Country) is too far from the name for the
  // fuzzy tier; its last word in the singular is not.
  std::vector<std::string> words = detail::split_words(term);
  if (words.empty()) return {};
  const std::string last = detail::lower(words.back());
  const std::vector<std::string> singulars = locale_.substr(0, 2) == "es" ? lexicon::spanish_singular_candidates(last)
                                                                          : lexicon::english_singular_candidates(last);
  // The singular names a column by its whole name or label ("country" of
  // Country), or by the head noun its name ends with ("type" of CargoType,
  // "score" of Top_Score); it is no near match, which would reach other
  // columns the plural did not ("runner" is close to a key RunnerID).
  const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
  const std::vector<std::string> labels = column_texts(possible, "ENTITY_ATTR_NAME_LOCALE");
  for (const std::string& singular : singulars) {
    if (singular == last) continue;
    words.back() = singular;
    const std::string wanted = lexicon::folded(detail::join(words, " "));
    const auto names_it = [&](std::size_t i) {
      const std::vector<std::string> read = schema_loader::name_words(names[i]);
      const std::string read_name = lexicon::folded(detail::join(read, " "));
      return lexicon::folded(names[i]) == wanted || read_name == wanted || lexicon::folded(labels[i]) == wanted ||
             (words.size() == 1 && read.size() >= 2 && lexicon::folded(read.back()) == wanted);
    };
    Result found;
    found.attribute_names_df = rows_where(possible, names_it);
    if (found.attribute_names_df.rows() == 0) continue;
    found.match_probability = match_probability_threshold_ * factor;
    // "prices" of a list_price beside a sale_price: both end with it.
    std::string chosen = detail::cell_text(found.attribute_names_df.at(0, "ENTITY_ATTR_NAME"));
    settle_a_tie(found, possible, detail::join(words, " "), chosen, names_it, ask_text_);
    return found;
  }
  return {};
}

Result AttributeCandidateMatcher::find_by_a_word_of_its_meaning(const Frame& possible, const std::string& term,
                                                                double factor) const {
  // "each town" of a column city_code, "the adviser" of Advisor: a one-word
  // term that names no candidate names the one its word of the same meaning
  // in the thesaurus names, as that word alone would.
  if (locale_.substr(0, 2) != "en") return {};
  const std::vector<std::string> words = detail::split_words(term);
  if (words.size() != 1) return {};
  std::vector<std::string> forms = {lexicon::folded(words.front())};
  for (std::string& singular : lexicon::english_singular_candidates(forms.front()))
    if (singular != forms.front()) forms.push_back(std::move(singular));
  std::vector<std::string> others;
  for (const std::string& form : forms)
    for (std::string& other : schema_loader::near_synonyms(form))
      if (detail::split_words(other).size() == 1) others.push_back(std::move(other));
  if (others.empty()) return {};
  // A word of the meaning that is a table's name ("clients" of customers)
  // names the table, which the entity matching finds.
  std::unordered_set<std::string> tables;
  for (const std::string& table : column_texts(possible, "ENTITY_TYPE_NAME"))
    tables.insert(lexicon::folded(detail::join(schema_loader::name_words(table), " ")));
  const auto names_a_table = [&](const std::string& word) {
    if (tables.count(word)) return true;
    for (const std::string& singular : lexicon::english_singular_candidates(word))
      if (tables.count(singular)) return true;
    return tables.count(lexicon::english_regular_plural(word)) > 0;
  };
  // The term read otherwise as a name of a candidate ("nation" of a
  // nationality, a synonym the lexicon gives a column) is no sure word of
  // one column: the vocabulary left it out for that. Looked at only once a
  // word of the meaning names a candidate: the candidates may be a whole
  // schema's columns.
  const auto read_otherwise = [&] {
    for (const std::string& name : column_texts(possible, "ENTITY_ATTR_NAME")) {
      const schema_loader::ReadName read = schema_loader::read_name(name);
      for (const auto& list : {schema_loader::english_synonyms(read), schema_loader::english_nouns_a_quality_is_of(read)})
        for (const std::string& said : list)
          if (std::find(forms.begin(), forms.end(), lexicon::folded(said)) != forms.end()) return true;
    }
    return false;
  };
  for (const std::string& other : others) {
    if (names_a_table(other)) continue;
    // Columns the other word matches alike keep the nearer, as a synonym's.
    Result found = find_attributes_from_possible_attributes(possible, other, factor, 200, false);
    if (found.attribute_names_df.rows() == 0) found = find_in_the_singular(possible, other, factor);
    if (found.attribute_names_df.rows() == 0) continue;
    if (read_otherwise()) return {};
    hostkit::pn_log(2, "🔧 ATTR_BY_MEANING matched <" + term + "> as its word of the same meaning <" + other + ">");
    return found;
  }
  return {};
}

Result AttributeCandidateMatcher::find_by_its_initials(const Frame& possible, const std::string& term,
                                                       double factor) const {
  if (locale_.substr(0, 2) != "en") return {};
  std::vector<std::string> words;
  for (const std::string& w : detail::split_words(term)) words.push_back(lexicon::folded(w));
  const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
  Result found;
  found.attribute_names_df =
      rows_where(possible, [&](std::size_t i) { return schema_loader::initials_spell_a_name_word(words, names[i]); });
  if (found.attribute_names_df.rows() == 0) return {};
  found.match_probability = match_probability_threshold_ * factor;
  return found;
}

Result AttributeCandidateMatcher::find_the_part_of_a_name(const Frame& possible, const std::string& term,
                                                          double factor) const {
  // The vocabulary gives each other word of a part of a name ("forename",
  // "family name") to one column; where several tables keep the part, each
  // column keeping it is named by them as by its own words.
  if (locale_.substr(0, 2) != "en") return {};
  std::vector<std::string> words;
  for (const std::string& w : detail::split_words(term)) words.push_back(lexicon::folded(w));
  if (words.empty()) return {};
  std::optional<schema_loader::NamePart> part = schema_loader::name_part_said_by(words);
  for (const std::string& singular : lexicon::english_singular_candidates(words.back())) {
    if (part) break;
    words.back() = singular;
    part = schema_loader::name_part_said_by(words);
  }
  if (!part) return {};
  const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
  Result found;
  found.attribute_names_df =
      rows_where(possible, [&](std::size_t i) { return schema_loader::keeps_the_name_part(names[i], *part); });
  if (found.attribute_names_df.rows() == 0) return {};
  found.match_probability = match_probability_threshold_ * factor;
  return found;
}

namespace {

bool is_a_counting_name_word(const std::string& word) {
  return is_counting_word(lexicon::folded(word)) || is_counting_word(word);
}

// "count_of_trucks", "cantidad_de_camiones": of either language.
bool is_a_linking_name_word(const std::string& word) {
  return reading::either_language_value(reading::Construct::Of, word) != nullptr;
}

// The words a column's name counts: "trucks" of count_of_trucks, "items" of
// NumberOfItems; empty when the name does not start with a counting word
// followed by a linking word and at least one word more. A name with no
// linking word ("num_seats") is close enough to its counted word for the
// fuzzy tier already.
std::string read_counted_words(const std::string& name) {
  const std::vector<std::string> words = schema_loader::name_words(name);
  if (words.size() < 3 || !is_a_counting_name_word(detail::lower(words[0])) ||
      !is_a_linking_name_word(detail::lower(words[1])))
    return {};
  return lexicon::folded(detail::join(std::vector<std::string>(words.begin() + 2, words.end()), " "));
}

// What is read off a column's name is kept by the name (see KeptByText).
constexpr std::size_t kNamesKept = 20000;

std::shared_ptr<const std::string> counted_words_of(const std::string& name) {
  static auto* kept = new KeptByText<std::shared_ptr<const std::string>>(kNamesKept);
  return kept->get(name, [&] { return std::make_shared<const std::string>(read_counted_words(name)); });
}

// A number said in words ("at least one employee", "más de dos pedidos")
// counts records: spelled like a part of a name ("one" in "phone"), it still
// names no column. Only a column named so exactly takes it.
bool spelled_number(const std::string& term, const std::string& locale) {
  return reading::Vocabulary::of(locale)->is(reading::Construct::Numeral, detail::lower(term));
}

}  // namespace

Result AttributeCandidateMatcher::find_the_count_of_the_term(const Frame& possible, const std::string& term,
                                                            double factor) const {
  // "the average number of trucks of the depots" of a column Count_of_Trucks:
  // the term is what the column counts, written whole; the counting words
  // before it are read as the column's own (nothing more is counted).
  const std::string wanted = lexicon::folded(detail::join(detail::split_words(term), " "));
  if (wanted.empty()) return {};
  const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
  Result found;
  found.attribute_names_df = rows_where(possible, [&](std::size_t i) { return *counted_words_of(names[i]) == wanted; });
  if (found.attribute_names_df.rows() == 0) return {};
  found.match_probability = match_probability_threshold_ * factor;
  return found;
}

namespace {

// True when a name other than the near match holds the term's words as they
// are written ("wage" of a daily_wage, beside an age that is one letter from
// it): the letters of a near match say less than a word of a name does, so
// the near match is no reading of the term.
bool another_name_holds_the_words(const std::string& term, const std::string& near_match,
                                  const std::vector<std::string>& names) {
  std::vector<std::string> wanted;
  for (const std::string& word : detail::split_words(term)) wanted.push_back(lexicon::folded(word));
  if (wanted.empty()) return false;
  const auto holds = [&](const std::string& name) {
    std::vector<std::string> words;
    for (const std::string& word : schema_loader::name_words(name)) words.push_back(lexicon::folded(word));
    return std::search(words.begin(), words.end(), wanted.begin(), wanted.end()) != words.end();
  };
  if (holds(near_match)) return false;
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return name != near_match && holds(name); });
}

// The words folded and in the singular, each in all its forms.
std::set<std::string> singular_folded_words(const std::vector<std::string>& words) {
  std::set<std::string> out;
  for (const std::string& word : words)
    for (const std::string& form : lexicon::folded_singular_forms(word)) out.insert(form);
  return out;
}

// True when every word of the column's name is one of its owner's name or
// one of `said`: "invoice_id" of an invoice for "id" is the said thing itself
// on its record; a column that adds a word of its own ("min" of min_stock)
// is one kind of it.
bool adds_only_its_owners_words(const std::string& column, const std::string& owner, const std::set<std::string>& said) {
  const std::set<std::string> own = singular_folded_words(schema_loader::read_name(owner).words);
  for (const std::string& word : schema_loader::read_name(column).words) {
    const std::vector<std::string> forms = lexicon::folded_singular_forms(word);
    if (!std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return said.count(f) || own.count(f); }))
      return false;
  }
  return true;
}

// True when the column is near the term by letters alone: no word of the
// term is a word of the column's name or label but its owner's, and the term
// says more than that owner: with a function word among its words, or, after
// the owner's word, with a word that is no noun. "puppets made" near
// puppet_name names the records themselves and says more of them; "made in"
// near maker_id is a verb and its preposition run together. The letters of a
// word ("made" beside "name") are no word of the name. (A noun beside the
// owner's word, "kite names" near kite_title, may be a column's other name;
// the caller keeps the records' own key, which links them to another table.)
bool near_by_letters_alone(const std::string& term, const std::string& column, const std::string& label,
                           const std::string& owner, std::string_view locale) {
  const std::set<std::string> own = singular_folded_words(schema_loader::read_name(owner).words);
  std::set<std::string> column_words = singular_folded_words(schema_loader::read_name(column).words);
  for (const std::string& word : singular_folded_words(detail::split_words(label))) column_words.insert(word);
  for (const std::string& word : own) column_words.erase(word);
  const auto& lex = lexicon::Lexicon::instance();
  bool names_the_owner = false, another_noun = false, another_word = false, has_a_function_word = false;
  for (const std::string& word : detail::split_words(term)) {
    if (detail::is_numeric_word(word)) continue;
    if (is_function_word(locale, word)) {
      has_a_function_word = true;
      continue;
    }
    const std::vector<std::string> forms = lexicon::folded_singular_forms(word);
    const auto among = [&](const std::set<std::string>& words) {
      return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return words.count(f) > 0; });
    };
    if (among(column_words)) return false;
    if (among(own)) names_the_owner = true;
    else if (std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return lex.is_noun(f); })) another_noun = true;
    else another_word = true;
  }
  if (has_a_function_word) return another_noun || another_word;
  return names_the_owner && another_word && !another_noun;
}

// True when a one-word term and the one word a column's name adds to its
// owner's are two different nouns that only share letters: "charge" holds
// the letters of an age column, "weight" most of a height's, yet neither
// names the other. A near spelling of one word is no such pair: one is the
// other's start or end ("nation" of a nationality, "mail" of an email),
// they begin alike ("arrive" of an arrival), or the thesaurus gives them one
// sense ("colour" of a color, "phone" of a telephone). A term naming the
// column's owner names its records ("kites" of kite_name), and a name word
// of two letters is a short form, no noun.
bool another_noun_by_letters(const std::string& term, const std::string& column, const std::string& owner,
                             std::string_view locale) {
  if (locale.substr(0, 2) != "en") return false;
  const std::vector<std::string> term_words = detail::split_words(term);
  if (term_words.size() != 1) return false;
  const std::set<std::string> own = singular_folded_words(schema_loader::read_name(owner).words);
  std::vector<std::string> added;
  for (const std::string& word : schema_loader::read_name(column).words) {
    const std::vector<std::string> forms = lexicon::folded_singular_forms(word);
    if (!std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return own.count(f) > 0; }))
      added.push_back(lexicon::folded(word));
  }
  if (added.size() != 1 || added.front().size() < 3) return false;
  const auto& lex = lexicon::Lexicon::instance();
  const std::vector<std::string> term_forms = lexicon::folded_singular_forms(lexicon::folded(term_words.front()));
  // The owner's own word names its records.
  if (std::any_of(term_forms.begin(), term_forms.end(), [&](const std::string& f) { return own.count(f) > 0; }))
    return false;
  const std::vector<std::string> column_forms = lexicon::folded_singular_forms(added.front());
  const auto a_noun = [&](const std::vector<std::string>& forms) {
    return std::any_of(forms.begin(), forms.end(), [&](const std::string& f) { return lex.is_noun(f); });
  };
  if (!a_noun(term_forms) || !a_noun(column_forms)) return false;
  for (const std::string& a : term_forms)
    for (const std::string& b : column_forms) {
      const std::string& shorter = a.size() <= b.size() ? a : b;
      const std::string& longer = a.size() <= b.size() ? b : a;
      if (longer.compare(0, shorter.size(), shorter) == 0) return false;
      if (longer.compare(longer.size() - shorter.size(), shorter.size(), shorter) == 0) return false;
      if (shorter.size() >= 3 && longer.compare(0, 3, shorter, 0, 3) == 0) return false;
      for (const std::string& same : lex.synonyms(a))
        if (lexicon::folded(same) == b) return false;
      for (const std::string& same : lex.synonyms(b))
        if (lexicon::folded(same) == a) return false;
    }
  return true;
}

Frame rows_named_whole(const Frame& rows, std::string_view term);

// Which column of its record a match of a measure picks when others of the
// same owner match the term as well (`ties`, by row): of those, the one whose
// every word the ask writes ("total passengers" of Total_Passengers beside
// Domestic_Passengers), else the one that adds nothing to the term but its
// owner's words, when there is one alone; else none, the ask does not say
// which. Keys, texts, a term that names the owner itself or the records'
// name, and columns of other owners are told apart elsewhere.
struct TiedColumns {
  bool ambiguous = false;
  std::string plain;  // the column to keep in the chosen one's stead
};

bool flag_set(const Frame& rows, const char* column, std::size_t i) {
  if (!rows.has_column(column)) return false;
  const Value& flag = rows.at(i, column);
  return flag.is_bool() && flag.as_bool();
}

bool name_holds_the_words(const std::string& name, const std::vector<std::string>& wanted);

// A name of several words names what its last word says: Venue_Bookings
// keeps bookings, Booking_Extras keeps extras of bookings. "the ids of
// bookings" so names the key of Venue_Bookings before that of
// Booking_Extras, which only the schema's order put first. Keys alone: a
// link table is named for what it links ("Has_Allergy"), and its columns
// are the linked records' own.
Frame owners_headed_first(const Frame& rows, const std::unordered_set<std::string>& written) {
  std::vector<std::string> words;
  for (const std::string& term : written)
    if (term.find(' ') == std::string::npos) words.push_back(term);
  const std::set<std::string> said = singular_folded_words(words);
  std::vector<std::size_t> first, rest;
  for (std::size_t i = 0; i < rows.rows(); ++i) {
    const std::vector<std::string> own = schema_loader::read_name(detail::cell_text(rows.at(i, "ENTITY_TYPE_NAME"))).words;
    const bool headed = own.size() >= 2 && flag_set(rows, schema_loader::col::ENTITY_ATTR_IS_PK, i) && [&] {
      for (const std::string& form : lexicon::folded_singular_forms(lexicon::folded(own.back())))
        if (said.count(form)) return true;
      return false;
    }();
    (headed ? first : rest).push_back(i);
  }
  if (first.empty()) return rows;
  first.insert(first.end(), rest.begin(), rest.end());
  return rows.take(first);
}

// The ask's words, folded, with their marks left out ("owls?" -> "owls").
std::vector<std::string> ask_letter_words(std::string_view ask_text) {
  std::vector<std::string> words;
  for (const std::string& word : detail::split_words(detail::lower(std::string(ask_text)))) {
    std::string letters;
    for (char c : word)
      if (std::isalnum(static_cast<unsigned char>(c)) || (c & 0x80)) letters += c;
    if (!letters.empty()) words.push_back(lexicon::folded(letters));
  }
  return words;
}

// "the ids of the parcels": the word of a key said alone names the records'
// own key, not the first column found whose name holds it (a reference to
// the depots, Depot_ID, written before Parcel_ID, or the one the vocabulary
// gave the word to). The owner's key the term names goes first.
// A reference whose other words the ask says ("the code of its depot" of a
// parcel's Depot_Code) is the one meant.
Frame own_key_first(const Frame& rows, std::string_view term, const Frame& table, std::string_view ask_text) {
  if (rows.rows() == 0 || !table.has_column(schema_loader::col::ENTITY_ATTR_IS_PK)) return rows;
  if (detail::split_words(std::string(term)).size() != 1) return rows;
  std::vector<std::string> first_words = schema_loader::name_words(detail::cell_text(rows.at(0, "ENTITY_ATTR_NAME")));
  if (!first_words.empty()) first_words.pop_back();
  const std::set<std::string> said = singular_folded_words(ask_letter_words(ask_text));
  for (const std::string& w : singular_folded_words(first_words))
    if (said.count(w)) return rows;
  std::vector<std::string> forms = lexicon::folded_singular_forms(lexicon::folded(std::string(term)));
  forms.push_back(lexicon::folded(std::string(term)));
  const auto own_key_named = [&](const Frame& frame, std::size_t i) {
    if (!flag_set(frame, schema_loader::col::ENTITY_ATTR_IS_PK, i)) return false;
    // The key's own word closes its name ("id" of Parcel_ID): the words
    // before it name its table, which the term does not stand for.
    const std::vector<std::string> words = schema_loader::name_words(detail::cell_text(frame.at(i, "ENTITY_ATTR_NAME")));
    return words.size() >= 2 && std::find(forms.begin(), forms.end(), words.back()) != forms.end();
  };
  if (own_key_named(rows, 0)) return rows;
  const std::string owner = detail::cell_text(rows.at(0, "ENTITY_TYPE_NAME"));
  for (const std::size_t row : detail::rows_of_entity_type(table, owner))
    if (own_key_named(table, row)) return Frame::concat({table.take({row}), rows});
  return rows;
}

TiedColumns columns_tied_with(const Frame& possible, const std::string& term, const std::string& chosen,
                              const std::function<bool(std::size_t)>& ties, const std::string& ask_text) {
  if (!possible.has_column("ENTITY_TYPE_NAME") || !possible.has_column("ATTRIBUTE_TYPE_NAME")) return {};
  const std::vector<std::string> term_list = detail::split_words(term);
  if (std::any_of(term_list.begin(), term_list.end(), is_records_name_noun)) return {};
  const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
  const std::vector<std::string> labels = column_texts(possible, "ENTITY_ATTR_NAME_LOCALE");
  const std::vector<std::string> owners = column_texts(possible, "ENTITY_TYPE_NAME");
  const auto measure = [&](std::size_t i) {
    return is_measure_type(detail::cell_text(possible.at(i, "ATTRIBUTE_TYPE_NAME"))) &&
           !flag_set(possible, "ENTITY_ATTR_IS_PK", i) && !flag_set(possible, "ENTITY_ATTR_IS_FK", i);
  };
  const std::set<std::string> term_words = singular_folded_words(term_list);
  std::set<std::string> choosing;  // the owners of the chosen column, a measure
  for (std::size_t i = 0; i < names.size(); ++i)
    if ((names[i] == chosen || labels[i] == chosen) && measure(i)) {
      const std::set<std::string> own = singular_folded_words(schema_loader::read_name(owners[i]).words);
      if (!std::includes(own.begin(), own.end(), term_words.begin(), term_words.end())) choosing.insert(owners[i]);
    }
  std::map<std::string, std::set<std::string>> tied;  // owner -> its columns matched as well
  for (std::size_t i = 0; i < names.size(); ++i)
    if (choosing.count(owners[i]) && measure(i) && (names[i] == chosen || labels[i] == chosen || ties(i)))
      tied[owners[i]].insert(names[i]);
  const std::vector<std::string> ask_words = ask_letter_words(ask_text);
  TiedColumns out;
  for (const auto& [owner, columns] : tied) {
    if (columns.size() < 2) continue;
    std::vector<std::string> said, plain;
    for (const std::string& column : columns) {
      std::vector<std::string> read;
      for (const std::string& word : schema_loader::name_words(column)) read.push_back(lexicon::folded(word));
      // The ask writes each word of the column's name ("the total number of
      // passengers" of Total_Passengers).
      const bool written = read.size() > 1 && std::all_of(read.begin(), read.end(), [&](const std::string& word) {
        return std::any_of(ask_words.begin(), ask_words.end(),
                           [&](const std::string& asked) { return name_holds_the_words(asked, {word}); });
      });
      if (written) said.push_back(column);
      if (adds_only_its_owners_words(column, owner, term_words)) plain.push_back(column);
    }
    // "the low and high bids" of low_bid and high_bid: the ask names each.
    if (said.size() == columns.size()) continue;
    if (said.size() == 1) out.plain = said.front();
    else if (plain.size() == 1) out.plain = plain.front();
    else return {true, {}};
  }
  return out;
}

// Whether the name, read, holds the term's words in a run (folded, plurals
// in the singular).
bool name_holds_the_words(const std::string& name, const std::vector<std::string>& wanted) {
  if (wanted.empty()) return false;
  std::vector<std::string> words;
  for (const std::string& word : schema_loader::name_words(name)) words.push_back(lexicon::folded(word));
  const auto same = [](const std::string& a, const std::string& b) {
    if (a == b) return true;
    const std::vector<std::string> of_a = lexicon::folded_singular_forms(a);
    const std::vector<std::string> of_b = lexicon::folded_singular_forms(b);
    return std::any_of(of_a.begin(), of_a.end(),
                       [&](const std::string& f) { return std::find(of_b.begin(), of_b.end(), f) != of_b.end(); });
  };
  return std::search(words.begin(), words.end(), wanted.begin(), wanted.end(), same) != words.end();
}

// Keeps the match a tie leaves: the plain column in its stead, or none.
void settle_a_tie(Result& result, const Frame& possible, const std::string& term, std::string& chosen,
                  const std::function<bool(std::size_t)>& ties, const std::string& ask_text) {
  if (result.attribute_names_df.rows() == 0) return;
  const TiedColumns tie = columns_tied_with(possible, term, chosen, ties, ask_text);
  if (tie.ambiguous || !tie.plain.empty())
    hostkit::pn_log(1, {"Columns tied for", term, "with", chosen, tie.ambiguous ? "name none" : "keep " + tie.plain});
  if (tie.ambiguous) {
    // "stock" of a min_stock beside a max_stock: the words name two columns
    // of one record alike, and which one is meant is not said.
    result.attribute_names_df = possible.head(0);
    result.match_probability = 0;
    result.undecided = true;
    chosen = " ";
  } else if (!tie.plain.empty() && tie.plain != chosen) {
    chosen = tie.plain;
    const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
    result.attribute_names_df = rows_where(possible, [&](std::size_t k) { return names[k] == tie.plain; });
  }
}

}  // namespace

Result AttributeCandidateMatcher::find_attributes_from_possible_attributes(const Frame& possible,
                                                                           std::string_view attribute_name,
                                                                           double factor,
                                                                           std::size_t max_len_for_word_by_word,
                                                                           bool tell_tied_columns_apart) const {
  Result result;
  const std::string term(attribute_name);
  if (term.empty()) {
    log_closing(term, result);
    return result;
  }
  const double threshold = match_probability_threshold_ / factor;
  if (!find_exact_attribute_name_ && spelled_number(term, locale_)) {
    log_closing(term, result);
    return result;
  }
  // A pronoun or another closed-class word ("they", "them") stands for no
  // column: its letters in a name ("they" in Fair_Theme) say nothing of it.
  // Only a column named so exactly takes it.
  if (!find_exact_attribute_name_ && detail::split_words(term).size() == 1 && is_function_word(locale_, detail::lower(term))) {
    const std::string wanted = detail::lower(term);
    const auto& names = possible.column("ENTITY_ATTR_NAME");
    const bool named_so = std::any_of(names.begin(), names.end(), [&](const Value& v) {
      return v.is_text() && detail::lower_equals(v.as_text(), wanted);
    });
    if (!named_so) {
      log_closing(term, result);
      return result;
    }
  }
  if (find_exact_attribute_name_) {
    const std::string wanted = detail::lower(term);
    const auto& names = possible.column("ENTITY_ATTR_NAME");
    const auto& labels = possible.column("ENTITY_ATTR_NAME_LOCALE");
    result.attribute_names_df = rows_where(possible, [&](std::size_t i) {
      return (names[i].is_text() && detail::lower_equals(names[i].as_text(), wanted)) ||
             (labels[i].is_text() && detail::lower_equals(labels[i].as_text(), wanted));
    });
    if (result.attribute_names_df.rows() > 0) result.match_probability = kExactMatchProbability * factor;
  } else if (possible.rows() > 0) {
    const std::vector<std::string> names = column_texts(possible, "ENTITY_ATTR_NAME");
    const std::vector<std::string> labels = column_texts(possible, "ENTITY_ATTR_NAME_LOCALE");
    std::vector<std::string> names_then_labels = names;
    names_then_labels.insert(names_then_labels.end(), labels.begin(), labels.end());
    const BestTextMatch m = best_text_match(term, names_then_labels, threshold);
    result.match_probability = m.match_probability * factor;
    if (m.match_found && !another_name_holds_the_words(term, *m.best_match_text, names_then_labels)) {
      std::string best = *m.best_match_text;
      result.attribute_names_df =
          rows_where(possible, [&](std::size_t i) { return names[i] == best || labels[i] == best; });
      const Frame& found = result.attribute_names_df;
      // A match by its letters alone is no match: set aside, with why.
      const auto set_aside = [&](const char* why) {
        hostkit::pn_log(2, std::string("🔧 ") + why + " set aside <" + detail::cell_text(found.at(0, "ENTITY_ATTR_NAME")) +
                               "> for <" + term + ">");
        result.attribute_names_df = found.head(0);
        result.match_probability = 0;
        log_closing(term, result);
        return result;
      };
      if (found.rows() > 0 && !flag_set(found, "ENTITY_ATTR_IS_PK", 0) &&
          near_by_letters_alone(term, detail::cell_text(found.at(0, "ENTITY_ATTR_NAME")),
                                detail::cell_text(found.at(0, "ENTITY_ATTR_NAME_LOCALE")),
                                detail::cell_text(found.at(0, "ENTITY_TYPE_NAME")), locale_))
        return set_aside("NEAR_BY_LETTERS_ALONE");
      if (found.rows() > 0 && another_noun_by_letters(term, detail::cell_text(found.at(0, "ENTITY_ATTR_NAME")),
                                                      detail::cell_text(found.at(0, "ENTITY_TYPE_NAME")), locale_))
        return set_aside("ANOTHER_NOUN_BY_LETTERS");
      // A term written whole in the match's name ("date" of "End Date") is
      // matched by the shortest name that holds it: every column of the
      // record that holds it is as near in meaning. A number of the term
      // ("amount 800") is a value, no word of a name.
      std::vector<std::string> wanted;
      for (const std::string& word : detail::split_words(term))
        if (!detail::is_numeric_word(word)) wanted.push_back(lexicon::folded(word));
      if (tell_tied_columns_apart && !rows_named_whole(result.attribute_names_df, term).rows() &&
          name_holds_the_words(best, wanted))
        settle_a_tie(result, possible, term, best, [&](std::size_t i) {
          return name_holds_the_words(names[i], wanted) || name_holds_the_words(labels[i], wanted);
        }, ask_text_);
      if (result.attribute_names_df.rows() == 0) result.match_probability = 0;
    } else if (possible.rows() <= max_len_for_word_by_word) {
      // Every text is scored once per call: names repeat across entity types.
      std::unordered_map<std::string, double> percentage_of;
      auto score = [&](const std::string& text) {
        auto it = percentage_of.find(text);
        if (it == percentage_of.end())
          it = percentage_of.emplace(text, pn_words_within_other_words_percentage(term, text, threshold)).first;
        return it->second * factor;
      };
      result.match_probability = 0;
      std::string best_text = " ";
      // A label's score is kept rounded; the next texts are compared with
      // the score itself, so that one tied with it (the "Client Id" after an
      // "Invoice Id" for "id") does not win by the rounding.
      double best_score = 0;
      for (std::size_t i = 0; i < names.size(); ++i) {
        const double name_score = score(names[i]);
        if (name_score > best_score) {
          result.match_probability = best_score = name_score;
          best_text = names[i];
          result.attribute_names_df = rows_where(possible, [&](std::size_t k) { return names[k] == best_text; });
        }
        const double label_score = score(labels[i]);
        if (label_score > best_score && label_score > name_score) {
          best_score = label_score;
          result.match_probability = compat::round_half_even(label_score);
          best_text = labels[i];
          result.attribute_names_df = rows_where(possible, [&](std::size_t k) { return labels[k] == best_text; });
        }
      }
      if (tell_tied_columns_apart && best_score > 0)
        settle_a_tie(result, possible, term, best_text, [&](std::size_t i) {
          return std::fabs(score(names[i]) - best_score) < 1e-9 || std::fabs(score(labels[i]) - best_score) < 1e-9;
        }, ask_text_);
      if (hostkit::pn_log_enabled(2))
        detail::log_lines(2, {"",
                              detail::line({"Found word by word similarity best match for:", term, "with:", best_text,
                                            "with match_probability:", detail::number_text(result.match_probability)}),
                              detail::table_text(result.attribute_names_df), ""});
    } else {
      result.match_probability = 0;
    }
  }
  log_closing(term, result);
  return result;
}

namespace {

// Every attribute name of the table as read ("credit limit" of credit_limit)
// and its label in the locale, folded.
std::unordered_set<std::string> read_attribute_names(const Frame& schema_entity_attributes) {
  std::unordered_set<std::string> names;
  for (std::size_t i = 0; i < schema_entity_attributes.rows(); ++i) {
    std::string read;
    for (const auto& w : schema_loader::name_words(detail::cell_text(schema_entity_attributes.at(i, "ENTITY_ATTR_NAME"))))
      read += (read.empty() ? "" : " ") + w;
    names.insert(read);
    if (schema_entity_attributes.has_column("ENTITY_ATTR_NAME_LOCALE"))
      names.insert(lexicon::folded(detail::cell_text(schema_entity_attributes.at(i, "ENTITY_ATTR_NAME_LOCALE"))));
  }
  return names;
}

// The names as read, kept while the schema's name columns are the same (every
// term of every ask asks).
std::shared_ptr<const std::unordered_set<std::string>> attribute_names_read(const Frame& schema_entity_attributes) {
  static ColumnMemo<std::unordered_set<std::string>> memo({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"});
  return memo.get(schema_entity_attributes, [&] { return read_attribute_names(schema_entity_attributes); });
}

}  // namespace

bool is_measure_type(const std::string& type) {
  const std::string t = detail::lower(type);
  for (const char* kind : {"int", "num", "dec", "real", "float", "double", "money", "date", "time", "year"})
    if (t.find(kind) != std::string::npos) return true;
  return false;
}

bool words_begin_an_attribute_name(const Frame& schema_entity_attributes, const std::vector<std::string>& words,
                                   std::size_t at) {
  if (at + 1 >= words.size() || schema_entity_attributes.rows() == 0 ||
      !schema_entity_attributes.has_column("ENTITY_ATTR_NAME"))
    return false;
  const auto names = attribute_names_read(schema_entity_attributes);
  std::string phrase = lexicon::folded(words[at]);
  for (std::size_t k = at + 1; k < words.size(); ++k) {
    phrase += " " + lexicon::folded(words[k]);
    if (names->count(phrase)) return true;
  }
  return false;
}

namespace {

// The words of every attribute's name as read and of its label, folded, one
// list a name or label ("rider first name" of rider_first_name, "first name"
// of a label that spells out an abbreviation).
std::vector<std::vector<std::string>> read_attribute_name_words(const Frame& schema_entity_attributes) {
  std::vector<std::vector<std::string>> out;
  const bool labelled = schema_entity_attributes.has_column("ENTITY_ATTR_NAME_LOCALE");
  for (std::size_t i = 0; i < schema_entity_attributes.rows(); ++i) {
    std::vector<std::string> words;
    for (const auto& w : schema_loader::name_words(detail::cell_text(schema_entity_attributes.at(i, "ENTITY_ATTR_NAME"))))
      words.push_back(lexicon::folded(w));
    out.push_back(std::move(words));
    if (!labelled) continue;
    std::vector<std::string> label;
    for (const auto& w : detail::split_words(detail::cell_text(schema_entity_attributes.at(i, "ENTITY_ATTR_NAME_LOCALE"))))
      label.push_back(lexicon::folded(w));
    out.push_back(std::move(label));
  }
  return out;
}

}  // namespace

bool words_run_in_an_attribute_name(const Frame& schema_entity_attributes, const std::vector<std::string>& words) {
  if (words.empty() || schema_entity_attributes.rows() == 0 || !schema_entity_attributes.has_column("ENTITY_ATTR_NAME"))
    return false;
  static ColumnMemo<std::vector<std::vector<std::string>>> memo({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"});
  const auto names = memo.get(schema_entity_attributes, [&] { return read_attribute_name_words(schema_entity_attributes); });
  std::vector<std::string> wanted;
  for (const std::string& word : words) wanted.push_back(lexicon::folded(word));
  return std::any_of(names->begin(), names->end(), [&](const std::vector<std::string>& name) {
    return std::search(name.begin(), name.end(), wanted.begin(), wanted.end()) != name.end();
  });
}

bool words_are_an_attribute_name(const Frame& schema_entity_attributes, const std::vector<std::string>& words) {
  if (words.empty() || schema_entity_attributes.rows() == 0 || !schema_entity_attributes.has_column("ENTITY_ATTR_NAME"))
    return false;
  std::string phrase;
  for (const std::string& word : words) phrase += (phrase.empty() ? "" : " ") + lexicon::folded(word);
  return attribute_names_read(schema_entity_attributes)->count(phrase) > 0;
}

namespace {

// The rows whose name or label is the term, letter case and accents aside.
Frame rows_named_whole(const Frame& rows, std::string_view term) {
  if (rows.rows() == 0 || !rows.has_column("ENTITY_ATTR_NAME")) return rows.head(0);
  const std::string wanted = lexicon::folded(term);
  if (wanted.empty()) return rows.head(0);
  const bool labelled = rows.has_column("ENTITY_ATTR_NAME_LOCALE");
  return rows_where(rows, [&](std::size_t i) {
    return lexicon::folded(detail::cell_text(rows.at(i, "ENTITY_ATTR_NAME"))) == wanted ||
           (labelled && lexicon::folded(detail::cell_text(rows.at(i, "ENTITY_ATTR_NAME_LOCALE"))) == wanted);
  });
}

bool names_whole(const Frame& rows, std::string_view term) { return rows_named_whole(rows, term).rows() > 0; }

// The names and labels of a schema's attributes folded, row by row (no labels
// without their column).
struct FoldedNamesAndLabels {
  std::vector<std::string> names;
  std::vector<std::string> labels;
};

FoldedNamesAndLabels fold_names_and_labels(const Frame& table) {
  FoldedNamesAndLabels out;
  for (const Value& v : table.column("ENTITY_ATTR_NAME")) out.names.push_back(lexicon::folded(detail::cell_text(v)));
  if (table.has_column("ENTITY_ATTR_NAME_LOCALE"))
    for (const Value& v : table.column("ENTITY_ATTR_NAME_LOCALE"))
      out.labels.push_back(lexicon::folded(detail::cell_text(v)));
  return out;
}

// rows_named_whole over a whole schema's attributes: their folded names and
// labels are kept while the table's name columns are the same, as every ask
// searches the same schema.
Frame schema_rows_named_whole(const Frame& table, std::string_view term,
                              const std::function<bool(std::size_t)>& among) {
  if (table.rows() == 0 || !table.has_column("ENTITY_ATTR_NAME")) return table.head(0);
  const std::string wanted = lexicon::folded(term);
  if (wanted.empty()) return table.head(0);
  static ColumnMemo<FoldedNamesAndLabels> memo({"ENTITY_ATTR_NAME", "ENTITY_ATTR_NAME_LOCALE"});
  const auto folded = memo.get(table, [&] { return fold_names_and_labels(table); });
  const bool labelled = !folded->labels.empty();
  return rows_where(table, [&](std::size_t i) {
    return among(i) && (folded->names[i] == wanted || (labelled && folded->labels[i] == wanted));
  });
}

// The columns a term names as its leading words name their table and the
// rest their own name: a column written with its table's name before it
// (CUST_NO of CUSTOMER, EmployeeName of Employee) is named, in its own
// table, by the rest alone, while a table that refers to it keeps the whole
// name ("customer number" is the customer's own number, not a bill's copy).
Frame rows_named_after_their_owner(const Frame& table, std::string_view term,
                                   const std::function<bool(std::size_t)>& among, const SynonymsTable& synonyms_df) {
  const std::vector<std::string> words = detail::split_words(term);
  if (words.size() < 2 || table.rows() == 0) return table.head(0);
  const std::shared_ptr<const FoldedOwners> owners = folded_owners(table);
  for (std::size_t n = 1; n < words.size(); ++n) {
    std::unordered_set<std::string> named;
    add_owner_names_of(detail::join(std::vector<std::string>(words.begin(), words.begin() + n), " "), synonyms_df, named);
    const std::string rest = detail::join(std::vector<std::string>(words.begin() + n, words.end()), " ");
    Frame rows = schema_rows_named_whole(
        table, rest, [&](std::size_t i) { return among(i) && folded_owner_is_named(*owners, i, named); });
    if (rows.rows() > 0) return rows;
  }
  return table.head(0);
}

// A pronoun among the terms that stands for records named before ("them",
// "ellos").
bool points_back(const SvoSubSentenceRef& sub) {
  auto is_pronoun = [](const SvoToken& t) {
    return t.pos_ == "PRON" &&
           reading::either_language_value(reading::Construct::RecordsPronoun, detail::lower(t.text)) != nullptr;
  };
  return std::any_of(sub.object_tokens.begin(), sub.object_tokens.end(), is_pronoun) ||
         std::any_of(sub.subject_tokens.begin(), sub.subject_tokens.end(), is_pronoun);
}

bool same_name_word(const std::string& written, const std::string& name_word) {
  const std::string folded = lexicon::folded(written);
  if (folded == name_word) return true;
  for (const std::string& singular : lexicon::english_singular_candidates(folded))
    if (singular == name_word) return true;
  return false;
}

// True when the words of `group` from `at` on are `words`.
bool group_holds_at(const std::vector<std::string>& group, std::size_t at, const std::vector<std::string>& words) {
  if (at + words.size() > group.size()) return false;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (!same_name_word(group[at + k], words[k])) return false;
  return true;
}

// The words the ask writes right before a term (an adjective) and right
// after it (a participle), as the reader left them among its modifiers: the
// last texts of one group and the first texts of one group.
struct WordsAround {
  std::vector<std::string> before;
  std::vector<std::string> after;
  // The name holds a word of a summary ("total_points", "max_speed"): the
  // reader hangs such a word before the term at the head of the term's
  // modifiers ("the total score of each rider"), where the words before may
  // then stand.
  bool holds_a_summary = false;
};

// Whether a word of a group before its last `tail` words is a preposition
// or another function word, or names records (`names_records`): the group is
// a phrase said after the term ("the id of the sketches for lakes"), whose
// last words are written far from the term, not before it.
bool tail_written_apart(const std::vector<std::string>& group, std::size_t tail,
                        const std::function<bool(const std::string&)>& names_records) {
  return std::any_of(group.begin(), group.end() - static_cast<std::ptrdiff_t>(std::min(tail, group.size())),
                     [&](const std::string& w) { return is_function_word("", w) || names_records(w); });
}

// Whether the group ends with the words written right before the term.
bool ends_with_the_words_before(const std::vector<std::string>& group, const std::vector<std::string>& before,
                                const std::function<bool(const std::string&)>& names_records) {
  return group.size() >= before.size() && group_holds_at(group, group.size() - before.size(), before) &&
         !tail_written_apart(group, before.size(), names_records);
}

// "the name of the supervisor of each shop" of a column supervisor_name: the
// words of the name before the term said after it, in its "of" phrase (the
// reader keeps them at the head of the term's group, an "of" after them if
// another phrase follows), where they name no records: the id of the lakes
// is the lakes' own, not a column lake_id of another table.
bool said_in_the_terms_of_phrase(const std::vector<std::string>& group, const WordsAround& around,
                                 const std::function<bool(const std::string&)>& names_records) {
  const std::size_t n = around.before.size();
  if (n == 0 || !around.after.empty() || around.holds_a_summary || !group_holds_at(group, 0, around.before))
    return false;
  if (group.size() > n && !reading::construct_file_value("en", reading::Construct::Of, lexicon::folded(group[n])))
    return false;
  return std::none_of(around.before.begin(), around.before.end(),
                      [&](const std::string& w) { return is_function_word("", w) || names_records(w); });
}

// True when a name holding a summary word has the words before the term at
// the head of the group, or the group is the term's "of" phrase saying them.
bool group_opens_with_before(const std::vector<std::string>& group, const WordsAround& around,
                             const std::function<bool(const std::string&)>& names_records) {
  if (said_in_the_terms_of_phrase(group, around, names_records)) return true;
  return around.holds_a_summary && !group.empty() && !is_a_linking_name_word(lexicon::folded(group.back())) &&
         group_holds_at(group, 0, around.before);
}

// True when the words before the term stand in the group: at its end, or,
// for a name holding a summary word, at its head. A group that ends in "of"
// leads into the term whole ("total number of pounds"): its head is no word
// right before the term.
bool group_holds_before(const std::vector<std::string>& group, const WordsAround& around,
                        const std::function<bool(const std::string&)>& names_records) {
  if (group.size() < around.before.size()) return false;
  return ends_with_the_words_before(group, around.before, names_records) ||
         group_opens_with_before(group, around, names_records);
}

// True when a group of the term's modifiers ends with the words before and
// one starts with the words after; empty words need no group.
bool written_around(const ModifierListPtr& modifiers, const WordsAround& around,
                    const std::function<bool(const std::string&)>& names_records) {
  bool before_found = around.before.empty(), after_found = around.after.empty();
  if (modifiers)
    for (const ModifierItem& item : *modifiers) {
      if (!item.is_group()) continue;
      const std::vector<std::string> group = modifier_words(item.group());
      if (!before_found) before_found = group_holds_before(group, around, names_records);
      if (!after_found) after_found = group_holds_at(group, 0, around.after);
    }
  return before_found && after_found;
}

// The forms in which a term of one word is a word of a name (see
// same_name_word): the word folded and its singulars; none for a term of
// another number of words, which names no column so. Read once per term, not
// once per column.
std::optional<std::vector<std::string>> one_word_name_forms(std::string_view term) {
  const std::vector<std::string> term_words = detail::split_words(std::string(term));
  if (term_words.size() != 1) return std::nullopt;
  std::vector<std::string> forms = {lexicon::folded(term_words.front())};
  for (std::string& singular : lexicon::english_singular_candidates(forms.front())) forms.push_back(std::move(singular));
  return forms;
}

// The words of a column's name as read, abbreviations written out ("nm" of
// SUPPLIER_NM is a name), folded, without the short form of its table's
// name before them ("petvac" of petvac_batch in pet_vaccine); kept by the
// name and its table.
std::shared_ptr<const std::vector<std::string>> folded_name_words(const std::string& name, const std::string& table) {
  static auto* kept = new KeptByText<std::shared_ptr<const std::vector<std::string>>>(kNamesKept);
  return kept->get(table + '\x1f' + name, [&] {
    std::vector<std::string> words;
    for (const std::string& w : schema_loader::column_words_in_its_table(name, table))
      words.push_back(lexicon::folded(schema_loader::expand_abbreviation(w)));
    return std::make_shared<const std::vector<std::string>>(std::move(words));
  });
}

// The word among the term's modifiers that asks for the same summary as a
// word of a column's name ("maximum" for the "max" of max_speed); empty when
// none does.
std::string written_summary_word(const ModifierListPtr& modifiers, const std::string& summary,
                                 const std::function<std::string(const std::string&)>& summary_of) {
  if (!modifiers || summary.empty()) return {};
  for (const ModifierItem& item : *modifiers) {
    if (!item.is_group()) continue;
    for (const std::string& word : modifier_words(item.group()))
      if (word.find(' ') == std::string::npos && summary_of(word) == summary) return word;
  }
  return {};
}

// The words of the name around the term with each summary word of the name
// written as the ask writes it; none when a word of the name asks for
// something of its own that is no summary, or a summary the ask does not
// write.
std::optional<WordsAround> with_the_summary_words_written(
    WordsAround around, const ModifierListPtr& modifiers,
    const std::function<bool(const std::string&)>& asks_of_its_own,
    const std::function<std::string(const std::string&)>& summary_of) {
  for (std::vector<std::string>* side : {&around.before, &around.after})
    for (std::string& word : *side) {
      if (!asks_of_its_own(word)) continue;
      // A summary word after the noun ("minutes_avg") is no name word the ask
      // writes before it.
      if (side == &around.after) return std::nullopt;
      const std::string written = written_summary_word(modifiers, summary_of(word), summary_of);
      if (written.empty()) return std::nullopt;
      word = lexicon::folded(written);
      around.holds_a_summary = true;
    }
  return around;
}

// "the maximum first serves won" of a column First_Serve_Won: the term
// ("serves") is one word of the column's name, and the words written around
// it are the rest of the name, in its order. A word that asks for something
// of its own ("best", "maximum": a superlative or a summary) is no part of a
// name, unless the name holds that summary itself ("the total points" of a
// column Total_Marks, "the maximum speed" of max_speed): then the words name
// the column.
std::optional<WordsAround> name_written_around(const std::string& name, const std::string& table,
                                               const std::vector<std::string>& term_forms,
                                               const ModifierListPtr& modifiers,
                                               const std::function<bool(const std::string&)>& asks_of_its_own,
                                               const std::function<bool(const std::string&)>& names_records,
                                               const std::function<std::string(const std::string&)>& summary_of) {
  const auto kept_words = folded_name_words(name, table);
  const std::vector<std::string>& words = *kept_words;
  if (words.size() < 2 || words.size() > 4) return std::nullopt;
  for (std::size_t at = 0; at < words.size(); ++at) {
    if (!contains(term_forms, words[at])) continue;
    const std::optional<WordsAround> around = with_the_summary_words_written(
        {{words.begin(), words.begin() + static_cast<std::ptrdiff_t>(at)},
         {words.begin() + static_cast<std::ptrdiff_t>(at) + 1, words.end()}},
        modifiers, asks_of_its_own, summary_of);
    if (around && written_around(modifiers, *around, names_records)) return around;
  }
  return std::nullopt;
}

// The folded names a phrase gives a table in either number ("kiln" and
// "kilns"): the phrase, its noun bases, its last word's plurals, and the
// entity type a synonym of each names. A table is named by its own name
// however the ask writes its number.
std::unordered_set<std::string> owner_names_in_either_number(const std::vector<std::string>& words,
                                                             const SynonymsTable& synonyms_df) {
  std::unordered_set<std::string> named;
  if (words.empty()) return named;
  add_owner_names_of(detail::join(words, " "), synonyms_df, named);
  std::vector<std::string> plural = words;
  for (const std::string& form : lexicon::Lexicon::instance().noun_plurals(detail::lower(words.back()))) {
    plural.back() = form;
    add_owner_names_of(detail::join(plural, " "), synonyms_df, named);
  }
  return named;
}

// "the ids of all kilns" beside a link table's kiln_id: the words of that
// name around the term ("kiln") name another table, which keeps a column
// named by the term alone (its own id). The term asks for that table's
// column; the other is a copy of it, once per link. Read so whether the
// table is named kiln or kilns.
bool words_around_name_the_tables_own_column(const Frame& table, const std::string& found_owner,
                                             const WordsAround& around, const std::vector<std::string>& term_forms,
                                             const SynonymsTable& synonyms_df) {
  if (around.before.empty() || !around.after.empty() || around.holds_a_summary) return false;
  const std::unordered_set<std::string> named = owner_names_in_either_number(around.before, synonyms_df);
  const std::shared_ptr<const FoldedOwners> owners = folded_owners(table);
  const std::string found = lexicon::folded(found_owner);
  for (std::size_t i = 0; i < table.rows(); ++i) {
    if (owners->names[i] == found || !folded_owner_is_named(*owners, i, named)) continue;
    const auto words = folded_name_words(detail::cell_text(table.at(i, "ENTITY_ATTR_NAME")),
                                         detail::cell_text(table.at(i, "ENTITY_TYPE_NAME")));
    if (words->size() == 1 && contains(term_forms, words->front())) return true;
  }
  return false;
}

// True when the term is a word for the kind of a record ("sort", "kinds"):
// it names the column that tells the records apart by kind, never their key.
bool is_a_kind_word(std::string_view term) {
  const std::optional<std::vector<std::string>> forms = one_word_name_forms(term);
  return forms && std::any_of(forms->begin(), forms->end(), [](const std::string& form) {
           return schema_loader::is_kind_word(form);
         });
}

// True when a group of the modifiers holds a word: words the ask writes
// around the term that may complete a column's name.
bool has_modifier_words(const ModifierListPtr& modifiers) {
  return modifiers && std::any_of(modifiers->begin(), modifiers->end(), [](const ModifierItem& item) {
           return item.is_group() && !modifier_words(item.group()).empty();
         });
}

// Every column selected has the term's word in its name and more words
// beside it: a member of a family of columns ("yard_100", "yard_800") the
// term alone does not tell apart.
bool selected_by_the_term_word_alone(const Frame& selected, const std::vector<std::string>& term_forms) {
  for (std::size_t i = 0; i < selected.rows(); ++i) {
    const auto words = folded_name_words(detail::cell_text(selected.at(i, "ENTITY_ATTR_NAME")),
                                         detail::cell_text(selected.at(i, "ENTITY_TYPE_NAME")));
    if (words->size() < 2 || std::none_of(words->begin(), words->end(), [&](const std::string& w) {
          return contains(term_forms, w);
        }))
      return false;
  }
  return selected.rows() > 0;
}

// How many columns of the table have the term's word in their name.
std::size_t columns_of_the_term_word(const Frame& schema_entity_attributes, const std::string& table,
                                     const std::vector<std::string>& term_forms) {
  std::size_t found = 0;
  for (std::size_t i = 0; i < schema_entity_attributes.rows(); ++i) {
    if (detail::cell_text(schema_entity_attributes.at(i, "ENTITY_TYPE_NAME")) != table) continue;
    const auto words = folded_name_words(detail::cell_text(schema_entity_attributes.at(i, "ENTITY_ATTR_NAME")), table);
    if (std::any_of(words->begin(), words->end(), [&](const std::string& w) { return contains(term_forms, w); }))
      ++found;
  }
  return found;
}

// The term's modifiers without the words taken into the column's name: they
// ask for nothing more ("first" is no first record of the "first serves
// won"). A list of its own: the sub-sentence's list may be shared.
ModifierListPtr without_the_words_around(const ModifierListPtr& modifiers, const WordsAround& around,
                                         const std::function<bool(const std::string&)>& names_records) {
  ModifierListPtr out = new_modifier_list();
  bool before_taken = around.before.empty(), after_taken = around.after.empty();
  for (const ModifierItem& item : *modifiers) {
    if (!item.is_group()) {
      out->push_back(item);
      continue;
    }
    std::vector<std::string> group = modifier_words(item.group());
    const std::vector<std::string> original = group;
    if (!before_taken && ends_with_the_words_before(group, around.before, names_records)) {
      group.resize(group.size() - around.before.size());
      before_taken = true;
    } else if (!before_taken && group_opens_with_before(group, around, names_records)) {
      // (with the "of" that led into another phrase)
      const bool of_after = said_in_the_terms_of_phrase(group, around, names_records) &&
                            group.size() > around.before.size();
      group.erase(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(around.before.size() + (of_after ? 1 : 0)));
      before_taken = true;
    }
    if (!after_taken && group_holds_at(group, 0, around.after)) {
      group.erase(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(around.after.size()));
      after_taken = true;
    }
    if (group == original) out->push_back(item);
    else if (!group.empty()) out->emplace_back(new_modifier_group(group));
  }
  return out;
}

// "gross domestic product" for a column GDP: words written before a
// one-word term (at the head or the end of one of its modifier groups: the
// reader may hang a noun after them, "annual percentage loan" of "the
// annual percentage rate of a loan"), with the term, are the initials of a word
// of a column's name. The group and where the words stand in it; none when
// no column is so named.
struct InitialsWritten {
  std::size_t group = 0, first = 0, count = 0;
};
std::optional<InitialsWritten> initials_written_before(const std::string& name, const std::string& term,
                                                       const ModifierListPtr& modifiers) {
  if (!modifiers) return std::nullopt;
  for (std::size_t g = 0; g < modifiers->size(); ++g) {
    if (!(*modifiers)[g].is_group()) continue;
    const std::vector<std::string> group = modifier_words((*modifiers)[g].group());
    for (std::size_t n = 2; n <= 3 && n <= group.size(); ++n)
      for (const std::size_t first : {std::size_t{0}, group.size() - n}) {
        std::vector<std::string> words;
        for (std::size_t k = first; k < first + n; ++k) words.push_back(lexicon::folded(group[k]));
        words.push_back(lexicon::folded(term));
        if (schema_loader::initials_spell_a_name_word(words, name)) return InitialsWritten{g, first, n};
      }
  }
  return std::nullopt;
}

// The modifiers without the words the initials took: they name the column
// with the term. A list of its own: the sub-sentence's list may be shared.
ModifierListPtr without_the_initials(const ModifierListPtr& modifiers, const InitialsWritten& taken) {
  ModifierListPtr out = new_modifier_list();
  for (std::size_t g = 0; g < modifiers->size(); ++g) {
    const ModifierItem& item = (*modifiers)[g];
    if (g != taken.group) {
      out->push_back(item);
      continue;
    }
    std::vector<std::string> group = modifier_words(item.group());
    group.erase(group.begin() + static_cast<std::ptrdiff_t>(taken.first),
                group.begin() + static_cast<std::ptrdiff_t>(taken.first + taken.count));
    if (!group.empty()) out->emplace_back(new_modifier_group(group));
  }
  return out;
}

// Whether the term holds words and every one is a function word of the
// locale that is no relative word.
bool is_a_lone_function_word_term(std::string_view locale, std::string_view term) {
  const std::vector<std::string> words = detail::split_words(std::string(term));
  return !words.empty() && without_outer_function_words(locale, term).empty() &&
         std::none_of(words.begin(), words.end(), [&](const std::string& word) {
           return is_word_of_class(locale, WordClass::Relative, detail::lower(word));
         });
}

}  // namespace

// ---------------------------------------------------------------- determine_attribute_in_schema

AttributeMatch determine_attribute_in_schema(std::string_view schema_subject_name, std::string_view attribute_name,
                                             std::size_t object_element_seq, const SvoSubSentenceRef* SVO_sub_sentence,
                                             const Frame* schema_entity_attributes,
                                             const ElementList* schema_subjects_so_far_in_sentence,
                                             const ElementList* schema_objects_so_far_in_sentence,
                                             const SynonymsTable& synonyms_df, const AttributeMatchOptions& options) {
  AttributeMatch out;
  out.schema_subject_name = std::string(schema_subject_name);
  out.SVO_attribute_modifiers_lists = new_modifier_list({{}});
  if (SVO_sub_sentence) {
    const std::vector<ModifierListPtr>* entries = nullptr;
    if (options.identify_attribute_as_subject_or_object == "Subject") entries = &SVO_sub_sentence->subject_modifiers;
    if (options.identify_attribute_as_subject_or_object == "Object") entries = &SVO_sub_sentence->object_modifiers;
    if (entries && entries->size() > object_element_seq && (*entries)[object_element_seq])
      out.SVO_attribute_modifiers_lists = (*entries)[object_element_seq];
  }

  // A preposition or article left alone by the reading ("in" of "cellos made
  // in 2010") names no column, however a name begins ("in" of INSTR_ID):
  // only a column named by the very word is meant. A relative word ("who",
  // "where") may still stand for the person or place asked about.
  if (schema_entity_attributes && !options.find_exact_attribute_name &&
      is_a_lone_function_word_term(options.locale, attribute_name) &&
      !names_whole(*schema_entity_attributes, attribute_name)) {
    hostkit::pn_log(2, "🔧 LONE_FUNCTION_WORD names no attribute: <" + std::string(attribute_name) + ">");
    return out;
  }

  const AttributeCandidateMatcher matcher(options.find_exact_attribute_name, options.locale,
                                          options.match_probability_threshold, synonyms_df,
                                          SVO_sub_sentence ? std::string_view(SVO_sub_sentence->text)
                                                           : std::string_view(options.ask_text));
  const double factor = options.attribute_found_in_schema_entities_so_far_probability_factor;
  Frame selected;
  double best = 0;
  std::string last_attribute_name = " ";

  if (schema_entity_attributes && schema_entity_attributes->rows() > 0) {
    const Frame& table = *schema_entity_attributes;
    std::vector<std::string> entities;
    add_entity_type_names(schema_subjects_so_far_in_sentence, entities);
    add_entity_type_names(schema_objects_so_far_in_sentence, entities);
    entities = data_substrate::pn_unique_list(entities);
    hostkit::pn_log(1, {"Find attributes for ", attribute_name, " in these schema_entities_so_far_in_sentence",
                        detail::texts_repr(entities)});

    const ColumnTextViews owners(table, "ENTITY_TYPE_NAME");
    const ColumnTextViews owner_labels(table, "ENTITY_TYPE_NAME_LOCALE");
    const bool all_types = options.attribute_types == std::vector<std::string>{"*"};
    std::optional<ColumnTextViews> types;
    if (!all_types) types.emplace(table, "ATTRIBUTE_TYPE_NAME");
    auto type_ok = [&](std::size_t i) { return all_types || contains(options.attribute_types, (*types)[i]); };
    auto owned_by = [&](std::size_t i, const std::vector<std::string>& names) {
      return contains(names, owners[i]) || contains(names, owner_labels[i]);
    };
    // Two columns of one record of the sentence matched alike: the term is
    // not looked for farther off.
    bool undecided = false;
    auto take = [&](Result r) {
      undecided = undecided || (r.undecided && selected.rows() == 0);
      if (r.match_probability > best) {
        best = r.match_probability;
        selected = std::move(r.attribute_names_df);
        return true;
      }
      return false;
    };

    // 5.1 the sub-sentence's subject.
    const std::vector<std::string> subject = {std::string(schema_subject_name)};
    const Frame subject_rows = is_blank_name(schema_subject_name)
                                   ? table.head(0)
                                   : rows_where(table, [&](std::size_t i) { return type_ok(i) && owned_by(i, subject); });
    take(matcher.determine_attributes_from_possible_attributes(subject_rows, attribute_name, factor));

    // 5.2 the entity types of the sentence, the latest one preferred; the
    // first one when the sentence points back at the records it is about
    // ("order them by name" after "list the customers in Madrid": the
    // customers' name, not the city's).
    const Frame sentence_rows = rows_where(table, [&](std::size_t i) { return type_ok(i) && owned_by(i, entities); });
    Result sentence_result = matcher.determine_attributes_from_possible_attributes(sentence_rows, attribute_name, factor);
    if (take(std::move(sentence_result))) {
      // The rows returned are the ones just taken: read where they are.
      const Frame& returned = selected;
      // "the shop name": the owner the term's first word names, else the
      // latest entity type of the sentence.
      Frame led = rows_of_the_owner_leading(returned, attribute_name);
      // "the organs and their builder names": the term's first word names a
      // table the sentence has not read yet, whose column the rest names;
      // a column of the sentence's tables found by the rest alone (its name
      // without that word) is not the one asked.
      Frame elsewhere = led.rows() > 0 ? led : rows_of_the_owner_leading(table, attribute_name);
      if (led.rows() == 0 && elsewhere.rows() > 0) {
        const std::string leading = lexicon::folded(detail::split_words(std::string(attribute_name)).front());
        const std::string found_name = lexicon::folded(detail::cell_text(returned.at(0, "ENTITY_ATTR_NAME")));
        Result r = found_name.find(leading) == std::string::npos
                       ? matcher.determine_attributes_from_possible_attributes(
                             rows_where(elsewhere, [&](std::size_t i) { return type_ok(i); }), attribute_name, 1.0)
                       : Result{};
        if (r.attribute_names_df.rows() == 1) led = std::move(r.attribute_names_df);
      }
      if (led.rows() > 0) selected = std::move(led);
      else
      for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
        const Value wanted(*it);
        Frame of_entity = returned.filter([&](const RowRef& row) { return row["ENTITY_TYPE_NAME"] == wanted; });
        if (of_entity.rows() > 0) {
          selected = std::move(of_entity);
          break;
        }
      }
    }
    if (!entities.empty() && SVO_sub_sentence && points_back(*SVO_sub_sentence)) {
      const std::vector<std::string> first = {entities.front()};
      Result own = matcher.determine_attributes_from_possible_attributes(
          rows_where(table, [&](std::size_t i) { return type_ok(i) && owned_by(i, first); }), attribute_name, factor);
      if (own.attribute_names_df.rows() > 0) {
        best = own.match_probability;
        selected = std::move(own.attribute_names_df);
      }
    }

    // 5.3 the sub-sentence's subject words, over the same candidates; not
    // for a term that is one of those subjects itself ("the name and scores
    // of the matches": "scores" is no second reading of "name").
    const auto is_the_term = [&](const std::string& subject_text) {
      return detail::lower(subject_text) == detail::lower(std::string(attribute_name));
    };
    // Where a word of the term found a column of its own, one found so must
    // still carry a word of the term: "cada categoría" over a column
    // categoria is no id_producto because the subject, "productos", spells
    // that one whole. (A letter, "starts with 'C'", names no column.) So
    // must one for a word of kind, found or not: "the tools of each sort"
    // are told apart by a column of sorts, and the subject's own key makes
    // one group of each tool.
    const bool kind_of_the_records = is_a_kind_word(attribute_name);
    if (!undecided && SVO_sub_sentence &&
        std::none_of(SVO_sub_sentence->subjects.begin(), SVO_sub_sentence->subjects.end(), is_the_term))
      for (const std::string& subject_text : SVO_sub_sentence->subjects) {
        Result r = matcher.determine_attributes_from_possible_attributes(sentence_rows, subject_text, factor);
        const bool had_rows = r.attribute_names_df.rows() > 0;
        if (had_rows && (selected.rows() > 0 || kind_of_the_records) && is_a_word(attribute_name) &&
            !names_a_word_of(r.attribute_names_df, attribute_name))
          break;
        take(std::move(r));
        if (had_rows) break;
      }

    // "the volunteers and the names of their crews": the first table the
    // term's own words written after it name ("crews" of "of their crews")
    // keeps the column the term names, not the records of the sentence so
    // far. Only a term of one word, whose words name no table of the
    // sentence; a word written before the term ("the ferry name") is no
    // phrase of its own.
    const std::vector<std::string> term_words = detail::split_words(std::string(attribute_name));
    if (!options.find_exact_attribute_name && !undecided && selected.rows() > 0 && term_words.size() == 1 &&
        is_a_word(attribute_name) && out.SVO_attribute_modifiers_lists && SVO_sub_sentence) {
      const std::vector<std::string> written = detail::split_words(detail::lower(SVO_sub_sentence->text));
      const auto at = [&](const std::string& word) {
        return std::find(written.begin(), written.end(), detail::lower(word)) - written.begin();
      };
      const auto term_at = at(term_words.front());
      const std::shared_ptr<const FoldedOwners> table_owners = folded_owners(table);
      // The first word of the first group that names a table, in all its
      // forms, when it is written after the term.
      std::unordered_set<std::string> named;
      const ModifierList& lists = *out.SVO_attribute_modifiers_lists;
      const auto first_group =
          std::find_if(lists.begin(), lists.end(), [](const ModifierItem& item) { return item.is_group(); });
      if (first_group != lists.end())
        for (const std::string& word : modifier_words(first_group->group())) {
          std::unordered_set<std::string> forms = owner_names_in_either_number({word}, synonyms_df);
          bool names_a_table = false;
          for (std::size_t i = 0; i < table.rows() && !names_a_table; ++i)
            names_a_table = folded_owner_is_named(*table_owners, i, forms);
          if (!names_a_table) continue;
          if (at(word) > term_at && term_at < static_cast<std::ptrdiff_t>(written.size())) named = std::move(forms);
          break;
        }
      const bool named_in_the_sentence = std::any_of(entities.begin(), entities.end(), [&](const std::string& e) {
        return named.count(lexicon::folded(e)) > 0;
      });
      if (!named.empty() && !named_in_the_sentence && !owner_is_named(selected, 0, named)) {
        Result r = matcher.determine_attributes_from_possible_attributes(
            rows_where(table,
                       [&](std::size_t i) { return type_ok(i) && folded_owner_is_named(*table_owners, i, named); }),
            attribute_name, 1.0);
        if (r.attribute_names_df.rows() > 0) {
          best = r.match_probability;
          selected = std::move(r.attribute_names_df);
        }
      }
    }

    // A name or label of several words written whole names its attribute
    // wherever it is: "el Nombre de la ciudad" is the city's name, not the
    // near "Ciudad" of the employees already in the sentence. (One word,
    // "status", is too common a word to reach beyond the sentence.)
    if (!options.find_exact_attribute_name && detail::split_words(attribute_name).size() >= 2 &&
        !names_whole(selected, attribute_name)) {
      Frame whole = schema_rows_named_whole(table, attribute_name, type_ok);
      // A key written whole in the tables that refer to it ("product code",
      // "customer number"): the term's leading words name the table it is
      // the key of, where the records named by it are one each, whether that
      // table writes the key whole or without its own name; a table the
      // sub-sentence names comes first still.
      const std::unordered_set<std::string> leading = owner_names_leading(attribute_name, synonyms_df);
      if (whole.rows() > 0 && !any_owner_named(whole, leading)) {
        Frame own = rows_named_after_their_owner(table, attribute_name, type_ok, synonyms_df);
        if (own.rows() > 0) whole = std::move(own);
      }
      if (whole.rows() > 0) {
        if (whole.rows() > 1) whole = owners_named_first(whole, leading);
        if (whole.rows() > 1 && SVO_sub_sentence) whole = owners_named_first(whole, *SVO_sub_sentence, synonyms_df);
        selected = std::move(whole);
        best = kExactMatchProbability;
      }
    }

    // "the 800 yard times" over yard_100 ... yard_800: a column of the family
    // the term names may already be selected by the term's word alone; the
    // one whose other words are written around the term is meant.
    const bool family_to_tell_apart = selected.rows() > 0 && has_modifier_words(out.SVO_attribute_modifiers_lists);
    const std::optional<std::vector<std::string>> term_forms =
        !options.find_exact_attribute_name && (selected.rows() == 0 || family_to_tell_apart)
            ? one_word_name_forms(attribute_name)
            : std::nullopt;
    if (term_forms && (selected.rows() == 0 || selected_by_the_term_word_alone(selected, *term_forms))) {
      const auto asks_of_its_own = [&](const std::string& word) {
        return is_keyword(word, options.locale, synonyms_df);
      };
      const auto names_records = [&](const std::string& word) { return names_entity_type(word, synonyms_df); };
      const auto summary_of = [&](const std::string& word) {
        return summary_named(word, options.locale, synonyms_df);
      };
      const std::vector<std::string> names = column_texts(table, "ENTITY_ATTR_NAME");
      const std::vector<std::string> owners = column_texts(table, "ENTITY_TYPE_NAME");
      const ModifierListPtr& modifiers = out.SVO_attribute_modifiers_lists;
      Frame around = rows_where(table, [&](std::size_t i) {
        return type_ok(i) && name_written_around(names[i], owners[i], *term_forms, modifiers, asks_of_its_own,
                                                 names_records, summary_of);
      });
      if (around.rows() > 1 && SVO_sub_sentence) around = owners_named_first(around, *SVO_sub_sentence, synonyms_df);
      if (around.rows() > 0) {
        const std::string name = detail::cell_text(around.at(0, "ENTITY_ATTR_NAME"));
        const WordsAround words = *name_written_around(name, detail::cell_text(around.at(0, "ENTITY_TYPE_NAME")),
                                                       *term_forms, modifiers, asks_of_its_own, names_records,
                                                       summary_of);
        const bool another_tables_own = words_around_name_the_tables_own_column(
            table, detail::cell_text(around.at(0, "ENTITY_TYPE_NAME")), words, *term_forms, synonyms_df);
        // A summary word of the name keeps asking for its summary where the
        // term's word names no other column of the table ("the total amount
        // of the orders" of total_amount: conversion/named_totals.cpp tells),
        // and where a column is named by the term itself ("the maximum
        // length" beside a column length); where the word names others too
        // ("hill_score" beside total_score for "the total score"), it only
        // tells the columns apart.
        const bool told_apart =
            (selected.rows() > 0 && !names_whole(selected, name)) ||
            columns_of_the_term_word(table, detail::cell_text(around.at(0, "ENTITY_TYPE_NAME")), *term_forms) > 1;
        if (!another_tables_own && (!words.holds_a_summary || (told_apart && !names_whole(table, attribute_name)))) {
          selected = around.filter([&](const RowRef& row) { return row["ENTITY_ATTR_NAME"] == Value(name); });
          best = options.match_probability_threshold;
          out.SVO_attribute_modifiers_lists = without_the_words_around(modifiers, words, names_records);
        }
      }
    }

    if (selected.rows() == 0 && term_forms && options.locale.substr(0, 2) == "en") {
      const std::vector<std::string> names = column_texts(table, "ENTITY_ATTR_NAME");
      const ModifierListPtr& modifiers = out.SVO_attribute_modifiers_lists;
      const std::string term(attribute_name);
      Frame spelled = rows_where(
          table, [&](std::size_t i) { return type_ok(i) && initials_written_before(names[i], term, modifiers); });
      if (spelled.rows() == 1) {
        const InitialsWritten taken =
            *initials_written_before(detail::cell_text(spelled.at(0, "ENTITY_ATTR_NAME")), term, modifiers);
        selected = std::move(spelled);
        best = options.match_probability_threshold;
        out.SVO_attribute_modifiers_lists = without_the_initials(modifiers, taken);
      }
    }

    // "the names of the novels" where the novels have a title and no name:
    // their title, not the name of another table joined to them. Names
    // written with a word of their own ("director names") are another's.
    const auto is_an_element_of_the_sub_sentence = [&] {
      if (!SVO_sub_sentence) return false;
      return std::any_of(SVO_sub_sentence->objects.begin(), SVO_sub_sentence->objects.end(), is_the_term) ||
             std::any_of(SVO_sub_sentence->subjects.begin(), SVO_sub_sentence->subjects.end(), is_the_term);
    };
    if (selected.rows() == 0 && !options.find_exact_attribute_name && is_an_element_of_the_sub_sentence()) {
      Frame title = title_named_as_the_records_name(sentence_rows, attribute_name);
      // "the film names": the names of the records the leading words name.
      const std::vector<std::string> words = detail::split_words(attribute_name);
      if (title.rows() == 0 && words.size() >= 2) {
        const std::unordered_set<std::string> owners = owner_names_leading(attribute_name, synonyms_df);
        const std::shared_ptr<const FoldedOwners> table_owners = folded_owners(table);
        const Frame owned = rows_where(
            table, [&](std::size_t i) { return type_ok(i) && folded_owner_is_named(*table_owners, i, owners); });
        title = title_named_as_the_records_name(owned, words.back());
      }
      if (title.rows() > 0) {
        selected = std::move(title);
        best = options.match_probability_threshold;
      }
    }

    // 5.4 the whole schema; of several owners of the attribute found, the
    // one a term of the sub-sentence names first ("the unit price of the
    // parcels" before the parcels are resolved).
    if (selected.rows() == 0 && !undecided) {
      // "the harbour name with the most fishing boats": of the entity
      // types the term's own words name, then of those the sub-sentence
      // names; a closer name of another table ("band name" for "the name of
      // the youngest musician") is no attribute of theirs.
      if (SVO_sub_sentence) {
        const std::unordered_set<std::string> leading = owner_names_leading(attribute_name, synonyms_df);
        const std::unordered_set<std::string> own = owner_names_in(out.SVO_attribute_modifiers_lists, synonyms_df);
        const std::unordered_set<std::string> named = owner_names_written(*SVO_sub_sentence, synonyms_df);
        std::shared_ptr<const FoldedOwners> table_owners;
        std::vector<Frame> named_owners_rows;
        for (const auto* owners : {&leading, &own, &named}) {
          if (selected.rows() > 0 || owners->empty()) continue;
          if (!table_owners) table_owners = folded_owners(table);
          const Frame rows = rows_where(
              table, [&](std::size_t i) { return type_ok(i) && folded_owner_is_named(*table_owners, i, *owners); });
          if (rows.rows() > 0) {
            auto found = matcher.determine_attributes_from_possible_attributes(rows, attribute_name, 1.0);
            // "the year of the repairs of the engines": where the first table
            // the of-phrase names keeps a like-named column beside the one
            // found in a table named later, the column is the first table's
            // own; the later one only leads to it.
            if (owners == &own && found.attribute_names_df.rows() > 0)
              for (const OwnerWord& word : owner_names_word_by_word(out.SVO_attribute_modifiers_lists, synonyms_df)) {
                const Frame first = rows_where(rows, [&](std::size_t i) { return owner_is_named(rows, i, word.names); });
                if (first.rows() == 0) continue;
                if (!written_after_of(SVO_sub_sentence->text, word.word)) break;
                const Frame& matched = found.attribute_names_df;
                Frame its_own = rows_where(matched, [&](std::size_t i) { return owner_is_named(matched, i, word.names); });
                if (its_own.rows() == 1 && matched.rows() > 1) {
                  found.attribute_names_df = std::move(its_own);
                } else if (its_own.rows() == 0 && matched.rows() == 1) {
                  const std::string column = detail::lower(detail::cell_text(matched.at(0, "ENTITY_ATTR_NAME")));
                  const Frame same = rows_where(first, [&](std::size_t i) {
                    return detail::lower(detail::cell_text(first.at(i, "ENTITY_ATTR_NAME"))) == column;
                  });
                  if (same.rows() == 1) {
                    auto own_column = matcher.determine_attributes_from_possible_attributes(same, attribute_name, 1.0);
                    if (own_column.attribute_names_df.rows() == 1 && own_column.match_probability >= found.match_probability)
                      found = std::move(own_column);
                  }
                }
                break;
              }
            take(std::move(found));
          }
          if (rows.rows() > 0 && owners != &leading) named_owners_rows.push_back(rows);
        }
        // "the names of the lifeboats" where no table the ask names has a
        // column of names: the column named as the records' table, or the
        // title of the records named ("the names of the novels"), not the name
        // of a table the ask never names. A table of named records any word of
        // the sentence names ("the names and the count of shows at each pier")
        // may be the one whose names are asked, found below.
        if (!named_owners_rows.empty() && selected.rows() == 0 && !undecided) {
          std::unordered_set<std::string> sentence_words;
          for (const std::string& w : detail::letter_digit_words(detail::lower(SVO_sub_sentence->text)))
            sentence_words.insert(lexicon::folded(w));
          if (!table_owners) table_owners = folded_owners(table);
          const bool a_named_table_has_names =
              rows_where(table, [&](std::size_t i) {
                return type_ok(i) && folded_owner_is_named(*table_owners, i, sentence_words) &&
                       schema_loader::names_its_records(detail::cell_text(table.at(i, "ENTITY_ATTR_NAME")));
              }).rows() > 0;
          for (const Frame& rows : named_owners_rows) {
            if (selected.rows() > 0) break;
            Frame title = column_called_as_its_table(rows, attribute_name);
            if (title.rows() == 0 && !a_named_table_has_names) title = title_named_as_the_records_name(rows, attribute_name);
            if (title.rows() > 0) {
              selected = std::move(title);
              best = options.match_probability_threshold;
            }
          }
        }
      }
      if (selected.rows() == 0) {
        // Every type asked: the table itself, no copy of it.
        const Frame typed_rows = all_types ? Frame() : rows_where(table, type_ok);
        take(matcher.determine_attributes_from_possible_attributes(all_types ? table : typed_rows, attribute_name, 1.0));
      }
      if (selected.rows() > 1 && SVO_sub_sentence)
        selected = owners_named_first(selected, *SVO_sub_sentence, synonyms_df);
    }

    // 5.5 meaning, within the sentence's entity types and the subject.
    if (selected.rows() == 0 && !undecided && options.use_semantic_matching &&
        semantic_fallback::semantic_matching_is_enabled()) {
      std::vector<std::string> scope = entities;
      if (!is_blank_name(schema_subject_name)) scope.emplace_back(schema_subject_name);
      if (!scope.empty()) {
        const Frame scope_rows = rows_where(table, [&](std::size_t i) { return type_ok(i) && owned_by(i, scope); });
        const auto matches = semantic_fallback::find_semantic_attribute_matches(Value(std::string(attribute_name)),
                                                                                &scope_rows, synonyms_df.get());
        if (!matches.empty()) {
          const auto position = scope_rows.position_of_label(matches.front().row_label);
          if (position) {
            selected = scope_rows.take({*position});
            best = static_cast<double>(matches.front().match_probability);
            hostkit::pn_log(2, {"Found semantic similarity match for attribute:", attribute_name, "with:",
                                detail::cell_text(selected.at(0, "ENTITY_ATTR_NAME")), "with match_probability:",
                                detail::number_text(best)});
          }
        }
      }
    }
  }

  // 6. One record per selected row; the one at the asked position is kept.
  if (schema_entity_attributes)
    selected = own_key_first(selected, attribute_name, *schema_entity_attributes,
                             SVO_sub_sentence ? std::string_view(SVO_sub_sentence->text) : std::string_view(options.ask_text));
  std::vector<schema_attribute_class> records;
  for (std::size_t i = 0; i < selected.rows(); ++i) {
    const std::string owner = detail::cell_text(selected.at(i, "ENTITY_TYPE_NAME"));
    const std::string name = detail::cell_text(selected.at(i, "ENTITY_ATTR_NAME"));
    records.push_back({.schema_attribute_name = name,
                       .schema_attribute_var_name = detail::upper(owner) + "_" + detail::upper(name),
                       .schema_attribute_label = detail::cell_text(selected.at(i, "ENTITY_ATTR_NAME_LOCALE")),
                       .schema_attribute_subject_name = owner,
                       .schema_attribute_subject_var_name = detail::upper(owner),
                       .schema_attribute_modifiers = out.SVO_attribute_modifiers_lists,
                       .match_probability = MatchProbability(best),
                       .svo_name = std::string(attribute_name)});
    last_attribute_name = name;
  }
  if (!records.empty()) {
    const std::size_t keep = std::min(records.size() - 1, options.schema_attribute_max_row_to_select);
    out.schema_attributes.push_back(std::move(records[keep]));
    out.match_probability = best;
    // 7. The term's keyword and value words join the element's first group.
    add_modifier_words(out.schema_attributes.front(), attribute_name, schema_entity_attributes, options.locale,
                       synonyms_df);
    out.SVO_attribute_modifiers_lists = out.schema_attributes.front().schema_attribute_modifiers;
  }

  const std::string rule(kLogRuleWidth, '_');
  detail::log_lines(
      1, {"", rule,
          "schema_attribute_name determined for <" + detail::lower(attribute_name) + "> : <" + last_attribute_name +
              "> for schema_attribute_subject_name:<" + std::string(schema_subject_name) + ">",
          "Determined attribute as Subj: <" + std::string(schema_subject_name) + ">",
          detail::line({"schema_attributes:", records_repr(out.schema_attributes)}),
          detail::line({"SVO_attribute_modifiers_lists:", modifier_list_repr(out.SVO_attribute_modifiers_lists)}),
          detail::line({"match_probability:", detail::number_text(out.match_probability)}), rule, ""});
  return out;
}

}  // namespace zembrota::sro_query_builder
