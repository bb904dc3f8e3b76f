// The RQL converter: the RQL query stored on an answer record (NLAnswer) of
// the earlier application turned into SQL over the host's own models ("direct
// syntax conversion"), into an English ask that the answering engine composes
// SQL for ("nlp conversion"), or into an ORM query spec. The converted query
// is stored back on the record, once, with the values of the SQL bound apart
// in `db_query_parameters`; RQL itself is never executed.
//
// What others may call: the router (mounted by the host under "/api"), the
// two conversion entries and the model helpers. The nested operations of one
// conversion live in rql_conversion.h (SQL, English) and orm_conversion.h.
#pragma once

#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/session.h"
#include "modules/nlp/native_road/sro_query_builder/sro_model.h"

namespace zembrota::rql_converter {

inline constexpr const char* kModuleName = "zembrota.modules.nlp.views.rql_converter";

// Statuses of an answer's query string, and the refusal report.
inline constexpr std::string_view kQueryStringNotYetCreated = "Query string not yet created";
inline constexpr std::string_view kQueryStringCreatedFromDescription = "Create query string using description";
inline constexpr std::string_view kQueryStringAlreadyCreatedReport = "<div>Query string already created</div><br>";
inline constexpr std::string_view kConvertedFromPrefix = "This NLAnswer was converted from:\n\n";

// RQL that cannot be converted soundly: malformed text, a name the schema does
// not know, a value that is not one, a construct the target cannot express.
// The message names the fault; nothing has been stored or run.
class RqlError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The converter's router: GET /dbquery/{item_id}/convert (tag "custom"),
// built when the module loads; the host mounts it under "/api". Signed-in
// owner of the answer or Admin (401, 403, then 404 "NLAnswer not found");
// RQL that cannot be converted answers 422 with the fault as "detail".
const hostkit::http::Router& router();

// What the answering engine makes of the English ask held in the answer's
// nl_sentence (in its nl_sentence_language), nothing executed and no stored
// query reused: the sentence schemas it composes, one list per sentence of
// the ask, and, when it does not claim the ask as written, why (a sentence it
// did not answer, words it left unused). Replaceable for tests.
using SchemaGroups = std::vector<std::vector<sro_query_builder::SRO_sentence_schema_class>>;
struct EnglishAskAnswer {
  EnglishAskAnswer(SchemaGroups groups = {}, std::optional<std::string> why_not_claimed = std::nullopt)
      : schema_groups(std::move(groups)), not_claimed(std::move(why_not_claimed)) {}
  SchemaGroups schema_groups;
  std::optional<std::string> not_claimed;
};
using EnglishAskAnswerer = std::function<EnglishAskAnswer(const hostkit::Record& NLAnswer_entity)>;

// Converts the record's RQL (status "Query string not yet created", dialect
// "RQL"; any other record gets the refusal report and is left alone) by
// `conversion_method`: "direct syntax conversion", "nlp conversion", or any
// other text (no converter runs; the English-ask path with an empty ask). A
// record without a language is converted as English. The English-ask path
// stores the first composed command only when the engine claims the ask and
// the command keeps every value the RQL's conditions compare with; else the
// report says why and the record stays unconverted.
// Stores the SQL in one transaction that only updates a record still waiting
// for its conversion, so two conversions of one record store once (the one
// that finds it done reports the refusal). Returns the record (reloaded when
// stored) and the HTML report. Throws RqlError for RQL that cannot be
// converted; other failures (database, answering) reach the caller too.
std::pair<hostkit::Record, std::string> convert_rql_to_sql_query(
    hostkit::Record NLAnswer_entity, hostkit::Session& session,
    std::string_view conversion_method = "direct syntax conversion", const EnglishAskAnswerer& answer_english_ask = {});

struct OrmQueryConversion {
  hostkit::Record NLAnswer_entity;
  nlohmann::ordered_json orm_spec;  // an empty mapping when the record was refused
  std::string view_content;
};

// Converts the record's RQL into an ORM query spec and stores it as JSON
// under the dialect "ORM" (same gate and store as above); values that the
// spec cannot carry as such go to `db_query_parameters`. Throws RqlError.
OrmQueryConversion convert_rql_to_orm_query(hostkit::Record NLAnswer_entity, hostkit::Session& session);

// ---- model helpers ----------------------------------------------------------

// The model's table name; the empty text for no model or a data-only model.
std::string _get_table_name(const hostkit::Model* model);
// The model's first primary-key column, or null.
const hostkit::ColumnDef* _get_primary_key_column(const hostkit::Model& model);
// Returns the text unchanged (kept for callers of the earlier application;
// it escapes nothing).
std::string xml_escape(std::string_view text_to_xml_escape);

}  // namespace zembrota::rql_converter
