// extract_archive through the archive readers' library (archive.cpp).
#include "modules/nlp/platform/archive_library.h"
#include "modules/nlp/platform/module_libraries.h"
#include "modules/nlp/platform/pipeline_fetcher/archive.h"

namespace zembrota::pipeline_fetcher::detail {

// Gives callers an ordinary function while the work is done in the archive library. The entry is
// asked for by name, which carries no parameter types, so ExtractArchiveEntry must match the
// function behind it.
void extract_archive(const std::filesystem::path& archive_file, const std::filesystem::path& dest) {
  platform::module_library_function<ExtractArchiveEntry>(platform::kArchiveLibrary, kExtractArchiveEntry)(archive_file,
                                                                                                        dest);
}

}  // namespace zembrota::pipeline_fetcher::detail
