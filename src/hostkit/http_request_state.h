// What the server knows of the request a thread runs for, kept in hostkit
// itself: the NL module asks it on every ask (in_request, in http_server.h),
// and the server's own code is a library loaded only by processes that serve.
//
// Internal to the HTTP server (http_server.cpp).
#pragma once

#include "hostkit/context.h"

namespace hostkit::http::request_state {

// True in the context of a request's handler and of its streamed body.
ContextVar<bool>& request_flag();

// The mark mark_last_stream_chunk() sets while a producer makes a chunk:
// cleared before each chunk, read (and cleared) after it.
void clear_last_stream_chunk_mark();
bool take_last_stream_chunk_mark();

}  // namespace hostkit::http::request_state
