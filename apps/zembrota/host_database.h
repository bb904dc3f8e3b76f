// The host database of the zembrota executable: its URL option and the
// start-up that creates the host tables and demo data.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zembrota::app {

// Reads "--db URL" from the arguments of `command` (configuring the host
// database) and returns the remaining arguments; prints a usage error and
// returns no value when the URL is missing or malformed.
std::optional<std::vector<std::string>> parse_database_option(const std::string& command,
                                                              const std::vector<std::string>& args);

// Throws std::runtime_error saying so when `url` names a SQLite file that does
// not exist: only the host database is created on demand, so a mistyped
// --db path is an error rather than a new, empty database.
void require_existing_database(const std::string& url);

// Creates missing host tables and the demo data; returns a one-line summary
// (`describe`: with the number of order lines kept). Throws with a clear
// message when the database cannot be opened.
std::string prepare_host_database(bool describe = true);

}  // namespace zembrota::app
