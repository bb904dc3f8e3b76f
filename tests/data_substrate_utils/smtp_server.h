// A small SMTP server for tests: implicit TLS on 127.0.0.1 with a certificate
// it makes itself, speaking EHLO, AUTH PLAIN/LOGIN, MAIL FROM, RCPT TO, DATA,
// RSET, NOOP and QUIT, and recording what each client delivered.
#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/test_support.h"

namespace mailtest {

class SmtpsTestServer {
 public:
  struct Options {
    std::string user = "sender@example.test";
    std::string password = "s3cret-app-token";
    // Mechanisms offered after EHLO.
    std::string auth_mechanisms = "PLAIN LOGIN";
    // Subject alternative names of the server certificate.
    std::string certificate_names = "IP:127.0.0.1,DNS:localhost";
  };

  struct Delivery {
    std::string auth_user;
    std::string auth_password;
    std::string mail_from;               // as given, without the angle brackets
    std::vector<std::string> rcpt_to;    // likewise
    std::string data;                    // the message, dot-unstuffing done, CRLF line ends
  };

  SmtpsTestServer();
  explicit SmtpsTestServer(Options options);
  ~SmtpsTestServer();
  SmtpsTestServer(const SmtpsTestServer&) = delete;
  SmtpsTestServer& operator=(const SmtpsTestServer&) = delete;

  int port() const { return port_; }
  // The self-signed server certificate, to be trusted as a root by clients.
  std::filesystem::path ca_file() const { return ca_file_; }

  std::vector<Delivery> deliveries() const;
  // Connections accepted so far, and those the client has ended (QUIT or close).
  int connections() const;
  int closed_connections() const;
  // Replies sent with a 5xx code, e.g. "535 5.7.8 Authentication credentials invalid".
  std::vector<std::string> rejections() const;
  // Waits until `count` connections have been closed; false on time-out.
  bool wait_closed(int count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

 private:
  struct Tls;
  void serve();
  void converse(int client);

  Options options_;
  testsupport::TempDir dir_;
  std::filesystem::path ca_file_;
  std::unique_ptr<Tls> tls_;
  int listener_ = -1;
  int port_ = 0;
  bool stopping_ = false;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<Delivery> deliveries_;
  std::vector<std::string> rejections_;
  int connections_ = 0;
  int closed_ = 0;
  std::thread thread_;
};

}  // namespace mailtest
