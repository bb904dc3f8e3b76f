// Who may use which route and record.
#include <charconv>
#include <set>

#include "hostkit/auth.h"
#include "hostkit/nl_models.h"
#include "hostkit/session.h"

namespace hostkit::auth {
namespace {

// The kinds of record that belong to the user who made the chat. None marks a path segment or
// parameter that names no such record.
enum class Owned { None, Chat, Sentence, Answer };

// The families that manage the system, and the reports of everyone's
// answers, confidence, tokens and costs the console shows.
const std::set<std::string, std::less<>>& admin_tags() {
  static const std::set<std::string, std::less<>> tags = {
      "dbconnector",     "deterministic-plans",  "potential-plans",     "api-tools",
      "api-tools-candidates", "ai-management",  "personalization",     "executions-savings",
      "nl-analytical-queries", "nl-answers-confidence"};
  return tags;
}

// Changes only ASCII letters, so the result does not depend on the process locale.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Cuts a path at its slashes and drops empty pieces: "/a//b/" gives "a" and "b". The pieces are
// views into the path, so they must not outlive it.
std::vector<std::string_view> segments(std::string_view path) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < path.size()) {
    while (i < path.size() && path[i] == '/') ++i;
    std::size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    // After a trailing slash i is already at the end and j equals i; without this test an empty
    // segment would be added.
    if (j > i) out.push_back(path.substr(i, j - i));
    i = j;
  }
  return out;
}

bool is_parameter(std::string_view segment) {
  return segment.size() > 2 && segment.front() == '{' && segment.back() == '}';
}

// Expects a segment that is_parameter accepted, since it cuts off the first and last character
// unseen. "{eid:int}" gives "eid"; without a colon the whole name is kept.
std::string parameter_name(std::string_view segment) {
  std::string_view name = segment.substr(1, segment.size() - 2);
  return std::string(name.substr(0, name.find(':')));
}

// A link model joins two records: its rows are eid_from and eid_to.
bool is_link_model(const Model& model) { return model.column("eid_from") && model.column("eid_to"); }

bool is_link_table(std::string_view name) {
  const Model* model = find_model_by_table(name);
  return model && is_link_model(*model);
}

bool is_link_table_route(std::string_view pattern) {
  host_models();  // the NL link tables are registered before any route is checked
  for (std::string_view s : segments(pattern))
    if (is_link_table(s)) return true;
  return false;
}

// A route of one registered connector: a segment naming connectors followed
// by a parameter ("/dbconnector/{connector_id}/...",
// "/ask-suggester/dbconnector/{connector_id}/data", "/pn_dbconnector/{eid}").
// Whatever family it is registered in, it shows or changes what the
// connector family guards: its address, user and schema.
bool is_connector_route(std::string_view pattern) {
  const auto parts = segments(pattern);
  const std::string& table = host_models().DbConnector.table_name;
  // Written as i + 1 < size because size - 1 would wrap round to a huge number for a pattern
  // without segments.
  for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    if ((parts[i] == "dbconnector" || parts[i] == table) && is_parameter(parts[i + 1])) return true;
  return false;
}

// What a path segment names when it names an owned table or class.
Owned owned_resource(std::string_view segment) {
  const auto& h = host_models();
  const std::string name = lower(segment);
  if (name == h.NLChat.table_name || name == lower(h.NLChat.class_name)) return Owned::Chat;
  if (name == h.NLSentence.table_name || name == lower(h.NLSentence.class_name)) return Owned::Sentence;
  if (name == h.NLAnswer.table_name || name == lower(h.NLAnswer.class_name)) return Owned::Answer;
  return Owned::None;
}

// The owned records a route's path names: (parameter, kind) pairs.
std::vector<std::pair<std::string, Owned>> owned_parameters(std::string_view pattern) {
  // A parameter with one of the three fixed names is recognised wherever it stands. Any other
  // takes its kind from the segment just before it, provided that is not a parameter itself: in
  // "/x/{a}/{b}", b has no kind, while in "/x/{nl_chat_eid}" the parameter is a chat.
  std::vector<std::pair<std::string, Owned>> out;
  const auto parts = segments(pattern);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!is_parameter(parts[i])) continue;
    const std::string name = parameter_name(parts[i]);
    Owned kind = name == "nl_chat_eid"       ? Owned::Chat
                 : name == "nl_sentence_eid" ? Owned::Sentence
                 : name == "nl_answer_eid"   ? Owned::Answer
                 : i > 0 && !is_parameter(parts[i - 1]) ? owned_resource(parts[i - 1])
                                                         : Owned::None;
    if (kind != Owned::None) out.emplace_back(name, kind);
  }
  return out;
}

// The whole text has to be the number: "12" gives 12, while "12a", an empty text and a value
// beyond long long give nothing.
std::optional<long long> integer(std::string_view text) {
  long long v = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

// Asks for the row and the ownership test in one query. The test sits in the SELECT list, not in
// the WHERE clause, so that a row of someone else comes back with 0 (Forbidden) and is told apart
// from no row at all (Missing). A row without a creator also falls to the ELSE branch and counts
// as someone else's.
Access owned_record_access(Session& session, const http::User& user, const Model& model, long long eid) {
  db::Params params = {{"eid", Value(eid)}};
  // Must run before the query: it adds the owner's name to params when its condition refers to it.
  const auto condition = owned_rows_condition(model, user, params);
  const auto found = session.execute("SELECT eid, " + (condition ? "CASE WHEN " + *condition + " THEN 1 ELSE 0 END" : std::string("1")) +
                                         " FROM " + model.table_name + " WHERE eid = :eid",
                                     params);
  if (found.rows.empty()) return Access::Missing;
  return found.rows.front().at(1).number() == 1 ? Access::Allowed : Access::Forbidden;
}

Access owned_access(Session& session, const http::User& user, Owned kind, long long eid) {
  // Decided before the switch, so an administrator costs no query, and a record that does not
  // exist is Allowed here rather than Missing.
  if (user.is_admin()) return Access::Allowed;
  switch (kind) {
    case Owned::Chat: return chat_access(session, user, eid);
    case Owned::Sentence: return sentence_access(session, user, eid);
    case Owned::Answer: return answer_access(session, user, eid);
    case Owned::None: break;
  }
  return Access::Allowed;
}

}  // namespace

std::string owner_name(const http::User& user) { return user.login; }

Access chat_access(Session& session, const http::User& user, long long chat_eid) {
  return owned_record_access(session, user, host_models().NLChat, chat_eid);
}

Access sentence_access(Session& session, const http::User& user, long long sentence_eid) {
  return owned_record_access(session, user, host_models().NLSentence, sentence_eid);
}

Access answer_access(Session& session, const http::User& user, long long answer_eid) {
  return owned_record_access(session, user, host_models().NLAnswer, answer_eid);
}

// No value means that no restriction applies, and params is then left as it was. Otherwise params
// gains :hk_owner, which the returned text needs, so the two must go into the same query. Models
// are told apart by address: pass the object held by host_models(), because a copy would count as
// a model without owners.
std::optional<std::string> owned_rows_condition(const Model& model, const http::User& user, db::Params& params) {
  const auto& h = host_models();
  if (user.is_admin() || (&model != &h.NLChat && &model != &h.NLSentence && &model != &h.NLAnswer)) return std::nullopt;
  params.emplace_back("hk_owner", Value(owner_name(user)));
  if (&model == &h.NLChat) return "created_by = :hk_owner";
  // Ownership is stored on the chat alone, in created_by. Sentences are reached from it through
  // has_nl_sentence, and answers from those sentences through is_interpreted_as, so an answer
  // belongs to whoever made the chat its sentence is in.
  static const std::string chats_sentences =
      "SELECT l.eid_to FROM has_nl_sentence l JOIN pn_nlchat c ON c.eid = l.eid_from WHERE c.created_by = :hk_owner";
  if (&model == &h.NLSentence) return "eid IN (" + chats_sentences + ")";
  return "eid IN (SELECT a.eid_to FROM is_interpreted_as a WHERE a.eid_from IN (" + chats_sentences + "))";
}

Access record_access(Session& session, const http::User& user, const Model& model, long long eid) {
  // Comes before any look at the user, so the user model's records read as Missing even to an
  // administrator.
  if (is_private_model(model)) return Access::Missing;
  const auto& h = host_models();
  if (&model == &h.NLChat) return chat_access(session, user, eid);
  if (&model == &h.NLSentence) return sentence_access(session, user, eid);
  if (&model == &h.NLAnswer) return answer_access(session, user, eid);
  // Means only that no owner rule applies. Whether ordinary users may use such a model at all is
  // the question of record_routes_require_admin.
  return Access::Allowed;
}

bool is_private_model(const Model& model) { return &model == &host_models().User; }

bool is_business_model(const Model& model) {
  return model.has_table() && !model.system_table && !is_link_model(model);
}

// The three owned models are open for every use because their rows are checked one by one against
// the owner. Of the rest, only reading a business model is open: writing to one needs an
// administrator, and so does any use of a system or link model.
bool record_routes_require_admin(const Model& model, RecordUse use) {
  const auto& h = host_models();
  if (&model == &h.NLChat || &model == &h.NLSentence || &model == &h.NLAnswer) return false;
  return !(use == RecordUse::Read && is_business_model(model));
}

bool route_requires_admin(const http::Route& route) {
  // The pattern is checked as well as the options, so a route registered without an admin flag or
  // tag is still caught when its path names a link table or a connector.
  if (route.options.requires_admin || is_link_table_route(route.pattern) || is_connector_route(route.pattern)) return true;
  for (const auto& tag : route.options.tags) {
    if (admin_tags().count(tag)) return true;
    // Ordinary users may read dashboards; any method other than GET and HEAD on them needs an
    // administrator.
    if (tag == "dashboard" && route.method != "GET" && route.method != "HEAD") return true;
  }
  return false;
}

// Returns the check run on a request: a response refuses it, no value lets it go on. The cheap
// tests come first, and a database session is opened only when a user who is no administrator
// meets a path with owned parameters.
http::RightsCheck rights_check() {
  return [](const http::Route& route, const http::Request& request) -> std::optional<http::Response> {
    if (!request.user) return http::Response::error(401, "Not authenticated");
    const http::User& user = *request.user;
    if (user.is_admin()) return std::nullopt;
    if (route_requires_admin(route)) return http::Response::error(403, "Not allowed");
    const auto owned = owned_parameters(route.pattern);
    if (owned.empty()) return std::nullopt;
    auto session = get_session();
    // Every owned record in the path is tested, so a route naming both a chat and a sentence needs
    // the right to both.
    for (const auto& [name, kind] : owned) {
      const auto it = request.path_params.find(name);
      if (it == request.path_params.end()) continue;
      const auto eid = integer(it->second);
      if (!eid) continue;  // the route's parameter check answers 422
      // Only Forbidden stops the request here. Missing passes, which leaves the answer about an
      // absent record to the route.
      if (owned_access(*session, user, kind, *eid) == Access::Forbidden)
        return http::Response::error(403, "Not allowed");
    }
    return std::nullopt;
  };
}

}  // namespace hostkit::auth
