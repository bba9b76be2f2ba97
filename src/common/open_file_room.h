// Room for a run that must hold many files open at once: the process's limit of open files
// (its soft limit) raised as far as the system lets it (its hard limit).
#pragma once

#include <cstddef>

namespace vornadel {

// Makes the soft limit of open files allow `count` files beside a reserve for those that any run
// keeps open (inputs, the standard streams), up to the hard limit; a limit high enough already
// is left alone, never lowered. Without room, opening a file past the limit fails as before
// (FsError, too many open files).
void MakeRoomForOpenFiles(size_t count);

}  // namespace vornadel
