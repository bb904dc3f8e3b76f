// Shared fixtures of the query-builder tests: a small English and Spanish
// vocabulary, the demo company's schema per locale, a demo database for the
// value searches, classification services that list searchable attributes,
// and a log capture.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/native_road/sro_query_builder/keywords.h"
#include "modules/nlp/native_road/sro_query_builder/svo_input.h"
#include "modules/nlp/platform/frame.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace srotest {

using zembrota::Frame;
using zembrota::sro_query_builder::SynonymsTable;

// The test vocabulary of a locale ("en" or "es"); the same table object on every call.
SynonymsTable vocabulary(const std::string& locale);
// A synonyms table from CSV text (header term,synonym,keyword_type,interpretation).
SynonymsTable synonyms_from_csv(const std::string& csv);

// The host-model schema of the demo company for a locale (host and demo models registered).
zembrota::schema_loader::SchemaPtr demo_schema(const std::string& locale);

// The demo company's data in a temporary SQLite file used as the host's own
// database while the object lives.
class DemoDatabase {
 public:
  DemoDatabase();
  ~DemoDatabase();
  DemoDatabase(const DemoDatabase&) = delete;
  DemoDatabase& operator=(const DemoDatabase&) = delete;
  std::string url() const { return url_; }

 private:
  testsupport::TempDir dir_;
  std::string url_;
};

// Classification services whose tables list the given entity types and
// attribute names; tokens are classified by `classes` (token text -> class,
// score), the part-of-speech test accepts NOUN and PROPN.
struct FakeClassification {
  std::vector<std::string> entity_types;
  std::vector<std::string> attribute_names;
  std::vector<std::tuple<std::string, std::string, double>> classes = {};
  int pipeline_builds = 0;
  zembrota::sro_query_builder::ClassificationServices services();
};

// Loads the query builder as the host does (it hands its text scores to the
// similarity scorers when it loads).
void load_query_builder();

// A token as the SVO reader would hand it over.
zembrota::sro_query_builder::SvoToken token(const std::string& text, const std::string& pos = "PROPN",
                                            const std::string& dep = "pobj");

// A sentence-embedding model for the semantic tiers: each listed text has
// its vector, any other text the unit vector of the last of `dimension` axes.
// Installed for the life of the object; `unavailable` makes every load fail.
class FakeEmbeddings {
 public:
  explicit FakeEmbeddings(std::map<std::string, std::vector<float>> vectors, std::size_t dimension = 8,
                          bool unavailable = false);
  ~FakeEmbeddings();
  FakeEmbeddings(const FakeEmbeddings&) = delete;
  FakeEmbeddings& operator=(const FakeEmbeddings&) = delete;
};

using LogCapture = testsupport::LogCapture;

// Keeps log lines of relevance 1 off stderr while it lives.
class QuietLog {
 public:
  QuietLog();
  ~QuietLog();
};

}  // namespace srotest
