// Shared fixtures of the conversion tests: a small vocabulary, sub-sentence
// records, stand-in operations that resolve listed phrases (and record every
// call), a host database with the demo company's data, and a log capture.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "modules/nlp/native_road/sro_query_builder/conversion/conversion.h"
#include "support/log_capture.h"
#include "support/test_support.h"

namespace convtest {

using namespace zembrota::sro_query_builder;

// term,synonym,keyword_type rows for the keyword steps.
SynonymsTable vocabulary();

// A sub-sentence record with its own lists.
SVO_sub_sentence_class sub_sentence(const std::string& type, std::vector<std::string> subjects,
                                    std::vector<std::string> objects, std::vector<std::string> verbs = {""},
                                    const std::string& sentence_text = "the ask");

schema_subject_entity_type_class subject_record(const std::string& name, double probability = 100);
schema_object_entity_type_class object_record(const std::string& name, double probability = 100);
schema_attribute_class attribute_record(const std::string& entity_type, const std::string& name,
                                        double probability = 100);

// The words of every group of a modifier list.
std::vector<std::vector<std::string>> groups_of(const ModifierListPtr& modifiers);
// Texts of a list of sentence terms.
std::vector<std::string> texts_of(const ElementList& terms);
// The entity type names of the records of the first group of a schema list.
std::vector<std::string> entity_names(const std::optional<ElementList>& groups);

// Stand-in operations. A phrase resolves when listed: as an entity type (a
// subject record for a subject term, an object record for an object term) or
// as an attribute; the element's svo_name is the phrase.
struct FakeOperations {
  struct Resolution {
    std::string entity_type;  // entity type, or the owner of the attribute
    std::string attribute;    // empty: an entity type
    double probability = 100;
  };
  // phrase -> resolution, per candidate alias ("" = any candidate).
  std::map<std::string, std::map<std::string, Resolution>> resolutions;
  // Phrases that resolve only with the semantic tier allowed.
  std::set<std::string> semantic_only;
  // Candidate aliases whose composition fails.
  std::set<std::string> failing_candidates;
  // Sub-sentence texts whose conversion fails (a delimit that cannot be combined).
  std::set<std::string> failing_sentence_texts;
  std::string command = "SELECT x FROM t";
  // Set: every composition is refused for this reason (its command blank).
  std::optional<std::string> refusal;
  // False: like the schema's own resolver, a term taken as an entity type is
  // appended to the subjects or objects but no element comes back for it.
  bool entity_types_come_back = true;

  struct Call {
    std::string phrase;
    std::string SO_type;
    bool semantic;
    std::string candidate;
    std::size_t entity_type_rows;  // of the candidate's schema as the resolver sees it
  };
  mutable std::vector<Call> calls;

  ConversionOperations operations() const;
};

// The alias of the candidate held by the state ("" for none).
std::string candidate_alias(const ConversionState& state);

// A host database (SQLite) with the host's tables and the demo company, in a
// temporary folder that is also the working directory.
class HostDatabase {
 public:
  HostDatabase();
  ~HostDatabase();
  HostDatabase(const HostDatabase&) = delete;
  HostDatabase& operator=(const HostDatabase&) = delete;
  // Writes pn_config.ini in the working directory: the packaged settings plus these lines of [nlp].
  void write_nlp_config(const std::string& lines);
  // Registers a SQLite connector on a new database file made by `sql`.
  long long register_sqlite_connector(const std::string& alias, const std::string& sql, double priority);
  const testsupport::TempDir& dir() const { return dir_; }

 private:
  testsupport::TempDir dir_;
  testsupport::ScopedCwd cwd_;
};

using LogCapture = testsupport::LogCapture;

}  // namespace convtest
