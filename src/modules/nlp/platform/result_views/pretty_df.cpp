#include "modules/nlp/platform/result_views/pretty_df.h"

namespace zembrota::result_views {

std::string pn_pretty_df(const Frame& df, const PrettyDfOptions& options) {
  if (options.output_format == "HTML") return df.to_html();
  return df.to_markdown();
}

}  // namespace zembrota::result_views
