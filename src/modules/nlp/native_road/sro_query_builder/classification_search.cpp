#include "modules/nlp/native_road/sro_query_builder/classification_search.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "hostkit/db.h"
#include "hostkit/log.h"
#include "hostkit/sql/sql.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/module_state.h"
#include "modules/nlp/native_road/sro_query_builder/text_match.h"
#include "modules/nlp/native_road/sro_query_builder/value_search_budget.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/db_urls.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/lexicon/lexicon.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::sro_query_builder {

namespace {

const std::vector<std::string> kExcludedPos = {"PRON", "ADP"};
const std::vector<std::string> kExcludedKeywordTypes = {"object_modifier", "chart_type"};
constexpr const char* kPatternParameter = "attribute_value_pattern";
constexpr const char* kTextParameter = "attribute_value_text";
constexpr char kLikeEscape = '!';
constexpr double kPerfectMatch = 100;

// ---------------------------------------------------------------- the classification pipelines

std::mutex g_pipelines_mutex;
std::map<std::string, ClassificationPipeline> g_pipelines;  // nlp_for_classification, one per locale

ClassificationPipeline pipeline_for(const std::string& locale, const std::function<ClassificationData()>& data,
                                    const ClassificationServices& services) {
  std::lock_guard lock(g_pipelines_mutex);
  if (auto it = g_pipelines.find(locale); it != g_pipelines.end()) return it->second;
  ClassificationPipeline built = services.initialize_nlp_model(locale, data());
  g_pipelines.emplace(locale, built);
  return built;
}

std::vector<std::string> column_texts(const Frame& table, const char* column) {
  std::vector<std::string> out;
  if (!table.has_column(column)) return out;
  for (const Value& v : table.column(column)) out.push_back(detail::cell_text(v));
  return out;
}

std::string tokens_text(const std::vector<SvoToken>& tokens) {
  std::vector<std::string> texts;
  for (const auto& t : tokens) texts.push_back(t.text);
  return detail::texts_repr(texts);
}

bool contains(const std::vector<std::string>& list, const std::string& item) {
  return std::find(list.begin(), list.end(), item) != list.end();
}

// ---------------------------------------------------------------- the value search

std::string text_type_for(const std::string& dialect) {
  if (dialect == "mysql" || dialect == "mariadb") return "CHAR";
  if (dialect == "sqlite" || dialect == "postgresql") return "TEXT";
  return "VARCHAR(4000)";
}

// The query of one value search: the first stored value of the column that
// contains the text, a value equal to the whole text (letter case aside)
// before any other.
hostkit::sql::Select attribute_value_query(const hostkit::Model& model, const std::string& attribute_name) {
  const std::string dialect = hostkit::db::get_engine()->dialect();
  const std::string column = hostkit::db::quote_identifier(model.table_name, dialect) + "." +
                             hostkit::db::quote_identifier(attribute_name, dialect);
  const std::string lowered_text = "lower(CAST(" + column + " AS " + text_type_for(dialect) + "))";
  hostkit::sql::Entity entity(model);
  hostkit::sql::Select find_attribute_value_orm({entity.column(attribute_name)->label("ATTRIBUTE_VALUE")});
  find_attribute_value_orm.select_from(entity)
      .where(hostkit::sql::raw(_value_search_filter(column, dialect)))
      .order_by(hostkit::sql::raw("CASE WHEN " + lowered_text + " = lower(:" + kTextParameter +
                                  ") THEN 0 ELSE 1 END"))
      .limit(1);
  return find_attribute_value_orm;
}

// The models of the entity types one search reads, each looked up once: the
// attributes searched belong to a few entity types.
using ModelsByName = std::map<std::string, const hostkit::Model*>;

const hostkit::Model* model_named(ModelsByName& models, const std::string& entity_type_name) {
  auto [it, added] = models.try_emplace(entity_type_name, nullptr);
  if (added) it->second = data_substrate::pn_obtain_model_by_name(entity_type_name);
  return it->second;
}

// The first stored value of the attribute that contains the text, a value
// equal to the whole text (letter case aside) before any other, or none.
std::optional<Value> find_attribute_value(const hostkit::Model* model, const std::string& attribute_name,
                                          const std::string& attribute_value) {
  if (!model || !model->column(attribute_name)) return std::nullopt;
  if (schema_loader::is_internal_table(model->table_name) || schema_loader::is_secret_like_column_name(attribute_name))
    return std::nullopt;
  data_substrate::ExecuteOrmOptions options{.sql_column_names = std::vector<std::string>{"ATTRIBUTE_VALUE"},
                                            .readable_df_values_with_entity_names = false};
  // Within an ask the searches share its budget: a capped count of queries,
  // its deadline, one read-only connection.
  if (ValueSearchBudget* budget = ValueSearchBudget::current()) {
    if (!budget->take_query(options.timeout_ms)) return std::nullopt;
    options.session = budget->session();
    if (!options.session) return std::nullopt;
    options.commit_session = false;
    // On an SQLite host the column is searched in memory while its table is
    // unchanged (the same value the query finds); the query is written only
    // when it is sent.
    if (auto found = find_in_host_value_index(*options.session, budget->host_value_index(), *model, attribute_name,
                                              attribute_value))
      return *found;
  }
  options.orm_command_parameters = {hostkit::db::Param(kPatternParameter, _value_search_like_pattern(attribute_value)),
                                    hostkit::db::Param(kTextParameter, attribute_value)};
  auto result = data_substrate::pn_execute_orm(attribute_value_query(*model, attribute_name), options);
  const auto& rset = result.rset;
  if (rset.rowcount <= 0 || !rset.rset || rset.rset->empty()) return std::nullopt;
  const auto& first_rset_row = rset.rset->front();
  if (const auto* row = std::get_if<hostkit::db::Row>(&first_rset_row)) {
    if (row->empty()) return std::nullopt;
    return row->front();
  }
  return Value(data_substrate::rset_row_text(first_rset_row));
}

// The same text in the same attribute is looked up once per ask: long asks
// repeat their words.
std::optional<Value> find_attribute_value_once_per_ask(const std::string& entity_type_name,
                                                       const std::string& attribute_name,
                                                       const std::string& attribute_value, ModelsByName& models) {
  ValueSearchBudget* budget = ValueSearchBudget::current();
  if (!budget) return find_attribute_value(model_named(models, entity_type_name), attribute_name, attribute_value);
  if (const auto* known = budget->remembered(entity_type_name, attribute_name, attribute_value)) return *known;
  const long long sent = budget->queries();
  std::optional<Value> found =
      find_attribute_value(model_named(models, entity_type_name), attribute_name, attribute_value);
  // Only an answer of the database is kept: a search the budget stopped may
  // not stand for the value.
  if (budget->queries() > sent) budget->remember(entity_type_name, attribute_name, attribute_value, found);
  return found;
}

struct ValueSearchBest {
  double probability = 0;
  EntityTypeAndAttribute names;
  std::string found_value;
};

// The values found so far in one search, by (entity type, attribute): the
// second scope holds the first scope's candidates again, and the database is
// asked only once for each.
using FoundValues = std::map<std::pair<std::string, std::string>, std::optional<Value>>;

void search_scope(ValueSearchBest& best, FoundValues& found_values, ModelsByName& models, const Frame& attributes,
                  const std::vector<std::string>& classified_types,
                  const std::vector<std::string>& classified_attributes, std::vector<std::string> scope_names,
                  double factor, const std::string& attribute_value) {
  if (scope_names.empty()) scope_names = {"*"};
  const auto& owners = attributes.column("ENTITY_TYPE_NAME");
  const auto& names = attributes.column("ENTITY_ATTR_NAME");
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    const std::string owner = detail::cell_text(owners[i]);
    const std::string name = detail::cell_text(names[i]);
    if (!contains(classified_types, owner) || !contains(scope_names, owner) || !contains(classified_attributes, name))
      continue;
    auto [memo, first_time] = found_values.try_emplace({owner, name});
    if (first_time) {
      if (native_data_access_dialect == "RQL")
        data_substrate::pn_execute_rql();
      else
        memo->second = find_attribute_value_once_per_ask(owner, name, attribute_value, models);
    }
    const std::optional<Value>& found = memo->second;
    if (!found) continue;
    const std::vector<std::string> found_text = {detail::cell_text(*found)};
    const double weighted = best_text_match(attribute_value, found_text, 0).match_probability * factor;
    if (weighted > best.probability) {
      best.probability = weighted;
      best.names = {owner, name};
      best.found_value = found_text.front();
    }
    // A perfect match of the scope cannot be passed (ties keep the earlier one).
    if (best.probability >= kPerfectMatch * factor) return;
  }
}

// The attributes of the sentence's entity types first, weighted by the
// factor, then those of every classified entity type (weighing 1, they cannot
// pass a perfect match of the first).
ValueSearchBest search_both_scopes(const Frame& attributes, const std::vector<std::string>& classified_types,
                                   const std::vector<std::string>& classified_attributes,
                                   const std::vector<std::string>& scope, double factor, const std::string& text) {
  ValueSearchBest best;
  FoundValues found_values;
  ModelsByName models;
  search_scope(best, found_values, models, attributes, classified_types, classified_attributes, scope, factor, text);
  if (best.probability < kPerfectMatch)
    search_scope(best, found_values, models, attributes, classified_types, classified_attributes, classified_types, 1.0,
                 text);
  return best;
}

// A Spanish word the host stores in English ("rojos" of 'Red', "España" of
// 'Spain'): each English noun, adjective or name the dictionary gives for the
// text or its lemma is searched as a whole stored value. One value found is
// compared as stored; two different values leave the text unfound, as does
// a translation only contained in a longer value ("red" in 'Redwood').
StoredValueMatch search_english_value(const Frame& attributes, const std::vector<std::string>& classified_types,
                                      const std::vector<std::string>& classified_attributes,
                                      const std::vector<std::string>& scope, double factor,
                                      const std::string& spanish) {
  StoredValueMatch out;
  for (const std::string& english : english_translations(spanish)) {
    const ValueSearchBest best =
        search_both_scopes(attributes, classified_types, classified_attributes, scope, factor, english);
    if (best.probability <= 0 || lexicon::folded(best.found_value) != lexicon::folded(english))
      continue;
    if (out.whole && lexicon::folded(out.found_value) != lexicon::folded(best.found_value)) return {};
    if (out.whole) continue;
    out.names = best.names;
    out.found_value = best.found_value;
    out.weighted_match_probability = best.probability;
    out.whole = true;
  }
  return out;
}

// ---------------------------------------------------------------- whole values of the host's records

// Columns of one name (letter case and accents aside) store the same thing.
bool same_attribute_name(const EntityTypeAndAttribute& a, const EntityTypeAndAttribute& b) {
  return lexicon::folded(a.schema_attribute_name) == lexicon::folded(b.schema_attribute_name);
}

// The text attributes of the entity types that the classification files
// list, as (entity type, attribute).
std::vector<EntityTypeAndAttribute> searched_text_attributes(const Frame& attributes,
                                                             const std::vector<std::string>& entity_types,
                                                             const ClassificationServices& services) {
  const std::vector<std::string> classified_types =
      column_texts(*services.initialize_entity_types_classification(), "entity_type_name");
  const std::vector<std::string> classified_attributes =
      column_texts(*services.initialize_attribute_types_classification(), "attribute_type_name");
  std::vector<EntityTypeAndAttribute> out;
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    EntityTypeAndAttribute names{detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")),
                                 detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME"))};
    if (!contains(entity_types, names.schema_entity_type_name) || !contains(classified_types, names.schema_entity_type_name) ||
        !contains(classified_attributes, names.schema_attribute_name) || !stores_text(attributes, i) ||
        std::find(out.begin(), out.end(), names) != out.end())
      continue;
    out.push_back(std::move(names));
  }
  return out;
}

// ---------------------------------------------------------------- the value index of a connector


bool has_attribute(const Frame& attributes, const std::string& entity_type, const std::string& attribute) {
  const auto& owners = attributes.column("ENTITY_TYPE_NAME");
  const auto& names = attributes.column("ENTITY_ATTR_NAME");
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(owners[i]) == entity_type && detail::cell_text(names[i]) == attribute) return true;
  return false;
}

// True when the form found is a word of the other language for the text
// and another such word is a different whole stored value: the text names
// neither.
bool names_another_value_in_the_other_language(std::string_view locale, const std::string& text,
                                               const std::string& form, const std::string& found_value,
                                               const Frame& attributes, const schema_loader::ValueIndex& index) {
  const std::vector<std::string> translations = other_language_words(locale, text);
  if (std::find(translations.begin(), translations.end(), form) == translations.end()) return false;
  for (const std::string& other : translations)
    for (const schema_loader::ValueHit& hit : index.find(other)) {
      const schema_loader::IndexedColumn& column = index.columns()[hit.column];
      if (has_attribute(attributes, column.entity_type_name, column.attribute_name) &&
          lexicon::folded(hit.value) != lexicon::folded(found_value))
        return true;
    }
  return false;
}

// The text without the marks that close a sentence or a clause after it
// ("B+." of "grade B+.").
std::string without_closing_marks(const std::string& text) {
  std::size_t end = text.size();
  while (end > 0 && std::string_view(".,;:?!").find(text[end - 1]) != std::string_view::npos) --end;
  return text.substr(0, end);
}

StoredValueMatch search_value_index(std::string_view locale, const std::string& text, const Frame& attributes,
                                    const std::vector<std::string>& sentence_entity_types,
                                    const data_substrate::DbConnector& connector, double factor) {
  StoredValueMatch out;
  const auto index = schema_loader::value_index_for(connector);
  if (!index) return out;
  for (const std::string& form : stored_forms(locale, text)) {
    // Another column that stores the form, of records the sentence prefers
    // no less ("dog" a species and a breed), is told to the caller. A column
    // of the same name in another table is told apart (namesake_columns): a
    // code and the key it refers to store the same thing, a town of members
    // and one of donors do not.
    //
    // The index compares values without their marks, so "B+" and "B-" (or
    // "C++" and "C#") are one key: of such values in one column, the one
    // written as the ask writes it is the value meant.
    std::vector<EntityTypeAndAttribute> tied, namesakes;
    bool as_written = false;
    for (const schema_loader::ValueHit& hit : index->find(form)) {
      const schema_loader::IndexedColumn& column = index->columns()[hit.column];
      if (!has_attribute(attributes, column.entity_type_name, column.attribute_name)) continue;
      const double weight = contains(sentence_entity_types, column.entity_type_name) ? factor : 1.0;
      const EntityTypeAndAttribute names{column.entity_type_name, column.attribute_name};
      const bool written_alike = detail::lower(hit.value) == detail::lower(form) ||
                                 detail::lower(hit.value) == detail::lower(without_closing_marks(form));
      if (kPerfectMatch * weight == out.weighted_match_probability && names == out.names && written_alike &&
          !as_written) {
        out.found_value = hit.value;
        as_written = true;
        continue;
      }
      if (kPerfectMatch * weight == out.weighted_match_probability) {
        if (!same_attribute_name(names, out.names))
          tied.push_back(names);
        else if (names.schema_entity_type_name != out.names.schema_entity_type_name)
          namesakes.push_back(names);
      }
      if (kPerfectMatch * weight <= out.weighted_match_probability) continue;
      as_written = written_alike;
      out.names = names;
      out.found_value = hit.value;
      out.weighted_match_probability = kPerfectMatch * weight;
      out.whole = true;
      tied.clear();
      namesakes.clear();
    }
    out.other_columns = std::move(tied);
    out.namesake_columns = std::move(namesakes);
    if (out.whole) {
      if (names_another_value_in_the_other_language(locale, text, form, out.found_value, attributes, *index))
        return {};
      break;
    }
  }
  return out;
}

std::vector<SvoToken> term_token(const std::vector<SvoToken>& tokens, bool role_matches, std::size_t seq) {
  if (!role_matches || tokens.size() <= seq) return {};
  return {tokens[seq]};
}

void keep_classifiable(std::vector<SvoToken>& tokens, const ClassificationServices& services,
                       std::string_view locale, const SynonymsTable& synonyms_df) {
  std::erase_if(tokens, [&](const SvoToken& t) {
    if (!services.is_subjects_pos(t.pos_) || contains(kExcludedPos, t.pos_)) return true;
    const auto found = identify_keywords(locale, detail::lower(t.text),
                                         {.include_keyword_types = kExcludedKeywordTypes, .synonyms_df = synonyms_df});
    return found.non_keywords.empty();
  });
}

}  // namespace

namespace {

// The nouns, adjectives and names the dictionary gives for a word and its
// other forms (the word first), each once.
template <class Forms, class Translate>
std::vector<std::string> noun_translations(const std::string& word, Forms forms_of, Translate translations_of) {
  const std::string lowered = detail::lower(word);
  std::vector<std::string> sources{lowered};
  for (std::string& form : forms_of(lowered))
    if (std::find(sources.begin(), sources.end(), form) == sources.end()) sources.push_back(std::move(form));
  std::vector<std::string> out;
  for (const std::string& source : sources)
    for (const lexicon::Translation& t : translations_of(source)) {
      if (t.pos != "n" && t.pos != "adj" && t.pos != "np") continue;
      if (std::find(out.begin(), out.end(), t.lemma) == out.end()) out.push_back(t.lemma);
    }
  return out;
}

}  // namespace

std::vector<std::string> english_translations(const std::string& spanish) {
  const auto& lex = lexicon::Lexicon::instance();
  return noun_translations(
      spanish, [&](const std::string& w) { return lex.spanish_lemmas(w); },
      [&](const std::string& w) { return lex.english_of_spanish(w); });
}

bool stores_text(const Frame& attributes, std::size_t row) {
  if (!attributes.has_column("ATTRIBUTE_TYPE_NAME")) return false;
  const std::string type = detail::lower(detail::cell_text(attributes.at(row, "ATTRIBUTE_TYPE_NAME")));
  for (const char* kind : {"char", "text", "string", "clob"})
    if (type.find(kind) != std::string::npos) return true;
  return false;
}

bool stores_text(const Frame& attributes, const std::string& entity_type, const std::string& attribute) {
  for (std::size_t i = 0; i < attributes.rows(); ++i)
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) == entity_type &&
        detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")) == attribute)
      return stores_text(attributes, i);
  return false;
}

std::vector<std::string> spanish_translations(const std::string& english) {
  const auto& lex = lexicon::Lexicon::instance();
  return noun_translations(
      english, [](const std::string& w) { return lexicon::english_singular_candidates(w); },
      [&](const std::string& w) { return lex.spanish_of_english(w); });
}

std::vector<std::string> other_language_words(std::string_view locale, const std::string& text) {
  if (locale == "es") return english_translations(text);
  if (locale == "en" && text.find(' ') == std::string::npos) return spanish_translations(text);
  return {};
}

std::vector<std::string> stored_forms(std::string_view locale, const std::string& text) {
  std::vector<std::string> out{text};
  auto add = [&](std::string s) {
    if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(std::move(s));
  };
  const std::size_t blank = text.rfind(' ');
  const std::string lead = blank == std::string::npos ? "" : text.substr(0, blank + 1);
  const std::string last = blank == std::string::npos ? text : text.substr(blank + 1);
  for (const auto& one : lexicon::english_singular_candidates(last)) add(lead + one);
  if (locale == "es") {
    for (const auto& one : lexicon::spanish_singular_candidates(last)) add(lead + one);
    const auto& lex = lexicon::Lexicon::instance();
    for (const auto& t : lex.english_of_spanish(detail::lower(text))) add(t.lemma);
    for (const auto& lemma : lex.spanish_lemmas(detail::lower(text)))
      for (const auto& t : lex.english_of_spanish(lemma)) add(t.lemma);
  }
  if (locale == "en")
    for (std::string& spanish : other_language_words(locale, text)) add(std::move(spanish));
  return out;
}

// ---------------------------------------------------------------- the services binding

namespace {
std::mutex g_services_mutex;
std::shared_ptr<const ClassificationServices> g_services;
}  // namespace

void bind_classification_services(ClassificationServices services) {
  auto bound = std::make_shared<const ClassificationServices>(std::move(services));
  std::lock_guard lock(g_services_mutex);
  g_services = std::move(bound);
}

std::shared_ptr<const ClassificationServices> bound_classification_services() {
  std::lock_guard lock(g_services_mutex);
  if (!g_services)
    throw ClassificationServicesNotBound("the sentence parsing pipeline has not bound its classification services");
  return g_services;
}

ClassificationServices classification_services() { return *bound_classification_services(); }

// ---------------------------------------------------------------- the three operations

std::string _value_search_like_pattern(std::string_view attribute_value) {
  std::string out = "%";
  for (char c : attribute_value) {
    if (c == '%' || c == '_' || c == kLikeEscape) out += kLikeEscape;
    out += c;
  }
  return out + "%";
}

std::string _value_search_filter(const std::string& column, const std::string& dialect) {
  const std::string as_text = "CAST(" + column + " AS " + text_type_for(dialect) + ")";
  const std::string pattern = "lower(:" + std::string(kPatternParameter) + ")";
  const std::string like = " LIKE " + pattern + " ESCAPE '" + kLikeEscape + "'";
  // SQLite's LIKE already ignores the letter case of ASCII letters and of
  // nothing else, just what its lower() folds: lowering the stored value
  // changes no match, and a lowered copy of the value of every row scanned
  // costs an allocation each (most searches scan a whole table and find
  // nothing). The cast stays: LIKE does not match a BLOB, its text does. The
  // pattern stays lowered (once per search): with a bare parameter on its
  // right, SQLite prepares the kept statement again at every binding, as it
  // may plan on the pattern's value.
  if (dialect == "sqlite") return as_text + like;
  return "lower(" + as_text + ")" + like;
}

EntityTypeAndAttribute determine_attribute_in_schema_from_classification_or_attribute_value_search(
    std::size_t object_element_seq, const SvoSubSentenceRef* SVO_sub_sentence, std::string_view locale,
    const Frame* schema_entity_attributes, std::string_view classification_or_value_search_method,
    const ElementList& schema_subjects, const ElementList& schema_objects,
    std::string_view identify_attribute_as_subject_or_object, double match_probability_threshold,
    const ClassificationOrValueSearchOptions& options) {
  if (!options.determine_attributes_from_classification || !options.entity || !SVO_sub_sentence) return {};
  std::vector<SvoToken> subject_tokens = term_token(
      SVO_sub_sentence->subject_tokens, identify_attribute_as_subject_or_object == "Subject", object_element_seq);
  std::vector<SvoToken> object_tokens = term_token(
      SVO_sub_sentence->object_tokens, identify_attribute_as_subject_or_object == "Object", object_element_seq);
  if (subject_tokens.empty() && object_tokens.empty()) return {};
  const auto bound = bound_classification_services();
  const ClassificationServices& services = *bound;
  keep_classifiable(subject_tokens, services, locale, options.synonyms_df);
  keep_classifiable(object_tokens, services, locale, options.synonyms_df);
  if (subject_tokens.empty() && object_tokens.empty()) return {};
  if (classification_or_value_search_method == "nlp classification")
    return determine_attribute_in_schema_from_classification(object_tokens, subject_tokens, options.entity,
                                                             std::string(locale), match_probability_threshold,
                                                             schema_entity_attributes);
  return determine_attribute_in_schema_from_attribute_value_search(
      options.entity, locale, object_tokens, subject_tokens, match_probability_threshold, schema_entity_attributes,
      schema_subjects, schema_objects, options.DbConnector_entity);
}

EntityTypeAndAttribute determine_attribute_in_schema_from_classification(
    const std::vector<SvoToken>& SVO_object_tokens, const std::vector<SvoToken>& SVO_subject_tokens,
    const hostkit::Record* entity, const std::string& locale, double match_probability_threshold,
    const Frame* schema_entity_attributes) {
  const auto bound = bound_classification_services();
  const ClassificationServices& services = *bound;
  const auto entity_types = services.initialize_entity_types_classification();
  const auto attribute_types = services.initialize_attribute_types_classification();
  auto data = [&] {
    return services.train_entity_types_classification_data(entity, locale, schema_entity_attributes,
                                                           column_texts(*attribute_types, "attribute_type_name"),
                                                           column_texts(*entity_types, "entity_type_name"));
  };
  const ClassificationPipeline nlp = pipeline_for(locale, data, services);
  const Frame tokens_df = services.create_tokens_list(nlp, SVO_subject_tokens, SVO_object_tokens);

  std::vector<SvoToken> tokens = SVO_subject_tokens;
  tokens.insert(tokens.end(), SVO_object_tokens.begin(), SVO_object_tokens.end());
  EntityTypeAndAttribute result;
  for (std::size_t i = 0; i < tokens_df.rows(); ++i) {
    const double probability = tokens_df.at(i, "best_class_probability").number() * 100.0;
    const std::string token = detail::cell_text(tokens_df.at(i, "token"));
    if (probability > match_probability_threshold) {
      const auto words = detail::split_words(detail::cell_text(tokens_df.at(i, "best_class")));
      if (words.size() >= 2) result = {words[0], words[1]};
    } else {
      const SvoToken* t = i < tokens.size() ? &tokens[i] : nullptr;
      detail::log_lines(2, {"",
                            detail::line({"NOT determine_attribute_from_classification for:", token, t ? t->pos_ : "",
                                          t ? t->dep_ : "", detail::number_text(probability)}),
                            ""});
    }
  }
  detail::log_lines(2, {"", "determine_attribute_from_classification for:",
                        detail::line({"SVO_subject_tokens:", tokens_text(SVO_subject_tokens)}),
                        detail::line({"SVO_object_tokens:", tokens_text(SVO_object_tokens)}),
                        detail::line({"Entity Type - Attribute determined:", result.schema_entity_type_name,
                                      result.schema_attribute_name}),
                        detail::table_text(tokens_df), ""});
  return result;
}

StoredValueMatch search_stored_value(std::string_view locale, std::string_view text,
                                     const Frame* schema_entity_attributes,
                                     const std::vector<std::string>& sentence_entity_types,
                                     const data_substrate::DbConnector* DbConnector_entity, double factor) {
  StoredValueMatch out;
  // Only content is searched: "the Beverages" is searched as "Beverages", and
  // a text of function words, numbers or punctuation alone costs no query.
  const std::string attribute_value = without_outer_function_words(locale, text);
  const bool has_letter = std::any_of(attribute_value.begin(), attribute_value.end(),
                                      [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
  if (!has_letter || !schema_entity_attributes) return out;
  if (!data_substrate::_is_local_connector(DbConnector_entity)) {
    // "on hold", "in transit": a stored value may itself start or end with
    // a function word; the index holds whole values, so the text as written
    // is looked up first.
    const std::string written = py_text::strip(text);
    if (written != attribute_value)
      if (StoredValueMatch whole = search_value_index(locale, written, *schema_entity_attributes, sentence_entity_types,
                                                      *DbConnector_entity, factor);
          whole.whole)
        return whole;
    return search_value_index(locale, attribute_value, *schema_entity_attributes, sentence_entity_types,
                              *DbConnector_entity, factor);
  }
  const auto services = bound_classification_services();
  const std::vector<std::string> classified_types =
      column_texts(*services->initialize_entity_types_classification(), "entity_type_name");
  const std::vector<std::string> classified_attributes =
      column_texts(*services->initialize_attribute_types_classification(), "attribute_type_name");
  const std::vector<std::string> scope = data_substrate::pn_unique_list(sentence_entity_types);
  const ValueSearchBest best = search_both_scopes(*schema_entity_attributes, classified_types, classified_attributes,
                                                  scope, factor, attribute_value);
  if (best.probability <= 0 && locale == "es")
    return search_english_value(*schema_entity_attributes, classified_types, classified_attributes, scope, factor,
                                attribute_value);
  out.names = best.names;
  out.found_value = best.found_value;
  out.weighted_match_probability = best.probability;
  return out;
}

std::vector<EntityTypeAndAttribute> host_text_columns_of(const Frame* schema_entity_attributes,
                                                         const std::vector<std::string>& entity_types) {
  if (!schema_entity_attributes) return {};
  // Without the classification files no attribute is known searchable.
  std::shared_ptr<const ClassificationServices> services;
  {
    std::lock_guard lock(g_services_mutex);
    services = g_services;
  }
  if (!services) return {};
  return searched_text_attributes(*schema_entity_attributes, data_substrate::pn_unique_list(entity_types), *services);
}

StoredValueMatch search_whole_value_of_records(std::string_view locale, std::string_view text,
                                               const std::vector<EntityTypeAndAttribute>& candidates) {
  if (candidates.empty()) return {};
  const std::string attribute_value = without_outer_function_words(locale, text);
  if (!detail::has_letter(attribute_value)) return {};
  ModelsByName models;
  for (const std::string& form : stored_forms(locale, attribute_value)) {
    StoredValueMatch out;
    for (const EntityTypeAndAttribute& names : candidates) {
      const std::optional<Value> found = find_attribute_value_once_per_ask(
          names.schema_entity_type_name, names.schema_attribute_name, form, models);
      if (!found || lexicon::folded(detail::cell_text(*found)) != lexicon::folded(form)) continue;
      if (out.whole) {
        if (!same_attribute_name(names, out.names)) out.other_columns.push_back(names);
        continue;
      }
      out.names = names;
      out.found_value = detail::cell_text(*found);
      out.weighted_match_probability = kPerfectMatch;
      out.whole = true;
    }
    if (out.whole) return out;
  }
  return {};
}

EntityTypeAndAttribute determine_attribute_in_schema_from_attribute_value_search(
    const hostkit::Record* /*entity*/, std::string_view locale, const std::vector<SvoToken>& SVO_object_tokens,
    const std::vector<SvoToken>& SVO_subject_tokens, double /*match_probability_threshold*/,
    const Frame* schema_entity_attributes, const ElementList& schema_subjects, const ElementList& schema_objects,
    const data_substrate::DbConnector* DbConnector_entity, double factor) {
  std::vector<std::string> sentence_entities;
  add_entity_type_names(&schema_subjects, sentence_entities);
  add_entity_type_names(&schema_objects, sentence_entities);

  std::string attribute_value;
  for (const auto& t : SVO_object_tokens) attribute_value += t.whole_entity_text;
  for (const auto& t : SVO_subject_tokens) attribute_value += t.whole_entity_text;

  const StoredValueMatch best = search_stored_value(locale, attribute_value, schema_entity_attributes,
                                                    sentence_entities, DbConnector_entity, factor);
  detail::log_lines(2, {"", "determine_attribute_from_value_search for:",
                        detail::line({"SVO_subject_tokens:", tokens_text(SVO_subject_tokens)}),
                        detail::line({"SVO_object_tokens:", tokens_text(SVO_object_tokens)}),
                        detail::line({"Entity Type - Attribute determined:", best.names.schema_entity_type_name,
                                      best.names.schema_attribute_name}),
                        ""});
  return best.names;
}

std::optional<bool> columns_hold_the_value_apart(const data_substrate::DbConnector& connector, const Frame& attributes,
                                                 const std::string& entity_type_name, const std::string& first,
                                                 const std::string& second, const std::string& value) {
  if (!attributes.has_column("ATTR_TYPE_ENTITY_TYPE_NAME") || !attributes.has_column("ENTITY_ATTR_DB_NAME"))
    return std::nullopt;
  const auto index = schema_loader::value_index_for(connector);
  if (!index) return std::nullopt;
  // Each column's own forms of the value as stored ("Shanghai" and
  // "Shànghǎi" are one value of a name and of its spelling).
  struct Column {
    std::string db_name;
    std::vector<std::string> stored;
  };
  std::string table;
  std::map<std::string, Column> columns{{first, {}}, {second, {}}};
  for (std::size_t i = 0; i < attributes.rows(); ++i) {
    if (detail::cell_text(attributes.at(i, "ENTITY_TYPE_NAME")) != entity_type_name) continue;
    const auto it = columns.find(detail::cell_text(attributes.at(i, "ENTITY_ATTR_NAME")));
    if (it == columns.end()) continue;
    const std::string owner = detail::cell_text(attributes.at(i, "ATTR_TYPE_ENTITY_TYPE_NAME"));
    if (owner.empty() || (!table.empty() && owner != table)) return std::nullopt;
    table = owner;
    it->second.db_name = detail::cell_text(attributes.at(i, "ENTITY_ATTR_DB_NAME"));
  }
  for (const schema_loader::ValueHit& hit : index->find(value)) {
    const schema_loader::IndexedColumn& column = index->columns()[hit.column];
    if (column.entity_type_name != entity_type_name) continue;
    const auto it = columns.find(column.attribute_name);
    if (it != columns.end()) it->second.stored.push_back(hit.value);
  }
  if (table.empty()) return std::nullopt;
  for (const auto& [name, column] : columns)
    if (column.db_name.empty() || column.stored.empty()) return std::nullopt;
  std::optional<long long> timeout_ms;
  if (ValueSearchBudget* budget = ValueSearchBudget::current())
    if (!budget->take_query(timeout_ms)) return std::nullopt;
  std::string dialect = data_substrate::_normalise_driver(detail::cell_text(connector.get("database_server_type")));
  dialect = dialect.substr(0, dialect.find('+'));
  hostkit::db::Params parameters;
  const auto holds = [&](const Column& column) {
    std::vector<std::string> markers;
    for (const std::string& stored : column.stored) {
      const std::string name = "stored_value_" + std::to_string(parameters.size());
      parameters.push_back(hostkit::db::Param(name, stored));
      markers.push_back(":" + name);
    }
    return "CASE WHEN CAST(" + hostkit::db::quote_identifier(column.db_name, dialect) + " AS " +
           text_type_for(dialect) + ") IN (" + detail::join(markers, ", ") + ") THEN 1 ELSE 0 END";
  };
  const std::string sql = "SELECT 1 FROM " + hostkit::db::quote_identifier(table, dialect) + " WHERE " +
                          holds(columns[first]) + " <> " + holds(columns[second]) + " LIMIT 1";
  auto result = data_substrate::pn_execute_sql(sql, {.sql_command_parameters = parameters,
                                                     .log_level = 2,
                                                     .use_db_query_if_available = false,
                                                     .DbConnector_entity = &connector,
                                                     .timeout_ms = timeout_ms});
  if (!result.success) return std::nullopt;
  return result.df().rows() > 0;
}

namespace testing {

std::size_t classification_pipeline_count() {
  std::lock_guard lock(g_pipelines_mutex);
  return g_pipelines.size();
}

void clear_classification_pipelines() {
  std::lock_guard lock(g_pipelines_mutex);
  g_pipelines.clear();
}

}  // namespace testing

}  // namespace zembrota::sro_query_builder
