// The mutexes the SQLite library takes (internal to the SQLite driver).
#pragma once

namespace hostkit::db::drivers {

// Makes the library's mutexes spin a little before they sleep. Every read
// and write transaction on a file takes the library's one lock of that
// file's shared memory, for a few instructions, from every connection of the
// process: a thread that finds it taken would otherwise sleep in the kernel
// and be woken again, two context switches for a wait far shorter than
// either. Only before the library starts; false when it had started.
bool use_spinning_library_mutexes();

}  // namespace hostkit::db::drivers
