// Names an ask writes as one, the way screens show them: the labels of the
// data schema's entity types and fields that hold more than one word ("Fecha
// del pedido", "Línea de pedido", "Precio unitario"). Written in a sentence
// ("la Fecha del pedido", "las Líneas de pedido"), each such name is parsed as
// one noun phrase, so that the reader finds it whole: the field, not a date of
// something requested ("pedido" read as a participle), nor a price qualified
// by a value "unitario".
//
// The names in use are those of the schema the ask is answered against, set
// for the thread by a scope while it is read; the parses of the reader's
// pipeline take them from there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "langpipe/doc.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::svo_reader {

struct WrittenNames {
  // Each name's words, folded (lower case, no accents), two or more per name.
  std::vector<std::vector<std::string>> names;
  // The fields named by one word, folded ("make" of a column Make): listed
  // among other fields, such a word is a noun though it reads as a verb.
  std::vector<std::string> field_words;
  // The positions in `names` of the names by their first word: a text's
  // word is looked for only among the names it can start.
  std::unordered_map<std::string, std::vector<std::size_t>> names_by_first_word;
  // The names of the entity types among `names` ("garment order").
  std::vector<std::vector<std::string>> table_names;
  // Tells one set of names from another (a parse made with other names is
  // another parse).
  std::size_t key = 0;
};

// The multi-word labels of the entity types and fields of the schema's
// attributes table (ENTITY_TYPE_NAME_LOCALE, ENTITY_ATTR_NAME_LOCALE), and the
// fields whose name or label is one word; null when there is no table or no
// such name.
// `owner`, when given, holds the table and keeps it unchanged while it lives
// (an immutable schema): the names are then found by it, without comparing
// the table's columns with those read before (which grows with the schema).
std::shared_ptr<const WrittenNames> written_names_of_schema(const Frame* schema_entity_attributes,
                                                           const std::shared_ptr<const void>& owner = nullptr);

// The names the parses of this thread read as one while the scope lives (the
// scope before it again afterwards): those of the schema's attributes table,
// which must outlive the scope, read only when a parse first asks for them;
// a null table keeps the names of the scope around it.
class WrittenNamesScope {
 public:
  // `owner`: as for written_names_of_schema. A scope on the table of a scope
  // around it that has an owner keeps what that scope read.
  explicit WrittenNamesScope(const Frame* schema_entity_attributes, std::shared_ptr<const void> owner = nullptr);
  ~WrittenNamesScope();
  WrittenNamesScope(const WrittenNamesScope&) = delete;
  WrittenNamesScope& operator=(const WrittenNamesScope&) = delete;

  // What a scope holds: its table, and its names once read.
  struct State {
    const Frame* schema_entity_attributes = nullptr;
    std::shared_ptr<const void> owner;
    std::shared_ptr<const WrittenNames> names;
    bool read = true;
  };

 private:
  State previous_;
};

// The names of the innermost live scope of this thread; null outside scopes.
std::shared_ptr<const WrittenNames> current_written_names();

// True when the word, folded, is the whole name or label of a field of the
// innermost live scope's schema ("make" of a column Make): a word of a list
// of fields, though the tagger may read it as a verb. False outside scopes.
bool names_a_field_of_the_current_schema(std::string_view word);

// True when the words from `token` on are a name of several words of the
// innermost live scope's schema ("oppose rate" of a column Oppose_rate; the
// last word also in the plural, "join dates" of a column join_date): a field
// of a list, though the tagger may read its first word as a verb.
bool starts_a_written_name_of_the_current_schema(const langpipe::Token& token);

// The tokens of `doc` that are a field's one-word name.
std::vector<int32_t> field_word_positions(const langpipe::Doc& doc, const WrittenNames& names);

// Where the names stand in the tokens of `doc`: token ranges [first, last)
// inside one sentence, the longest name first where several start at the same
// token, never overlapping. A word of the text matches a word of a name
// folded; the first also in the plural ("Líneas de pedido" for "Línea de
// pedido").
std::vector<std::pair<int32_t, int32_t>> written_name_spans(const langpipe::Doc& doc, const WrittenNames& names);

// Where the English names of several words of the entity types stand in the
// tokens of `doc` ("garment orders" of a table garment_order): token ranges
// [first, last) inside one sentence, the last word also in the plural. The
// tagger may read the first words as adjectives of the last ("3 garment
// orders"), and the parse then gives no compound to find the table by.
std::vector<std::pair<int32_t, int32_t>> english_table_name_spans(const langpipe::Doc& doc, const WrittenNames& names);

// "each tutor's given and family name" over fields named "... given name"
// and "... family name": two words joined by one of `joints` ("and") before a
// noun, each of which ends the name of a field of the innermost live scope's
// schema with that noun after it, name the two fields. The text is given back
// with the noun said after the first word too ("given name and family name"),
// so that each field's name reaches the reader whole. The same for two parts
// of a person's name said so ("a forename and family name", "given and
// last names"), whatever the fields' names. Unchanged outside scopes and
// where no such words stand.
std::string with_the_noun_two_field_names_share(const std::string& text, const std::vector<std::string>& joints);

}  // namespace zembrota::svo_reader
