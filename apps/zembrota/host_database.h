// The host database of the zembrota executable: its URL option and the
// start-up that creates the host tables and demo data.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zembrota::app {

// Reads "--db URL" from args (configuring the host database) and returns the
// remaining arguments; prints a message and returns no value on a bad option.
std::optional<std::vector<std::string>> parse_database_option(const std::vector<std::string>& args);

// Creates missing host tables and the demo data; returns a one-line summary
// (`describe`: with the number of order lines kept). Throws with a clear
// message when the database cannot be opened.
std::string prepare_host_database(bool describe = true);

}  // namespace zembrota::app
