// The tables a database holds, for the code that creates what is missing.
#pragma once

#include <string>
#include <vector>

namespace hostkit {

class Session;

// The tables of the session's database (of its current schema), in the
// catalogue's order.
std::vector<std::string> table_names(Session& session);

}  // namespace hostkit
