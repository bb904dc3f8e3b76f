#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"

#include <algorithm>

#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/person_names.h"
#include "modules/nlp/base/schema_loader/schema_vocabulary.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/lexicon/lexicon.h"

namespace zembrota::sro_query_builder::accounting {
namespace {

void add_unique(std::vector<std::string>& out, std::string form) {
  if (form.size() < 2) return;
  if (std::find(out.begin(), out.end(), form) == out.end()) out.push_back(std::move(form));
}

std::string text_of(const Frame& table, std::size_t row, const char* column) {
  return table.has_column(column) ? detail::cell_text(table.at(row, column)) : std::string();
}

}  // namespace

SchemaNaming::SchemaNaming(const Frame* entity_types, const Frame& attributes, const Frame* vocabulary,
                           std::string_view locale)
    : locale_(locale) {
  struct BuiltOnce {
    SchemaNaming& naming;
    ~BuiltOnce() {
      naming.building_forms_.clear();
      naming.building_words_.clear();
    }
  } built_once{*this};
  // Entity type name -> table name as the statement writes it.
  std::map<std::string, std::string> table_of;
  // Lower-case names of entity types and attributes -> the elements.
  std::map<std::string, std::vector<NamedElement>> elements_by_name;
  if (entity_types && entity_types->has_column("ENTITY_TYPE_NAME"))
    for (std::size_t r = 0; r < entity_types->rows(); ++r) {
      const std::string name = text_of(*entity_types, r, "ENTITY_TYPE_NAME");
      std::string db = text_of(*entity_types, r, "ENTITY_TYPE_DB_NAME");
      if (db.empty()) db = name;
      table_of[name] = db;
      tables_[name] = db;
      const NamedElement table{db, ""};
      add_name(name, table, false);
      add_name(db, table, false);
      add_name(text_of(*entity_types, r, "ENTITY_TYPE_NAME_LOCALE"), table, true);
    }
  if (!attributes.has_column("ENTITY_TYPE_NAME")) return;
  for (std::size_t r = 0; r < attributes.rows(); ++r) {
    const std::string type = text_of(attributes, r, "ENTITY_TYPE_NAME");
    const auto known = table_of.find(type);
    const std::string table = known == table_of.end() ? type : known->second;
    if (known == table_of.end()) {
      add_name(type, {table, ""}, false);
      add_name(text_of(attributes, r, "ENTITY_TYPE_NAME_LOCALE"), {table, ""}, true);
    }
    std::string column = text_of(attributes, r, "ENTITY_ATTR_DB_NAME");
    if (column.empty()) column = text_of(attributes, r, "ENTITY_ATTR_NAME");
    const NamedElement element{table, column};
    if (known == table_of.end()) tables_[type] = table;
    columns_[{type, text_of(attributes, r, "ENTITY_ATTR_NAME")}] = column;
    if (attributes.has_column("ENTITY_ATTR_IS_PK")) {
      const Value& pk = attributes.at(r, "ENTITY_ATTR_IS_PK");
      const std::string text = detail::lower(detail::cell_text(pk));
      const bool key = pk.is_bool() ? pk.as_bool() : pk.is_int() ? pk.as_int() != 0 : (text == "true" || text == "1");
      if (key) keys_.insert({detail::lower(table), detail::lower(column)});
    }
    ordered_columns_.push_back(element);
    const std::string type_name = detail::lower(text_of(attributes, r, "ATTRIBUTE_TYPE_NAME"));
    const auto day_order = schema_loader::text_day_order_of_type(text_of(attributes, r, "ATTRIBUTE_TYPE_NAME"));
    if (day_order) text_days_[{detail::lower(table), detail::lower(column)}] = *day_order;
    if (type_name.find("date") != std::string::npos || type_name.find("time") != std::string::npos ||
        names_moments(column) || day_order ||
        (schema_loader::_is_numeric_column_type(std::string_view(type_name)) && schema_loader::names_a_beginning(column)))
      moments_.insert({detail::lower(table), detail::lower(column)});
    if (schema_loader::_is_numeric_column_type(std::string_view(type_name)))
      numbers_.insert({detail::lower(table), detail::lower(column)});
    if (text_of(attributes, r, "ATTRIBUTE_TYPE_NAME") == schema_loader::NUMBERS_STORED_AS_TEXT_TYPE)
      numbers_as_text_.insert({detail::lower(table), detail::lower(column)});
    add_name(text_of(attributes, r, "ENTITY_ATTR_NAME"), element, false);
    add_name(column, element, false);
    add_name(text_of(attributes, r, "ENTITY_ATTR_NAME_LOCALE"), element, true);
    // A column keeping a part of a person's name is named by the part's other
    // words ("surname" of PUP_LNAME) in every table that keeps it; the
    // vocabulary gives each such word to one column alone.
    if (locale_.substr(0, 2) == "en")
      for (const std::string& other : schema_loader::name_part_in_other_words(
               schema_loader::name_words(text_of(attributes, r, "ENTITY_ATTR_NAME"))))
        add_name(other, element, true);
    elements_by_name[detail::lower(type)].push_back({table, ""});
    elements_by_name[detail::lower(text_of(attributes, r, "ENTITY_ATTR_NAME"))].push_back(element);
  }
  add_names_of_the_holders_of_states();
  index_columns();
  add_record_naming_words();
  if (!vocabulary || !vocabulary->has_column("term") || !vocabulary->has_column("synonym") ||
      !vocabulary->has_column("keyword_type"))
    return;
  for (std::size_t r = 0; r < vocabulary->rows(); ++r) {
    const std::string type = text_of(*vocabulary, r, "keyword_type");
    const bool entity = type == "entity_type";
    if (!entity && type != "attribute") continue;
    auto named = elements_by_name.find(detail::lower(text_of(*vocabulary, r, "term")));
    if (named == elements_by_name.end()) continue;
    const bool lexical = text_of(*vocabulary, r, "interpretation") == schema_loader::kLexiconInterpretation;
    for (const NamedElement& element : named->second) {
      if (element.column.empty() != entity) continue;
      if (lexical) add_lexical_name(text_of(*vocabulary, r, "synonym"), element);
      else add_name(text_of(*vocabulary, r, "synonym"), element, true);
    }
  }
}

namespace {

// The two nouns a record is called by, in the ask's language: its name, and
// the title of a work (a book, a film, a song), a name too.
struct RecordNamingNouns {
  std::string name;
  std::string title;
};

// The first noun of a name and of a title among the name_noun rows of the
// language ("es" alone is Spanish here).
RecordNamingNouns record_naming_nouns(std::string_view locale) {
  RecordNamingNouns out;
  for (const reading::VocabularyRow* row :
       reading::construct_file_rows_of(locale == "es" ? "es" : "en", reading::Construct::NameNoun)) {
    std::string& noun = row->value == reading::kNamesAName ? out.name : out.title;
    if (row->value != reading::kNamesNames && noun.empty()) noun = row->words.front();
  }
  return out;
}

// The nouns of a name or a title of either language: a schema is not named
// in the ask's language.
bool is_title_column(const std::string& column) {
  for (const std::string& w : schema_loader::read_name(column).words) {
    const std::string* noun = reading::either_language_value(reading::Construct::NameNoun, w);
    if (noun && *noun == reading::kNamesATitle) return true;
  }
  return false;
}

// An English name is told by the schema loader; a Spanish one by its noun
// ("nombre").
bool is_name_column(const std::string& column) {
  if (schema_loader::names_its_records(column)) return true;
  for (const std::string& w : schema_loader::read_name(column).words) {
    const std::string* noun = reading::construct_file_value("es", reading::Construct::NameNoun, w);
    if (noun && *noun == reading::kNamesAName) return true;
  }
  return false;
}

}  // namespace

void SchemaNaming::add_record_naming_words() {
  struct Naming {
    std::vector<NamedElement> titles, names, called_as_the_table;
  };
  std::map<std::string, Naming> by_table;
  for (const NamedElement& c : ordered_columns_) {
    if (is_title_column(c.column)) by_table[c.table].titles.push_back(c);
    else if (is_name_column(c.column)) by_table[c.table].names.push_back(c);
    else if (schema_loader::called_as_its_table(c.column, c.table) && !holds_numbers(c.table, c.column) &&
             !holds_moments(c.table, c.column))
      by_table[c.table].called_as_the_table.push_back(c);
  }
  // A table whose records are called by one of the two nouns alone: the
  // other names the same column ("the names of the poems", a table of
  // poems with a title; "the titles of the vendors", named by a name).
  const RecordNamingNouns nouns = record_naming_nouns(locale_);
  for (const auto& [table, naming] : by_table) {
    if (naming.names.empty() && naming.titles.size() == 1) add_name(nouns.name, naming.titles.front(), true);
    if (naming.titles.empty() && naming.names.size() == 1) add_name(nouns.title, naming.names.front(), true);
    // "the names of the lighthouses" of Lighthouse.Lighthouse: with neither a
    // name nor a title, the one text column called as its table is what
    // each record is called.
    if (naming.names.empty() && naming.titles.empty() && naming.called_as_the_table.size() == 1)
      add_name(nouns.name, naming.called_as_the_table.front(), true);
  }
}

bool SchemaNaming::names(const std::string& word, const NamedElement& element) const {
  for (const std::string& form : forms_of(word)) {
    auto it = by_form_.find(form);
    if (it != by_form_.end() && std::find(it->second.begin(), it->second.end(), element) != it->second.end())
      return true;
  }
  return false;
}

void SchemaNaming::add_lexical_name(const std::string& name, const NamedElement& element) {
  std::vector<std::string> words;
  for (const std::string& w : detail::split_words(name)) words.push_back(lexicon::folded(w));
  if (words.empty()) return;
  // "guest forename" of guest_first_name: the head is the lexicon's word,
  // the words before it the element's own (a letter of "DPhone" read as
  // "d phone" among them). In "given name" or "line of work" a word before
  // the head says nothing alone.
  const auto hint = [&] {
    for (const std::string& word : words) add_forms(hinted_by_form_, word, element);
  };
  std::vector<std::string> made;
  for (std::size_t i = 0; i + 1 < words.size(); ++i) {
    if (words[i].size() <= 1 || names(words[i], element)) continue;
    // A table's word said in place of its name in a column's ("client" of
    // "client id", where the customers are the clients) names the column as
    // the table's name does ("customer id"). Said of another table ("client
    // cards") it stays the first table's word: a word of two tables would
    // name neither.
    const bool tables_word_in_a_columns_name = !element.column.empty() && names_a_table(words[i]);
    if (!made_of_a_name(words[i], element) && !tables_word_in_a_columns_name) return hint();
    made.push_back(words[i]);
  }
  for (const std::string& word : made) add_forms(by_form_, word, element);
  add_forms(by_form_, words.back(), element);
}

// "the members of a club" of a table of "membership" records: in English a
// table named for the state of being something ("-ship") keeps one record
// per one who is it, and is named by that noun as well, unless the noun
// names a table of its own ("authors" beside "authorship").
void SchemaNaming::add_names_of_the_holders_of_states() {
  if (locale_.substr(0, 2) != "en") return;
  constexpr std::size_t kShortestHolder = 4;
  const std::vector<const reading::VocabularyRow*> endings =
      reading::construct_file_rows_of(locale_, reading::Construct::StateEnding);
  std::vector<std::pair<std::string, NamedElement>> holders;
  for (const auto& [type, table] : tables_)
    for (const std::string& name : {type, table})
      for (const std::string& word : words_of_name(name, false))
        for (const reading::VocabularyRow* row : endings) {
          const std::string& ending = row->words.front();
          if (word.size() >= kShortestHolder + ending.size() && word.ends_with(ending)) {
            holders.emplace_back(word.substr(0, word.size() - ending.size()), NamedElement{table, ""});
            break;
          }
        }
  std::erase_if(holders, [&](const auto& holder) { return names_a_table(holder.first); });
  for (const auto& [holder, table] : holders) add_forms(by_form_, holder, table);
}

bool SchemaNaming::a_word_names_a_table(const std::string& phrase) const {
  for (const std::string& word : detail::split_words(detail::lower(phrase))) {
    const std::vector<NamedElement> named = named_by(word);
    if (std::any_of(named.begin(), named.end(), [](const NamedElement& e) { return e.column.empty(); })) return true;
  }
  return false;
}

bool SchemaNaming::names_a_table(const std::string& word) const {
  for (const std::string& form : forms_of(word)) {
    auto it = by_form_.find(form);
    if (it != by_form_.end() &&
        std::any_of(it->second.begin(), it->second.end(), [](const NamedElement& e) { return e.column.empty(); }))
      return true;
  }
  return false;
}

bool SchemaNaming::made_of_a_name(const std::string& word, const NamedElement& element) const {
  // "acrobatics" of "acrobatics athletes", a name of the acrobats.
  constexpr std::size_t kShortestMadeName = 5;
  for (std::size_t size = word.size() - 1; size >= kShortestMadeName && size < word.size(); --size)
    if (names(word.substr(0, size), element)) return true;
  return false;
}

void SchemaNaming::add_forms(std::map<std::string, std::vector<NamedElement>>& by_form, const std::string& word,
                             const NamedElement& element) const {
  if (word.empty()) return;
  auto known = building_forms_.find(word);
  if (known == building_forms_.end()) {
    const bool function_word = is_function_word(locale_, word) || is_function_word("en", word);
    known = building_forms_.emplace(word, function_word ? std::vector<std::string>() : forms_of(word)).first;
  }
  const char map_tag = &by_form == &hinted_by_form_ ? 'h' : 'n';
  for (const std::string& form : known->second) {
    std::string key;
    key.reserve(form.size() + element.table.size() + element.column.size() + 3);
    key.append(1, map_tag).append(form).append(1, '\x1f').append(element.table).append(1, '\x1f').append(element.column);
    if (placed_.insert(std::move(key)).second) by_form[form].push_back(element);
  }
}

void SchemaNaming::add_name(const std::string& name, const NamedElement& element, bool label) {
  if (name.empty()) return;
  auto [known, added] = building_words_.try_emplace(std::string(label ? "l" : "n") + name);
  if (added) known->second = words_of_name(name, label);
  for (const std::string& word : known->second) add_forms(by_form_, word, element);
}

std::vector<std::string> SchemaNaming::words_of_name(const std::string& name, bool label) {
  std::vector<std::string> words;
  if (label) {
    for (const std::string& w : detail::split_words(name)) words.push_back(lexicon::folded(w));
  } else {
    const schema_loader::ReadName read = schema_loader::read_name(name);
    words = read.words;
    words.insert(words.end(), read.singular_words.begin(), read.singular_words.end());
  }
  // "Exceptiondefs" names ExceptionDef: its words written as one.
  if (!label && words.size() > 1) {
    std::string joined;
    for (const std::string& w : schema_loader::read_name(name).words) joined += w;
    words.push_back(joined);
  }
  return words;
}

bool names_moments(const std::string& column_name) {
  for (const std::string& word : schema_loader::read_name(column_name).singular_words) {
    if (reading::either_language_value(reading::Construct::MomentWord, detail::lower(word))) return true;
  }
  return false;
}

bool SchemaNaming::holds_moments(const std::string& table, const std::string& column) const {
  return moments_.count({detail::lower(table), detail::lower(column)}) > 0 || names_moments(column);
}

bool SchemaNaming::holds_numbers(const std::string& table, const std::string& column) const {
  return numbers_.count({detail::lower(table), detail::lower(column)}) > 0;
}

bool SchemaNaming::keeps_numbers_as_text(const std::string& table, const std::string& column) const {
  return numbers_as_text_.count({detail::lower(table), detail::lower(column)}) > 0;
}

std::optional<bool> SchemaNaming::speed_runs_the_other_way(const std::string& table, const std::string& column) const {
  if (!reading::names_a_length_of_time(schema_loader::read_name(column).singular_words)) return false;
  if (holds_moments(table, column) || !holds_numbers(table, column)) return std::nullopt;
  return true;
}

std::optional<data_substrate::TextDayOrder> SchemaNaming::text_day_order(const std::string& table,
                                                                         const std::string& column) const {
  const auto found = text_days_.find({detail::lower(table), detail::lower(column)});
  if (found == text_days_.end()) return std::nullopt;
  return found->second;
}

void SchemaNaming::index_columns() {
  columns_by_table_.clear();
  for (const NamedElement& e : ordered_columns_) columns_by_table_[detail::lower(e.table)].push_back(e);
  keyed_tables_.clear();
  for (const auto& key : keys_) keyed_tables_.insert(key.first);
}

const std::vector<NamedElement>& SchemaNaming::columns_of_table(const std::string& table) const {
  static const std::vector<NamedElement> kNone;
  const auto found = columns_by_table_.find(detail::lower(table));
  return found == columns_by_table_.end() ? kNone : found->second;
}

const std::vector<NamedElement>& SchemaNaming::columns_named_with(const std::string& folded_word) const {
  std::call_once(columns_by_name_word_built_, [this] {
    for (const NamedElement& e : ordered_columns_) {
      std::set<std::string> words;
      for (const std::string& w : schema_loader::read_name(e.column).singular_words) words.insert(lexicon::folded(w));
      for (const std::string& w : words) columns_by_name_word_[w].push_back(e);
    }
  });
  static const std::vector<NamedElement> kNone;
  const auto found = columns_by_name_word_.find(folded_word);
  return found == columns_by_name_word_.end() ? kNone : found->second;
}

std::string SchemaNaming::table_prefix() const {
  std::vector<std::vector<std::string>> names;
  for (const auto& [type, table] : tables_) names.push_back(schema_loader::written_parts(table));
  return schema_loader::shared_leading_word(names);
}

bool SchemaNaming::is_key(const std::string& table, const std::string& column) const {
  const std::string t = detail::lower(table), c = detail::lower(column);
  if (keys_.count({t, c})) return true;
  // A table whose schema marks no key (the host's own models) is keyed by
  // its record id.
  if (keyed_tables_.count(t)) return false;
  const std::string* mark = reading::either_language_value(reading::Construct::KeyMark, c);
  return c == "eid" || (mark && *mark == reading::kMarksAnIdentifier);
}

// "transaction_id" of a table of transactions that marks no key: the id of
// one record each, as its key would be.
bool SchemaNaming::identifies_records(const std::string& table, const std::string& column) const {
  if (is_key(table, column)) return true;
  if (keyed_tables_.count(detail::lower(table))) return false;
  const std::vector<std::string> table_words = schema_loader::read_name(table).singular_words;
  const std::vector<std::string> column_words = schema_loader::read_name(column).singular_words;
  const std::string* mark =
      column_words.size() == 2 ? reading::either_language_value(reading::Construct::KeyMark, detail::lower(column_words[1]))
                               : nullptr;
  if (table_words.empty() || !mark || *mark != reading::kMarksAnIdentifier) return false;
  const std::vector<std::string> forms = forms_of(table_words.back());
  return std::find(forms.begin(), forms.end(), lexicon::folded(column_words[0])) != forms.end();
}

std::string SchemaNaming::table_of(const std::string& entity_type) const {
  auto it = tables_.find(entity_type);
  return it == tables_.end() || it->second.empty() ? entity_type : it->second;
}

std::string SchemaNaming::column_of(const std::string& entity_type, const std::string& attribute) const {
  auto it = columns_.find({entity_type, attribute});
  return it == columns_.end() || it->second.empty() ? attribute : it->second;
}

std::vector<std::string> SchemaNaming::forms_of(std::string_view word) const {
  std::vector<std::string> out;
  const std::string folded = lexicon::folded(word);
  if (folded.empty() || folded.find(' ') != std::string::npos) {
    add_unique(out, folded);
    return out;
  }
  add_unique(out, folded);
  add_unique(out, schema_loader::expand_abbreviation(folded));
  for (const std::string& one : lexicon::english_singular_candidates(folded)) add_unique(out, one);
  const lexicon::Lexicon& lex = lexicon::Lexicon::instance();
  for (const std::string& base : lex.noun_bases(folded)) add_unique(out, lexicon::folded(base));
  if (is_spanish(locale_)) {
    const std::string lowered = detail::lower(word);
    for (const std::string& one : lexicon::spanish_singular_candidates(lowered)) add_unique(out, lexicon::folded(one));
    std::vector<std::string> lemmas = lex.spanish_lemmas(lowered);
    lemmas.push_back(lowered);
    for (const std::string& lemma : lemmas) {
      add_unique(out, lexicon::folded(lemma));
      for (const lexicon::Translation& t : lex.english_of_spanish(lemma))
        if (t.pos == "n" && t.lemma.find(' ') == std::string::npos) add_unique(out, lexicon::folded(t.lemma));
    }
  }
  return out;
}

std::vector<NamedElement> SchemaNaming::named_by(std::string_view word) const {
  const std::string key(word);
  {
    std::lock_guard lock(asked_mutex_);
    if (auto it = asked_.find(key); it != asked_.end()) return it->second;
  }
  std::vector<NamedElement> out = elements_of(by_form_, word);
  std::lock_guard lock(asked_mutex_);
  if (asked_.size() >= 20000) asked_.clear();
  asked_.emplace(key, out);
  return out;
}

std::vector<NamedElement> SchemaNaming::hinted_by(std::string_view word) const {
  return hinted_by_form_.empty() ? std::vector<NamedElement>() : elements_of(hinted_by_form_, word);
}

std::vector<NamedElement> SchemaNaming::elements_of(const std::map<std::string, std::vector<NamedElement>>& by_form,
                                                    std::string_view word) const {
  std::vector<NamedElement> out;
  if (is_function_word(locale_, word)) return out;
  for (const std::string& form : forms_of(word)) {
    auto it = by_form.find(form);
    if (it == by_form.end()) continue;
    for (const NamedElement& e : it->second)
      if (std::find(out.begin(), out.end(), e) == out.end()) out.push_back(e);
  }
  return out;
}

}  // namespace zembrota::sro_query_builder::accounting
