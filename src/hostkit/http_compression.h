// How the web server compresses a response: the encodings the HTTP library
// may use, chosen from the client's offer once the handler has answered.
// Internal to the HTTP server (http_server.cpp).
#pragma once

#include <cstddef>

namespace httplib {
struct Request;
}

namespace hostkit::http {

// Leaves in the request's Accept-Encoding only what the library may
// compress this response with: nothing for a stream or a small body.
void choose_compression(httplib::Request& in, bool streamed, std::size_t body_size);

}  // namespace hostkit::http
