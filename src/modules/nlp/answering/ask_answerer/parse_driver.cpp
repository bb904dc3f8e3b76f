/*
 * Turns the text of an ask into one record per kept sentence. The text is segmented, cut into
 * lines and split by intent; each piece is then looked up among stored answers, and a piece
 * without a reusable one goes through a chain of rewrites, the language pipeline and the
 * transformation into sub-sentences. Handled texts go into a bounded memory, per chat or supplied
 * by the caller, that the lookups of later sentences read, so sentences must be handled in order.
 * The last part prints the records as text or JSON.
 */
#include "modules/nlp/answering/ask_answerer/parse_driver.h"

#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <optional>
#include <ostream>
#include <set>

#include <nlohmann/json.hpp>

#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/name_reading.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/base/similarity_core/sentence_context.h"
#include "modules/nlp/native_road/colloquial_lexicon/sentence_context.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/svo_reader/details_html.h"
#include "modules/nlp/native_road/svo_reader/intent.h"
#include "modules/nlp/native_road/svo_reader/normalisation.h"
#include "modules/nlp/native_road/svo_reader/stored_answers.h"
#include "modules/nlp/native_road/svo_reader/transformation.h"
#include "modules/nlp/native_road/svo_reader/written_names.h"
#include "modules/nlp/native_road/vocabulary/function_words.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/config_file_looks.h"
#include "modules/nlp/platform/py_text.h"

namespace zembrota::ask_answerer {

// The driver strings the reader's steps together.
using namespace svo_reader;

// ------------------------------------------------------ handled sentence texts

struct HandledSentenceTexts::Impl {
  size_t max_per_chat;
  size_t max_chats;
  // Mutable so that the const snapshot can lock too.
  mutable std::mutex lock;
  std::list<std::string> recency;  // chat keys, most recently used first
  // Holds the same keys as `recency`, each with the iterator of its node there, so a chat is moved
  // to the front without searching the list. The two must change together under the lock.
  std::map<std::string, std::pair<std::list<std::string>::iterator, std::vector<std::string>>> by_chat;
};

// Both limits are raised to at least 1. With a chat limit of 0, the first append would find the
// memory full (0 >= 0) and evict from an empty recency list.
HandledSentenceTexts::HandledSentenceTexts(size_t max_per_chat, size_t max_chats) : impl_(std::make_shared<Impl>()) {
  impl_->max_per_chat = std::max<size_t>(1, max_per_chat);
  impl_->max_chats = std::max<size_t>(1, max_chats);
}

// Adds a text to a chat and makes that chat the most recent. With room for two chats, appends to
// A, B and then C evict A; had A been appended to again before C, B would go instead.
void HandledSentenceTexts::append(const std::string& chat_key, std::string text) {
  std::lock_guard guard(impl_->lock);
  auto it = impl_->by_chat.find(chat_key);
  if (it == impl_->by_chat.end()) {
    if (impl_->by_chat.size() >= impl_->max_chats) {
      // The map entry goes first, because its key is read from the list node that the next line
      // destroys.
      impl_->by_chat.erase(impl_->recency.back());
      impl_->recency.pop_back();
    }
    impl_->recency.push_front(chat_key);
    it = impl_->by_chat.emplace(chat_key, std::make_pair(impl_->recency.begin(), std::vector<std::string>{})).first;
  } else {
    // Splicing moves the node without copying it, so the iterator stored in the map stays valid.
    impl_->recency.splice(impl_->recency.begin(), impl_->recency, it->second.first);
  }
  auto& texts = it->second.second;
  texts.push_back(std::move(text));
  // Drops from the front, the oldest first: with a limit of 3 and a fourth text just added, the
  // range from begin to end - 3 covers one text.
  if (texts.size() > impl_->max_per_chat) texts.erase(texts.begin(), texts.end() - static_cast<long>(impl_->max_per_chat));
}

// Returns a copy, so the caller reads it without the lock and does not see later appends. Reading
// does not count as use: the chat keeps its place in the eviction order. An unknown chat gives an
// empty list.
std::vector<std::string> HandledSentenceTexts::snapshot(const std::string& chat_key) const {
  std::lock_guard guard(impl_->lock);
  auto it = impl_->by_chat.find(chat_key);
  return it == impl_->by_chat.end() ? std::vector<std::string>{} : it->second.second;
}

size_t HandledSentenceTexts::size(const std::string& chat_key) const { return snapshot(chat_key).size(); }

// One memory for the whole process, built on first use.
HandledSentenceTexts& shared_handled_sentence_texts() {
  static HandledSentenceTexts texts;
  return texts;
}

namespace {

// The one-word phrases of the language that join what all holds ("and").
std::vector<std::string> joining_words(const std::string& locale) {
  std::vector<std::string> out;
  for (const auto& row : sro_query_builder::reading::Vocabulary::of(locale)->rows())
    if (row.construct == sro_query_builder::reading::Construct::Joint && row.words.size() == 1) out.push_back(row.words.front());
  return out;
}

// The phrases of the language that say a count of part of the records
// ("how many of the"), each with the count parsed in its place.
std::vector<std::pair<std::string, std::string>> partitive_phrases(const std::string& locale) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const auto& row : sro_query_builder::reading::Vocabulary::of(locale)->rows()) {
    if (row.construct != sro_query_builder::reading::Construct::Partitive) continue;
    std::string phrase;
    for (const std::string& word : row.words) phrase += (phrase.empty() ? "" : " ") + word;
    out.emplace_back(std::move(phrase), row.value);
  }
  return out;
}

// The parse's root is the sentence's first word, a preposition.
bool opens_with_its_root_preposition(const langpipe::Doc& doc) {
  // The loop returns in its first pass, so only the first token is looked at; a parse without
  // tokens falls through to false.
  for (const auto& t : doc) return t.pos_() == "ADP" && t.dep_() == "ROOT";
  return false;
}

// The phrases that may open an ask with the breakdown it asks for ("for
// each").
std::vector<std::string> breakdown_openers(const std::string& locale) {
  std::vector<std::string> out;
  for (const auto& row : sro_query_builder::reading::Vocabulary::of(locale)->rows()) {
    // Group rows also exist with other values; only those marked as openers may be moved behind
    // the ask.
    if (row.construct != sro_query_builder::reading::Construct::Group ||
        row.value != sro_query_builder::reading::kOpensAnAsk)
      continue;
    std::string phrase;
    for (const std::string& word : row.words) phrase += (phrase.empty() ? "" : " ") + word;
    out.push_back(std::move(phrase));
  }
  return out;
}

// The question words that ask for the doer of a verb, with the words
// written around the doer's noun ("who": "is the", "of").
std::vector<svo_reader::DoerQuestion> doer_questions(const std::string& locale) {
  std::vector<svo_reader::DoerQuestion> out;
  for (const auto& row : sro_query_builder::reading::Vocabulary::of(locale)->rows()) {
    if (row.construct != sro_query_builder::reading::Construct::Doer || row.words.size() != 1) continue;
    // The row's value holds the two word groups with a bar between them: "is the|of" gives "is
    // the" and "of".
    const std::size_t bar = row.value.find('|');
    out.push_back({row.words.front(), row.value.substr(0, bar), row.value.substr(bar + 1)});
  }
  return out;
}

// The stems an English verb form may have ("owns": own, "judged": judge).
std::vector<std::string> stems_of_verb_form(const std::string& w) {
  // The rules are not exclusive, so one form can give several candidates, some of them no words:
  // "carries" gives "carry", "carri" and "carrie". The caller keeps a candidate only if a doer
  // built from it is a table's noun. A form without one of these endings gives none.
  std::vector<std::string> out;
  if (w.size() > 4 && w.ends_with("ies")) out.push_back(w.substr(0, w.size() - 3) + "y");
  if (w.size() > 3 && w.ends_with("es")) out.push_back(w.substr(0, w.size() - 2));
  if (w.size() > 2 && w.ends_with("s") && !w.ends_with("ss")) out.push_back(w.substr(0, w.size() - 1));
  if (w.size() > 3 && w.ends_with("ed")) {
    out.push_back(w.substr(0, w.size() - 2));
    out.push_back(w.substr(0, w.size() - 1));
  }
  return out;
}

// The doer a verb form names by a table of the schema: the last word of a
// table's name that is the verb's noun of agent ("owns": a table Owner,
// "manages": Manager); "" for none, for one the word after the verb does
// not let the verb take as its object (a function word other than an
// article: "who plays for ..."), and outside English. The stem alone names
// no doer: a table Orders is no doer of "ordered". The tables' nouns are
// read only when an ask opens with a question word of a doer, each table's
// name once: the attributes hold a row per column of every table.
std::function<std::string(const std::string&, const std::string&)> doer_named_by_a_table(
    const Frame* schema_entity_attributes, const std::string& locale) {
  // Captures the frame as a bare pointer, so the frame must outlive the function returned below.
  const auto last_nouns_of_the_tables = [schema_entity_attributes, locale] {
    std::set<std::string> nouns, tables;
    // An empty set makes each later question answer "", which is how a missing schema, a missing
    // column and other languages are handled.
    if (!schema_entity_attributes || !schema_entity_attributes->has_column("ENTITY_TYPE_NAME") || locale != "en")
      return nouns;
    for (const Value& name : schema_entity_attributes->column("ENTITY_TYPE_NAME"))
      if (name.is_text() && tables.insert(name.as_text()).second)
        if (const std::vector<std::string> words = schema_loader::read_name(name.as_text()).singular_words; !words.empty())
          nouns.insert(py_text::lower(words.back()));
    return nouns;
  };
  // The noun set is kept inside the closure, hence `mutable`: it is empty until the first call,
  // which fills it for the calls that follow.
  return [last_nouns_of_the_tables, nouns = std::optional<std::set<std::string>>(), locale](
             const std::string& verb, const std::string& next) mutable -> std::string {
    if (!nouns) nouns = last_nouns_of_the_tables();
    // A word that is itself a table's noun is left to name that table. The nouns are in lower
    // case, so the verb has to arrive in lower case to match.
    if (nouns->empty() || nouns->count(verb)) return "";
    if (sro_query_builder::is_function_word(locale, next) &&
        !sro_query_builder::is_word_of_class(locale, sro_query_builder::WordClass::Article, next))
      return "";
    // The first hit wins, by stem and then by ending. "manages" has the stem "manag", and "manag"
    // + "er" finds a table Manager; "directs" has the stem "direct", which passes "directer" and
    // "directr" before it finds Director.
    for (const std::string& stem : stems_of_verb_form(verb))
      for (const std::string& doer : {stem + "er", stem + "r", stem + "or"})
        if (nouns->count(doer)) return doer;
    return "";
  };
}

// "Summarize all the countries and the region": the tagger may take an ask's
// first word, written with a capital, for a proper noun though it is the
// imperative the ask starts with, hang it below a noun and find no verb at
// all. When that word is an action word of the table and was neither read as
// a verb nor as the head of the parse, the text to parse again has it in
// lower case; none otherwise.
std::optional<std::string> text_with_its_action_word_in_lower_case(const langpipe::Doc& doc, const std::string& text,
                                                                  const std::shared_ptr<const Frame>& synonyms,
                                                                  const std::string& locale) {
  // Without the synonyms table no word can be recognised as an action word, so the first parse
  // stands.
  if (doc.size() == 0 || !synonyms) return std::nullopt;
  const langpipe::Token first = doc[0];
  // A first word that heads the parse is read as the verb whatever its tag
  // ("List the suppliers"); only one hung below another word lost its role.
  if (first.pos_() == "VERB" || first.pos_() == "AUX" || first.head() == first) return std::nullopt;
  const std::string written(first.text());
  const std::string lowered = py_text::lower(written);
  // A word already in lower case would give the same text again. The text must also begin with the
  // token exactly as written, because the last line cuts off that many bytes.
  if (lowered == written || text.compare(0, written.size(), written) != 0) return std::nullopt;
  const auto found = sro_query_builder::identify_keywords(
      locale, lowered,
      {.match_probability_threshold = 100, .include_keyword_types = {"action_to_execute"}, .synonyms_df = synonyms});
  // The word has to be an action keyword as a whole: a result that is empty or one space counts as
  // no match, and a remainder outside the keywords rejects it too.
  if (found.keywords.empty() || found.keywords == " " || !found.non_keywords.empty()) return std::nullopt;
  // "Summarize all the countries" becomes "summarize" followed by " all the countries"; the rest
  // of the text keeps its capitals.
  return lowered + text.substr(written.size());
}

const std::string kLine79(79, '_');
const std::string kLine64(64, '_');

// Compares with ASCII characters only, so a byte of a multi-byte UTF-8 character is not taken for
// a space, whatever the C locale.
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// `chars` is a set, not a prefix: with ".", the text "..a.b." becomes "a.b". A text made up of
// such characters alone becomes empty.
std::string strip_chars(const std::string& s, const std::string& chars) {
  size_t b = s.find_first_not_of(chars);
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(chars);
  return s.substr(b, e - b + 1);
}

std::string strip(const std::string& s) { return strip_chars(s, " \t\n\r\f\v"); }

bool blank(const std::string& s) { return std::all_of(s.begin(), s.end(), is_space); }

// Python's str.splitlines(): line feed, carriage return (alone or before a
// line feed), and the other Unicode line and paragraph separators.
std::vector<std::string> split_lines(const std::string& text) {
  // The pair "\r\n" must stand before "\r" and "\n": the first match wins, and a pair cut as two
  // separators would add an empty line.
  static const std::vector<std::string> separators = {"\r\n", "\n", "\r", "\v", "\f", "\x1c", "\x1d", "\x1e",
                                                      "\xc2\x85", "\xe2\x80\xa8", "\xe2\x80\xa9"};
  std::vector<std::string> lines;
  std::string line;
  for (size_t k = 0; k < text.size();) {
    bool cut = false;
    for (const auto& sep : separators) {
      if (text.compare(k, sep.size(), sep) == 0) {
        lines.push_back(line);
        line.clear();
        k += sep.size();
        cut = true;
        break;
      }
    }
    if (!cut) line += text[k++];
  }
  // A separator at the very end adds no empty last line, while an empty line in the middle is
  // kept: "a\n\nb\n" gives "a", "" and "b".
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// The lines of one segmented text that are sentences to answer.
std::vector<std::string> kept_lines(const std::string& sentence_text) {
  // Only a line feed inside the text splits it. Line ends around it are trimmed for this test, so
  // "\nList the suppliers\n" remains one sentence and loses them in the loop below.
  std::vector<std::string> lines;
  std::string ends_trimmed = strip_chars(sentence_text, "\r\n");
  if (ends_trimmed.find('\n') != std::string::npos) {
    for (auto& l : split_lines(sentence_text))
      if (!blank(l)) lines.push_back(l);
  } else {
    lines.push_back(sentence_text);
  }
  std::vector<std::string> kept;
  for (auto line : lines) {
    std::erase(line, '\r');
    std::erase(line, '\n');
    line = strip(line);
    // Drops empty lines and lines of dots alone. It must come before the next test, which reads
    // the first character.
    if (strip_chars(line, ".").empty()) continue;
    // A line that opens with a hash or a quotation mark is not treated as a sentence to answer.
    if (line[0] == '#' || line[0] == '\'' || line[0] == '"') continue;
    kept.push_back(line);
  }
  return kept;
}

// Keeps one blank pipeline per language, built under the lock on first use. The reference stays
// valid after the lock is released, because a filled entry is not replaced. If building one
// throws, the entry stays empty and the next call tries again.
const langpipe::Pipeline& segmenter_for(const std::string& lang) {
  static std::mutex lock;
  static std::map<std::string, std::shared_ptr<const langpipe::Pipeline>> segmenters;
  std::lock_guard guard(lock);
  auto& s = segmenters[lang];
  if (!s) s = std::make_shared<const langpipe::Pipeline>(langpipe::Pipeline::blank(lang));
  return *s;
}

std::string text_value(const hostkit::Record& record, const char* column) {
  const hostkit::Value& v = record.get(column);
  return v.is_text() ? v.as_text() : "";
}

// Picks the key under which handled texts are remembered. The chat comes first, so the sentences
// of one chat share their texts; without a chat the record stands for itself by class name and id.
// Records with neither share the empty key.
std::string chat_key_of(const hostkit::Record& entity) {
  if (auto chat = scope_resolver::chat_eid_of(entity)) return "chat:" + std::to_string(*chat);
  const hostkit::Value& eid = entity.get("eid");
  return eid.is_int() ? entity.model().class_name + ":" + std::to_string(eid.as_int()) : "";
}

// Restores the previous matching parse, whatever leaves the scope.
class MatchingParseScope {
 public:
  explicit MatchingParseScope(const langpipe::Doc& doc)
      : token_(similarity_core::set_matching_sentence_doc(similarity_core::make_matching_sentence_doc(doc))) {}
  ~MatchingParseScope() { similarity_core::reset_matching_sentence_doc(token_); }
  // A copy would hold the same token and reset it a second time.
  MatchingParseScope(const MatchingParseScope&) = delete;
  MatchingParseScope& operator=(const MatchingParseScope&) = delete;

 private:
  similarity_core::MatchingSentenceDocToken token_;
};

std::string sub_sentences_html(const std::vector<SVO_sub_sentence_class>& records) {
  std::string html = "<br><br><h3>Syntactic Structure</h3><hr>";
  for (const auto& record : records) {
    // The token lists are replaced on a copy, which keeps them out of the table while the record
    // itself retains its tokens for later steps.
    SVO_sub_sentence_class copy = record.my_copy();
    copy.subject_tokens = new_list<langpipe::Token>();
    copy.object_tokens = new_list<langpipe::Token>();
    copy.verb_tokens = new_list<langpipe::Token>();
    html += "<br><br><hr>" + json_to_html_table(copy.attribute_mapping());
  }
  return html;
}

// The account of the parse (diagrams, token view, sub-sentence tables) is
// shown beside an answer only when the sentence asks for its composition.
bool parse_is_shown(const hostkit::Record& entity) {
  return compat::truthy(entity.get("show_nl_sentence_composition"));
}

void log_kept_lines(const std::vector<std::string>& kept) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kLine79);
  hostkit::pn_log(1, "Sentences that will be parsed and executed");
  for (const auto& line : kept) hostkit::pn_log(1, line);
  hostkit::pn_log(1, kLine79);
  hostkit::pn_log(1, "");
}

// Also called for sentences answered from the store, which were not parsed: it then reports 0 and
// an empty listing.
void log_sentence_end(int included, const std::vector<SVO_sub_sentence_class>& records) {
  hostkit::pn_log(1, "");
  hostkit::pn_log(1, kLine64);
  hostkit::pn_log(1, "END OF ROOT SENTENCE " + std::string(43, '_'));
  hostkit::pn_log(1, {"sub_sentences_included :", std::to_string(included)});
  // Writing out each sub-sentence is costly for long asks, so the listing is built only when its
  // log level is on.
  if (hostkit::pn_log_enabled(2)) {
    std::string listing;
    for (const auto& r : records) listing += r.str();
    hostkit::pn_log(2, {"SVO_sub_sentences_structures :", listing});
  }
  hostkit::pn_log(1, kLine64);
}

}  // namespace

// Gives a plain-data view of the record. Objects are reduced to something printable: a stored
// answer to its id, the colloquial context to its replaced text and the parse to its text, each
// null when absent. The JSON type keeps insertion order, so the order of the assignments is the
// order of the output.
nlohmann::ordered_json SentenceRecord::to_json() const {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["sentence_doc_as_html"] = sentence_doc_as_html;
  j["SVO_structure_text"] = SVO_structure_text;
  j["sentence_text"] = sentence_text;
  nlohmann::ordered_json subs = nlohmann::ordered_json::array();
  for (const auto& r : SVO_sub_sentences_structures_in_a_sentence) {
    auto m = r.attribute_mapping();
    // The three token keys stay in the output as empty arrays, so its shape does not change though
    // the tokens are left out.
    m["subject_tokens"] = nlohmann::ordered_json::array();
    m["verb_tokens"] = nlohmann::ordered_json::array();
    m["object_tokens"] = nlohmann::ordered_json::array();
    subs.push_back(std::move(m));
  }
  j["SVO_sub_sentences_structures_in_a_sentence"] = std::move(subs);
  // A stored answer whose id is not an integer is written as null, like no answer.
  if (existing_NLAnswer_entity && existing_NLAnswer_entity->get("eid").is_int())
    j["existing_NLAnswer_entity"] = existing_NLAnswer_entity->get("eid").as_int();
  else
    j["existing_NLAnswer_entity"] = nullptr;
  j["replay_existing_NLAnswer"] = replay_existing_NLAnswer;
  j["colloquial_context"] = colloquial_context ? nlohmann::ordered_json(colloquial_context->replaced_text)
                                               : nlohmann::ordered_json(nullptr);
  j["sentence_doc"] = sentence_doc ? nlohmann::ordered_json(sentence_doc->text()) : nlohmann::ordered_json(nullptr);
  return j;
}

// Cuts the ask into sentences in one of two ways. With the language pipeline, it loads the
// pipeline, hands it back with its locale and segments the list of lines. Otherwise it segments
// the single text with the light per-language segmenter and returns the given pipeline and locale
// unchanged; an empty text then gives no sentences. Both ways end in the same rewriting of explain
// questions.
SplitLines split_lines_to_parse(const hostkit::Record& entity, const std::vector<std::string>& doc_lines_to_parse_text_list,
                                const std::string& doc_to_parse_text, const std::optional<std::string>& locale,
                                const Nlp& nlp, bool include_dbpedia, const void* redis_db,
                                const Frame* schema_entity_attributes, bool split_sentence_texts_to_parse_using_nlp) {
  SplitLines out{locale, nlp, {}};
  if (split_sentence_texts_to_parse_using_nlp) {
    auto [pipeline, new_locale] = initialize_nlp(entity, redis_db, schema_entity_attributes, include_dbpedia);
    out.nlp = pipeline;
    out.locale = new_locale;
    for (const auto& text : doc_lines_to_parse_text_list) {
      auto doc = (*pipeline)(text);
      for (const auto& sent : doc->sents()) out.sentence_texts.emplace_back(sent.text());
    }
  } else if (!doc_to_parse_text.empty()) {
    const auto& segmenter = segmenter_for(text_value(entity, "nl_sentence_language"));
    auto doc = segmenter.make_doc(doc_to_parse_text);
    for (const auto& sent : doc.sents()) out.sentence_texts.emplace_back(sent.text());
  }
  std::vector<std::string> rewritten = _normalize_explain_question_sentences(out.sentence_texts);
  // Pairs the texts by position, so the rewriting has to return one text per sentence in the same
  // order. The pairs must be taken before the next step overwrites the original texts.
  for (std::size_t i = 0; i < rewritten.size(); ++i)
    if (rewritten[i] != out.sentence_texts[i]) out.rewritten_from.emplace_back(rewritten[i], out.sentence_texts[i]);
  out.sentence_texts = std::move(rewritten);
  return out;
}

// Drives one ask from text to records. Segmenting, line filtering and the intent split settle
// which sentences exist; the main loop then makes one record for each, looking for a stored answer
// first and parsing only if that leaves something to parse. An ask without text gives an empty
// record list.
ParsedAsk parse_NL_sentence_into_SVO_structures(const void* self, const hostkit::Record& entity,
                                                const std::optional<std::string>& doc_to_parse_text,
                                                const void* redis_db, const Frame* schema_entity_attributes,
                                                const ParseAskOptions& options) {
  auto config = data_substrate::pn_obtain_config();
  // An option that is set wins even when it is false; the configuration counts only when the
  // caller left it open.
  const bool use_stored = options.use_db_query_in_nlp_if_available.has_value()
                              ? *options.use_db_query_in_nlp_if_available
                              : config->getboolean("nlp", "use_db_query_in_nlp_if_available");
  // The schema's names of several words are parsed as one while the ask is read.
  const svo_reader::WrittenNamesScope written_names(schema_entity_attributes);
  // The synonyms and vocabulary files are looked at once for the reading,
  // which loads them for the intent split, the pipeline and each sentence.
  const data_substrate::NlpConfigFileLooksUnlessOpen config_file_looks;
  // Decides whether the sub-sentence tables are appended and whether the transformation describes
  // the parse. An explicit option overrides the record's own setting.
  const bool described = options.describe_parse ? *options.describe_parse : parse_is_shown(entity);
  ParsedAsk ask;
  const std::string ask_text = doc_to_parse_text.value_or("");
  std::vector<std::string> lines;
  if (!ask_text.empty()) lines.push_back(ask_text);
  SplitLines split = split_lines_to_parse(entity, lines, ask_text, ask.locale, ask.nlp, options.include_dbpedia,
                                          redis_db, schema_entity_attributes);
  ask.locale = split.locale;
  ask.nlp = split.nlp;

  std::vector<std::string> kept;
  for (const auto& text : split.sentence_texts) {
    for (auto& line : kept_lines(text)) kept.push_back(std::move(line));
    log_kept_lines(kept);
  }
  // One memo, which lives for this call, is handed to the intent split and to the lookups of each
  // sentence.
  StoredAnswerMemo stored_answers;
  kept = split_sentences_by_intent(self, entity, kept, redis_db, schema_entity_attributes, use_stored,
                                   sro_query_builder::action_keywords_of_text, &stored_answers);

  // A caller that brings its own list replaces the shared memory entirely, so no chat key is
  // needed then. The two helpers below must choose by the same test, or texts would be written to
  // one store and searched in the other.
  const std::string chat_key = options.sentences_text_to_parse_for_all_sentences ? "" : chat_key_of(entity);
  auto handled_texts = [&]() {
    return options.sentences_text_to_parse_for_all_sentences ? *options.sentences_text_to_parse_for_all_sentences
                                                             : shared_handled_sentence_texts().snapshot(chat_key);
  };
  auto remember = [&](std::string text) {
    if (options.sentences_text_to_parse_for_all_sentences)
      options.sentences_text_to_parse_for_all_sentences->push_back(std::move(text));
    else
      shared_handled_sentence_texts().append(chat_key, std::move(text));
  };

  // Both are loaded at the first kept sentence and reused for the rest; a null pointer means not
  // loaded yet.
  std::shared_ptr<const std::vector<colloquial_lexicon::ColloquialTermRow>> colloquial_definitions;
  std::shared_ptr<const Frame> synonyms;
  // The words a kept sentence was read from, when the reader reworded them.
  const auto user_words = [&split](const std::string& sentence_text) {
    // Looks for an exact match and takes the first. A piece that the intent split cut from a
    // rewritten sentence no longer equals it, so it stands for itself.
    for (const auto& [rewritten, typed] : split.rewritten_from)
      if (rewritten == sentence_text) return strip(typed);
    return sentence_text;
  };
  for (const auto& sentence_text : kept) {
    const std::string user_sentence_text = user_words(sentence_text);
    std::optional<hostkit::Record> answer;
    if (use_stored) {
      // The first search goes by the reader's wording and also passes the texts handled so far.
      // The second, tried only if the first found nothing and the user's wording differs, leaves
      // those texts out.
      answer = obtain_existing_db_query_for_sentence(
          self, entity, sentence_text,
          {.search_in_reused_sentence_texts = handled_texts(),
           .db_query_dialect = std::vector<std::string>{"SQL", "ORM SQL"},
           .memo = &stored_answers});
      // The language-model methods store their answers under the user's words.
      if (!answer && user_sentence_text != sentence_text)
        answer = obtain_existing_db_query_for_sentence(
            self, entity, user_sentence_text,
            {.db_query_dialect = std::vector<std::string>{"SQL", "ORM SQL"}, .memo = &stored_answers});
    }
    // A stored answer can serve in two ways. With query text it is usable and the query is taken
    // over; without query text but with stored content it is replayable. An answer with both
    // counts as usable.
    bool usable = answer && !text_value(*answer, "db_query_string").empty();
    if (usable && options.stored_query_may_run && !options.stored_query_may_run(*answer)) {
      // A query the caller refuses takes the whole answer with it, stored content included: the
      // sentence is then parsed as if nothing had been found.
      answer.reset();
      usable = false;
    }
    const bool replayable = !usable && answer && !blank(text_value(*answer, "nl_answer_content_json"));
    // Must come after the lookups, so that a sentence does not meet its own text among the handled
    // ones. A reused answer is remembered by its description, and a parsed sentence by its own
    // text.
    remember(usable || replayable ? text_value(*answer, "nl_answer_description") : sentence_text);

    SentenceRecord record;
    record.sentence_text = sentence_text;
    record.user_sentence_text = user_sentence_text;
    record.sentence_doc_as_html = "<h5>" + compat::html_escape(sentence_text) + "</h5>";
    record.existing_NLAnswer_entity = answer;
    record.replay_existing_NLAnswer = replayable;
    // A usable stored query normally makes the parse needless; one whose action is "vorodov" is
    // parsed all the same, and its record carries both the stored answer and the sub-sentences.
    const bool vorodov = usable && nl_answer_action_to_execute(*answer) == std::optional<std::string>("vorodov");
    const bool parsed = (!usable && !replayable) || vorodov;

    if (!colloquial_definitions) {
      // Takes the locale the ask was given while it was split, or the record's language if that is
      // missing or empty.
      std::string synonyms_locale = ask.locale && !ask.locale->empty() ? *ask.locale : text_value(entity, "nl_sentence_language");
      synonyms = schema_loader::initialize_synonyms(synonyms_locale, redis_db, {.cache_synonyms = true});
      colloquial_definitions = colloquial_lexicon::colloquial_term_rows_of(synonyms);
      // An empty list instead of null marks the definitions as loaded, so a language without such
      // terms is not looked up again for each sentence.
      if (!colloquial_definitions) colloquial_definitions = std::make_shared<const std::vector<colloquial_lexicon::ColloquialTermRow>>();
    }
    // A sentence to be parsed gets its context whenever definitions exist; one answered from the
    // store gets it only if its text may contain such a term, which saves obtaining the pipeline
    // for the others.
    if (!colloquial_definitions->empty() &&
        (parsed || colloquial_lexicon::may_contain_colloquial_lexicon(sentence_text, *colloquial_definitions))) {
      std::tie(ask.nlp, ask.locale) = initialize_nlp(entity, redis_db, schema_entity_attributes, options.include_dbpedia);
      record.colloquial_context =
          colloquial_lexicon::build_sentence_context(sentence_text, synonyms, ask.nlp, parsed);
    }

    int included = 0;
    if (parsed) {
      // Needed even though the block above may have done it: that block is skipped when there are
      // no colloquial definitions.
      std::tie(ask.nlp, ask.locale) = initialize_nlp(entity, redis_db, schema_entity_attributes, options.include_dbpedia);
      // The rewrites run from the innermost call outwards, each on the text the one before it
      // left: counts of part of the records, questions for a doer, order directions, then the noun
      // shared by two field names. They start from the colloquial replacement if there is one. The
      // record's sentence_text is not touched, so lookups and display keep the wording from
      // before.
      std::string to_parse = svo_reader::with_the_noun_two_field_names_share(
          svo_reader::order_directions_after_their_terms(svo_reader::questions_of_who_as_their_doer(
              svo_reader::counts_said_of_the_records_themselves(
                  record.colloquial_context ? record.colloquial_context->replaced_text : sentence_text,
                  partitive_phrases(ask.locale.value_or("en"))),
              doer_questions(ask.locale.value_or("en")),
              doer_named_by_a_table(schema_entity_attributes, ask.locale.value_or("en")))),
          joining_words(ask.locale.value_or("en")));
      // Spanish only: the question words get their accents first, then the words that are written
      // only with one.
      if (ask.locale.value_or("") == "es")
        to_parse = svo_reader::spanish_words_written_only_with_accents(
            svo_reader::spanish_question_words_with_their_accents(to_parse));
      // The text is sanitised for the call alone; `to_parse` stays as it was, because the steps
      // below may rearrange it and parse again.
      record.sentence_doc = (*ask.nlp)(sanitize_sentence_for_parsing(to_parse));
      // "For each venue, how many ...?" parsed with the opening preposition as
      // its root: the breakdown stands apart from the ask, which is parsed
      // again with the breakdown after it.
      if (opens_with_its_root_preposition(*record.sentence_doc)) {
        const std::string moved =
            svo_reader::breakdown_said_after_the_ask(to_parse, breakdown_openers(ask.locale.value_or("en")));
        // If no known opener was moved, the text is unchanged and a second parse would give the
        // same result.
        if (moved != to_parse) {
          to_parse = moved;
          record.sentence_doc = (*ask.nlp)(sanitize_sentence_for_parsing(to_parse));
        }
      }
      // Works on the latest parse. It gets the sanitised text because that is what the tokens were
      // read from, and its first word is compared with the start of the text; the result is
      // therefore parsed without sanitising it again.
      if (auto again = text_with_its_action_word_in_lower_case(*record.sentence_doc, sanitize_sentence_for_parsing(to_parse),
                                                               synonyms, ask.locale.value_or("en")))
        record.sentence_doc = (*ask.nlp)(*again);
      TransformResult transformed;
      {
        // The parse is published for similarity matching only during the transformation. The inner
        // block ends right after it, so the earlier matching parse is back before the next
        // sentence, also when the transformation throws.
        MatchingParseScope matching(*record.sentence_doc);
        transformed = transform_sentence_corpus_into_SVO_structure(*ask.nlp, record.SVO_sub_sentences_structures_in_a_sentence,
                                                                   "", record.sentence_doc, "Sentence", "", 0,
                                                                   record.sentence_doc_as_html, {.describe_parse = described});
      }
      included = transformed.sub_sentences_included;
      // The transformation was given the heading set above, and the text it returns replaces it.
      // The tables have to be appended after this assignment, or they would be lost.
      record.sentence_doc_as_html = transformed.doc_as_html;
      if (described) record.sentence_doc_as_html += sub_sentences_html(record.SVO_sub_sentences_structures_in_a_sentence);
    }
    log_sentence_end(included, record.SVO_sub_sentences_structures_in_a_sentence);
    // The record is moved away here, so the log call that reads its sub-sentences has to come
    // first.
    ask.SVO_structures_in_all_ask_sentences_info_list.push_back(std::move(record));
  }
  return ask;
}

// ---------------------------------------------------------------- display

namespace {

std::string groups_text(const ModifierEntries& entries) { return list_form(entries); }

void write_text(std::ostream& out, const std::vector<SentenceRecord>& records) {
  for (size_t k = 0; k < records.size(); ++k) {
    const auto& r = records[k];
    out << "# sentence " << k + 1 << ": " << r.sentence_text << "\n";
    if (r.existing_NLAnswer_entity)
      out << "  stored answer: " << r.existing_NLAnswer_entity->get("eid").to_text()
          << (r.replay_existing_NLAnswer ? " (replayed)" : " (query reused)") << "\n";
    if (r.SVO_sub_sentences_structures_in_a_sentence.empty()) out << "  (no sub-sentences)\n";
    for (const auto& s : r.SVO_sub_sentences_structures_in_a_sentence) {
      out << "  " << s.type << "  [" << s.nl_sub_sentence_text << "]\n";
      out << "    subjects:          " << list_form(*s.subjects) << "\n";
      out << "    verbs:             " << list_form(*s.verbs) << "\n";
      out << "    objects:           " << list_form(*s.objects) << "\n";
      out << "    subject_modifiers: " << groups_text(*s.subject_modifiers) << "\n";
      out << "    object_modifiers:  " << groups_text(*s.object_modifiers) << "\n";
    }
  }
}

}  // namespace

// Writes the records as readable text or as one JSON array. An empty list gives no text at all in
// the first form and an empty array in the second.
void write_sentence_records(std::ostream& out, const std::vector<SentenceRecord>& records, bool json) {
  if (!json) {
    write_text(out, records);
    return;
  }
  nlohmann::ordered_json all = nlohmann::ordered_json::array();
  for (const auto& r : records) {
    auto j = r.to_json();
    // Removes the markup from the JSON made for this output; the record itself keeps it.
    j.erase("sentence_doc_as_html");
    all.push_back(std::move(j));
  }
  // Bytes that are not valid UTF-8 are written as replacement characters. The library's default
  // handler would throw on them and lose the whole output because of one bad sentence.
  out << all.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

// Parses a text without a calling record, on a sentence record made here, and prints the result.
// It returns 0, or 1 after an error, whose message goes to the same stream as the records.
int print_svo_sentence_records(std::ostream& out, const std::string& text, const std::string& lang,
                               const SvoPrintOptions& options) {
  // A sink that does nothing keeps the driver's many log lines from mixing with the printed
  // records, unless the trace is wanted.
  if (!options.show_trace) hostkit::set_log_sink([](int, const std::string&, std::string_view) {});
  int status = 0;
  try {
    hostkit::Record sentence(hostkit::host_models().NLSentence);
    sentence.set("nl_sentence", hostkit::Value(text));
    sentence.set("nl_sentence_language", hostkit::Value(lang));
    // Stored queries are switched off explicitly, which overrides the configuration: each sentence
    // is really parsed, so the output shows the reader's own work.
    auto ask = parse_NL_sentence_into_SVO_structures(nullptr, sentence, text, nullptr, options.schema_entity_attributes,
                                                     {.use_db_query_in_nlp_if_available = false});
    write_sentence_records(out, ask.SVO_structures_in_all_ask_sentences_info_list, options.json);
  } catch (const std::exception& e) {
    out << "error: " << e.what() << "\n";
    status = 1;
  }
  // Reached after success and after a caught error alike, because the catch block sets the status
  // instead of returning.
  if (!options.show_trace) hostkit::set_log_sink({});
  return status;
}

}  // namespace zembrota::ask_answerer
