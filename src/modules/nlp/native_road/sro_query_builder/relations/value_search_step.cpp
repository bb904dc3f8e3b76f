// The second chance of a term that named no entity type: the entity type and
// attribute whose stored values (or whose classification) hold the term. The
// entity type joins the sentence with its relation, and each attribute record
// of that name joins with a "similar" modifier holding the term. The same
// search reads the modifier words of a term that did name an entity type.
#include <algorithm>
#include <cctype>
#include <set>
#include <unordered_set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/native_road/sro_query_builder/attribute_matching.h"
#include "modules/nlp/native_road/sro_query_builder/classification_search.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/adjective_measures.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/link_roles.h"
#include "modules/nlp/native_road/sro_query_builder/reader_services.h"
#include "modules/nlp/native_road/sro_query_builder/relations/modifier_values.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations_detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/column_memo.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder {

namespace {

using namespace relations_detail;

const std::string kUnderscores77(77, '_');

// Remembers an entity type about to be joined only to hold a stored value's
// condition, when it is not in the sentence yet and another entity type is:
// that one is what the ask asks for ("albums of <an artist's name>"). An
// ask naming nothing but the value keeps it, as its only answer.
void remember_value_join(ConversionState& state, const std::string& entity_type_name, const ElementList& subjects,
                         const ElementList& objects) {
  bool other = false;
  for (const ElementList* list : {&subjects, &objects})
    for (const Element& e : *list) {
      const auto* r = e.entity_type();
      if (!r || is_blank(r->schema_entity_type_name)) continue;
      if (r->schema_entity_type_name == entity_type_name) return;
      other = true;
    }
  if (other) state.entity_types_joined_for_values.insert(entity_type_name);
}

// The sentence term at the position: a subject term for "Subject", else an object term.
std::string sentence_term(const svo_reader::SVO_sub_sentence_class* record, std::string_view role, std::size_t seq) {
  if (!record) throw std::out_of_range("the sub-sentence of the term is missing");
  const auto& terms = role == "Subject" ? *record->subjects : *record->objects;
  return terms.at(seq);
}

// "how many paintings does the gallery have?", "¿cuántos cuadros tiene la
// galería?": the sentence's subject is a lone common noun in the singular
// after a definite article, one thing the asker takes as
// known (their own place). A kind stored on the records ("Gallery" of a type
// column) names many of them, not that one thing: the term is no such value.
bool lone_definite_common_noun_subject(const svo_reader::SVO_sub_sentence_class* record, std::size_t seq) {
  if (!record || !record->subject_tokens || seq >= record->subject_tokens->size()) return false;
  if (!record->subjects || seq >= record->subjects->size()) return false;
  const langpipe::Token& noun = (*record->subject_tokens)[seq];
  if (noun.pos_() != "NOUN" || (*record->subjects)[seq] != noun.text()) return false;
  if (noun.morph().get("Number") != std::vector<std::string>{"Sing"}) return false;
  if (std::any_of(noun.text().begin(), noun.text().end(), [](unsigned char c) { return std::isupper(c); }))
    return false;
  const std::vector<langpipe::Token> children = noun.children();
  if (children.size() != 1 || children.front().dep_() != "det") return false;
  const langpipe::Token& article = children.front();
  return article.morph().get("Definite") == std::vector<std::string>{"Def"} &&
         article.morph().get("PronType") == std::vector<std::string>{"Art"};
}


}  // namespace

schema_relation_class relation_record_of(const EntityTypeAndRelation& found) {
  return {.schema_relation_subject_name = found.relation_subject_name,
          .schema_relation_subject_var_name = detail::upper(found.relation_subject_name),
          .schema_relation_subject_label = found.relation_subject_label,
          .schema_relation_name = found.relation_name,
          .schema_relation_label = found.relation_label,
          .schema_relation_object_name = found.relation_object_name,
          .schema_relation_object_var_name = detail::upper(found.relation_object_name),
          .schema_relation_object_label = found.relation_object_label};
}

namespace {

// The entity type of the sentence that one link table joins to the value's
// entity type ("employees" to the skills they have, through the table that
// refers to both), and that table; none when no entity type of the sentence
// or more than one is so linked.
std::optional<std::vector<std::string>> one_link_to_the_sentence(const std::string& value_entity_type,
                                                                  const ElementList& subjects,
                                                                  const ElementList& objects,
                                                                  const TableRef& schema_relations) {
  std::optional<std::vector<std::string>> found;
  std::set<std::string> seen;
  for (const ElementList* list : {&subjects, &objects})
    for (const Element& e : *list) {
      const auto* r = e.entity_type();
      if (!r || is_blank(r->schema_entity_type_name) || !seen.insert(r->schema_entity_type_name).second) continue;
      std::vector<std::string> path = link_table_path(schema_relations, r->schema_entity_type_name, value_entity_type);
      if (path.empty()) continue;
      if (found) return std::nullopt;
      found = std::move(path);
    }
  return found;
}

// Joins the link table between an entity type of the sentence and the
// value's entity type that no relation joins directly: the value's
// condition then holds through the rows of the link. The link table is
// joined for the value only, not asked for. False when no single link joins.
bool join_the_link_table(ConversionState& state, const std::string& value_entity_type, ElementList& subjects,
                         ElementList& objects, ElementList& relation_elements, const TableRef& schema_relations,
                         const SynonymsTable& synonyms_df) {
  if (is_blank(value_entity_type) || !schema_relations) return false;
  const auto path = one_link_to_the_sentence(value_entity_type, subjects, objects, schema_relations);
  if (!path) return false;
  EntityTypeAndRelation link = determine_SO_entity_type_and_relation_in_schema(
      " ", (*path)[1], new_modifier_list(), subjects, objects, state.schema_entity_types, schema_relations,
      synonyms_df, "Object", {.enforce_schema_relations_among_entity_types = true, .match_probability_threshold = 100});
  if (!link.record || is_blank(link.record_name()) || is_blank(link.relation_name)) return false;
  remember_value_join(state, link.record_name(), subjects, objects);
  objects.push_back(Element(*link.record));
  relation_elements.push_back(relation_record_of(link));
  detail::log_lines(1, {"", detail::line({"Joins", value_entity_type, "through the link table", link.record_name()}), ""});
  return true;
}

// Every column that stores the whole value a match found.
std::vector<EntityTypeAndAttribute> columns_storing(const StoredValueMatch& match) {
  std::vector<EntityTypeAndAttribute> columns{match.names};
  columns.insert(columns.end(), match.other_columns.begin(), match.other_columns.end());
  return columns;
}

// Of the columns that store a value, the one whose name's words the ask
// writes outside the value's run ("type code" of Document_Type_Code), in
// the singular or plural; none when no column or several are so named.
std::set<std::string> words_written_outside(const std::vector<std::string>& words, std::size_t start,
                                            std::size_t length) {
  std::set<std::string> written;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (k < start || k >= start + length) {
      std::string word = detail::lower(words[k]);
      while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back()))) word.pop_back();
      written.insert(without_plural_ending(word));
    }
  return written;
}

// The words of a column's name as the ask would write them: lower case, in
// the singular.
std::vector<std::string> column_name_words(const EntityTypeAndAttribute& column) {
  std::vector<std::string> out;
  for (const std::string& w : schema_loader::name_words(column.schema_attribute_name))
    out.push_back(without_plural_ending(detail::lower(w)));
  return out;
}

std::optional<EntityTypeAndAttribute> the_column_the_ask_names(const StoredValueMatch& match,
                                                               const std::vector<std::string>& words,
                                                               std::size_t start, std::size_t length) {
  const std::set<std::string> written = words_written_outside(words, start, length);
  std::optional<EntityTypeAndAttribute> named;
  for (const EntityTypeAndAttribute& column : columns_storing(match)) {
    const std::vector<std::string> name = column_name_words(column);
    if (name.empty() || !std::all_of(name.begin(), name.end(), [&](const std::string& w) { return written.count(w); }))
      continue;
    if (named) return std::nullopt;
    named = column;
  }
  return named;
}

// The words a written word stands for in a column's name: itself, and what
// its verb names ("born" -> birth, "lives" -> home: config/adjectives/
// verb_measures_*.csv).
std::set<std::string> name_words_a_word_says(const std::set<std::string>& written, std::string_view locale) {
  std::set<std::string> out = written;
  for (const std::string& w : written)
    for (const std::string& noun : nouns_measured_by_verb(w, w, std::string(locale))) out.insert(detail::lower(noun));
  return out;
}

// Of the columns that store a value, the one a word of whose name no other
// of them has the ask says outside the value's run ("work" of work_town
// beside home_town: "who works in Ashby"; "born" of birth_town); none when
// the words so said tell no column or several.
std::optional<EntityTypeAndAttribute> the_column_its_own_word_names(const StoredValueMatch& match,
                                                                    const std::vector<std::string>& words,
                                                                    std::size_t start, std::size_t length,
                                                                    std::string_view locale) {
  const std::vector<EntityTypeAndAttribute> columns = columns_storing(match);
  std::vector<std::vector<std::string>> names;
  for (const EntityTypeAndAttribute& column : columns) names.push_back(column_name_words(column));
  auto in_another_name = [&](const std::string& w, std::size_t own) {
    for (std::size_t k = 0; k < names.size(); ++k)
      if (k != own && std::find(names[k].begin(), names[k].end(), w) != names[k].end()) return true;
    return false;
  };
  const std::set<std::string> written = name_words_a_word_says(words_written_outside(words, start, length), locale);
  std::optional<EntityTypeAndAttribute> named;
  for (std::size_t k = 0; k < columns.size(); ++k) {
    const bool told = std::any_of(names[k].begin(), names[k].end(), [&](const std::string& w) {
      return written.count(w) && !in_another_name(w, k);
    });
    if (!told) continue;
    if (named) return std::nullopt;
    named = columns[k];
  }
  return named;
}

// The end of a movement the words before a value point to ("flights going
// to LIS": the destination; "arriving at", "vuelos desde DUN"): the
// nearest word that says an end, over the function words between; None
// when a content word comes first or no word says.
LinkRole end_said_before(const std::vector<std::string>& words, std::size_t start, std::string_view locale) {
  constexpr std::size_t kWordsLookedBack = 4;
  for (std::size_t k = start; k > 0 && start - k < kWordsLookedBack; --k) {
    std::string word = detail::lower(words[k - 1]);
    while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back()))) word.pop_back();
    const LinkRole said = role_of_word_before_value(locale, word);
    if (said != LinkRole::None || !is_function_word(locale, word)) return said;
  }
  return LinkRole::None;
}

// Whether the words before a value say the other end of a movement than
// the column holds ("flights to OPO" of a value stored only as an origin):
// the ask is about the other column, where the value is not.
bool says_the_other_end(const std::vector<std::string>& words, std::size_t start, std::string_view locale,
                        const std::string& column) {
  const LinkRole held = role_of_column(column);
  if (held == LinkRole::None) return false;
  const LinkRole said = end_said_before(words, start, locale);
  return said != LinkRole::None && said != held;
}

// Of the columns that store a value, the one whose name says the end of a
// movement the words before the value point to; none when no word says or
// not exactly one of the columns holds that end.
std::optional<EntityTypeAndAttribute> the_column_the_role_names(const StoredValueMatch& match,
                                                                const std::vector<std::string>& words,
                                                                std::size_t start, std::string_view locale) {
  const LinkRole said = end_said_before(words, start, locale);
  if (said == LinkRole::None) return std::nullopt;
  std::optional<EntityTypeAndAttribute> held;
  for (const EntityTypeAndAttribute& column : columns_storing(match)) {
    if (role_of_column(column.schema_attribute_name) != said) continue;
    if (held) return std::nullopt;
    held = column;
  }
  return held;
}

// The one column of a value two or more columns store that the ask tells:
// by the words of its name written beside the value, or by a word of its
// name the others lack, else by the end of a
// movement the words before it say; none when neither tells.
std::optional<EntityTypeAndAttribute> the_column_the_ask_tells(const StoredValueMatch& match,
                                                               const std::vector<std::string>& words,
                                                               std::size_t start, std::size_t length,
                                                               std::string_view locale) {
  if (auto named = the_column_the_ask_names(match, words, start, length)) return named;
  if (auto named = the_column_its_own_word_names(match, words, start, length, locale)) return named;
  return the_column_the_role_names(match, words, start, locale);
}

// Whether the columns that store a value hold both ends of a movement (an
// origin and a destination): which one a value is of changes the answer.
bool holds_both_ends(const StoredValueMatch& match) {
  bool origin = false, destination = false;
  for (const EntityTypeAndAttribute& column : columns_storing(match)) {
    const LinkRole role = role_of_column(column.schema_attribute_name);
    origin = origin || role == LinkRole::Origin;
    destination = destination || role == LinkRole::Destination;
  }
  return origin && destination;
}

// Whether two of the columns that store a value share a word of their names
// (home_town and work_town, birth_city and office_city): one kind of thing in
// two roles, which a value names different rows of. Columns of unlike names
// that store a value alike (a name and its spelling in another script) name
// the same rows by it.
bool holds_one_kind_in_two_roles(const StoredValueMatch& match) {
  const std::vector<EntityTypeAndAttribute> columns = columns_storing(match);
  for (std::size_t a = 0; a < columns.size(); ++a)
    for (std::size_t b = a + 1; b < columns.size(); ++b) {
      if (columns[a].schema_entity_type_name != columns[b].schema_entity_type_name) continue;
      const std::vector<std::string> first = column_name_words(columns[a]), second = column_name_words(columns[b]);
      if (std::any_of(first.begin(), first.end(), [&](const std::string& w) {
            return std::find(second.begin(), second.end(), w) != second.end();
          }))
        return true;
    }
  return false;
}

// The match with each column of the found one's name in another table that
// stores the value too counted among its other columns, where no relation
// joins the two tables: a town of members and a town of donors name other
// records by one value, a code and the key it refers to the same ones.
StoredValueMatch with_unrelated_namesakes(const ConversionState& state, StoredValueMatch match) {
  for (const EntityTypeAndAttribute& column : match.namesake_columns)
    if (!related_directly(state.schema_relations, match.names.schema_entity_type_name,
                          column.schema_entity_type_name))
      match.other_columns.push_back(column);
  match.namesake_columns.clear();
  return match;
}

// Whether two of the columns that store a value lie in tables no relation
// joins directly (a seed's origin town, a member's town): the value names
// records of either, so which one the ask means changes its answer.
bool held_in_unrelated_tables(const ConversionState& state, const StoredValueMatch& match) {
  const std::vector<EntityTypeAndAttribute> columns = columns_storing(match);
  for (std::size_t a = 0; a < columns.size(); ++a)
    for (std::size_t b = a + 1; b < columns.size(); ++b)
      if (columns[a].schema_entity_type_name != columns[b].schema_entity_type_name &&
          !related_directly(state.schema_relations, columns[a].schema_entity_type_name,
                            columns[b].schema_entity_type_name))
        return true;
  return false;
}

// The one column of a value several columns store that the sentence's
// words tell (the_column_the_ask_tells; first, where two columns of one
// table hold it on different records, the_column_the_value_is_said_as), at
// the first place the sentence writes the value's words. Where they tell
// none: a blank one when the columns hold both ends of a movement, one kind
// in two roles or the value on different records (a guessed column answers
// another ask), else none, as when the sentence does not write the words.
// The sentence's words (lower case) and the first place they write a
// value's words; none where they do not.
struct ValuePlace {
  std::vector<std::string> words;
  std::vector<std::string> tags;  // the part of speech of each word
  std::size_t first = 0, length = 0;
};
std::optional<ValuePlace> place_of_value(const ConversionState& state, const std::string& text) {
  const std::vector<accounting::AskToken> tokens = sentence_ask_tokens(state);
  const auto places = accounting::places_of_value(tokens, text);
  if (places.empty()) return std::nullopt;
  ValuePlace place;
  place.words.reserve(tokens.size());
  for (const accounting::AskToken& token : tokens) {
    place.words.push_back(token.lower);
    place.tags.push_back(token.pos);
  }
  place.first = places.front().first;
  place.length = places.front().second - places.front().first + 1;
  return place;
}

// Whether two columns of one table store the value on different records
// ("Blue" the name of one dye and the colour of others): the column it is
// compared on picks which records.
bool holds_it_on_different_records(const ConversionState& state, const StoredValueMatch& match) {
  if (!state.DbConnector_entity_element || !state.schema_entity_attributes) return false;
  const std::vector<EntityTypeAndAttribute> columns = columns_storing(match);
  for (std::size_t a = 0; a < columns.size(); ++a)
    for (std::size_t b = a + 1; b < columns.size(); ++b)
      if (columns[a].schema_entity_type_name == columns[b].schema_entity_type_name &&
          columns_hold_the_value_apart(*state.DbConnector_entity_element, *state.schema_entity_attributes,
                                       columns[a].schema_entity_type_name, columns[a].schema_attribute_name,
                                       columns[b].schema_attribute_name, match.found_value) == true)
        return true;
  return false;
}

// Whether a word of the ask names a table's records: the last word of its
// name, in the singular or the plural ("dyes" of dye, "boat" of sail_boat).
bool names_the_records_of(const std::string& word, const std::string& entity_type_name) {
  const std::vector<std::string> name = schema_loader::name_words(entity_type_name);
  if (name.empty()) return false;
  const std::string last = lexicon::folded(name.back());
  const std::vector<std::string> forms = lexicon::folded_singular_forms(word);
  return std::find(forms.begin(), forms.end(), last) != forms.end();
}

// Of the columns of a value that name different records by it, the one the
// words around the value tell: "the dye Blue", "a boat named Ada" (the word
// before it names the records or says what they are called) is the column
// that names its records; else a value of one adjective ("the blue dyes",
// "dyes that are blue") the one column that does not. None when not one
// column is so told.
std::optional<EntityTypeAndAttribute> the_column_the_value_is_said_as(const StoredValueMatch& match,
                                                                      const ValuePlace& place,
                                                                      std::string_view locale) {
  std::string before = place.first > 0 ? place.words[place.first - 1] : std::string();
  while (!before.empty() && std::ispunct(static_cast<unsigned char>(before.back()))) before.pop_back();
  const bool an_adjective = place.length == 1 && place.first < place.tags.size() && place.tags[place.first] == "ADJ";
  std::optional<EntityTypeAndAttribute> told;
  for (const EntityTypeAndAttribute& column : columns_storing(match)) {
    const bool names_records = schema_loader::names_its_records(column.schema_attribute_name);
    const bool said_as_a_name = !before.empty() && (reading::naming_kind(locale, before).has_value() ||
                                                    names_the_records_of(before, column.schema_entity_type_name));
    if (!(said_as_a_name ? names_records : an_adjective && !names_records)) continue;
    if (told) return std::nullopt;
    told = column;
  }
  return told;
}

// Of the columns that store a value, the one of the only table whose
// records a word outside the value's run names ("seeds" of Seeds); none
// when no table or several are so named.
std::optional<EntityTypeAndAttribute> the_column_of_the_records_named(const StoredValueMatch& match,
                                                                      const std::vector<std::string>& words,
                                                                      std::size_t start, std::size_t length) {
  std::optional<EntityTypeAndAttribute> named;
  for (const EntityTypeAndAttribute& column : columns_storing(match)) {
    bool said = false;
    for (std::size_t k = 0; k < words.size() && !said; ++k)
      said = (k < start || k >= start + length) && names_the_records_of(words[k], column.schema_entity_type_name);
    if (!said) continue;
    if (named) return std::nullopt;
    named = column;
  }
  return named;
}

// The one column of a value several columns store that the words around it
// tell (the_column_the_ask_tells). Of columns in unrelated tables only the
// column's whole name written beside the value tells, or a word naming its
// table's records: a word that merely leans to one column ("from" of an
// origin) says nothing of whose records are meant.
std::optional<EntityTypeAndAttribute> the_column_the_words_tell(const ConversionState& state,
                                                                const StoredValueMatch& match,
                                                                const std::vector<std::string>& words,
                                                                std::size_t start, std::size_t length,
                                                                std::string_view locale) {
  if (!held_in_unrelated_tables(state, match)) return the_column_the_ask_tells(match, words, start, length, locale);
  if (auto named = the_column_the_ask_names(match, words, start, length)) return named;
  return the_column_of_the_records_named(match, words, start, length);
}

std::optional<EntityTypeAndAttribute> the_column_the_sentence_tells(const ConversionState& state,
                                                                    const StoredValueMatch& match,
                                                                    const std::string& text, std::string_view locale) {
  const std::optional<ValuePlace> place = place_of_value(state, text);
  if (!place) return std::nullopt;
  const bool on_different_records = holds_it_on_different_records(state, match);
  if (on_different_records)
    if (auto told = the_column_the_value_is_said_as(match, *place, locale)) return told;
  if (auto told = the_column_the_words_tell(state, match, place->words, place->first, place->length, locale))
    return told;
  if (holds_both_ends(match) || holds_one_kind_in_two_roles(match) || on_different_records ||
      held_in_unrelated_tables(state, match))
    return EntityTypeAndAttribute{};
  return std::nullopt;
}

// Whether the sentence says the other end of a movement before the value
// than the column holds (says_the_other_end).
bool the_sentence_says_the_other_end(const ConversionState& state, const std::string& text,
                                     const std::string& column, std::string_view locale) {
  const std::optional<ValuePlace> place = place_of_value(state, text);
  return place && says_the_other_end(place->words, place->first, locale, column);
}

bool is_among(const std::vector<EntityTypeAndAttribute>& columns, const EntityTypeAndAttribute& column) {
  return std::find(columns.begin(), columns.end(), column) != columns.end();
}

// Whether a column asked of the records of `asked_table` (a loan's status,
// for "the status of Ben Okafor") is one `other_table` has too, while no
// word of the sentence names the asked table (by its name or a synonym):
// the ask may as well mean that column of the other table's records, and
// the two answer apart.
bool other_table_keeps_the_asked_column(const ConversionState& state, const Frame& attributes,
                                        const ElementList& attribute_elements, std::string_view asked_table,
                                        const std::string& other_table) {
  if (!attributes.has_column("ENTITY_TYPE_NAME") || !attributes.has_column("ENTITY_ATTR_NAME")) return false;
  const std::vector<Value>& owners = attributes.column("ENTITY_TYPE_NAME");
  const std::vector<Value>& names = attributes.column("ENTITY_ATTR_NAME");
  auto other_table_has = [&](const std::string& column) {
    for (std::size_t i = 0; i < attributes.rows(); ++i)
      if (detail::cell_text(owners[i]) == other_table && lexicon::folded(detail::cell_text(names[i])) == column)
        return true;
    return false;
  };
  bool asked_too = false;
  for (const Element& e : attribute_elements) {
    const schema_attribute_class* asked = e.attribute();
    if (asked && asked->schema_attribute_subject_name == asked_table &&
        other_table_has(lexicon::folded(asked->schema_attribute_name)))
      asked_too = true;
  }
  if (!asked_too) return false;
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(state);
  if (!naming) return false;
  const std::string table = naming->table_of(std::string(asked_table));
  for (const accounting::AskToken& token : sentence_ask_tokens(state))
    for (const accounting::NamedElement& named : naming->named_by(token.lower))
      if (named.column.empty() && detail::lower(named.table) == detail::lower(table)) return false;
  return true;
}

// "how many inspections did Mara do": a value said as the subject takes
// the modifier groups of the object at its place ("how many times was
// Marble Run loaned" counts through the value's records), unless that
// object names a table: its records are what the groups count, not the
// column the value was found in.
bool object_counts_its_own_records(const ConversionState& state, const svo_reader::SVO_sub_sentence_class* record,
                                   std::string_view identify_attribute_as_subject_or_object, std::size_t seq) {
  if (identify_attribute_as_subject_or_object != "Subject" || !record || !record->objects ||
      seq >= record->objects->size())
    return false;
  const std::shared_ptr<const accounting::SchemaNaming> naming = sentence_schema_naming(state);
  return naming && naming->a_word_names_a_table((*record->objects)[seq]);
}

// Whether the value found on the records of `value_table` (a donor named Ava
// Stone) names a record of another table too that keeps a column asked of
// them (a member of that name, with a town of its own), and no word tells
// which table is meant.
bool names_a_record_of_another_table_asked_alike(const ConversionState& state, std::string_view locale,
                                                 const std::string& text, const std::string& value_table,
                                                 const Frame& attributes, const ElementList& attribute_elements,
                                                 const data_substrate::DbConnector* connector) {
  if (!connector || text.empty()) return false;
  // Only a column asked of those records costs the second search.
  if (std::none_of(attribute_elements.begin(), attribute_elements.end(), [&](const Element& e) {
        return e.attribute() && e.attribute()->schema_attribute_subject_name == value_table;
      }))
    return false;
  const StoredValueMatch everywhere =
      with_unrelated_namesakes(state, search_stored_value(locale, text, &attributes, {}, connector));
  if (!everywhere.whole) return false;
  for (const EntityTypeAndAttribute& column : columns_storing(everywhere))
    if (column.schema_entity_type_name != value_table &&
        other_table_keeps_the_asked_column(state, attributes, attribute_elements, value_table,
                                           column.schema_entity_type_name))
      return true;
  return false;
}

// The column a term's stored value is read on. A whole value that two or
// more columns of the sentence's records store ("LIS" an origin and a
// destination, a home town and a work town) is read on the one the ask
// tells; where it tells none of two ends or two roles, on none: a condition
// on a guessed column answers another ask. Nor
// on a column of the other end than the words before it say.
EntityTypeAndAttribute the_column_told_for_term(const ConversionState& state, std::string_view locale,
                                                const std::string& term, const EntityTypeAndAttribute& found,
                                                const Frame* attributes, const ElementList& subjects,
                                                const ElementList& objects,
                                                const data_substrate::DbConnector* connector) {
  if (is_blank(found.schema_attribute_name) || term.empty() || !connector || !attributes) return found;
  std::vector<std::string> preferred;
  for (const ElementList* list : {&subjects, &objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && !is_blank(r->schema_entity_type_name))
        preferred.push_back(r->schema_entity_type_name);
  const StoredValueMatch match =
      with_unrelated_namesakes(state, search_stored_value(locale, term, attributes, preferred, connector));
  EntityTypeAndAttribute read = found;
  if (match.whole && !match.other_columns.empty() && is_among(columns_storing(match), found))
    read = the_column_the_sentence_tells(state, match, term, locale).value_or(found);
  if (!is_blank(read.schema_attribute_name) &&
      the_sentence_says_the_other_end(state, term, read.schema_attribute_name, locale))
    return {};
  return read;
}

}  // namespace

ClassificationOrValueSearchResult determine_attribute_from_classification_or_value_search_for_subj_or_obj(
    ConversionState& state, const SubSentenceInput& SVO_sub_sentence, bool determine_attributes_from_classification,
    std::string_view locale, std::size_t SO_element_seq,
    const ModifierListPtr& SO_modifiers_from_classification_or_value_search,
    ElementListRef schema_attribute_elements, long long /*schema_attribute_sequence*/,
    const AttributeTable& schema_entity_attributes_from_classification_or_value_search,
    std::optional<Element> schema_SO_added_from_classification_or_value_search, ElementListRef schema_subjects,
    ElementListRef schema_relation_elements, ElementListRef schema_objects,
    long long schema_relation_sequence_from_classification, const TableRef& schema_relations,
    const SynonymsTable& synonyms_df, std::string_view identify_attribute_as_subject_or_object,
    std::string_view classification_or_value_search_method,
    const data_substrate::DbConnector* DbConnector_entity) {
  std::optional<SvoSubSentenceRef> own_view;
  const SvoSubSentenceRef* view = SVO_sub_sentence.view;
  if (!view && SVO_sub_sentence.record) view = &own_view.emplace(sro_query_builder::to_svo_sub_sentence_ref(*SVO_sub_sentence.record));
  const Frame* attributes = schema_entity_attributes_from_classification_or_value_search.get();

  EntityTypeAndAttribute term_owner = determine_attribute_in_schema_from_classification_or_attribute_value_search(
      SO_element_seq, view, locale, attributes, classification_or_value_search_method, *schema_subjects,
      *schema_objects, identify_attribute_as_subject_or_object, 50,
      {.determine_attributes_from_classification = determine_attributes_from_classification,
       .entity = state.entity,
       .synonyms_df = synonyms_df,
       .DbConnector_entity = DbConnector_entity});
  if (determine_attributes_from_classification && classification_or_value_search_method != "nlp classification" &&
      SVO_sub_sentence.record) {
    const std::string term =
        sentence_term(SVO_sub_sentence.record, identify_attribute_as_subject_or_object, SO_element_seq);
    term_owner = the_column_told_for_term(state, locale, term, term_owner, attributes, *schema_subjects,
                                          *schema_objects, DbConnector_entity);
    if (!is_blank(term_owner.schema_attribute_name) && attributes &&
        names_a_record_of_another_table_asked_alike(state, locale, term, term_owner.schema_entity_type_name,
                                                    *attributes, *schema_attribute_elements, DbConnector_entity))
      term_owner = {};
    if (!is_blank(term_owner.schema_attribute_name) && identify_attribute_as_subject_or_object == "Subject" &&
        lone_definite_common_noun_subject(SVO_sub_sentence.record, SO_element_seq)) {
      term_owner = {};
      state.known_single_thing_words.insert(detail::lower(term));
    }
  }

  auto find_the_owner = [&] {
    return determine_SO_entity_type_and_relation_in_schema(
        " ", term_owner.schema_entity_type_name, SO_modifiers_from_classification_or_value_search, *schema_subjects,
        *schema_objects, state.schema_entity_types, schema_relations, synonyms_df,
        identify_attribute_as_subject_or_object,
        {.enforce_schema_relations_among_entity_types = true, .match_probability_threshold = 100});
  };
  EntityTypeAndRelation found = find_the_owner();
  const std::size_t objects_before = schema_objects->size(), relations_before = schema_relation_elements->size();
  if ((!found.record || is_blank(found.record_name())) &&
      join_the_link_table(state, term_owner.schema_entity_type_name, *schema_subjects, *schema_objects,
                          *schema_relation_elements, schema_relations, synonyms_df)) {
    found = find_the_owner();
    // The link leads nowhere the value is found: the sentence stays as it was.
    if (!found.record || is_blank(found.record_name()) || is_blank(found.relation_name)) {
      schema_objects->resize(objects_before, Element(PyValue()));
      schema_relation_elements->resize(relations_before, Element(PyValue()));
    }
  }
  if (!found.record)  // no tier ran: read as a record with a blank name
    found.record = make_entity_type_record(identify_attribute_as_subject_or_object,
                                           {.schema_entity_type_name = " ",
                                            .schema_entity_type_var_name = " ",
                                            .schema_entity_type_label = " ",
                                            .schema_entity_type_modifiers = SO_modifiers_from_classification_or_value_search});

  ClassificationOrValueSearchResult out;
  if (!is_blank(found.record_name())) {
    remember_value_join(state, found.record_name(), *schema_subjects, *schema_objects);
    (identify_attribute_as_subject_or_object == "Subject" ? *schema_subjects : *schema_objects)
        .push_back(Element(*found.record));
    ++schema_relation_sequence_from_classification;
    const bool related = !is_blank(found.relation_name);
    if (related) schema_relation_elements->push_back(relation_record_of(found));

    AttributeMatch attribute = determine_attribute_in_schema(
        term_owner.schema_entity_type_name, term_owner.schema_attribute_name, SO_element_seq, view, attributes,
        schema_subjects.get(), schema_objects.get(), synonyms_df,
        {.identify_attribute_as_subject_or_object =
             std::string(object_counts_its_own_records(state, SVO_sub_sentence.record, identify_attribute_as_subject_or_object,
                                                       SO_element_seq)
                             ? "Subject"
                             : "Object"),
         .locale = std::string(locale)});
    out.possible_schema_attributes = std::move(attribute.schema_attributes);
    out.schema_attribute_match_probability = attribute.match_probability;

    std::string attribute_name = term_owner.schema_attribute_name;
    const std::string term = sentence_term(SVO_sub_sentence.record, identify_attribute_as_subject_or_object, SO_element_seq);
    // A connector's index, or the host's search of a Spanish word's English
    // names, knows the whole stored value the term names ("Japón" is stored
    // as "Japan"): the condition compares with it as stored.
    StoredValueMatch stored;
    if (DbConnector_entity && (!data_substrate::_is_local_connector(DbConnector_entity) || locale == "es"))
      stored = search_stored_value(locale, term, attributes, {}, DbConnector_entity);
    for (schema_attribute_class& candidate : out.possible_schema_attributes) {
      if (candidate.schema_attribute_name != attribute_name) continue;
      attribute_name = candidate.schema_attribute_name;
      const bool whole = stored.whole && is_among(columns_storing(stored),
                                                  EntityTypeAndAttribute{candidate.schema_attribute_subject_name,
                                                                         candidate.schema_attribute_name});
      candidate.schema_attribute_modifiers->emplace_back(whole ? new_modifier_group({stored.found_value})
                                                               : new_modifier_group({"similar", term}));
      if (attribute_name.empty()) {
        attribute_name.assign(1, ' ');
        continue;
      }
      std::vector<std::string> lines{"", kUnderscores77,
                                     detail::line({"Determined schema_attribute_name_from_classification being added "
                                                   "as Obj with : Subj<" +
                                                       candidate.schema_attribute_subject_name + ">",
                                                   " Attr<" + attribute_name + ">"})};
      if (related) {
        lines.push_back("schema_relation_from_classification:");
        lines.push_back(relation_record_of(found).str());
      } else {
        lines.push_back("No schema_relation_from_classification was determined:");
      }
      lines.insert(lines.end(), {kUnderscores77, ""});
      detail::log_lines(1, lines);
      schema_attribute_elements->push_back(candidate);
      schema_SO_added_from_classification_or_value_search = Element(candidate);
    }
  }
  out.schema_SO_added_from_classification_or_value_search = std::move(schema_SO_added_from_classification_or_value_search);
  out.schema_entity_type_from_classification = std::move(found);
  out.schema_relation_sequence_from_classification = schema_relation_sequence_from_classification;
  out.schema_subjects = std::move(schema_subjects);
  out.schema_relation_elements = std::move(schema_relation_elements);
  out.schema_objects = std::move(schema_objects);
  return out;
}


// ---------------------------------------------------------------- modifier words naming stored values

namespace {

// The blank-separated words of one modifier group.
std::vector<std::string> group_words(const ModifierItem& item) {
  std::vector<std::string> texts;
  if (item.is_group())
    texts = modifier_words(item.group());
  else if (item.word().is_text())
    texts.push_back(item.word().as_text());
  std::vector<std::string> out;
  for (const std::string& text : texts)
    for (std::string& word : detail::split_words(text)) out.push_back(std::move(word));
  return out;
}

// The conjunction a word stands for ("or", "and"; "o", "y" in Spanish), or "".
std::string conjunction_of(const std::string& word, const ModifierValueSearch& search) {
  const std::string keyword = conjunction_term(search.locale, word, search.synonyms_df);
  return keyword == "or" || keyword == "and" ? keyword : "";
}

// True when the word negates what follows it ("not", "no").
bool is_negation(const std::string& word, const ModifierValueSearch& search) {
  const std::string keyword = detail::lower(identify_keywords(search.locale, word,
                                                              {.match_probability_threshold = 100,
                                                               .include_keyword_types = {"comparison_operand"},
                                                               .synonyms_df = search.synonyms_df})
                                                .keywords);
  return is_negation_term(keyword);
}

// The number of words of a negating phrase of the construct vocabulary at
// `at` ("except", "other than", "distinto de"): a negation that does not
// negate a relation on its own ("never", "nunca": those stand alone or only
// repeat another), or a comparison of "not equal"; 0 when none starts there.
std::size_t negating_phrase_length(const reading::Vocabulary& vocabulary, const std::vector<std::string>& lowered,
                                   std::size_t at) {
  const reading::VocabularyRow* row =
      vocabulary.longest_at(lowered, at, {reading::Construct::Negation, reading::Construct::Comparison});
  if (!row) return 0;
  const bool negates = row->construct == reading::Construct::Negation
                           ? row->value != reading::kNegatesAlone && row->value != reading::kNegatesAgain
                           : reading::compare_value(*row) == reading::CompareOp::Ne;
  return negates ? row->words.size() : 0;
}

// The word that negates what follows it in the language ("not", "no"): a
// value's condition is negated by it whatever phrase said the negation.
// Found once per vocabulary (built_from_vocabulary).
std::string negation_word_of(const reading::Vocabulary& vocabulary) {
  for (const reading::VocabularyRow& row : vocabulary.rows())
    if (row.construct == reading::Construct::Negation && row.value == reading::kNegatesWhatFollows &&
        row.words.size() == 1)
      return row.words.front();
  return "not";
}

// A word that may be a value: a content word that is no structural keyword
// (comparison, ordering, grouping...) and names no schema element.
bool may_be_a_value(const std::string& word, const ModifierValueSearch& search, const Frame& attributes) {
  if (without_outer_function_words(search.locale, word).empty()) return false;
  if (is_structural_keyword_term(search.locale, word, search.synonyms_df)) return false;
  return !names_schema_element(word, attributes);
}

// The value words of one modifier group between two conjunctions ("Madrid",
// "New York" in "New York or Madrid"), with the conjunction before them.
struct ValueSegment {
  std::vector<std::string> words;
  std::string conjunction;       // "or", "and" or "" (none: the group's first run)
  std::string conjunction_word;  // the ask's own word for it ("or", "o", "y", ...)
  std::string negation_word;     // the ask's negation before it ("not", "no"); "" for none
  // The ask's words of a negating phrase the language's negation word stands
  // for ("other than", "except"); empty when the ask wrote that word.
  std::vector<std::string> negation_phrase;
  // A word that is also a keyword or a schema name was taken because it
  // follows the name of an attribute ("payment method Card"): only a stored
  // value equal to the words makes it a value.
  bool only_equal_values = false;
};

// A word `may_be_a_value` refuses as a keyword or schema name is still a value
// candidate when it closes its group right after a word naming a schema
// element: the attribute's name and then its value, as in "with payment
// method Card".
bool may_be_a_value_after_a_name(const std::string& word, const std::string& word_before,
                                 const ModifierValueSearch& search, const Frame& attributes) {
  if (word_before.empty() || without_outer_function_words(search.locale, word).empty()) return false;
  return names_schema_element(word_before, attributes);
}

std::vector<ValueSegment> value_segments(const std::vector<std::string>& group, const ModifierValueSearch& search,
                                         const Frame& attributes) {
  // A negation holds for every value after it in the group: "not from
  // Madrid or Barcelona" is neither.
  std::vector<ValueSegment> segments(1);
  std::string negation_word;
  std::vector<std::string> negation_phrase;
  const auto vocabulary = reading::Vocabulary::of(search.locale);
  std::vector<std::string> lowered;
  for (const std::string& word : group) lowered.push_back(detail::lower(word));
  for (std::size_t at = 0; at < group.size(); ++at) {
    const std::string& word = group[at];
    if (const std::string conjunction = conjunction_of(word, search); !conjunction.empty()) {
      if (!segments.back().words.empty()) segments.emplace_back();
      segments.back().conjunction = conjunction;
      segments.back().conjunction_word = word;
      segments.back().negation_word = negation_word;
      segments.back().negation_phrase = negation_phrase;
      continue;
    }
    // "not in the studio but in the yard": a contrast ends the negation;
    // the values after it are asserted unless a negation follows it.
    if (is_word_of_class(search.locale, WordClass::Contrast, lowered[at])) {
      if (!segments.back().words.empty()) segments.emplace_back();
      negation_word.clear();
      negation_phrase.clear();
      segments.back().negation_word.clear();
      segments.back().negation_phrase.clear();
      continue;
    }
    const bool negation = is_negation(word, search);
    std::size_t phrase = negation ? 0 : negating_phrase_length(*vocabulary, lowered, at);
    // A phrase after a value the group asserts ("Italy nor Austria", its
    // "neither" said elsewhere) does not tell whether it negates that value
    // too: it negates nothing here, and its words stay unread.
    const bool after_an_asserted_value = std::any_of(segments.begin(), segments.end(), [](const ValueSegment& s) {
      return !s.words.empty() && s.negation_word.empty();
    });
    if (phrase > 0 && after_an_asserted_value) {
      at += phrase - 1;
      continue;
    }
    if (negation || phrase > 0) {
      if (!segments.back().words.empty()) segments.emplace_back();
      negation_word = negation ? word : reading::built_from_vocabulary<negation_word_of>(search.locale);
      negation_phrase = negation ? std::vector<std::string>{}
                                 : std::vector<std::string>(lowered.begin() + static_cast<long>(at),
                                                            lowered.begin() + static_cast<long>(at + phrase));
      segments.back().negation_word = negation_word;
      segments.back().negation_phrase = negation_phrase;
      if (phrase > 0) at += phrase - 1;
      continue;
    }
    if (may_be_a_value(word, search, attributes)) {
      segments.back().words.push_back(word);
    } else if (at > 0 && at + 1 == group.size() && may_be_a_value_after_a_name(word, group[at - 1], search, attributes)) {
      if (!segments.back().words.empty()) segments.emplace_back();
      segments.back().words.push_back(word);
      segments.back().only_equal_values = true;
    }
  }
  std::erase_if(segments, [](const ValueSegment& segment) { return segment.words.empty(); });
  return segments;
}

bool equal_ignoring_case(const std::string& a, const std::string& b) { return detail::lower(a) == detail::lower(b); }

std::vector<std::string> sentence_entity_type_names(const ModifierValueSearch& search) {
  std::vector<std::string> names{std::string(search.SO_entity_type_name)};
  for (const ElementListRef& list : {search.schema_subjects, search.schema_objects})
    if (list)
      for (const Element& e : *list)
        if (const auto* r = e.entity_type()) names.push_back(r->schema_entity_type_name);
  return names;
}

struct FoundModifierValue {
  StoredValueMatch match;
  std::string text;         // the ask's words the value was found for
  std::string conjunction;  // the conjunction before those words in the group ("or", "and", "")
  std::string conjunction_word;
  std::string negation_word;  // "" unless the ask negates the value
  std::vector<std::string> negation_phrase;

  // A whole stored value of a connector's index is compared as stored
  // ("Japón" names "Japan").
  bool equals_the_words() const { return match.whole || equal_ignoring_case(match.found_value, text); }
  const std::string& compared_text() const { return match.whole ? match.found_value : text; }
};

// The stored values a run of value words names: the words together, the last
// word in the singular ("sales managers" -> "sales manager"); when neither is
// a stored value, each word alone that a stored value equals ("Red Black"),
// or that names a whole stored value in the other language ("segmento
// mayorista" of 'Wholesale').
std::vector<FoundModifierValue> find_modifier_values(const ValueSegment& segment, const ModifierValueSearch& search) {
  const std::vector<std::string>& words = segment.words;
  const std::vector<std::string> preferred = sentence_entity_type_names(search);
  auto search_text = [&](const std::string& text) {
    return search_stored_value(search.locale, text, search.schema_entity_attributes.get(), preferred,
                               search.DbConnector_entity);
  };
  auto found = [&](StoredValueMatch match, const std::string& text) {
    return FoundModifierValue{std::move(match), text, segment.conjunction, segment.conjunction_word,
                              segment.negation_word, segment.negation_phrase};
  };
  std::vector<std::string> tries{detail::join(words, " ")};
  if (const std::string one = without_plural_ending(words.back()); one != words.back()) {
    std::vector<std::string> with_singular(words.begin(), words.end() - 1);
    with_singular.push_back(one);
    tries.push_back(detail::join(with_singular, " "));
  }
  auto acceptable = [&](const StoredValueMatch& match, const std::string& text) {
    if (is_blank(match.names.schema_attribute_name)) return false;
    return !segment.only_equal_values || match.whole || equal_ignoring_case(match.found_value, text);
  };
  for (const std::string& text : tries) {
    StoredValueMatch match = search_text(text);
    if (acceptable(match, text)) return {found(std::move(match), text)};
  }
  std::vector<FoundModifierValue> out;
  if (words.size() < 2) return out;
  for (const std::string& word : words) {
    StoredValueMatch match = search_text(word);
    if (!is_blank(match.names.schema_attribute_name) && (match.whole || equal_ignoring_case(match.found_value, word)))
      out.push_back(found(std::move(match), word));
  }
  return out;
}

// The values a group names, bucketed by the attribute that holds them, in the
// order the ask gives them: values of one attribute become one condition.
struct ValuesOfOneAttribute {
  EntityTypeAndAttribute names;
  std::vector<FoundModifierValue> values;
};

std::vector<ValuesOfOneAttribute> values_by_attribute(const ConversionState& state,
                                                      const std::vector<std::string>& group,
                                                      const ModifierValueSearch& search) {
  std::vector<ValuesOfOneAttribute> buckets;
  for (const ValueSegment& segment : value_segments(group, search, *search.schema_entity_attributes)) {
    for (FoundModifierValue& value : find_modifier_values(segment, search)) {
      value.match = with_unrelated_namesakes(state, std::move(value.match));
      // A whole value two columns store is of the one the sentence tells;
      // of none where it tells neither of two ends.
      if (value.match.whole && !value.match.other_columns.empty())
        if (const auto told = the_column_the_sentence_tells(state, value.match, value.text, search.locale)) {
          if (is_blank(told->schema_attribute_name)) continue;
          value.match.names = *told;
        }
      if (the_sentence_says_the_other_end(state, value.text, value.match.names.schema_attribute_name, search.locale))
        continue;
      const EntityTypeAndAttribute& names = value.match.names;
      auto bucket = std::find_if(buckets.begin(), buckets.end(), [&](const ValuesOfOneAttribute& b) {
        return b.names.schema_entity_type_name == names.schema_entity_type_name &&
               b.names.schema_attribute_name == names.schema_attribute_name;
      });
      if (bucket == buckets.end()) bucket = buckets.insert(buckets.end(), {names, {}});
      bucket->values.push_back(std::move(value));
    }
  }
  return buckets;
}

// The modifier lists of one attribute's values: the values a stored value
// equals in one list (one condition per value, joined by OR), each value that
// only a part of a stored value holds ("Levante" in "Levante Partners") in a
// list of its own after a like-word. A negated value gets a list of its own,
// the ask's negation word first, ANDed to the lists before it ("not Madrid or
// Barcelona": neither). `or_word` (the ask's "or", when this attribute is an
// alternative to the previous one) leads the first list.
ModifierListPtr value_modifier_lists(const std::vector<FoundModifierValue>& values, const std::string& or_word,
                                     const std::string& and_word) {
  std::vector<std::vector<std::string>> lists;
  std::vector<std::string> equal;
  for (const FoundModifierValue& value : values)
    if (value.negation_word.empty() && value.equals_the_words()) equal.push_back(value.compared_text());
  if (!equal.empty()) lists.push_back(equal);
  for (const FoundModifierValue& value : values)
    if (value.negation_word.empty() && !value.equals_the_words()) lists.push_back({"similar", value.text});
  for (const FoundModifierValue& value : values) {
    if (value.negation_word.empty()) continue;
    std::vector<std::string> list{value.negation_word};
    if (!value.equals_the_words()) list.push_back("similar");
    list.push_back(value.equals_the_words() ? value.compared_text() : value.text);
    if (!lists.empty()) list.insert(list.begin(), and_word);
    lists.push_back(std::move(list));
  }
  if (!or_word.empty()) lists.front().insert(lists.front().begin(), or_word);
  return new_modifier_list(lists);
}

bool holds_entity_type(const ElementListRef& list, const std::string& name) {
  return list && std::any_of(list->begin(), list->end(), [&](const Element& e) {
           const auto* r = e.entity_type();
           return r && r->schema_entity_type_name == name;
         });
}

// Joins an entity type to the sentence by its relation to one already there,
// unless it is there; false when no relation of the schema joins it directly.
// `threshold` is the match probability the name needs (100: exactly).
// `for_value`: the entity type is joined only for a value's condition (not
// named by the ask), and is remembered as such.
bool join_entity_type(ConversionState& state, const std::string& entity_type_name, const ModifierValueSearch& search,
                      double threshold = 100, bool for_value = false) {
  if (holds_entity_type(search.schema_subjects, entity_type_name) ||
      holds_entity_type(search.schema_objects, entity_type_name))
    return true;
  EntityTypeAndRelation found = determine_SO_entity_type_and_relation_in_schema(
      " ", entity_type_name, new_modifier_list(), *search.schema_subjects, *search.schema_objects,
      state.schema_entity_types, search.schema_relations, search.synonyms_df, "Object",
      {.enforce_schema_relations_among_entity_types = true, .match_probability_threshold = threshold});
  if (!found.record || is_blank(found.record_name()) || is_blank(found.relation_name)) return false;
  if (holds_entity_type(search.schema_objects, found.record_name())) return true;
  if (for_value) remember_value_join(state, found.record_name(), *search.schema_subjects, *search.schema_objects);
  search.schema_objects->push_back(Element(*found.record));
  search.schema_relation_elements->push_back(relation_record_of(found));
  return true;
}

// Most entity types a chain of references from the term to a value's entity
// type may hold, both ends included: a customer, its city, the city's country.
constexpr std::size_t kLongestReferenceChain = 3;

// Joins the value's entity type through the references the term's entity type
// climbs to it ("customers in Spain": each customer's city, then the city's
// country), when exactly one shortest chain does: each row then has one such
// value. Two chains of that length (the country of an order's customer or of
// its seller) leave the value unjoined, as does a chain that will not join.
bool join_through_references(ConversionState& state, const std::string& entity_type_name,
                             const ModifierValueSearch& search) {
  if (is_blank(search.SO_entity_type_name) || !search.schema_relations) return false;
  const std::vector<std::vector<std::string>> paths = shortest_reference_paths_in_schema(
      search.schema_relations, search.SO_entity_type_name, entity_type_name, kLongestReferenceChain);
  if (paths.size() != 1 || paths.front().size() < 3) return false;
  const std::size_t objects_before = search.schema_objects->size();
  const std::size_t relations_before = search.schema_relation_elements->size();
  const std::vector<std::string>& path = paths.front();
  for (std::size_t at = 1; at < path.size(); ++at) {
    if (join_entity_type(state, path[at], search, 100, true)) continue;
    search.schema_objects->resize(objects_before, Element(PyValue()));
    search.schema_relation_elements->resize(relations_before, Element(PyValue()));
    return false;
  }
  return true;
}

// Joins the value's entity type to the sentence, directly, through an
// entity type that the value's own modifier group names ("orders of
// customers from Madrid": the orders' customers, then their city), or
// through the one chain of references that leads to it.
bool join_value_entity_type(ConversionState& state, const std::string& entity_type_name,
                            const std::vector<std::string>& group, const ModifierValueSearch& search) {
  if (join_entity_type(state, entity_type_name, search, 100, true)) return true;
  for (const std::string& word : group) {
    if (without_outer_function_words(search.locale, word).empty()) continue;
    const std::size_t objects_before = search.schema_objects->size();
    const std::size_t relations_before = search.schema_relation_elements->size();
    if (!join_entity_type(state, word, search, 90)) continue;
    if (join_entity_type(state, entity_type_name, search, 100, true)) return true;
    // The named entity type leads nowhere: it leaves the sentence as it was.
    search.schema_objects->resize(objects_before, Element(PyValue()));
    search.schema_relation_elements->resize(relations_before, Element(PyValue()));
  }
  return join_through_references(state, entity_type_name, search);
}

// The entity type of the sentence a word names (exactly, or in its plural),
// or none.
std::optional<Element> sentence_entity_type_named(const std::string& word, const ModifierValueSearch& search) {
  std::string folded = detail::lower(word);
  while (!folded.empty() && std::ispunct(static_cast<unsigned char>(folded.back()))) folded.pop_back();
  if (folded.empty()) return std::nullopt;
  for (const ElementListRef& list : {search.schema_subjects, search.schema_objects})
    if (list)
      for (const Element& e : *list) {
        const auto* r = e.entity_type();
        if (!r || is_blank(r->schema_entity_type_name)) continue;
        const std::string name = detail::lower(r->schema_entity_type_name);
        if (name == folded || name == without_plural_ending(folded) || without_plural_ending(name) == without_plural_ending(folded))
          return e;
      }
  return std::nullopt;
}

// The first content word on each side of a run of the sentence's words,
// over the function words between ("los profesores de Historia").
std::vector<std::string> content_words_beside(const std::vector<std::string>& words, std::size_t start,
                                              std::size_t length, std::string_view locale) {
  constexpr std::size_t kFunctionWordsOver = 2;
  std::vector<std::string> out;
  for (std::size_t k = 1; k <= kFunctionWordsOver + 1 && k <= start; ++k) {
    const std::string& word = words[start - k];
    if (without_outer_function_words(locale, word).empty()) continue;
    out.push_back(word);
    break;
  }
  for (std::size_t at = start + length; at < words.size() && at <= start + length + kFunctionWordsOver; ++at) {
    if (without_outer_function_words(locale, words[at]).empty()) continue;
    out.push_back(words[at]);
    break;
  }
  return out;
}

// "the history teachers": the word beside a stored value names the records
// the value is said of; the value's entity type joins them by its relation
// to those records, when there is one, rather than to another entity type of
// the sentence (a department's head among the people).
bool join_to_the_records_named_beside(ConversionState& state, const std::string& entity_type_name,
                                      const std::vector<std::string>& beside, const ModifierValueSearch& search) {
  if (holds_entity_type(search.schema_subjects, entity_type_name) ||
      holds_entity_type(search.schema_objects, entity_type_name))
    return false;
  for (const std::string& word : beside) {
    const std::optional<Element> anchor = sentence_entity_type_named(word, search);
    if (!anchor || anchor->entity_type()->schema_entity_type_name == entity_type_name) continue;
    const ElementList only{*anchor};
    EntityTypeAndRelation found = determine_SO_entity_type_and_relation_in_schema(
        " ", entity_type_name, new_modifier_list(), only, ElementList{}, state.schema_entity_types,
        search.schema_relations, search.synonyms_df, "Object",
        {.enforce_schema_relations_among_entity_types = true, .match_probability_threshold = 100});
    if (!found.record || is_blank(found.record_name()) || is_blank(found.relation_name)) continue;
    remember_value_join(state, found.record_name(), *search.schema_subjects, *search.schema_objects);
    search.schema_objects->push_back(Element(*found.record));
    search.schema_relation_elements->push_back(relation_record_of(found));
    return true;
  }
  return false;
}

// "list the singers of the choir Let Us Sing", "las canciones del álbum
// Luz Alta": the table's word right before a stored value of its records
// names the one record holding the value, and said in a modifier of the
// records listed (their "of" phrase) that record is their condition, not an
// answer beside them, as when its entity type is joined for the value alone.
// A record that a term of the sentence names ("the choirs and their
// singers"), or one an attribute of which a word of the ask names ("the
// founding year of the choir ..."), stays shown; so do the records of an ask
// naming nothing else.
void remember_the_holder_named_before_the_value(ConversionState& state, const std::string& entity_type_name,
                                                const std::vector<std::string>& words, std::size_t start,
                                                std::size_t length, const ModifierValueSearch& search) {
  if (start == 0) return;
  const std::optional<Element> holder = sentence_entity_type_named(words[start - 1], search);
  if (!holder || holder->entity_type()->schema_entity_type_name != entity_type_name) return;
  const std::string holder_word = detail::lower(holder->entity_type()->svo_name);
  // The terms read from the words; the records a path or a modifier joined
  // stand after them.
  const auto named_by_a_term = [&](const auto& terms, const auto& tokens) {
    const std::size_t worded = terms ? std::min(terms->size(), tokens ? tokens->size() : 0) : 0;
    for (std::size_t i = 0; i < worded; ++i) {
      if (detail::lower((*terms)[i]) == holder_word) return true;
      const std::optional<Element> named = sentence_entity_type_named((*terms)[i], search);
      if (named && named->entity_type()->schema_entity_type_name == entity_type_name) return true;
    }
    return false;
  };
  for (const svo_reader::SVO_sub_sentence_class& record : state.SVO_sub_sentences_structures_in_a_sentence)
    if (named_by_a_term(record.subjects, record.subject_tokens) || named_by_a_term(record.objects, record.object_tokens))
      return;
  std::vector<std::string> other_words;
  for (std::size_t k = 0; k < words.size(); ++k)
    if (k < start - 1 || k >= start + length) other_words.push_back(detail::lower(words[k]));
  const std::string others = " " + detail::join(other_words, " ") + " ";
  for (const Element& e : *search.schema_attribute_elements) {
    const schema_attribute_class* attribute = e.attribute();
    if (!attribute || attribute->schema_attribute_subject_name != entity_type_name) continue;
    const std::string named = detail::lower(attribute->svo_name);
    if (!named.empty() && others.find(" " + named + " ") != std::string::npos) return;
  }
  bool other = false;
  for (const ElementListRef& list : {search.schema_subjects, search.schema_objects})
    for (const Element& e : *list)
      if (const auto* r = e.entity_type(); r && !is_blank(r->schema_entity_type_name) && r->schema_entity_type_name != entity_type_name)
        other = true;
  if (other) state.entity_types_joined_for_values.insert(entity_type_name);
}

std::optional<schema_attribute_class> attribute_record(const std::string& entity_type_name,
                                                       const std::string& attribute_name,
                                                       const ModifierValueSearch& search) {
  AttributeMatch attribute = determine_attribute_in_schema(
      entity_type_name, attribute_name, 0, nullptr, search.schema_entity_attributes.get(),
      search.schema_subjects.get(), search.schema_objects.get(), search.synonyms_df,
      {.find_exact_attribute_name = true, .locale = std::string(search.locale)});
  for (schema_attribute_class& candidate : attribute.schema_attributes)
    if (candidate.schema_attribute_name == attribute_name && candidate.schema_attribute_subject_name == entity_type_name)
      return std::move(candidate);
  return std::nullopt;
}

}  // namespace

std::string without_plural_ending(const std::string& word) {
  if (word.size() > 3 && word.ends_with("es") && !word.ends_with("ses")) return word.substr(0, word.size() - 2);
  if (word.size() > 2 && word.ends_with("s") && !word.ends_with("ss")) return word.substr(0, word.size() - 1);
  return word;
}

namespace {

// Every entity type and attribute name of the table in lower case, and each
// word of those names as the schema reads them: "call_id", "CallID".
std::unordered_set<std::string> schema_name_forms(const Frame& attributes) {
  std::unordered_set<std::string> forms;
  for (const char* column : {"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME"}) {
    if (!attributes.has_column(column)) continue;
    for (const Value& cell : attributes.column(column)) {
      const std::string written = detail::cell_text(cell);
      forms.insert(detail::lower(written));
      for (std::string& name_word : schema_loader::name_words(written)) forms.insert(std::move(name_word));
    }
  }
  return forms;
}

// The forms, kept while the table's name columns hold the same values: the
// words of every ask are checked against the same schema.
std::shared_ptr<const std::unordered_set<std::string>> schema_name_forms_kept(const Frame& attributes) {
  static ColumnMemo<std::unordered_set<std::string>> memo({"ENTITY_TYPE_NAME", "ENTITY_ATTR_NAME"});
  return memo.get(attributes, [&] { return schema_name_forms(attributes); });
}

}  // namespace

namespace {

// The word without the dot that ends the sentence on it ("kites.").
std::string without_the_closing_dot(const std::string& word) {
  return word.size() > 1 && word.back() == '.' ? word.substr(0, word.size() - 1) : word;
}

// The word is a word of the name the schema gives the table in the ask's
// language ("cometas" of a table named in English and shown as "Cometa"),
// in either number.
bool names_the_table_in_the_asks_language(const std::string& word, const std::string& table,
                                          const Frame& attributes) {
  if (!attributes.has_column("ENTITY_TYPE_NAME") || !attributes.has_column("ENTITY_TYPE_NAME_LOCALE")) return false;
  const std::string lowered = detail::lower(without_the_closing_dot(word));
  const std::string singular = without_plural_ending(lowered);
  const auto& tables = attributes.column("ENTITY_TYPE_NAME");
  const auto& labels = attributes.column("ENTITY_TYPE_NAME_LOCALE");
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (!detail::cell_text_is(tables[i], table)) continue;
    for (const std::string& label_word : detail::split_words(detail::cell_text(labels[i]))) {
      const std::string label = detail::lower(label_word);
      if (label == lowered || label == singular) return true;
    }
    return false;
  }
  return false;
}

}  // namespace

bool names_schema_element(const std::string& word, const Frame& attributes) {
  if (!attributes.has_column("ENTITY_TYPE_NAME") && !attributes.has_column("ENTITY_ATTR_NAME")) return false;
  const std::string lowered = detail::lower(word);
  const auto forms = schema_name_forms_kept(attributes);
  if (forms->count(lowered) > 0 || forms->count(without_plural_ending(lowered)) > 0) return true;
  // A plural in "-es" of a name that ends in "e" ("telescopes", "sites"):
  // the name is the word without its "s" alone.
  return lowered.size() > 3 && lowered.ends_with("es") && forms->count(lowered.substr(0, lowered.size() - 1)) > 0;
}

std::size_t add_attributes_of_modifier_values(ConversionState& state, const ModifierValueSearch& search) {
  if (!search.SO_modifiers || !search.schema_entity_attributes || is_blank(search.SO_entity_type_name)) return 0;
  if (!search.schema_subjects || !search.schema_objects || !search.schema_relation_elements ||
      !search.schema_attribute_elements)
    return 0;
  std::size_t added = 0;
  for (const ModifierItem& item : *search.SO_modifiers) {
    const std::vector<std::string> group = group_words(item);
    bool an_attribute_of_the_group_was_added = false;
    for (const ValuesOfOneAttribute& bucket : values_by_attribute(state, group, search)) {
      const EntityTypeAndAttribute& names = bucket.names;
      if (names.schema_entity_type_name != search.SO_entity_type_name &&
          (other_table_keeps_the_asked_column(state, *search.schema_entity_attributes,
                                              *search.schema_attribute_elements, search.SO_entity_type_name,
                                              names.schema_entity_type_name) ||
           !join_value_entity_type(state, names.schema_entity_type_name, group, search)))
        continue;
      std::optional<schema_attribute_class> record =
          attribute_record(names.schema_entity_type_name, names.schema_attribute_name, search);
      if (!record) continue;
      // Values of different attributes join as the ask's words say: an
      // or-word before this attribute's first value makes an alternative to
      // the attribute before it; otherwise both conditions hold.
      const FoundModifierValue& first = bucket.values.front();
      const bool or_with_previous = an_attribute_of_the_group_was_added && first.conjunction == "or";
      const std::string or_word = or_with_previous ? first.conjunction_word : std::string();
      const std::string and_word = first_synonym_of_term(search.synonyms_df, "conjunction_operand", "and");
      record->schema_attribute_modifiers = value_modifier_lists(bucket.values, or_word, and_word);
      std::vector<FoundModifierValue> unnegated = bucket.values;
      std::vector<std::string> phrase;
      for (FoundModifierValue& value : unnegated) {
        if (value.negation_phrase.empty()) continue;
        phrase.insert(phrase.end(), value.negation_phrase.begin(), value.negation_phrase.end());
        value.negation_word.clear();
      }
      if (!phrase.empty()) {
        state.words_read_as_conditions.insert(phrase.begin(), phrase.end());
        state.values_negated_by_phrases.push_back({record->schema_attribute_modifiers,
                                                   *value_modifier_lists(unnegated, or_word, and_word), phrase,
                                                   names.schema_entity_type_name, names.schema_attribute_name});
      }
      for (const FoundModifierValue& value : bucket.values)
        detail::log_lines(1, {"", kUnderscores77,
                              detail::line({"Modifier value", value.text, "found in stored values of",
                                            names.schema_entity_type_name, names.schema_attribute_name, "as",
                                            value.match.found_value}),
                              kUnderscores77, ""});
      search.schema_attribute_elements->push_back(std::move(*record));
      an_attribute_of_the_group_was_added = true;
      ++added;
    }
  }
  return added;
}

namespace {

// Longest runs of words tried as one stored value.
constexpr std::size_t kLongestValueRun = 8;
constexpr std::size_t kLongestHostValueRun = 3;

// The words of a sentence with the punctuation that stands alone ("?", ".")
// left out; punctuation inside a word ("R&D/QA", "Inc.") stays.
std::vector<std::string> sentence_words(std::string_view text) {
  std::vector<std::string> out;
  for (std::string word : detail::split_words(text)) {
    // Sentence punctuation glued to a word goes ("city?", "¿cuántas"); a
    // final dot stays, it may belong to the value ("Inc.").
    while (!word.empty() && std::string_view("?!,;:\")").find(word.back()) != std::string_view::npos) word.pop_back();
    for (std::string_view mark : {"¿", "¡", "(", "\""})
      while (word.rfind(mark, 0) == 0) word.erase(0, mark.size());
    const bool has_content = std::any_of(word.begin(), word.end(), [](unsigned char c) { return std::isalnum(c) || c >= 0x80; });
    if (has_content) out.push_back(std::move(word));
  }
  return out;
}

// True when a condition of the sentence on the attribute already compares
// with the value (found through a term or a modifier of the reader).
bool value_already_used(const ElementList& attributes, const EntityTypeAndAttribute& names, const std::string& value,
                        const std::string& text) {
  for (const Element& element : attributes) {
    const auto* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers ||
        attribute->schema_attribute_subject_name != names.schema_entity_type_name ||
        attribute->schema_attribute_name != names.schema_attribute_name)
      continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers) {
      std::string joined;
      for (const std::string& word : group_words(item)) {
        if (equal_ignoring_case(word, value) || equal_ignoring_case(word, text)) return true;
        joined += (joined.empty() ? "" : " ") + word;
      }
      if (equal_ignoring_case(joined, value) || equal_ignoring_case(joined, text)) return true;
    }
  }
  return false;
}

// True when a modifier group holds the value and, beside it, only words of
// linking, names of the schema and a participle that introduces the value
// ("films", "of", "Harbor Pictures"; "guild", "called", "Ada Hall").
bool group_is_the_value_among_schema_words(const ModifierItem& item, const std::string& value,
                                           const Frame& schema_attributes, std::string_view locale,
                                           bool with_its_placing_words = false) {
  const std::string joined = " " + detail::lower(detail::join(group_words(item), " ")) + " ";
  const std::string padded = " " + detail::lower(value) + " ";
  const std::size_t at = joined.find(padded);
  if (at == std::string::npos) return false;
  const std::string rest = joined.substr(0, at) + " " + joined.substr(at + padded.size());
  const std::vector<std::string> others = detail::split_words(rest);
  const auto vocabulary = reading::Vocabulary::of(locale);
  return std::all_of(others.begin(), others.end(), [&](const std::string& w) {
    if (with_its_placing_words && (vocabulary->is(reading::Construct::Presence, w) ||
                                   vocabulary->is(reading::Construct::Relation, w) ||
                                   vocabulary->is(reading::Construct::Placing, w)))
      return true;
    return is_function_word(locale, w) || names_schema_element(w, schema_attributes) ||
           vocabulary->value_of(reading::Construct::Frame, w) == reading::kIntroducesAName;
  });
}

// True when the words already sit inside a longer text a text column of
// other records is compared with ("name Acme Motors" on the models' name):
// the reader gave them to that column, and a second condition reading them
// as a stored value of another table would make one ask of two readings.
// A group that holds them beside words of the schema alone ("the Billing
// team" left on a code column) is no longer text: the value is theirs.
bool value_read_into_another_column(const ElementList& attributes, const Frame& schema_attributes,
                                    const EntityTypeAndAttribute& names, const std::string& text,
                                    std::string_view locale) {
  const std::string padded = " " + detail::lower(text) + " ";
  for (const Element& element : attributes) {
    const auto* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers) continue;
    // A column of the value's own records ("the depot named X": its name)
    // holds the words as the phrase they were asked in.
    if (attribute->schema_attribute_subject_name == names.schema_entity_type_name) continue;
    if (!stores_text(schema_attributes, attribute->schema_attribute_subject_name, attribute->schema_attribute_name))
      continue;
    for (const ModifierItem& item : *attribute->schema_attribute_modifiers) {
      const std::vector<std::string> words = group_words(item);
      std::string joined = " " + detail::lower(detail::join(words, " ")) + " ";
      if (joined != padded && joined.find(padded) != std::string::npos &&
          !group_is_the_value_among_schema_words(item, text, schema_attributes, locale))
        return true;
    }
  }
  return false;
}

// A run of words that is a whole stored value of the column ("United
// Skyways") explains the words whole: a condition of the column on a part
// of them (the reader took "Skyways" for the column's name and "United" for
// its value) goes; so does one of another column of the same table on words
// the sentence writes only inside the run ("Hall" of "Red Hall", a venue
// type too).
void drop_conditions_on_parts_of_the_value(ElementList& attributes, const EntityTypeAndAttribute& names,
                                           const std::vector<std::string>& words, std::size_t start,
                                           std::size_t length) {
  // Compared in lower case without the marks around them ("Hall." ends the sentence).
  auto bare = [](const std::string& w) {
    std::string out = detail::lower(w);
    while (!out.empty() && std::ispunct(static_cast<unsigned char>(out.back()))) out.pop_back();
    while (!out.empty() && std::ispunct(static_cast<unsigned char>(out.front()))) out.erase(out.begin());
    return out;
  };
  std::vector<std::string> run_words, outside_words;
  for (std::size_t k = 0; k < words.size(); ++k)
    (k >= start && k < start + length ? run_words : outside_words).push_back(bare(words[k]));
  auto in = [&](const std::vector<std::string>& list, const std::string& w) {
    return std::find(list.begin(), list.end(), bare(w)) != list.end();
  };
  auto is_part = [&](const ModifierItem& item) {
    const std::vector<std::string> group = group_words(item);
    if (group.empty() || group.size() >= run_words.size()) return false;
    return std::all_of(group.begin(), group.end(), [&](const std::string& w) { return in(run_words, w); });
  };
  auto only_inside = [&](const ModifierItem& item) {
    const std::vector<std::string> group = group_words(item);
    return is_part(item) && std::none_of(group.begin(), group.end(), [&](const std::string& w) { return in(outside_words, w); });
  };
  for (Element& element : attributes) {
    auto* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers ||
        attribute->schema_attribute_subject_name != names.schema_entity_type_name)
      continue;
    const bool same_column = attribute->schema_attribute_name == names.schema_attribute_name;
    const auto is_part_to_drop = [&](const ModifierItem& item) { return same_column ? is_part(item) : only_inside(item); };
    const ModifierList& groups = *attribute->schema_attribute_modifiers;
    if (std::none_of(groups.begin(), groups.end(), is_part_to_drop)) continue;
    // A list of its own: records may share one list of groups.
    ModifierListPtr kept = new_modifier_list();
    for (const ModifierItem& item : groups)
      if (!is_part_to_drop(item)) kept->push_back(item);
    attribute->schema_attribute_modifiers = std::move(kept);
  }
}

// A whole stored value of one column that the reader also left, as a group
// of its own, on the record of another text column ("the titles of films of
// studio 'North Lot'": the titles hold the studio's name as their group; "the
// names of the fairs held in Lyon": the names hold "held in Lyon")
// belongs to the column that stores it: the other record's group goes, or it
// would compare the titles with the studio's name.
void forget_the_value_on_other_columns(ElementList& attributes, const Frame& schema_attributes,
                                       const EntityTypeAndAttribute& names, const std::string& text,
                                       const std::string& found_value, std::string_view locale) {
  auto is_the_value = [&](const ModifierItem& item) {
    return group_is_the_value_among_schema_words(item, text, schema_attributes, locale, true) ||
           group_is_the_value_among_schema_words(item, found_value, schema_attributes, locale, true);
  };
  for (Element& element : attributes) {
    auto* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers) continue;
    if (attribute->schema_attribute_subject_name == names.schema_entity_type_name &&
        attribute->schema_attribute_name == names.schema_attribute_name)
      continue;
    if (!stores_text(schema_attributes, attribute->schema_attribute_subject_name, attribute->schema_attribute_name))
      continue;
    const ModifierList& groups = *attribute->schema_attribute_modifiers;
    if (std::none_of(groups.begin(), groups.end(), is_the_value)) continue;
    ModifierListPtr kept = new_modifier_list();
    for (const ModifierItem& item : groups)
      if (!is_the_value(item)) kept->push_back(item);
    attribute->schema_attribute_modifiers = std::move(kept);
  }
}

// "the events held in Leeds or York": one group of the shown column's words
// holds several values another column stores, joined by "or"/"and". Each
// value alone leaves the rest of the group behind, so no single value
// clears it; once all are found on that one column, the group is theirs and
// no condition of the shown column.
void forget_lists_of_values_on_other_columns(ElementList& attributes, const Frame& schema_attributes,
                                             const std::vector<std::pair<EntityTypeAndAttribute, std::string>>& found,
                                             std::string_view locale) {
  if (found.size() < 2) return;
  const auto vocabulary = reading::Vocabulary::of(locale);
  const auto placing_or_schema_word = [&](const std::string& w) {
    return is_function_word(locale, w) || names_schema_element(w, schema_attributes) ||
           vocabulary->is(reading::Construct::Presence, w) || vocabulary->is(reading::Construct::Relation, w) ||
           vocabulary->is(reading::Construct::Placing, w) ||
           vocabulary->value_of(reading::Construct::Frame, w) == reading::kIntroducesAName;
  };
  for (Element& element : attributes) {
    auto* attribute = element.attribute();
    if (!attribute || !attribute->schema_attribute_modifiers) continue;
    if (!stores_text(schema_attributes, attribute->schema_attribute_subject_name, attribute->schema_attribute_name))
      continue;
    const auto is_a_list_of_values = [&](const ModifierItem& item) {
      if (!item.is_group()) return false;
      std::string rest = " " + detail::lower(detail::join(group_words(item), " ")) + " ";
      std::optional<EntityTypeAndAttribute> column;
      std::size_t values = 0;
      for (const auto& [names, text] : found) {
        std::string written = detail::lower(text);
        std::size_t at = rest.find(" " + written + " ");
        if (at == std::string::npos && written.size() > 1 && written.back() == '.') {
          written.pop_back();
          at = rest.find(" " + written + " ");
        }
        if (at == std::string::npos) continue;
        const std::string padded = " " + written + " ";
        if (column && !(*column == names)) return false;
        column = names;
        rest = rest.substr(0, at) + " " + rest.substr(at + padded.size() - 1);
        ++values;
      }
      if (values < 2 || !column) return false;
      if (column->schema_entity_type_name == attribute->schema_attribute_subject_name &&
          column->schema_attribute_name == attribute->schema_attribute_name)
        return false;
      const std::vector<std::string> others = detail::split_words(rest);
      return std::all_of(others.begin(), others.end(), placing_or_schema_word);
    };
    const ModifierList& groups = *attribute->schema_attribute_modifiers;
    if (std::none_of(groups.begin(), groups.end(), is_a_list_of_values)) continue;
    ModifierListPtr kept = new_modifier_list();
    for (const ModifierItem& item : groups)
      if (!is_a_list_of_values(item)) kept->push_back(item);
    attribute->schema_attribute_modifiers = std::move(kept);
  }
}

// "the depot named North Yard": the word before a value of a name column
// says which column it is, and is read with the condition.
void read_the_naming_word(ConversionState& state, const std::string& word, const std::string& column) {
  const std::string lowered = detail::lower(word);
  if (reading::naming_kind("", lowered) != reading::kNamingAName) return;
  const std::vector<std::string> column_words = schema_loader::name_words(column);
  if (std::any_of(column_words.begin(), column_words.end(),
                  [](const std::string& w) {
                    return reading::is_word_in_either_language(reading::Construct::NameColumnWord, detail::lower(w));
                  }))
    state.words_read_as_conditions.insert(lowered);
}

// The whole stored value a run of the sentence's words names, and the text
// it was found for. The dot that ends the sentence stays on its last word
// ("Acme Inc."), where it may belong to the value; when the run with it
// names none, the run without it is searched ("the dogs." of 'dog').
std::pair<StoredValueMatch, std::string> search_run_value(const ModifierValueSearch& search, std::string text,
                                                          const std::vector<std::string>& preferred,
                                                          const std::vector<EntityTypeAndAttribute>* host_columns) {
  const Frame* attributes = search.schema_entity_attributes.get();
  // The host's own database has no index of whole values: only the text
  // columns of the sentence's records are searched, for a value equal to
  // the words.
  auto search_text = [&](const std::string& words) {
    return host_columns ? search_whole_value_of_records(search.locale, words, *host_columns)
                        : search_stored_value(search.locale, words, attributes, preferred, search.DbConnector_entity);
  };
  StoredValueMatch match = search_text(text);
  if (match.whole || text.size() < 2 || text.back() != '.') return {std::move(match), std::move(text)};
  text.pop_back();
  match = search_text(text);
  return {std::move(match), std::move(text)};
}

// The words of a phrase that negates the value written at `start` ("not",
// "except", "other than", "neither" ... "nor"), ending right before it or
// before the function words and copula between them; empty when none does.
std::vector<std::string> negation_of_the_value_at(const reading::Vocabulary& vocabulary,
                                                  const std::vector<std::string>& words, std::size_t start,
                                                  const std::set<std::string>& auxiliaries, std::string_view locale) {
  for (std::size_t end = start; end > 0; --end) {
    for (std::size_t at = end > 3 ? end - 3 : 0; at < end; ++at)
      if (negating_phrase_length(vocabulary, words, at) == end - at)
        return {words.begin() + static_cast<long>(at), words.begin() + static_cast<long>(end)};
    const std::string& between = words[end - 1];
    if (!auxiliaries.count(between) && !without_outer_function_words(locale, between).empty()) break;
  }
  return {};
}

}  // namespace

std::size_t add_attributes_of_sentence_values(ConversionState& state, const ModifierValueSearch& search,
                                              std::string_view sentence_text) {
  if (!search.schema_entity_attributes || !search.schema_subjects || !search.schema_objects ||
      !search.schema_relation_elements || !search.schema_attribute_elements || is_blank(search.SO_entity_type_name))
    return 0;
  const std::vector<std::string> words = sentence_words(sentence_text);
  const Frame& attributes = *search.schema_entity_attributes;
  // "how many invoices are paid?": a verb or an adjective the ask says of
  // its records may name their state, a stored value. Only a keyword as
  // written keeps it from doing so ("paid" is near the action word "add");
  // a noun near a keyword stays kept from it, as it names the records as often.
  std::set<std::string> predicate_words, auxiliaries, nouns;
  for (const accounting::AskToken& token : sentence_ask_tokens(state)) {
    if (token.pos == "VERB" || token.pos == "ADJ") predicate_words.insert(token.lower);
    if (token.pos == "AUX") auxiliaries.insert(token.lower);
    if (token.pos == "NOUN") nouns.insert(token.lower);
  }
  const auto says_a_state = [&](const std::string& text) { return predicate_words.count(detail::lower(text)) > 0; };
  const std::vector<std::string> preferred = sentence_entity_type_names(search);
  std::vector<bool> used(words.size(), false);
  // "the full names": the word asking for a name in all its parts says which
  // columns show it, whatever column stores it as a value.
  std::vector<std::string> lowered_words;
  for (const std::string& word : words) lowered_words.push_back(detail::lower(word));
  const auto vocabulary = reading::Vocabulary::of(search.locale);
  for (std::size_t k = 0; k < words.size(); ++k)
    if (reading::asks_for_a_whole_name(*vocabulary, lowered_words, k)) used[k] = true;
  std::size_t added = 0;
  std::vector<std::pair<EntityTypeAndAttribute, std::string>> found_values;
  // On the host each run costs a search of every text column of the
  // sentence's records: a few words at most name a state or a kind there.
  const bool host = data_substrate::_is_local_connector(search.DbConnector_entity);
  const std::size_t longest = host ? kLongestHostValueRun : kLongestValueRun;
  const std::vector<EntityTypeAndAttribute> host_columns =
      host ? host_text_columns_of(search.schema_entity_attributes.get(), preferred) : std::vector<EntityTypeAndAttribute>{};
  if (host && host_columns.empty()) return 0;
  for (std::size_t length = std::min(longest, words.size()); length >= 1; --length) {
    for (std::size_t start = 0; start + length <= words.size(); ++start) {
      if (std::any_of(used.begin() + static_cast<long>(start), used.begin() + static_cast<long>(start + length),
                      [](bool u) { return u; }))
        continue;
      std::vector<std::string> run(words.begin() + static_cast<long>(start),
                                   words.begin() + static_cast<long>(start + length));
      const std::string written = detail::join(run, " ");
      // A run starts and ends with a content word: "in the Lobby" is "Lobby";
      // unless the run is a stored value whole ("on hold", "in transit").
      if (!detail::has_letter(written)) continue;
      const bool outer_function_word = without_outer_function_words(search.locale, run.front()).empty() ||
                                       without_outer_function_words(search.locale, run.back()).empty();
      if (outer_function_word && (length < 2 || host)) continue;
      if (length == 1 && (is_structural_keyword_term(search.locale, written, search.synonyms_df,
                                                     says_a_state(written) ? 100 : 85) ||
                          names_schema_element(written, attributes) ||
                          state.known_single_thing_words.count(detail::lower(written)) > 0))
        continue;
      // "the count", "the average": a keyword with its article is the
      // keyword, unless written as a stored value is ("The Count").
      const std::string core = outer_function_word ? without_outer_function_words(search.locale, written) : "";
      const bool keyword_core = !core.empty() && core.find(' ') == std::string::npos &&
                                is_structural_keyword_term(search.locale, core, search.synonyms_df);
      auto [found, text] = search_run_value(search, written, preferred, host ? &host_columns : nullptr);
      StoredValueMatch match = with_unrelated_namesakes(state, std::move(found));
      if (!match.whole || is_blank(match.names.schema_attribute_name)) continue;
      if (outer_function_word && lexicon::folded(match.found_value) != lexicon::folded(text)) continue;
      if (keyword_core && text != match.found_value) continue;
      // "¿cuántas cometas hay?" of a table shown as "Cometa" that keeps a
      // 'Comet': the word names the records, not one of them.
      if (length == 1 && names_the_table_in_the_asks_language(written, match.names.schema_entity_type_name, attributes))
        continue;
      // A value two columns store names the one the ask names beside it
      // ("the type code CV", not its type name) or the one whose end of a
      // movement the words before it say ("to LIS"); else neither for sure:
      // its words stay unread rather than filter on a guessed column.
      if (!match.other_columns.empty()) {
        const std::optional<EntityTypeAndAttribute> named =
            the_column_the_words_tell(state, match, words, start, length, search.locale);
        if (!named) continue;
        match.names = *named;
      }
      if (says_the_other_end(words, start, search.locale, match.names.schema_attribute_name)) continue;
      std::fill(used.begin() + static_cast<long>(start), used.begin() + static_cast<long>(start + length), true);
      // The value's entity type joins the sentence also when a term of the
      // reader already holds the value: its condition needs the join.
      const EntityTypeAndAttribute& names = match.names;
      if (value_read_into_another_column(*search.schema_attribute_elements, attributes, names, text, search.locale))
        continue;
      const std::vector<std::string> beside = content_words_beside(words, start, length, search.locale);
      if (names.schema_entity_type_name != search.SO_entity_type_name &&
          other_table_keeps_the_asked_column(state, attributes, *search.schema_attribute_elements,
                                             search.SO_entity_type_name, names.schema_entity_type_name))
        continue;
      if (names_a_record_of_another_table_asked_alike(state, search.locale, text, names.schema_entity_type_name,
                                                      attributes, *search.schema_attribute_elements,
                                                      search.DbConnector_entity))
        continue;
      const bool held_before = holds_entity_type(search.schema_subjects, names.schema_entity_type_name) ||
                               holds_entity_type(search.schema_objects, names.schema_entity_type_name);
      if (names.schema_entity_type_name != search.SO_entity_type_name &&
          !join_to_the_records_named_beside(state, names.schema_entity_type_name, beside, search) &&
          !join_value_entity_type(state, names.schema_entity_type_name, run, search))
        continue;
      if (length > 1) drop_conditions_on_parts_of_the_value(*search.schema_attribute_elements, names, words, start, length);
      forget_the_value_on_other_columns(*search.schema_attribute_elements, attributes, names, text, match.found_value,
                                        search.locale);
      if (value_already_used(*search.schema_attribute_elements, names, match.found_value, text)) continue;
      std::optional<schema_attribute_class> record =
          attribute_record(names.schema_entity_type_name, names.schema_attribute_name, search);
      if (!record) continue;
      // "how many sessions are not cancelled?", "¿cuántas facturas no están
      // pagadas?", "the artists other than Ada Moss": the negation said of
      // the value negates its condition, as it does written beside it.
      std::vector<std::string> condition = negation_of_the_value_at(*vocabulary, lowered_words, start, auxiliaries, search.locale);
      // "the seal no of CX-104": an English negation word that is also a
      // short form of a noun, written right after a noun, ends a column's name.
      if (condition.size() == 1 && search.locale.substr(0, 2) == "en" &&
          schema_loader::expand_abbreviation(condition.front()) != condition.front()) {
        std::size_t at = start;
        while (at > 0 && lowered_words[at - 1] != condition.front()) --at;
        if (at > 1 && nouns.count(lowered_words[at - 2])) condition.clear();
      }
      const std::vector<std::string> phrase = condition;
      if (!phrase.empty()) condition = {reading::built_from_vocabulary<negation_word_of>(search.locale)};
      condition.push_back(match.found_value);
      record->schema_attribute_modifiers = new_modifier_list({condition});
      if (!phrase.empty()) {
        state.words_read_as_conditions.insert(phrase.begin(), phrase.end());
        state.values_negated_by_phrases.push_back({record->schema_attribute_modifiers,
                                                   *new_modifier_list({{match.found_value}}), phrase,
                                                   names.schema_entity_type_name, names.schema_attribute_name});
      }
      if (start > 0) read_the_naming_word(state, words[start - 1], names.schema_attribute_name);
      detail::log_lines(1, {"", kUnderscores77,
                            detail::line({"Sentence words", text, "name the stored value", match.found_value, "of",
                                          names.schema_entity_type_name, names.schema_attribute_name}),
                            kUnderscores77, ""});
      if (held_before)
        remember_the_holder_named_before_the_value(state, names.schema_entity_type_name, words, start, length, search);
      found_values.emplace_back(names, text);
      search.schema_attribute_elements->push_back(std::move(*record));
      ++added;
    }
    if (length == 1) break;
  }
  forget_lists_of_values_on_other_columns(*search.schema_attribute_elements, attributes, found_values, search.locale);
  return added;
}

void keep_phrase_negations_of_single_conditions(ConversionState& state, const ElementList& schema_attribute_elements) {
  const auto words_of = [](const ModifierList& modifiers) {
    std::set<std::string> words;
    for (const ModifierItem& item : modifiers)
      if (item.is_group())
        for (const std::string& word : group_words(item)) words.insert(detail::lower(word));
    return words;
  };
  // Another condition on the column compares a value the negated one does
  // not hold (the same value found twice is one condition).
  const auto beside_another_condition = [&](const ConversionState::PhraseNegatedValue& negated) {
    const std::set<std::string> own = words_of(*negated.modifiers);
    return std::any_of(schema_attribute_elements.begin(), schema_attribute_elements.end(), [&](const Element& e) {
      const schema_attribute_class* attribute = e.attribute();
      if (!attribute || !attribute->schema_attribute_modifiers || attribute->schema_attribute_modifiers == negated.modifiers ||
          attribute->schema_attribute_subject_name != negated.entity_type_name ||
          attribute->schema_attribute_name != negated.attribute_name)
        return false;
      const std::set<std::string> other = words_of(*attribute->schema_attribute_modifiers);
      return std::any_of(other.begin(), other.end(), [&](const std::string& w) { return !own.count(w); });
    });
  };
  for (ConversionState::PhraseNegatedValue& negated : state.values_negated_by_phrases) {
    if (!negated.modifiers || !beside_another_condition(negated)) continue;
    *negated.modifiers = negated.positive;
    for (const std::string& word : negated.phrase) state.words_read_as_conditions.erase(word);
  }
  state.values_negated_by_phrases.clear();
}

}  // namespace zembrota::sro_query_builder
