// Is a command text one plain read? The query actions run only texts that
// are a single SELECT (or WITH ... SELECT) statement: no second statement,
// nothing that writes, and no PRAGMA, ATTACH or other engine command, found
// anywhere outside string literals, quoted names and comments. The test comes
// before execution; the read-only connection stays the second guard.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zembrota::data_substrate {

// Why the text is not a single read statement ("a second statement follows",
// "DELETE is not allowed in a query", ...), or none when it is one. The text
// is read both with backslashes as plain characters and with backslash
// escapes inside literals (as MySQL reads them); either reading can refuse.
std::optional<std::string> refused_read_statement(std::string_view sql);

}  // namespace zembrota::data_substrate
