// The places on disk that every part of the program shares.
#pragma once

#include <string>

namespace kd::platform {

// The data folder "Metrigon": $XDG_DATA_HOME/Metrigon (default ~/.local/share/Metrigon).
std::string dataFolder();

// The user defaults file: $XDG_CONFIG_HOME/Metrigon/defaults.json.
std::string defaultsFile();

// The per-user temporary folder: $XDG_RUNTIME_DIR when it is a folder of this user
// with mode 0700, else /tmp/kaleidrop-<uid>, created with mode 0700. Throws
// std::runtime_error when the fallback folder exists with another owner or wider
// permissions: it would not be private.
std::string userTemporaryFolder();

// The same choice between `runtime` (empty: none) and `fallback`.
std::string userTemporaryFolder(const std::string& runtime, const std::string& fallback);

// When $XDG_RUNTIME_DIR names a folder that userTemporaryFolder() refuses, makes the
// variable name the folder it chooses instead, so that the libraries that follow the
// variable by themselves (GLib's settings, D-Bus, Qt) never use the refused folder
// either. Call first in main, before any library reads the variable and before another
// thread runs. Without a folder to choose it takes the variable away; the program's own
// ask for the folder then fails.
void settleUserTemporaryFolder();

// The folder of the stand-in system state: <per-user temporary folder>/kaleidrop-system.
std::string systemStandInFolder();

}  // namespace kd::platform
