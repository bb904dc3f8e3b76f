// The native sentence grammar and the recognised vocabulary that steer every
// suggestion towards sentences the native parser answers: the fixed grammar
// reference, the per-locale block of the exact words the parser recognises
// (read live from the synonyms table the parser itself reads), and that table
// for the LLM-free sentence builder.
#pragma once

#include <memory>
#include <string>

#include "modules/nlp/platform/frame.h"

namespace zembrota::ask_suggester {

using SynonymsTable = std::shared_ptr<const Frame>;

// The synonyms table of a resolved locale ("en", "es"), or null when it cannot
// be loaded (logged) or has no rows.
SynonymsTable _load_synonyms_df(const std::string& locale);

// The block listing, for the eight keyword types of the native grammar, the
// recognised words of each term, under its header line; "" when the table
// gives nothing to list.
std::string _load_synonym_vocabulary(const std::string& locale);
// The same over a table already loaded (null: "").
std::string synonym_vocabulary_block(const Frame* synonyms_df);

// The fixed, nine-line description of the native sentence shape.
const std::string& native_syntax_reference_snippet();

}  // namespace zembrota::ask_suggester
