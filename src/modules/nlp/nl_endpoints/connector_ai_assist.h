// The AI-assisted proposal for a connector's schema enrichment file: the
// chat model is asked, through a structured answer of four records, for the
// entries an administrator describes in words, grounded in the names of the
// connector's live schema; the route answers the proposal and what the file
// would hold after it, and writes nothing.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "modules/nlp/base/provider_catalog/llm_client.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::nl_endpoints {

// The longest prompt an AI route takes, in characters.
inline constexpr std::size_t kMaxPromptCharacters = 4000;

// The "prompt" of an AI assist body, stripped. Throws HttpError 422 when it is not text or
// longer than kMaxPromptCharacters, 400 "prompt is required" when it is empty.
std::string ai_assist_prompt(const nlohmann::ordered_json& body);

// The system message of the proposal: the file key, the schema's tables with
// their columns, the file's current content.
std::string schema_overrides_system_message(const std::string& file_key, const std::string& grounding,
                                            const nlohmann::ordered_json& current);

// {"assistant_message", "proposed", "merged_preview"} for `prompt`. Throws
// HttpError: 502 "AI assist failed: ..." when the model fails or its answer
// does not fit the records, 400 when the proposal is not of the file's shape.
nlohmann::ordered_json propose_schema_overrides(const provider_catalog::LlmClient& llm, const std::string& file_key,
                                                const schema_loader::DataSchema& schema, const std::string& prompt);

}  // namespace zembrota::nl_endpoints
