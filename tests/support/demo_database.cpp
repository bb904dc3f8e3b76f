#include "support/demo_database.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string_view>

#include <fmt/format.h>

#include "hostkit/db.h"
#include "hostkit/demo/demo.h"
#include "hostkit/file_model.h"
#include "hostkit/mechanism_models.h"
#include "hostkit/models.h"
#include "hostkit/nl_models.h"
#include "support/servers.h"

namespace testsupport {
namespace {

namespace db = hostkit::db;

void register_models() {
  hostkit::host_models();
  hostkit::mechanism_models();
  hostkit::file_model();
  hostkit::demo::register_demo_models();
}

class Digest {
 public:
  void add(std::string_view text) {
    for (unsigned char c : text) state_ = (state_ ^ c) * 1099511628211ULL;
    state_ = (state_ ^ 0xffU) * 1099511628211ULL;  // ends each part: "ab","c" is not "a","bc"
  }
  std::string hex() const { return fmt::format("{:016x}", state_); }

 private:
  std::uint64_t state_ = 14695981039346656037ULL;
};

// What decides the demo's content in this process: the library that holds
// the generator (its path, size and time of change) and the tables and
// indexes ensure_demo_database creates for the models registered.
std::string content_key(const std::string& dialect) {
  register_models();
  Digest digest;
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&hostkit::demo::ensure_demo_database), &info) && info.dli_fname) {
    digest.add(info.dli_fname);
    struct stat st {};
    if (stat(info.dli_fname, &st) == 0)
      digest.add(fmt::format("{}:{}.{}", st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec));
  }
  for (const auto& sql : hostkit::create_table_statements(dialect)) digest.add(sql);
  for (const auto& sql : hostkit::create_index_statements(dialect)) digest.add(sql);
  return digest.hex();
}

// An exclusive lock on a file, held while the object lives (released by the
// system should the process die).
class FileLock {
 public:
  explicit FileLock(const std::filesystem::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + file.string());
  }
  ~FileLock() { ::close(fd_); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

 private:
  int fd_;
};

void remove_sqlite_files(const std::filesystem::path& file) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(file.string() + suffix, ignored);
}

// Files of other builds that nobody has made for a day.
void remove_old_demo_files(const std::filesystem::path& folder, const std::filesystem::path& keep) {
  std::error_code ignored;
  const auto day_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (const auto& entry : std::filesystem::directory_iterator(folder, ignored)) {
    const std::string name = entry.path().filename().string();
    if (entry.path() == keep || name.rfind("zembrota-demo-", 0) != 0 || entry.path().extension() != ".db") continue;
    if (entry.last_write_time(ignored) < day_ago) remove_sqlite_files(entry.path());
  }
}

void make_sqlite_demo(const std::filesystem::path& file) {
  const std::filesystem::path making = file.string() + fmt::format(".{}.making", getpid());
  remove_sqlite_files(making);
  {
    db::Engine engine(db::Url::parse("sqlite:///" + making.string()));
    hostkit::demo::ensure_demo_database(engine);
    // The write-ahead log folded into the file, so that a copy of the file
    // alone holds the data.
    engine.connect()->execute("PRAGMA wal_checkpoint(TRUNCATE)");
  }
  std::filesystem::rename(making, file);
  remove_sqlite_files(making);
}

std::string pg_name(const std::string& name) { return db::quote_identifier(name, "postgresql"); }

std::string with_database(const std::string& url, const std::string& database) {
  db::Url parsed = db::Url::parse(url);
  parsed.database = database;
  return parsed.render(false);
}

// Template names carry their key and the time they were made:
// zembrota_demo_<key>_<seconds>.
constexpr std::string_view kTemplatePrefix = "zembrota_demo_";

bool old_template_of_another_build(const std::string& name, const std::string& key) {
  if (name.rfind(kTemplatePrefix, 0) != 0 || name.rfind(std::string(kTemplatePrefix) + key + "_", 0) == 0) return false;
  const std::size_t stamp = name.rfind('_');
  if (stamp == std::string::npos) return false;
  const long long made = std::atoll(name.c_str() + stamp + 1);
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  return made > 0 && now - made > 24 * 3600;
}

// The template of this process's demo on the server, made when missing. The
// caller holds the server's demo lock.
std::string demo_template(db::Connection& admin, const std::string& server_url) {
  const std::string key = content_key("postgresql");
  const auto rows =
      admin.execute("SELECT datname FROM pg_database WHERE datname LIKE 'zembrota\\_demo\\_%' ORDER BY datname").rows;
  // (CREATE and DROP DATABASE run outside a transaction.)
  admin.commit();
  std::string found;
  for (const auto& row : rows) {
    const std::string name = row.at(0).to_text();
    if (name.rfind(std::string(kTemplatePrefix) + key + "_", 0) == 0 && name.find("_making") == std::string::npos)
      found = name;
    else if (old_template_of_another_build(name, key))
      admin.execute("DROP DATABASE IF EXISTS " + pg_name(name) + " WITH (FORCE)");
  }
  if (!found.empty()) return found;
  const long long now = std::chrono::duration_cast<std::chrono::seconds>(
                            std::chrono::system_clock::now().time_since_epoch()).count();
  const std::string name = fmt::format("{}{}_{}", kTemplatePrefix, key, now);
  const std::string making = fmt::format("{}{}_making", kTemplatePrefix, key);
  admin.execute("DROP DATABASE IF EXISTS " + pg_name(making) + " WITH (FORCE)");
  admin.execute("CREATE DATABASE " + pg_name(making));
  {
    db::Engine engine(db::Url::parse(with_database(server_url, making)));
    hostkit::demo::ensure_demo_database(engine);
  }
  // Renamed once complete (and no longer connected to): a template under its
  // final name is always whole.
  admin.execute("ALTER DATABASE " + pg_name(making) + " RENAME TO " + pg_name(name));
  admin.commit();
  return name;
}

}  // namespace

const std::filesystem::path& demo_database_file() {
  static std::once_flag once;
  static std::filesystem::path file;
  std::call_once(once, [] {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    file = folder / ("zembrota-demo-" + content_key("sqlite") + ".db");
    if (std::filesystem::exists(file)) return;
    FileLock lock(file.string() + ".lock");
    if (std::filesystem::exists(file)) return;  // made while this process waited
    make_sqlite_demo(file);
    remove_old_demo_files(folder, file);
  });
  return file;
}

void copy_demo_database(const std::filesystem::path& target) {
  std::filesystem::copy_file(demo_database_file(), target, std::filesystem::copy_options::overwrite_existing);
}

std::optional<std::string> postgres_demo_copy(const std::string& server_url, const std::string& name,
                                              std::string& why_absent) {
  try {
    auto admin = db::Engine(db::Url::parse(server_url)).connect();
    // One process at a time makes, copies or drops a template: a copy never
    // starts while its template is being made, and a template is never
    // dropped while it is being copied. (The lock is the session's: it ends
    // with the connection, also when the process dies.)
    admin->execute("SELECT pg_advisory_lock(hashtext('zembrota demo template'))");
    admin->commit();
    const std::string source = demo_template(*admin, server_url);
    admin->execute("DROP DATABASE IF EXISTS " + pg_name(name) + " WITH (FORCE)");
    admin->execute("CREATE DATABASE " + pg_name(name) + " TEMPLATE " + pg_name(source));
    admin->close();
    return with_database(server_url, name);
  } catch (const std::exception& e) {
    why_absent = e.what();
    return std::nullopt;
  }
}

std::unique_ptr<PostgresDemoCopy> PostgresDemoCopy::create(const std::string& prefix, std::string& why_absent) {
  testsupport::TempDir unused;
  const conntest::TestDatabase server = conntest::test_database(conntest::Server::Postgres, unused);
  if (!server.url) {
    why_absent = server.why_absent;
    return nullptr;
  }
  static std::atomic<int> made{0};
  std::unique_ptr<PostgresDemoCopy> copy(new PostgresDemoCopy());
  copy->server_url_ = *server.url;
  copy->name_ = conntest::unique_name(prefix) + "_" + std::to_string(++made);
  const auto url = postgres_demo_copy(copy->server_url_, copy->name_, why_absent);
  if (!url) return nullptr;
  copy->url_ = *url;
  return copy;
}

PostgresDemoCopy::~PostgresDemoCopy() {
  try {
    auto admin = db::Engine(db::Url::parse(server_url_)).connect();
    admin->execute("DROP DATABASE IF EXISTS " + pg_name(name_) + " WITH (FORCE)");
  } catch (...) {
  }
}

}  // namespace testsupport
