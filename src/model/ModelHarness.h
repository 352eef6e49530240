// The fixture of the store's tests: a temporary folder that holds the data folder,
// the user defaults and the system's applications, stand-ins for the rest of the
// system, and presenters that record what the store tells them. Pauses last a tenth
// of their nominal time unless a test sets pauseScale.
#pragma once

#include "artwork/compositor/PngData.h"
#include "artwork/compositor/Renderers.h"
#include "dock/native/DockRendering.h"
#include "json/JsonFile.h"
#include "live/ai/live/AssistantApp.h"
#include "model/Model.h"
#include "model/RecordingPresenters.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/StandInSystem.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <memory>
#include <string>

namespace kd {

class ModelHarness : public ::testing::Test {
  // Makes the store's services from the fixture's objects, as the program does from its own.
  template <class Owner>
  friend ModelServices modelServices(Owner& owner, ModelPresenters& presenters, UserDefaults& defaults,
                                     const std::string& dataFolder);

 protected:
  ModelHarness() : standIn(folder.path()), defaults(folder.file("defaults.json")), ownIcon(presenters.log) {}

  // The store's core, to change its lists in place as a part would.
  static StoreCore& core(Model& model) { return model.core_; }

  std::unique_ptr<Model> makeModel() { return makeModel(defaults); }
  // A store that keeps its preferences in `preferences` in place of the fixture's.
  std::unique_ptr<Model> makeModel(UserDefaults& preferences) {
    return std::make_unique<Model>(modelServices(*this, presenters, preferences, folder.file("Metrigon")));
  }

  // A file of the data folder.
  std::string data(const std::string& name) const { return folder.file("Metrigon/" + name); }

  // Writes a file inside the test folder, making its folders; returns its path.
  std::string write(const std::string& relative, const QByteArray& bytes) const {
    return folder.write(relative, bytes);
  }

  std::string read(const std::string& path) const { return readFileBytes(path); }

  // A configured app for the application at a fixed system path.
  LocalApp record(const std::string& fixedPath, const std::string& bundleID) const {
    return LocalApp{.id = QUuid::createUuid(),
                    .url = url(standIn.system.places.fixedPath(fixedPath)),
                    .bundleID = bundleID,
                    .original = QByteArray("png")};
  }

  // Writes the app list before the store starts.
  void writeApps(const std::vector<LocalApp>& apps) const {
    write("Metrigon/local-apps.json", QByteArray::fromStdString(encodeJsonText(apps)));
  }

  // Makes the named list file a folder, so that writing it fails.
  void blockWrites(const std::string& name = "local-apps.json") const {
    const QString file = QString::fromStdString(data(name));
    QFile::remove(file);
    ASSERT_TRUE(QDir().mkpath(file));
  }

  // The app list as written.
  std::vector<LocalApp> saved() const { return readList<LocalApp>(data("local-apps.json")); }

  // A list file decoded.
  template <class T>
  static std::vector<T> readList(const std::string& path) {
    DecodeContext context;
    return readJsonFile<std::vector<T>>(path, context);
  }

  // An application bundle under the system's root with an executable, `entries`
  // added to its Info.plist and, unless `icon` is false, a readable icon.
  std::string bundle(const std::string& relative, const std::string& identifier, bool icon = true,
                     const std::string& entries = "") const {
    write(relative + "/Contents/MacOS/run", "#!/bin/sh\n");
    write(relative + "/Contents/Info.plist",
          QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                    "<key>CFBundleIdentifier</key><string>" +
                                    identifier +
                                    "</string><key>CFBundleExecutable</key><string>run</string>"
                                    "<key>CFBundleIconFile</key><string>AppIcon.png</string>" +
                                    entries + "</dict></plist>"));
    if (icon) {
      QImage image(32, 32, QImage::Format_ARGB32);
      image.fill(Qt::red);
      write(relative + "/Contents/Resources/AppIcon.png", pngData(image));
    }
    return folder.file(relative);
  }

  static QUrl url(const std::string& path) { return QUrl::fromLocalFile(QString::fromStdString(path)); }

  // The names in the data folder, sorted.
  QStringList dataFiles() const {
    return QDir(QString::fromStdString(folder.file("Metrigon")))
        .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
  }

  // Runs the event loop until `done` holds; false after a generous bound.
  template <class F>
  static bool waitFor(F done) {
    return QTest::qWaitFor(done, 5000);
  }

  testing::TestFolder folder;
  platform::StandInSystem standIn;
  platform::System& system = standIn.system;
  UserDefaults defaults;
  // Overlay panels everywhere, as on a desktop whose Dock takes no tiles.
  DockRendering dockRendering{false, defaults};
  RecordingPresenters presenters;
  RecordingPresenters::Rewards rewards{defaults};
  RecordingPresenters::OwnIcon ownIcon;
  RecordingPresenters::Dashboards dashboards;
  RecordingPresenters::Launcher launcher;
  std::string ownBundlePath;
  double pauseScale = 0.1;
  // The renderers the store hands the finished icon; none unless a test sets one.
  Renderers renderers;
  // The AI products' installed icons, which the program reads once for its adapters.
  const ProductOriginals originals = ProductOriginals::installed(standIn.system.installedApps, standIn.system.places);
};

}  // namespace kd
