// Content-based classification: the two classification vocabularies (entity
// types and attribute names whose values may be classified), loaded from the
// host's copy or the packaged template and cached per file and modification
// time; the training samples derived from them; and the per-pipeline memo of
// token text classifications.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/native_road/svo_reader/pipelines.h"
#include "modules/nlp/platform/frame.h"

namespace zembrota::svo_reader {

inline constexpr const char* CLASSIFICATION_HOST_ASSETS_DIR = "../config/";
inline constexpr const char* CLASSIFICATION_DIR_ID = "entity_types_classification";

// The absolute path of the host's copy of <file_stem>.csv (existing or not).
std::string host_classification_file_path(const std::string& file_stem,
                                          const std::string& df_dir_id = CLASSIFICATION_DIR_ID,
                                          const std::string& assets_dir = CLASSIFICATION_HOST_ASSETS_DIR);

struct ClassificationLoadOptions {
  std::string df_dir_id = CLASSIFICATION_DIR_ID;
  std::string assets_dir = CLASSIFICATION_HOST_ASSETS_DIR;
  bool cache = true;
};

// One-column tables ("entity_type_name" / "attribute_type_name"), one row per
// name in file order; empty when no file can be read. The cached table is
// shared: callers must not change it. `redis_db` is accepted and not used.
std::shared_ptr<const Frame> initialize_entity_types_classification(const void* redis_db,
                                                                    const ClassificationLoadOptions& options = {});
std::shared_ptr<const Frame> initialize_attribute_types_classification(const void* redis_db,
                                                                       const ClassificationLoadOptions& options = {});

// The texts of a table column, in order (empty when the column is missing).
std::vector<std::string> classification_names(const Frame& table, const std::string& column);

struct TrainingSampleOptions {
  std::vector<std::string> exclude_entity_type_names = {"CWEType"};
  int sample_size = 50;
};
// The training samples of the classification component. No samples are
// collected: the pipelines carry the single placeholder class.
ClassificationData train_entity_types_classification_data(const hostkit::Record* entity, const std::string& locale,
                                                          const Frame* schema_entity_attributes,
                                                          const std::vector<std::string>& key_attribute_types,
                                                          const std::vector<std::string>& include_entity_type_names,
                                                          const TrainingSampleOptions& options = {});

// The classes of a whole token text with probabilities rounded to 2 decimals,
// remembered per pipeline (the same object for the same text).
std::shared_ptr<const Classification> _classify_token_text(const NlpPipeline& nlp, const std::string& token_whole_text);

}  // namespace zembrota::svo_reader
