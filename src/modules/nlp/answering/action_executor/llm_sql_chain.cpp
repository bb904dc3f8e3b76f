/*
 * Answers a question with two model calls and one database read between them. LlmSqlChain::invoke
 * describes the schema to the model, extracts a query from its reply, has that query checked, runs
 * it under a row limit and time-out, and sends the rows back to be phrased. The check must stay
 * between extraction and execution, since the query text comes from the model.
 * pn_connect_llm_to_db builds the chain even when no client can be had, and that shows only when
 * invoke is called.
 */
#include "modules/nlp/answering/action_executor/llm_sql_chain.h"

#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/platform/data_substrate/connections.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/read_statements.h"

namespace zembrota::action_executor {
namespace {

namespace pc = provider_catalog;
// Used twice: as the row limit of the read and as the cut in rows_text.
constexpr long long kRowsShownToTheModel = 50;

// A missing column and a cell that is not text both give the empty string, which callers treat as
// "no name here". The row must exist.
std::string chain_text_cell(const Frame& f, std::size_t row, const char* column) {
  if (!f.has_column(column)) return {};
  const hostkit::Value& v = f.at(row, column);
  return v.is_text() ? v.as_text() : std::string();
}

// "table(column, column, ...)" per entity type, with the names the database uses.
std::string schema_text(const schema_loader::DataSchema& schema) {
  std::string out;
  const Frame& types = schema.entity_types;
  const Frame& attributes = schema.entity_attributes;
  // A type "hall" stored as "halls", with attributes "seats" (stored as "seat_count") and "city"
  // (no database name), gives the line "halls(seat_count, city)". A type without attributes gives
  // empty parentheses.
  for (std::size_t t = 0; t < types.rows(); ++t) {
    const std::string type = chain_text_cell(types, t, schema_loader::col::ENTITY_TYPE_NAME);
    std::string table = chain_text_cell(types, t, schema_loader::col::ENTITY_TYPE_DB_NAME);
    out += (table.empty() ? type : table) + "(";
    bool first = true;
    for (std::size_t a = 0; a < attributes.rows(); ++a) {
      // Attributes are matched by the schema's type name, not the table name, so a type whose
      // table is named differently still gets its columns.
      if (chain_text_cell(attributes, a, schema_loader::col::ENTITY_TYPE_NAME) != type) continue;
      std::string column = chain_text_cell(attributes, a, schema_loader::col::ENTITY_ATTR_DB_NAME);
      if (column.empty()) column = chain_text_cell(attributes, a, schema_loader::col::ENTITY_ATTR_NAME);
      out += (first ? "" : ", ") + column;
      first = false;
    }
    out += ")\n";
  }
  return out;
}

// Only words the prompt; the check of the query uses dialect_of instead.
std::string server_type(const data_substrate::DbConnector& c) {
  const hostkit::Value& v = c.get("database_server_type");
  return v.is_text() && !v.as_text().empty() ? v.as_text() : std::string("SQL");
}

// The connector's dialect; none (read under every dialect's rules) when its
// engine cannot be made.
std::string dialect_of(const data_substrate::DbConnector& connector) {
  try {
    return data_substrate::pn_obtain_db(&connector)->dialect();
  } catch (const std::exception&) {
    return {};
  }
}

std::string rows_text(const Frame& rows) {
  return compat::json_dumps(rows.head(static_cast<std::size_t>(kRowsShownToTheModel)).to_records());
}

}  // namespace

std::string query_of_model_reply(const std::string& reply) {
  std::string text = reply;
  // For "```sql\nSELECT 1\n```" the line break is at 6 and the closing fence at 16, so the 9
  // characters from 7 are kept and the language tag is dropped. Without a line break after the
  // opening fence, or without a closing one, the whole reply is kept, fence marks included.
  if (auto open = text.find("```"); open != std::string::npos) {
    auto body = text.find('\n', open);
    auto close = body == std::string::npos ? std::string::npos : text.find("```", body);
    if (close != std::string::npos) text = text.substr(body + 1, close - body - 1);
  }
  const auto first = text.find_first_not_of(" \t\r\n");
  // A blank reply gives an empty query; past this test the search for the last character is sure
  // to find one.
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

LlmSqlChain::LlmSqlChain(data_substrate::DbConnector connector, std::shared_ptr<const schema_loader::DataSchema> schema,
                         pc::LlmClientPtr client)
    : connector_(std::move(connector)), schema_(std::move(schema)), client_(std::move(client)) {}

nlohmann::ordered_json LlmSqlChain::invoke(const std::string& ask) const {
  if (!client_) throw LlmSqlChainError(kNoLanguageModelText);
  const std::string tables = schema_ ? schema_text(*schema_) : std::string();
  const pc::ChatReply written = client_->invoke({
      pc::ChatMessage::system("You write one read-only SQL query (" + server_type(connector_) +
                              " dialect) that answers the user's question over these tables:\n" + tables +
                              "Reply with the query only."),
      pc::ChatMessage::human(ask),
  });
  // Stored before the check, so last_query() also shows a query that was refused or failed. This
  // const method changes the member on each call, so calls on one chain must not overlap.
  last_query_ = query_of_model_reply(written.content);
  hostkit::pn_log(2, {"LLM SQL chain query:", last_query_});
  // The model reads what asks are answered over there, and nothing else: the
  // rule a stored statement runs again under.
  const std::vector<std::string> readable = schema_ ? schema_loader::answering_table_names(*schema_)
                                                    : std::vector<std::string>{};
  // A refusal ends the invocation before the database runs anything.
  if (auto refusal = data_substrate::refused_stored_read(last_query_, dialect_of(connector_), readable))
    throw LlmSqlChainError("the model's query was refused: " + *refusal);
  // At most the rows the model is shown are read, under the statement time-out.
  auto result = data_substrate::pn_execute_sql(
      last_query_, {.results_row_limit = kRowsShownToTheModel, .readable_df_values_with_entity_names = false,
                    .DbConnector_entity = &connector_, .timeout_ms = data_substrate::pn_statement_timeout_ms()});
  // The message is fixed and leaves out the result's own error, because the text of an
  // LlmSqlChainError may be shown to users.
  if (!result.success) throw LlmSqlChainError("the model's query could not be run on the database (it failed or ran past its time-out)");
  // The message list starts afresh, so the question and query are repeated beside the rows. A
  // successful query without rows is phrased too.
  const pc::ChatReply phrased = client_->invoke({
      pc::ChatMessage::system("Answer the user's question in one or two sentences from the rows of this query result."),
      pc::ChatMessage::human("Question: " + ask + "\nQuery: " + last_query_ + "\nRows: " + rows_text(result.df())),
  });
  return nlohmann::ordered_json{{"result", phrased.content}};
}

std::pair<std::shared_ptr<LlmSqlChain>, std::string> pn_connect_llm_to_db(
    const data_substrate::DbConnector& DbConnector_entity, std::shared_ptr<const schema_loader::DataSchema> schema,
    const ConnectLlmOptions& options) {
  pc::LlmClientPtr client;
  // A client that is given but null counts as a choice: the configured one is not looked up, and
  // invoke will throw.
  if (options.client) {
    client = *options.client;
  } else {
    try {
      client = obtain_chat_llm().client;
    } catch (const std::exception& e) {
      // The failure is only logged; the chain is still returned, with a null client.
      hostkit::pn_log(options.log_level, {"pn_connect_llm_to_db: no chat model:", e.what()});
    }
  }
  return {std::make_shared<LlmSqlChain>(DbConnector_entity, std::move(schema), std::move(client)), "{ask}"};
}

}  // namespace zembrota::action_executor
