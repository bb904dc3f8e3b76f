/*
 * Moves a chat to the databases named in a sentence, one name after another. For each name a
 * connector is matched among those the request's user may use, its schema is read, and for an
 * action other than "connect" a language model may answer the sentence before the connection is
 * announced in the view. A name that fails is noted and the loop goes on, so one bad name does not
 * stop the rest. The noted names end up in the closing message.
 */
#include "modules/nlp/answering/action_executor/connect_action.h"

#include <algorithm>
#include <cctype>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "modules/nlp/answering/action_executor/card_front.h"
#include "modules/nlp/base/schema_loader/reflection.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/nlp_agentic_logic/confidence_ledger/confidence_ledger.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/data_substrate/connector_secrets.h"

namespace zembrota::action_executor {
namespace {

using compat::html_escape;
using hostkit::_;
namespace ds = data_substrate;

const std::string kSeparator(62, '_');
const std::string kWideSeparator(95, '_');
constexpr std::size_t kMostEntityTypesForTheModel = 9;
constexpr int kRetryLimit = 3;

// Blank input gives an empty string, which `find_usable` relies on to recognise a name made of
// spaces only.
std::string trimmed_lower(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  std::string out(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

std::string text_of(const hostkit::Record& r, const char* field) {
  const hostkit::Value& v = r.get(field);
  return v.is_text() ? v.as_text() : std::string();
}

// An eid that is not an integer counts as 0, so such a record sorts ahead of those with positive
// eids.
long long eid_of(const hostkit::Record& r) {
  const hostkit::Value& v = r.get("eid");
  return v.is_int() ? v.as_int() : 0;
}

bool is_admin(const hostkit::Record& user) { return text_of(user, "role") == "Admin"; }

// The usable connector a name designates, lowest eid first; "" and
// "local_app_db" designate the host's own database.
std::optional<ds::DbConnector> find_usable(const std::string& name, const std::vector<ds::DbConnector>& usable) {
  const std::string wanted = trimmed_lower(name);
  // Answered before the list is looked at, so the host's own database is found even when `usable`
  // is empty. The caller therefore has to check for a request user itself.
  if (wanted.empty() || wanted == ds::kLocalConnectorAlias) return ds::_app_db_connector();
  // The first match wins, so "lowest eid first" holds only because the caller passes a list sorted
  // by eid. With "presales" (eid 3) and "sales" (eid 7), the name "sales" picks eid 3, since a
  // part of the name is enough.
  for (const auto& c : usable)
    if (trimmed_lower(text_of(c, "database_name")).find(wanted) != std::string::npos ||
        trimmed_lower(text_of(c, "database_alias")).find(wanted) != std::string::npos)
      return c;
  return std::nullopt;
}

std::string password_of(const ds::DbConnector& c) { return text_of(c, "database_password"); }

void log_separated(const std::string& label, const std::string& value) {
  hostkit::pn_log(1, kSeparator);
  hostkit::pn_log(1, {label, value});
  hostkit::pn_log(1, kSeparator);
}

void write(const hostkit::View& self, const std::string& html) {
  if (self.has_writer()) self.w(html);
}

// Makes at most two attempts (`kRetryLimit - 1`) and tries again only after an exception. A reply
// without a text "result" is not retried and gives an empty answer. When both attempts throw, the
// apology built from the last error is returned as the answer, so the caller needs no failure
// branch of its own.
std::string ask_the_model(const LlmSqlChain& chain, const std::string& ask) {
  std::string answer;
  for (int attempt = 0; attempt < kRetryLimit - 1; ++attempt) {
    try {
      const auto reply = chain.invoke(ask);
      answer = reply.contains("result") && reply["result"].is_string() ? reply["result"].get<std::string>() : std::string();
      return answer;
    } catch (const std::exception& e) {
      answer = _("Sorry, I could not understand your ask.") + " because " + e.what();
    }
  }
  return answer;
}

// The model's answer over the connector just read, written under its name.
void answer_with_the_model(const hostkit::View& self, const ds::DbConnector& connector,
                           const std::shared_ptr<const schema_loader::DataSchema>& schema,
                           const std::string& sentence_text, std::string& sentence_doc_as_html,
                           const ConnectOptions& options) {
  // With 10 or more entity types the model is skipped before a chain is built. Nothing is written
  // to the view or added to the sentence document, yet the caller still counts the name as
  // connected.
  if (schema->entity_types.rows() > kMostEntityTypesForTheModel) {
    hostkit::pn_log(1, "");
    hostkit::pn_log(1, kWideSeparator);
    hostkit::pn_log(1, "This Database exceeds the capacity of the LLM to answer asks. Using Pondimere NL only.");
    hostkit::pn_log(1, kWideSeparator);
    hostkit::pn_log(1, "");
    return;
  }
  auto [chain, prompt_template] = pn_connect_llm_to_db(connector, schema, {.log_level = 2, .client = options.llm_client});
  std::string ask = prompt_template;
  // Only the first "{ask}" is filled in; 5 is the length of that placeholder. A template without
  // it is sent unchanged.
  if (auto at = ask.find("{ask}"); at != std::string::npos) ask.replace(at, 5, sentence_text);
  const std::string answer = ask_the_model(*chain, ask);
  hostkit::pn_log(2, {"ask :", sentence_text, ":", answer});
  // The heading goes into the caller's result document, while the answer itself goes only to the
  // view.
  sentence_doc_as_html += "<br><br><h3>" + _("So I identified and executed:") + "</h3><hr><br>";
  write(self, "<br><h6>" + _("[From DB: ") + "<i>" + html_escape(text_of(connector, "database_name")) + " (" +
                  html_escape(text_of(connector, "database_alias")) + ")</i>]:</h6><hr>");
  write(self, compose_view_content_for_nl_sentence(sentence_text));
  write(self, "<p>");
  // Escaped, so markup in the model's reply shows as text instead of becoming part of the page.
  write(self, html_escape(answer));
  write(self, "</p><br>");
}

std::string joined(const std::vector<std::string>& names, const char* separator) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i ? separator : "") + names[i];
  return out;
}

}  // namespace

std::vector<ds::DbConnector> connectors_usable_by_request_user(const hostkit::Record& entity) {
  const std::optional<hostkit::Record> user = confidence_ledger::nlp_request_user().get();
  if (!user) return {};
  std::vector<ds::DbConnector> all = ds::pn_get_db_connectors(&entity);
  // `find_usable` takes the first match, so this order decides which connector an ambiguous name
  // gets. The scope filter below walks the list in the same order and keeps it sorted.
  std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return eid_of(a) < eid_of(b); });
  if (is_admin(*user)) return all;
  const auto scope = scope_resolver::resolve_chat_scope(entity);
  std::vector<ds::DbConnector> usable;
  // A chat without a connector scope gives a user who is not an admin no connectors, not all of
  // them.
  if (!scope.db_connector_eids) return usable;
  for (const auto& c : all)
    for (const auto eid : *scope.db_connector_eids)
      if (static_cast<long long>(eid) == eid_of(c)) usable.push_back(c);
  return usable;
}

ConnectResult execute_connect_to_db_type_commands(
    const hostkit::View& self, const hostkit::Record& entity, const std::string& action_to_execute,
    const std::vector<svo_reader::SVO_sub_sentence_class>& /*SVO_sub_sentences_structures_in_a_sentence*/,
    const std::string& sentence_doc_as_html, const std::string& sentence_text, const std::string& /*locale*/,
    const ConnectOptions& options) {
  // Absent names are treated like an empty list: the loop does not run, the result holds no
  // connector, and the closing message is still written because the success count stays 0.
  const std::vector<std::string> names = options.action_specifics.value_or(std::vector<std::string>{});
  ConnectResult result{.sentence_doc_as_html = sentence_doc_as_html};
  log_separated("action_specifics :", compat::py_repr(compat::from_json(nlohmann::ordered_json(names))));
  std::vector<std::string> not_connected;
  int successful_db_connections = 0;
  // Filled at the first name that is really tried and reused for the later ones, so the connectors
  // are looked up once per call. If the lookup throws, it stays unset and the next name tries
  // again.
  std::optional<std::vector<ds::DbConnector>> usable;
  for (const std::string& name : names) {
    log_separated("action_specific :", name);
    // With execution switched off no database is touched, and each name goes straight to the
    // closing message.
    if (!options.execute_pn_commands) {
      not_connected.push_back(name);
      continue;
    }
    // Declared outside the `try` so that the outer handler can still scrub it from the error text.
    // It stays empty until a connector has been found.
    std::string password;
    try {
      if (!usable) usable = connectors_usable_by_request_user(entity);
      std::optional<ds::DbConnector> connector = find_usable(name, *usable);
      // The user is checked again here because the host's own database is matched without the list
      // of usable connectors; this test is what refuses it to a request without a user.
      if (!connector || !confidence_ledger::nlp_request_user().get()) {
        hostkit::pn_log(1, {"execute_connect_to_db_type_commands: no usable connector named", name});
        not_connected.push_back(name);
        continue;
      }
      password = password_of(*connector);
      std::shared_ptr<const schema_loader::DataSchema> schema;
      // A schema that cannot be read is logged and the name skipped, before anything in the result
      // changes. Unlike the outer handler, this one writes no paragraph of its own to the view.
      try {
        schema = std::make_shared<const schema_loader::DataSchema>(schema_loader::schema_loader_data_model_from_db(*connector));
      } catch (const std::exception& e) {
        hostkit::pn_log(1, {"execute_connect_to_db_type_commands: failed to introspect \"" +
                                schema_loader::connector_alias(*connector) + "\" — skipping:",
                            ds::scrub_credentials(e.what(), password)});
        not_connected.push_back(name);
        continue;
      }
      // Set together and only after the schema was read, so the connector and the three tables
      // describe the same database. With two names "a" and "b" that both get this far, the result
      // ends up holding "b".
      result.DbConnector_entity = *connector;
      result.db_schema_entity_types = schema->entity_types;
      result.db_schema_entity_attributes = schema->entity_attributes;
      result.db_schema_relations = schema->relations;
      if (action_to_execute != "connect")
        answer_with_the_model(self, *connector, schema, sentence_text, result.sentence_doc_as_html, options);
      ++successful_db_connections;
      render_results_header(self, entity, sentence_text, options.execute_pn_commands);
      write(self, html_escape(_("Now we are connected to the " + name + " database. Please feel free to ask anything about it.")));
      write(self, "<hr><br>");
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"There was an error while trying to connect to the", name,
                          " Database. Please check the connection parameters defined in the DB Connection.",
                          ds::scrub_credentials(e.what(), password)});
      write(self, "<p>" + html_escape(_("The connection to this database could not be made; the details are in the log.")) +
                      "</p>");
      not_connected.push_back(name);
    }
  }
  // Also written after a partial success, and then it names only the failures: if "a" connects
  // while "b" and "c" do not, the message lists "b/c".
  if (successful_db_connections == 0 || !not_connected.empty()) {
    write(self, "I was unable to find a connection to any  database named " + html_escape(joined(not_connected, "/")) + ". ");
    write(self, "Please check the connection parameters defined in the DB Connection.");
    write(self, "<br><br>");
  }
  return result;
}

}  // namespace zembrota::action_executor
