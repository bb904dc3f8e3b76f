/*
 * Builds the style, script and pager text of dashboard widgets by filling marks in fixed
 * templates. Two routes exist: scoped_style and widget_script write the widget's id into its own
 * copy, while kind_style and kind_script write text that depends only on the kind, which
 * register_kind_blocks hands to the page block registry. On the second route each widget adds just
 * widget_start, whose call needs the kind's script to have run earlier in the page. Pager words
 * are looked up when a widget is written, so they follow that request's language.
 */
#include "modules/nlp/platform/result_views/dashboard/widget_text.h"

#include "hostkit/i18n.h"
#include "modules/nlp/platform/compat.h"
#include "modules/nlp/platform/result_views/constants.h"
#include "modules/nlp/platform/result_views/dashboard/parts.h"
#include "modules/nlp/platform/result_views/dashboard/text_util.h"
#include "modules/nlp/platform/result_views/page_blocks.h"

#include <stdexcept>

namespace zembrota::result_views {
namespace {

// The search resumes behind the inserted text, so a replacement that contains its own mark is not
// expanded again. The mark must not be empty.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
}

std::string with_constants(std::string_view declarations) {
  // The closing bracket belongs to each mark, so [TONE_SOFT] cannot match inside [TONE_SOFTER] and
  // the order of these calls is free.
  std::string out(declarations);
  replace_all(out, "[FONT]", DYNAMIC_RESOURCE_FONT_STACK);
  replace_all(out, "[BORDER]", DASHBOARD_BORDER);
  replace_all(out, "[TEXT_PRIMARY]", DASHBOARD_TEXT_PRIMARY);
  replace_all(out, "[TEXT_SECONDARY]", DASHBOARD_TEXT_SECONDARY);
  replace_all(out, "[TONE_SOLID]", DASHBOARD_TONE_SOLID);
  replace_all(out, "[TONE_SOFTER]", DASHBOARD_TONE_SOFTER);
  replace_all(out, "[TONE_SOFT]", DASHBOARD_TONE_SOFT);
  replace_all(out, "[TONE_TEXT]", DASHBOARD_TONE_TEXT);
  return out;
}

// <style> with every member of every selector prefixed by `prefix`.
std::string scoped_selectors(const std::string& prefix, std::span<const ScopedRule> rules) {
  std::string out = "<style>";
  for (const auto& rule : rules) {
    std::string selector;
    std::string_view members = rule.selector;
    // Members are split at the bar, so a comma inside one member does not divide it. One trailing
    // comma is dropped because the join adds its own: "td, | th" under "#w1 " becomes "#w1 td, #w1
    // th".
    while (!members.empty()) {
      const std::size_t bar = members.find('|');
      std::string member = py_text::strip(members.substr(0, bar));
      if (!member.empty() && member.back() == ',') member.pop_back();
      selector += (selector.empty() ? "" : ", ") + prefix + py_text::strip(member);
      if (bar == std::string_view::npos) break;
      members.remove_prefix(bar + 1);
    }
    // Marks are filled in the declarations only; a mark in a selector would stay as written.
    out += selector + " { " + with_constants(rule.declarations) + " }";
  }
  return out + "</style>";
}

}  // namespace

std::string scoped_style(std::string_view widget_id, std::span<const ScopedRule> rules) {
  return scoped_selectors("#" + std::string(widget_id) + " ", rules);
}

std::string kind_style(std::string_view kind, std::span<const ScopedRule> rules) {
  return scoped_selectors(".pn-widget-" + std::string(kind) + " ", rules);
}

std::string kind_script(std::string_view kind, std::string_view script_template) {
  constexpr std::string_view kOpen = "(function () {", kClose = "})();";
  // The wrapper is cut off by length below, so a template must match it to the character, with no
  // blank or line break around it.
  if (!script_template.starts_with(kOpen) || !script_template.ends_with(kClose))
    throw std::logic_error("a widget script template is one immediately called function");
  std::string body(script_template.substr(kOpen.size(), script_template.size() - kOpen.size() - kClose.size()));
  // The marks become parameter names instead of values, which keeps the text the same for every
  // widget and language. A template must therefore write them bare, outside quotes.
  replace_all(body, "__ROOT__", "widgetId");
  replace_all(body, "__NOMATCH__", "words.noMatch");
  replace_all(body, "__PAGE__", "words.page");
  replace_all(body, "__OF__", "words.of");
  replace_all(body, "__ROWS__", "words.rows");
  // An existing pnWidgets object is kept, so the scripts of several kinds can add their functions
  // in any order.
  return "<script>window.pnWidgets = window.pnWidgets || {};\nwindow.pnWidgets[\"" + std::string(kind) +
         "\"] = function (widgetId, words) {" + body + "};</script>";
}

std::string widget_start(std::string_view kind, std::string_view widget_id) {
  // The id and the words are written as JSON literals, while the kind goes in as it stands and
  // must equal the one given to kind_script.
  return "<script>window.pnWidgets[\"" + std::string(kind) + "\"](" + compat::script_json(widget_id) +
         ", {noMatch: " + compat::script_json(hostkit::_("No matching rows")) +
         ", page: " + compat::script_json(hostkit::_("Page")) + ", of: " + compat::script_json(hostkit::_("of")) +
         ", rows: " + compat::script_json(hostkit::_("rows")) + "});</script>";
}

bool register_kind_blocks(std::string_view kind, std::span<const ScopedRule> rules, std::string_view script_template) {
  // A block is recognised in a page by its exact text, so markup that carries these elements has
  // to contain the output of kind_style and kind_script unchanged.
  register_page_block("widget-" + std::string(kind) + "-styles", kind_style(kind, rules));
  register_page_block("widget-" + std::string(kind) + "-script", kind_script(kind, script_template));
  return true;
}

std::string widget_script(std::string_view script_template, std::string_view widget_id) {
  std::string out(script_template);
  // Each value brings its own quotes, so the template writes the mark without any.
  replace_all(out, "__ROOT__", compat::script_json(widget_id));
  replace_all(out, "__NOMATCH__", compat::script_json(hostkit::_("No matching rows")));
  replace_all(out, "__PAGE__", compat::script_json(hostkit::_("Page")));
  replace_all(out, "__OF__", compat::script_json(hostkit::_("of")));
  replace_all(out, "__ROWS__", compat::script_json(hostkit::_("rows")));
  return out;
}

std::string pager_html(std::string_view wrapper_attributes, std::string_view select_style) {
  // The translated words are escaped here; the wrapper's attributes and the select's style are
  // inserted as given, so the caller supplies them ready for HTML.
  std::string select = "<select class=\"pn-page-size\" aria-label=\"" + compat::html_escape(hostkit::_("Rows per page")) + "\"";
  if (!select_style.empty()) select += " style=\"" + std::string(select_style) + "\"";
  // No option is marked as selected, so a browser starts with the first one, 10 rows.
  select += "><option value=\"10\">10</option><option value=\"20\">20</option><option value=\"50\">50</option>"
            "<option value=\"100\">100</option></select>";
  return "<div " + std::string(wrapper_attributes) + "><button type=\"button\" class=\"pn-prev\">" +
         compat::html_escape(hostkit::_("Prev")) + "</button><span class=\"pn-page-info\"></span>"
         "<button type=\"button\" class=\"pn-next\">" + compat::html_escape(hostkit::_("Next")) + "</button>" + select +
         "</div>";
}

}  // namespace zembrota::result_views
