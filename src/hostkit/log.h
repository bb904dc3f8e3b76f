// The host's logging function. A message has a relevance level (1 = most
// relevant), one or more parts joined by blanks, and an optional colour name
// (RED, GREEN, BLUE, YELLOW, CYAN, MAGENTA, WHITE, BLACK). Messages whose
// relevance is above the configured threshold are dropped. Never throws.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace hostkit {

void pn_log(int relevance, std::string_view message, std::string_view text_color = {});
void pn_log(int relevance, std::initializer_list<std::string_view> parts, std::string_view text_color = {});
// Whether a message of this relevance would be written now: callers skip
// building costly parts of messages that would be dropped.
bool pn_log_enabled(int relevance);

// Where the threshold comes from. The NL module installs a reader of its
// configuration ([logging] log_up_to_relevance); without one the threshold is 1.
void set_log_threshold_source(std::function<int()> source);

// Collects the lines bound for stderr and writes them together, at the latest
// a twentieth of a second after the first of them, instead of one write per
// line (for the server, which logs hundreds of lines per request). Lines not
// yet written are written when the process crashes (SIGSEGV, SIGBUS, SIGFPE,
// SIGILL, SIGABRT), when it exits normally and when buffering is switched
// off; only a kill that gives no chance (SIGKILL, power loss) loses them.
// Off by default: then every line is one write.
void set_log_buffering(bool on);

// Where lines go (stderr by default); tests capture them here.
using LogSink = std::function<void(int relevance, const std::string& line, std::string_view text_color)>;
void set_log_sink(LogSink sink);  // an empty sink restores stderr

}  // namespace hostkit
