// The matchers' name for Python's str methods on UTF-8 texts (lower, split,
// strip, has_letter_or_digit); they live in the platform, which the result
// views share.
#pragma once

#include "modules/nlp/platform/py_text.h"

namespace zembrota::similarity_core {
namespace text = zembrota::py_text;
}  // namespace zembrota::similarity_core
