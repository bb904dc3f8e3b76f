// The page object on whose behalf a renderer works: the view that renders an
// answer page. A renderer returns its HTML; the few that may also write it
// straight into the page do so through the view's writer `w` (HTML) and
// `wview` (a result set in a named view), which a view without an output of
// its own leaves empty.
#pragma once

#include <functional>
#include <string_view>

namespace hostkit {

namespace db {
struct Result;
}

// How a result set is rendered in a named view: the load type and the id of
// the tab it is shown in (empty: the view's own).
struct ViewRendering {
  std::string_view load = {};
  std::string_view tabid = {};
};

struct View {
  // Appends HTML to the page being rendered; empty when the view has no output.
  std::function<void(std::string_view html)> w = {};
  // Renders a result set in the view named `view_type` ("table", ...) on the
  // page; empty when the view has no output.
  std::function<void(std::string_view view_type, const db::Result& rows, const ViewRendering& rendering)> wview = {};

  bool has_writer() const { return static_cast<bool>(w); }
  bool has_view_writer() const { return static_cast<bool>(wview); }
};

}  // namespace hostkit
