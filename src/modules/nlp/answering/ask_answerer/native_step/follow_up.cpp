#include "modules/nlp/answering/ask_answerer/native_step/follow_up.h"

#include <algorithm>
#include <optional>
#include <set>

#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/ask_words.h"
#include "modules/nlp/native_road/sro_query_builder/accounting/schema_naming.h"
#include "modules/nlp/native_road/sro_query_builder/bound_command.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/query/query.h"
#include "modules/nlp/native_road/sro_query_builder/sro_metadata.h"
#include "modules/nlp/native_road/svo_reader/intent.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::ask_answerer::native_step {
namespace {

namespace ac = sro_query_builder::accounting;

namespace rd = sro_query_builder::reading;

bool is_display_verb(const std::string& lemma, const std::string& locale) {
  return rd::Vocabulary::of(locale)->is(rd::Construct::Display, similarity_core::text::lower(lemma));
}

// "name", "nombre": after a table's word, the column a record is known by
// (a kind of column whose name ends in a title or a name).
bool is_name_word(const std::string& lowered, const std::string& locale) {
  const std::optional<std::string> ending = rd::Vocabulary::of(locale)->value_of(rd::Construct::Kind, lowered);
  return ending && !ending->empty() && *ending != "id";
}

// The words of the main sub-sentence's sentence, from its parse.
std::vector<ac::AskToken> sentence_tokens(const MainSubSentence& m) {
  std::vector<ac::AskToken> out;
  if (m.SVO_sub_sentences.empty()) return out;
  const auto& record = m.SVO_sub_sentences.front();
  if (!record.parses || record.parses->empty() || !record.parses->front()) return out;
  const langpipe::Doc& doc = *record.parses->front();
  for (int32_t i = 0; i < doc.size(); ++i) {
    const langpipe::Token t = doc[i];
    const std::string text(t.text());
    const std::string lower = similarity_core::text::lower(text);
    out.push_back({text, lower, similarity_core::text::lower(t.lemma_()), t.pos_(), t.tag_(), false});
  }
  ac::mark_quoted_tokens(doc.text(), out);
  return out;
}

// "the count", "the number": the count of the sentence before, named again.
bool names_the_count(const std::vector<ac::AskToken>& tokens, const ac::DemandPhrase& p, const std::string& locale) {
  if (p.demand != ac::Demand::Count || p.first != p.last) return false;
  const std::size_t next = p.last + 1;
  return next >= tokens.size() || !py_text::has_letter_or_digit(tokens[next].text) ||
         rd::Vocabulary::of(locale)->is(rd::Construct::Joint, tokens[next].lower);
}

// "the number of branches" after "how many branches does each bank
// run?": the count of the records the sentence before read, named again by
// what it counted; the position of the word that names it.
std::optional<std::size_t> count_read_before(const std::vector<ac::AskToken>& tokens, const ac::DemandPhrase& p,
                                             const ac::SchemaNaming& naming, const std::set<std::string>& tables_before,
                                             const std::string& locale) {
  if (p.demand != ac::Demand::Count) return std::nullopt;
  for (std::size_t k = p.last + 1; k < tokens.size(); ++k) {
    if (sro_query_builder::is_function_word(locale, tokens[k].lower) && k == p.last + 1) continue;
    const std::vector<ac::NamedElement> named = naming.named_by(tokens[k].lower);
    const bool counted_before = std::any_of(named.begin(), named.end(), [&](const ac::NamedElement& e) {
      return e.column.empty() && tables_before.count(similarity_core::text::lower(e.table)) > 0;
    });
    if (counted_before) return k;
    return std::nullopt;
  }
  return std::nullopt;
}

// The tables the statements of the sentence before read: those of their
// typed queries, or of the text of a command stored by an earlier visit.
std::set<std::string> tables_read_by(const SchemaList& schemas) {
  std::set<std::string> out;
  for (const auto& schema : schemas) {
    std::vector<std::string> tables;
    if (schema.sentence_typed_query) tables = sro_query_builder::query::facts_of(*schema.sentence_typed_query).tables;
    else if (schema.sentence_executable_command)
      tables = sro_query_builder::tables_of_stored_command(*schema.sentence_executable_command);
    for (const std::string& t : tables) out.insert(similarity_core::text::lower(t));
  }
  return out;
}

// The tables whose keys the tables read before hold: the flight and the
// passenger a booking refers to. What a sentence after shows of them is
// shown of the records read before ("list the gate and the traveller"
// after the bookings dearer than 300 were asked for), as a column of
// their own is.
std::set<std::string> tables_referred_to_by(const State& s, const ac::SchemaNaming& naming,
                                            const std::set<std::string>& tables) {
  std::set<std::string> out;
  if (!s.database.schema_relations) return out;
  for (const sro_query_builder::TableLink& link : sro_query_builder::table_links(*s.database.schema_relations, naming))
    if (tables.count(similarity_core::text::lower(link.from.table)))
      out.insert(similarity_core::text::lower(link.to.table));
  return out;
}

// The word is the whole name of a table it names ("categories" of a table
// categories; not "name" of a table item_names).
bool names_a_whole_table(const ac::SchemaNaming& naming, const std::string& word,
                         const std::vector<ac::NamedElement>& named) {
  const std::vector<std::string> word_forms = naming.forms_of(word);
  return std::any_of(named.begin(), named.end(), [&](const ac::NamedElement& e) {
    if (!e.column.empty()) return false;
    for (const std::string& form : naming.forms_of(e.table))
      if (std::find(word_forms.begin(), word_forms.end(), form) != word_forms.end()) return true;
    return false;
  });
}

// The word at `i` names a column of the table the word before it names,
// whose name holds that table's word too ("vehicle details" of a column
// vehicle_details of a table of vehicles).
bool column_of_the_table_before(const ac::SchemaNaming& naming, const std::vector<ac::AskToken>& tokens,
                                std::size_t i) {
  const std::vector<ac::NamedElement> tables = naming.named_by(tokens[i - 1].lower);
  if (!names_a_whole_table(naming, tokens[i - 1].lower, tables)) return false;
  const std::vector<std::string> table_forms = naming.forms_of(tokens[i - 1].lower);
  for (const ac::NamedElement& column : naming.named_by(tokens[i].lower)) {
    if (column.column.empty()) continue;
    const bool of_a_named_table = std::any_of(tables.begin(), tables.end(), [&](const ac::NamedElement& t) {
      return t.column.empty() && similarity_core::text::lower(t.table) == similarity_core::text::lower(column.table);
    });
    if (!of_a_named_table) continue;
    for (const std::string& word : schema_loader::read_name(column.column).words)
      for (const std::string& form : naming.forms_of(word))
        if (std::find(table_forms.begin(), table_forms.end(), form) != table_forms.end()) return true;
  }
  return false;
}

}  // namespace

bool schemas_were_answered(const SchemaList& schemas) {
  const double answering_match = 100.0 * confidence_ledger::get_too_low_answering_confidence_threshold();
  return sro_query_builder::identify_a_populated_SRO_sentence_schema(schemas) &&
         std::all_of(schemas.begin(), schemas.end(), [&](const sro_query_builder::SRO_sentence_schema_class& schema) {
           return schema.SRO_to_SVO_match_probability.value() >= answering_match;
         });
}

// A word that points back to what the sentence before named ("their
// names", "this city", "them").
bool points_back(const std::vector<ac::AskToken>& tokens, const std::string& locale) {
  const auto vocabulary = sro_query_builder::reading::Vocabulary::of(locale);
  return std::any_of(tokens.begin(), tokens.end(), [&](const ac::AskToken& t) {
    return !t.quoted && vocabulary->is(sro_query_builder::reading::Construct::Back, t.lower);
  });
}

namespace {

// "List their forename.": a word pointing back with no noun before it in
// the sentence, so what it points to is in the sentence before; so does a
// word for the answer already given ("sorted the results by name").
// (The imperative that opens it may be tagged as a noun: "List".)
bool points_back_past_its_own_nouns(const std::vector<ac::AskToken>& tokens, const std::string& locale,
                                    const svo_reader::SynonymsTable& synonyms_df) {
  const auto vocabulary = sro_query_builder::reading::Vocabulary::of(locale);
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ac::AskToken& t = tokens[i];
    if (t.pos == "NOUN" && !t.quoted && svo_reader::names_an_answer_given(synonyms_df, t.text, t.lemma)) return true;
    if ((t.pos == "NOUN" || t.pos == "PROPN") && !(i == 0 && is_display_verb(t.lemma, locale))) return false;
    if (!t.quoted && vocabulary->is(sro_query_builder::reading::Construct::Back, t.lower)) return true;
  }
  return false;
}

// "... who work in the north wing and hold a diploma?" read as two sentences: the
// later one opens with the verb of records it does not name (no display
// verb, no question word), so what it says is said of those of the sentence
// before, which read alone it says of every record.
bool says_of_records_it_does_not_name(const State& s, const std::vector<ac::AskToken>& tokens,
                                      const ac::SchemaNaming& naming) {
  if (tokens.empty() || s.sentence_action_to_execute != "query") return false;
  const ac::AskToken& opening = tokens.front();
  if ((opening.pos != "VERB" && opening.pos != "AUX") || is_display_verb(opening.lemma, s.call.locale)) return false;
  return std::none_of(tokens.begin(), tokens.end(), [&](const ac::AskToken& t) {
    if (t.quoted || !py_text::has_letter_or_digit(t.text)) return false;
    for (const std::string* word : {&t.lower, &t.lemma})
      if (names_a_whole_table(naming, *word, naming.named_by(*word))) return true;
    return false;
  });
}

// "Find the ports with more than 5 berths. How many sailings departed from
// them?", "... How many copies do they hold?": a pronoun pointing back
// ("them", "they", "those", "it"; not a possessive before a noun) stands
// for records of the sentence before, wherever it stands. Read alone, the
// sentence drops them and says its thing of every record.
bool a_pronoun_stands_for_records_before(const std::vector<ac::AskToken>& tokens, const std::string& locale) {
  const auto vocabulary = sro_query_builder::reading::Vocabulary::of(locale);
  return std::any_of(tokens.begin(), tokens.end(), [&](const ac::AskToken& t) {
    return !t.quoted && t.pos == "PRON" && t.tag != "PRP$" &&
           (vocabulary->is(sro_query_builder::reading::Construct::Back, t.lower) ||
            sro_query_builder::is_word_of_class(locale, sro_query_builder::WordClass::RecordPointer, t.lower));
  });
}

// Whether the statements of the sentence before kept rows by a value or a
// bound ("the vessels built after 2010").
bool keeps_rows_by_a_condition(const SchemaList& schemas) {
  return std::any_of(schemas.begin(), schemas.end(), [](const auto& schema) {
    if (!schema.sentence_typed_query) return false;
    const auto facts = sro_query_builder::query::facts_of(*schema.sentence_typed_query);
    return std::any_of(facts.comparisons.begin(), facts.comparisons.end(), [](const auto& c) {
      return c.query_depth == 0 && c.clause == sro_query_builder::query::Clause::Where && !c.other_column;
    });
  });
}

// "Find the vessels built after 2010. Count the vessels.", "How many
// passengers sailed on the Aurora? Count each passenger once.": a summary
// of records of a table the sentence before read (or whose records its rows
// refer to), named again by the table's word and with no value of its own,
// after a sentence that kept its rows by a condition. Read alone it
// summarises every record of the table; said after that sentence it most
// likely means the ones just found, and which of the two is not told.
bool summarises_the_records_kept_before(const State& s, const std::vector<ac::AskToken>& tokens,
                                        const ac::SchemaNaming& naming, const std::set<std::string>& tables_before) {
  const auto* earlier = s.call.SRO_sentence_schemas_in_all_ask_sentences;
  if (!earlier || earlier->empty()) return false;
  const SchemaList& before = earlier->back();
  if (!schemas_were_answered(before)) return false;
  if (!keeps_rows_by_a_condition(before)) return false;
  if (std::any_of(tokens.begin(), tokens.end(),
                  [](const ac::AskToken& t) { return t.quoted || t.pos == "NUM" || t.pos == "PROPN"; }))
    return false;
  const std::vector<ac::DemandPhrase> phrases = ac::demand_phrases(s.call.locale, tokens);
  const bool summary = std::any_of(phrases.begin(), phrases.end(), [](const ac::DemandPhrase& p) {
    return p.demand == ac::Demand::Count || p.demand == ac::Demand::Sum || p.demand == ac::Demand::Average ||
           p.demand == ac::Demand::Maximum || p.demand == ac::Demand::Minimum || p.demand == ac::Demand::Amount;
  });
  if (!summary) return false;
  std::set<std::string> tables = tables_before;
  for (const std::string& referred : tables_referred_to_by(s, naming, tables)) tables.insert(referred);
  return std::any_of(tokens.begin(), tokens.end(), [&](const ac::AskToken& t) {
    if (t.quoted || !py_text::has_letter_or_digit(t.text)) return false;
    for (const std::string* word : {&t.lower, &t.lemma}) {
      const std::vector<ac::NamedElement> named = naming.named_by(*word);
      if (!names_a_whole_table(naming, *word, named)) continue;
      for (const ac::NamedElement& e : named)
        if (e.column.empty() && tables.count(similarity_core::text::lower(e.table)) > 0) return true;
    }
    return false;
  });
}

// A demonstrative points at the records of the sentence before in either of
// two ways:
//   - "What books did this author write?", "that passenger": a determiner
//     of the vocabulary's demonstratives (not the relative "that") whose
//     noun names a table the sentence did not name before it ("each rank
//     with the count of sailors of that rank" points at no records);
//   - "What country is that station in?", "List the satellites of those
//     operators.": a word the parse or the vocabulary knows as one, right
//     before a noun naming a table the sentence before read, wherever it
//     stands (the parse may read "that" before a noun as a conjunction, its
//     noun as one word of another's name).
bool a_demonstrative_points_at_records_before(const State& s, const MainSubSentence& m,
                                              const std::vector<ac::AskToken>& tokens, const ac::SchemaNaming& naming,
                                              const std::set<std::string>& tables_before) {
  const std::string& locale = s.call.locale;
  const auto opens_a_noun_of_a_table_not_named_before = [&](std::size_t at) {
    for (std::size_t k = at + 1; k < tokens.size(); ++k) {
      const ac::AskToken& noun = tokens[k];
      if (noun.pos != "NOUN" && noun.pos != "PROPN") continue;
      if (std::any_of(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(at),
                      [&](const ac::AskToken& before) { return before.lemma == noun.lemma; }))
        return false;
      for (const std::string* word : {&noun.lower, &noun.lemma})
        if (names_a_whole_table(naming, *word, naming.named_by(*word))) return true;
      return false;
    }
    return false;
  };
  for (std::size_t i = 0; i < tokens.size(); ++i)
    if (!tokens[i].quoted && tokens[i].pos == "DET" &&
        sro_query_builder::is_word_of_class(locale, sro_query_builder::WordClass::Demonstrative, tokens[i].lower) &&
        opens_a_noun_of_a_table_not_named_before(i))
      return true;

  if (m.SVO_sub_sentences.empty() || tables_before.empty()) return false;
  const auto& record = m.SVO_sub_sentences.front();
  if (!record.parses || record.parses->empty() || !record.parses->front()) return false;
  const langpipe::Doc& doc = *record.parses->front();
  const auto vocabulary = rd::Vocabulary::of(locale);
  for (int32_t i = 0; i + 1 < doc.size(); ++i) {
    const langpipe::Token t = doc[i];
    const std::string lower = similarity_core::text::lower(std::string(t.text()));
    const std::vector<std::string> kind = t.morph().get("PronType");
    if (std::find(kind.begin(), kind.end(), "Dem") == kind.end() && !vocabulary->is(rd::Construct::Back, lower) &&
        !sro_query_builder::is_word_of_class(locale, sro_query_builder::WordClass::Demonstrative, lower))
      continue;
    const langpipe::Token noun = doc[i + 1];
    if (noun.pos_() != "NOUN" && noun.pos_() != "PROPN") continue;
    for (const std::string& word : {similarity_core::text::lower(std::string(noun.text())),
                                   similarity_core::text::lower(noun.lemma_())}) {
      for (const ac::NamedElement& e : naming.named_by(word))
        if (e.column.empty() && tables_before.count(similarity_core::text::lower(e.table))) return true;
    }
  }
  return false;
}

FollowUp follow_up_by_its_form(const State& s, const MainSubSentence& m) {
  const auto* earlier = s.call.SRO_sentence_schemas_in_all_ask_sentences;
  if (s.call.SVO_structure_sequence <= 0) return FollowUp::None;
  // A sentence that points back to the one before it ("Return their
  // names.", "What is this depot's code?"), or that only says what to
  // show, is no request of its own: when the one before it was not
  // answered, neither is it.
  // (A sentence before that read nothing of the schema, a directive such
  // as "call this result ...", left nothing unanswered.)
  const bool read_something_before = earlier && !earlier->empty() && !earlier->back().empty();
  if (s.call.sentence_before_answered && !*s.call.sentence_before_answered && read_something_before) {
    const std::vector<ac::AskToken> tokens = sentence_tokens(m);
    const std::string verb =
        !m.verb.empty() ? similarity_core::text::lower(m.verb) : tokens.empty() ? "" : tokens.front().lower;
    if (!tokens.empty() && (points_back(tokens, s.call.locale) || is_display_verb(verb, s.call.locale)))
      return FollowUp::OfUnansweredSentence;
  }
  if (!earlier || earlier->empty()) return FollowUp::None;
  if (s.sentence_action_to_execute != "query" || !s.database.schema_entity_attributes) return FollowUp::None;
  const std::vector<ac::AskToken> tokens = sentence_tokens(m);
  if (tokens.empty()) return FollowUp::None;
  // "list full title and the code.": the tagger may read the imperative that
  // opens the sentence as a noun, and the reader then finds no verb.
  std::string verb = !m.verb.empty() ? similarity_core::text::lower(m.verb) : tokens.front().lower;
  // "Which pupils are over 12? first and last names": a sentence of nouns
  // alone, with no verb at all, says what to show as a display verb would.
  const bool nouns_alone = m.verb.empty() && std::none_of(tokens.begin(), tokens.end(), [](const ac::AskToken& t) {
    return t.pos == "VERB" || t.pos == "AUX";
  });
  if (!is_display_verb(verb, s.call.locale)) {
    if (!nouns_alone) return FollowUp::None;
    verb.clear();
  }
  const ac::SchemaNaming naming(s.database.schema_entity_types.get(), *s.database.schema_entity_attributes,
                                s.call.synonyms_df.get(), s.call.locale);
  const SchemaList& before = earlier->back();
  const std::set<std::string> tables_before = tables_read_by(before);
  const std::set<std::string> referred_before = tables_referred_to_by(s, naming, tables_before);
  // Nothing of its own to filter, order or summarise by.
  std::vector<bool> in_phrase(tokens.size(), false);
  bool names_a_count = false;
  for (const ac::DemandPhrase& p : ac::demand_phrases(s.call.locale, tokens)) {
    names_a_count = true;
    const std::optional<std::size_t> counted = count_read_before(tokens, p, naming, tables_before, s.call.locale);
    if (!names_the_count(tokens, p, s.call.locale) && !counted) return FollowUp::None;
    for (std::size_t k = p.first; k <= counted.value_or(p.last) && k < tokens.size(); ++k) in_phrase[k] = true;
  }
  // The sentence before was not answered (read with words left unread, its
  // match lowered below what is answered): what to show of it is no answer
  // either. Where the ask does not tell, its match does.
  const bool answered_before =
      s.call.sentence_before_answered
          ? sro_query_builder::identify_a_populated_SRO_sentence_schema(before) && *s.call.sentence_before_answered
          : schemas_were_answered(before);
  bool names_a_column = false, names_a_table = false, beyond_what_was_read = false, unnamed = false;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const ac::AskToken& t = tokens[i];
    if (in_phrase[i] || !py_text::has_letter_or_digit(t.text) || t.pos == "PUNCT") continue;
    if (t.quoted || t.pos == "NUM" || t.pos == "PROPN") return FollowUp::None;  // a value of its own
    // "the vehicle details": a word of the frame of an ask, compounded after
    // a word naming a table, may name a column of that table by both.
    if (ac::is_frame_word(s.call.locale, t.lower) && i > 0 && column_of_the_table_before(naming, tokens, i)) {
      names_a_column = true;
      continue;
    }
    if (sro_query_builder::is_function_word(s.call.locale, t.lower) || ac::is_frame_word(s.call.locale, t.lower) ||
        t.lemma == verb || t.lower == verb)
      continue;
    std::vector<ac::NamedElement> named = naming.named_by(t.lower);
    // "the continent name": a table's name is its title column.
    if (named.empty() && is_name_word(t.lower, s.call.locale) && i > 0)
      for (const ac::NamedElement& e : naming.named_by(tokens[i - 1].lower))
        if (e.column.empty()) named.push_back({e.table, "*"});
    // A word the schema's names do not give ("town" for a home city) may
    // still be read as a column, of the records of the sentence before.
    if (named.empty()) {
      unnamed = true;
      continue;
    }
    // A word naming a table names its records, not a column of them ("List
    // the categories" is a request of its own).
    if (!names_a_whole_table(naming, t.lower, named)) names_a_column = true;
    else names_a_table = true;
    // Of what the sentence before read: some table the word names was read
    // there, or is one those records refer to.
    if (answered_before && !tables_before.empty() &&
        std::none_of(named.begin(), named.end(), [&](const ac::NamedElement& e) {
          const std::string table = similarity_core::text::lower(e.table);
          return tables_before.count(table) > 0 || referred_before.count(table) > 0;
        }))
      beyond_what_was_read = true;
  }
  // "Which owners have over two boats? Give name and town.": what to show
  // in words some of which the schema's names do not give, and no table
  // named. Read alone it would show every record; read with the sentence
  // before, the unnamed words may not be read. (One that names the count
  // too, "the region and the count", reads that count again on its own.)
  if (unnamed && !names_a_table && !names_a_count) return FollowUp::PointsBackUnread;
  // "How many rooms does each wing have? Show the wing and the count.": the
  // count named bare is the one the sentence before gave, of the records it
  // read, though no column of them is named.
  const bool the_count_before_of_its_records = names_a_count && names_a_table && !beyond_what_was_read;
  // "How many trees does each orchard have? Show the orchard.": a table the
  // sentence before read, named again with nothing of its own (no column, no
  // count, no value). Read alone it would list every record of the table; said
  // after that sentence it asks to show the records just read.
  const bool the_records_before_again = names_a_table && !names_a_column && !names_a_count && !unnamed &&
                                        !beyond_what_was_read && answered_before && !tables_before.empty();
  if (the_records_before_again) return FollowUp::OfAnsweredSentence;
  if (!names_a_column && !the_count_before_of_its_records) return FollowUp::None;
  // "Who keeps the club's books? Give the age and the first name.": columns of
  // records the sentence before did not read, and no table named for them.
  // They are said of that sentence's records, which read alone they are not.
  if (beyond_what_was_read) return names_a_table ? FollowUp::None : FollowUp::PointsBackUnread;
  return answered_before ? FollowUp::OfAnsweredSentence : FollowUp::OfUnansweredSentence;
}

}  // namespace

FollowUp follow_up_of_the_sentence_before(const State& s, const MainSubSentence& m) {
  const FollowUp by_form = follow_up_by_its_form(s, m);
  if (by_form != FollowUp::None) return by_form;
  const auto* earlier = s.call.SRO_sentence_schemas_in_all_ask_sentences;
  if (s.call.SVO_structure_sequence <= 0 || !earlier || earlier->empty() || earlier->back().empty())
    return FollowUp::None;
  const std::vector<ac::AskToken> tokens = sentence_tokens(m);
  if (points_back_past_its_own_nouns(tokens, s.call.locale, s.call.synonyms_df) ||
      a_pronoun_stands_for_records_before(tokens, s.call.locale))
    return FollowUp::PointsBackUnread;
  // The checks below read the sentence's words against the schema's names,
  // built once for all of them.
  if (!s.database.schema_entity_attributes) return FollowUp::None;
  const ac::SchemaNaming naming(s.database.schema_entity_types.get(), *s.database.schema_entity_attributes,
                                s.call.synonyms_df.get(), s.call.locale);
  const std::set<std::string> tables_before = tables_read_by(earlier->back());
  if (summarises_the_records_kept_before(s, tokens, naming, tables_before) ||
      a_demonstrative_points_at_records_before(s, m, tokens, naming, tables_before) ||
      says_of_records_it_does_not_name(s, tokens, naming))
    return FollowUp::PointsBackUnread;
  return FollowUp::None;
}

}  // namespace zembrota::ask_answerer::native_step
