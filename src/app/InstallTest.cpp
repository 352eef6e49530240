// `make install` and `make uninstall`: the install rules of this build run into a prefix of
// the test's own, laid out as a user's ~/.local, and the uninstall script after them.
#include "app/BundleInfo.h"
#include "model/ModelHarness.h"

#include <gtest/gtest.h>
#include <QDirIterator>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSettings>

#include <algorithm>

namespace kd {
namespace {

// Every path under `folder`, with a trailing slash on folders.
QStringList everythingUnder(const QString& folder) {
  QStringList paths;
  for (QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
       it.hasNext();) {
    const QFileInfo entry = it.nextFileInfo();
    paths << entry.filePath() + (entry.isDir() ? "/" : "");
  }
  paths.sort();
  return paths;
}

int runToEnd(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(program, arguments);
  if (!process.waitForFinished(120'000) || process.exitStatus() != QProcess::NormalExit) return -1;
  return process.exitCode();
}

using InstalledProgram = ModelHarness;

// Installed, the program is an application the add panel lists, and the one the store
// recognises as itself, so a custom look of it stops its own animated icon; uninstalled, the
// prefix is as it was, a folder that was there before kept.
TEST_F(InstalledProgram, IsListedRecognisedAsItselfAndUninstalledWithoutATrace) {
  const QString prefix = QString::fromStdString(folder.file("home/.local"));
  write("home/.local/share/applications/other.desktop",
        "[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true\n");
  const QStringList before = everythingUnder(prefix);

  ASSERT_EQ(runToEnd(CMAKE_COMMAND, {"--install", KD_BUILD_DIR, "--prefix", prefix}), 0);
  for (const char* tool : {"bin/kaleidrop", "bin/Ostrenel"}) {
    EXPECT_TRUE(QFileInfo(prefix + "/" + tool).isExecutable()) << tool;
  }
  const QString entry = prefix + "/share/applications/co.pellwick.Metrigon.desktop";
  QSettings keys(entry, QSettings::IniFormat);
  EXPECT_EQ(keys.value("Desktop Entry/Exec").toString(), prefix + "/bin/kaleidrop");
  EXPECT_EQ(keys.value("Desktop Entry/Icon").toString(), "co.pellwick.Metrigon");
  EXPECT_EQ(QImage(prefix + "/share/icons/hicolor/256x256/apps/co.pellwick.Metrigon.png").size(), QSize(256, 256));

  const std::vector<platform::InstalledApp> listed = standIn.installedApps.applications();
  EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&](const platform::InstalledApp& app) {
    return app.displayName == "Kaleidrop" && app.path == entry.toStdString();
  }));
  ownBundlePath = ownApplicationPath(standIn.installedApps, readBundleInfo());
  EXPECT_EQ(ownBundlePath, entry.toStdString());
  LocalApp own{.id = QUuid::createUuid(),
               .url = url(entry.toStdString()),
               .bundleID = *platform::plistString(readBundleInfo(), kBundleIdentifierKey)};
  own.style.hue = 5;
  writeApps({own});
  const auto model = makeModel();
  EXPECT_TRUE(ownIcon.hasCustomArtwork());

  ASSERT_EQ(runToEnd(KD_UNINSTALL, {KD_BUILD_DIR}), 0);
  EXPECT_EQ(everythingUnder(prefix).join('\n').toStdString(), before.join('\n').toStdString());
}

}  // namespace
}  // namespace kd
