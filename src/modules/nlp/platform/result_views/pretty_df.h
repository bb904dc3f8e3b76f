// Tables as display text for answer cards. Only the plain HTML table is built
// so far; the card layout around it comes with the answer card deliverable.
#pragma once

#include <string>

#include "modules/nlp/platform/frame.h"

namespace zembrota::result_views {

struct PrettyDfOptions {
  std::string output_format = "HTML";
  std::string bar_color = "WhiteSmoke";
};

// The table as an HTML table (cells escaped); other formats give Markdown.
std::string pn_pretty_df(const Frame& df, const PrettyDfOptions& options = {});

}  // namespace zembrota::result_views
