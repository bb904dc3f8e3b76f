// schema_loader: the data schema that asks are matched against, and the
// per-locale synonyms vocabulary. One include for callers that use several
// parts; each header below says what its part offers.
//
//   schema_tables.h   the three tables, their columns and cell shapes
//   host_schema.h     the schema of the host's models and its per-locale cache
//   reflection.h      the schema of a connector's database, by reflection
//   answering.h       the connector schema for answering, with its short cache
//   overrides.h       the per-connector overrides files and their merge
//   labels.h          locale labels, declared values, locale checks
//   synonyms.h        the synonyms table: file format, loader and writer
//   classification.h  categorical/numeric columns, credential-like names
//   related.h         entity types one relation away
//   model_walk.h      the walk over the host's models, hidden tables/columns
#pragma once

#include "modules/nlp/base/schema_loader/answering.h"
#include "modules/nlp/base/schema_loader/classification.h"
#include "modules/nlp/base/schema_loader/host_schema.h"
#include "modules/nlp/base/schema_loader/labels.h"
#include "modules/nlp/base/schema_loader/model_walk.h"
#include "modules/nlp/base/schema_loader/overrides.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/schema_loader/related.h"
#include "modules/nlp/base/schema_loader/schema_tables.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
