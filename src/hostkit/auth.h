// Signing in and rights.
//
// Users are rows of pn_user with a salted PBKDF2 password hash (see
// auth/passwords.h); signing in hands out a random token in an HttpOnly,
// SameSite=Strict cookie and keeps only the token's SHA-256 in
// pn_auth_session with an expiry; signing out deletes that row.
//
// Rights, one rule per route family: health, the login route and the
// sign-in page are public; every other route needs a signed-in user. The
// link-table routes, every route of one connector (a "dbconnector" or
// "pn_dbconnector" segment followed by a parameter, whatever its tag), the
// route families "dbconnector", plans, API tools, "ai-management",
// "personalization", the report families "executions-savings",
// "nl-analytical-queries" and "nl-answers-confidence", and dashboard writes
// need the role "Admin". Record routes and record pages share one rule per
// model (record_routes_require_admin): a business model's records are read
// by any signed-in user and written by an Admin. A chat, its sentences and their
// answers belong to the chat's creator (its created_by holds the creator's
// login); an Admin may use all of them.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hostkit/db.h"
#include "hostkit/http.h"
#include "hostkit/models.h"

namespace hostkit {
class Session;
}

namespace hostkit::auth {

// ---- users -----------------------------------------------------------------

// Creates pn_user (when missing), the unique index on its login and the
// token table pn_auth_session; commits. Cheap after the first call per
// database in a process.
void ensure_auth_tables(Session& session);

struct NewUser {
  std::string login;
  std::string password;
  bool admin = false;
  std::string full_name;
};
// The shortest password a user may be given.
constexpr std::size_t kMinPasswordCharacters = 8;
// Adds a user and commits. Throws std::invalid_argument for a login that is
// empty, too long or holds blanks or control characters, and for a password
// that is empty or shorter than kMinPasswordCharacters; std::runtime_error
// when the login is taken.
http::User add_user(Session& session, const NewUser& user);
std::optional<http::User> find_user(Session& session, std::string_view login);

// On a database where no Admin exists: adds the Admin "admin" with a random
// password and returns that password, for the caller to show once. No value
// when an Admin exists, or when a user "admin" without the role exists
// (never changed behind its owner's back).
std::optional<std::string> ensure_first_admin(Session& session);

// ---- signing in ------------------------------------------------------------

constexpr std::string_view kSessionCookie = "zembrota_session";
// How long a sign-in lasts.
constexpr std::chrono::seconds kSessionLifetime{12 * 3600};

struct SignedIn {
  http::User user;
  std::string token;  // shown to the client once, in its cookie
};
// No value for an unknown login or a wrong password; both cost one password
// derivation, so the time taken does not tell them apart. Commits.
std::optional<SignedIn> sign_in(Session& session, std::string_view login, std::string_view password);
// Revokes the token (unknown tokens are ignored). Commits.
void sign_out(Session& session, std::string_view token);
// The user of a token that is known and not expired.
std::optional<http::User> user_of_token(Session& session, std::string_view token);

// The sign-in token of a request's Cookie header, if any.
std::optional<std::string> request_token(const http::Request& request);
// Set-Cookie values that store and clear the token.
std::string session_cookie(std::string_view token);
std::string cleared_session_cookie();

// ---- bearer tokens -----------------------------------------------------------
//
// Short-lived signed tokens with which the system calls its own routes: JWT
// signed with HS256 over the bearer signing key (bearer_signing_key). A token
// must carry "exp" (and not be past it); "sub" "0" names the service
// identity, any other "sub" the pn_user with that eid, with the role stored
// for that user (the token's own "roles" claim grants nothing).

struct BearerClaims {
  std::string sub;
  std::string username;
  std::vector<std::string> roles;
  std::chrono::system_clock::time_point expires;
};
// The key tokens are signed and checked with: the secret of the environment
// variable AUTH_SECRET when it is set and not empty (read, never stored,
// logged or shown); otherwise a random key this process made for itself at
// first use and keeps in its memory only. Tokens signed with that key open
// the routes of this process alone: no other process can make or check them,
// so the system reaches its own API without a configured secret, and nothing
// outside learns a key. Several processes that serve one address need
// AUTH_SECRET. Throws std::runtime_error when no random key can be made.
std::string bearer_signing_key();
// The token text, signed with `secret`; no value for an empty secret or when
// signing fails.
std::optional<std::string> sign_bearer_token(const BearerClaims& claims, std::string_view secret);
// The service identity: the Admin "zembrota-service", eid 0.
http::User service_identity();
// The user a token names; no value when the token is not an HS256 token
// signed with the bearer signing key (an unsigned "none" token included), has
// no "exp" or is past it, or names no user.
std::optional<http::User> user_of_bearer_token(Session& session, std::string_view token);
// The token of a request's "Authorization: Bearer <token>" header, if any.
std::optional<std::string> request_bearer_token(const http::Request& request);

// The application's authenticator: the user a bearer token names when the
// request carries one (nobody when that token is refused); else the user of
// the request's sign-in cookie; without one, the "dev" user when
// HADRELLE_AUTH_DISABLED is on (see http::default_authenticator); else nobody.
http::Authenticator session_authenticator();

// A pn_user record of a signed-in user (the request-user slot of the
// answering code holds one).
Record user_record(const http::User& user);

// ---- rights ----------------------------------------------------------------

enum class Access { Allowed, Forbidden, Missing };

// The text stored in a chat's created_by for its creator.
std::string owner_name(const http::User& user);
// Whether `user` may use the chat, the sentence (through the chats that hold
// it) or the answer (through its sentences); Missing when no such record
// exists (the route then answers its own 404). Records no chat of the user
// holds are for Admins only.
Access chat_access(Session& session, const http::User& user, long long chat_eid);
Access sentence_access(Session& session, const http::User& user, long long sentence_eid);
Access answer_access(Session& session, const http::User& user, long long answer_eid);
// The same for a record of any model: owned NL models as above, pn_user
// Missing (users are no resource of the routes), every other model Allowed.
Access record_access(Session& session, const http::User& user, const Model& model, long long eid);
// The same rule over a whole table: an SQL condition on the unqualified
// columns of `model`'s table keeping the rows `user` may use, its parameters
// added to `params`; no value for every row (an Admin, a model nobody owns).
std::optional<std::string> owned_rows_condition(const Model& model, const http::User& user, db::Params& params);
// True for the models no route may show or take as a target: the users.
bool is_private_model(const Model& model);
// True for the host application's business data: a model with a table that
// is neither one of the system's own tables (Model::system_table) nor a
// link table (its rows are eid_from and eid_to).
bool is_business_model(const Model& model);
// What a record route or page does with a model's records: the list and
// read routes and both forms of the record page read; the create, change
// and delete routes write.
enum class RecordUse { Read, Write };
// The one rule of a model's records, shared by its record routes
// ("/api/<table>/...") and its record pages ("/<table>/show/<eid>",
// "/embedded/<table>/show/<eid>"): true when only an Admin may `use` them.
// The owned NL records (chats, sentences, answers) follow their owner's
// rule (false here); a business model's records are read by any signed-in
// user (its data reaches them through their asks anyway) and written by an
// Admin; every other model (connectors, link tables, mechanisms, the
// system's other tables) is the Admin's.
bool record_routes_require_admin(const Model& model, RecordUse use);

// True when the route is for Admins only (see the header comment).
bool route_requires_admin(const http::Route& route);
// The server's rights check: the Admin routes, then the ownership of every
// chat, sentence or answer the path names (parameters nl_chat_eid,
// nl_sentence_eid, nl_answer_eid, or a parameter right after a segment
// naming such a table or class, as "/pn_nlchat/{eid}"). A path value that is
// not an integer is left to the route's own check (422).
http::RightsCheck rights_check();

// ---- routes ----------------------------------------------------------------

// POST /auth/login (public), POST /auth/logout, GET /auth/me; mount under "/api".
http::Router auth_router();
// GET /login: the sign-in page (public); mount at the root.
http::Router sign_in_page_router();

}  // namespace hostkit::auth
