// A PDF file's page texts through poppler: the entry of the PDF reader's
// library (pdf_pages.h).
#include "modules/nlp/answering/ask_answerer/pdf_pages.h"

#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-page.h>

#include <memory>
#include <stdexcept>

// C linkage keeps the symbol unmangled, so it can be found by name; it must stay equal to
// kPdfPagesEntry.
extern "C" void zembrota_pdf_pages(const std::filesystem::path& file,
                                   std::vector<zembrota::ask_answerer::detail::PdfPage>& pages) {
  std::unique_ptr<poppler::document> pdf(poppler::document::load_from_file(file.string()));
  if (!pdf || pdf->is_locked()) throw std::runtime_error("not a readable PDF file: " + file.filename().string());
  for (int i = 0; i < pdf->pages(); ++i) {
    std::unique_ptr<poppler::page> page(pdf->create_page(i));
    // A skipped page leaves a gap in the numbers: if page 1 of three fails, pages 0 and 2 are
    // returned.
    if (!page) continue;
    const poppler::byte_array bytes = page->text().to_utf8();
    pages.emplace_back(i, std::string(bytes.begin(), bytes.end()));
  }
}

// A lookup by name carries no type, so a changed signature is stopped here at compile time.
static_assert(std::is_same_v<decltype(zembrota_pdf_pages), zembrota::ask_answerer::detail::PdfPagesEntry>);
