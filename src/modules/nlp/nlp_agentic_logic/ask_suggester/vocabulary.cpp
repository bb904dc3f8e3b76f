/*
 * Supplies the two texts that steer written suggestions towards sentences the native parser can
 * answer: a fixed grammar reference and a block of recognised words for one locale. The block
 * starts from a locale's synonyms table, groups its rows by keyword type and term, and is written
 * out as one line per keyword type. A table that fails to load or has no rows becomes null, and a
 * null table becomes an empty block, so a failure to load costs the vocabulary but raises no
 * error. The table can also be loaded on its own and passed to the block builder, which saves a
 * second load.
 */
#include "modules/nlp/nlp_agentic_logic/ask_suggester/vocabulary.h"

#include <map>
#include <set>
#include <string_view>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/synonyms.h"

namespace zembrota::ask_suggester {
namespace {

// The keyword types of the native grammar, in the order the block lists them.
constexpr const char* kGenericKeywordTypes[] = {
    "action_to_execute",   "limit_operand", "comparison_operand",           "order_type",
    "conjunction_operand", "group_type",    "attribute_aggregate_modifier", "special_date_operand"};

// Ends without a line break; synonym_vocabulary_block adds one between this header and the first
// keyword line.
constexpr const char* kVocabularyHeader =
    "Recognized native-syntax vocabulary for this language (the parser ONLY recognizes these exact words for each concept below -- always use one of the bracketed words verbatim, never a different word or phrase for that concept, even a synonymous or grammatically correct one):";

// A hand-kept distillation of the user guide's action types and WHERE clause
// syntax; changed together with that guide.
constexpr const char* kNativeSyntaxReference =
    "Native answering method sentence shape (phrase sentences this way so the deterministic SVO/SRO parser can answer them WITHOUT an LLM -- but ONLY using the exact recognized vocabulary words listed separately below, never invented words even if they are perfectly correct language otherwise):" "\n"
    "- Shape: '<action verb> <object/model>', optionally 'having <field> <operator> <value>', 'delimited to <related model> having <field> <operator> <value>', '<ordering keyword> the <field>', and '<row-limit keyword> <n>' for row limits." "\n"
    "- Use the target schema's own model and field names exactly (its real field name, not a casual paraphrase of it)." "\n"
    "- Chain multiple DISTINCT actions (e.g. a query followed by a separate chart/summarize action) in one sentence with '. Then '." "\n"
    "- NEVER put a period between a sentence's main action and its own filtering, ordering, grouping, or first/last-N-rows modifiers -- a period always starts a completely new, independent sentence for the native parser, so anything after it is answered with NO memory of what came before and the modifier is silently dropped. Keep all of these in the SAME sentence as the action they modify, joined by a comma." "\n"
    "  Incorrect: 'List all projects and their tasks. Order them by start date.'" "\n"
    "  Correct: 'List all projects and their tasks, ordering the start date.'" "\n"
    "- NEVER refer to a record as 'this record', 'the current record', or similar page-context language -- a suggested sentence becomes a brand new, standalone question with no memory of which page it was suggested from, so the native parser has nothing to resolve 'this' against and the request silently fails. Always state the model and its primary key value explicitly instead, e.g. 'Find the sales record, which has the eid 1.' or 'Find the product with the ID 3.' or 'Find the product and its ID 7.' -- always spell a primary key field literally named 'id' in UPPERCASE ('ID') even mid-sentence; the parser's tokenizer splits the lowercase word 'id' into two separate letters and can never match it as a field name, but 'ID' and other PK field names like 'eid' tokenize correctly as-is." "\n"
    "Example (English): 'Find the task that have the highest work hours, which have their project, which project's name is similar to website redesign, ordering the team member.'";

// A cell's text, read in place.
const std::string& cell_text(const Value& v) {
  // The function returns a reference, so the fallback for a cell that is not text has to outlive
  // the call; a plain local string would leave the caller with a dangling reference.
  static const std::string empty;
  return v.is_text() ? v.as_text() : empty;
}

}  // namespace

SynonymsTable _load_synonyms_df(const std::string& locale) {
  SynonymsTable table;
  try {
    // Suggestions are written with the accents the words take.
    table = schema_loader::initialize_synonyms(locale, nullptr, {.spellings_without_accents = false});
  } catch (const std::exception& e) {
    // A load failure ends here as a log entry and a null table, so callers need no handler of
    // their own for it.
    hostkit::pn_log(1, "ask_suggester: could not load synonyms for locale " + locale + ": " + e.what());
    return nullptr;
  }
  // No table and a table without rows are folded into the same null, which leaves callers a single
  // case to test.
  if (!table || table->rows() == 0) return nullptr;
  return table;
}

std::string synonym_vocabulary_block(const Frame* synonyms_df) {
  if (!synonyms_df) return "";
  const auto& types = synonyms_df->column("keyword_type");
  const auto& terms = synonyms_df->column("term");
  const auto& words = synonyms_df->column("synonym");
  // One pass over the table: per keyword type of the grammar, its terms and
  // their words in character-code order, each word once.
  std::map<std::string_view, std::map<std::string, std::set<std::string>>> by_type;
  // Seeding one entry per grammar type makes the map its own filter: rows of other keyword types
  // find no entry below and are dropped, and the later at() cannot throw. The string_view keys
  // point at string literals, so they stay valid.
  for (const char* keyword_type : kGenericKeywordTypes) by_type[keyword_type];
  for (std::size_t i = 0; i < types.size(); ++i) {
    // The three columns are read by the same row index, so they must have equal lengths.
    const auto type = by_type.find(cell_text(types[i]));
    if (type != by_type.end()) type->second[cell_text(terms[i])].insert(cell_text(words[i]));
  }
  std::string lines;
  // The array is walked again, not the map, because the map would give the types in alphabetical
  // order.
  for (const char* keyword_type : kGenericKeywordTypes) {
    const auto& by_term = by_type.at(keyword_type);
    if (by_term.empty()) continue;
    std::string terms_text;
    for (const auto& [term, term_words] : by_term) {
      std::string joined;
      // The set has already sorted the words and dropped repeats: a term t with the rows b, a, b
      // comes out as "t = [a, b]", and a second term follows after "; ".
      for (const auto& w : term_words) joined += (joined.empty() ? "" : ", ") + w;
      terms_text += (terms_text.empty() ? "" : "; ") + term + " = [" + joined + "]";
    }
    lines += std::string(lines.empty() ? "" : "\n") + "- " + keyword_type + ": " + terms_text;
  }
  // With no row of a listed type the header is left out too, since it would announce a vocabulary
  // that does not follow.
  if (lines.empty()) return "";
  return std::string(kVocabularyHeader) + "\n" + lines;
}

std::string _load_synonym_vocabulary(const std::string& locale) {
  const SynonymsTable table = _load_synonyms_df(locale);
  // The local shared pointer keeps the table alive while the block is built; the returned text
  // holds no reference into it.
  return synonym_vocabulary_block(table.get());
}

const std::string& native_syntax_reference_snippet() {
  // Built on the first call and kept for the life of the program, so callers may hold on to the
  // reference.
  static const std::string text = kNativeSyntaxReference;
  return text;
}

}  // namespace zembrota::ask_suggester
