#include "modules/nlp/answering/action_executor/info_action.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "hostkit/i18n.h"
#include "hostkit/log.h"
#include "hostkit/url_text.h"
#include "modules/nlp/answering/action_executor/llm_clients.h"
#include "modules/nlp/base/provider_catalog/http_transport.h"
#include "modules/nlp/native_road/sro_query_builder/relations/relations.h"
#include "modules/nlp/native_road/svo_reader/details_html.h"
#include "modules/nlp/platform/ascii_case.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/regex.h"
#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::action_executor {
namespace {

using hostkit::_;
namespace sqb = sro_query_builder;

constexpr std::chrono::milliseconds kLookupLimit{10000};

std::string setting_or(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  return value && *value ? value : fallback;
}

// The body of a GET of `url`; none (logged) when the exchange fails.
std::optional<std::string> get_request(const std::string& url, const std::string& accept = "application/json") {
  try {
    const auto reply = provider_catalog::send_http(
        {.method = "GET", .url = url, .headers = {{"Accept", accept}}, .content_type = ""}, kLookupLimit, kLookupLimit);
    return reply.body;
  } catch (const std::exception& e) {
    hostkit::pn_log(1, e.what());
    return std::nullopt;
  }
}

// The words the ask is about: the lower-cased command after its last "explain".
std::string question_of(const std::string& command) {
  const std::string lowered = ascii_lower(command);
  const auto at = lowered.rfind("explain");
  return at == std::string::npos ? lowered : lowered.substr(at + 7);
}

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// The rows of `table` whose `column` (or `other_column`) is `name`.
Frame rows_named(const Frame& table, const char* column, const std::string& name, const char* other_column = nullptr) {
  std::vector<std::vector<hostkit::Value>> kept;
  for (std::size_t r = 0; r < table.rows(); ++r) {
    const auto matches = [&](const char* c) {
      return c && table.has_column(c) && table.at(r, c).is_text() && table.at(r, c).as_text() == name;
    };
    if (!matches(column) && !matches(other_column)) continue;
    std::vector<hostkit::Value> cells;
    for (std::size_t c = 0; c < table.cols(); ++c) cells.push_back(table.column_at(c)[r]);
    kept.push_back(std::move(cells));
  }
  return Frame::from_rows(table.column_names(), kept);
}

// The entity type `term` names at 80 or more; "" for none.
std::string entity_type_named(const std::string& term, const SchemaFrame& types, const SchemaFrame& relations,
                              const SchemaFrame& synonyms) {
  const auto found = sqb::determine_SO_entity_type_and_relation_in_schema(
      "", term, std::make_shared<sqb::ModifierList>(), {}, {}, types, relations, synonyms, "Object",
      {.match_probability_threshold = 80});
  const std::string name = found.record_name();
  return name == " " ? std::string() : name;
}

std::string wikipedia_summary(const std::string& question) {
  const std::string api = wikipedia_api_url();
  const auto found = get_request(api + "?action=query&list=search&format=json&srlimit=1&srsearch=" +
                                 hostkit::percent_encode(trimmed(question)));
  if (!found) return "No good Wikipedia Search Result was found";
  const auto hits = compat::json_loads(*found);
  const auto search = hits.value("query", nlohmann::ordered_json::object()).value("search", nlohmann::ordered_json::array());
  if (search.empty()) return "No good Wikipedia Search Result was found";
  const std::string title = search.front().value("title", "");
  const auto page = get_request(api + "?action=query&prop=extracts&explaintext=1&exintro=1&format=json&titles=" +
                                hostkit::percent_encode(title));
  std::string summary;
  if (page) {
    const auto pages = compat::json_loads(*page).value("query", nlohmann::ordered_json::object()).value("pages", nlohmann::ordered_json::object());
    for (const auto& p : pages) summary = p.value("extract", "");
  }
  std::string text = "Page: " + title + "\nSummary: " + summary;
  if (text.size() > 1000) text.resize(1000);
  return text;
}

}  // namespace

void write_entity_type_description(const hostkit::View& self, const std::string& name, const SchemaFrame& types,
                                   const SchemaFrame& attributes, const SchemaFrame& relations) {
  if (!self.has_writer()) return;
  const auto described = describe_entity_type_in_schema(name, types, attributes, relations);
  const std::string shown = compat::html_escape(name);
  self.w("<br><hr><br>");
  self.w("<h4>Entity " + shown + "</h4>");
  self.w("<br>");
  if (types) self.w(result_views::pn_pretty_df(described.entity_type));
  self.w("<br>");
  self.w("<br>");
  self.w("<h4>Attributes of " + shown + "</h4>");
  if (attributes) self.w(result_views::pn_pretty_df(described.attributes, {.df_styles_to_apply = {""}}));
  self.w("<br>");
  self.w("<br>");
  self.w("<h4>Relations of " + shown + "</h4>");
  if (relations) self.w(result_views::pn_pretty_df(described.relations));
  self.w("<br>");
}

std::string entity_type_info_text(const std::string& name) {
  return "This is the information found about this Entity Type: " + name;
}

std::vector<std::string> entity_types_named_by(const std::vector<std::string>& objects, const SchemaFrame& types,
                                               const SchemaFrame& relations, const SchemaFrame& synonyms) {
  std::vector<std::string> names;
  for (const auto& term : objects) {
    const std::string name = entity_type_named(term, types, relations, synonyms);
    if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

sro_query_builder::EntityTypeDescription describe_entity_type_in_schema(const std::string& name, const SchemaFrame& types,
                                                                        const SchemaFrame& attributes,
                                                                        const SchemaFrame& relations) {
  sro_query_builder::EntityTypeDescription described{.name = name};
  if (types) described.entity_type = rows_named(*types, "ENTITY_TYPE_NAME", name);
  if (attributes) described.attributes = rows_named(*attributes, "ENTITY_TYPE_NAME", name);
  if (relations)
    described.relations = rows_named(*relations, "SUBJECT_ENTITY_TYPE_NAME", name, "OBJECT_ENTITY_TYPE_NAME");
  return described;
}

std::string dbpedia_sparql_endpoint() { return setting_or("DBPEDIA_SPARQL_ENDPOINT", "https://dbpedia.org/sparql"); }
std::string wikipedia_api_url() { return setting_or("WIKIPEDIA_API_URL", "https://en.wikipedia.org/w/api.php"); }

std::string dbpedia_country_query(const std::string& term) {
  std::string literal;
  for (char c : term) {
    if (c == '"' || c == '\\') literal += '\\';
    if (c == '\n' || c == '\r') {
      literal += ' ';
      continue;
    }
    literal += c;
  }
  return "select distinct ?country ?label {?country a dbo:Country ;rdfs:label ?label .filter "
         "langMatches(lang(?label),\"en\")filter contains(?label,\"" +
         literal + "\") }";
}

std::string execute_info_type_commands(const hostkit::View& self, const std::string& command,
                                       const std::vector<std::string>& objects, const SchemaFrame& schema_entity_types,
                                       const SchemaFrame& schema_relations, const SchemaFrame& schema_entity_attributes,
                                       const SchemaFrame& synonyms_df, const InfoOptions& options) {
  if (!options.execute_pn_commands) return "";
  std::string info_about_concept = kNoInfoFound;
  // "play" as a word of its own: an ask about a display plays nothing.
  static const Regex play_word(R"(\bplay\b)");
  if (play_word.search(command)) {
    // Playing a song needs a media player this system does not have. Said on
    // the error stream: the standard output may be a JSON answer.
    std::fputs("Could not load pywhatkit, skipping it.\n", stderr);
    return _("I could not find that song, sorry.");
  }
  std::string matched = " ";
  for (const auto& term : objects) {
    const std::string name = entity_type_named(term, schema_entity_types, schema_relations, synonyms_df);
    if (name.empty()) continue;
    matched = name;
    info_about_concept = entity_type_info_text(name);
    write_entity_type_description(self, name, schema_entity_types, schema_entity_attributes, schema_relations);
  }
  if (!(matched.empty() || matched == " ")) return info_about_concept;
  const std::string question = question_of(command);
  if (options.search_dbpedia) {
    const auto body =
        get_request(dbpedia_sparql_endpoint() + "?query=" + hostkit::percent_encode(dbpedia_country_query(trimmed(question))));
    try {
      info_about_concept = body ? svo_reader::json_to_html_table(compat::json_loads(*body)) : "";
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"The DBpedia answer could not be read: ", e.what()});
    }
  }
  if (options.search_wikipedia && !question.empty()) {
    try {
      info_about_concept = wikipedia_summary(question);
      hostkit::pn_log(1, info_about_concept);
    } catch (const std::exception& e) {
      hostkit::pn_log(1, {"The Wikipedia answer could not be read: ", e.what()});
    }
  }
  if (options.ask_llm) {
    try {
      const ChatLlm llm = obtain_chat_llm();
      if (!llm.client) throw std::runtime_error("no chat LLM credential is set");
      info_about_concept = llm.client->invoke(question).content;
    } catch (const std::exception& e) {
      hostkit::pn_log(1, "An exception occurred in execute_info_type_commands info_about_concept.");
      hostkit::pn_log(1, e.what());
    }
    hostkit::pn_log(1, info_about_concept);
  }
  return info_about_concept;
}

}  // namespace zembrota::action_executor
