// The accounting of an ask against the statements a candidate composed for
// it: what the conversion state knows (the ask's parse, the candidate's
// schema and stored values, the element records and the words the
// conversion read itself) handed to accounting/ask_accounting.
#include <algorithm>
#include <map>
#include <mutex>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/derived_files.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_accounting.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/demands_met.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/reading/ask_reading.h"
#include "modules/nlp/native_road/sro_query_builder/relations/flag_states.h"
#include "modules/nlp/native_road/sro_query_builder/relations/missing_values.h"
#include "modules/nlp/native_road/sro_query_builder/value_search_budget.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/data_substrate/dates.h"

namespace zembrota::sro_query_builder {
namespace {

namespace ac = accounting;

// Where the naming of a schema kept per version is kept on disk: by the keys
// of its tables and of its vocabulary (schema_loader/derived_files.h).
schema_loader::DerivationKey naming_key(const TableRef& entity_types, const AttributeTable& attributes,
                                        const SynonymsTable& vocabulary, const std::string& locale) {
  const schema_loader::DerivationKey schema = schema_loader::derivation_key(attributes.get());
  const schema_loader::DerivationKey types = schema_loader::derivation_key(entity_types.get());
  const schema_loader::DerivationKey words =
      vocabulary ? schema_loader::derivation_key(vocabulary.get()) : schema_loader::DerivationKey{"-", "none"};
  if (schema.empty() || types.key != schema.key || words.empty()) return {};
  return schema.with("naming\n" + locale + "\n" + words.key);
}

// The naming of a schema is read once for as long as its tables live: the
// schema loader hands every ask of a database the same tables.
// The text in lower case, without outer blanks and with one blank between
// its words.
std::string words_of_text(const std::string& text) {
  std::string out;
  for (const std::string& word : detail::split_words(detail::lower(text))) out += (out.empty() ? "" : " ") + word;
  return out;
}

// The text without the definite article that opens it ("la rioja" ->
// "rioja", "the hague" -> "hague"); empty when it opens with none or is the
// article alone. Articles of either language count: stored values are not
// always in the ask's. A preposition stays: "at Leeds" (an away match) is
// another value than "Leeds".
std::string without_an_opening_article(const std::string& words) {
  static const auto english = reading::Vocabulary::of("en");
  static const auto castilian = reading::Vocabulary::of("es");
  const std::size_t blank = words.find(' ');
  if (blank == std::string::npos) return {};
  const std::string first = words.substr(0, blank);
  if (!english->is(reading::Construct::Definite, first) && !castilian->is(reading::Construct::Definite, first))
    return {};
  return words.substr(blank + 1);
}

// "La Rioja" beside "Rioja": the column keeps the compared text also with an
// article before it, or without the one it opens with. A comparison with
// one leaves the rows of the other out.
bool stores_it_with_an_article_before(const schema_loader::ValueIndex& index, std::size_t column,
                                           const std::string& text) {
  const std::string wanted = words_of_text(text);
  if (wanted.empty()) return false;
  const std::string shorter = without_an_opening_article(wanted);
  bool as_compared = false, other = false;
  for (const std::string& value : index.values_of(column)) {
    const std::string words = words_of_text(value);
    if (words == wanted) as_compared = true;
    else if ((!shorter.empty() && words == shorter) || without_an_opening_article(words) == wanted) other = true;
  }
  return as_compared && other;
}

// Some value the column keeps is kept as well with an article before it.
bool keeps_a_value_with_an_article_before(const schema_loader::ValueIndex& index, std::size_t column) {
  std::set<std::string> kept;
  for (const std::string& value : index.values_of(column)) kept.insert(words_of_text(value));
  return std::any_of(kept.begin(), kept.end(), [&](const std::string& words) {
    const std::string shorter = without_an_opening_article(words);
    return !shorter.empty() && kept.count(shorter) > 0;
  });
}

std::shared_ptr<const ac::SchemaNaming> naming_of(const TableRef& entity_types, const AttributeTable& attributes,
                                                  const SynonymsTable& vocabulary, const std::string& locale) {
  struct Entry {
    std::weak_ptr<const Frame> types, attributes, vocabulary;
    std::string locale;
    std::shared_ptr<const ac::SchemaNaming> naming;
  };
  static std::mutex mutex;
  static std::vector<Entry> entries;
  std::lock_guard lock(mutex);
  for (const Entry& e : entries)
    if (e.locale == locale && e.types.lock() == entity_types && e.attributes.lock() == attributes &&
        e.vocabulary.lock() == vocabulary)
      return e.naming;
  auto naming = schema_loader::derived_through_disk<std::shared_ptr<const ac::SchemaNaming>>(
      "naming", naming_key(entity_types, attributes, vocabulary, locale),
      [&] { return std::make_shared<const ac::SchemaNaming>(entity_types.get(), *attributes, vocabulary.get(), locale); },
      [](const std::string& bytes) { return ac::SchemaNaming::from_form(bytes); },
      [](const std::shared_ptr<const ac::SchemaNaming>& built) { return built->form(); });
  std::erase_if(entries, [](const Entry& e) { return e.attributes.expired() || e.vocabulary.expired(); });
  if (entries.size() >= 32) entries.erase(entries.begin());
  entries.push_back({entity_types, attributes, vocabulary, locale, naming});
  return naming;
}

}  // namespace

std::shared_ptr<const ac::SchemaNaming> sentence_schema_naming(const ConversionState& state) {
  if (!state.schema_entity_attributes) return nullptr;
  const SynonymsTable synonyms = state.candidate_synonyms_df ? state.candidate_synonyms_df : state.synonyms_df;
  return naming_of(state.schema_entity_types, state.schema_entity_attributes, synonyms, state.locale);
}

namespace {

// Words that start the next of several things a sentence asks in turn
// ("list them, then count them"; "muéstralos y luego cuéntalos"). "Después
// de", "después del" place something in time ("pagados después del día 5").
bool starts_next_request(const std::vector<ac::AskToken>& tokens, std::size_t i) {
  const std::string& w = tokens[i].lower;
  if (w == ";") return true;
  bool starts = false;
  for (const std::string_view language : {"en", "es"}) {
    const std::string* next_request = reading::construct_file_value(language, reading::Construct::NextRequest, w);
    if (!next_request) continue;
    // A genitive of the word's language after it places it in time.
    starts = *next_request != reading::kUnlessTimed || i + 1 >= tokens.size() ||
             !reading::construct_file_value(language, reading::Construct::Of, tokens[i + 1].lower);
    break;
  }
  if (!starts) return false;
  // "and then by date" goes on with the same request: a request of its own
  // has a verb.
  return std::any_of(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1, tokens.end(),
                     [](const ac::AskToken& t) { return t.pos == "VERB" || t.pos == "AUX"; });
}

// The part of the sentence a main sub-sentence reads when the sentence asks
// for several things in turn: from the request word before its verb to the
// next one. Its words [first, last).
std::pair<std::size_t, std::size_t> part_of_verb(const std::vector<ac::AskToken>& tokens,
                                                 std::optional<std::size_t> verb) {
  std::size_t first = 0, last = tokens.size();
  if (!verb || *verb >= tokens.size()) return {first, last};
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (!starts_next_request(tokens, i)) continue;
    if (i <= *verb) first = i + 1;
    else if (i < last) last = i;
  }
  return {first, last};
}

}  // namespace

namespace {

std::vector<ac::AskToken> tokens_of_parse(const langpipe::Doc& doc) {
  std::vector<ac::AskToken> out;
  out.reserve(static_cast<std::size_t>(doc.size()));
  for (int32_t i = 0; i < doc.size(); ++i) {
    const langpipe::Token t = doc[i];
    const std::string text(t.text());
    const std::string lower = detail::lower(text);
    const std::string lemma = t.lemma_().empty() ? lower : detail::lower(t.lemma_());
    out.push_back({text, lower, lemma, t.pos_(), t.tag_(), false});
  }
  ac::mark_quoted_tokens(doc.text(), out);
  return out;
}

// The tokens of the parse read last on this thread: the steps of one
// conversion read the same parse's tokens several times. A parse never
// changes once made, and the memo holds it, so the same handle is the same
// parse.
struct ParseTokensMemo {
  svo_reader::ParseHandle parse;
  std::vector<ac::AskToken> tokens;
  std::shared_ptr<const reading::AskReading> reading;
  std::string reading_locale;
};

ParseTokensMemo& memo_of_parse(const svo_reader::ParseHandle& parse) {
  thread_local ParseTokensMemo memo;
  if (memo.parse != parse) {
    memo.tokens = tokens_of_parse(*parse);
    memo.reading.reset();
    memo.parse = parse;
  }
  return memo;
}

const std::vector<ac::AskToken>& memoised_tokens_of_parse(const svo_reader::ParseHandle& parse) {
  return memo_of_parse(parse).tokens;
}

}  // namespace

std::shared_ptr<const reading::AskReading> sentence_reading(const ConversionState& state) {
  for (const svo_reader::SVO_sub_sentence_class& record : state.SVO_sub_sentences_structures_in_a_sentence) {
    if (!record.parses || record.parses->empty() || !record.parses->front()) continue;
    ParseTokensMemo& memo = memo_of_parse(record.parses->front());
    if (!memo.reading || memo.reading_locale != state.locale) {
      memo.reading = std::make_shared<const reading::AskReading>(
          reading::read_ask(reading::words_of_parse(*record.parses->front()), state.locale));
      memo.reading_locale = state.locale;
    }
    return memo.reading;
  }
  return std::make_shared<const reading::AskReading>(
      reading::read_ask(reading::words_of_text(state.original_sentence_text), state.locale));
}

std::vector<ac::AskToken> sentence_ask_tokens(const ConversionState& state) {
  for (const svo_reader::SVO_sub_sentence_class& record : state.SVO_sub_sentences_structures_in_a_sentence) {
    if (!record.parses || record.parses->empty() || !record.parses->front()) continue;
    return memoised_tokens_of_parse(record.parses->front());
  }
  return ac::tokens_of_text(state.original_sentence_text);
}

namespace {

// The first verb of the sub-sentences, as a position in the sentence's parse.
std::optional<std::size_t> first_verb(const ConversionState& state) {
  for (const svo_reader::SVO_sub_sentence_class& record : state.SVO_sub_sentences_structures_in_a_sentence)
    if (record.parses && !record.parses->empty() && record.verb_tokens && !record.verb_tokens->empty())
      return static_cast<std::size_t>(record.verb_tokens->front().i());
  return std::nullopt;
}

// Whether a token is part of a run of up to four words that reads as a date
// or a period, each run read once. A run whose only date part is a small
// number names a quantity ("the 5 longest"), not a day.
class DateWords {
 public:
  DateWords(const std::vector<ac::AskToken>& tokens, const std::string& locale)
      : tokens_(tokens), options_{.languages = data_substrate::date_languages_for(locale)} {}

  bool covers(std::size_t i) {
    if (auto it = covered_.find(i); it != covered_.end()) return it->second;
    bool covered = false;
    for (std::size_t first = i >= 3 ? i - 3 : 0; first <= i && !covered; ++first)
      for (std::size_t last = i; last < tokens_.size() && last < first + 4 && !covered; ++last)
        covered = reads_as_a_period(first, last);
    covered_[i] = covered;
    return covered;
  }

 private:
  // A word's own reading is the same in every run that holds it: read once.
  bool dates_part(std::size_t k) {
    if (parts_.size() < tokens_.size()) parts_.resize(tokens_.size());
    if (parts_[k]) return *parts_[k];
    const ac::AskToken& t = tokens_[k];
    const bool part = detail::is_numeric_word(t.text) ? t.text.size() >= 4
                                                      : data_substrate::read_period_unit(t.lower).has_value() ||
                                                            data_substrate::read_period(t.lower, options_).has_value();
    parts_[k] = part;
    return part;
  }
  bool reads_as_a_period(std::size_t first, std::size_t last) {
    const auto key = std::make_pair(first, last);
    if (auto it = runs_.find(key); it != runs_.end()) return it->second;
    std::string run, dashed;
    bool dated = false, numbers = true;
    for (std::size_t k = first; k <= last; ++k) {
      run += (run.empty() ? "" : " ") + tokens_[k].lower;
      dashed += (dashed.empty() ? "" : "-") + tokens_[k].lower;
      dated = dated || dates_part(k);
      numbers = numbers && detail::is_numeric_word(tokens_[k].text);
    }
    // "2023-06-01" comes as the words 2023, 06 and 01: read as written. A
    // month said without its year is no period the statement can hold (see
    // period_of_term): the ask says something it leaves unsaid. A run with
    // no word of a date is not read at all.
    const auto period = dated ? data_substrate::read_period(run, options_) : std::nullopt;
    const bool reads = dated && ((period && (!period->year_assumed || a_year_follows(last))) ||
                                 (numbers && first < last && data_substrate::read_period(dashed, options_).has_value()));
    runs_[key] = reads;
    return reads;
  }

  // "between January and March 2024": the year written a few words on
  // dates the months before it, past the runs read here.
  bool a_year_follows(std::size_t last) const {
    for (std::size_t k = last + 1; k < tokens_.size() && k <= last + 3; ++k)
      if (detail::is_numeric_word(tokens_[k].text) && tokens_[k].text.size() == 4) return true;
    return false;
  }

  const std::vector<ac::AskToken>& tokens_;
  data_substrate::DateReadOptions options_;
  std::vector<std::optional<bool>> parts_;
  std::map<std::size_t, bool> covered_;
  std::map<std::pair<std::size_t, std::size_t>, bool> runs_;
};

// A word of the frame ("which mechanics report to ...") in the words an
// element was bound from is the element's only where its name holds it
// ("list price" of a column list_price).
std::vector<ac::ElementWords> element_words(const std::vector<SRO_sentence_schema_class>& schemas,
                                            const ac::SchemaNaming& names, const std::string& locale) {
  std::vector<ac::ElementWords> out;
  auto words_of = [&](const std::string& text, const std::string& name) {
    const schema_loader::ReadName read = schema_loader::read_name(name);
    const auto in_name = [&](const std::string& word) {
      for (const auto* list : {&read.words, &read.singular_words})
        for (const std::string& n : *list)
          if (detail::lower(n) == word) return true;
      return false;
    };
    std::vector<std::string> words;
    for (const std::string& w : detail::split_words(text)) {
      const std::string lowered = detail::lower(w);
      if (ac::is_frame_word(locale, lowered) && !in_name(lowered)) continue;
      words.push_back(lowered);
    }
    return words;
  };
  for (const SRO_sentence_schema_class& schema : schemas) {
    for (const auto* list : {&schema.sentence_schema_subjects, &schema.sentence_schema_objects})
      each_record(*list, [&](const Element& e) {
        if (const auto* t = e.entity_type())
          out.push_back({{names.table_of(t->schema_entity_type_name), ""},
                         words_of(t->svo_name, t->schema_entity_type_name),
                         t->match_probability.value()});
      });
    for (const auto* list :
         {&schema.sentence_schema_attributes, &schema.sentence_schema_orders, &schema.sentence_schema_groups})
      each_record(*list, [&](const Element& e) {
        if (const auto* a = e.attribute())
          out.push_back({{names.table_of(a->schema_attribute_subject_name),
                          names.column_of(a->schema_attribute_subject_name, a->schema_attribute_name)},
                         words_of(a->svo_name, a->schema_attribute_name), a->match_probability.value()});
      });
  }
  return out;
}

}  // namespace

bool names_an_element_of_the_schema(const ConversionState& state, const std::string& word) {
  if (!state.schema_entity_attributes) return false;
  const SynonymsTable synonyms = state.candidate_synonyms_df ? state.candidate_synonyms_df : state.synonyms_df;
  const auto naming = naming_of(state.schema_entity_types, state.schema_entity_attributes, synonyms, state.locale);
  return !naming->named_by(detail::lower(word)).empty();
}

namespace {

// A many-to-one relation of the schema by its entity types' names and the
// first column of each side.
struct ManyToOne {
  std::string from_type, from_column, to_type, to_column;
};

std::vector<ManyToOne> many_to_one_relations(const Frame& relations) {
  namespace col = schema_loader::col;
  std::vector<ManyToOne> out;
  if (!relations.has_column(col::CARDINALITY) || !relations.has_column(col::SUBJECT_ENTITY_TYPE_COLUMNS) ||
      !relations.has_column(col::OBJECT_ENTITY_TYPE_COLUMNS))
    return out;
  const auto text = [&](std::size_t row, const char* column) {
    const Value& cell = relations.at(row, column);
    return cell.is_text() ? cell.as_text() : std::string();
  };
  for (std::size_t row = 0; row < relations.rows(); ++row) {
    if (text(row, col::CARDINALITY) != schema_loader::CARDINALITY_MANY_TO_ONE) continue;
    auto from_columns = schema_loader::list_cell_items(relations.at(row, col::SUBJECT_ENTITY_TYPE_COLUMNS));
    auto to_columns = schema_loader::list_cell_items(relations.at(row, col::OBJECT_ENTITY_TYPE_COLUMNS));
    if (from_columns.empty() || to_columns.empty() || from_columns.front().empty() || to_columns.front().empty())
      continue;
    out.push_back({text(row, col::SUBJECT_ENTITY_TYPE_NAME), std::move(from_columns.front()),
                   text(row, col::OBJECT_ENTITY_TYPE_NAME), std::move(to_columns.front())});
  }
  return out;
}

// Every ask's accounting reads the links of its schema (each relation's
// column lists parsed from their written form); they are read again only
// when the relations frame holds other values in the columns they come from.
std::shared_ptr<const std::vector<ManyToOne>> many_to_one_relations_kept(const Frame& relations) {
  namespace col = schema_loader::col;
  static ColumnMemo<std::vector<ManyToOne>> memo({col::CARDINALITY, col::SUBJECT_ENTITY_TYPE_COLUMNS,
                                                  col::OBJECT_ENTITY_TYPE_COLUMNS, col::SUBJECT_ENTITY_TYPE_NAME,
                                                  col::OBJECT_ENTITY_TYPE_NAME});
  return memo.get(relations, [&] { return many_to_one_relations(relations); });
}

}  // namespace

std::vector<TableLink> table_links(const Frame& relations, const ac::SchemaNaming& naming) {
  const auto relations_kept = many_to_one_relations_kept(relations);
  std::vector<TableLink> out;
  out.reserve(relations_kept->size());
  for (const ManyToOne& r : *relations_kept)
    out.push_back({{naming.table_of(r.from_type), r.from_column}, {naming.table_of(r.to_type), r.to_column}});
  return out;
}

bool refers_to(const ConversionState& state, const query::Column& referring, const query::Column& referred) {
  const std::shared_ptr<const ac::SchemaNaming> naming = sentence_schema_naming(state);
  if (!naming || !state.schema_relations) return false;
  for (const TableLink& link : table_links(*state.schema_relations, *naming))
    if (detail::lower_equals(link.from.table, detail::lower(referring.table)) &&
        detail::lower_equals(link.from.column, detail::lower(referring.column)) &&
        detail::lower_equals(link.to.table, detail::lower(referred.table)) &&
        detail::lower_equals(link.to.column, detail::lower(referred.column)))
      return true;
  return false;
}

namespace {

// The conditions a condition is chained from, however the chain is spelled
// (a block of missing related rows with the conditions kept beside it is
// one chain written between brackets).
void add_chained_conditions(const query::Condition& condition, std::vector<query::Condition>& out) {
  const auto* chain = std::get_if<query::Chain>(&condition.node);
  if (!chain) {
    out.push_back(condition);
    return;
  }
  for (const query::ChainItem& item : chain->items) add_chained_conditions(item.condition, out);
}

// The conditions of a statement's WHERE and HAVING parts, each chain opened.
std::vector<query::Condition> outer_conditions(const query::Query& rows) {
  std::vector<query::Condition> out;
  for (const auto* part : {&rows.where, &rows.having})
    if (*part)
      for (const query::Condition& c : query::conjuncts_of(**part).conditions) add_chained_conditions(c, out);
  return out;
}

// A condition no element record carries over to a seeded statement: one a
// construct of the earlier sentence's reading made (related rows that must
// or must not exist, the top of a measure, the best groups, records holding
// both values, a count compared), the state of a yes/no column a word of
// state read ("which rooms are free?"), or a value missing ("with no
// phone"), which no element names. The records the grouped rows refer to
// are the grouping's: a seeded statement has a grouping of its own, or none.
bool made_by_a_construct(const query::Condition& condition) {
  if (std::holds_alternative<query::RecordsReferred>(condition.node)) return false;
  if (const auto* filter = std::get_if<query::Filter>(&condition.node))
    return filter->operand.kind == query::Operand::Kind::Truth ||
           filter->operand.kind == query::Operand::Kind::Missing;
  return !std::holds_alternative<query::Filter>(condition.node) &&
         !std::holds_alternative<query::DateRange>(condition.node) &&
         !std::holds_alternative<query::Join>(condition.node) && !std::holds_alternative<query::Chain>(condition.node);
}

}  // namespace

// "Which halls were never booked? Give their names.": a follow-up names the
// records the earlier sentence answered with, so its statement keeps what
// the earlier one kept them by that the seeded elements do not carry: the
// conditions a construct made, and a row limit.
std::vector<std::string> earlier_conditions_dropped(const ConversionState& state,
                                                    const std::vector<SRO_sentence_schema_class>& schemas) {
  std::vector<query::Condition> kept;
  bool limited = false;
  for (const SRO_sentence_schema_class& schema : schemas) {
    if (!schema.sentence_typed_query) continue;
    for (query::Condition& c : outer_conditions(schema.sentence_typed_query->rows)) kept.push_back(std::move(c));
    limited = limited || schema.sentence_typed_query->rows.limit.has_value();
  }
  std::vector<std::string> out;
  for (const auto& earlier : state.seed_statements) {
    if (!earlier) continue;
    for (const query::Condition& c : outer_conditions(earlier->rows))
      if (made_by_a_construct(c) && std::find(kept.begin(), kept.end(), c) == kept.end()) {
        out.push_back("a condition of the earlier sentence");
        return out;
      }
    if (earlier->rows.limit && !limited) {
      out.push_back("the row limit of the earlier sentence");
      return out;
    }
  }
  return out;
}

std::vector<std::string> unaccounted_ask_parts(const ConversionState& state,
                                               const std::vector<SRO_sentence_schema_class>& schemas,
                                               std::vector<std::string>* read_by_constructs) {
  ac::AccountingInput input;
  for (const SRO_sentence_schema_class& schema : schemas) {
    const std::string type = schema.sentence_executable_command_type.value_or("SQL");
    if (!detail::is_sql_command_type(type) || !schema.sentence_typed_query) continue;
    input.statements.push_back(schema.sentence_typed_query);
  }
  if (input.statements.empty() || !state.schema_entity_attributes) return {};
  input.locale = state.locale;
  input.sentence_tokens = sentence_ask_tokens(state);
  const std::size_t parse_words = input.sentence_tokens.size();
  const auto [part_first, part_last] = part_of_verb(input.sentence_tokens, first_verb(state));
  input.tokens.assign(input.sentence_tokens.begin() + static_cast<std::ptrdiff_t>(part_first),
                      input.sentence_tokens.begin() + static_cast<std::ptrdiff_t>(part_last));
  // What a seeded statement holds of the sentences it was seeded with was
  // accounted for in their own reading; here their words account for it.
  for (const std::string& text : state.seed_texts)
    for (ac::AskToken& t : ac::tokens_of_text(text)) {
      t.seeded = true;
      input.sentence_tokens.push_back(std::move(t));
    }
  for (const std::string& text : state.texts_combined_in)
    for (ac::AskToken& t : ac::tokens_of_text(text)) input.sentence_tokens.push_back(std::move(t));
  // Nothing of an ask to account for (a sentence given without its text).
  if (input.tokens.empty()) return {};
  auto date_words = std::make_shared<DateWords>(input.tokens, state.locale);
  input.is_date_token = [date_words](std::size_t i) { return date_words->covers(i); };
  const SynonymsTable synonyms = state.candidate_synonyms_df ? state.candidate_synonyms_df : state.synonyms_df;
  const auto naming = sentence_schema_naming(state);
  input.naming = naming.get();
  input.elements = element_words(schemas, *naming, state.locale);
  input.read_words = state.words_read_as_superlatives;
  input.read_words.insert(state.words_read_as_conditions.begin(), state.words_read_as_conditions.end());
  FlagStateWords flag_words = flag_state_words(state, input.statements);
  for (std::string& word : flag_words.read) input.read_words.insert(std::move(word));
  for (std::string& word : missing_value_words(state, input.statements)) input.read_words.insert(std::move(word));
  for (std::string& word : words_read_as_stored_counts(state, input.statements)) input.read_words.insert(std::move(word));
  for (std::string& word : words_of_order_phrases(state, input.statements)) input.read_words.insert(std::move(word));
  input.stored_count_columns = stored_count_columns(state);
  input.measured_nouns = [&state](const std::string& word) { return nouns_measured_by(word, state.locale); };
  input.verb_measured_nouns = [&state](const std::string& word, const std::string& lemma) {
    return nouns_measured_by_verb(word, lemma, state.locale);
  };
  input.is_keyword = [&state, synonyms](const std::string& word) {
    const auto found = identify_keywords(state.locale, word, {.match_probability_threshold = 100, .synonyms_df = synonyms});
    return !found.keywords.empty() && found.keywords != " ";
  };
  input.is_limit_word = [&state, synonyms](const std::string& word) {
    const auto found = identify_keywords(state.locale, word,
                                         {.match_probability_threshold = 100,
                                          .include_keyword_types = {"limit_operand"},
                                          .synonyms_df = synonyms});
    return !found.keywords.empty() && found.keywords != " ";
  };
  // A phrase says how the answer is shown only as a whole ("count them"):
  // "addresses sorted" holds an action's word, and still names data.
  const auto presentation_of = [&state, synonyms](std::vector<std::string> types) {
    return [&state, synonyms, types = std::move(types)](const std::string& word) {
      const auto found = identify_keywords(
          state.locale, word, {.match_probability_threshold = 100, .include_keyword_types = types, .synonyms_df = synonyms});
      return !found.keywords.empty() && found.keywords != " " &&
             std::all_of(found.non_keywords.begin(), found.non_keywords.end(), [&state](const std::string& rest) {
               return is_function_word(state.locale, detail::lower(rest));
             });
    };
  };
  input.is_presentation_word = presentation_of({"action_to_execute", "chart_type", "object_modifier"});
  input.is_presentation_noun = presentation_of({"chart_type", "object_modifier", "order_type", "group_type"});
  std::shared_ptr<const schema_loader::ValueIndex> index;
  if (state.DbConnector_entity_element && !data_substrate::_is_local_connector(state.DbConnector_entity_element))
    index = schema_loader::value_index_for(*state.DbConnector_entity_element);
  // The host's own database has no index: the searches of this ask tell the
  // values they found stored, and those they found not stored.
  const ValueSearchBudget* budget = ValueSearchBudget::current();
  if (!index && budget)
    input.stored_value = [budget, naming](const ac::ColumnRef& column, const std::string& text) -> std::optional<bool> {
      // Asked for each value word against every table and column of the
      // schema: the names are compared in place, not lowered into copies.
      for (const auto& [type, table] : naming->tables()) {
        if (!detail::same_in_any_case(table, column.table) && !detail::same_in_any_case(type, column.table)) continue;
        for (const auto& [key, db_column] : naming->columns())
          if (key.first == type && detail::same_in_any_case(db_column, column.column))
            if (const std::optional<bool> known = budget->knows_stored_value(type, key.second, text)) return known;
      }
      return std::nullopt;
    };
  // The relations of the schema read from their many side, read when asked.
  auto links = std::make_shared<std::optional<std::vector<TableLink>>>();
  const auto links_of_schema = [links, relations = state.schema_relations, naming]() -> const std::vector<TableLink>& {
    if (!*links) *links = relations ? table_links(*relations, *naming) : std::vector<TableLink>{};
    return **links;
  };
  if (index)
    input.stored_value = [index, links_of_schema](const ac::ColumnRef& asked,
                                                  const std::string& text) -> std::optional<bool> {
      auto same = [](const std::string& a, const std::string& b) { return detail::same_in_any_case(a, b); };
      auto indexed = [&](const ac::ColumnRef& column) {
        return std::any_of(index->columns().begin(), index->columns().end(), [&](const schema_loader::IndexedColumn& c) {
          return same(c.entity_type_name, column.table) && same(c.attribute_name, column.column);
        });
      };
      // A column that refers to a key holds the key's values: those of the
      // key tell when the column itself is not indexed (a code of a table of
      // codes).
      ac::ColumnRef column = asked;
      if (!indexed(column))
        for (const TableLink& link : links_of_schema())
          if (same(link.from.table, column.table) && same(link.from.column, column.column) && indexed(link.to)) {
            column = link.to;
            break;
          }
      if (!indexed(column)) return std::nullopt;
      for (const schema_loader::ValueHit& hit : index->find(text)) {
        const schema_loader::IndexedColumn& c = index->columns()[hit.column];
        if (same(c.entity_type_name, column.table) && same(c.attribute_name, column.column)) return true;
      }
      return false;
    };
  if (index)
    input.keeps_yes_or_no = [index](const ac::ColumnRef& column) {
      return indexed_as_yes_or_no(*index, column.table, column.column);
    };
  // The position of a column among those the index read; none when it
  // read none of that name.
  const auto indexed_column = [index](const ac::ColumnRef& column) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < index->columns().size(); ++i) {
      const schema_loader::IndexedColumn& c = index->columns()[i];
      if (detail::same_in_any_case(c.entity_type_name, column.table) &&
          detail::same_in_any_case(c.attribute_name, column.column))
        return i;
    }
    return std::nullopt;
  };
  if (index)
    input.keeps_numbers_beside_blanks = [index, indexed_column](const ac::ColumnRef& column) {
      const std::optional<std::size_t> i = indexed_column(column);
      if (!i || !index->holds_only_numbers(*i)) return false;
      const schema_loader::IndexedColumn& c = index->columns()[*i];
      return index->holds_empty_texts(c.entity_type_name, c.attribute_name);
    };
  if (index)
    input.keeps_texts_beside_blanks = [index, indexed_column](const ac::ColumnRef& column) {
      const std::optional<std::size_t> i = indexed_column(column);
      if (!i || index->holds_only_numbers(*i)) return false;
      const schema_loader::IndexedColumn& c = index->columns()[*i];
      return index->holds_empty_texts(c.entity_type_name, c.attribute_name);
    };
  if (index)
    input.keeps_marked_numbers = [index, indexed_column](const ac::ColumnRef& column) {
      const std::optional<std::size_t> i = indexed_column(column);
      return i && index->holds_numbers_written_with_marks(*i);
    };
  if (index)
    input.stores_another_spelling = [index, indexed_column](const ac::ColumnRef& column, const std::string& text,
                                                            bool letter_case) {
      const std::optional<std::size_t> i = indexed_column(column);
      return i && (index->stores_another_spelling(*i, text, letter_case) ||
                   stores_it_with_an_article_before(*index, *i, text));
    };
  if (index)
    input.repeat_together = [index](const ac::ColumnRef& reference, const ac::ColumnRef& other) {
      return detail::same_in_any_case(reference.table, other.table) &&
             index->repeats_pair(reference.table, reference.column, other.column);
    };
  if (index)
    input.refers_to_absent_records = [index](const ac::ColumnRef& reference) {
      return index->refers_to_absent_records(reference.table, reference.column);
    };
  if (index)
    input.keeps_several_spellings = [index, indexed_column](const ac::ColumnRef& column) {
      const std::optional<std::size_t> i = indexed_column(column);
      if (!i) return index->refers_in_several_spellings(column.table, column.column);
      return index->holds_a_value_in_several_spellings(*i) || keeps_a_value_with_an_article_before(*index, *i);
    };
  if (index)
    input.columns_storing = [index](const std::string& text) {
      std::vector<ac::ColumnRef> out;
      for (const schema_loader::ValueHit& hit : index->find(text)) {
        const schema_loader::IndexedColumn& c = index->columns()[hit.column];
        out.push_back({c.entity_type_name, c.attribute_name});
      }
      return out;
    };
  if (state.schema_relations) {
    // Read from the relations when a join of the statement asks.
    input.links_between = [links_of_schema](const std::string& table, const std::string& other) {
      std::vector<std::pair<ac::ColumnRef, ac::ColumnRef>> out;
      const std::string lowered = detail::lower(table), other_lowered = detail::lower(other);
      for (const TableLink& link : links_of_schema())
        if ((detail::lower_equals(link.from.table, lowered) && detail::lower_equals(link.to.table, other_lowered)) ||
            (detail::lower_equals(link.from.table, other_lowered) && detail::lower_equals(link.to.table, lowered)))
          out.emplace_back(link.from, link.to);
      return out;
    };
    input.tables_referring_to_both = [links_of_schema](const std::string& table, const std::string& other) {
      const std::string lowered = detail::lower(table), other_lowered = detail::lower(other);
      std::vector<std::string> to_table, out;  // to_table in lower case
      for (const TableLink& link : links_of_schema())
        if (detail::lower_equals(link.to.table, lowered) && !detail::lower_equals(link.from.table, lowered) &&
            !detail::lower_equals(link.from.table, other_lowered))
          to_table.push_back(detail::lower(link.from.table));
      if (to_table.empty()) return out;
      for (const TableLink& link : links_of_schema()) {
        if (!detail::lower_equals(link.to.table, other_lowered)) continue;
        const std::string from = detail::lower(link.from.table);
        if (std::find(to_table.begin(), to_table.end(), from) == to_table.end()) continue;
        if (std::none_of(out.begin(), out.end(), [&](const std::string& t) { return detail::lower_equals(t, from); }))
          out.push_back(link.from.table);
      }
      return out;
    };
  }
  std::function<bool(const ac::ColumnRef&)> refers_once;
  if (index)
    refers_once = [index](const ac::ColumnRef& reference) {
      return index->refers_once(reference.table, reference.column);
    };
  std::vector<std::string> parts = ac::unaccounted_parts(input, read_by_constructs);
  for (std::string& word : flag_words.unread)
    if (std::find(parts.begin(), parts.end(), word) == parts.end()) parts.push_back(std::move(word));
  // Every demand of the reading met in kind and in detail.
  if (part_last > part_first) {
    const auto kept_reading = sentence_reading(state);
    const reading::AskReading& read = *kept_reading;
    if (read.words.size() == parse_words) {
      const ac::StatementReading statement = query::facts_of(input.statements);
      const ac::DemandCheckInput demands{.reading = &read,
                                         .first = part_first,
                                         .last = part_last - 1,
                                         .statement = &statement,
                                         .naming = naming.get(),
                                         .measured_nouns = input.measured_nouns,
                                         .seeded = !state.seed_texts.empty() || !state.texts_combined_in.empty(),
                                         .links_between = input.links_between,
                                         .refers_once = refers_once,
                                         .stored_count_columns = input.stored_count_columns,
                                         .keeps_yes_or_no = input.keeps_yes_or_no};
      std::vector<std::string> unmet = ac::unmet_demands(demands);
      for (std::string& part : ac::unasked_parts(demands)) unmet.push_back(std::move(part));
      if (hostkit::pn_log_enabled(2))
        hostkit::pn_log(2, "Reading of the ask: " + reading::reading_text(read) + " -> demands unmet: " +
                               detail::texts_repr(unmet));
      for (const std::string& part : unmet)
        if (std::find(parts.begin(), parts.end(), part) == parts.end()) parts.push_back(part);
    }
  }
  if (hostkit::pn_log_enabled(2)) {
    std::string tokens;
    for (const ac::AskToken& t : input.tokens) tokens += " " + t.text + "/" + t.pos + "/" + t.tag;
    for (const auto& statement : input.statements)
      tokens += "; statement: " + query::line_breaks_normalised(query::sql_text(*statement, state.sql_dialect));
    tokens += "; elements:";
    for (const ac::ElementWords& e : input.elements)
      tokens += " " + e.element.table + "." + e.element.column + "=" + detail::texts_repr(e.words);
    hostkit::pn_log(2, "Accounting of the ask:" + tokens + " -> unaccounted: " + detail::texts_repr(parts));
  }
  for (std::string& part : earlier_conditions_dropped(state, schemas)) parts.push_back(std::move(part));
  return parts;
}

}  // namespace zembrota::sro_query_builder
