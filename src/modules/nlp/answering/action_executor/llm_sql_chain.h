// The language-model chain of the connect action: the model reads the
// connector's schema and the ask and writes one query; the query runs on that
// connector (one read statement over the schema's answering tables only, on a
// read-only connection, whatever the model wrote); the model then phrases the
// rows as the answer.
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/platform/data_substrate/connectors.h"

namespace zembrota::action_executor {

// A chain invocation that could not answer; the text is safe to show (no
// driver error, no credential).
class LlmSqlChainError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

inline constexpr const char* kNoLanguageModelText = "no language model is configured";

class LlmSqlChain {
 public:
  // `client` null: every invocation fails with kNoLanguageModelText.
  LlmSqlChain(data_substrate::DbConnector connector, std::shared_ptr<const schema_loader::DataSchema> schema,
              provider_catalog::LlmClientPtr client);
  // {"result": the answer}; throws LlmSqlChainError, or the client's LlmError.
  nlohmann::ordered_json invoke(const std::string& ask) const;
  // The query the model wrote last (for the log and tests).
  const std::string& last_query() const { return last_query_; }

 private:
  data_substrate::DbConnector connector_;
  std::shared_ptr<const schema_loader::DataSchema> schema_;
  provider_catalog::LlmClientPtr client_;
  mutable std::string last_query_;
};

struct ConnectLlmOptions {
  int log_level = 2;
  // The model to ask; none: the configured chat client (none when the
  // settings name no usable one).
  std::optional<provider_catalog::LlmClientPtr> client = std::nullopt;
};

// The chain over `DbConnector_entity` and its reflected schema, with the
// prompt template "{ask}" (the chain carries its own instructions).
std::pair<std::shared_ptr<LlmSqlChain>, std::string> pn_connect_llm_to_db(
    const data_substrate::DbConnector& DbConnector_entity, std::shared_ptr<const schema_loader::DataSchema> schema,
    const ConnectLlmOptions& options = {});

// The query inside a model's reply: the first fenced block when there is
// one, else the whole reply, trimmed.
std::string query_of_model_reply(const std::string& reply);

}  // namespace zembrota::action_executor
