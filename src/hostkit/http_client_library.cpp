// The HTTP library's client under hostkit::http_client (http_client.h): a
// library of its own, loaded the first time a process sends a request.
#include <httplib.h>

#include "hostkit/http_client.h"

namespace hostkit::http_client {
namespace {

// Matched by name, so Failure need not share the library's numbering; a code without a case here
// becomes Unknown.
Failure failure_of(httplib::Error error) {
  switch (error) {
    case httplib::Error::Success: return Failure::None;
    case httplib::Error::Connection: return Failure::Connection;
    case httplib::Error::BindIPAddress: return Failure::BindIPAddress;
    case httplib::Error::Read: return Failure::Read;
    case httplib::Error::Write: return Failure::Write;
    case httplib::Error::ExceedRedirectCount: return Failure::ExceedRedirectCount;
    case httplib::Error::Canceled: return Failure::Canceled;
    case httplib::Error::SSLConnection: return Failure::SSLConnection;
    case httplib::Error::SSLLoadingCerts: return Failure::SSLLoadingCerts;
    case httplib::Error::SSLServerVerification: return Failure::SSLServerVerification;
    case httplib::Error::UnsupportedMultipartBoundaryChars: return Failure::UnsupportedMultipartBoundaryChars;
    case httplib::Error::Compression: return Failure::Compression;
    case httplib::Error::ConnectionTimeout: return Failure::ConnectionTimeout;
    default: return Failure::Unknown;
  }
}

// Each test asks whether the optional holds a value, not what the value is: keep_alive set to
// false is still passed on, while an unset one makes no call.
void apply_settings(const Request& request, httplib::Client& client) {
  if (request.connect_timeout) client.set_connection_timeout(*request.connect_timeout);
  if (request.read_timeout) client.set_read_timeout(*request.read_timeout);
  if (request.write_timeout) client.set_write_timeout(*request.write_timeout);
  if (request.follow_redirects) client.set_follow_location(*request.follow_redirects);
  if (request.verify_server_certificate) client.enable_server_certificate_verification(*request.verify_server_certificate);
  if (request.keep_alive) client.set_keep_alive(*request.keep_alive);
  if (request.url_encode) client.set_url_encode(*request.url_encode);
  if (request.decompress) client.set_decompress(*request.decompress);
}

void take_head(const httplib::Response& from, Reply& into) {
  into.status = from.status;
  into.reason = from.reason;
  // With on_head set, a successful exchange comes here twice, before the body and after it.
  // Without the clear, emplace on a multimap would list each header twice.
  into.headers.clear();
  for (const auto& [name, value] : from.headers) into.headers.emplace(name, value);
}

// The callbacks hold references to `request` and `reply`, so both must outlive the send that uses
// the result.
httplib::Request library_request(const Request& request, Reply& reply) {
  httplib::Request out;
  out.method = request.method;
  out.path = request.target;
  for (const auto& [name, value] : request.headers) out.headers.emplace(name, value);
  out.body = request.body;
  if (!request.content_type.empty()) out.set_header("Content-Type", request.content_type);
  if (request.on_head)
    out.response_handler = [&request, &reply](const httplib::Response& head) {
      // Filled before on_head is asked, so a reply it turns down still carries its status and
      // headers beside the failure.
      take_head(head, reply);
      return request.on_head(reply);
    };
  if (request.on_body)
    out.content_receiver = [&request](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
      return request.on_body(data, size);
    };
  return out;
}

}  // namespace
}  // namespace hostkit::http_client

// C linkage keeps the name unmangled, to be found as kExchangeEntry. A lookup by name checks no
// types, so the parameters must stay in step with ExchangeEntry.
extern "C" void hostkit_http_exchange(const hostkit::http_client::Request& request,
                                      hostkit::http_client::Reply& reply) {
  using namespace hostkit::http_client;
  httplib::Client client(request.origin);
  if (!client.is_valid()) {
    // `failure` stays None here; only this flag makes answered() false.
    reply.usable_origin = false;
    return;
  }
  apply_settings(request, client);
  httplib::Result result = client.send(library_request(request, reply));
  // Empty only when no response came: a 404 or 500 passes on as an answered reply.
  if (!result) {
    reply.failure = failure_of(result.error());
    reply.failure_text = httplib::to_string(result.error());
    return;
  }
  take_head(*result, reply);
  // Empty if on_body took the pieces; otherwise moved, which spares copying a large body.
  reply.body = std::move(result->body);
}
