#include "hostkit/http_connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <netinet/in.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <utility>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <string_view>

namespace hostkit::http::connection {
namespace {

// A reply's bytes are gathered up to this size; a larger piece (a big page or
// file) goes out at once after what was gathered before it, without a copy.
constexpr std::size_t kGatheredAtMost = 64 * 1024;

int milliseconds_of(time_t seconds, time_t microseconds) {
  const long long ms = static_cast<long long>(seconds) * 1000 + static_cast<long long>(microseconds) / 1000;
  return static_cast<int>(std::clamp<long long>(ms, 0, 1LL << 30));
}

// Waits until the socket is ready for `events` or `timeout_ms` passes; false
// on the timeout or an error (interruptions are waited through).
bool wait_ready(int sock, short events, int timeout_ms) {
  pollfd fd{sock, events, 0};
  for (;;) {
    const int n = ::poll(&fd, 1, timeout_ms);
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// The numeric address and port of a socket's end, as the library reports
// them; empty and 0 when the address is neither IPv4 nor IPv6.
void address_of(int sock, bool remote, std::string& ip, int& port) {
  sockaddr_storage addr{};
  socklen_t length = sizeof addr;
  auto* any = reinterpret_cast<sockaddr*>(&addr);
  if ((remote ? ::getpeername(sock, any, &length) : ::getsockname(sock, any, &length)) != 0) return;
  if (addr.ss_family == AF_INET)
    port = ntohs(reinterpret_cast<const sockaddr_in*>(&addr)->sin_port);
  else if (addr.ss_family == AF_INET6)
    port = ntohs(reinterpret_cast<const sockaddr_in6*>(&addr)->sin6_port);
  else
    return;
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(any, length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) == 0) ip = host;
}

struct Address {
  std::string ip;
  int port = 0;
};

// The connection's stream for one request: its bytes read from what the
// front read, writes gathered until send() or a read.
class ConnectionStream final : public httplib::Stream {
 public:
  // The request's bytes, read whole by the front: the library reads them
  // from here and never waits on the client for them.
  ConnectionStream(int sock, int write_timeout_ms, std::string request)
      : sock_(sock), write_timeout_ms_(write_timeout_ms), request_(std::move(request)) {}

  bool is_readable() const override { return request_at_ < request_.size(); }
  bool is_writable() const override { return !failed_; }

  ssize_t read(char* ptr, size_t size) override {
    // Sends what the reply gathered before anything is read (a reply is
    // complete before its client is read again); the request is all here.
    if (!send()) return -1;
    const size_t taken = std::min(size, request_.size() - request_at_);
    std::memcpy(ptr, request_.data() + request_at_, taken);
    request_at_ += taken;
    return static_cast<ssize_t>(taken);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (failed_) return -1;
    std::string& gathering = holding_last_chunk() ? after_held_ : gathered_;
    if (gathered_.size() + after_held_.size() + size > kGatheredAtMost) {
      // Sent at once behind what was gathered, and like a chunk not to a
      // client that has gone.
      if (!client_still_there()) {
        fail();
        return -1;
      }
      if (!send_after_gathered(ptr, size, {})) return -1;
    } else {
      gathering.append(ptr, size);
    }
    return static_cast<ssize_t>(size);
  }

  // One chunk of a chunked reply, framed where it goes (its size in
  // lower-case hex, CRLF, its bytes, CRLF) instead of in a text of its own
  // that is then copied again. A chunk that is not the last leaves at once,
  // unless the client has gone; the last one is held, uncopied, to leave
  // with the end marker after it.
  bool write_chunk(std::string chunk, bool last) {
    if (failed_) return false;
    if (holding_last_chunk() && !send()) return false;
    append_chunk_size(chunk.size());
    if (last) {
      held_ = std::move(chunk);
      after_held_.assign("\r\n");
      return true;
    }
    if (!client_still_there()) return fail();
    return send_after_gathered(chunk.data(), chunk.size(), "\r\n");
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { cached(remote_, true, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { cached(local_, false, ip, port); }
  socket_t socket() const override { return sock_; }

  // Sends what was gathered; false once a send failed.
  bool send() {
    if (failed_) return false;
    if (gathered_.empty() && !holding_last_chunk()) return true;
    return send_after_gathered(nullptr, 0, {});
  }

  // A stream's chunk: sent unless the client closed its end, which takes no
  // more bytes; the stream is then given up before its producer makes
  // another chunk, as the library gives it up.
  bool send_chunk() {
    if (!failed_ && !(gathered_.empty() && !holding_last_chunk()) && !client_still_there()) return fail();
    return send();
  }

 private:
  bool client_still_there() const {
    char byte;
    const ssize_t n = ::recv(sock_, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return n > 0 || (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR));
  }

  // After a stream's last chunk, which is followed by at least its CRLF.
  bool holding_last_chunk() const { return !after_held_.empty(); }

  void append_chunk_size(size_t size) {
    char digits[2 * sizeof(size_t)];
    char* start = std::end(digits);
    do {
      *--start = "0123456789abcdef"[size & 15];
      size >>= 4;
    } while (size > 0);
    gathered_.append(start, static_cast<size_t>(std::end(digits) - start));
    gathered_.append("\r\n", 2);
  }

  // Sends what was gathered (a held chunk included), then `data`, then
  // `tail`, in as few system calls as the socket takes them, without
  // joining them first.
  bool send_after_gathered(const char* data, size_t size, std::string_view tail) {
    iovec parts[5] = {{gathered_.data(), gathered_.size()},
                      {held_.data(), held_.size()},
                      {after_held_.data(), after_held_.size()},
                      {const_cast<char*>(data), size},
                      {const_cast<char*>(tail.data()), tail.size()}};
    const bool sent = send_all(parts, 5);
    drop_gathered();
    return sent;
  }

  // The gathering buffer keeps its capacity for the connection's next
  // replies, unless a large reply grew it; a held chunk is let go.
  void drop_gathered() {
    gathered_.clear();
    if (gathered_.capacity() > kGatheredAtMost) gathered_.shrink_to_fit();
    held_ = std::string();
    after_held_.clear();
  }

  bool send_all(iovec* parts, size_t count) {
    while (count > 0 && parts->iov_len == 0) ++parts, --count;
    while (count > 0) {
      msghdr message{};
      message.msg_iov = parts;
      message.msg_iovlen = count;
      const ssize_t n = ::sendmsg(sock_, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
      if (n > 0) {
        size_t sent = static_cast<size_t>(n);
        while (count > 0 && sent >= parts->iov_len) sent -= parts->iov_len, ++parts, --count;
        if (count > 0) {
          parts->iov_base = static_cast<char*>(parts->iov_base) + sent;
          parts->iov_len -= sent;
        }
        while (count > 0 && parts->iov_len == 0) ++parts, --count;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(sock_, POLLOUT, write_timeout_ms_)) continue;
      return fail();
    }
    return true;
  }

  bool fail() {
    failed_ = true;
    drop_gathered();
    return false;
  }

  void cached(std::optional<Address>& address, bool remote, std::string& ip, int& port) const {
    if (!address) {
      address.emplace();
      address_of(sock_, remote, address->ip, address->port);
    }
    ip = address->ip;
    port = address->port;
  }

  const int sock_;
  const int write_timeout_ms_;
  const std::string request_;
  size_t request_at_ = 0;
  bool failed_ = false;
  std::string gathered_;
  // The last chunk of a stream, sent after gathered_ and followed by what
  // the reply wrote after it (the end marker).
  std::string held_, after_held_;
  // A connection's two ends do not change: looked up once.
  mutable std::optional<Address> remote_, local_;
};

thread_local ConnectionStream* t_current = nullptr;

// Makes `stream` the one send_gathered() sends on this thread while in scope.
class CurrentConnection {
 public:
  explicit CurrentConnection(ConnectionStream* stream) : previous_(std::exchange(t_current, stream)) {}
  ~CurrentConnection() { t_current = previous_; }
  CurrentConnection(const CurrentConnection&) = delete;
  CurrentConnection& operator=(const CurrentConnection&) = delete;

 private:
  ConnectionStream* previous_;
};

}  // namespace

namespace {

// The library's accept loop hands each connection to its task queue; this
// one passes it straight on to the front, which keeps it off the workers
// until a request of it is read whole.
class AdoptingQueue final : public httplib::TaskQueue {
 public:
  explicit AdoptingQueue(front::Front& front) : front_(front) {}
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override { front_.shutdown(); }

 private:
  front::Front& front_;
};

}  // namespace

GatheringServer::GatheringServer() {
  new_task_queue = [this]() -> httplib::TaskQueue* { return new AdoptingQueue(the_front()); };
}

GatheringServer::~GatheringServer() = default;

void GatheringServer::configure_front(front::FrontOptions options) {
  options.read_idle = std::chrono::milliseconds(milliseconds_of(read_timeout_sec_, read_timeout_usec_));
  options.keep_alive_idle = std::chrono::seconds(keep_alive_timeout_sec_);
  options.max_requests_per_connection = keep_alive_max_count_;
  front_options_ = options;
}

front::Front& GatheringServer::the_front() {
  std::lock_guard lock(front_mutex_);
  if (!front_)
    front_ = std::make_unique<front::Front>(front_options_, [this](int sock, std::string bytes, bool last) {
      return serve_request(sock, std::move(bytes), last);
    });
  return *front_;
}

void GatheringServer::end_idle_connections() { the_front().end_idle(); }

bool GatheringServer::stopping() { return the_front().stopping(); }

bool GatheringServer::process_and_close_socket(socket_t sock) {
  the_front().adopt(sock);
  return true;
}

bool GatheringServer::serve_request(int sock, std::string bytes, bool last) {
  ConnectionStream stream(sock, milliseconds_of(write_timeout_sec_, write_timeout_usec_), std::move(bytes));
  CurrentConnection current(&stream);
  bool connection_closed = false;
  bool served = process_request(stream, last, connection_closed, nullptr);
  if (!stream.send()) served = false;
  return served && !connection_closed && !last;
}

bool send_gathered() { return t_current ? t_current->send_chunk() : true; }

bool on_gathering_connection() { return t_current != nullptr; }

bool write_chunk(std::string chunk, bool last) { return t_current && t_current->write_chunk(std::move(chunk), last); }

}  // namespace hostkit::http::connection
