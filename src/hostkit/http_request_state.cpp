#include "hostkit/http_request_state.h"

#include <utility>

#include "hostkit/http_server.h"

namespace hostkit::http {
namespace {

// Set by mark_last_stream_chunk() while a producer makes its chunk.
thread_local bool t_last_stream_chunk = false;

}  // namespace

namespace request_state {

ContextVar<bool>& request_flag() {
  static ContextVar<bool> flag("hostkit_in_request", false);
  return flag;
}

void clear_last_stream_chunk_mark() { t_last_stream_chunk = false; }

bool take_last_stream_chunk_mark() { return std::exchange(t_last_stream_chunk, false); }

}  // namespace request_state

bool in_request() { return request_state::request_flag().get(); }

void mark_last_stream_chunk() { t_last_stream_chunk = true; }

}  // namespace hostkit::http
