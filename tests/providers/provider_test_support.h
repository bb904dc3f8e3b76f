// Small helpers the provider tests share: settings read from text, and a
// loopback port that nothing listens on.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "modules/nlp/platform/data_substrate/config.h"

namespace llmtest {

inline zembrota::data_substrate::Config config_of(const std::string& text) {
  zembrota::data_substrate::Config config;
  config.read_string(text, "test.ini");
  return config;
}

// A port the system just handed out and took back: a connection to it is refused.
inline int closed_loopback_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  const int port = ntohs(addr.sin_port);
  ::close(fd);
  return port;
}

}  // namespace llmtest
