// The RQL to SQL conversion entry: the gate, one conversion by the chosen
// method, the store, and the HTML report. Every text of the record and of the
// conversion enters the report escaped.
#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/answering/ask_answerer/entry.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/views/rql_converter/answer_store.h"
#include "modules/nlp/views/rql_converter/rql_conversion.h"
#include "modules/nlp/views/rql_converter/rql_converter.h"

namespace zembrota::rql_converter {
namespace {

using detail::report_heading;
using detail::report_text;
using detail::text_field;

constexpr std::string_view kDirectSyntax = "direct syntax conversion";
constexpr std::string_view kNlp = "nlp conversion";

// Why the native road does not claim one sentence of the ask, or none.
std::optional<std::string> not_claimed(const ask_answerer::RecordAnswer& record) {
  if (!record.answered || record.answering_method != std::optional<std::string>(confidence_ledger::METHOD_NATIVE_SVO_SRO)) {
    for (const auto& attempt : record.attempts)
      if (attempt.method == confidence_ledger::METHOD_NATIVE_SVO_SRO && !attempt.why.empty())
        return "the native road did not answer \"" + record.sentence_text + "\": " + attempt.why;
    return "the native road did not answer \"" + record.sentence_text + "\"";
  }
  if (!record.unused_words.empty()) {
    std::string words;
    for (const auto& word : record.unused_words) words += (words.empty() ? "" : ", ") + word;
    return "words the native road left unused: " + words;
  }
  return std::nullopt;
}

EnglishAskAnswer answer_with_the_engine(const hostkit::Record& NLAnswer_entity) {
  ask_answerer::AnsweringEntryOptions options;
  options.execute_pn_commands = false;
  options.reuse_existing_db_query_sentences = false;
  const ask_answerer::AnsweringResult result =
      ask_answerer::parse_and_execute_actions_for_all_sentences(nullptr, NLAnswer_entity, std::move(options));
  EnglishAskAnswer answer(result.SRO_sentence_schemas_in_all_ask_sentences ? *result.SRO_sentence_schemas_in_all_ask_sentences
                                                                           : SchemaGroups{});
  for (const auto& record : result.record_answers)
    if (!answer.not_claimed) answer.not_claimed = not_claimed(record);
  return answer;
}

// The values the RQL's conditions compare with, lower-cased: each quoted
// text (without its quotes) and each number of a WHERE atom past its
// attribute ("X credit > 5000": 5000; "X city 'Paris'": paris).
std::vector<std::string> condition_values(const data_substrate::RqlSections& parsed_rql) {
  static const Regex quoted(R"re('([^']*)'|"([^"]*)")re");
  static const Regex number(R"((?<![\w.])-?\d+(?:\.\d+)?(?![\w.]))");
  std::vector<std::string> values;
  for (const auto& atom : RqlConversion::extract_where_SRO_triplets_from_rql(parsed_rql.get("WHERE"))) {
    const std::string& modifiers = atom.Object_Attribute_Modifiers;
    for (const auto& m : quoted.find_all(modifiers))
      values.push_back(ascii_lower(std::string(m.matched(1) ? m.group(1) : m.group(2))));
    const std::string unquoted = quoted.replace(modifiers, " ");
    for (const auto& m : number.find_all(unquoted)) values.push_back(std::string(m.group(0)));
  }
  return values;
}

// The first condition value the command does not hold (in its text or its
// bound values), compared without regard to case; none when it holds them all.
std::optional<std::string> lost_condition_value(const std::vector<std::string>& values,
                                                const sro_query_builder::SRO_sentence_schema_class& schema) {
  const std::string command =
      ascii_lower(schema.sentence_executable_command.value_or("") + "\n" + schema.sentence_executable_command_parameters);
  for (const auto& value : values)
    if (command.find(value) == std::string::npos) return value;
  return std::nullopt;
}

// What both paths show of the RQL: its clauses and its select variables.
struct RqlAccount {
  std::string elements;   // the parsed-elements block
  std::string variables;  // each select variable followed by ", "
};

RqlAccount account_of(const std::string& rql) {
  RqlAccount account;
  const data_substrate::RqlSections parsed = data_substrate::parse_query_sections(rql);
  account.elements = detail::parsed_elements_block(parsed);
  if (parsed.has("ANY"))
    for (const auto& segment : data_substrate::pn_extract_variable_segments_from_query_section(rql))
      account.variables += report_text(segment.variable_name, false) + ", ";
  return account;
}

std::string account_sections(const RqlAccount& account) {
  return report_heading("RQL elements:") + account.elements + "<br><hr>" + report_heading("RQL variables:") +
         account.variables + "<br><hr><br>";
}

}  // namespace

std::pair<hostkit::Record, std::string> convert_rql_to_sql_query(hostkit::Record NLAnswer_entity,
                                                                 hostkit::Session& session,
                                                                 std::string_view conversion_method,
                                                                 const EnglishAskAnswerer& answer_english_ask) {
  if (!detail::waits_for_conversion(NLAnswer_entity))
    return {std::move(NLAnswer_entity), std::string(kQueryStringAlreadyCreatedReport)};
  const std::string rql = text_field(NLAnswer_entity, "db_query_string");
  const RqlAccount account = account_of(rql);
  const schema_loader::DataSchema schema = schema_loader::schema_loader_data_model_from_apps_models(nullptr, nullptr);
  std::string locale = text_field(NLAnswer_entity, "nl_sentence_language");
  if (locale.empty()) locale = "en";
  RqlConversion conversion(schema, locale, session.dialect());

  std::string nl_sentence_from_rql;
  std::string converted_sql_string;
  if (conversion_method == kDirectSyntax)
    std::tie(nl_sentence_from_rql, converted_sql_string) = conversion.convert_rql_into_sql_via_direct_syntax(rql);
  else if (conversion_method == kNlp)
    std::tie(nl_sentence_from_rql, converted_sql_string) = conversion.convert_rql_into_nl_sentence_or_sql_via_nlp(rql);

  std::string view_content;
  if (conversion_method == kDirectSyntax) {
    view_content += "<br><br>";
    view_content += report_heading("Re-formated RQL as NL Sentence:") + report_text(nl_sentence_from_rql) + "<br><br>";
    view_content += account_sections(account);
    view_content += report_heading("Re-formated RQL as SQL:") + report_text(converted_sql_string) + "<br><br>";
    const bool stored = detail::store_converted_query(session, NLAnswer_entity,
                                                      {.nl_sentence = nl_sentence_from_rql,
                                                       .former_query = rql,
                                                       .query = converted_sql_string,
                                                       .dialect = "SQL",
                                                       .parameters = conversion.parameters()});
    if (!stored) return {std::move(NLAnswer_entity), std::string(kQueryStringAlreadyCreatedReport)};
    return {std::move(NLAnswer_entity), view_content};
  }

  // The English ask: answered without running anything; the first command
  // composed for it is stored, when the engine claims the ask as written and
  // the command keeps every condition of the RQL.
  hostkit::Record asked = NLAnswer_entity;
  asked.set("nl_sentence", hostkit::Value(nl_sentence_from_rql));
  // The ask is answered in the conversion's locale: a record without a
  // language of its own is read as English (nothing of it is stored).
  asked.set("nl_sentence_language", hostkit::Value(locale));
  const EnglishAskAnswer english = answer_english_ask ? answer_english_ask(asked) : answer_with_the_engine(asked);
  const SchemaGroups& groups = english.schema_groups;
  const std::vector<std::string> values = condition_values(data_substrate::parse_query_sections(rql));
  std::optional<std::string> why_not_stored = english.not_claimed;
  bool stored = false;
  for (const auto& sentence_schemas : groups) {
    for (const auto& schema_record : sentence_schemas) {
      const hostkit::Record& shown = stored ? NLAnswer_entity : asked;
      view_content += report_text(text_field(shown, "db_query_dialect")) + "<br><br>" +
                      report_text(text_field(shown, "db_query_string")) + "<br><br>";
      view_content += report_heading("Re-formated RQL as NL Sentence:") + report_text(nl_sentence_from_rql) + "<br><br>";
      view_content += account_sections(account);
      view_content += report_heading("SQL generated:");
      const std::string sql_command = schema_record.sentence_executable_command.value_or("");
      view_content += report_text(sql_command) + "<br><br>";
      view_content += report_text(schema_record.sentence_executable_command_type.value_or("None")) + "<br><br>";
      view_content += report_text(compat::py_str(schema_record.sentence_executable_command_any_clause_labels)) + "<br><br>";
      // Only a composed command is stored: an empty one would lock the record
      // out of every later conversion with nothing to run. A command that
      // lost a condition would answer another question than the RQL did.
      if (stored || sql_command.empty() || !detail::waits_for_conversion(NLAnswer_entity)) continue;
      if (!why_not_stored)
        if (const auto lost = lost_condition_value(values, schema_record))
          why_not_stored = "the command lost the condition on " + *lost;
      if (why_not_stored) continue;
      stored = detail::store_converted_query(
          session, NLAnswer_entity,
          {.nl_sentence = nl_sentence_from_rql, .former_query = rql, .query = sql_command, .dialect = "SQL"});
      if (!stored) return {std::move(NLAnswer_entity), std::string(kQueryStringAlreadyCreatedReport)};
    }
  }
  if (!stored && why_not_stored && !groups.empty())
    view_content += "<div>" + report_text(hostkit::_("Nothing was stored: the English ask was not answered as written"), false) +
                    ": " + report_text(*why_not_stored, false) + "</div><br>";
  return {std::move(NLAnswer_entity), view_content};
}

}  // namespace zembrota::rql_converter
