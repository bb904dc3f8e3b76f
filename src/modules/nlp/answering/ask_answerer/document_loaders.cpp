/*
 * Turns files and URLs into documents, with the reader chosen by the ending of the path or URL.
 * Folders are first walked into a queue and then loaded file by file. URLs with a known ending are
 * downloaded to a temporary file and go through the same load_file, while other URLs are read as
 * web pages. Parsers for PDF, office and markup formats are fetched by entry name from libraries.
 * Load errors derived from std::exception are logged and the item left out, so callers receive
 * what could be read.
 */
#include "modules/nlp/answering/ask_answerer/document_loaders.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <memory>
#include <sstream>

#include "hostkit/log.h"
#include "modules/nlp/answering/ask_answerer/markup_text.h"
#include "modules/nlp/answering/ask_answerer/office_parts.h"
#include "modules/nlp/answering/ask_answerer/pdf_pages.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/platform/archive_library.h"
#include "modules/nlp/platform/compat_csv.h"
#include "modules/nlp/platform/markup_library.h"
#include "modules/nlp/platform/module_libraries.h"

namespace zembrota::ask_answerer::detail {
namespace {

namespace fs = std::filesystem;
namespace pc = provider_catalog;

constexpr std::chrono::milliseconds kFetchTimeout{30000};

std::string lower(std::string text) {
  // The parameter is unsigned because std::tolower is undefined for negative values, which a plain
  // char can hold for non-ASCII bytes.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string read_bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + file.string());
  std::stringstream out;
  // For an empty file this sets the failbit of `out`, but str() still returns an empty string, so
  // only a file that cannot be opened throws.
  out << in.rdbuf();
  return out.str();
}

// ---- PDF: one document per page.
std::vector<Document> load_pdf(const fs::path& file, const std::string& source) {
  std::vector<PdfPage> pages;
  platform::module_library_function<PdfPagesEntry>(kPdfReaderLibrary, kPdfPagesEntry)(file, pages);
  std::vector<Document> docs;
  // The texts are moved out of `pages`, which is not used again. The page number is stored as text
  // because metadata holds only strings.
  for (auto& [number, text] : pages)
    docs.push_back({std::move(text), {{"source", source}, {"page", std::to_string(number)}}});
  return docs;
}

// ---- CSV: one document per row, "column: value" lines; empty lines are no rows.
std::vector<std::vector<std::string>> csv_rows(const std::string& text) {
  std::vector<std::vector<std::string>> rows = compat::csv_rows(text);
  std::erase_if(rows, [](const std::vector<std::string>& row) { return row.empty(); });
  return rows;
}

std::vector<Document> load_csv(const fs::path& file, const std::string& source) {
  std::string text = read_bytes(file);
  // A UTF-8 byte order mark would otherwise become part of the first column's name.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  const auto rows = csv_rows(text);
  std::vector<Document> docs;
  if (rows.empty()) return docs;
  const auto& header = rows[0];
  // Row 0 is the header, and "row" counts the data rows from 0, so r = 1 is stored as "0".
  for (std::size_t r = 1; r < rows.size(); ++r) {
    std::string content;
    // The header decides the lines: a short row gets empty values and fields beyond the header are
    // dropped. With the columns a and b, a row holding only 1 gives "a: 1" and then "b: ".
    for (std::size_t c = 0; c < header.size(); ++c)
      content += (c ? "\n" : "") + header[c] + ": " + (c < rows[r].size() ? rows[r][c] : std::string());
    docs.push_back({content, {{"source", source}, {"row", std::to_string(r - 1)}}});
  }
  return docs;
}

// ---- Office files: the XML parts of a zip archive (office_parts.h).
std::map<std::string, std::string> zip_parts(const fs::path& file, const std::function<bool(const std::string&)>& wanted) {
  std::map<std::string, std::string> parts;
  platform::module_library_function<OfficePartsEntry>(platform::kArchiveLibrary, kOfficePartsEntry)(file, wanted, parts);
  return parts;
}

template <class F>
F* markup_function(const char* entry) {
  return platform::module_library_function<F>(platform::kMarkupLibrary, entry);
}

// The text of the elements named `text_element`, a line break after each
// element named `break_element`, in document order.
std::string xml_text(const std::string& xml, const char* text_element, const char* break_element) {
  std::string text;
  markup_function<XmlElementTextEntry>(kXmlElementTextEntry)(xml, text_element, break_element, text);
  return text;
}

// Joins all digits of the name into one number: "ppt/slides/slide12.xml" gives 12, a name without
// digits 0. Keeping at most nine digits holds the result below the limit of a 32-bit int, so
// std::stoi cannot overflow.
int part_number(const std::string& name) {
  std::string digits;
  for (char c : name)
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
  return digits.empty() ? 0 : std::stoi(digits.substr(0, 9));
}

std::vector<Document> load_docx(const fs::path& file, const std::string& source) {
  auto parts = zip_parts(file, [](const std::string& n) { return n == "word/document.xml"; });
  // The check has to come before operator[], which would insert an empty part for a missing name
  // and so hide the failure.
  if (!parts.count("word/document.xml")) throw std::runtime_error("no document part in " + file.filename().string());
  return {{xml_text(parts["word/document.xml"], "t", "p"), {{"source", source}}}};
}

std::vector<Document> load_pptx(const fs::path& file, const std::string& source) {
  auto parts = zip_parts(file, [](const std::string& n) {
    // 11 is the length of "ppt/slides/"; a slash after it means a subfolder, whose parts are not
    // slides.
    return n.rfind("ppt/slides/slide", 0) == 0 && n.ends_with(".xml") && n.find('/', 11) == std::string::npos;
  });
  std::vector<std::pair<int, std::string>> slides;
  for (const auto& [name, xml] : parts) slides.emplace_back(part_number(name), xml);
  // The map orders names as text, which puts slide10 before slide2. Sorting on the number restores
  // the order of the part numbers.
  std::sort(slides.begin(), slides.end());
  std::string text;
  for (const auto& [n, xml] : slides) text += xml_text(xml, "t", "p") + "\n";
  return {{text, {{"source", source}}}};
}

std::vector<Document> load_xlsx(const fs::path& file, const std::string& source) {
  auto parts = zip_parts(file, [](const std::string& n) {
    return n == "xl/sharedStrings.xml" || (n.rfind("xl/worksheets/sheet", 0) == 0 && n.ends_with(".xml"));
  });
  std::vector<std::string> shared;
  if (parts.count("xl/sharedStrings.xml")) {
    std::istringstream lines(xml_text(parts["xl/sharedStrings.xml"], "t", "si"));
    // An empty line is kept as an empty entry, because worksheet cells refer to shared strings by
    // position and a dropped entry would shift all later ones.
    for (std::string line; std::getline(lines, line);) shared.push_back(line);
  }
  std::vector<std::pair<int, std::string>> sheets;
  for (const auto& [name, xml] : parts)
    if (name != "xl/sharedStrings.xml") sheets.emplace_back(part_number(name), xml);
  // Sheets follow the number in their part name, as slides do, and their text ends up in one
  // document for the whole workbook.
  std::sort(sheets.begin(), sheets.end());
  std::string text;
  for (const auto& [n, xml] : sheets) markup_function<WorksheetTextEntry>(kWorksheetTextEntry)(xml, shared, text);
  return {{text, {{"source", source}}}};
}

// ---- Web pages: the visible text of the HTML.
std::string html_text(const std::string& html) {
  std::string out;
  markup_function<HtmlTextEntry>(kHtmlTextEntry)(html, out);
  // Runs of blank lines and blanks folded.
  std::string folded;
  // Blanks and line breaks are only noted here and written when the next visible character
  // arrives, so trailing ones vanish. "a  b \n\n\n c" becomes "a b\n\nc": the two blanks fold to
  // one, the three breaks to two, and the blank before "c" gives way to the breaks.
  int newlines = 0;
  bool blank = false;
  for (char c : out) {
    if (c == '\n') {
      ++newlines;
      blank = false;
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      blank = true;
      continue;
    }
    // Line breaks win over blanks. Blanks at the very start are dropped, whereas line breaks there
    // are kept in folded form.
    if (newlines) folded += newlines > 1 ? "\n\n" : "\n";
    else if (blank && !folded.empty()) folded += ' ';
    newlines = 0;
    blank = false;
    folded += c;
  }
  return folded;
}

std::string fetch(const std::string& url) {
  pc::HttpResponse response = pc::send_http({.method = "GET", .url = url}, kFetchTimeout, kFetchTimeout);
  // Any status outside 200 to 299 throws, so the body of an error page is not loaded as a
  // document. Callers catch this and log it.
  if (response.status < 200 || response.status > 299)
    throw std::runtime_error("HTTP " + std::to_string(response.status) + " from " + pc::url_without_query(url));
  return response.body;
}

std::string quoted_list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", '" : "'") + items[i] + "'";
  return out + "]";
}

}  // namespace

// Any level other than "error" and "warning" is written as INFO, with 2 instead of 1 as the first
// argument of pn_log.
void process_log(const std::string& level, const std::string& message) {
  if (level == "error")
    hostkit::pn_log(1, "ERROR: " + message, "RED");
  else if (level == "warning")
    hostkit::pn_log(1, "WARNING: " + message, "YELLOW");
  else
    hostkit::pn_log(2, "INFO: " + message);
}

std::optional<LoaderKind> _loader_for(const std::string& path_or_url) {
  // The ending is that of the whole string, query included: "report.pdf?v=2" has no loader here,
  // and load_documents_from_urls then takes it as a web page.
  const std::string name = lower(path_or_url);
  if (name.ends_with(".pdf")) return LoaderKind::Pdf;
  if (name.ends_with(".csv")) return LoaderKind::Csv;
  if (name.ends_with(".docx")) return LoaderKind::Docx;
  if (name.ends_with(".pptx")) return LoaderKind::Pptx;
  if (name.ends_with(".xlsx")) return LoaderKind::Xlsx;
  if (name.ends_with(".md")) return LoaderKind::Markdown;
  return std::nullopt;
}

std::string loader_name(LoaderKind kind) {
  switch (kind) {
    case LoaderKind::Pdf: return "PyPDFLoader";
    case LoaderKind::Csv: return "CSVLoader";
    case LoaderKind::Docx: return "UnstructuredWordDocumentLoader";
    case LoaderKind::Pptx: return "UnstructuredPowerPointLoader";
    case LoaderKind::Xlsx: return "UnstructuredExcelLoader";
    case LoaderKind::Markdown: return "UnstructuredMarkdownLoader";
  }
  return "loader";
}

// `file` is where the bytes are read and `source` what the documents name as their origin. They
// differ for downloads, which are read from a temporary file but keep their URL.
std::vector<Document> load_file(LoaderKind kind, const fs::path& file, const std::string& source) {
  switch (kind) {
    case LoaderKind::Pdf: return load_pdf(file, source);
    case LoaderKind::Csv: return load_csv(file, source);
    case LoaderKind::Docx: return load_docx(file, source);
    case LoaderKind::Pptx: return load_pptx(file, source);
    case LoaderKind::Xlsx: return load_xlsx(file, source);
    case LoaderKind::Markdown: return {{read_bytes(file), {{"source", source}}}};
  }
  return {};
}

std::vector<Document> load_documents(const std::vector<std::string>& directories) {
  std::vector<std::pair<LoaderKind, std::string>> queue;
  for (const std::string& directory : directories) {
    std::error_code ec;
    // A missing folder, or a path that is not a folder, is passed over without a log entry.
    if (directory.empty() || !fs::is_directory(directory, ec)) continue;
    // The error_code forms keep the walk from throwing. When a step fails, the walk of this folder
    // ends, and files queued so far are still loaded.
    for (auto it = fs::recursive_directory_iterator(directory, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      // The path starts with the folder as the caller wrote it, and it serves both to open the
      // file and as its source: "assets/documents/" with a/b.pdf below it gives
      // "assets/documents/a/b.pdf".
      const std::string path = (fs::path(directory) / fs::relative(it->path(), directory, ec)).string();
      if (auto kind = _loader_for(path))
        queue.emplace_back(*kind, path);
      else
        process_log("warning", "Skipping unsupported file type: " + path);
    }
  }
  std::vector<Document> documents;
  for (const auto& [kind, path] : queue) {
    // The try is inside the loop so that one unreadable file costs only its own documents.
    try {
      std::vector<Document> loaded = load_file(kind, path, path);
      process_log("info", "Loaded " + std::to_string(loaded.size()) + " pages from " + loader_name(kind));
      documents.insert(documents.end(), loaded.begin(), loaded.end());
    } catch (const std::exception& e) {
      process_log("error", "Error loading document with " + loader_name(kind) + ": " + e.what());
    }
  }
  return documents;
}

std::vector<Document> load_documents_from_urls(const std::vector<std::string>& urls) {
  std::vector<Document> documents;
  std::vector<std::string> web_pages;
  for (const std::string& url : urls) {
    const auto kind = _loader_for(url);
    if (!kind) {
      web_pages.push_back(url);
      continue;
    }
    try {
      static std::atomic<unsigned> counter{0};
      // The process id separates the names of running processes, and the atomic counter those of
      // calls and threads within this one. Without both, parallel downloads could write to the
      // same file.
      const fs::path file = fs::temp_directory_path() / ("zembrota-url-" + std::to_string(::getpid()) + "-" +
                                                          std::to_string(counter++) +
                                                          fs::path(pc::url_without_query(url)).extension().string());
      {
        // The inner block closes the stream, which flushes it; load_file would otherwise open a
        // file whose last bytes may still sit in the buffer.
        std::ofstream out(file, std::ios::binary);
        out << fetch(url);
      }
      std::vector<Document> loaded;
      // A failing load must still delete the temporary file, so the exception is caught here, then
      // passed on to the outer handler that logs it.
      try {
        loaded = load_file(*kind, file, url);
      } catch (...) {
        fs::remove(file);
        throw;
      }
      fs::remove(file);
      process_log("info", "Loaded " + std::to_string(loaded.size()) + " docs from URL " + url);
      documents.insert(documents.end(), loaded.begin(), loaded.end());
    } catch (const std::exception& e) {
      process_log("error", "Error loading document from URL " + url + ": " + e.what());
    }
  }
  if (web_pages.empty()) return documents;
  try {
    // Pages are gathered apart and appended only after all have been read. One failing page
    // therefore leaves out the whole group, with a single log entry, while documents loaded above
    // are kept.
    std::vector<Document> pages;
    for (const std::string& url : web_pages) pages.push_back({html_text(fetch(url)), {{"source", url}}});
    process_log("info", "Loaded " + std::to_string(pages.size()) + " docs from " + std::to_string(web_pages.size()) +
                            " web page URL(s)");
    documents.insert(documents.end(), pages.begin(), pages.end());
  } catch (const std::exception& e) {
    process_log("error", "Error loading web-page URLs " + quoted_list(web_pages) + ": " + e.what());
  }
  return documents;
}

}  // namespace zembrota::ask_answerer::detail
