// JSON for a script element written straight into a larger text: the form of
// compat::script_json, appended to `out`, so a large figure is written once.
#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "modules/nlp/platform/compat.h"

namespace zembrota::compat {

void append_script_json(std::string& out, const nlohmann::ordered_json& value, const DumpOptions& options = {});

}  // namespace zembrota::compat
