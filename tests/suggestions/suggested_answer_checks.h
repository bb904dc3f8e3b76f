// Whether the statements that answered a native suggestion are the answer the
// suggestion asks for, beyond being answered at all: a statement can run,
// return rows and leave no word unexplained and still answer another
// question. The suggestion's labels are mapped to columns through the schema
// the ask was answered on (its entity-type and attribute labels), never
// through names of a particular database.
#pragma once

#include <string>
#include <vector>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/nlp_agentic_logic/ask_suggester/native_builder.h"

namespace suggestiontest {

// One statement of the answer: the sentence it answered (as the reader cut
// the ask into sentences) and its SQL.
struct AnsweredStatement {
  std::string sentence;
  std::string sql;
};

// Why the statements are not the suggestion's answer, or "" when they are:
//  - the columns of the labels after the grouping word are the statement's
//    GROUP BY columns, no more and no fewer, and a statement groups only when
//    the sentence (up to the statement's sentence) asks for it;
//  - no summary function the sentence does not ask for: the builder names no
//    summary word, so a statement summarises only what its grouping leaves
//    ungrouped, and selects no ungrouped column bare;
//  - every label the sentence names is selected (an entity type's label by a
//    column of its table);
//  - each label of the ordering clause orders the rows in the direction
//    written before it, once the sentence has asked for the ordering;
//  - the row limit is the suggestion's number, and there is none without one.
// Every statement is judged; a later statement carries the clauses of the
// sentences before it (the reader answers ", order by ..." after a first
// sentence as a refinement of it).
std::string wrong_answer(const zembrota::ask_suggester::NativeSyntaxSentence& suggestion,
                         const std::vector<AnsweredStatement>& statements,
                         const zembrota::schema_loader::DataSchema& schema, const std::string& locale);

}  // namespace suggestiontest
