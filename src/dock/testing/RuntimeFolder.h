// A private folder holding stand-in system state for tests, used as the per-user
// temporary folder: system values that qualify for native tiles and the place of the
// Dock's socket.
#pragma once

#include "testing/TestFolder.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace kd::testing {

class RuntimeFolder {
 public:
  // A new folder whose system values qualify for native tiles.
  RuntimeFolder();

  // The folder, to serve as XDG_RUNTIME_DIR.
  std::string path() const { return folder_.path(); }
  std::string dockSocketPath() const;
  std::string lockPath(pid_t pid) const;

  // Sets or (with nothing) removes the stand-in value of a system name.
  void setSysctl(const std::string& name, const std::string* value);

  // This process's environment with XDG_RUNTIME_DIR pointing here, for children.
  std::vector<std::string> environment() const;

 private:
  TestFolder folder_;
};

// The stand-in system of this test program, installed as its XDG_RUNTIME_DIR on first
// use. Call it before any other thread starts reading the environment.
RuntimeFolder& processRuntimeFolder();

}  // namespace kd::testing
