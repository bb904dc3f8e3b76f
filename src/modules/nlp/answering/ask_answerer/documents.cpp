/*
 * Answers a request with the stored chunks that match it best, joined into one text; no answer is
 * composed from them here. A request reads the settings, opens the store or builds it under the
 * lock, and then searches it. Loading, splitting and embedding happen only when no complete store
 * exists, so later changes to folders or URLs do not reach a store already built. The agent tool
 * wraps this path and adds the source filter from the current document scope.
 */
#include "modules/nlp/answering/ask_answerer/documents.h"
#include "modules/nlp/base/similarity_core/text.h"

#include <filesystem>

#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/document_loaders.h"
#include "modules/nlp/answering/ask_answerer/document_store.h"
#include "modules/nlp/answering/ask_answerer/text_splitter.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::ask_answerer {
namespace {

namespace fs = std::filesystem;
using hostkit::pn_log;

const std::string kSeparator(67, '_');

// Gives the fallback both when there is no configuration and when reading the key throws, so
// callers need no checks of their own.
std::string setting(const std::shared_ptr<const data_substrate::Config>& config, const std::string& key,
                    const std::string& fallback) {
  try {
    return config ? config->get("documents", key, fallback) : fallback;
  } catch (const std::exception&) {
    return fallback;
  }
}

std::vector<std::string> source_urls(const std::string& setting_value) {
  std::string text = setting_value;
  // Line breaks count as commas, so a setting may list its URLs on one line or on several. Values
  // "a, b", an empty line and "c" give a, b and c.
  for (char& c : text)
    if (c == '\n') c = ',';
  std::vector<std::string> urls;
  std::size_t start = 0;
  // `<=` lets a text ending in a comma run once more with start at the end; that empty piece is
  // dropped and the missing comma ends the loop.
  while (start <= text.size()) {
    const std::size_t comma = text.find(',', start);
    std::string url = similarity_core::text::strip(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (!url.empty()) urls.push_back(std::move(url));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return urls;
}

std::string quoted_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", '" : "'") + items[i] + "'";
  return out + "]";
}

// The local sentence-embedding model, when the model cache holds one.
detail::ChunkEmbedder local_embedder() {
  return [](const std::vector<std::string>& texts) -> std::optional<encoder::EmbeddingMatrix> {
    // The model is asked for on each call. Without one, build stores no vectors and search falls
    // back to words, so documents stay searchable.
    auto model = similarity_core::_get_model();
    if (!model) return std::nullopt;
    return similarity_core::_encode(*model, texts);
  };
}

// To be called with the StoreBuildLock of `folder` held, as DocumentStore::build requires. It
// keeps no partial result: an exception leaves the folder without a finished store, and the next
// request tries again.
detail::DocumentStore build_store(const fs::path& folder, const std::vector<std::string>& folders,
                                  const std::vector<std::string>& urls, const detail::ChunkEmbedder& embedder) {
  pn_log(1, "Chroma DB does not exist. Creating a new one...");
  std::vector<detail::Document> documents = detail::load_documents(folders);
  std::vector<detail::Document> from_urls = detail::load_documents_from_urls(urls);
  documents.insert(documents.end(), from_urls.begin(), from_urls.end());
  pn_log(1, "Number of loaded documents: " + std::to_string(documents.size()));
  pn_log(1, "Document sources — local dirs: " + quoted_list(folders) + "; URLs: " + std::to_string(urls.size()));
  std::vector<detail::Chunk> chunks;
  for (const auto& document : documents) {
    const auto source = document.metadata.find("source");
    // Each chunk takes over the source of its document, the path or URL. Search compares this text
    // exactly, so a filter has to name sources in the same spelling.
    for (auto& text : detail::split_text(document.page_content))
      chunks.push_back({std::move(text), source == document.metadata.end() ? std::string() : source->second});
  }
  detail::process_log("info", "Number of chunks: " + std::to_string(chunks.size()));
  detail::DocumentStore store = detail::DocumentStore::build(folder, chunks, embedder);
  pn_log(1, "Vector store created and documents loaded. Document count: " + std::to_string(store.count()));
  return store;
}

}  // namespace

hostkit::ContextVar<DocumentScope>& _document_scope_urls_var() {
  // Created on the first call and shared from then on. The default, no value, means that no scope
  // is set.
  static hostkit::ContextVar<DocumentScope> var("zembrota_document_scope_urls", std::nullopt);
  return var;
}

bool documents_capability_is_available() { return true; }

// Only configuration errors are absorbed here. Exceptions from opening, locking, building or
// searching the store pass to the caller.
std::string _retrieve_document_chunks(const std::string& llm_request,
                                      const std::optional<std::vector<std::string>>& source_urls_filter, int k) {
  pn_log(1, "");
  pn_log(1, kSeparator);
  pn_log(1, {"Answering the ask with LLM using documents:", llm_request}, "GREEN");
  pn_log(1, kSeparator);
  pn_log(1, "");
  std::shared_ptr<const data_substrate::Config> config;
  // A failure leaves `config` null, and each setting below then takes its fallback.
  try {
    config = data_substrate::pn_obtain_config();
  } catch (const std::exception&) {
  }
  const std::vector<std::string> urls = source_urls(setting(config, "document_source_urls", ""));
  const std::string documents_dir = similarity_core::text::strip(setting(config, "documents_dir", "assets/documents/"));
  std::string persist_dir = similarity_core::text::strip(setting(config, "chroma_persist_dir", "./chroma_db"));
  // A blank setting would leave the store without a folder, so it falls back to the default. A
  // blank documents_dir, by contrast, just means that no such folder is read.
  if (persist_dir.empty()) persist_dir = "./chroma_db";
  std::vector<std::string> folders;
  if (!documents_dir.empty()) folders.push_back(documents_dir);
  const fs::path help = data_substrate::packaged_nlp_dir() / "config" / "help";
  std::error_code ec;
  // The packaged help texts join the corpus when their folder exists, unless the setting already
  // names it with exactly the same path.
  if (fs::is_directory(help, ec) && std::find(folders.begin(), folders.end(), help.string()) == folders.end())
    folders.push_back(help.string());

  const detail::ChunkEmbedder embedder = local_embedder();
  const fs::path folder(persist_dir);
  std::optional<detail::DocumentStore> store;
  // Checked first without the lock, so requests on a finished store do not wait for one another or
  // for a build.
  if (detail::store_is_complete(folder)) {
    pn_log(1, "Chroma DB already exists. Loading the existing vector store...");
    store = detail::DocumentStore::open(folder);
    pn_log(1, "Vector store loaded. Document count: " + std::to_string(store->count()));
  } else {
    // Held to the end of this branch, through the whole build, so that waiting requests find a
    // finished store when they get the lock.
    detail::StoreBuildLock lock(folder);
    // Another build may have finished while this one waited for the lock.
    if (detail::store_is_complete(folder)) {
      store = detail::DocumentStore::open(folder);
      pn_log(1, "Vector store loaded. Document count: " + std::to_string(store->count()));
    } else {
      store = build_store(folder, folders, urls, embedder);
    }
  }
  if (!store) return "Sorry, an error occurred and the document database could not be loaded or created.";
  std::optional<std::vector<std::string>> filter;
  // An empty list counts as no filter and the whole corpus is searched, the same rule that
  // DocumentStore::search follows.
  if (source_urls_filter && !source_urls_filter->empty()) filter = source_urls_filter;
  const std::vector<std::string> chunks = store->search(llm_request, filter, k, embedder);
  pn_log(1, "Number of search results: " + std::to_string(chunks.size()));
  if (chunks.empty()) return "Sorry, I couldn't find a relevant answer in the documents.";
  std::string out;
  // The chunks keep their ranking, best first, with one blank between them.
  for (const auto& chunk : chunks) out += (out.empty() ? "" : " ") + chunk;
  return out;
}

const agent_tool::AgentToolPtr& ask_asks_about_documents_to_llm() {
  // Built once, on the first call; the returned reference stays valid until the program ends.
  static const agent_tool::AgentToolPtr tool = std::make_shared<const agent_tool::AgentTool>(agent_tool::AgentTool{
      .name = "ask_asks_about_documents_to_llm",
      .description =
          "Provides functionality to ask asks about documents to a large language model (LLM).\n"
          "\n"
          "This tool facilitates interaction with a large language model by letting\n"
          "users pose asks about provided document data. It processes the user's\n"
          "input ask in context with the document and returns the response\n"
          "produced by the LLM. Its usage is intended for scenarios where document-specific\n"
          "ask answering is required.\n"
          "\n"
          "Always use this tool if the request asks to answer the ask based on our documents or our documents database.\n"
          "\n"
          "Input:\n"
          "- llm_request: a string containing the ask to be asked about the document data.\n"
          "\n"
          "Output:\n"
          "- answer_content: a string with the answer to the ask.\n"
          "\n"
          "llm_request: The request or ask to be posed to the LLM.\n"
          "\n"
          ":return: A response from the large language model based on the input asks\n"
          "         and provided document context.\n"
          ":rtype: str",
      .args_schema = agent_tool::text_arguments("ask_asks_about_documents_to_llm", {"llm_request"}),
      .return_direct = false,
      .run = [](const nlohmann::ordered_json& args) {
        const auto request = args.find("llm_request");
        // The scope is read when the tool runs, not when it is built, so each call sees the scope
        // of its own context.
        const DocumentScope scope = _document_scope_urls_var().get();
        std::optional<std::vector<std::string>> filter;
        if (scope) filter = std::vector<std::string>(scope->begin(), scope->end());
        // A missing or non-text request becomes an empty string instead of an error. The number of
        // chunks is left to the function's declared default.
        return compat::PyValue::str(_retrieve_document_chunks(
            request != args.end() && request->is_string() ? request->get<std::string>() : std::string(), filter));
      }});
  return tool;
}

}  // namespace zembrota::ask_answerer
