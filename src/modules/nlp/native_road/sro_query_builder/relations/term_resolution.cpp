// One subject or object term of a sub-sentence resolved into the records of
// the sentence: an entity type with its relation (or a path of relations), or
// an attribute with its owner entity type, or, when neither fits, an attribute
// whose stored values hold the term.
#include <algorithm>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/classification_search.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/unused_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/sro_query_builder/relations/modifier_values.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/utilities.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

// The term is the attribute's name or label as written (letter case, blanks
// and underscores aside).
bool names_attribute_as_written(const std::string& term, const schema_attribute_class& attribute) {
  const std::string written = lexicon::folded(term);
  return written == lexicon::folded(attribute.schema_attribute_name) ||
         written == lexicon::folded(attribute.schema_attribute_label) ||
         written == lexicon::folded(schema_loader::title_case(attribute.schema_attribute_name));
}

// The one-word term, or a singular it may come from, is a word of the
// attribute's name: "ids" names the "id" of "call_id", not a stored "ID".
bool names_a_word_of_attribute(const std::string& term, const schema_attribute_class& attribute) {
  const std::string written = lexicon::folded(term);
  if (written.empty() || written.find(' ') != std::string::npos) return false;
  std::vector<std::string> forms{written};
  for (std::string& form : lexicon::english_singular_candidates(written)) forms.push_back(std::move(form));
  for (std::string& form : lexicon::spanish_singular_candidates(written)) forms.push_back(lexicon::folded(form));
  const std::vector<std::string> words = schema_loader::name_words(attribute.schema_attribute_name);
  return std::any_of(forms.begin(), forms.end(),
                     [&](const std::string& form) { return std::find(words.begin(), words.end(), form) != words.end(); });
}

bool names_whole_stored_value(std::string_view locale, const std::string& term, const Frame* attributes,
                              const data_substrate::DbConnector* connector) {
  if (!connector || data_substrate::_is_local_connector(connector) || !attributes) return false;
  return search_stored_value(locale, term, attributes, {}, connector).whole;
}

// True when the attribute is a foreign key of an entity type other than the
// one the term names: "suppliers" names the suppliers, not the supplier key
// of the tools that refer to them ("ToolSupplierID").
bool is_key_to_named_entity_type(const schema_attribute_class& attribute, const std::string& named_entity_type,
                                 const Frame* attributes) {
  if (!attributes || relations_detail::is_blank(named_entity_type) ||
      attribute.schema_attribute_subject_name == named_entity_type ||
      !attributes->has_column("ENTITY_ATTR_IS_FK"))
    return false;
  const auto& owners = attributes->column("ENTITY_TYPE_NAME");
  const auto& names = attributes->column("ENTITY_ATTR_NAME");
  const auto& foreign = attributes->column("ENTITY_ATTR_IS_FK");
  for (std::size_t i = 0; i < attributes->rows(); ++i)
    if (owners[i].to_text() == attribute.schema_attribute_subject_name &&
        names[i].to_text() == attribute.schema_attribute_name)
      return foreign[i].is_bool() && foreign[i].as_bool();
  return false;
}

// A word of the term's modifiers takes the records one at a time ("each",
// "per", "cada"): a group word that is a function word.
bool said_after_a_distributing_word(const ModifierListPtr& modifiers, std::string_view locale) {
  if (!modifiers) return false;
  const std::shared_ptr<const reading::Vocabulary> vocabulary = reading::Vocabulary::of(locale);
  for (const ModifierItem& item : *modifiers) {
    if (item.is_group()) {
      if (said_after_a_distributing_word(item.group(), locale)) return true;
      continue;
    }
    const std::string word = detail::lower(item.word().to_text());
    if (vocabulary->is(reading::Construct::Group, word) && is_function_word(locale, word)) return true;
  }
  return false;
}

// The key is named as written, spelt as the column it refers to and of
// more than one word, and said of its own records: after a distributing
// word, or once the sentence holds its table already. "each expedition
// code" of porters keeping an expedition_code, the expeditions' own key,
// groups the porters by their codes, not by the expeditions: grouped
// through the expeditions the porters whose code no expedition has would be
// left out. Said first ("the expedition code and the leader of the
// porters") the key still names the table it refers to, whose other
// columns may be asked beside it.
bool names_its_records_key_spelt_as_its_referent(const std::string& term, const schema_attribute_class& attribute,
                                                 const std::string& named_entity_type, const Frame* attributes,
                                                 const ModifierListPtr& modifiers, std::string_view locale,
                                                 const std::vector<std::string>& sentence_tables) {
  const bool of_its_records =
      said_after_a_distributing_word(modifiers, locale) ||
      std::find(sentence_tables.begin(), sentence_tables.end(), attribute.schema_attribute_subject_name) !=
          sentence_tables.end();
  if (!attributes || !of_its_records || !names_attribute_as_written(term, attribute) ||
      schema_loader::name_words(attribute.schema_attribute_name).size() < 2)
    return false;
  const auto& owners = attributes->column("ENTITY_TYPE_NAME");
  const auto& names = attributes->column("ENTITY_ATTR_NAME");
  for (std::size_t i = 0; i < attributes->rows(); ++i)
    if (owners[i].to_text() == named_entity_type && names[i].to_text() == attribute.schema_attribute_name) return true;
  return false;
}

// The attribute of the row is a primary or a foreign key.
bool is_key_column(const Frame& attributes, std::size_t row) {
  const auto flagged = [&](const char* flag) {
    if (!attributes.has_column(flag)) return false;
    const Value& v = attributes.at(row, flag);
    return v.is_bool() && v.as_bool();
  };
  return flagged("ENTITY_ATTR_IS_PK") || flagged("ENTITY_ATTR_IS_FK");
}

// The column a table is named after ("score" of a table "scores", each of
// whose rows keeps one score), with its type; none when no column is so
// named, or only a key.
struct ColumnNamedAsItsTable {
  std::string name;
  Value type;
};
std::optional<ColumnNamedAsItsTable> column_named_as_its_table(const Frame* attributes, const std::string& entity_type) {
  if (!attributes || !attributes->has_column("ATTRIBUTE_TYPE_NAME")) return std::nullopt;
  const auto& owners = attributes->column("ENTITY_TYPE_NAME");
  const auto& names = attributes->column("ENTITY_ATTR_NAME");
  const auto& types = attributes->column("ATTRIBUTE_TYPE_NAME");
  for (std::size_t row = 0; row < owners.size(); ++row) {
    if (owners[row].to_text() != entity_type) continue;
    std::string name = names[row].to_text();
    if (!schema_loader::column_named_as_its_table(name, entity_type)) continue;
    if (is_key_column(*attributes, row)) return std::nullopt;
    return ColumnNamedAsItsTable{std::move(name), types[row]};
  }
  return std::nullopt;
}

// The number column a table is named after: none when the column so named
// keeps other things than numbers.
std::optional<std::string> measure_named_as_its_table(const Frame* attributes, const std::string& entity_type) {
  const auto column = column_named_as_its_table(attributes, entity_type);
  if (!column || !schema_loader::_is_numeric_column_type(column->type)) return std::nullopt;
  return column->name;
}

// The term ends in a word for the kinds of something in the plural
// ("vaccine types", "categories"): it asks for kinds, several of them.
bool ends_in_kinds_in_the_plural(const std::string& term) {
  const std::vector<std::string> words = detail::split_words(lexicon::folded(term));
  if (words.empty() || schema_loader::is_kind_word(words.back())) return false;
  const std::vector<std::string> singulars = lexicon::english_singular_candidates(words.back());
  return std::any_of(singulars.begin(), singulars.end(),
                     [](const std::string& form) { return schema_loader::is_kind_word(form); });
}

// "the vaccine types" of a table vaccine_types whose rows are vaccines, each
// of the type its column vaccine_type says: the table is named after the
// kinds that column sorts its rows into, so a term ending in a word for
// kinds in the plural names those values, not the rows. Alike whether the
// table's name is in the singular or the plural (vaccine_type keeps the
// types too): the plural of the ask says several kinds, however the table
// is named. None when the term ends in no such word or the table keeps no
// such column.
std::optional<std::string> kinds_the_table_is_named_after(const Frame* attributes, const std::string& entity_type,
                                                          const std::string& term) {
  if (!ends_in_kinds_in_the_plural(term)) return std::nullopt;
  const auto column = column_named_as_its_table(attributes, entity_type);
  if (!column || !schema_loader::names_kinds(column->name)) return std::nullopt;
  return column->name;
}

// The column of a table the sentence holds already that the term names as
// written, in the singular or the plural ("the ratings of the films" that
// keep a rating each), where the term names another table as well (one of
// ratings, one row per critic's rating): the column is the nearer reading,
// and the other table's rows would list each film once per rating. None
// when no table of the sentence keeps a column so named but a key.
struct ColumnOfTheSentence {
  std::string owner, name;
};
std::vector<std::string> tables_of(const ElementList& subjects, const ElementList& objects) {
  std::vector<std::string> out = relations_detail::entity_type_names(subjects);
  for (std::string& name : relations_detail::entity_type_names(objects)) out.push_back(std::move(name));
  return out;
}

std::optional<ColumnOfTheSentence> column_of_the_sentence_named(const Frame* attributes, const std::string& term,
                                                                const std::string& named_table,
                                                                const std::vector<std::string>& sentence_tables) {
  if (!attributes || !attributes->has_column("ENTITY_ATTR_NAME") || sentence_tables.empty() ||
      std::find(sentence_tables.begin(), sentence_tables.end(), named_table) != sentence_tables.end())
    return std::nullopt;
  std::vector<std::string> forms{lexicon::folded(term)};
  for (std::string& form : lexicon::english_singular_candidates(forms.front())) forms.push_back(std::move(form));
  const auto& owners = attributes->column("ENTITY_TYPE_NAME");
  const auto& names = attributes->column("ENTITY_ATTR_NAME");
  for (std::size_t row = 0; row < owners.size(); ++row) {
    const std::string owner = owners[row].to_text();
    if (std::find(sentence_tables.begin(), sentence_tables.end(), owner) == sentence_tables.end()) continue;
    const std::string name = names[row].to_text();
    if (std::find(forms.begin(), forms.end(), lexicon::folded(name)) == forms.end()) continue;
    if (is_key_column(*attributes, row)) continue;
    return ColumnOfTheSentence{owner, name};
  }
  return std::nullopt;
}

// True when the reading has a demand of one of `constructs` of what the term
// says, a span of it ending in the term. An extreme that counts the noun
// after it ("the most goals") is a count, not an extreme of the term.
bool demanded_of(const ConversionState& state, const std::string& term,
                 std::initializer_list<reading::Construct> constructs) {
  const auto read = sentence_reading(state);
  if (!read) return false;
  const std::string wanted = lexicon::folded(term);
  const auto names_term = [&](const reading::Span& span) {
    return span.last < read->words.size() && lexicon::folded(read->words[span.last].lower) == wanted;
  };
  for (const reading::Construct construct : constructs)
    for (const reading::Demand* d : read->of_kind(construct)) {
      if (construct == reading::Construct::Extreme && d->counts_following_noun) continue;
      if (std::any_of(d->of.begin(), d->of.end(), names_term)) return true;
    }
  return false;
}

// True when the reading sums, averages or ranks what the term says ("the
// average score", "the highest score"): a measure is asked of it, not of
// how many records there are. A comparison alone ("judges who gave a score
// above 8") leaves the term the table's: its rows, each compared, would
// list a judge once per score.
bool measure_asked_of(const ConversionState& state, const std::string& term) {
  return demanded_of(state, term,
                     {reading::Construct::Sum, reading::Construct::Average, reading::Construct::Maximum,
                      reading::Construct::Minimum, reading::Construct::Extreme});
}

// True when the reading counts what the term says ("how many points").
bool count_asked_of(const ConversionState& state, const std::string& term) {
  return demanded_of(state, term, {reading::Construct::Count});
}

// "how many points did Ana score" of a table points keeping each record's
// figure in a column points: a column named in the plural keeps how many of
// them each record holds, and the count asked of the table's noun adds
// those up; the records are entries, not points. So does a count said of
// the noun in the singular ("the number of attendance" of a column
// attendance): a count of things says them in the plural, and the singular
// asks for the amount. A count of the noun in the plural over a column in
// the singular ("how many scores" of a column score) counts the records,
// each keeping one.
bool count_asks_for_the_figure(const std::string& column, const std::string& term) {
  return schema_loader::name_ends_in_the_plural(column) || !schema_loader::name_ends_in_the_plural(term);
}

using namespace relations_detail;

const std::string kUnderscores92(92, '_');

// The matcher's view of the sub-sentence: the caller's, or one made here.
struct SubSentenceView {
  std::optional<SvoSubSentenceRef> own;
  const SvoSubSentenceRef* view = nullptr;
};

SubSentenceView view_of(const SubSentenceInput& input) {
  SubSentenceView out;
  if (input.view) {
    out.view = input.view;
  } else if (input.record) {
    out.own = sro_query_builder::to_svo_sub_sentence_ref(*input.record);
    out.view = &*out.own;
  }
  return out;
}

std::string part_of_speech(const SvoSubSentenceRef* view, std::string_view SO_element_type, std::size_t seq) {
  if (!view) return {};
  if (SO_element_type == "Subject") return seq < view->subject_tokens.size() ? view->subject_tokens[seq].pos_ : "";
  if (SO_element_type == "Object") return seq < view->object_tokens.size() ? view->object_tokens[seq].pos_ : "";
  return {};
}

ModifierListPtr term_modifiers(const SvoSubSentenceRef* view, std::string_view SO_element_type, std::size_t seq) {
  if (view) {
    const auto& source = SO_element_type == "Subject" ? view->subject_modifiers : view->object_modifiers;
    if (seq < source.size() && source[seq]) return source[seq];
  }
  return new_modifier_list({{}});
}

// A determination that produced no record reads as a record with a blank
// name, so that every later step sees "not resolved" rather than nothing.
void ensure_record(EntityTypeAndRelation& found, std::string_view SO_type, std::string_view term,
                   const ModifierListPtr& modifiers) {
  if (found.record) return;
  found.record = make_entity_type_record(SO_type, {.schema_entity_type_name = " ",
                                                   .schema_entity_type_var_name = " ",
                                                   .schema_entity_type_label = " ",
                                                   .schema_entity_type_modifiers = modifiers,
                                                   .svo_name = std::string(term)});
}

void append_unique(ElementListRef& list, Element record) {
  list->push_back(std::move(record));
  list = new_element_list(data_substrate::pn_unique_list(*list));
}

std::string record_text(const std::optional<EntityTypeRecord>& record) {
  return record ? entity_type_fields(*record).str() : "None";
}

void log_summary(std::string_view SO_element_type, const std::optional<EntityTypeRecord>& entity_type,
                 const std::string& relation_names, double entity_probability,
                 const std::vector<std::string>& path, const std::string& schema_attribute_name,
                 double attribute_probability, const SOTermResolution& lists) {
  detail::log_lines(
      1, {"", kUnderscores92,
          "Determined " + std::string(SO_element_type) + " as_entity_type_or_attribute_in_schema for:",
          detail::line({"schema_SO_entity_type:<" + record_text(entity_type) + ">",
                        "schema_relation_name(s) <" + relation_names + ">", "schema_SO_match_probability",
                        detail::number_text(entity_probability)}),
          detail::line({"selected_path_among_entity_types:", texts_repr(path)}), kUnderscores92,
          detail::line({"schema_attribute: <", schema_attribute_name, ">", "schema_attribute_match_probability:",
                        detail::number_text(attribute_probability)}),
          kUnderscores92, ""});
  std::vector<std::string> lines{kUnderscores92, "schema_subjects:"};
  auto entity_lines = [&](const ElementList& list) {
    for (const Element& item : list)
      if (const auto* r = item.entity_type())
        lines.push_back(detail::line({r->schema_entity_type_name, r->schema_entity_type_var_name}));
  };
  entity_lines(*lists.schema_subjects);
  lines.insert(lines.end(), {kUnderscores92, "schema_objects:"});
  entity_lines(*lists.schema_objects);
  lines.insert(lines.end(), {kUnderscores92, "schema_relation_elements:"});
  for (const Element& item : *lists.schema_relation_elements)
    if (const auto* r = item.relation())
      lines.push_back(detail::line({r->schema_relation_subject_name, r->schema_relation_name,
                                    r->schema_relation_object_name}));
  lines.insert(lines.end(), {kUnderscores92, "schema_attribute_elements:"});
  for (const Element& item : *lists.schema_attribute_elements)
    if (const auto* a = item.attribute())
      lines.push_back(detail::line({a->schema_attribute_subject_name, a->schema_attribute_name}));
  lines.insert(lines.end(), {kUnderscores92, ""});
  detail::log_lines(2, lines);
}

}  // namespace

SOTermResolution determine_and_append_sentence_SO_as_entity_type_or_attribute_in_schema(
    ConversionState& state, std::string_view schema_subject_name, std::string_view verb_name,
    std::string_view SO_element_name, std::string_view SO_element_type, const SubSentenceInput& SVO_sub_sentence,
    long long /*SO_entity_sequence*/, std::size_t SO_element_seq, long long schema_relation_sequence,
    long long schema_attribute_sequence, ElementListRef schema_subjects, ElementListRef schema_objects,
    ElementListRef schema_relation_elements, ElementListRef schema_attribute_elements,
    const TableRef& schema_entity_types, const TableRef& schema_relations,
    const AttributeTable& schema_entity_attributes, const SynonymsTable& synonyms_df, std::string_view locale,
    const SOTermResolutionOptions& options) {
  const std::string term(SO_element_name);
  const SubSentenceView sub = view_of(SVO_sub_sentence);
  SOTermResolution out{schema_subjects, schema_objects, schema_relation_elements, schema_attribute_elements,
                       schema_relation_sequence, std::nullopt};

  const std::string pos = part_of_speech(sub.view, SO_element_type, SO_element_seq);
  // A word that points back to a place of the ask ("how many orders are
  // there") names nothing of the schema, however close a column's name is
  // spelled ("there" and a column "Tier").
  if (pos == "PRON" || is_place_pointer(term)) {
    detail::log_lines(2, {kUnderscores92,
                          detail::line({"Skipping determining SO as entity type or attribute in schema for: ", term,
                                        "because it is a ", pos}),
                          kUnderscores92});
    return out;
  }
  const ModifierListPtr SO_modifiers = term_modifiers(sub.view, SO_element_type, SO_element_seq);

  // The term as an entity type, with its relation to the sentence.
  auto determine = [&](bool enforce) {
    EntityTypeAndRelation found = determine_SO_entity_type_and_relation_in_schema(
        schema_subject_name, term, SO_modifiers, *out.schema_subjects, *out.schema_objects, schema_entity_types,
        schema_relations, synonyms_df, SO_element_type,
        {.enforce_schema_relations_among_entity_types = enforce,
         .match_probability_threshold = 80,
         .use_semantic_matching = options.use_semantic_matching,
         .schema_entity_attributes = schema_entity_attributes});
    ensure_record(found, SO_element_type, term, SO_modifiers);
    return found;
  };
  EntityTypeAndRelation entity = determine(options.enforce_schema_relations_among_entity_types);
  // "the average score" of a table scores that keeps each score in its
  // column score: the noun names the table and the measure its rows keep
  // alike. A measure asked of it is the column's; the records ("how many
  // scores") stay the table's.
  // The table's columns are looked at only for a term the reading asks a
  // measure or a count of.
  const bool measure_said = !is_blank(entity.record_name()) && measure_asked_of(state, term);
  std::optional<std::string> measure_of_the_table =
      measure_said || (!is_blank(entity.record_name()) && count_asked_of(state, term))
          ? measure_named_as_its_table(schema_entity_attributes.get(), entity.record_name())
          : std::nullopt;
  if (measure_of_the_table && !measure_said && !count_asks_for_the_figure(*measure_of_the_table, term))
    measure_of_the_table.reset();
  const bool measure_asked = measure_of_the_table.has_value();
  const std::optional<std::string> kinds_of_the_table =
      !is_blank(entity.record_name()) && !measure_asked
          ? kinds_the_table_is_named_after(schema_entity_attributes.get(), entity.record_name(), term)
          : std::nullopt;
  const std::optional<ColumnOfTheSentence> column_of_the_sentence =
      !is_blank(entity.record_name()) && !measure_asked && !kinds_of_the_table
          ? column_of_the_sentence_named(schema_entity_attributes.get(), term, entity.record_name(),
                                         tables_of(*out.schema_subjects, *out.schema_objects))
          : std::nullopt;
  const bool column_of_the_table_sought =
      measure_asked || kinds_of_the_table.has_value() || column_of_the_sentence.has_value();
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, "After determine_entity_type_name: Subj <" + std::string(schema_subject_name) + ">" +
                         " Subj or Obj <" + entity.record_name() + ">" + " Rel <" + entity.relation_name + ">");

  std::vector<std::string> selected_path;
  std::optional<schema_entity_type_class> path_start;
  std::optional<EntityTypeRecord> unrelated_record;
  double unrelated_probability = 0;

  if (SO_element_type == "Object") {
    if (!is_blank(entity.record_name())) {
      hostkit::pn_log(1, "");
      hostkit::pn_log(1, "object_name entering determine_relation: <" + entity.record_name() + ">");
      if (is_blank(entity.relation_name)) {
        // Without a relation tier the object end is still blank: the object
        // entity type just found is the end to relate.
        const std::string object_end =
            is_blank(entity.relation_object_name) ? entity.record_name() : entity.relation_object_name;
        const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
            entity.relation_subject_name, verb_name, object_end, "", "", schema_relations, schema_entity_attributes,
            synonyms_df, locale);
        entity.relation_name = found.schema_relation_name;
        entity.relation_subject_name = found.schema_relation_subject_name;
        entity.relation_object_name = found.schema_relation_object_name;
      }
    } else {
      const EntityTypeAndRelation unenforced = determine(false);
      unrelated_record = unenforced.record;
      unrelated_probability = unenforced.match_probability;
      const std::string unrelated_name = unenforced.record_name();
      for (const Element& item :
           data_substrate::pn_unique_list([&] {
             ElementList all = *out.schema_subjects;
             all.insert(all.end(), out.schema_objects->begin(), out.schema_objects->end());
             return all;
           }())) {
        const schema_entity_type_class* start = item.entity_type();
        if (!start || is_blank(start->schema_entity_type_name) || is_blank(unrelated_name)) continue;
        std::vector<std::string> path = determine_both_ways_relations_path_in_schema_using_graph(
            start->schema_entity_type_name, verb_name, SVO_sub_sentence.record, unrelated_name, schema_relations,
            schema_entity_attributes, {.locale = std::string(locale)});
        if (path.empty()) continue;
        // "the description of each permit type" after type_desc of
        // permit_type: the phrase names whole the table the sentence holds
        // already. It is named all the same, so that its words are not read
        // again one at a time ("permit" alone is another table).
        if (path.size() == 1) out.named_entity_type = true;
        selected_path = std::move(path);
        path_start = *start;
        entity.match_probability = unrelated_probability;
        break;
      }
    }
  }

  // The term as an attribute, unless the entity type match is final.
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, "Trying to determine Object with determine_attribute for: Subj[" +
                         std::string(schema_subject_name) + "] Obj[" + std::to_string(SO_element_seq) + "] [" + term +
                         "]");
  std::vector<schema_attribute_class> possible_schema_attributes;
  double attribute_probability = 0;
  std::string schema_attribute_name;
  const bool entity_final = entity.match_probability >= options.SO_high_enough_match_probability_threshold;
  if (!entity_final || column_of_the_table_sought) {
    // The measure (or the kinds) is sought among the columns of the table
    // the term names too, beside those of the records of the sentence so far.
    ElementList objects_and_the_table = *out.schema_objects;
    if (column_of_the_table_sought) objects_and_the_table.emplace_back(*entity.record);
    AttributeMatch attribute = determine_attribute_in_schema(
        schema_subject_name, term, SO_element_seq, sub.view, schema_entity_attributes.get(),
        out.schema_subjects.get(), &objects_and_the_table, synonyms_df,
        // A subject term that names no entity type ("how many different
        // results are there") takes its own modifier groups, not an
        // object's; one that does leaves them to its entity type, unless a
        // column of that table is sought for it ("how many goals are there"
        // of a table's figure): the column then stands for the term.
        {.identify_attribute_as_subject_or_object =
             std::string(SO_element_type == "Subject" && (is_blank(entity.record_name()) || measure_asked) ? "Subject"
                                                                                                          : "Object"),
         .locale = std::string(locale),
         .use_semantic_matching = options.use_semantic_matching});
    possible_schema_attributes = std::move(attribute.schema_attributes);
    attribute_probability = attribute.match_probability;
    schema_attribute_name =
        possible_schema_attributes.empty() ? " " : possible_schema_attributes.front().schema_attribute_name;
    // A term that is a whole stored value of a connector ("USA") names that
    // value, not an attribute whose name merely looks like it.
    if (!possible_schema_attributes.empty() && !names_attribute_as_written(term, possible_schema_attributes.front()) &&
        !names_a_word_of_attribute(term, possible_schema_attributes.front()) &&
        names_whole_stored_value(locale, term, schema_entity_attributes.get(), options.DbConnector_entity)) {
      possible_schema_attributes.clear();
      attribute_probability = 0;
      schema_attribute_name = " ";
    }
    // The entity type the term names may be reached only through a path
    // from the sentence's: "each category" of the products names the
    // categories their CategoryCd refers to, not that key. Only the table
    // the key's own table joins directly: one farther off is another
    // reference's.
    const bool referred_directly =
        !possible_schema_attributes.empty() && selected_path.size() >= 2 &&
        selected_path[selected_path.size() - 2] == possible_schema_attributes.front().schema_attribute_subject_name;
    const std::string named_entity_type = !is_blank(entity.record_name()) || !referred_directly || !unrelated_record
                                              ? entity.record_name()
                                              : entity_type_fields(*unrelated_record).schema_entity_type_name;
    if (!possible_schema_attributes.empty() &&
        is_key_to_named_entity_type(possible_schema_attributes.front(), named_entity_type,
                                    schema_entity_attributes.get()) &&
        !names_its_records_key_spelt_as_its_referent(term, possible_schema_attributes.front(), named_entity_type,
                                                     schema_entity_attributes.get(), SO_modifiers, locale,
                                                     tables_of(*out.schema_subjects, *out.schema_objects))) {
      possible_schema_attributes.clear();
      attribute_probability = 0;
      schema_attribute_name = " ";
    }
  }

  const auto found_the_tables_column = [&](const std::optional<std::string>& column) {
    return column && !possible_schema_attributes.empty() &&
           possible_schema_attributes.front().schema_attribute_subject_name == entity.record_name() &&
           possible_schema_attributes.front().schema_attribute_name == *column;
  };
  const bool sentence_column_taken =
      column_of_the_sentence && !possible_schema_attributes.empty() &&
      possible_schema_attributes.front().schema_attribute_subject_name == column_of_the_sentence->owner &&
      possible_schema_attributes.front().schema_attribute_name == column_of_the_sentence->name;
  // A column taken for the table the term names stands for it as a measure does.
  const bool measure_taken = found_the_tables_column(measure_of_the_table) || sentence_column_taken;
  const bool kinds_taken = found_the_tables_column(kinds_of_the_table);
  // Sought only for the measure: any other column found leaves the table
  // the term names as final as it was.
  if (entity_final && !measure_taken && !kinds_taken) {
    possible_schema_attributes.clear();
    attribute_probability = 0;
    schema_attribute_name = " ";
  }
  std::optional<EntityTypeRecord> schema_SO_entity_type = entity.record;
  if (!measure_taken && !kinds_taken &&
      (entity.match_probability >= attribute_probability || is_blank(schema_attribute_name))) {
    if (!is_blank(entity.record_name())) {
      hostkit::pn_log(1, "");
      hostkit::pn_log(1, {"Adding schema_object_name:", entity.record_name(), "with schema_relation_name",
                          entity.relation_name, "for schema_subject_name", schema_subject_name});
      hostkit::pn_log(1, "");
      ++out.schema_relation_sequence;
      append_unique(SO_element_type == "Subject" ? out.schema_subjects : out.schema_objects, Element(*entity.record));
      out.named_entity_type = true;
      if (!is_blank(entity.relation_name)) {
        ++out.schema_relation_sequence;
        out.schema_relation_elements->push_back(relation_record_of(entity));
      }
    }
    // An object reached only through a path: each step joined by its own relation.
    for (std::size_t i = 0; i + 1 < selected_path.size(); ++i) {
      detail::log_lines(1, {"",
                            detail::line({"selected_path_among_entity_types found among:",
                                          path_start->schema_entity_type_name, "and",
                                          entity_type_fields(*unrelated_record).schema_entity_type_name, "are:",
                                          texts_repr(selected_path)}),
                            ""});
      append_unique(out.schema_objects, Element(*unrelated_record));
      const std::string& pair_subject = selected_path[i];
      const std::string& pair_object = selected_path[i + 1];
      if (SVO_sub_sentence.record) {
        auto& objects = *SVO_sub_sentence.record->objects;
        if (std::find(objects.begin(), objects.end(), pair_object) == objects.end()) objects.push_back(pair_object);
      }
      const BothWaysRelation found = determine_both_ways_relation_name_in_schema(
          pair_subject, verb_name, pair_object, detail::upper(pair_subject), detail::upper(pair_object),
          schema_relations, schema_entity_attributes, synonyms_df, locale);
      if (is_blank(found.schema_relation_name)) continue;
      ++out.schema_relation_sequence;
      out.schema_relation_elements->push_back(relation_of(found));
      schema_SO_entity_type = unrelated_record;
      entity.match_probability = unrelated_probability;
    }
  } else {
    record_attribute_term({.possible_schema_attributes = possible_schema_attributes,
                           .schema_attribute_name = schema_attribute_name,
                           .SO_element_type = SO_element_type,
                           .verb_name = verb_name,
                           .schema_subject_name = schema_subject_name,
                           .schema_relations = schema_relations,
                           .schema_entity_attributes = schema_entity_attributes,
                           .synonyms_df = synonyms_df,
                           .locale = locale,
                           .schema_subjects = *out.schema_subjects,
                           .schema_objects = *out.schema_objects,
                           .schema_relation_elements = *out.schema_relation_elements,
                           .schema_attribute_elements = *out.schema_attribute_elements,
                           .schema_relation_sequence = out.schema_relation_sequence,
                           .schema_SO_added = out.schema_SO_added,
                           .schema_SO_entity_type = schema_SO_entity_type});
  }

  // A term that gave nothing may be a value stored in some attribute.
  const bool unresolved = !schema_SO_entity_type || is_blank(entity_type_fields(*schema_SO_entity_type).schema_entity_type_name);
  if (options.determine_attributes_from_classification && !out.schema_SO_added && unresolved) {
    ClassificationOrValueSearchResult found = determine_attribute_from_classification_or_value_search_for_subj_or_obj(
        state, SVO_sub_sentence, options.determine_attributes_from_classification, locale, SO_element_seq,
        SO_modifiers, out.schema_attribute_elements, schema_attribute_sequence, schema_entity_attributes,
        std::nullopt, out.schema_subjects, out.schema_relation_elements, out.schema_objects,
        out.schema_relation_sequence, schema_relations, synonyms_df, SO_element_type, "value_search",
        options.DbConnector_entity);
    possible_schema_attributes = std::move(found.possible_schema_attributes);
    attribute_probability = found.schema_attribute_match_probability;
    out.schema_SO_added = std::move(found.schema_SO_added_from_classification_or_value_search);
    schema_SO_entity_type = found.schema_entity_type_from_classification.record;
    entity.match_probability = found.schema_entity_type_from_classification.match_probability;
    entity.relation_name = found.schema_entity_type_from_classification.relation_name;
    out.schema_relation_sequence = found.schema_relation_sequence_from_classification;
    out.schema_subjects = std::move(found.schema_subjects);
    out.schema_relation_elements = std::move(found.schema_relation_elements);
    out.schema_objects = std::move(found.schema_objects);
  }

  // Modifier words of a term that named an entity type may name stored values ("customers from Madrid").
  if (options.determine_attributes_from_classification && !unresolved && !out.schema_SO_added)
    add_attributes_of_modifier_values(state, {.SO_entity_type_name = entity_type_fields(*schema_SO_entity_type).schema_entity_type_name,
                                              .SO_modifiers = SO_modifiers,
                                              .SO_element_type = SO_element_type,
                                              .locale = locale,
                                              .schema_subjects = out.schema_subjects,
                                              .schema_objects = out.schema_objects,
                                              .schema_relation_elements = out.schema_relation_elements,
                                              .schema_attribute_elements = out.schema_attribute_elements,
                                              .schema_relations = schema_relations,
                                              .schema_entity_attributes = schema_entity_attributes,
                                              .synonyms_df = synonyms_df,
                                              .DbConnector_entity = options.DbConnector_entity});

  const std::string relation_names = selected_path.empty() ? entity.relation_name : detail::join(selected_path, ", ");
  log_summary(SO_element_type, schema_SO_entity_type, relation_names, entity.match_probability, selected_path,
              schema_attribute_name, attribute_probability, out);
  return out;
}

}  // namespace zembrota::sro_query_builder
