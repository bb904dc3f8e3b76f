// Shared pieces of the widget markup: the scoped style block, the client
// script with its values filled in, and the pager.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace zembrota::result_views {

// One rule of a scoped style sheet: selector members separated by "|";
// "[FONT]", "[BORDER]", "[TEXT_PRIMARY]", "[TEXT_SECONDARY]", "[TONE_SOLID]",
// "[TONE_SOFT]", "[TONE_SOFTER]" and "[TONE_TEXT]" stand for the dashboard
// constants.
struct ScopedRule {
  std::string_view selector, declarations;
};

// <style> with every member of every selector prefixed by "#<id> ".
std::string scoped_style(std::string_view widget_id, std::span<const ScopedRule> rules);

// The script template with __ROOT__ as the widget id and __NOMATCH__,
// __PAGE__, __OF__ and __ROWS__ as the translated pager words, each written as
// a script-safe JSON string literal.
std::string widget_script(std::string_view script_template, std::string_view widget_id);

}  // namespace zembrota::result_views
