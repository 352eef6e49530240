// The Codex tool's processes as /proc shows them: the ones a client started, and the
// files they hold open.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kd {

// The processes named exactly "codex" whose parent is one of `clients`.
std::vector<pid_t> codexChildren(const std::vector<pid_t>& clients);
// The paths of the files `processes` hold open, as the kernel reports them (links
// resolved); descriptors that cannot be read and deleted files are left out.
std::vector<std::string> heldFiles(const std::vector<pid_t>& processes);

}  // namespace kd
