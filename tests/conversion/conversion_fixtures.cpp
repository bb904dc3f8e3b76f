/*
 * Gives the conversion tests hand-built input records, plain string views of the results, and
 * callbacks that answer from maps filled by the test. The callbacks read their FakeOperations
 * object at call time and log each term resolution in it, so a test sets the maps, converts, then
 * compares the log. Tests that need real storage use HostDatabase, which points the host at a
 * SQLite file in its own temporary folder. The configuration cache is process-wide state, so it is
 * reset whenever the folder or the settings file changes.
 */
#include "conversion_fixtures.h"

#include <stdexcept>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/log.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/schema_loader/synonyms.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/data_substrate/connectors.h"
#include "support/demo_database.h"

namespace convtest {

// The CSV is parsed on the first call and the same table is shared afterwards; it is const, so one
// test cannot alter it for the next. The second column is the wording in a sentence, the first the
// keyword it stands for: "latest" means desc, "per" means group by.
SynonymsTable vocabulary() {
  static const SynonymsTable table = std::make_shared<const zembrota::Frame>(zembrota::schema_loader::parse_synonyms_csv(
      R"(term,synonym,keyword_type,interpretation
sum,total,attribute_aggregate_modifier,
avg,average,attribute_aggregate_modifier,
>,greater than,comparison_operand,
>,greater,comparison_operand,
desc,descending,order_type,
desc,latest,order_type,
order by,sort,order_type,
group by,group,group_type,
group by,per,group_type,
top,top,limit_operand,
top,highest,limit_operand,
bottom,lowest,limit_operand,
pie,pie chart,chart_type,
pie,pie,chart_type,
bar,bar chart,chart_type,
chart,chart,chart_type,
)",
      "test"));
  return table;
}

// The conversion rewrites term lists in place, so each record needs lists that no other record
// uses.
SVO_sub_sentence_class sub_sentence(const std::string& type, std::vector<std::string> subjects,
                                    std::vector<std::string> objects, std::vector<std::string> verbs,
                                    const std::string& sentence_text) {
  using zembrota::svo_reader::new_list;
  return SVO_sub_sentence_class({.type = type,
                                 .nl_sentence_text = sentence_text,
                                 .subjects = new_list(std::move(subjects)),
                                 .verbs = new_list(std::move(verbs)),
                                 .objects = new_list(std::move(objects))});
}

schema_subject_entity_type_class subject_record(const std::string& name, double probability) {
  return schema_subject_entity_type_class(
      {.schema_entity_type_name = name, .schema_entity_type_var_name = name, .match_probability = probability,
       .svo_name = name});
}

schema_object_entity_type_class object_record(const std::string& name, double probability) {
  return schema_object_entity_type_class(
      {.schema_entity_type_name = name, .schema_entity_type_var_name = name, .match_probability = probability,
       .svo_name = name});
}

schema_attribute_class attribute_record(const std::string& entity_type, const std::string& name, double probability) {
  schema_attribute_class a;
  a.schema_attribute_name = name;
  a.schema_attribute_var_name = name;
  a.schema_attribute_subject_name = entity_type;
  a.match_probability = probability;
  a.svo_name = name;
  return a;
}

// Items that are not groups are skipped, and a null list gives an empty result, so a test cannot
// tell "no list" from "no groups" here.
std::vector<std::vector<std::string>> groups_of(const ModifierListPtr& modifiers) {
  std::vector<std::vector<std::string>> out;
  if (!modifiers) return out;
  for (const ModifierItem& item : *modifiers)
    if (item.is_group()) out.push_back(modifier_words(item.group()));
  return out;
}

// A term holding a value gives that value's text; any other element gives its own string form.
std::vector<std::string> texts_of(const ElementList& terms) {
  std::vector<std::string> out;
  for (const Element& term : terms) out.push_back(term.value() ? term.value()->as_str() : term.str());
  return out;
}

// Looks at the first group only. An unset list, an empty one or a first element without items
// gives an empty result. Attributes appear with their owner, as in "Product.unit_price".
std::vector<std::string> entity_names(const std::optional<ElementList>& groups) {
  std::vector<std::string> out;
  if (!groups || groups->empty() || !groups->front().items()) return out;
  for (const Element& record : *groups->front().items()) {
    if (const auto* e = record.entity_type()) out.push_back(e->schema_entity_type_name);
    if (const auto* a = record.attribute()) out.push_back(a->schema_attribute_subject_name + "." + a->schema_attribute_name);
  }
  return out;
}

std::string candidate_alias(const ConversionState& state) {
  if (!state.DbConnector_entity_element) return "";
  const hostkit::Value& alias = state.DbConnector_entity_element->get("database_alias");
  return alias.is_text() ? alias.as_text() : "";
}

// The callbacks capture this, so the FakeOperations object must outlive the returned operations.
// Changes a test makes to the maps or flags afterwards still take effect.
ConversionOperations FakeOperations::operations() const {
  ConversionOperations ops;
  ops.resolve_term = [this](ConversionState& state, const TermResolutionRequest& request) {
    // Logged before the lookup, so phrases that fail to resolve are in the log too.
    calls.push_back({request.SO_element_name, request.SO_element_type, request.use_semantic_matching, candidate_alias(state),
                     state.schema_entity_types ? state.schema_entity_types->rows() : 0});
    // Starts from the request's own lists with no element; returned unchanged, this is the answer
    // for "not resolved".
    TermResolution out{request.schema_subjects, request.schema_objects, request.schema_relation_elements,
                       request.schema_attribute_elements, request.schema_relation_sequence, std::nullopt};
    const Resolution* found = nullptr;
    // The candidate's own entries win over those under "", which serve any candidate. A phrase
    // missing under the candidate's alias still falls through to the shared entries.
    for (const std::string& alias : {candidate_alias(state), std::string()}) {
      auto per_candidate = resolutions.find(alias);
      if (per_candidate == resolutions.end()) continue;
      auto it = per_candidate->second.find(request.SO_element_name);
      if (it != per_candidate->second.end()) {
        found = &it->second;
        break;
      }
    }
    // A semantic-only phrase looks unknown until semantic matching is allowed, so a strings-only
    // attempt fails and a later attempt can succeed.
    if (!found || (semantic_only.count(request.SO_element_name) && !request.use_semantic_matching)) return out;
    // A listed attribute gives an attribute record for subject and object terms alike, and its
    // element is returned whatever entity_types_come_back says.
    if (!found->attribute.empty()) {
      schema_attribute_class a = attribute_record(found->entity_type, found->attribute, found->probability);
      a.svo_name = request.SO_element_name;
      out.schema_attribute_elements->push_back(Element(a));
      out.element = Element(a);
    } else if (request.SO_element_type == "Subject") {
      auto s = subject_record(found->entity_type, found->probability);
      s.svo_name = request.SO_element_name;
      out.schema_subjects->push_back(Element(s));
      // With the flag off, the record has been appended but no element reports it; the caller can
      // notice the match only through the grown list.
      if (entity_types_come_back) out.element = Element(s);
    } else {
      auto o = object_record(found->entity_type, found->probability);
      o.svo_name = request.SO_element_name;
      out.schema_objects->push_back(Element(o));
      if (entity_types_come_back) out.element = Element(o);
    }
    return out;
  };
  ops.complete_sub_sentence = [this](ConversionState&, const SubSentenceRelationRequest& request) {
    if (failing_sentence_texts.count(request.SVO_sub_sentence->nl_sentence_text))
      throw std::runtime_error("this sentence cannot be related");
    return SubSentenceRelation{request.schema_subject_name, request.schema_object_name, request.schema_relations};
  };
  // Relations pass through untouched, so repeated entity pairs stay repeated in these tests.
  ops.keep_one_relation_per_entity_pair = [](const ElementList& relations) { return relations; };
  // A failing candidate throws before the refusal is looked at. A refusal returns normally, with a
  // blank command and the reason; otherwise the fixed command comes back for any schema.
  ops.compose_executable_query_command = [this](ConversionState& state, const SRO_sentence_schema_class&) {
    if (failing_candidates.count(candidate_alias(state))) throw std::runtime_error("composition failed");
    if (refusal) return ComposedCommand{" ", PyValue::list(), refusal};
    return ComposedCommand{command, PyValue::list()};
  };
  return ops;
}

// The order matters: the database address is set before get_engine is used, and the cached
// configuration is dropped once the working directory has moved. The demo file is copied into
// place before the engine is opened on it.
HostDatabase::HostDatabase() : cwd_(dir_.path()) {
  hostkit::db::configure_host_database("sqlite:///" + (dir_.path() / "host.db").string());
  zembrota::data_substrate::pn_reset_config_cache();
  hostkit::host_models();
  hostkit::demo::register_demo_models();
  testsupport::copy_demo_database(dir_.path() / "host.db");
  hostkit::demo::ensure_demo_database(*hostkit::db::get_engine());
}

// Runs before the members are destroyed. Then cwd_ goes first and dir_ last, the reverse of their
// declaration, so the process has left the folder before it is removed.
HostDatabase::~HostDatabase() {
  hostkit::db::configure_host_database("");
  zembrota::data_substrate::pn_reset_config_cache();
}

// The section header is added here, so callers pass bare setting lines. Without the cache reset,
// settings read earlier would stay in force.
void HostDatabase::write_nlp_config(const std::string& lines) {
  dir_.write("pn_config.ini", "[nlp]\n" + lines + "\n");
  zembrota::data_substrate::pn_reset_config_cache();
}

long long HostDatabase::register_sqlite_connector(const std::string& alias, const std::string& sql, double priority) {
  const auto path = dir_.path() / (alias + ".db");
  {
    // The inner scope closes the connection and the engine before the connector to this file is
    // stored.
    hostkit::db::Engine engine(hostkit::db::Url::parse("sqlite:///" + path.string()));
    auto connection = engine.connect();
    std::size_t start = 0;
    while (start < sql.size()) {
      std::size_t end = sql.find(';', start);
      // The text is cut at every semicolon, so the script must have none inside a literal. "A; B"
      // runs "A" and " B"; the last statement needs no closing semicolon.
      std::string statement = sql.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // Skips blank pieces, such as the newline after a final semicolon.
      if (statement.find_first_not_of(" \n\t") != std::string::npos) connection->execute(statement);
      if (end == std::string::npos) break;
      start = end + 1;
    }
    connection->commit();
  }
  zembrota::data_substrate::DbConnector connector(hostkit::host_models().DbConnector);
  connector.set("database_alias", hostkit::Value(alias));
  connector.set("database_name", hostkit::Value(path.string()));
  connector.set("database_server_type", hostkit::Value("Sqlite"));
  connector.set("database_priority", hostkit::Value(priority));
  return zembrota::data_substrate::pn_store_db_connector(connector);
}

}  // namespace convtest
