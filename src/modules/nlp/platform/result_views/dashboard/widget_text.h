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

// Widgets of one kind whose rules and script are the same for all of them
// (the table, the list) share both: a page sends them once (page blocks),
// and each widget adds only the short call that starts it. The widget's
// root carries the class "pn-widget-<kind>".
//
// The rules with every member of every selector prefixed by
// ".pn-widget-<kind> ".
std::string kind_style(std::string_view kind, std::span<const ScopedRule> rules);
// A <script> defining pnWidgets["<kind>"](widgetId, words): the template (an
// immediately called function, "(function () {" ... "})();") run for one
// widget, __ROOT__ read from widgetId and the pager words from words.noMatch,
// words.page, words.of and words.rows.
std::string kind_script(std::string_view kind, std::string_view script_template);
// The <script> that starts the widget `widget_id` of `kind` with the pager
// words of the request's language.
std::string widget_start(std::string_view kind, std::string_view widget_id);
// Registers kind_style and kind_script of a kind as page blocks; true.
bool register_kind_blocks(std::string_view kind, std::span<const ScopedRule> rules, std::string_view script_template);

}  // namespace zembrota::result_views
