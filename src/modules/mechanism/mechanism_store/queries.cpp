// The mechanism lookups and the links between a result and the host records
// it matched. Selects run through pn_execute_orm on the caller's session: a
// select that fails is logged there and counts as finding nothing.
#include <set>

#include <fmt/format.h>

#include "hostkit/auth.h"
#include "hostkit/log.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/sql/sql.h"
#include "modules/mechanism/mechanism_store/mechanism_store.h"
#include "modules/mechanism/mechanism_store/store_detail.h"
#include "modules/nlp/platform/data_substrate/executors.h"
#include "modules/nlp/platform/data_substrate/model_lookup.h"

namespace zembrota::mechanism_store {
namespace {

namespace sql = hostkit::sql;

// The records a select of one model found; none when it failed.
std::vector<hostkit::Record> selected_records(hostkit::Session& session, sql::Select select) {
  // Runs on the caller's session without committing, so the transaction stays the caller's to end.
  auto result = data_substrate::pn_execute_orm(std::move(select), {.log_level = 1,
                                                                   .readable_df_values_with_entity_names = false,
                                                                   .session = &session,
                                                                   .commit_session = false});
  std::vector<hostkit::Record> records;
  // A failed select and one that matched nothing look the same to callers.
  if (!result.success || !result.rset.rset) return records;
  for (auto& row : *result.rset.rset)
    if (auto* record = std::get_if<hostkit::Record>(&row)) records.push_back(std::move(*record));
  return records;
}

// The link rows of a result.
std::vector<hostkit::Record> result_links(hostkit::Session& session, const hostkit::Value& result_eid) {
  const sql::Entity link(hostkit::mechanism_models().mechanism_result_contains_entity);
  sql::Select select({link});
  select.where(sql::compare(*link.column("eid_from"), sql::CompareOp::Eq, sql::literal(result_eid)));
  // Ordering by the link's own eid gives the link order that get_mechanism_result_entity_instances
  // returns.
  select.order_by(link.column("eid")->asc());
  return selected_records(session, std::move(select));
}

// For log lines and URLs; JSON fields use text_or_null, which keeps a missing value as null.
std::string text_or_none(const hostkit::Value& v) { return v.is_null() ? "None" : v.to_text(); }

Json text_or_null(const hostkit::Value& v) { return v.is_null() ? Json() : Json(v.to_text()); }

}  // namespace

// Null stands alike for an unknown name, a model without a table and a private model. The steps in
// runs.cpp resolve types here too, so a type refused here gets no records linked in a run either.
const hostkit::Model* entity_model_named(const std::string& entity_type_name) {
  const hostkit::Model* model = data_substrate::pn_obtain_model_by_name(entity_type_name);
  // User records are no entities of a mechanism.
  if (!model || !model->has_table() || hostkit::auth::is_private_model(*model)) return nullptr;
  return model;
}

// Follows a relationship that goes through a link table, from one record to its targets. The
// select goes straight to the connection instead of through selected_records, so a failure is not
// turned into an empty list here.
std::vector<hostkit::Record> related_records(hostkit::Session& session, const hostkit::Record& record,
                                             const std::string& relationship) {
  const hostkit::Relationship* rel = nullptr;
  for (const auto& r : record.model().relationships)
    if (r.name == relationship) rel = &r;
  const hostkit::Model* target = rel ? hostkit::find_model(rel->target) : nullptr;
  const hostkit::Model* link_model = rel ? hostkit::link_model_of(*rel) : nullptr;
  // An unknown relationship leaves both pointers null, so this one check covers it as well as an
  // unresolved target or link model. In a run, the throw ends the whole run when the sentences are
  // being read, but only fails the current sentence when results are being looked up.
  if (!target || !link_model) throw std::invalid_argument("No relationship " + relationship);
  const sql::Entity to(*target), link(*link_model);
  sql::Select select({to});
  // The link's remote side is matched to the target here; its local side is pinned to the given
  // record in the where below.
  select.join(link, sql::compare(*link.column(rel->secondary_remote_column), sql::CompareOp::Eq,
                                 *to.column(rel->remote_column)));
  select.where(sql::compare(*link.column(rel->secondary_local_column), sql::CompareOp::Eq,
                            sql::literal(record.get(rel->local_column))));
  // Sentences are run in this order, and results are searched in it for one to reuse.
  select.order_by(link.column("eid")->asc());
  return sql::execute(session.connection(), select).records();
}

Json get_entities_in_results_list(hostkit::Session& session, long long mechanism_id) {
  hostkit::pn_log(1, fmt::format("Get entities in results list for Mechanism {}:", mechanism_id));
  const auto& models = hostkit::mechanism_models();
  const sql::Entity result(models.MechanismResult), mechanism(models.Mechanism);
  sql::Select select({result});
  // The filter below is on a Mechanism column, and this join is what brings that table into the
  // select.
  select.join(result, "results_in_reverse");
  select.where(sql::compare(*mechanism.column("eid"), sql::CompareOp::Eq, sql::literal(hostkit::Value(mechanism_id))));
  // The select asks for no order, so entries follow whatever order the database returns.
  Json list = Json::array();
  for (const auto& record : selected_records(session, std::move(select))) {
    // An eid of 12 gives 12 and "/mechanism/mechanismresult/12/show"; a null one gives null and
    // "None" in the URL.
    const hostkit::Value& eid = record.get("eid");
    list.push_back({{"eid", eid.is_null() ? Json() : Json(eid.as_int())},
                    {"result_entity_name", text_or_null(record.get("result_entity_name"))},
                    {"result_entity_name_picker", text_or_null(record.get("result_entity_name_picker"))},
                    {"url", "/mechanism/mechanismresult/" + text_or_none(eid) + "/show"}});
  }
  return list;
}

std::vector<hostkit::Record> get_mechanism_nl_sentences(hostkit::Session& session, long long mechanism_id) {
  hostkit::pn_log(1, fmt::format("Get NL Sentences for Mechanism {}:", mechanism_id));
  // Loaded as a record because related_records reads the relationship and the key value from it.
  // The log line below is what tells a missing mechanism from one without sentences, as both
  // return an empty list.
  auto mechanism = session.get(hostkit::mechanism_models().Mechanism, hostkit::Value(mechanism_id));
  if (!mechanism) {
    hostkit::pn_log(3, fmt::format("Mechanism with eid={} not found.", mechanism_id));
    return {};
  }
  return related_records(session, *mechanism, "mechanism_is_defined_using_mechanism_to_nlsentence");
}

// Reads the existing links once, then inserts only what is missing. Nothing is committed here; in
// the alert run store_sentence does that, or undoes the links with the sentence's other writes.
void add_mechanism_result_entity_instances(hostkit::Session& session, const hostkit::Record& mechanism_result,
                                           const std::vector<hostkit::Record>& entities) {
  // With nothing to link, neither the select nor the closing log line runs.
  if (entities.empty()) return;
  const hostkit::Value& result_eid = mechanism_result.get("eid");
  // Ids already linked, extended with each insert. With 4 linked and records 4, 9, 9 passed in,
  // only the first 9 is inserted and the set ends as {4, 9}.
  std::set<long long> linked;
  for (const auto& link : result_links(session, result_eid))
    if (link.get("eid_to").is_int()) linked.insert(link.get("eid_to").as_int());
  const hostkit::Model& link_model = hostkit::mechanism_models().mechanism_result_contains_entity;
  for (const auto& entity : entities) {
    const hostkit::Value key = dataset_pool::get_entity_pk(entity);
    // The set holds integers, so a null or non-integer key cannot be checked against it and is
    // passed over.
    if (!key.is_int() || linked.count(key.as_int())) continue;
    hostkit::Record link(link_model);
    link.set("eid_from", result_eid);
    link.set("eid_to", key);
    session.insert(link);
    // Keeps a record that occurs twice in the same call from being linked twice.
    linked.insert(key.as_int());
  }
  // The count includes links that were there before: 2 in the example above, though one was
  // inserted.
  hostkit::pn_log(1, fmt::format("    Linked {} entity instance(s) to MechanismResult {} ('{}').", linked.size(),
                                 text_or_none(result_eid), text_or_none(mechanism_result.get("result_entity_name"))));
}

// Links store only an id, so the result's entity name must first be resolved to a model that says
// which table the ids belong to.
std::vector<hostkit::Record> get_mechanism_result_entity_instances(hostkit::Session& session,
                                                                   long long mechanism_result_id) {
  auto result = session.get(hostkit::mechanism_models().MechanismResult, hostkit::Value(mechanism_result_id));
  if (!result) {
    hostkit::pn_log(3, fmt::format("get_mechanism_result_entity_instances: MechanismResult eid={} not found.",
                                   mechanism_result_id));
    return {};
  }
  const hostkit::Value& name = result->get("result_entity_name");
  // The text check comes first because the name may be null; it then counts as unresolved and is
  // logged as "None".
  const hostkit::Model* model = name.is_text() ? entity_model_named(name.as_text()) : nullptr;
  if (!model) {
    hostkit::pn_log(3, fmt::format("get_mechanism_result_entity_instances: could not resolve model for entity type '{}'.",
                                   text_or_none(name)));
    return {};
  }
  std::vector<hostkit::Record> records;
  // Each link costs one lookup by key, and records keep the order of their links.
  for (const auto& link : result_links(session, hostkit::Value(mechanism_result_id)))
    if (auto record = session.get(*model, link.get("eid_to"))) records.push_back(std::move(*record));
  return records;
}

}  // namespace zembrota::mechanism_store
