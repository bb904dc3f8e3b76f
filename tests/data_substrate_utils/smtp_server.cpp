#include "smtp_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <csignal>
#include <cstdio>
#include <stdexcept>

namespace mailtest {
namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Freer<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Freer<X509, X509_free>>;
using SslPtr = std::unique_ptr<SSL, Freer<SSL, SSL_free>>;

void check(bool ok, const char* what) {
  if (!ok) throw std::runtime_error(std::string("smtp test server: ") + what);
}

void add_extension(X509* cert, int nid, const char* value) {
  X509V3_CTX ctx;
  X509V3_set_ctx_nodb(&ctx);
  X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
  X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
  check(ext != nullptr, "certificate extension");
  X509_add_ext(cert, ext, -1);
  X509_EXTENSION_free(ext);
}

// A self-signed certificate valid for a day, for the given alternative names.
CertPtr make_certificate(EVP_PKEY* key, const std::string& names) {
  CertPtr cert(X509_new());
  check(cert != nullptr, "X509_new");
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("smtp test server"),
                             -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  add_extension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
  add_extension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
  add_extension(cert.get(), NID_subject_key_identifier, "hash");
  add_extension(cert.get(), NID_subject_alt_name, names.c_str());
  check(X509_sign(cert.get(), key, EVP_sha256()) > 0, "X509_sign");
  return cert;
}

std::string b64_decode(const std::string& text) {
  std::string out((text.size() / 4 + 1) * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return {};
  std::size_t padding = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++padding;
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// "MAIL FROM:<a@b>" -> "a@b".
std::string angle_address(const std::string& line) {
  auto open = line.find('<');
  auto close = line.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return {};
  return line.substr(open + 1, close - open - 1);
}

// Line-oriented I/O over one TLS session.
class Session {
 public:
  explicit Session(SSL* ssl) : ssl_(ssl) {}
  bool read_line(std::string& line) {
    for (;;) {
      auto end = buffer_.find("\r\n");
      if (end != std::string::npos) {
        line = buffer_.substr(0, end);
        buffer_.erase(0, end + 2);
        return true;
      }
      char chunk[4096];
      int n = SSL_read(ssl_, chunk, sizeof chunk);
      if (n <= 0) return false;
      buffer_.append(chunk, static_cast<std::size_t>(n));
    }
  }
  void reply(const std::string& text) {
    std::string out = text + "\r\n";
    SSL_write(ssl_, out.data(), static_cast<int>(out.size()));
  }

 private:
  SSL* ssl_;
  std::string buffer_;
};

}  // namespace

struct SmtpsTestServer::Tls {
  KeyPtr key;
  CertPtr cert;
  std::unique_ptr<SSL_CTX, Freer<SSL_CTX, SSL_CTX_free>> ctx;
};

SmtpsTestServer::SmtpsTestServer() : SmtpsTestServer(Options{}) {}

SmtpsTestServer::SmtpsTestServer(Options options) : options_(std::move(options)), tls_(std::make_unique<Tls>()) {
  // A client that hangs up mid-reply must not end the test process.
  std::signal(SIGPIPE, SIG_IGN);
  tls_->key.reset(EVP_EC_gen("P-256"));
  check(tls_->key != nullptr, "key generation");
  tls_->cert = make_certificate(tls_->key.get(), options_.certificate_names);
  ca_file_ = dir_.path() / "server-ca.pem";
  FILE* pem = std::fopen(ca_file_.c_str(), "w");
  check(pem != nullptr, "writing the certificate");
  PEM_write_X509(pem, tls_->cert.get());
  std::fclose(pem);

  tls_->ctx.reset(SSL_CTX_new(TLS_server_method()));
  check(tls_->ctx != nullptr, "SSL_CTX_new");
  check(SSL_CTX_use_certificate(tls_->ctx.get(), tls_->cert.get()) == 1, "use certificate");
  check(SSL_CTX_use_PrivateKey(tls_->ctx.get(), tls_->key.get()) == 1, "use key");

  listener_ = ::socket(AF_INET, SOCK_STREAM, 0);
  check(listener_ >= 0, "socket");
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  check(::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0, "bind");
  check(::listen(listener_, 8) == 0, "listen");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  thread_ = std::thread([this] { serve(); });
}

SmtpsTestServer::~SmtpsTestServer() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  thread_.join();
  ::close(listener_);
}

void SmtpsTestServer::serve() {
  for (;;) {
    {
      std::lock_guard lock(mutex_);
      if (stopping_) return;
    }
    pollfd pfd{listener_, POLLIN, 0};
    if (::poll(&pfd, 1, 50) <= 0) continue;
    int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    {
      std::lock_guard lock(mutex_);
      ++connections_;
    }
    converse(client);
    ::close(client);
    {
      std::lock_guard lock(mutex_);
      ++closed_;
    }
    changed_.notify_all();
  }
}

void SmtpsTestServer::converse(int client) {
  timeval timeout{10, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  SslPtr ssl(SSL_new(tls_->ctx.get()));
  SSL_set_fd(ssl.get(), client);
  if (SSL_accept(ssl.get()) != 1) {
    ERR_clear_error();
    return;
  }
  Session session(ssl.get());
  auto reject = [&](const std::string& text) {
    session.reply(text);
    std::lock_guard lock(mutex_);
    rejections_.push_back(text);
  };
  auto accept_credentials = [&](const std::string& user, const std::string& password, Delivery& d) {
    d.auth_user = user;
    d.auth_password = password;
    if (user == options_.user && password == options_.password) {
      session.reply("235 2.7.0 Authentication successful");
      return true;
    }
    reject("535 5.7.8 Authentication credentials invalid");
    return false;
  };

  session.reply("220 localhost ESMTP test server");
  Delivery current;
  bool authenticated = false;
  std::string line;
  while (session.read_line(line)) {
    const std::string verb = upper(line.substr(0, line.find(' ')));
    if (verb == "EHLO") {
      session.reply("250-localhost");
      session.reply("250-AUTH " + options_.auth_mechanisms);
      session.reply("250 8BITMIME");
    } else if (verb == "HELO") {
      session.reply("250 localhost");
    } else if (verb == "AUTH") {
      std::string rest = line.size() > 5 ? line.substr(5) : "";
      std::string mechanism = upper(rest.substr(0, rest.find(' ')));
      std::string initial = rest.find(' ') == std::string::npos ? "" : rest.substr(rest.find(' ') + 1);
      if (mechanism == "PLAIN" && options_.auth_mechanisms.find("PLAIN") != std::string::npos) {
        if (initial.empty()) {
          session.reply("334 ");
          if (!session.read_line(initial)) break;
        }
        std::string decoded = b64_decode(initial);
        auto first = decoded.find('\0');
        auto second = decoded.find('\0', first + 1);
        std::string user = first == std::string::npos ? "" : decoded.substr(first + 1, second - first - 1);
        std::string password = second == std::string::npos ? "" : decoded.substr(second + 1);
        authenticated = accept_credentials(user, password, current);
      } else if (mechanism == "LOGIN" && options_.auth_mechanisms.find("LOGIN") != std::string::npos) {
        std::string user_b64 = initial, password_b64;
        if (user_b64.empty()) {
          session.reply("334 VXNlcm5hbWU6");
          if (!session.read_line(user_b64)) break;
        }
        session.reply("334 UGFzc3dvcmQ6");
        if (!session.read_line(password_b64)) break;
        authenticated = accept_credentials(b64_decode(user_b64), b64_decode(password_b64), current);
      } else {
        reject("504 5.5.4 Unrecognized authentication type");
      }
    } else if (verb == "MAIL") {
      if (!authenticated) {
        reject("530 5.7.0 Authentication required");
        continue;
      }
      current.mail_from = angle_address(line);
      session.reply("250 2.1.0 OK");
    } else if (verb == "RCPT") {
      current.rcpt_to.push_back(angle_address(line));
      session.reply("250 2.1.5 OK");
    } else if (verb == "DATA") {
      session.reply("354 End data with <CR><LF>.<CR><LF>");
      std::string data;
      std::string data_line;
      bool complete = false;
      while (session.read_line(data_line)) {
        if (data_line == ".") {
          complete = true;
          break;
        }
        if (!data_line.empty() && data_line[0] == '.') data_line.erase(0, 1);
        data += data_line + "\r\n";
      }
      if (!complete) break;
      current.data = data;
      {
        std::lock_guard lock(mutex_);
        deliveries_.push_back(current);
      }
      current.mail_from.clear();
      current.rcpt_to.clear();
      current.data.clear();
      session.reply("250 2.0.0 OK queued");
    } else if (verb == "RSET") {
      current.mail_from.clear();
      current.rcpt_to.clear();
      session.reply("250 2.0.0 OK");
    } else if (verb == "NOOP") {
      session.reply("250 2.0.0 OK");
    } else if (verb == "QUIT") {
      session.reply("221 2.0.0 Bye");
      break;
    } else {
      reject("502 5.5.2 Command not recognized");
    }
  }
  SSL_shutdown(ssl.get());
}

std::vector<SmtpsTestServer::Delivery> SmtpsTestServer::deliveries() const {
  std::lock_guard lock(mutex_);
  return deliveries_;
}

int SmtpsTestServer::connections() const {
  std::lock_guard lock(mutex_);
  return connections_;
}

int SmtpsTestServer::closed_connections() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::vector<std::string> SmtpsTestServer::rejections() const {
  std::lock_guard lock(mutex_);
  return rejections_;
}

bool SmtpsTestServer::wait_closed(int count, std::chrono::milliseconds timeout) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, timeout, [&] { return closed_ >= count; });
}

}  // namespace mailtest
