// Text rewrites before a sentence reaches the parser. Neither changes the
// stored text of a sentence: the sanitised text is parser input only.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zembrota::svo_reader {

// ".", "?", "!", ":", ";", "…".
const std::vector<std::string>& SENTENCE_FINAL_PUNCTUATION();

// Trailing white space removed and "." added unless the text already ends with
// a sentence-final mark. A text that is empty or blank comes back unchanged.
// Without a final mark the parser takes a trailing number for the object and
// splits two coordinated filters into two sentences.
std::string sanitize_sentence_for_parsing(const std::string& sentence_text);
std::optional<std::string> sanitize_sentence_for_parsing(const std::optional<std::string>& sentence_text);

// 'What is a X?' / 'Who are the X?' becomes 'Explain X.' (the imperative shape
// the SVO extraction understands); every other element is kept as it is.
std::vector<std::string> _normalize_explain_question_sentences(const std::vector<std::string>& sentence_texts);
std::vector<std::optional<std::string>> _normalize_explain_question_sentences(
    const std::vector<std::optional<std::string>>& sentence_texts);

// "ordered by ascending age", "sorted descending by age", "ordered by age in
// descending order", "sort the rows by the rating from high to low": the
// direction word moved after the term it orders ("ordered by age
// ascending"), where the reader takes it as that term's. Text in other
// shapes comes back unchanged.
std::string order_directions_after_their_terms(const std::string& text);

// Spanish typed without its written accents: a question word that opens a
// question ("¿cuantos ...?", "¿en que ciudad ...?") gets its accent
// ("cuántos", "qué"), the spelling the parser learned the question word by.
// Other text comes back unchanged (without the opening mark the same
// letters are as often a relative or a conjunction).
std::string spanish_question_words_with_their_accents(const std::string& text);

// Spanish typed without its written accents: a word that Spanish writes
// only with its accent ("estan": "están") gets it, whole words only, in
// the written word's case. Without it the parser takes the verb for no verb
// and loses the records it is said of ("mascotas que no estan vacunadas").
std::string spanish_words_written_only_with_accents(const std::string& text);

// "How many of the clients are shops?", "¿Cuántos de los clientes son
// tiendas?": a count said of part of the records named after it is parsed
// as the count of those records, which the rest of the ask keeps ("How many
// clients are shops?"). Each pair of `partitives` is a phrase (lower-case
// words separated by blanks) and the count written in its place; a phrase
// is found as whole words in any case, and its count keeps the case of its
// first letter. Other text comes back unchanged.
std::string counts_said_of_the_records_themselves(const std::string& text,
                                                  const std::vector<std::pair<std::string, std::string>>& partitives);

// "For each venue, how many recitals are there?": a breakdown said before
// the ask it breaks down is parsed as a sentence of its own, and the ask
// loses it; said after the ask ("How many recitals are there for each
// venue?") it is read with it. Each of `openers` is a phrase (lower-case
// words separated by blanks) that opens such a breakdown; the breakdown is
// the opener and at most three more words up to a comma. Other text comes
// back unchanged.
std::string breakdown_said_after_the_ask(const std::string& text, const std::vector<std::string>& openers);

// "Who owns Pepper?", "who judged the Winter Cup?": a question of who
// opened by a verb whose doer a table of the schema is named for ("owner",
// "judge") asks for that doer of what follows, and is parsed as "Who is the
// owner of Pepper?". Each question of `questions` is a question word (lower
// case) with the words written before and after the doer's noun
// ({"who", "is the", "of"}); `doer_of` gives the noun of the doer a verb form
// names ("owns": "owner") given the word after it, "" for none (a verb the
// caller finds followed by a preposition: "who plays for ..."). Any other
// text comes back unchanged.
struct DoerQuestion {
  std::string question, before, after;
};
std::string questions_of_who_as_their_doer(
    const std::string& text, const std::vector<DoerQuestion>& questions,
    const std::function<std::string(const std::string& verb, const std::string& next)>& doer_of);

}  // namespace zembrota::svo_reader
