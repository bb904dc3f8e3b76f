// The host's generic record routes and the ownership rule they follow.
//
// create_crud_router(model) serves one model under "/<table name>":
//   GET    /<table>          {"data": [...], "total": n} (query "_start", "_end";
//                            "q", read undeclared from the query string,
//                            keeps the records holding it, without regard to
//                            case, in one of their text columns)
//   GET    /<table>/{eid}    the record
//   POST   /<table>          creates a record from a JSON object
//   PATCH  /<table>/{eid}    changes the fields given (PUT: the same)
//   DELETE /<table>/{eid}    204; the link rows naming the record go in the
//                            same transaction
// The create and change routes declare their bodies as record models of the
// writable fields ("<Class>Create", "<Class>Update": every field optional),
// and the routes that answer with one record name its columns.
// Only writable stored fields are taken from a body: the primary key, the
// fields the server sets (created_by, creation_date, pn_user_who_asked), the
// scope columns and the columns the NL module adds (names beginning "pn_")
// are skipped, as are names that are no column. A field the system alone
// writes (ColumnDef::system_written: every field of an answer, the links
// between chats, sentences, answers and connectors), a value of the wrong
// type, a text over its length (4,000 characters for "nl_sentence", 1,000 for
// other texts), a value outside a column's declared values, a foreign key
// naming no record or an empty value of a required field is refused with 422
// naming the field, and nothing is written. A create without a required
// field is refused naming it; a model whose records come from elsewhere
// (Model::created_elsewhere: answers, sentences, the system's links) is
// created by no record route (422 saying where they come from).
//
// Chats, their sentences and their answers belong to the user who created the
// chat (records no chat holds to Admins only); the role "Admin" reaches every
// record. A business model's list and read routes serve any signed-in user,
// its create, change and delete routes an Admin; the link tables and the
// system's other tables are for Admin only; user records have no routes
// (create_crud_router throws). The create of a model whose records come from
// elsewhere is marked RouteOptions::refuses_every_call.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "hostkit/db.h"
#include "hostkit/http.h"
#include "hostkit/models.h"
#include "hostkit/session.h"

namespace hostkit {

// An SQL condition over a model's table (its columns unqualified) that keeps
// the rows `user` may reach under the ownership rule of hostkit/auth.h, with
// its parameters added to `params`; no value: every row.
std::optional<std::string> ownership_condition(const Model& model, const http::User& user, const std::string& dialect,
                                               db::Params& params);

// True for models whose records belong to a user (chats, sentences, answers).
bool is_owner_scoped(const Model& model);

// True for a column a request body may set (see above).
bool is_writable_field(const ColumnDef& column);
// Sets the writable stored fields of `body` on `record`; throws HttpError
// 422 listing every refused field (a system-written one included) before
// setting any. `session` checks foreign keys.
void assign_writable_fields(Record& record, const nlohmann::ordered_json& body, Session& session);

// Deletes every link row that names the record, then the record (no commit).
void delete_record_with_links(Session& session, const Record& record);

// Where a model's records need more than the plain column copy (a secret
// column stored in another form than it is given, and never shown).
struct CrudHooks {
  // The JSON form of a record in every answer; record_to_json when empty.
  std::function<nlohmann::ordered_json(const Record&)> present;
  // Stores `record` (its body fields set) inside the request's transaction,
  // in place of the plain insert (`stored` null) or update (`stored` the
  // record as it was); the caller commits. May throw HttpError.
  std::function<void(Session& session, Record& record, const Record* stored)> save;
};

// Throws std::invalid_argument ("Unknown model: <class>") for the user model.
http::Router create_crud_router(const Model& model, CrudHooks hooks = {});

// The JSON form of a record: columns in model order, dates as ISO texts.
nlohmann::ordered_json record_to_json(const Record& record);

}  // namespace hostkit
