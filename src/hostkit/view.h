// The page object on whose behalf a renderer works: the view that renders an
// answer page. A renderer returns its HTML; the few that may also write it
// straight into the page do so through the view's writer `w`, which a view
// without an output of its own leaves empty.
#pragma once

#include <functional>
#include <string_view>

namespace hostkit {

struct View {
  // Appends HTML to the page being rendered; empty when the view has no output.
  std::function<void(std::string_view html)> w = {};

  bool has_writer() const { return static_cast<bool>(w); }
};

}  // namespace hostkit
