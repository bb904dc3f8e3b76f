// Text helpers of answer recording that other files of this folder share.
#pragma once

#include <string>
#include <string_view>

namespace zembrota::sro_query_builder::answers_detail {

// Python's str.strip(): removes white space of every kind (ASCII and Unicode)
// at both ends of UTF-8 text.
std::string py_strip(std::string_view text);

}  // namespace zembrota::sro_query_builder::answers_detail
