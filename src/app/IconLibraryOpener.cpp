/*
 * Turns the program's services into a function that opens the library sheet for one browse
 * request. Each call builds the sheet's parts afresh, including the icon store and the temporary
 * folder, and the sheet reports the chosen icon through the request's `use` callback.
 */
#include "app/IconLibraryOpener.h"

#include "library/views/IconLibrarySheet.h"
#include "platform/Paths.h"

#include <stdexcept>

namespace kd {
namespace {

// Downloads wait in the private temporary folder; without one they cannot be kept, and
// the sheet shows the download as failed.
QString privateTemporaryFolder() {
  try {
    return QString::fromStdString(platform::userTemporaryFolder());
  } catch (const std::runtime_error&) {
    return {};
  }
}

}  // namespace

std::function<void(QWidget*, const LibraryBrowse&)> iconLibraryOpener(IconLibraryServices services) {
  return [services](QWidget* window, const LibraryBrowse& browse) {
    IconLibrarySheet::Parts parts{
        .services = {.service = {services.network, services.host, services.timeScale},
                     .defaults = services.defaults,
                     .store = PersonalIconStore(PersonalIconStore::defaultRoot(services.dataFolder)),
                     .temporaryFolder = privateTemporaryFolder(),
                     .removalAddress = services.removalAddress},
        .panels = services.panels,
        .pictures = services.network,
        .sets = services.sets.value_or(featuredIconSets(archiveSets()))};
    // `open()` returns while the sheet is still showing, so `use` is copied out of `browse`, which
    // may be gone by the time an icon is chosen. The sheet deletes itself on closing.
    auto* sheet = new IconLibrarySheet(
        QString::fromStdString(browse.appName), browse.appTags, std::move(parts),
        [use = browse.use](const LibraryIcon& icon, const QByteArray& png) { use(icon.id, icon.name, png); }, window);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
  };
}

}  // namespace kd
