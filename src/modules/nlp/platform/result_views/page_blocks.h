// Page blocks: the style and script elements that every card, widget or
// sentence field of one kind carries unchanged (the palette, the card styles
// and scripts, the carousel, the widgets' rules and scripts, the chart
// library's loader, the editable field's rules).
//
// An answer is stored with all of its blocks, so that it shows on its own
// wherever it is put. A page that shows several answers sends each block
// once, the first time an answer needs it, and leaves it out where the
// browser already has it: a chat of thirty answers otherwise repeats the
// same sheets and scripts thirty times, and the browser parses and applies
// every copy. A block that is sent is marked data-pn-block="<id>", so that
// a browser can tell a later request which blocks it holds.
//
// A block is fit for this only when a second copy changes nothing: a sheet
// of fixed rules, or a script that only defines (or, run once, keeps
// watching the page for what it sets up).
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace zembrota::result_views {

// Makes `element` (one whole <style> or <script> element, exactly as the
// renderers write it, at least 16 characters) a page block named `name`.
// Returns true, for use in a static initialiser.
bool register_page_block(std::string_view name, std::string element);

// The id of `element` when it is a registered page block, else "": the
// block's name and a digest of its text ("card-styles-3f9a0c1e"), so that a
// block whose text changes (another release) gets another id.
std::string page_block_id(std::string_view element);

// The blocks one browser page holds, and the filter that keeps them from
// being sent twice. Used by one thread at a time.
class PageBlocks {
 public:
  // `in_browser`: ids of the blocks the page already holds (from an earlier
  // response); unknown ids are kept and never match.
  explicit PageBlocks(std::set<std::string> in_browser = {});

  // `html` with every page block the browser already holds left out and
  // the first copy of each other one marked with its id; the rest as it is.
  std::string send(std::string_view html);
  // The same appended to `out`, which may hold what goes before it.
  void send_into(std::string& out, std::string_view html);

  const std::set<std::string>& in_browser() const { return in_browser_; }

 private:
  std::set<std::string> in_browser_;
};

// The ids of a request's list ("id,id,..."; blanks around them dropped).
std::set<std::string> page_block_ids(std::string_view list);

}  // namespace zembrota::result_views
