// A value the ask puts between quotation marks is compared with a column of
// text, whatever the parse made of it: "whose home port is not 'Old Quay'",
// "whose names are not 'Ines Roux'", "the head keeper is not 'Olaf'",
// "whose codes hold the substring 'Ka'", "cuyo nombre no es 'Ana'".
//
// The column is the one the words right before the value name (past the
// words that link them: "is", "are", "named", "equal to"); else, for a value
// matched whole, the one column of the sentence's records whose stored
// values hold it (of the table the words name, when they name one: "the
// entrant 'X'"). "Named" or "titled" after a table's word points at that
// table's name or title column ("the truck named 'X'", though the table's word
// is part of "truck_type" too); a preposition after a column's name ("their
// codes in 'X'") points at the one column storing the value when
// the named one does not. The words between say how: "not", "other than",
// "except" negate; "contain", "substring", "the word" match a part. A part
// is matched only in a column the words name: stored values tell nothing of
// parts.
//
// Each value becomes one condition group on the column's record ("not",
// "Olaf"), and its words leave the groups of the other records, where they
// would be compared with other columns or with the records themselves.
#include <algorithm>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/quoted_text.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;

// One quoted value: its tokens [first, last] and its text as written.
struct QuotedValue {
  std::size_t first = 0, last = 0;
  std::string text;
};

std::string trimmed(std::string_view text) {
  const auto from = text.find_first_not_of(" \t");
  if (from == std::string_view::npos) return {};
  return std::string(text.substr(from, text.find_last_not_of(" \t") - from + 1));
}

std::vector<QuotedValue> quoted_values(const std::string& text, const std::vector<AskToken>& tokens) {
  std::vector<std::size_t> at(tokens.size(), std::string::npos);
  std::size_t cursor = 0;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    const std::size_t found = text.find(tokens[k].text, cursor);
    if (found == std::string::npos) continue;
    at[k] = found;
    cursor = found + tokens[k].text.size();
  }
  std::vector<QuotedValue> out;
  for (const auto& [from, to] : quoted_text::quoted_spans(text)) {
    QuotedValue value{.text = trimmed(std::string_view(text).substr(from, to - from))};
    bool any = false;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
      if (at[k] == std::string::npos || at[k] < from || at[k] + tokens[k].text.size() > to) continue;
      if (!any) value.first = k;
      value.last = k;
      any = true;
    }
    if (any && !value.text.empty()) out.push_back(std::move(value));
  }
  return out;
}

// "whose name starts with C", "ending with son": a value written bare right
// after a phrase of where a text starts or ends, as the ask's last word (or
// its clause's), is the text compared as if it were quoted; a period the
// tokenizer kept on the ask's last word ("C.") is no part of it. A
// phrase of a part anywhere ("containing") takes a single character so
// ("has the letter s"), else quoted values only: a bare word after it may
// name what is contained ("containing milk").
std::vector<QuotedValue> bare_pattern_values(const ConversionState& state, const std::vector<AskToken>& tokens) {
  std::vector<QuotedValue> out;
  const auto kept_reading = sentence_reading(state);
  const reading::AskReading& read = *kept_reading;
  if (read.words.size() != tokens.size()) return out;
  for (const reading::Demand* d : read.of_kind(reading::Construct::Pattern)) {
    const bool contains = d->pattern == reading::PatternKind::Contains;
    // "has the letter a": the reading takes a bare "a" for an article.
    const bool bare_letter = contains && d->values.empty() && d->words.last + 1 < tokens.size() &&
                             detail::is_one_character(tokens[d->words.last + 1].text);
    if (d->values.size() != 1 && !bare_letter) continue;
    if (!bare_letter) {
      const reading::WrittenValue& v = d->values.front();
      if (v.kind == reading::WrittenValue::Kind::Quoted || v.span.first != v.span.last) continue;
    }
    const std::size_t k = bare_letter ? d->words.last + 1 : d->values.front().span.first, next = k + 1;
    if (contains && !detail::is_one_character(tokens[k].text)) continue;
    // Right after the phrase: a word between ("the letter C") may be what
    // the ask names, not the text.
    if (k != d->words.last + 1) continue;
    const bool ends_its_clause = next >= tokens.size() || tokens[next].pos == "PUNCT" || tokens[next].pos == "CCONJ";
    if (!ends_its_clause || tokens[k].quoted) continue;
    std::string text = tokens[k].text;
    if (next >= tokens.size() && text.size() > 1 && text.back() == '.') text.pop_back();
    if (std::none_of(text.begin(), text.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; })) continue;
    out.push_back({.first = k, .last = k, .text = text});
  }
  return out;
}

// How the words before a value compare it.
struct HowCompared {
  bool negated = false;
  bool part = false;  // matched as a part of the stored text
  reading::PatternKind where = reading::PatternKind::Contains;  // the part of the text matched
  std::size_t first = 0;  // the first of those words (the value's first token when none)
};

// What the construct vocabulary reads among the words before a value: a
// negation ("not", "except", "other than", "distinto de") or a part of the
// text ("contains", "the word", "starts with", "termina en"), by the phrase
// that covers a word.
class ComparingWords {
 public:
  ComparingWords(const std::vector<AskToken>& tokens, std::string_view locale)
      : vocabulary_(reading::Vocabulary::of(locale)) {
    for (const AskToken& t : tokens) lowered_.push_back(t.lower);
  }

  bool negates(std::size_t k) const {
    return covering(k, [](const reading::VocabularyRow& row) {
      return row.construct == reading::Construct::Negation ||
             (row.construct == reading::Construct::Comparison && row.words.size() > 1 &&
              reading::compare_value(row) == reading::CompareOp::Ne);
    });
  }

  // The place of the text a phrase of a part says, or none.
  std::optional<reading::PatternKind> part(std::size_t k) const {
    const reading::VocabularyRow* row =
        covering(k, [](const reading::VocabularyRow& r) { return r.construct == reading::Construct::Pattern; });
    if (!row) return std::nullopt;
    return reading::pattern_kind_named(row->value).value_or(reading::PatternKind::Contains);
  }

  bool says_how(std::size_t k) const { return negates(k) || part(k).has_value(); }

 private:
  template <typename Wanted>
  const reading::VocabularyRow* covering(std::size_t k, Wanted wanted) const {
    constexpr std::size_t kLongestPhrase = 4;
    for (std::size_t from = k + 1; from-- > 0 && k - from < kLongestPhrase;)
      for (const reading::VocabularyRow* row : vocabulary_->phrases_at(lowered_, from))
        if (from + row->words.size() > k && wanted(*row)) return row;
    return nullptr;
  }

  std::shared_ptr<const reading::Vocabulary> vocabulary_;
  std::vector<std::string> lowered_;
};

bool is_linking_word(const ConditionReading& reading, const AskToken& t) {
  const std::string_view locale = reading.run.locale;
  return reading.is_link(t) || reading::naming_kind(locale, t.lower) ||
         is_word_of_class(locale, WordClass::Copula, t.lower) ||
         reading::either_language_value(reading::Construct::Equating, t.lower);
}

bool is_word(const AskToken& t) {
  return std::any_of(t.text.begin(), t.text.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
}

// The words between the value and the name of its column, backwards: link
// words, negations and the words of a part.
HowCompared how_compared(const ConditionReading& reading, const QuotedValue& value) {
  HowCompared how{.first = value.first};
  const std::vector<AskToken>& tokens = reading.tokens;
  const ComparingWords comparing(tokens, reading.run.locale);
  std::size_t k = value.first;
  int read = 0;
  while (k > 0 && read < 6) {
    const AskToken& t = tokens[k - 1];
    // The value's opening mark stands between it and its column's name.
    if (!is_word(t)) {
      how.first = --k;
      continue;
    }
    if (t.quoted) break;
    if (comparing.negates(k - 1)) {
      how.negated = true;
    } else if (const auto where = comparing.part(k - 1)) {
      how.part = true;
      if (*where != reading::PatternKind::Contains) how.where = *where;
    } else if (!is_linking_word(reading, t)) {
      break;
    }
    --k;
    ++read;
    how.first = k;
  }
  return how;
}

// "harbours that are not in country 'X'", "a peak that doesn't lie in
// range 'X'": a negation said of the verb before the column's
// name (past its articles, prepositions and the verb itself) negates the
// comparison, where the sentence's records are those of one table, each
// row one record, so that a row not holding the value is a record that does
// not. The position of such a negation before `named`; none when there is none.
std::optional<std::size_t> negation_before_the_name(const ConditionReading& reading, const Span& named) {
  if (named.empty() || sentence_entity_types(reading.run).size() != 1) return std::nullopt;
  const std::vector<AskToken>& tokens = reading.tokens;
  const ComparingWords comparing(tokens, reading.run.locale);
  constexpr int kWordsBetween = 4;
  bool verb = false;
  std::size_t k = named.front();
  for (int read = 0; k > 0 && read < kWordsBetween; ++read) {
    const AskToken& t = tokens[--k];
    if (t.quoted) return std::nullopt;
    if (comparing.negates(k)) return k;
    if (t.pos == "DET" || t.pos == "ADP" || t.pos == "AUX") continue;
    if (t.pos != "VERB" || verb) return std::nullopt;
    verb = true;
  }
  return std::nullopt;
}

// The text columns of the sentence's records whose stored values hold the
// value whole, of `only_entity_type` when given.
std::vector<schema_attribute_class> columns_storing(const ConversionRun& run, const std::string& value,
                                                    const std::string& only_entity_type) {
  std::vector<schema_attribute_class> out;
  const auto& connector = run.state.DbConnector_entity_element;
  if (!connector || data_substrate::_is_local_connector(connector)) return out;
  const std::shared_ptr<const schema_loader::ValueIndex> index = schema_loader::value_index_for(*connector);
  if (!index) return out;
  for (const schema_loader::ValueHit& hit : index->find(value)) {
    const schema_loader::IndexedColumn& c = index->columns()[hit.column];
    if (!only_entity_type.empty() && c.entity_type_name != only_entity_type) continue;
    if (only_entity_type.empty() && !in_sentence(run, c.entity_type_name)) continue;
    const std::optional<schema_attribute_class> record = attribute_record(run, c.entity_type_name, c.attribute_name);
    if (record && std::none_of(out.begin(), out.end(), [&](const schema_attribute_class& o) {
          return same_attribute(o, *record);
        }))
      out.push_back(*record);
  }
  return out;
}

// The entity type of the sentence a word names ("entrant").
std::string entity_type_named(const ConditionReading& reading, const Span& span) {
  if (span.empty() || !reading.names_table(reading.tokens[span.back()])) return "";
  const AskToken& t = reading.tokens[span.back()];
  for (const schema_entity_type_class* type : sentence_entity_types(reading.run)) {
    const std::vector<std::string> name = detail::letter_digit_words(type->svo_name);
    if (!name.empty() && (name.back() == t.lower || name.back() == t.lemma)) return type->schema_entity_type_name;
  }
  return "";
}

struct PlacedValue {
  schema_attribute_class record;
  QuotedValue value;
  HowCompared how;
  Span name_words;
};

// True when a preposition links the column's name and the value ("their
// codes in 'X'", "depots that are in 'X'"), with no word saying the
// value is the column's ("named", "equal to", "is 'X'").
bool only_a_preposition_between(const ConditionReading& reading, const Span& named, const QuotedValue& value) {
  bool preposition = false;
  for (std::size_t k = named.back() + 1; k < value.first; ++k) {
    const AskToken& t = reading.tokens[k];
    if (!is_word(t)) continue;
    if (t.pos == "ADP") {
      preposition = true;
      continue;
    }
    const std::string* linking = reading::either_language_value(reading::Construct::LinkingLemma, t.lemma);
    if ((linking && *linking == reading::kLinksBeing) || t.pos == "PRON") continue;
    return false;
  }
  return preposition;
}

// The one text column of the sentence's records that stores the value whole,
// when the named column does not.
std::optional<schema_attribute_class> the_column_storing_instead(const ConversionRun& run,
                                                                 const schema_attribute_class& named,
                                                                 const std::string& value) {
  const std::vector<schema_attribute_class> storing = columns_storing(run, value, "");
  if (storing.size() != 1 || same_attribute(storing.front(), named) || !holds_text(run, storing.front()))
    return std::nullopt;
  return storing.front();
}

// The word that gives the records' name between the table's word and the
// value ("the truck named 'X'", "a film titled 'X'", "el camión llamado 'X'"):
// the name word of the column it points at, or "" for none.
std::string naming_word_between(const ConditionReading& reading, const Span& named, const QuotedValue& value) {
  for (std::size_t k = named.back() + 1; k < value.first; ++k) {
    if (auto kind = reading::naming_kind(reading.run.locale, reading.tokens[k].lower)) return *kind;
  }
  return "";
}

// The one text column of the entity type whose name holds the word ("name",
// "truck_name"); the column named by the word alone when there are several.
std::optional<schema_attribute_class> naming_column(const ConversionRun& run, const std::string& entity_type,
                                                    const std::string& word) {
  const Frame& attributes = *run.state.schema_entity_attributes;
  std::vector<schema_attribute_class> found;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != entity_type) continue;
    const std::string name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"));
    // The words as the name is read ("PortName": port, name).
    std::vector<std::string> words;
    for (const std::string& w : schema_loader::read_name(name).singular_words) words.push_back(detail::lower(w));
    if (std::find(words.begin(), words.end(), word) == words.end()) continue;
    if (auto record = attribute_record(run, entity_type, name); record && holds_text(run, *record)) {
      if (words.size() == 1) return record;
      found.push_back(std::move(*record));
    }
  }
  if (found.size() != 1) return std::nullopt;
  return std::move(found.front());
}

// The one entity type whose table the span's last word names, in the
// sentence or not ("the truck" of "the load of the truck named 'X'", read
// before its records joined the sentence).
std::string table_named(const ConditionReading& reading, const Span& span) {
  if (const std::string in_sentence = entity_type_named(reading, span); !in_sentence.empty()) return in_sentence;
  if (span.empty() || !reading.naming) return "";
  std::string found;
  for (const accounting::NamedElement& e : reading.naming->named_by(reading.tokens[span.back()].text)) {
    if (!e.column.empty()) continue;
    for (const auto& [entity_type, table] : reading.naming->tables())
      if (table == e.table) {
        if (!found.empty() && found != entity_type) return "";
        found = entity_type;
      }
  }
  return found;
}

std::optional<PlacedValue> place(const ConditionReading& reading, const QuotedValue& value) {
  const ConversionRun& run = reading.run;
  PlacedValue placed{.value = value, .how = how_compared(reading, value)};
  const Span named = reading.words_before(placed.how.first);
  // "the truck named 'X'": the records' name, whatever other column the
  // table's word is part of ("truck_type").
  if (!named.empty() && !placed.how.part)
    if (const std::string word = naming_word_between(reading, named, value); !word.empty())
      if (const std::string table = table_named(reading, named); !table.empty())
        if (auto column = naming_column(run, table, word)) {
          placed.record = std::move(*column);
          placed.name_words = named;
          return placed;
        }
  if (!named.empty()) {
    const std::optional<schema_attribute_class> attribute = attribute_named(run, reading.text_of(named));
    if (attribute && holds_text(run, *attribute) && reading.names_attribute(named, *attribute)) {
      // "their codes in 'X'": a place the records are in, not a
      // value of the column named before it, when another column stores it
      // and the named one does not.
      if (!placed.how.part && only_a_preposition_between(reading, named, value))
        if (auto instead = the_column_storing_instead(run, *attribute, value.text)) {
          placed.record = std::move(*instead);
          return placed;
        }
      placed.record = *attribute;
      placed.name_words = named;
      if (!placed.how.negated)
        if (const std::optional<std::size_t> negation = negation_before_the_name(reading, named)) {
          placed.how.negated = true;
          placed.how.first = *negation;
        }
      return placed;
    }
  }
  // "ports starting with 'S'", "wards ending in 'ia'": a start or an end
  // said right after the records' noun is one of their name.
  if (placed.how.part && placed.how.where != reading::PatternKind::Contains && !named.empty() &&
      named.back() + 1 == placed.how.first)
    if (const std::string table = table_named(reading, named); !table.empty())
      if (auto column = naming_column(run, table, "name")) {
        placed.record = std::move(*column);
        placed.name_words = named;
        return placed;
      }
  if (placed.how.part) return std::nullopt;
  const std::vector<schema_attribute_class> storing = columns_storing(run, value.text, entity_type_named(reading, named));
  if (storing.size() != 1 || !holds_text(run, storing.front())) return std::nullopt;
  placed.record = storing.front();
  if (!entity_type_named(reading, named).empty()) placed.name_words = named;
  return placed;
}

std::vector<std::string> value_words(const std::string& text) { return detail::split_words(detail::lower(text)); }

// The reader already compares the value with the column, as the words say.
bool already_compared(const ConversionRun& run, const PlacedValue& placed) {
  const std::vector<std::string> wanted = value_words(placed.value.text);
  for (const Element& e : *run.sentence_schema_attributes) {
    const schema_attribute_class* attribute = e.attribute();
    if (!attribute || !same_attribute(*attribute, placed.record)) continue;
    for (const std::vector<std::string>& words : words_of_groups(*attribute)) {
      std::vector<std::string> lowered;
      for (const std::string& w : words) lowered.push_back(detail::lower(w));
      const bool holds = std::all_of(wanted.begin(), wanted.end(), [&](const std::string& w) {
        return std::find(lowered.begin(), lowered.end(), w) != lowered.end();
      });
      if (!holds) continue;
      bool negated = false, part = false;
      reading::PatternKind where = reading::PatternKind::Contains;
      for (const std::string& w : lowered) {
        const auto found = identify_keywords(run.locale, w,
                                             {.match_probability_threshold = 90,
                                              .include_keyword_types = {"comparison_operand"},
                                              .synonyms_df = run.synonyms_df});
        const std::string keyword = detail::lower(found.keywords);
        negated = negated || is_negation_term(keyword);
        const std::optional<reading::PatternKind> pattern = pattern_term_kind(keyword);
        part = part || pattern.has_value();
        if (pattern && *pattern != reading::PatternKind::Contains) where = *pattern;
      }
      if (negated == placed.how.negated && part == placed.how.part && where == placed.how.where) return true;
    }
  }
  return false;
}

std::vector<std::string> condition_words(const ConversionRun& run, const PlacedValue& placed) {
  std::vector<std::string> words;
  if (placed.how.negated) words.push_back(first_synonym_of_term(run.synonyms_df, "comparison_operand", "not"));
  if (placed.how.part)
    words.push_back(first_synonym_of_term(run.synonyms_df, "comparison_operand", std::string(pattern_term(placed.how.where))));
  words.push_back(placed.value.text);
  return words;
}

// "named 'X'" compared with a name column, "titled 'X'" with a title
// column: the word says which column the value is compared with.
bool names_the_compared_column(const PlacedValue& p, const AskToken& t) {
  const std::vector<std::string> words = detail::letter_digit_words(p.record.schema_attribute_name);
  auto holds = [&](const char* w) { return std::find(words.begin(), words.end(), w) != words.end(); };
  const std::optional<std::string> kind = reading::naming_kind("", t.lower);
  return kind && holds(kind->c_str());
}

// The entry with its groups copied too: groups are shared, and changed in place.
ModifierItem copied(const ModifierItem& item) {
  if (!item.is_group()) return item;
  auto group = std::make_shared<ModifierList>();
  for (const ModifierItem& entry : *item.group()) group->push_back(copied(entry));
  return ModifierItem(std::move(group));
}

// "the record 'Let There Be Blues'": a word of the quoted value found a
// record of its own too ("Blues", a style). Its words now belong to the value: an
// object record whose words were all of it, that no word outside the quotes
// names and that no value is compared on, is no part of the ask, and it goes
// with its attributes and the relations that join it.
void drop_records_named_only_inside_quotes(ConversionRun& run, const ConditionReading& reading,
                                           const std::set<std::string>& held_words_before,
                                           const std::vector<PlacedValue>& placed,
                                           const std::vector<PlacedValue>& compared) {
  const std::set<std::string> holding_words = object_types_holding_words(run);
  for (const std::string& entity_type : held_words_before) {
    if (holding_words.count(entity_type)) continue;
    const auto compared_on = [&](const PlacedValue& p) { return p.record.schema_attribute_subject_name == entity_type; };
    if (std::any_of(placed.begin(), placed.end(), compared_on) ||
        std::any_of(compared.begin(), compared.end(), compared_on))
      continue;
    const std::string table = detail::lower(entity_type);
    const bool named_outside = std::any_of(reading.tokens.begin(), reading.tokens.end(), [&](const AskToken& t) {
      if (t.quoted) return false;
      const std::vector<accounting::NamedElement> named = reading.naming->named_by(t.lower);
      return std::any_of(named.begin(), named.end(),
                         [&](const accounting::NamedElement& e) { return detail::lower(e.table) == table; });
    });
    if (named_outside) continue;
    hostkit::pn_log(1, {"Leaves out", entity_type + ": only words of a quoted value named it"});
    drop_object_entity_type(run, entity_type);
  }
}

}  // namespace

void read_quoted_values(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  std::vector<QuotedValue> values = quoted_values(run.state.original_sentence_text, tokens);
  for (QuotedValue& bare : bare_pattern_values(run.state, tokens)) values.push_back(std::move(bare));
  if (values.empty()) return;
  const ConditionReading reading{run, tokens, sentence_schema_naming(run.state)};
  // A value the reader already compares with its column is not compared
  // again, but its words leave the other records all the same.
  std::vector<PlacedValue> placed, compared;
  for (const QuotedValue& value : values)
    if (auto p = place(reading, value)) (already_compared(run, *p) ? compared : placed).push_back(std::move(*p));
  if (placed.empty() && compared.empty()) return;
  const ComparingWords comparing(tokens, run.locale);
  std::set<std::string> words, names;
  for (const std::vector<PlacedValue>* list : {&placed, &compared})
  for (const PlacedValue& p : *list) {
    for (std::size_t k = p.how.first; k < p.value.first; ++k)
      if (comparing.says_how(k) || names_the_compared_column(p, tokens[k])) words.insert(tokens[k].lower);
    for (const std::string& w : value_words(p.value.text)) words.insert(w);
    for (std::size_t k : p.name_words) names.insert(tokens[k].lower);
  }
  // The records already comparing a value keep their groups as they were.
  std::vector<std::pair<schema_attribute_class*, ModifierList>> kept_groups;
  for (Element& e : *run.sentence_schema_attributes)
    if (schema_attribute_class* attribute = e.attribute(); attribute && attribute->schema_attribute_modifiers)
      for (const PlacedValue& p : compared)
        if (same_attribute(*attribute, p.record)) {
          ModifierList copy;
          for (const ModifierItem& item : *attribute->schema_attribute_modifiers) copy.push_back(copied(item));
          kept_groups.emplace_back(attribute, std::move(copy));
          break;
        }
  const std::set<std::string> holding_words = object_types_holding_words(run);
  forget_condition_words(run, words, names);
  forget_unmatched_terms(run, words, names);
  for (auto& [attribute, groups] : kept_groups)
    attribute->schema_attribute_modifiers = std::make_shared<ModifierList>(std::move(groups));
  // After the kept groups are back: it takes records out of the lists they point into.
  drop_records_named_only_inside_quotes(run, reading, holding_words, placed, compared);
  for (const PlacedValue& p : placed) {
    for (std::size_t k = p.how.first; k < p.value.first; ++k)
      if (comparing.part(k) || names_the_compared_column(p, tokens[k]))
        run.state.words_read_as_conditions.insert(tokens[k].lower);
    // A bare value's own word ("C." of "starts with C") is the compared text.
    if (!tokens[p.value.first].quoted) run.state.words_read_as_conditions.insert(tokens[p.value.first].lower);
    const std::vector<std::string> condition = condition_words(run, p);
    // The operator's words the condition carries are read, though no
    // command writes them ("starts with").
    for (std::size_t k = 0; k + 1 < condition.size(); ++k)
      for (const std::string& w : detail::split_words(detail::lower(condition[k])))
        run.state.words_read_as_conditions.insert(w);
    attach_condition(run, p.record, new_modifier_group(condition));
    hostkit::pn_log(1, {"Compares", p.record.schema_attribute_subject_name + "." + p.record.schema_attribute_name,
                        "with the quoted", p.value.text});
  }
}

}  // namespace zembrota::sro_query_builder::conversion_detail

