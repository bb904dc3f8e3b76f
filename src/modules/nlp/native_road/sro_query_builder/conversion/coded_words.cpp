// A word a column keeps as a letter: "the female students" over a column
// that keeps F and M is the students whose column holds F. The vocabulary's
// code rows say the letter of each word and of its counterpart ("female":
// f, beside m); a column is the word's only where it keeps both letters
// whole, so that an F among grades or sizes is never taken for it. The word
// reads one condition on the one such column of the records the ask names;
// with several such columns, with the letter written in the ask itself
// ("sex F", read as a value), or with the counterpart's word said too
// ("male and female", a breakdown rather than a condition), nothing is
// read here.
#include <algorithm>
#include <set>

#include "hostkit/log.h"
#include "modules/nlp/base/schema_loader/value_index.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/ask_tokens.h"
#include "modules/nlp/native_road/sro_query_builder/conversion/condition_records.h"
#include "modules/nlp/native_road/sro_query_builder/detail.h"
#include "modules/nlp/native_road/vocabulary/vocabulary.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::sro_query_builder::conversion_detail {
namespace {

using accounting::AskToken;
using reading::CodePair;
using reading::Construct;

struct CodedWord {
  std::size_t token = 0;
  CodePair pair;
};

// The one-word code rows the ask's words are, in the ask's order.
std::vector<CodedWord> coded_words(const ConversionRun& run, const std::vector<AskToken>& tokens) {
  const auto vocabulary = reading::Vocabulary::of(run.locale);
  std::vector<CodedWord> out;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (tokens[k].quoted) continue;
    for (const reading::VocabularyRow* row : vocabulary->phrases_at({tokens[k].lower}, 0))
      if (row->construct == Construct::Code && row->words.size() == 1)
        if (const auto pair = reading::code_pair_named(row->value)) {
          out.push_back({k, *pair});
          break;
        }
  }
  return out;
}

bool written_in_the_ask(const std::vector<AskToken>& tokens, const std::string& letter) {
  return std::any_of(tokens.begin(), tokens.end(), [&](const AskToken& t) { return t.lower == letter; });
}

struct CodedColumn {
  std::string entity_type, attribute, stored_code;
};

// The columns of the entity types that keep the code and its counterpart
// whole, with the code as stored.
std::vector<CodedColumn> columns_keeping(const schema_loader::ValueIndex& index, const CodePair& pair,
                                         const std::set<std::string>& entity_types) {
  std::vector<CodedColumn> out;
  const std::vector<schema_loader::ValueHit> counterparts = index.find(pair.counterpart);
  for (const schema_loader::ValueHit& hit : index.find(pair.code)) {
    const schema_loader::IndexedColumn& column = index.columns()[hit.column];
    if (!entity_types.count(detail::lower(column.entity_type_name))) continue;
    const bool keeps_counterpart = std::any_of(counterparts.begin(), counterparts.end(),
                                               [&](const schema_loader::ValueHit& c) { return c.column == hit.column; });
    if (keeps_counterpart) out.push_back({column.entity_type_name, column.attribute_name, hit.value});
  }
  return out;
}

}  // namespace

void read_coded_words(ConversionRun& run) {
  if (run.schema_sub_sentence_row + 1 != run.sub_sentences.size() || !run.state.schema_entity_attributes) return;
  const auto& connector = run.state.DbConnector_entity_element;
  if (!connector || data_substrate::_is_local_connector(connector)) return;
  const std::vector<AskToken> tokens = sentence_ask_tokens(run.state);
  const std::vector<CodedWord> words = coded_words(run, tokens);
  if (words.empty()) return;
  const std::shared_ptr<const schema_loader::ValueIndex> index = schema_loader::value_index_for(*connector);
  if (!index) return;
  std::set<std::string> entity_types;
  for (const schema_entity_type_class* t : sentence_entity_types(run)) entity_types.insert(detail::lower(t->schema_entity_type_name));
  for (const CodedWord& word : words) {
    const bool counterpart_said = std::any_of(words.begin(), words.end(), [&](const CodedWord& other) {
      return other.pair.code == word.pair.counterpart && other.pair.counterpart == word.pair.code;
    });
    if (counterpart_said || written_in_the_ask(tokens, word.pair.code)) continue;
    const std::vector<CodedColumn> columns = columns_keeping(*index, word.pair, entity_types);
    if (columns.size() != 1) continue;
    const std::optional<schema_attribute_class> record = attribute_record(run, columns.front().entity_type,
                                                                          columns.front().attribute);
    if (!record) continue;
    const std::string& said = tokens[word.token].lower;
    forget_condition_words(run, {said}, {});
    forget_unmatched_terms(run, {said}, {});
    attach_condition(run, *record, new_modifier_group({columns.front().stored_code}));
    run.state.words_read_as_conditions.insert(said);
    hostkit::pn_log(1, {"Reads", said, "as", columns.front().stored_code, "of",
                        columns.front().entity_type + "." + columns.front().attribute});
  }
}

}  // namespace zembrota::sro_query_builder::conversion_detail
