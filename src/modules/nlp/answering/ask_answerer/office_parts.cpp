// The parts of an Office file's zip archive through libarchive: the entry of
// the archive readers' library (office_parts.h).
#include "modules/nlp/answering/ask_answerer/office_parts.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <stdexcept>

// C linkage keeps the symbol equal to kOfficePartsEntry. The caller's map is filled in place:
// names already in it are overwritten, the others stay.
extern "C" void zembrota_office_parts(const std::filesystem::path& file,
                                      const std::function<bool(const std::string&)>& wanted,
                                      std::map<std::string, std::string>& parts) {
  // The deleter frees the archive on each way out, including an exception from `wanted`.
  std::unique_ptr<archive, decltype(&archive_read_free)> zip(archive_read_new(), &archive_read_free);
  // The zip format must be registered before opening; as the one format known here, it makes the
  // open fail for other files.
  archive_read_support_format_zip(zip.get());
  if (archive_read_open_filename(zip.get(), file.c_str(), 65536) != ARCHIVE_OK)
    throw std::runtime_error("not a readable Office file: " + file.filename().string());
  archive_entry* entry = nullptr;
  while (archive_read_next_header(zip.get(), &entry) == ARCHIVE_OK) {
    const std::string name = archive_entry_pathname(entry);
    if (!wanted(name)) {
      archive_read_data_skip(zip.get());
      continue;
    }
    std::string data;
    char buffer[65536];
    for (la_ssize_t n; (n = archive_read_data(zip.get(), buffer, sizeof buffer)) > 0;)
      data.append(buffer, static_cast<std::size_t>(n));
    // For a name that occurs twice in the archive, the later member wins.
    parts[name] = std::move(data);
  }
}

static_assert(std::is_same_v<decltype(zembrota_office_parts), zembrota::ask_answerer::detail::OfficePartsEntry>);
