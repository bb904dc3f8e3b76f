// What a card says when no method answered an ask: the words the native
// road did not understand, in the language of the request, and what the user
// can do about them (the names the data schema has near those words, or to
// ask again in other words); the last method's own message stays beneath.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_answerer {

// The names of the schema (entity types and attributes, in the request's
// language where the schema has them) that stand near `word`: one holds the
// other as a word of three letters or more, or they are spelled alike. At
// most `limit`, best first.
std::vector<std::string> schema_names_near(const std::string& word, const std::shared_ptr<const Frame>& entity_types,
                                           const std::shared_ptr<const Frame>& entity_attributes, std::size_t limit = 3);

// The HTML of the explanation; empty without words. Names are offered for
// the words the user typed (those `ask_text` holds, in any letter case)
// alone, each whole: the parts of a statement nobody asked for are listed
// with the words, in the request's language, but are no user's words to
// replace. Every text is escaped.
std::string decline_explanation_html(const std::vector<std::string>& words_not_understood, const std::string& ask_text,
                                     const std::shared_ptr<const Frame>& entity_types,
                                     const std::shared_ptr<const Frame>& entity_attributes);

// The explanation, then the last method's message `method_front` (HTML) set
// apart beneath it; `method_front` alone without words.
std::string decline_card_front(const std::vector<std::string>& words_not_understood, const std::string& ask_text,
                               const std::string& method_front, const std::shared_ptr<const Frame>& entity_types,
                               const std::shared_ptr<const Frame>& entity_attributes);

}  // namespace zembrota::ask_answerer
