// A folder of the benchmark process's own under the temporary directory,
// named by the benchmark and the process id, removed with everything in it
// when the process ends: the host's own.
#pragma once

#include "hostkit/files.h"

namespace benchsupport {

using ProcessFolder = hostkit::ProcessFolder;

}  // namespace benchsupport
