// Open and save panels: the user picks files, or a place to save one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kd::platform {

// The kinds of files a panel offers.
enum class FileType {
  applicationBundle,  // an "X.app" bundle folder, or on Linux a ".desktop" entry
  png,
  icns,
  iconDocument,  // an Icon Composer document: a package folder "X.icon"
  jpeg,
  tiff,
  mp4,  // an MPEG-4 film
};

struct OpenPanelRequest {
  std::vector<FileType> allowedTypes;
  // The folder the panel starts in; empty for the panel's own choice.
  std::string directory;
  // The title of the confirming button; empty for the panel's own.
  std::string prompt;
  std::string title;
  bool allowsMultipleSelection = false;
  // Folders may be chosen as well as files of the allowed types.
  bool canChooseFolders = false;

  bool operator==(const OpenPanelRequest&) const = default;
};

struct SavePanelRequest {
  std::vector<FileType> allowedTypes;
  // The proposed file name ("Safari.png").
  std::string suggestedName;
  std::string directory;
  std::string title;

  bool operator==(const SavePanelRequest&) const = default;
};

// Runs the panels modally. Package folders of an allowed type (bundles, Icon
// Composer documents) are chosen as one file, never browsed into.
class FilePanels {
 public:
  virtual ~FilePanels() = default;

  // The chosen files; empty when the user cancels.
  virtual std::vector<std::string> chooseFiles(const OpenPanelRequest& request) = 0;
  // The chosen place to save; none when the user cancels.
  virtual std::optional<std::string> chooseSaveFile(const SavePanelRequest& request) = 0;
};

}  // namespace kd::platform
