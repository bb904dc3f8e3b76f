// The RQL to SQL conversion entry: the gate, one conversion by the chosen
// method, the store, and the HTML report. Every text of the record and of the
// conversion enters the report escaped.
#include "hostkit/nl_models.h"
#include "modules/nlp/nlp_chat_logic/ask_answerer/entry.h"
#include "modules/nlp/nlp_chat_logic/schema_loader/host_schema.h"
#include "modules/nlp/platform/compat.h"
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

SchemaGroups answer_with_the_engine(const hostkit::Record& NLAnswer_entity) {
  ask_answerer::AnsweringEntryOptions options;
  options.execute_pn_commands = false;
  options.reuse_existing_db_query_sentences = false;
  const ask_answerer::AnsweringResult result =
      ask_answerer::parse_and_execute_actions_for_all_sentences(nullptr, NLAnswer_entity, std::move(options));
  return result.SRO_sentence_schemas_in_all_ask_sentences ? *result.SRO_sentence_schemas_in_all_ask_sentences
                                                          : SchemaGroups{};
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
  // composed for it is stored.
  hostkit::Record asked = NLAnswer_entity;
  asked.set("nl_sentence", hostkit::Value(nl_sentence_from_rql));
  const SchemaGroups groups = answer_english_ask ? answer_english_ask(asked) : answer_with_the_engine(asked);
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
      // out of every later conversion with nothing to run.
      if (!stored && !sql_command.empty() && detail::waits_for_conversion(NLAnswer_entity)) {
        stored = detail::store_converted_query(
            session, NLAnswer_entity,
            {.nl_sentence = nl_sentence_from_rql, .former_query = rql, .query = sql_command, .dialect = "SQL"});
        if (!stored) return {std::move(NLAnswer_entity), std::string(kQueryStringAlreadyCreatedReport)};
      }
    }
  }
  return {std::move(NLAnswer_entity), view_content};
}

}  // namespace zembrota::rql_converter
