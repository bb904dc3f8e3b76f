// Unpacking through libarchive: the entry of the archive readers' library
// (platform/archive_library.h), reached through extract_archive (unpacking.cpp).
#include "modules/nlp/platform/pipeline_fetcher/archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string>
#include <string_view>

#include "modules/nlp/platform/pipeline_fetcher/pipeline_fetcher.h"

namespace zembrota::pipeline_fetcher::detail {
namespace {

namespace fs = std::filesystem;

using ReadHandle = std::unique_ptr<archive, decltype(&archive_read_free)>;
using WriteHandle = std::unique_ptr<archive, decltype(&archive_write_free)>;

// libarchive gives null when no message was set, and a std::string must not be built from null.
std::string error_text(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "unknown archive error";
}

// Warnings (an odd character set, say) are fine; failures are not.
void check(int rc, archive* a, const std::string& what) {
  // libarchive's codes fall as they get worse: OK is 0, WARN -20, FAILED -25, FATAL -30. Only the
  // last two throw here.
  if (rc < ARCHIVE_WARN) throw ArchiveError(what + ": " + error_text(a));
}

ReadHandle open_reader(const fs::path& archive_file) {
  ReadHandle reader(archive_read_new(), archive_read_free);
  if (!reader) throw ArchiveError("cannot start reading an archive");
  // Only what a model archive needs. The compression filters are built into
  // the library, so nothing here ever starts an outside program.
  archive_read_support_format_tar(reader.get());
  archive_read_support_format_zip(reader.get());
  archive_read_support_filter_gzip(reader.get());
  archive_read_support_filter_bzip2(reader.get());
  archive_read_support_filter_xz(reader.get());
  archive_read_support_filter_zstd(reader.get());
  // Formats and filters must be registered before the open, which already reads data to detect
  // them. The file is read in blocks of 64 KiB.
  check(archive_read_open_filename(reader.get(), archive_file.c_str(), 64 * 1024), reader.get(),
        "cannot read the downloaded archive");
  return reader;
}

WriteHandle open_writer() {
  WriteHandle writer(archive_write_disk_new(), archive_write_free);
  if (!writer) throw ArchiveError("cannot start unpacking an archive");
  // Names are checked before they get here; refusing ".." again costs nothing.
  archive_write_disk_set_options(writer.get(), ARCHIVE_EXTRACT_SECURE_NODOTDOT);
  return writer;
}

// Both slashes separate parts, and only a whole part ".." counts: "a/../b" and "a\..\b" are
// refused, "a..b" passes. An empty name is refused too, since it would mean the destination
// itself.
bool climbs_or_is_absolute(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.front() == '\\') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  std::size_t start = 0;
  // With "<=" a trailing slash yields one last empty part: for "models/" start reaches 7, the
  // size, and substr(7) is still valid. The next step sets start to 8 and ends the loop.
  while (start <= name.size()) {
    std::size_t end = name.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

// The member's name relative to the destination; refuses the unsafe ones.
std::string checked_member_name(archive_entry* entry) {
  const char* raw = archive_entry_pathname(entry);
  if (!raw) throw ArchiveError("the archive holds a member without a readable name");
  std::string name = raw;
  if (climbs_or_is_absolute(name))
    throw ArchiveError("the archive member '" + name + "' would land outside the pipeline's folder");
  // Asked apart from the type below, because a hard link can be reported as a regular file.
  if (archive_entry_hardlink(entry) != nullptr)
    throw ArchiveError("the archive member '" + name + "' is a link; links are not unpacked");
  // This refuses symbolic links, devices, pipes and sockets.
  auto type = archive_entry_filetype(entry);
  if (type != AE_IFREG && type != AE_IFDIR)
    throw ArchiveError("the archive member '" + name + "' is neither a file nor a folder");
  return name;
}

// Passes on block by block, so a large member is never held in memory whole. The offset goes along
// with each block, which keeps the gaps of a sparse file in place.
void copy_member_data(archive* reader, archive* writer, const std::string& name) {
  for (;;) {
    const void* block = nullptr;
    std::size_t size = 0;
    la_int64_t offset = 0;
    int rc = archive_read_data_block(reader, &block, &size, &offset);
    if (rc == ARCHIVE_EOF) return;
    check(rc, reader, "cannot read the archive member '" + name + "'");
    check(static_cast<int>(archive_write_data_block(writer, block, size, offset)), writer,
          "cannot write the archive member '" + name + "'");
  }
}

}  // namespace

}  // namespace zembrota::pipeline_fetcher::detail

// The C linkage gives the function an unmangled name that can be looked up at run time. Members
// are written in archive order, and a throw part way leaves those already unpacked in dest, so
// cleaning up falls to the caller.
extern "C" void zembrota_extract_archive(const std::filesystem::path& archive_file,
                                         const std::filesystem::path& dest) {
  using namespace zembrota::pipeline_fetcher::detail;
  ReadHandle reader = open_reader(archive_file);
  WriteHandle writer = open_writer();
  archive_entry* entry = nullptr;
  for (;;) {
    int rc = archive_read_next_header(reader.get(), &entry);
    if (rc == ARCHIVE_EOF) break;
    check(rc, reader.get(), "cannot read the downloaded archive");
    // The name must be checked before dest is put in front of it, because the joined path would
    // hide a leading slash or drive letter from the check.
    std::string name = checked_member_name(entry);
    bool is_dir = archive_entry_filetype(entry) == AE_IFDIR;
    // The writer refuses ".." anywhere in this joined path, so dest must not contain it either.
    archive_entry_set_pathname(entry, (dest / name).c_str());
    // The archive's own mode bits are dropped: no file arrives executable or setuid, and folders
    // stay open for the members that follow.
    archive_entry_set_perm(entry, is_dir ? 0755 : 0644);
    check(archive_write_header(writer.get(), entry), writer.get(), "cannot unpack the archive member '" + name + "'");
    if (!is_dir) copy_member_data(reader.get(), writer.get(), name);
    check(archive_write_finish_entry(writer.get()), writer.get(), "cannot finish the archive member '" + name + "'");
  }
  // Closing applies the folder attributes libarchive puts off to the end. It is called explicitly
  // because the handle's deleter would discard an error.
  check(archive_write_close(writer.get()), writer.get(), "cannot finish unpacking the archive");
}

// An unmangled name carries no parameter types, so the linker cannot notice a signature that
// differs from the one callers cast to; this does at build time.
static_assert(
    std::is_same_v<decltype(zembrota_extract_archive), zembrota::pipeline_fetcher::detail::ExtractArchiveEntry>);
