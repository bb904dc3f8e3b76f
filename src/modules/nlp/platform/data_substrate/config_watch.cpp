#include "modules/nlp/platform/data_substrate/config_watch.h"

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <system_error>

namespace zembrota::data_substrate {
namespace {

// Folders: entries appearing, disappearing or being renamed, and the folder
// itself going away. Writes to other entries are not asked for, so a busy
// working directory (databases, journals) queues little.
constexpr uint32_t kFolderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
// Files (followed through symbolic links): content, times, removal, renaming.
constexpr uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_DELETE_SELF | IN_MOVE_SELF;

bool present(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0;
}

}  // namespace

ConfigFileWatch::~ConfigFileWatch() { disarm(); }

void ConfigFileWatch::disarm() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  disturbed_ = true;
  files_.clear();
  folder_names_.clear();
}

void ConfigFileWatch::watch_folder(const std::filesystem::path& folder, const std::string& name) {
  int wd = ::inotify_add_watch(fd_, folder.c_str(), kFolderEvents);
  if (wd < 0) throw std::system_error(errno, std::generic_category());
  folder_names_[wd].insert(name);
}

void ConfigFileWatch::watch_file(const std::filesystem::path& file) {
  int wd = ::inotify_add_watch(fd_, file.c_str(), kFileEvents);
  if (wd < 0) throw std::system_error(errno, std::generic_category());
  folder_names_.erase(wd);  // the same inode seen as a folder before: any event matters
}

bool ConfigFileWatch::arm(const std::vector<std::filesystem::path>& files) {
  disarm();
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  try {
    for (const auto& file : files) {
      // The two nearest existing folders on the path: the one holding the
      // file (or the deepest existing ancestor of a missing one) and its
      // parent, so creating or renaming the folder is seen too.
      int folders = 0;
      std::filesystem::path child = file;
      std::filesystem::path folder = file.parent_path();
      while (folders < 2 && !folder.empty()) {
        if (present(folder)) {
          watch_folder(folder, child.filename().string());
          ++folders;
        }
        if (folder == folder.parent_path()) break;
        child = folder;
        folder = folder.parent_path();
      }
    }
    // Files last: a file watch on an inode wins over a folder entry for it.
    for (const auto& file : files)
      if (present(file)) watch_file(file);
  } catch (const std::system_error&) {
    disarm();
    return false;
  }
  files_ = files;
  disturbed_ = false;
  return true;
}

bool ConfigFileWatch::armed_for(const std::vector<std::filesystem::path>& files) const {
  return fd_ >= 0 && files_ == files;
}

bool ConfigFileWatch::quiet() {
  if (fd_ < 0 || disturbed_) return false;
  constexpr size_t kLargestEvent = sizeof(inotify_event) + NAME_MAX + 1;
  alignas(inotify_event) char buffer[8 * kLargestEvent];
  for (;;) {
    ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN) disturbed_ = true;
      break;
    }
    for (ssize_t at = 0; at < n && !disturbed_;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      if (event->mask & IN_Q_OVERFLOW) {
        disturbed_ = true;
        break;
      }
      auto folder = folder_names_.find(event->wd);
      // A watched file's event, a folder's own event (no name), or an entry
      // that is on a watched path.
      if (folder == folder_names_.end() || event->len == 0 || folder->second.count(event->name)) disturbed_ = true;
    }
    // The kernel fills the buffer with as many queued events as fit: room
    // left for the largest event means the queue was empty.
    if (disturbed_ || sizeof buffer - static_cast<size_t>(n) >= kLargestEvent) break;
  }
  return !disturbed_;
}

}  // namespace zembrota::data_substrate
