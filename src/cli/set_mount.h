// A set shown through FUSE: one read-only file, the set's source, in the mount point.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engines/restore/set_view.h"

namespace vornadel::cli {

// What keeps the mount point from being used; nullopt when it is an empty folder and FUSE is
// there to mount it.
std::optional<std::string> MountRefusal(const std::string& mount_point);

// Mounts view at mount_point and serves it until the mount is taken away (fusermount3 -u) or,
// with foreground, until Ctrl-C (which unmounts). Without foreground the command returns to the
// shell once the file is in place, and the serving goes on in the background (standard error
// stays open for the messages of unusable pieces). on_mounted is called once the file is there.
// Returns the exit status; a mount refused by the system is reported on one line.
int ServeSet(SetView& view, const std::string& mount_point, bool foreground,
             const std::function<void()>& on_mounted);

}  // namespace vornadel::cli
