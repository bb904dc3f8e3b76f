// The parts of an Office file (internal to ask_answerer): the function
// kOfficePartsEntry of the archive readers' library
// (platform/archive_library.h). Sets `parts` to the contents of the zip
// archive's members whose names `wanted` accepts, by name; throws
// std::runtime_error for a file that is not a readable zip archive.
#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <string>

namespace zembrota::ask_answerer::detail {

inline constexpr const char* kOfficePartsEntry = "zembrota_office_parts";
using OfficePartsEntry = void(const std::filesystem::path& file, const std::function<bool(const std::string&)>& wanted,
                              std::map<std::string, std::string>& parts);

}  // namespace zembrota::ask_answerer::detail
