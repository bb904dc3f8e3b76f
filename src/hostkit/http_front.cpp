#include "hostkit/http_front.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "hostkit/log.h"

namespace hostkit::http::front {
namespace {

using Clock = std::chrono::steady_clock;

// How often the loop looks at the connections' deadlines, at most.
constexpr auto kTick = std::chrono::milliseconds(100);
// Bytes read from one connection per turn of the loop: one client sending
// fast cannot keep the loop from the others.
constexpr std::size_t kReadPerTurn = 64 * 1024;
// How long, and how much, a refused client's bytes are read and dropped.
constexpr auto kDrainTime = std::chrono::seconds(2);
constexpr std::size_t kLongestDrain = 4 * 1024 * 1024;

std::string client_address(int sock) {
  sockaddr_storage addr{};
  socklen_t length = sizeof addr;
  if (::getpeername(sock, reinterpret_cast<sockaddr*>(&addr), &length) != 0) return {};
  char host[NI_MAXHOST] = {};
  if (::getnameinfo(reinterpret_cast<sockaddr*>(&addr), length, host, sizeof host, nullptr, 0, NI_NUMERICHOST) != 0)
    return {};
  return host;
}

// Best effort: a short answer to a client that may not read it.
void send_now(int sock, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(sock, bytes.data(), bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void close_socket(int sock) {
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
}

// Enough descriptors for the connections the front may hold.
void raise_descriptor_limit(std::size_t wanted) {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  const rlim_t target = std::min<rlim_t>(limit.rlim_max, static_cast<rlim_t>(wanted));
  if (limit.rlim_cur >= target) return;
  limit.rlim_cur = target;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

struct Connection {
  Connection(int s, std::string a, const wire::Limits& limits) : sock(s), address(std::move(a)), reader(limits) {}
  int sock;
  std::string address;
  std::string buffer;  // the request being read, and what followed it
  wire::RequestReader reader;
  std::size_t served = 0;
  bool continue_sent = false;
  bool client_done = false;
  // Answered with a refusal: what the client still sends is read and
  // dropped for a moment, so that its end is not reset before it reads the
  // answer (a client in the middle of a large body would see only the reset).
  bool draining = false;
  std::size_t drained = 0;
  Clock::time_point began = Clock::now();      // the request's first byte, or when the wait began
  Clock::time_point last_bytes = Clock::now();

  void next_request(const wire::Limits& limits) {
    reader = wire::RequestReader(limits);
    continue_sent = false;
    began = last_bytes = Clock::now();
  }
};

}  // namespace

struct Front::Impl {
  FrontOptions options;
  ServeRequest serve;
  int epoll = -1;
  int wake = -1;
  std::thread loop;
  std::vector<std::thread> workers;
  std::atomic<bool> stopping{false};
  std::atomic<bool> ended{false};

  // Handed to the loop by other threads (a new connection, one whose
  // response ended).
  std::mutex handed_mutex;
  std::vector<std::unique_ptr<Connection>> handed;

  // Connections with a request read whole, for the workers.
  std::mutex jobs_mutex;
  std::condition_variable jobs_ready;
  struct Job {
    std::unique_ptr<Connection> connection;
    std::string bytes;
  };
  std::deque<Job> jobs;

  // Connections held, in all and per address (the loop's, the workers').
  std::mutex count_mutex;
  std::size_t held = 0;
  std::unordered_map<std::string, std::size_t> per_address;

  // The loop's own.
  std::unordered_map<int, std::unique_ptr<Connection>> waiting;

  void wake_loop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(wake, &one, sizeof one);
  }

  bool take_place(const std::string& address) {
    std::lock_guard lock(count_mutex);
    if (held >= options.max_connections || per_address[address] >= options.max_connections_per_address) {
      if (per_address[address] == 0) per_address.erase(address);
      return false;
    }
    ++held;
    ++per_address[address];
    return true;
  }

  void release(Connection& c) {
    close_socket(c.sock);
    std::lock_guard lock(count_mutex);
    --held;
    if (--per_address[c.address] == 0) per_address.erase(c.address);
  }

  void hand_to_loop(std::unique_ptr<Connection> c) {
    {
      std::lock_guard lock(handed_mutex);
      handed.push_back(std::move(c));
    }
    wake_loop();
  }

  // ---- the loop -------------------------------------------------------------

  void run_loop() {
    std::vector<epoll_event> events(256);
    auto next_tick = Clock::now() + kTick;
    while (!ended.load()) {
      const int timeout =
          static_cast<int>(std::max<long long>(0, std::chrono::ceil<std::chrono::milliseconds>(next_tick - Clock::now()).count()));
      const int n = ::epoll_wait(epoll, events.data(), static_cast<int>(events.size()), timeout);
      for (int i = 0; i < n; ++i) {
        const int fd = events[static_cast<std::size_t>(i)].data.fd;
        if (fd == wake) {
          std::uint64_t count = 0;
          [[maybe_unused]] const ssize_t r = ::read(wake, &count, sizeof count);
          take_handed();
          continue;
        }
        const auto found = waiting.find(fd);
        if (found != waiting.end()) read_from(found->second);
      }
      if (Clock::now() >= next_tick) {
        check_deadlines();
        next_tick = Clock::now() + kTick;
      }
    }
    for (auto& [fd, c] : waiting) release(*c);
    waiting.clear();
    take_handed();
    for (auto& [fd, c] : waiting) release(*c);
    waiting.clear();
  }

  void take_handed() {
    std::vector<std::unique_ptr<Connection>> taken;
    {
      std::lock_guard lock(handed_mutex);
      taken.swap(handed);
    }
    for (auto& c : taken) {
      if (stopping.load() || ended.load()) {
        release(*c);
        continue;
      }
      epoll_event event{};
      event.events = EPOLLIN | EPOLLRDHUP;
      event.data.fd = c->sock;
      if (::epoll_ctl(epoll, EPOLL_CTL_ADD, c->sock, &event) != 0) {
        release(*c);
        continue;
      }
      const int fd = c->sock;
      auto& held_connection = waiting[fd] = std::move(c);
      // Bytes of a next request read with the last one are judged now.
      if (!held_connection->buffer.empty()) judge(held_connection);
    }
  }

  void read_from(std::unique_ptr<Connection>& c) {
    char chunk[16 * 1024];
    if (c->draining) {
      for (;;) {
        const ssize_t n = ::recv(c->sock, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0 && (c->drained += static_cast<std::size_t>(n)) <= kLongestDrain) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        return drop(c->sock);
      }
    }
    std::size_t read_now = 0;
    while (read_now < kReadPerTurn) {
      const ssize_t n = ::recv(c->sock, chunk, sizeof chunk, MSG_DONTWAIT);
      if (n > 0) {
        if (c->buffer.empty()) c->began = Clock::now();
        c->buffer.append(chunk, static_cast<std::size_t>(n));
        c->last_bytes = Clock::now();
        read_now += static_cast<std::size_t>(n);
        continue;
      }
      if (n == 0) c->client_done = true;
      else if (errno == EINTR) continue;
      else if (errno != EAGAIN && errno != EWOULDBLOCK) c->client_done = true;
      break;
    }
    judge(c);
  }

  void judge(std::unique_ptr<Connection>& c) {
    const auto state = c->reader.judge(c->buffer, c->client_done);
    if (state == wire::RequestReader::State::Refused) {
      send_now(c->sock, wire::refusal_bytes(c->reader.status(), c->reader.reason()));
      ::shutdown(c->sock, SHUT_WR);
      c->draining = true;
      c->began = Clock::now();
      c->buffer.clear();
      return;
    }
    if (state == wire::RequestReader::State::NeedMore) {
      if (c->client_done) return drop(c->sock);
      if (c->reader.head_read() && c->reader.expects_continue() && !c->continue_sent) {
        send_now(c->sock, "HTTP/1.1 100 Continue\r\n\r\n");
        c->continue_sent = true;
      }
      return;
    }
    // Read whole: the request's bytes go to a worker with the connection.
    const std::size_t length = c->reader.length();
    std::string bytes = c->reader.expects_continue() || c->reader.chunked()
                            ? wire::as_read_whole(std::string_view(c->buffer).substr(0, length),
                                                  c->reader.head_length(), c->reader.chunked())
                            : c->buffer.substr(0, length);
    c->buffer.erase(0, length);
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, c->sock, nullptr);
    std::unique_ptr<Connection> taken = std::move(c);
    waiting.erase(taken->sock);
    {
      std::lock_guard lock(jobs_mutex);
      jobs.push_back({std::move(taken), std::move(bytes)});
    }
    jobs_ready.notify_one();
  }

  void drop(int fd) {
    const auto found = waiting.find(fd);
    if (found == waiting.end()) return;
    ::epoll_ctl(epoll, EPOLL_CTL_DEL, fd, nullptr);
    release(*found->second);
    waiting.erase(found);
  }

  void check_deadlines() {
    const auto now = Clock::now();
    std::vector<int> late, idle;
    for (const auto& [fd, c] : waiting) {
      if (stopping.load() || (c->draining && now - c->began > kDrainTime)) {
        idle.push_back(fd);
      } else if (c->draining) {
        continue;
      } else if (c->buffer.empty()) {
        // Waiting for a request: the first one within the read time-out, a
        // kept-alive connection's next one within the keep-alive time.
        const auto limit = c->served == 0 ? options.read_idle : options.keep_alive_idle;
        if (now - c->last_bytes > limit) idle.push_back(fd);
      } else if (now - c->last_bytes > options.read_idle ||
                 (!c->reader.head_read() && now - c->began > options.head_deadline) ||
                 now - c->began > options.request_deadline) {
        late.push_back(fd);
      }
    }
    for (int fd : late) {
      send_now(fd, wire::refusal_bytes(408, "The request did not arrive in time."));
      drop(fd);
    }
    for (int fd : idle) drop(fd);
  }

  // ---- the workers ------------------------------------------------------------

  void run_worker() {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(jobs_mutex);
        jobs_ready.wait(lock, [&] { return !jobs.empty() || ended.load(); });
        if (jobs.empty()) return;
        job = std::move(jobs.front());
        jobs.pop_front();
      }
      Connection& c = *job.connection;
      const bool last = stopping.load() || c.served + 1 >= options.max_requests_per_connection;
      bool keep = false;
      try {
        keep = serve(c.sock, std::move(job.bytes), last);
      } catch (const std::exception& e) {
        pn_log(1, {"HTTP: a request failed outside its handler:", e.what()}, "RED");
      }
      ++c.served;
      if (!keep || last || stopping.load()) {
        release(c);
        continue;
      }
      c.next_request(options.limits);
      hand_to_loop(std::move(job.connection));
    }
  }
};

Front::Front(FrontOptions options, ServeRequest serve) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
  impl_->serve = std::move(serve);
  raise_descriptor_limit(options.max_connections + 1024);
  impl_->epoll = ::epoll_create1(EPOLL_CLOEXEC);
  impl_->wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = impl_->wake;
  ::epoll_ctl(impl_->epoll, EPOLL_CTL_ADD, impl_->wake, &event);
  impl_->loop = std::thread([impl = impl_.get()] { impl->run_loop(); });
  const std::size_t workers = options.workers == 0 ? 1 : options.workers;
  for (std::size_t i = 0; i < workers; ++i)
    impl_->workers.emplace_back([impl = impl_.get()] { impl->run_worker(); });
}

Front::~Front() {
  shutdown();
  if (impl_->wake >= 0) ::close(impl_->wake);
  if (impl_->epoll >= 0) ::close(impl_->epoll);
}

void Front::adopt(int sock) {
  std::string address = client_address(sock);
  if (impl_->stopping.load() || impl_->ended.load()) {
    close_socket(sock);
    return;
  }
  if (!impl_->take_place(address)) {
    send_now(sock, wire::refusal_bytes(503, "Too many connections; try again later."));
    close_socket(sock);
    return;
  }
  const int flags = ::fcntl(sock, F_GETFL, 0);
  ::fcntl(sock, F_SETFL, flags | O_NONBLOCK);
  // A response goes out in a few writes (a stream's chunks): without this,
  // a write after the first waits for the client's delayed acknowledgement.
  const int on = 1;
  ::setsockopt(sock, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  impl_->hand_to_loop(std::make_unique<Connection>(sock, std::move(address), impl_->options.limits));
}

void Front::end_idle() {
  impl_->stopping.store(true);
  impl_->wake_loop();
}

bool Front::stopping() const { return impl_->stopping.load(); }

void Front::shutdown() {
  if (impl_->ended.exchange(true)) return;
  impl_->stopping.store(true);
  impl_->wake_loop();
  impl_->jobs_ready.notify_all();
  if (impl_->loop.joinable()) impl_->loop.join();
  for (auto& worker : impl_->workers)
    if (worker.joinable()) worker.join();
  // Requests read whole but not served: their connections close.
  for (auto& job : impl_->jobs) impl_->release(*job.connection);
  impl_->jobs.clear();
  std::vector<std::unique_ptr<Connection>> handed;
  {
    std::lock_guard lock(impl_->handed_mutex);
    handed.swap(impl_->handed);
  }
  for (auto& c : handed) impl_->release(*c);
}

}  // namespace hostkit::http::front
