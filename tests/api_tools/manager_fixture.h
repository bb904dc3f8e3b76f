// The API tools manager routes served over HTTP on 127.0.0.1 from a working
// directory of their own (the registry's host copy and the plan registry live
// there); users signed in by the "x-user" header ("root" is Admin, "ana" a
// user).
#pragma once

#include <httplib.h>

#include <memory>
#include <string>
#include <thread>

#include "api_tools/api_tools_fixture.h"
#include "hostkit/http.h"

namespace apitools_test {

struct Reply {
  int status = 0;
  ordered_json body;
  std::string text;
};

class ManagerRoutes : public RegistryTest {
 protected:
  ManagerRoutes();
  ~ManagerRoutes() override;

  Reply call(const std::string& method, const std::string& path, const std::string& body = {},
             const std::string& user = "root");
  // A multipart POST of the import route: form fields, then an optional file.
  Reply import(const std::vector<std::pair<std::string, std::string>>& fields,
               const std::optional<std::pair<std::string, std::string>>& file = std::nullopt);
  // The registry's host copy as stored, byte for byte ("" when absent).
  std::string stored_text() const;

  std::unique_ptr<hostkit::http::Server> server_;
  std::thread thread_;
  int port_ = 0;
};

}  // namespace apitools_test
