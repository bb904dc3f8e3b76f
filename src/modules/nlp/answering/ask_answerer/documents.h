// Retrieval from the organisation's documents: the files of the configured
// folder, the packaged user guide and the configured URLs, cut into
// overlapping chunks and kept in a persistent store ([documents]
// chroma_persist_dir), built by the first search that finds none. A request
// returns its best chunks joined into one text: grounding for an LLM that the
// caller runs (direct answers put it in their prompt; agents get it from the
// tool ask_asks_about_documents_to_llm).
//
// Chunks are matched by cosine similarity when a sentence-embedding model is
// in the local model cache, and by BM25 over a full-text index otherwise; no
// document or request leaves the machine to be embedded.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "hostkit/context.h"
#include "modules/nlp/nlp_agentic_logic/agent_tool/agent_tool.h"

namespace zembrota::ask_answerer {

using DocumentScope = std::optional<std::set<std::string>>;

// "zembrota_document_scope_urls": the current chat's document URLs (none or
// empty: no restriction), set by the agent tool assembly.
hostkit::ContextVar<DocumentScope>& _document_scope_urls_var();

// The k best chunks for the request joined by single blanks; with a non-empty
// filter, only chunks of documents read from those URLs. Fixed texts when the
// store cannot be had or nothing matches. Failures of the loaders' components,
// the store or the search reach the caller.
std::string _retrieve_document_chunks(const std::string& llm_request,
                                      const std::optional<std::vector<std::string>>& source_urls_filter = std::nullopt,
                                      int k = 5);

// The agent tool over _retrieve_document_chunks with the current document scope.
const agent_tool::AgentToolPtr& ask_asks_about_documents_to_llm();

// Whether documents can be offered: the PDF reader and the store are built
// in, so always true.
bool documents_capability_is_available();

}  // namespace zembrota::ask_answerer
