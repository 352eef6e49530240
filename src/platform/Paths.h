// The places on disk that every part of the program shares.
#pragma once

#include <string>

namespace kd::platform {

// The data folder "Metrigon": $XDG_DATA_HOME/Metrigon (default ~/.local/share/Metrigon).
std::string dataFolder();

// The user defaults file: $XDG_CONFIG_HOME/Metrigon/defaults.json.
std::string defaultsFile();

// The per-user temporary folder: $XDG_RUNTIME_DIR when set, else /tmp/kaleidrop-<uid>,
// created with mode 0700. Throws std::runtime_error when the fallback folder exists
// with another owner or wider permissions: it would not be private.
std::string userTemporaryFolder();

// The folder of the stand-in system state: <per-user temporary folder>/kaleidrop-system.
std::string systemStandInFolder();

}  // namespace kd::platform
