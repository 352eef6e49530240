/*
 * Turns a request for files into a modal dialog and returns the paths picked, or an empty result
 * when the user cancels. One table gives each file type its label, patterns and package extension,
 * and both the open and the save panel build their name filter from it. An open request for
 * application bundles alone may go to an ApplicationChooser first, and goes on to the folder
 * dialog when the user wants something else. That dialog lets a folder such as "Calc.app" be
 * picked as if it were a file.
 */
#include "platform/widgets/QtFilePanels.h"

#include "platform/widgets/ApplicationChooser.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace kd::platform {
namespace {

struct TypeForm {
  FileType type;
  const char* label;
  QStringList patterns;
  // The extension of a package folder that is chosen whole; empty for plain files.
  QString package;
};

// The table is built on the first call and lives as long as the program, so the reference stays
// valid. A type passed here must have a row, because the search result is dereferenced directly.
const TypeForm& form(FileType type) {
  static const TypeForm forms[] = {
      {FileType::applicationBundle, "Applications", {"*.app", "*.desktop"}, ".app"},
      {FileType::png, "PNG images", {"*.png"}, {}},
      {FileType::icns, "ICNS images", {"*.icns"}, {}},
      {FileType::iconDocument, "Icon Composer documents", {"*.icon"}, ".icon"},
      {FileType::jpeg, "JPEG images", {"*.jpg", "*.jpeg"}, {}},
      {FileType::tiff, "TIFF images", {"*.tif", "*.tiff"}, {}},
      {FileType::mp4, "MPEG-4 films", {"*.mp4"}, {}},
  };
  return *std::find_if(std::begin(forms), std::end(forms), [&](const TypeForm& f) { return f.type == type; });
}

// Makes one filter of all the types, so their files show together: jpeg and tiff give "JPEG
// images, TIFF images (*.jpg *.jpeg *.tif *.tiff)".
QString nameFilter(const std::vector<FileType>& types) {
  QStringList labels;
  QStringList patterns;
  for (FileType type : types) {
    labels << form(type).label;
    patterns << form(type).patterns;
  }
  return labels.join(", ") + " (" + patterns.join(' ') + ")";
}

bool offersApplications(const std::vector<FileType>& types) {
  return std::find(types.begin(), types.end(), FileType::applicationBundle) != types.end();
}

// An empty result stands for "no such folder", which lets callers fall back with a plain isEmpty()
// test.
QString existingFolder(const std::string& path) {
  const QString folder = QString::fromStdString(path);
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

// Without a folder of its own, a panel opens in the user's home: the program's working
// folder means nothing to someone who started it from a menu.
QString orHome(const QString& folder) { return folder.isEmpty() ? QDir::homePath() : folder; }

// An open dialog in which a package folder of an allowed type (a bundle, an Icon
// Composer document) is the user's choice, not a folder to browse: confirming it, or
// entering it with a double click, picks it. Qt's own dialog only, because a native
// one cannot be told. With `folders`, confirming any folder picks it too.
class PackageDialog final : public QFileDialog {
 public:
  PackageDialog(QStringList packages, bool folders) : packages_(std::move(packages)), folders_(folders) {
    // With no packages and no folders to pick, Qt's usual behaviour is enough and the native
    // dialog stays available.
    if (packages_.isEmpty() && !folders_) return;
    setOption(QFileDialog::DontUseNativeDialog);
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) {
      if (isPackage(folder)) choose({folder});
    });
  }

  // The chosen files, once the dialog was confirmed.
  QStringList chosen() const { return chosen_.isEmpty() ? selectedFiles() : chosen_; }

 protected:
  // In a file mode Qt's accept() would open a selected folder instead of returning it, so such a
  // selection goes to choose(). One package among several selected files is enough to take the
  // whole selection that way.
  void accept() override {
    const QStringList files = selectedFiles();
    if (std::any_of(files.begin(), files.end(),
                    [this](const QString& file) { return isPackage(file) || (folders_ && QFileInfo(file).isDir()); })) {
      choose(files);
    } else {
      QFileDialog::accept();
    }
  }

 private:
  bool isPackage(const QString& path) const {
    // Both tests must hold: a folder "Calc.APP" matches ".app", while a plain file of that name is
    // left to Qt.
    return QFileInfo(path).isDir() && std::any_of(packages_.begin(), packages_.end(), [&](const QString& extension) {
             return path.endsWith(extension, Qt::CaseInsensitive);
           });
  }

  // Stores the paths before closing, because chosen() prefers them to Qt's own selection. Closing
  // through done() rather than accept() keeps Qt from entering the folder.
  void choose(const QStringList& files) {
    chosen_.clear();
    for (const QString& file : files) chosen_ << QDir::cleanPath(file);
    done(QDialog::Accepted);
  }

  QStringList packages_;
  bool folders_;
  QStringList chosen_;
};

}  // namespace

QtFilePanels::QtFilePanels(std::vector<std::string> applicationFolders, const InstalledApps* installed)
    : applicationFolders_(std::move(applicationFolders)), installed_(installed) {}

std::vector<std::string> QtFilePanels::chooseFiles(const OpenPanelRequest& request) {
  // The list must hold exactly this one type; a request that adds png, say, goes straight to the
  // folder dialog.
  if (installed_ != nullptr && request.allowedTypes == std::vector{FileType::applicationBundle} &&
      !request.canChooseFolders) {
    ApplicationChooser chooser(*installed_, request.prompt, request.allowsMultipleSelection);
    if (!request.title.empty()) chooser.setWindowTitle(QString::fromStdString(request.title));
    if (chooser.exec() == QDialog::Accepted) return chooser.chosen();
    // Closing the chooser is a cancel unless the user asked for the file panel.
    if (!chooser.wantsOther()) return {};
  }
  return chooseInFolders(request);
}

std::vector<std::string> QtFilePanels::chooseInFolders(const OpenPanelRequest& request) {
  QStringList packages;
  for (FileType type : request.allowedTypes) {
    if (!form(type).package.isEmpty()) packages << form(type).package;
  }
  PackageDialog dialog(packages, request.canChooseFolders);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // No folder mode is set even when folders may be chosen, since PackageDialog::accept() picks
  // them itself.
  dialog.setFileMode(request.allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setNameFilter(nameFilter(request.allowedTypes));
  if (!request.prompt.empty()) dialog.setLabelText(QFileDialog::Accept, QString::fromStdString(request.prompt));
  if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(request.title));

  // The start folder is the one asked for, else the first existing application folder, else home.
  // The last two steps follow below.
  QString start = existingFolder(request.directory);
  if (offersApplications(request.allowedTypes)) {
    // setSidebarUrls() replaces the whole list, so the entries already there are read first and
    // kept.
    QList<QUrl> sidebar = dialog.sidebarUrls();
    for (const std::string& path : applicationFolders_) {
      const QString folder = existingFolder(path);
      if (folder.isEmpty()) continue;
      sidebar << QUrl::fromLocalFile(folder);
      if (start.isEmpty()) start = folder;
    }
    dialog.setSidebarUrls(sidebar);
  }
  dialog.setDirectory(orHome(start));

  if (dialog.exec() != QDialog::Accepted) return {};
  std::vector<std::string> chosen;
  for (const QString& file : dialog.chosen()) chosen.push_back(file.toStdString());
  return chosen;
}

std::optional<std::string> QtFilePanels::chooseSaveFile(const SavePanelRequest& request) {
  QFileDialog dialog;
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter(nameFilter(request.allowedTypes));
  // The first type's first pattern without its "*." completes a name typed without an extension:
  // "*.png" gives "png".
  if (!request.allowedTypes.empty())
    dialog.setDefaultSuffix(form(request.allowedTypes.front()).patterns.front().mid(2));
  if (!request.title.empty()) dialog.setWindowTitle(QString::fromStdString(request.title));
  // The folder is set before the name, so that a bare name like "Safari.png" is proposed inside
  // it.
  dialog.setDirectory(orHome(existingFolder(request.directory)));
  if (!request.suggestedName.empty()) dialog.selectFile(QString::fromStdString(request.suggestedName));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().front().toStdString();
}

}  // namespace kd::platform
