// The host's HTTP layer: routers of handlers mounted under a prefix ("/api"),
// path parameters ("/nlchat/{nl_chat_eid}", "{rest:path}" for the rest of the
// path), a signed-in user on every request whose route asks for one, errors
// answered as {"detail": "..."} with a status code, and streamed responses
// pulled one chunk at a time.
//
// Routes are tried in registration order; the first whose path and verb both
// match serves the request (405 when only paths match, 404 when none does).
// A route may declare its parameters (typed path, query, body, form and file
// parameters): they are checked before the handler runs, and a request that
// does not satisfy them is answered 422 with
// {"detail": [{"loc": [...], "msg": "...", "type": "..."}, ...]}, one entry
// per failing parameter. The checks run in this order: 401 (nobody signed in),
// 403 (role, then the server's rights check, then the route's own guard, e.g.
// record ownership), 422, then the handler.
//
// Each concern has a header of its own, and this one gathers them, so that
// the sources that include http.h go on compiling as they are; new code
// includes only the header of what it uses:
//  - http_types.h       User, Request, Response, HttpError;
//  - http_params.h      declared parameters, Args and their binding;
//  - http_routing.h     routes, path patterns, the route index, Router;
//  - http_middleware.h  sign-in, the rights check, middlewares;
//  - http_server.h      ServerOptions and Server, the loop that serves.
// (http_compression.h, http_connection.h, http_front.h and http_wire.h are
// the server's own.)
#pragma once

#include "hostkit/http_middleware.h"
#include "hostkit/http_params.h"
#include "hostkit/http_routing.h"
#include "hostkit/http_server.h"
#include "hostkit/http_types.h"
