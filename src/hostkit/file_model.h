// The host's stored files: table cw_file, one row per file with its name,
// media type, size, content and description. Answer pages show pictures
// from it (/file/<eid>/content) and link to its show page (/file/show/<eid>).
#pragma once

#include "hostkit/models.h"

namespace hostkit {

// Registers the File model once (thread-safe) and returns it. Its columns:
// cw_eid (key), cw_data_name, cw_data_format, cw_data_size, cw_data,
// cw_description.
const Model& file_model();

}  // namespace hostkit
