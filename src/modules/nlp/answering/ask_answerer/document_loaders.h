// The document corpus readers: each file or URL becomes documents (a text and
// its "source", the path or URL it was read from). Internal to ask_answerer.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zembrota::ask_answerer::detail {

struct Document {
  std::string page_content;
  std::map<std::string, std::string> metadata;  // "source" always
};

enum class LoaderKind { Pdf, Csv, Docx, Pptx, Xlsx, Markdown };

// The loader of a path or URL by its ending (compared lower-cased): ".pdf",
// ".csv", ".docx", ".pptx", ".xlsx", ".md"; none for anything else.
std::optional<LoaderKind> _loader_for(const std::string& path_or_url);
// The loader's kind name as the logs show it ("PyPDFLoader", "CSVLoader", ...).
std::string loader_name(LoaderKind kind);

// Reads one file; `source` goes into every document's metadata. Throws for a
// file it cannot read.
std::vector<Document> load_file(LoaderKind kind, const std::filesystem::path& file, const std::string& source);

// The files of the folders (walked recursively, each folder once by its text),
// loaded with their loaders; unsupported files and failing loaders logged.
std::vector<Document> load_documents(const std::vector<std::string>& directories);
// The URLs: those with a known ending fetched and loaded one by one, the
// others fetched together as web pages (their visible text).
std::vector<Document> load_documents_from_urls(const std::vector<std::string>& urls);

// The general process log of document ingestion ("info", "warning", "error").
void process_log(const std::string& level, const std::string& message);

}  // namespace zembrota::ask_answerer::detail
