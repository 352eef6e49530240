// What the inspector's "Icon Library" tile opens: the library sheet over the editor's
// window, with the program's services, "My Icons" in the data folder and the featured
// sets of the built-in library.
#pragma once

#include "editor/views/InspectorPanes.h"
#include "library/FeaturedIconSet.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QNetworkAccessManager;

namespace kd {

class UserDefaults;
namespace platform {
class FilePanels;
}

struct IconLibraryServices {
  QNetworkAccessManager& network;
  QUrl host;
  const UserDefaults& defaults;
  std::string dataFolder;
  platform::FilePanels& panels;
  // Where requests to take an icon down are mailed.
  QString removalAddress;
  // Shortens the service's time-outs in tests.
  double timeScale = 1.0;
  // The "Discover Sets" rows; unset: the featured rows and the bundled archive's.
  std::optional<std::vector<FeaturedIconSet>> sets;
};

// The address removal requests go to, from the bundle's information.
inline constexpr std::string_view kIconRemovalKey = "KaleidropIconRemovalAddress";

std::function<void(QWidget* window, const LibraryBrowse& browse)> iconLibraryOpener(IconLibraryServices services);

}  // namespace kd
