// The data schema of the host's own models, built from the model registry (no
// database is read), and its per-locale, process-long cache for answering.
//
// What the host-model schema holds:
//  - one entity type per table-backed model that is not a junction model,
//    numbered by its position among all table-backed models;
//  - one attribute per column (foreign-key columns included, so an ask can
//    still filter on them);
//  - two relation rows ("*1" and "1*") per foreign key, also for a foreign key
//    that refers to its own model (a parent link), and one "**" row per
//    junction model;
//  - nothing of the NL system's own tables, and no secret-like column (see
//    model_walk.h): an ask can never reach them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostkit/models.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"

namespace zembrota::schema_loader {

// The locale a sentence record carries (its nl_sentence_language), or no value
// when there is no record or the field is missing, null or not text.
std::optional<std::string> sentence_locale(const hostkit::Record* entity);

// The schema of the given models (in discovery order; a model's position is its
// ENTITY_TYPE), labelled for `locale`. Junction models give relation rows only.
DataSchema build_host_model_schema(const std::vector<const hostkit::Model*>& all_models,
                                   const std::optional<std::string>& locale);

// The schema of every table-backed model loaded in the process. `self` (the
// calling answerer) is not used; `entity` is the sentence being answered or
// null, of which only nl_sentence_language is read.
DataSchema schema_loader_data_model_from_apps_models(const void* self, const hostkit::Record* entity);

// The host-model schema of the sentence's locale, built once per locale key
// (nl_sentence_language as stored, "en" when missing or empty) and shared by
// every later caller. `redis_db` is accepted and not used. A build failure
// reaches the caller and leaves the cache unchanged.
SchemaPtr schema_loader_data_model_in_memory_db(const void* self, const hostkit::Record* entity,
                                                const void* redis_db);
// The same for a locale given directly.
SchemaPtr schema_loader_data_model_in_memory_db_for_locale(const std::optional<std::string>& locale);

// The similarity matching's warm-up of schema label embeddings, installed by
// the semantic fallback when it loads. Called once after each in-memory build
// with the entity-type and attribute tables; does nothing until installed.
using SchemaEmbeddingsWarmer = std::function<void(const Frame& entity_types, const Frame& entity_attributes)>;
void set_precompute_schema_embeddings(SchemaEmbeddingsWarmer warmer);

}  // namespace zembrota::schema_loader
