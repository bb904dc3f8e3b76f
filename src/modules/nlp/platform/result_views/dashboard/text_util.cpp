/*
 * Lower-cases the letters A to Z and copies every other byte, UTF-8 sequences included, unchanged.
 */
#include "modules/nlp/platform/result_views/dashboard/text_util.h"

namespace zembrota::result_views {

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace zembrota::result_views
