// Chat scope and suggestion routes (tag "NLP"): paged option lists for the
// scope picker, a chat's scope read and saved, sentences created in a chat,
// then the suggestion routes (routes_suggestions.cpp).
#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "hostkit/crud.h"
#include "hostkit/i18n.h"
#include "hostkit/nl_models.h"
#include "modules/nlp/base/scope_resolver/schema_filter.h"
#include "modules/nlp/base/scope_resolver/scope_resolver.h"
#include "modules/nlp/base/similarity_core/text.h"
#include "modules/nlp/nl_endpoints/detail.h"
#include "modules/nlp/nl_endpoints/nl_endpoints.h"
#include "modules/nlp/platform/data_substrate/config.h"

namespace zembrota::nl_endpoints::detail {
namespace {

namespace p = hostkit::http::param;
namespace text = similarity_core::text;
using hostkit::http::HttpError;
using nlohmann::ordered_json;

// One page of `items` kept by the search text and sorted by it: {"total", "items"}.
ordered_json _paginate(const std::vector<ordered_json>& items, const std::optional<std::string>& q, long long page,
                       long long page_size, const std::function<std::string(const ordered_json&)>& search_key) {
  // Pairs each lowercased key with a pointer into `items`, so sorting moves no JSON objects. The
  // pointers hold because `items` outlives this call; only the entries of the requested page are
  // copied.
  std::vector<std::pair<std::string, const ordered_json*>> kept;
  // A missing search text and one that is blank after stripping both end as an empty needle, which
  // keeps every item.
  const std::string needle = q ? text::lower(text::strip(*q)) : "";
  for (const auto& item : items) {
    std::string key = text::lower(search_key(item));
    // A plain substring test on lowercased text: "ale" finds "Sales". There is no word splitting,
    // so a needle of two words must occur in the key exactly as typed.
    if (!needle.empty() && key.find(needle) == std::string::npos) continue;
    kept.emplace_back(std::move(key), &item);
  }
  // Stable, so items with equal keys keep their incoming order and do not change places between
  // pages as long as the source lists them in the same order.
  std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  ordered_json page_items = ordered_json::array();
  // Pages count from 1: page 3 with a size of 20 starts at index 40 and ends at 59. A page beyond
  // the last match gives an empty list, not an error.
  const long long start = (page - 1) * page_size;
  for (long long i = start; i < start + page_size && i < static_cast<long long>(kept.size()); ++i)
    page_items.push_back(*kept[static_cast<std::size_t>(i)].second);
  // The total counts the matches before the page is cut, so a picker can work out the number of
  // pages: 45 matches at 20 a page still report 45 on page 3, which holds five items.
  return {{"total", kept.size()}, {"items", std::move(page_items)}};
}

// The labels are whatever the resolver gives at the time of the call, so a caller that wants them
// in the page's language has to open its locale scope first.
std::vector<ordered_json> module_entries() {
  std::vector<ordered_json> out;
  for (const auto& m : scope_resolver::list_available_modules()) out.push_back({{"id", m.id}, {"label", m.label}});
  return out;
}

// The configured document URLs: line breaks count as commas.
std::vector<std::string> configured_document_urls() {
  // Read from the configuration on each call. The picker and the check in checked_scope share this
  // list, so an address offered by the one is accepted by the other while the setting is
  // unchanged. A value of "a", a line break and "b,c" is split as "a,b,c".
  std::string raw = data_substrate::pn_obtain_config()->get("documents", "document_source_urls", "");
  std::replace(raw.begin(), raw.end(), '\n', ',');
  return comma_separated(raw);
}

// Gives the chat or ends the request with 404, so the handlers can use the record without a test
// of their own. With `translated` false the message stays in English whatever locale is active.
hostkit::Record require_chat(hostkit::Session& session, long long eid, bool translated) {
  auto chat = session.get(hostkit::host_models().NLChat, hostkit::Value(eid));
  if (!chat) throw HttpError(404, translated ? hostkit::_("NLChat not found") : "NLChat not found");
  return *chat;
}

// Reads a scope column leniently: a value that does not load, or loads as something other than a
// list, counts as an empty list, meaning no restriction. Callers can iterate over the result
// without checking it. The dump and parse turn the loader's JSON value into the ordered type used
// here.
ordered_json stored_list(const hostkit::Value& raw) {
  auto loaded = scope_resolver::_load_scope_json(raw);
  if (!loaded || !loaded->is_array()) return ordered_json::array();
  return ordered_json::parse(loaded->dump());
}

// The connectors a stored scope names that still exist, one each, in one
// query; none is read for an empty list.
std::vector<hostkit::Record> stored_connectors(hostkit::Session& session, const ordered_json& eids) {
  // Elements that are not integers are skipped. For a stored [3, 3, 7] where 7 has been deleted
  // the query gives one record, for 3. The records come in the query's order, not in that of the
  // stored list.
  std::vector<hostkit::Value> ids;
  for (const auto& id : eids)
    if (id.is_number_integer()) ids.emplace_back(id.get<long long>());
  if (ids.empty()) return {};
  return session.select(hostkit::host_models().DbConnector, "eid IN (:ids)", {hostkit::db::list_param("ids", ids)});
}

// The scope columns a PATCH may set, with their payload keys.
struct ScopeColumn {
  const char* key;
  const char* column;
};
constexpr ScopeColumn kScopeColumns[] = {{"modules", "scope_modules"},
                                         {"db_connector_eids", "scope_db_connector_eids"},
                                         {"document_urls", "scope_document_urls"}};

// The checked lists a scope update sends, by payload key; a key left out is
// absent (its column stays as it is). 422 naming each field at fault: a value
// that is no list (null included: lifting a restriction takes []), an
// element that names nothing, a payload that holds none of the three keys.
std::map<std::string, ordered_json> checked_scope(hostkit::Session& session, const ordered_json& payload) {
  // Filled even for fields that turn out to be at fault, which does no harm: the map is returned
  // only when there are no refusals.
  std::map<std::string, ordered_json> lists;
  ordered_json refusals = ordered_json::array();
  // Collects instead of throwing, so one answer reports the faults of all three fields. A payload
  // of {"modules": ["x"], "db_connector_eids": null} with no module "x" gives two entries: a
  // value_error at ["body", "modules"] and a list_type at ["body", "db_connector_eids"].
  const auto refuse = [&](const char* field, std::string msg, const char* type = "value_error") {
    refusals.push_back({{"loc", {"body", field}}, {"msg", std::move(msg)}, {"type", type}});
  };
  bool any = false;
  for (const auto& [key, column] : kScopeColumns) any = any || payload.contains(key);
  // A payload that is not a JSON object lands here too, since contains() is false for it. Each of
  // the three keys is then reported as missing, although sending one of them is enough.
  if (!any) {
    for (const auto& [key, column] : kScopeColumns)
      refuse(key, "is required: send at least one of modules, db_connector_eids, document_urls", "missing");
    throw HttpError::with_json_detail(422, refusals);
  }
  // Gives the sent list, or null when there is nothing to check. The two null cases differ: a key
  // left out makes no entry, while a value that is no list has been refused.
  const auto list_of = [&](const char* field) -> const ordered_json* {
    if (!payload.contains(field)) return nullptr;
    // The entry is made before any element is looked at, so a sent [] ends as an empty list that
    // overwrites the column. Without it, lifting a restriction would look the same as leaving the
    // key out.
    lists[field] = ordered_json::array();
    if (!payload[field].is_array()) {
      refuse(field, "must be a list (send [] for no restriction)", "list_type");
      return nullptr;
    }
    return &payload[field];
  };
  if (const ordered_json* modules = list_of("modules")) {
    // Gathered into a set once, so the resolver is asked one time and not for each element.
    std::set<std::string> known;
    for (const auto& m : scope_resolver::list_available_modules()) known.insert(m.id);
    for (const auto& m : *modules)
      if (!m.is_string() || !known.count(m.get<std::string>()))
        refuse("modules", "names no known module: " + m.dump());
      else
        lists["modules"].push_back(m);
  }
  if (const ordered_json* connectors = list_of("db_connector_eids")) {
    for (const auto& c : *connectors) {
      // Tested first because the conversion to long long in the next condition is meant for
      // integers only; "5" and 5.0 are refused without a database lookup.
      const bool whole = c.is_number_integer();
      if (!whole || session.get(hostkit::host_models().DbConnector, hostkit::Value(c.get<long long>())) == std::nullopt)
        refuse("db_connector_eids", "names no database connector: " + c.dump());
      else
        lists["db_connector_eids"].push_back(c);
    }
  }
  if (const ordered_json* urls = list_of("document_urls")) {
    // The whole string must equal a configured entry; a prefix or a different letter case is
    // refused.
    const auto configured = configured_document_urls();
    for (const auto& u : *urls)
      if (!u.is_string() || std::find(configured.begin(), configured.end(), u.get<std::string>()) == configured.end())
        refuse("document_urls", "is not a configured document URL: " + u.dump());
      else
        lists["document_urls"].push_back(u);
  }
  // Reached after all three fields have been checked. Past this line each returned list holds only
  // accepted elements, in the order they were sent and with repeats kept.
  if (!refusals.empty()) throw HttpError::with_json_detail(422, refusals);
  return lists;
}

}  // namespace

// Registers the picker routes, the scope and sentence routes of a chat, and then the suggestion
// routes. The handlers capture nothing from here; each opens the session it needs, so requests
// share no state through this function.
void add_scope_and_suggestion_routes(Router& router) {
  const std::string tag = "NLP";
  // The module labels are in the language the page asks for (its
  // Accept-Language header).
  declare(router, "GET", "/nlchat/scope-options/modules", "list_scope_option_modules", tag, picker_params(),
          [](Request& request, const Args& args) {
            const hostkit::ScopedRequestLocale locale(_resolve_request_locale(std::nullopt, &request).value_or(""));
            return Response::json(_paginate(module_entries(), args.text("q"), *args.integer("page"),
                                            *args.integer("page_size"), [](const ordered_json& m) {
                                              // Search covers both id and label, while sorting
                                              // goes by the id first because it leads the key.
                                              return m["id"].get<std::string>() + " " + m["label"].get<std::string>();
                                            }));
          });
  declare(router, "GET", "/nlchat/scope-options/document-urls", "list_scope_option_document_urls", tag, picker_params(),
          [](Request&, const Args& args) {
            std::vector<ordered_json> entries;
            for (const auto& url : configured_document_urls()) entries.push_back({{"url", url}});
            return Response::json(_paginate(entries, args.text("q"), *args.integer("page"), *args.integer("page_size"),
                                            [](const ordered_json& e) { return e["url"].get<std::string>(); }));
          });
  // Every registered connector, for any signed-in user: what a chat may be
  // scoped to. Only the name and kind of each are shown.
  declare(router, "GET", "/nlchat/scope-options/db-connectors", "list_scope_option_db_connectors", tag,
          picker_params(), [](Request&, const Args& args) {
            auto session = hostkit::get_session();
            std::vector<ordered_json> entries;
            for (const auto& c : session->select(hostkit::host_models().DbConnector, "", {})) {
              // Keeps a null column as JSON null, so that the page can tell a connector without an
              // alias from one whose alias is an empty string.
              const auto text_or_null = [&](const char* field) {
                return c.get(field).is_null() ? ordered_json(nullptr) : ordered_json(c.get(field).to_text());
              };
              entries.push_back({{"eid", c.pk().as_int()},
                                 {"database_alias", text_or_null("database_alias")},
                                 {"database_server_type", text_or_null("database_server_type")}});
            }
            return Response::json(_paginate(entries, args.text("q"), *args.integer("page"), *args.integer("page_size"),
                                            [](const ordered_json& e) {
                                              // A connector without an alias gets an empty key: it
                                              // sorts to the front of the unfiltered list and
                                              // drops out as soon as a search text is given.
                                              return e["database_alias"].is_string() ? e["database_alias"].get<std::string>()
                                                                                     : std::string();
                                            }));
          });
  declare(router, "GET", "/nlchat/scope-options/modules/{module_id:path}/models", "list_scope_option_module_models", tag,
          {p::path("module_id")}, [](Request& request, const Args& args) {
            // Opened before the lookup, so that the 404 message below is translated into the
            // request's language as well.
            const hostkit::ScopedRequestLocale locale(_resolve_request_locale(std::nullopt, &request).value_or(""));
            const std::string id = *args.text("module_id");
            // The id is matched against the available modules first, so an unknown one gives 404
            // and the model names are asked for known modules only.
            for (const auto& m : scope_resolver::list_available_modules())
              if (m.id == id) return Response::json({{"names", scope_resolver::list_model_names_for_module(id)}});
            throw HttpError(404, hostkit::_("Module not found"));
          });
  declare(router, "GET", "/nlchat/{nl_chat_eid}/scope", "get_nlchat_scope", tag,
          {p::path("nl_chat_eid", "int"), p::session()}, [](Request& request, const Args& args) {
            const hostkit::ScopedRequestLocale locale(_resolve_request_locale(std::nullopt, &request).value_or(""));
            auto session = hostkit::get_session();
            hostkit::Record chat = require_chat(*session, *args.integer("nl_chat_eid"), true);
            ordered_json modules = ordered_json::array(), connectors = ordered_json::array();
            std::map<std::string, std::string> labels;
            for (const auto& m : scope_resolver::list_available_modules()) labels[m.id] = m.label;
            for (const auto& id : stored_list(chat.get("scope_modules"))) {
              // A stored id that is no longer available is still shown, with the id itself as its
              // label, so the user can see and remove it. An element that is not a string is
              // labelled with its JSON text, 12 as "12". Deleted connectors, in contrast, are left
              // out below.
              const std::string key = id.is_string() ? id.get<std::string>() : id.dump();
              modules.push_back({{"id", id}, {"label", labels.count(key) ? labels[key] : key}});
            }
            for (const auto& connector : stored_connectors(*session, stored_list(chat.get("scope_db_connector_eids"))))
              connectors.push_back({{"eid", connector.pk().as_int()},
                                    {"database_alias", connector.get("database_alias").is_null()
                                                           ? ordered_json(nullptr)
                                                           : ordered_json(connector.get("database_alias").to_text())}});
            return Response::json({{"nl_chat_eid", chat.pk().as_int()},
                                   {"modules", modules},
                                   {"db_connectors", connectors},
                                   {"document_urls", stored_list(chat.get("scope_document_urls"))}});
          });
  declare(router, "PATCH", "/nlchat/{nl_chat_eid}/scope", "update_nlchat_scope", tag,
          {p::path("nl_chat_eid", "int"), p::body("payload"), p::session()}, [](Request&, const Args& args) {
            auto session = hostkit::get_session();
            hostkit::Record chat = require_chat(*session, *args.integer("nl_chat_eid"), true);
            // Runs before the record is changed, so a refused payload ends the request with
            // nothing written, even if two of its three lists were fine.
            const auto lists = checked_scope(*session, args["payload"]);
            for (const auto& [key, column] : kScopeColumns)
              if (auto it = lists.find(key); it != lists.end()) chat.set(column, hostkit::Value(it->second.dump()));
            // Only the columns found in `lists` were set, so a PATCH with just "modules" keeps the
            // stored connectors and URLs. An empty list is stored as the text "[]".
            session->update(chat);
            // The new scope and the clearing of the answers given under the old one commit together.
            std::vector<long long> sentences;
            // Finds the chat's sentences through the link table, as their ids are what the
            // clearing works on. This happens for each accepted update, including one that repeats
            // the scope already stored.
            for (const auto& row : session->execute("SELECT eid_to FROM has_nl_sentence WHERE eid_from = :c",
                                                    {{"c", chat.pk()}}).rows)
              if (row.at(0).is_int()) sentences.push_back(row.at(0).as_int());
            const auto cleared = _clear_db_queries_for_sentences(*session, sentences);
            session->commit();
            ordered_json answer = {{"nl_chat_eid", chat.pk().as_int()}};
            // Read back from the record and not from the payload, so the answer shows all three
            // lists, also those the request did not send.
            for (const auto& [key, column] : kScopeColumns) answer[key] = stored_list(chat.get(column));
            answer["cleared_answer_count"] = cleared.size();
            return Response::json(answer);
          });
  declare(router, "POST", "/nlchat/{nl_chat_eid}/nlsentence", "create_nlsentence_for_chat", tag,
          {p::path("nl_chat_eid", "int"), p::body("payload"), p::session()}, [](Request& request, const Args& args) {
            const auto& h = hostkit::host_models();
            auto session = hostkit::get_session();
            hostkit::Record chat = require_chat(*session, *args.integer("nl_chat_eid"), false);
            hostkit::Record sentence(h.NLSentence);
            // The chat's settings, never its name: a sentence is named only by the
            // body, or its data-lake files and charts would all take the chat's name.
            for (const auto& [chat_field, sentence_field] : NLCHAT_TO_NLSENTENCE_FIELD_MAP())
              if (chat_field != "nl_chat_name") sentence.set(sentence_field, chat.get(chat_field));
            // Comes after the copy from the chat, so a field in the body overrides the chat's
            // setting. The language, login and creation date are set after this step and therefore
            // replace what the body says about them.
            hostkit::assign_writable_fields(sentence, args["payload"], *session);
            const hostkit::Value& text = sentence.get("nl_sentence");
            // The language is detected only when the body brings a text, and from the value as
            // assigned to the record. A value that is not text is passed on as absent.
            if (args["payload"].contains("nl_sentence"))
              sentence.set("nl_sentence_language",
                           hostkit::Value(_detect_language_from_text(text.is_text() ? std::optional(text.as_text()) : std::nullopt)));
            if (request.user && !request.user->login.empty()) sentence.set("pn_user_who_asked", hostkit::Value(request.user->login));
            using namespace std::chrono;
            // Cut to whole microseconds, because the system clock may tick more finely than that.
            sentence.set("creation_date", hostkit::Value(hostkit::DateTime(floor<microseconds>(system_clock::now()).time_since_epoch())));
            // Inserted ahead of the link row, which needs the sentence's key. The single commit
            // below covers both rows, so a failure in between commits no sentence that belongs to
            // no chat.
            session->insert(sentence);
            hostkit::Record link(h.has_nl_sentence);
            link.set("eid_from", chat.pk());
            link.set("eid_to", sentence.pk());
            session->insert(link);
            session->commit();
            return Response::json(hostkit::record_to_json(sentence));
          });

  add_suggestion_routes(router);
}

}  // namespace zembrota::nl_endpoints::detail
