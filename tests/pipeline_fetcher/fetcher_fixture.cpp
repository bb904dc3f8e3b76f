/*
 * Builds test archives in memory, serves them from a local HTTP server and isolates each fetcher
 * test in private folders. make_archive streams libarchive output into a string, which a test
 * hands to LocalServer::serve and whose checksum configure_spanish writes into the settings.
 * Server requests run on other threads than the test, so the answers, counts and holds sit behind
 * one mutex; captured log lines have a mutex of their own. SetUp must run before any model lookup,
 * because it redirects the cache, the temporary folder, the working directory and the packaged
 * model finder. TearDown undoes the process-wide hooks, so nothing leaks into the next test.
 */
#include "fetcher_fixture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <archive.h>
#include <archive_entry.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <stdexcept>

#include <httplib.h>

#include "hostkit/log.h"
#include "langpipe/pipeline.h"
#include "modules/nlp/platform/data_substrate/config.h"
#include "modules/nlp/platform/pipeline_fetcher/fetch.h"

namespace fetcher_test {

namespace fs = std::filesystem;

namespace {

// Write callback for libarchive, with the output string as its client data. The return value is
// the number of bytes taken, so returning the full size says that nothing has to be sent again.
la_ssize_t append_to_string(archive*, void* data, const void* buffer, size_t size) {
  static_cast<std::string*>(data)->append(static_cast<const char*>(buffer), size);
  return static_cast<la_ssize_t>(size);
}

// libarchive codes get more negative as they get worse, so this lets ARCHIVE_OK and ARCHIVE_WARN
// pass and throws on ARCHIVE_FAILED and ARCHIVE_FATAL.
void must(int rc, archive* a) {
  if (rc < ARCHIVE_WARN) throw std::runtime_error(std::string("test archive: ") + archive_error_string(a));
}

// Has to run before archive_write_open, since format and filters are fixed once the archive is
// open. The three tar variants share the restricted pax format and differ in the compression
// filter.
void set_format(archive* a, ArchiveFormat format) {
  switch (format) {
    case ArchiveFormat::TarGz:
      must(archive_write_set_format_pax_restricted(a), a);
      must(archive_write_add_filter_gzip(a), a);
      break;
    case ArchiveFormat::TarXz:
      must(archive_write_set_format_pax_restricted(a), a);
      must(archive_write_add_filter_xz(a), a);
      break;
    case ArchiveFormat::Tar:
      must(archive_write_set_format_pax_restricted(a), a);
      break;
    case ArchiveFormat::Zip:
      must(archive_write_set_format_zip(a), a);
      break;
  }
}

}  // namespace

std::string make_archive(const std::vector<Member>& members, ArchiveFormat format) {
  std::string out;
  archive* a = archive_write_new();
  set_format(a, format);
  // Without this, libarchive pads the last block up to the full block size, and the string would
  // end in filler bytes.
  must(archive_write_set_bytes_in_last_block(a, 1), a);
  must(archive_write_open(a, &out, nullptr, append_to_string, nullptr), a);
  for (const Member& m : members) {
    archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, m.name.c_str());
    // A fixed time keeps the entry headers independent of the clock.
    archive_entry_set_mtime(e, 1700000000, 0);
    switch (m.kind) {
      case MemberKind::File:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        // The tar header goes out ahead of the data and states its length, so the size must be set
        // before archive_write_header.
        archive_entry_set_size(e, static_cast<la_int64_t>(m.content.size()));
        break;
      case MemberKind::Folder:
        archive_entry_set_filetype(e, AE_IFDIR);
        archive_entry_set_perm(e, 0755);
        break;
      case MemberKind::Symlink:
        archive_entry_set_filetype(e, AE_IFLNK);
        archive_entry_set_perm(e, 0777);
        archive_entry_set_symlink(e, m.content.c_str());
        break;
      // A hard link is stored as a regular file entry that names its target and has no size or
      // data of its own.
      case MemberKind::Hardlink:
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_hardlink(e, m.content.c_str());
        break;
    }
    must(archive_write_header(a, e), a);
    // For links, content is the target and already sits in the header, so just files with some
    // content get a body.
    if (m.kind == MemberKind::File && !m.content.empty())
      archive_write_data(a, m.content.data(), m.content.size());
    archive_entry_free(e);
  }
  // Closing flushes the compressor and writes the end of the archive through the callback, so the
  // string is complete only after this call.
  must(archive_write_close(a), a);
  archive_write_free(a);
  return out;
}

// A non-empty prefix has to end in a slash: "model/" gives a folder entry "model" and files such
// as "model/meta.json". With an empty prefix there is no folder entry, and the check also keeps
// size() - 1 from wrapping around.
std::vector<Member> fake_model_members(const std::string& prefix) {
  std::vector<Member> out;
  if (!prefix.empty()) out.push_back({prefix.substr(0, prefix.size() - 1), "", MemberKind::Folder});
  for (const char* name : {"meta.json", "tokenizer.bin", "tagger.bin", "lemmatizer.bin", "morphology.bin", "parser.bin"})
    out.push_back({prefix + name, std::string("placeholder ") + name});
  return out;
}

// Reads the files straight from the installed model folder and throws if there is none. Subfolders
// are skipped, no folder entry is added for the prefix, and the order is whatever the directory
// iterator yields.
std::vector<Member> packaged_model_members(const std::string& lang, const std::string& prefix) {
  fs::path dir = langpipe::find_model_dir(lang);
  if (dir.empty()) throw std::runtime_error("no packaged model for " + lang);
  std::vector<Member> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) out.push_back({prefix + entry.path().filename().string(), testsupport::read_file(entry.path())});
  return out;
}

void write_fake_model(const fs::path& dir) {
  fs::create_directories(dir);
  // The empty prefix matters: it leaves out the folder entry, so each member is a plain file name
  // under dir.
  for (const Member& m : fake_model_members("")) std::ofstream(dir / m.name, std::ios::binary) << m.content;
}

std::string sha256_hex(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  // Each byte becomes two lowercase digits, high half first: 0x3f gives "3" then "f". The 32 bytes
  // of SHA-256 make 64 characters.
  for (unsigned int i = 0; i < size; ++i) {
    out += kDigits[digest[i] >> 4];
    out += kDigits[digest[i] & 0x0f];
  }
  return out;
}

// ---- LocalServer

struct LocalServer::Impl {
  // arrived counts up and does not drop when a request finishes, so once needed is reached, later
  // requests for the path pass without waiting.
  struct Hold {
    int needed = 0;
    int arrived = 0;
    std::chrono::milliseconds max_wait{0};
  };
  httplib::Server server;
  std::thread thread;
  int port = 0;
  // Guards answers, counts and holds, which the handler threads and the test thread both use.
  mutable std::mutex lock;
  std::condition_variable changed;
  std::map<std::string, Answer> answers;
  std::map<std::string, int> counts;
  std::map<std::string, Hold> holds;

  // Called with the lock held; wait_for releases it while waiting, which is what lets the other
  // requests in. With needed = 2, the first request sleeps at arrived = 1, and the second raises
  // it to 2 and wakes it. When max_wait runs out, the request goes on and is answered anyway.
  void wait_for_company(std::unique_lock<std::mutex>& guard, const std::string& path) {
    auto it = holds.find(path);
    if (it == holds.end()) return;
    ++it->second.arrived;
    changed.notify_all();
    changed.wait_for(guard, it->second.max_wait, [&] { return holds[path].arrived >= holds[path].needed; });
  }

  void handle(const httplib::Request& request, httplib::Response& response) {
    std::unique_lock guard(lock);
    // Counted before the hold and before the lookup, so waiting requests and those that end in 404
    // show up in the counts too.
    ++counts[request.path];
    wait_for_company(guard, request.path);
    // Looked up after the wait, so an answer set while the request was held is the one sent.
    auto it = answers.find(request.path);
    if (it == answers.end()) {
      response.status = 404;
      response.set_content("no such file", "text/plain");
      return;
    }
    response.status = it->second.status;
    if (!it->second.redirect_to.empty()) response.set_header("Location", it->second.redirect_to);
    response.set_content(it->second.body, "application/octet-stream");
  }
};

LocalServer::LocalServer() : impl_(std::make_unique<Impl>()) {
  impl_->server.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { impl_->handle(req, res); });
  // Binding happens here and not in the thread, so the port is known before any caller can ask for
  // a url().
  impl_->port = impl_->server.bind_to_any_port("127.0.0.1");
  if (impl_->port <= 0) throw std::runtime_error("cannot bind a test server on 127.0.0.1");
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // stop() only stops a server that is already running.
  for (int i = 0; i < 500 && !impl_->server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

LocalServer::~LocalServer() {
  // stop() makes listen_after_bind return, which lets the join finish. The thread uses impl_, so
  // it must have ended before impl_ is destroyed.
  impl_->server.stop();
  impl_->thread.join();
}

void LocalServer::serve(const std::string& path, Answer answer) {
  std::lock_guard guard(impl_->lock);
  impl_->answers[path] = std::move(answer);
}

// Starts the count at zero again, so earlier requests for the path do not count towards the new
// hold.
void LocalServer::hold_until_concurrent(const std::string& path, int count, std::chrono::milliseconds max_wait) {
  std::lock_guard guard(impl_->lock);
  impl_->holds[path] = {count, 0, max_wait};
}

std::string LocalServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(impl_->port) + path;
}

// Uses find instead of operator[], so asking about a path that was not requested gives 0 and adds
// no entry.
int LocalServer::requests(const std::string& path) const {
  std::lock_guard guard(impl_->lock);
  auto it = impl_->counts.find(path);
  return it == impl_->counts.end() ? 0 : it->second;
}

int LocalServer::total_requests() const {
  std::lock_guard guard(impl_->lock);
  int total = 0;
  for (const auto& [path, count] : impl_->counts) total += count;
  return total;
}

// Port 0 lets the system pick a free port, and getsockname reads the choice back in network byte
// order. After the close, a connection to it is refused.
int closed_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("cannot find a free port");
  ::close(fd);  // bound but never listening, and now released
  return ntohs(address.sin_port);
}

// ---- FetcherTest

void FetcherTest::SetUp() {
  xdg_.emplace("XDG_CACHE_HOME", cache_home_.path().string());
  tmpdir_.emplace("TMPDIR", temp_.path().string());
  cwd_.emplace(work_.path());
  // Writes a settings file with an empty [nlp] section, so no archive address is set until a test
  // sets one.
  configure({});
  // Unless a test says otherwise, no language is packaged.
  zembrota::pipeline_fetcher::set_installed_model_finder_for_testing([](std::string_view) { return fs::path(); });
  // Lines may arrive from several threads at once, hence the lock. The color is copied because a
  // view need not outlive the call.
  hostkit::set_log_sink([this](int, const std::string& line, std::string_view color) {
    std::lock_guard guard(log_lock_);
    logs_.push_back({line, std::string(color)});
  });
}

void FetcherTest::TearDown() {
  // The sink captures this fixture, so it has to go before the fixture does. The config memo is
  // dropped last, after the working directory is back, so the next test reads its own settings.
  hostkit::set_log_sink({});
  zembrota::pipeline_fetcher::set_installed_model_finder_for_testing({});
  cwd_.reset();
  zembrota::data_substrate::pn_reset_config_cache();
}

// Replaces the whole file, so settings from an earlier call are gone, and then drops the memo so
// the next read sees the new text.
void FetcherTest::configure(const std::map<std::string, std::string>& nlp_settings) {
  std::string text = "[nlp]\n";
  for (const auto& [key, value] : nlp_settings) text += key + " = " + value + "\n";
  work_.write("pn_config.ini", text);
  zembrota::data_substrate::pn_reset_config_cache();
}

void FetcherTest::configure_spanish(const std::string& url, const std::string& archive_bytes) {
  configure({{"language_pipeline_archive_url_es", url}, {"language_pipeline_archive_sha256_es", sha256_hex(archive_bytes)}});
}

fs::path FetcherTest::cache_root() const { return cache_home_.path() / "zembrota" / "spacy_models"; }

namespace {
// The error_code overloads turn a missing folder into an empty list instead of an exception.
// Sorting is needed because directory order is unspecified.
std::vector<std::string> entry_names(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) out.push_back(it->path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}
}  // namespace

std::vector<std::string> FetcherTest::cache_root_entries() const { return entry_names(cache_root()); }
std::vector<std::string> FetcherTest::temp_entries() const { return entry_names(temp_.path()); }

std::vector<LogLine> FetcherTest::logs() const {
  std::lock_guard guard(log_lock_);
  return logs_;
}

}  // namespace fetcher_test
