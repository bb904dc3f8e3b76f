// Outgoing mail: one message with a plain-text and an HTML body to one
// recipient, through an SMTP server reached with TLS from the first byte
// (implicit TLS, no STARTTLS), signing in with the sender's address and
// password. The server's certificate and host name are verified.
#pragma once

#include <chrono>
#include <stdexcept>
#include <string>

namespace zembrota::data_substrate {

// How the connection is made; the defaults suit every real server.
struct MailTransport {
  // File of trusted root certificates (PEM) to verify the server against;
  // empty means the system's trusted roots.
  std::string ca_file = {};
  std::chrono::seconds connect_timeout{30};
};

// A failure to connect, agree on TLS, sign in or deliver. The message carries
// the transport's explanation and, when the server answered, its reply code;
// never the password.
class MailError : public std::runtime_error {
 public:
  MailError(const std::string& message, long smtp_code) : std::runtime_error(message), smtp_code_(smtp_code) {}
  // The server's last reply code (535 for refused credentials), 0 when none.
  long smtp_code() const { return smtp_code_; }

 private:
  long smtp_code_;
};

// Sends the message. When `host`, `sender_email`, `password` or
// `receiver_email` is empty or `port` is not positive, logs a banner at
// relevance 2 and sends nothing. Transport failures throw MailError; a host
// or address that could smuggle extra protocol lines or headers (line breaks,
// control characters, a host that is not a host name or address) throws
// std::invalid_argument before anything is sent.
void SendMail(const std::string& host, const std::string& sender_email, const std::string& password,
              const std::string& receiver_email, int port, const std::string& subject, const std::string& plain,
              const std::string& html, const MailTransport& transport = {});

// The message as sent: a multipart/alternative entity with the headers
// Subject, From and To (in that order), a text/plain part and then a text/html
// part, both UTF-8 in base64, lines ended by CRLF. A subject that is not plain
// printable ASCII is written as RFC 2047 encoded words.
std::string compose_alternative_message(const std::string& subject, const std::string& sender_email,
                                        const std::string& receiver_email, const std::string& plain,
                                        const std::string& html);

}  // namespace zembrota::data_substrate
