// The demo company made once and copied for each test that needs it: a
// SQLite file, and a template database on the PostgreSQL test server. Every
// test process of a run shares them (they are made by the first that needs
// them, the others wait for it), and each test works on a copy of its own.
// Both are told apart by what decides their content (the demo generator's
// library and the tables the process registered), so a rebuilt generator
// or another set of models never reuses an older copy.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace testsupport {

// The generated SQLite file (its write-ahead log folded in, so the file
// alone holds the data). Registers the host and demo models. Copy it; never
// write to it.
const std::filesystem::path& demo_database_file();

// A copy of that file at `target` (replacing what is there), for a test to
// work on: ensure_demo_database then finds the demo in it and only adds what
// is missing, as on any database that has it.
void copy_demo_database(const std::filesystem::path& target);

// A new database named `name` on the PostgreSQL server of `server_url` (an
// address of one of its databases), holding the demo company as
// ensure_demo_database makes it; its URL, or none with the reason in
// `why_absent` when the server refuses. Registers the host and demo models.
// Dropping the database is the caller's.
std::optional<std::string> postgres_demo_copy(const std::string& server_url, const std::string& name,
                                              std::string& why_absent);

// A database of its own on the PostgreSQL test server holding the demo
// company (postgres_demo_copy), dropped with the object.
class PostgresDemoCopy {
 public:
  // None, with the reason in `why_absent`, when the server is absent or
  // refuses. `prefix` starts the database's name.
  static std::unique_ptr<PostgresDemoCopy> create(const std::string& prefix, std::string& why_absent);
  ~PostgresDemoCopy();
  PostgresDemoCopy(const PostgresDemoCopy&) = delete;
  PostgresDemoCopy& operator=(const PostgresDemoCopy&) = delete;
  const std::string& url() const { return url_; }

 private:
  PostgresDemoCopy() = default;
  std::string server_url_, name_, url_;
};

}  // namespace testsupport
