// The demo company's SQLite host database, generated once per test binary;
// tests copy the file and work on their copy.
#pragma once

#include <filesystem>

namespace testsupport {

// The generated file (its write-ahead log folded in, so the file alone holds
// the data). Registers the host and demo models.
const std::filesystem::path& demo_database_file();

}  // namespace testsupport
