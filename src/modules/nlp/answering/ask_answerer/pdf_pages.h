// The text of a PDF file's pages (internal to ask_answerer): the function
// kPdfPagesEntry of the library kPdfReaderLibrary (beside the NL module's),
// loaded the first time a process reads a PDF file (hostkit/plugins.h): the
// PDF library brings some twenty libraries of its own (fonts, images, NSS).
#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace zembrota::ask_answerer::detail {

inline constexpr const char* kPdfReaderLibrary = "libzembrota_pdf.so";
inline constexpr const char* kPdfPagesEntry = "zembrota_pdf_pages";
// A page's number (from 0) and its text in UTF-8.
using PdfPage = std::pair<int, std::string>;
// Sets `pages` to the readable pages of `file`, in order (a page the library
// cannot open is left out); throws std::runtime_error for a file that is not
// a readable, unlocked PDF file.
using PdfPagesEntry = void(const std::filesystem::path& file, std::vector<PdfPage>& pages);

}  // namespace zembrota::ask_answerer::detail
