// Document retrieval over a fixture corpus written by the test: a PDF, a CSV,
// Office files zipped here, Markdown and a page served locally; BM25 by
// default, cosine with an embedding model (a fake one here), scoped searches,
// and a store that is built once, completely, or built again.
#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "modules/nlp/answering/ask_answerer/document_loaders.h"
#include "modules/nlp/answering/ask_answerer/document_store.h"
#include "modules/nlp/answering/ask_answerer/documents.h"
#include "modules/nlp/answering/ask_answerer/text_splitter.h"
#include "modules/nlp/base/similarity_core/embedding_service.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "support/log_capture.h"
#include "support/scripted_llm_server.h"
#include "support/test_support.h"

namespace aa = zembrota::ask_answerer;
namespace fs = std::filesystem;

namespace {

// A one-page PDF showing `text` in Helvetica, with a correct cross-reference table.
std::string pdf_with_text(const std::string& text) {
  // The text goes into a PDF string literal unescaped, so it must not contain a backslash or an
  // unbalanced parenthesis.
  const std::string stream = "BT /F1 12 Tf 72 720 Td (" + text + ") Tj ET";
  // The position in this list is the object's number less one, and references such as "4 0 R"
  // depend on it. Inserting or moving an object means renumbering them. The stream's length
  // excludes the line breaks around it.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
  std::string pdf = "%PDF-1.4\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before the object is appended, because the cross-reference table needs
    // the position of its first byte.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = pdf.size();
  // The count is 6 for five objects, since the table starts with the entry of the free object 0.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[32];
    // Each entry has to be exactly 20 bytes: ten digits, a blank, five digits, a blank, the letter
    // n, a blank and the line break. Readers compute the position of an entry from this width.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // The number after startxref is the position of the word xref, from where a reader finds
  // everything else.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) +
         "\n%%EOF\n";
  return pdf;
}

// A zip archive of the given members.
void write_zip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& members) {
  // libarchive wants this order: the format is set before the file is opened, and the header of a
  // member is written before its data.
  archive* zip = archive_write_new();
  archive_write_set_format_zip(zip);
  archive_write_open_filename(zip, file.c_str());
  for (const auto& [name, data] : members) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    // The size has to be known when the header is written, so it is set before that.
    archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_write_header(zip, entry);
    archive_write_data(zip, data.data(), data.size());
    archive_entry_free(entry);
  }
  archive_write_close(zip);
  // Closing writes the zip's central directory; freeing releases the handle afterwards.
  archive_write_free(zip);
}

const char* const kWordNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";

// Each file has a sentence or a value found in no other file written here, so a search can tell
// which loader produced the chunk.
void write_corpus(const testsupport::TempDir& dir) {
  dir.write("docs/handbook.pdf", pdf_with_text("Refunds are paid within fourteen days of the return."));
  // The comma inside the quoted field must not split it: the expected chunk reads "item: Bolt,
  // steel".
  dir.write("docs/prices.csv", "item,price\n\"Bolt, steel\",0.50\nNut,0.25\n");
  dir.write("docs/notes.md", "# Shipping\n\nParcels leave the warehouse every Tuesday.");
  dir.write("docs/ignored.txt", "plain text files are not part of the corpus");
  // The sentence is split over two runs, as word processors do in practice. The reader has to join
  // them without a break to give "by the team manager."
  write_zip(dir.path() / "docs/policy.docx",
            {{"[Content_Types].xml", "<Types/>"},
             {"word/document.xml", std::string("<w:document xmlns:w=\"") + kWordNs +
                                       "\"><w:body><w:p><w:r><w:t>Holidays need approval by the </w:t></w:r>"
                                       "<w:r><w:t>team manager.</w:t></w:r></w:p></w:body></w:document>"}});
  // Cells marked t="s" hold an index into the shared strings, so 0 stands for Budget and 1 for
  // Marketing. The unmarked cell holds its number directly, 125000.
  write_zip(dir.path() / "docs/plan.xlsx",
            {{"xl/sharedStrings.xml", "<sst><si><t>Budget</t></si><si><t>Marketing</t></si></sst>"},
             {"xl/worksheets/sheet1.xml",
              "<worksheet><sheetData><row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>1</v></c></row>"
              "<row><c><v>125000</v></c></row></sheetData></worksheet>"}});
  // The second slide is written into the archive first, so the expected order shows that slides
  // are sorted and not read in archive order.
  write_zip(dir.path() / "docs/deck.pptx",
            {{"ppt/slides/slide2.xml", "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><a:p><a:t>Second slide on churn</a:t></a:p></p:sld>"},
             {"ppt/slides/slide1.xml", "<p:sld xmlns:p=\"p\" xmlns:a=\"a\"><a:p><a:t>First slide on growth</a:t></a:p></p:sld>"}});
  // The header looks right but nothing follows that a PDF reader can use. Its failure must not
  // keep the other files out of the store.
  dir.write("docs/broken.pdf", "%PDF-1.4 this is not a PDF");
}

// The members are built in this order and destroyed in reverse: the working directory is changed
// only once the folder exists, and is given up before the folder goes.
class Documents : public ::testing::Test {
 protected:
  testsupport::TempDir dir;
  testsupport::ScopedCwd cwd{dir.path()};
  testsupport::ScriptedLlmServer web;
  void SetUp() override {
    write_corpus(dir);
    // The script element holds words that are searched for later, to show that code in a page is
    // not taken as its text.
    web.script("/faq.html", {{.body = "<html><head><title>FAQ</title><script>var hidden = 'never indexed';</script></head>"
                                      "<body><h1>Warranty</h1><p>Every pump has a warranty of two years.</p></body></html>",
                              .content_type = "text/html"}});
    web.script("/manual.pdf", {{.body = pdf_with_text("The pump pressure must stay below six bar."),
                                .content_type = "application/pdf"}});
    // The list is untidy on purpose: a continued line, blanks around the commas and empty items.
    // It still has to yield two URLs.
    settings("docs", web.base_url() + "/faq.html,\n " + web.base_url() + "/manual.pdf , ,");
  }
  // The model provider, the embedding service and the cached configuration belong to the process,
  // not to the fixture, so they would carry over into later tests.
  void TearDown() override {
    zembrota::similarity_core::testing::set_model_provider({});
    zembrota::similarity_core::testing::reset_embedding_service();
    zembrota::data_substrate::pn_reset_config_cache();
  }
  void settings(const std::string& documents_dir, const std::string& urls, const std::string& store = "store") {
    dir.write("pn_config.ini", "[documents]\ndocuments_dir = " + documents_dir + "\ndocument_source_urls = " + urls +
                                   "\nchroma_persist_dir = " + store + "\n");
    // The configuration is cached, so a rewritten file takes effect only after this reset.
    zembrota::data_substrate::pn_reset_config_cache();
  }
  static bool has(const std::string& h, const std::string& n) { return h.find(n) != std::string::npos; }
};

// All cases share one store: the first search builds it from the folder and the two URLs, the
// others open what is there.
TEST_F(Documents, IngestsEveryKindOfTheCorpusAndFindsItsChunks) {
  testsupport::LogCapture log;
  struct Case {
    std::string request, expected;
  };
  const Case cases[] = {
      {"when are refunds paid", "Refunds are paid within fourteen days"},
      {"price of the steel bolt", "item: Bolt, steel\nprice: 0.50"},
      {"when do parcels leave", "Parcels leave the warehouse every Tuesday."},
      {"who approves holidays", "Holidays need approval by the team manager."},
      {"marketing budget", "Budget\tMarketing\t\n125000"},
      {"churn slide", "First slide on growth\n\nSecond slide on churn"},
      {"pump warranty", "Every pump has a warranty of two years."},
      {"pump pressure bar", "The pump pressure must stay below six bar."},
  };
  for (const Case& c : cases) {
    // A limit of one chunk means that the expected text must come from the best match, not merely
    // from somewhere in the list.
    const std::string found = aa::_retrieve_document_chunks(c.request, std::nullopt, 1);
    EXPECT_TRUE(has(found, c.expected)) << c.request << " -> " << found;
  }
  EXPECT_EQ(log.count("Chroma DB does not exist. Creating a new one..."), 1u) << "built once, then opened";
  // Eight searches make one build and seven openings. The counts are taken before the further
  // searches below, which would add openings of their own.
  EXPECT_EQ(log.count("Chroma DB already exists. Loading the existing vector store..."), std::size(cases) - 1);
  EXPECT_EQ(log.count("Skipping unsupported file type: docs/ignored.txt"), 1u);
  EXPECT_EQ(log.count("Error loading document with PyPDFLoader: "), 1u) << "the broken PDF alone is left out";
  // Two URLs are configured, but the one ending in .pdf is read as a PDF, so only the other counts
  // as a web page.
  EXPECT_EQ(log.count("Loaded 1 docs from 1 web page URL(s)"), 1u);
  EXPECT_TRUE(log.contains("; URLs: 2"));
  EXPECT_FALSE(has(aa::_retrieve_document_chunks("hidden never indexed", std::nullopt, 5), "var hidden"));
  EXPECT_EQ(aa::_retrieve_document_chunks("zzzqqq", std::nullopt, 5), "Sorry, I couldn't find a relevant answer in the documents.");
}

TEST_F(Documents, TheUserGuideIsAlwaysPartOfTheCorpus) {
  // With neither a folder nor URLs configured, a hit can come only from the guide.
  settings("", "");
  const std::string found = aa::_retrieve_document_chunks("which environment variable holds the provider key", std::nullopt, 3);
  EXPECT_TRUE(has(found, "OPENAI_API_KEY")) << found;
}

TEST_F(Documents, AScopedSearchReturnsOnlyChunksOfTheScopesUrls) {
  const std::string faq = web.base_url() + "/faq.html";
  // The request also names words from the handbook and the notes, so without the scope their
  // chunks would be among the five results.
  const std::string scoped = aa::_retrieve_document_chunks("pump warranty refunds Tuesday", std::vector<std::string>{faq}, 5);
  EXPECT_EQ(scoped, "Warranty\nEvery pump has a warranty of two years.") << "one chunk, no local file";
  // When the scope holds no match, the search does not widen to the rest of the corpus.
  EXPECT_EQ(aa::_retrieve_document_chunks("refunds", std::vector<std::string>{faq}, 5),
            "Sorry, I couldn't find a relevant answer in the documents.");
  // The agent tool takes its scope from the context.
  auto token = aa::_document_scope_urls_var().set(std::set<std::string>{faq});
  EXPECT_EQ(aa::ask_asks_about_documents_to_llm()->call({{"llm_request", "warranty"}}).as_str(),
            "Warranty\nEvery pump has a warranty of two years.");
  // After the scope is taken back the same tool reaches the local files again. The reset also
  // keeps the scope from leaking into later tests.
  aa::_document_scope_urls_var().reset(token);
  EXPECT_TRUE(has(aa::ask_asks_about_documents_to_llm()->call({{"llm_request", "refunds"}}).as_str(), "Refunds"));
}

// A fake model: one dimension per topic word, so "reimbursement" finds refunds.
class TopicEmbedder : public zembrota::encoder::SentenceEmbedder {
 public:
  // Each text becomes a row of unit length with one column per topic and a constant last column.
  // "reimbursement" and the refund sentence share the first topic and get the same row, so their
  // cosine is 1. A text without any topic gets only the last column, and its cosine with them is
  // about 0.1.
  zembrota::encoder::EmbeddingMatrix encode(const std::vector<std::string>& texts) const override {
    static const std::vector<std::vector<std::string>> topics = {
        {"refund", "reimbursement", "money back"}, {"warranty", "guarantee"}, {"parcel", "shipping", "delivery"}};
    zembrota::encoder::EmbeddingMatrix m(texts.size(), topics.size() + 1);
    for (std::size_t r = 0; r < texts.size(); ++r) {
      std::string lower = texts[r];
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which bytes of UTF-8 text can have.
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      double norm = 0;
      for (std::size_t t = 0; t < topics.size(); ++t)
        for (const auto& word : topics[t])
          if (lower.find(word) != std::string::npos) m.row(r)[t] = 1.0f;
      // This small constant keeps the norm above zero for a text that mentions no topic; the
      // division below would otherwise be by zero.
      m.row(r)[topics.size()] = 0.1f;
      for (float v : m.row(r)) norm += v * v;
      for (float& v : m.row(r)) v = static_cast<float>(v / std::sqrt(norm));
    }
    return m;
  }
  // Three topics and the constant column make 4, so a topic added in encode changes this number as
  // well.
  std::size_t dimension() const override { return 4; }
};

TEST_F(Documents, WithAnEmbeddingModelChunksAreMatchedByMeaning) {
  auto fake = std::make_shared<TopicEmbedder>();
  // The provider holds the fake through a shared pointer, so the model lives as long as the
  // provider is set. The service is reset afterwards so that it asks the new provider.
  zembrota::similarity_core::testing::set_model_provider([fake] { return fake; });
  zembrota::similarity_core::testing::reset_embedding_service();
  // "reimbursement" occurs in none of the files the fixture writes, so a match by words alone
  // would not find the refunds.
  EXPECT_TRUE(has(aa::_retrieve_document_chunks("reimbursement", std::nullopt, 1), "Refunds are paid"));
  EXPECT_TRUE(has(aa::_retrieve_document_chunks("guarantee", std::nullopt, 1), "warranty of two years"));
  // The same store searched without the model falls back to BM25.
  zembrota::similarity_core::testing::set_model_provider([] { return std::shared_ptr<zembrota::encoder::SentenceEmbedder>(); });
  // The provider now returns no model. The reset makes the service notice this, while the store
  // built with embeddings stays on disk.
  zembrota::similarity_core::testing::reset_embedding_service();
  EXPECT_TRUE(has(aa::_retrieve_document_chunks("warehouse Tuesday", std::nullopt, 1), "Parcels"));
}

TEST_F(Documents, AnUnfinishedStoreIsBuiltAgainAndACompleteOneIsKept) {
  // The default settings of the fixture place the store in this folder, so the leftovers are found
  // where the first search looks.
  fs::create_directories(dir.path() / "store");
  // What a killed build leaves: a store file without its completion mark, and its work file.
  dir.write("store/documents.sqlite3", "not a finished store");
  dir.write("store/documents.sqlite3.building-99999", "half written");
  testsupport::LogCapture log;
  EXPECT_TRUE(has(aa::_retrieve_document_chunks("refunds", std::nullopt, 1), "Refunds"));
  EXPECT_EQ(log.count("Creating a new one"), 1u);
  // The rebuild also clears away the work file of the earlier attempt.
  EXPECT_FALSE(fs::exists(dir.path() / "store/documents.sqlite3.building-99999"));
  // Files added later reach a complete store only when it is deleted.
  dir.write("docs/late.md", "Late file about zeppelins.");
  // A complete store is opened without comparing it with the folder, so the new file stays unknown
  // until the store has been deleted.
  EXPECT_EQ(aa::_retrieve_document_chunks("zeppelins", std::nullopt, 1), "Sorry, I couldn't find a relevant answer in the documents.");
  fs::remove_all(dir.path() / "store");
  EXPECT_TRUE(has(aa::_retrieve_document_chunks("zeppelins", std::nullopt, 1), "zeppelins"));
}

TEST_F(Documents, ConcurrentFirstSearchesBuildTheStoreOnce) {
  testsupport::LogCapture log;
  std::vector<std::thread> threads;
  std::vector<std::string> results(6);
  // Each thread writes its own element and the vector keeps its size, so no lock is needed. The
  // results are read only after every thread has been joined.
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] { results[i] = aa::_retrieve_document_chunks("refunds", std::nullopt, 1); });
  for (auto& t : threads) t.join();
  // The threads that find no finished store at the start must wait for the one that builds it; a
  // second line would mean two builds.
  EXPECT_EQ(log.count("Chroma DB does not exist. Creating a new one..."), 1u);
  for (const auto& r : results) EXPECT_TRUE(has(r, "Refunds")) << r;
}

TEST_F(Documents, AStorePathThatIsAFileFailsTheCall) {
  dir.write("occupied", "a file where the store folder should be");
  // The third argument makes the store folder a path where an ordinary file already lies, so the
  // folder cannot be created.
  settings("docs", "", "occupied");
  EXPECT_ANY_THROW(aa::_retrieve_document_chunks("refunds"));
}

// The text has 300 words in six paragraphs of 50, about 2300 characters, so limits of 200 give
// well over five chunks.
TEST(DocumentSplitter, CutsOverlappingChunksInCodePoints) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "word" + std::to_string(i) + (i % 50 == 49 ? "\n\n" : " ");
  const auto chunks = aa::detail::split_text(text, {.chunk_size = 200, .chunk_overlap = 40});
  ASSERT_GT(chunks.size(), 5u);
  // This text is plain ASCII, so the size in bytes equals the number of code points and can be
  // compared with the limit.
  for (const auto& c : chunks) EXPECT_LE(c.size(), 200u);
  // Consecutive chunks of one paragraph share their edge words.
  EXPECT_EQ(chunks[1].substr(0, chunks[1].find(' ')),
            chunks[0].substr(chunks[0].rfind(' ', chunks[0].size() - 30) + 1, chunks[1].find(' ')));
  // Code points, not bytes: 300 two-byte letters make two chunks of at most 200.
  std::string accents;
  // The letter takes two bytes, so the word has 300 code points in 600 bytes. It has no blank to
  // cut at and is split at the limit: 200 letters, which are 400 bytes, and then the remaining
  // 100. Counting bytes would have given three chunks.
  for (int i = 0; i < 300; ++i) accents += "é";
  const auto long_word = aa::detail::split_text(accents, {.chunk_size = 200, .chunk_overlap = 0});
  ASSERT_EQ(long_word.size(), 2u);
  EXPECT_EQ(long_word[0].size(), 400u);
  // An empty text gives no chunk at all, not one empty chunk.
  EXPECT_EQ(aa::detail::split_text("", {}).size(), 0u);
}

TEST(DocumentLoaders, ChooseTheirReaderByEnding) {
  using K = aa::detail::LoaderKind;
  // Upper and lower case in the ending make no difference.
  EXPECT_EQ(aa::detail::_loader_for("A.PDF"), K::Pdf);
  EXPECT_EQ(aa::detail::_loader_for("x.Docx"), K::Docx);
  // Only the known endings have a reader: .md files are part of the corpus, .markdown is not
  // recognised.
  EXPECT_EQ(aa::detail::_loader_for("x.markdown"), std::nullopt);
  EXPECT_EQ(aa::detail::_loader_for("https://h/doc.pdf"), K::Pdf);
  EXPECT_EQ(aa::detail::_loader_for("https://h/doc.pdf?v=2"), std::nullopt) << "a query makes it a web page";
}

}  // namespace
