// Opening the program at login: an XDG autostart entry, the desktop entry that the
// session starts when the user logs in. Approval is never needed on Linux.
#pragma once

#include <string>

namespace kd::platform {

// $XDG_CONFIG_HOME/autostart/kaleidrop.desktop (default ~/.config).
std::string autostartEntryFile();

// The Exec value that starts `program` with no arguments: the path quoted as the
// desktop entry standard asks when it holds a reserved character, then escaped as a
// string value of the file ("%" doubled for the field codes).
std::string execLine(const std::string& program);

class AutostartEntry {
 public:
  // `file`: where the entry lives; `program`: the absolute path it starts.
  AutostartEntry(std::string file, std::string program);

  // True when the file exists, is an application entry the desktop would start (not
  // Hidden) and starts this program.
  bool enabled() const;
  // Writes the entry atomically, making its folder. Throws FileError, or
  // std::runtime_error for a program path holding "%", which GIO cannot start.
  void enable() const;
  // Removes the entry; a missing one is fine. Throws FileError.
  void disable() const;

 private:
  std::string file_;
  std::string program_;
};

}  // namespace kd::platform
