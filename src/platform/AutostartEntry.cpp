#include "platform/AutostartEntry.h"

#include "json/FileError.h"
#include "json/FileIO.h"
#include "platform/DesktopEntry.h"

#include <QStandardPaths>

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <string_view>
#include <system_error>

namespace kd::platform {

std::string autostartEntryFile() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString() +
         "/autostart/kaleidrop.desktop";
}

std::string execLine(const std::string& program) {
  // Characters that make an argument need double quotes, and those that must be
  // escaped with a backslash inside them.
  constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  constexpr std::string_view kEscapedInQuotes = "\"`$\\";
  std::string argument;
  if (program.find_first_of(kReserved) == std::string::npos) {
    argument = program;
  } else {
    argument = "\"";
    for (const char c : program) {
      if (kEscapedInQuotes.find(c) != std::string_view::npos) argument += '\\';
      argument += c;
    }
    argument += '"';
  }
  // The key file's own string escapes, read before the Exec quoting is undone.
  std::string value;
  for (const char c : argument) {
    switch (c) {
      case '\\':
        value += "\\\\";
        break;
      case '\n':
        value += "\\n";
        break;
      case '\t':
        value += "\\t";
        break;
      case '\r':
        value += "\\r";
        break;
      case '%':
        value += "%%";
        break;
      default:
        value += c;
    }
  }
  return value;
}

AutostartEntry::AutostartEntry(std::string file, std::string program)
    : file_(std::move(file)), program_(std::move(program)) {}

bool AutostartEntry::enabled() const {
  std::error_code error;
  if (!std::filesystem::exists(file_, error)) return false;
  const DesktopEntryReading reading = readDesktopEntry(file_);
  return reading.entry && reading.entry->executable == program_;
}

void AutostartEntry::enable() const {
  // GIO looks for the program before it expands "%%", so the session would refuse
  // such an entry as naming a missing program.
  if (program_.find('%') != std::string::npos) {
    throw std::runtime_error("Kaleidrop cannot open at login from a folder whose path holds “%”: " + program_);
  }
  const std::filesystem::path folder = std::filesystem::path(file_).parent_path();
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) throw FileError(folder.string(), error.value(), true);
  writeFileAtomically(file_, "[Desktop Entry]\nType=Application\nName=Kaleidrop\nExec=" + execLine(program_) + "\n");
}

void AutostartEntry::disable() const {
  std::error_code error;
  std::filesystem::remove(file_, error);
  if (error) throw FileError(file_, error.value(), true);
}

}  // namespace kd::platform
