/*
 * Builds a miniature machine inside a temporary folder and checks what LinuxInstalledApps reports
 * about it. SystemPlaces::inside() makes that folder the root, so "Applications",
 * "usr/share/applications" and "home/.local/share/applications" below it act as the system's and
 * the user's folders. A test first writes bundles, desktop entries or icon themes and then queries
 * the shared `apps` object, which must see files created after its construction. Pictures are
 * single-colour PNGs made in memory, so one pixel of the returned icon tells which source was
 * chosen.
 */
#include "platform/desktop/LinuxInstalledApps.h"

#include "platform/AppBundle.h"
#include "platform/desktop/AppSymbol.h"
#include "testing/ScopedEnvironment.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QtEndian>

#include <sys/stat.h>
#include <functional>
#include <utility>
#include <vector>

namespace kd::platform {
namespace {

// Encodes a plain picture without touching the disk. The buffer writes straight into `bytes`, so
// `bytes` is declared first and outlives it.
QByteArray png(QColor colour, QSize size) {
  QImage image(size, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

// ICNS stores its lengths as big-endian 32-bit numbers, so the byte order is fixed here whatever
// the host uses: 40 becomes 00 00 00 28.
QByteArray bigEndian(quint32 value) {
  QByteArray bytes(4, '\0');
  qToBigEndian(value, bytes.data());
  return bytes;
}

// An ICNS container holding PNG representations, each under its type code.
QByteArray icns(const std::vector<std::pair<QByteArray, QByteArray>>& representations) {
  QByteArray body;
  // An element's length counts its own header, four bytes of type and four of length: 100 bytes of
  // PNG are stored with the length 108.
  for (const auto& [type, data] : representations) body += type + bigEndian(quint32(data.size() + 8)) + data;
  // The container's length includes its own 8-byte header too: a single element of 108 bytes gives
  // 116.
  return "icns" + bigEndian(quint32(body.size() + 8)) + body;
}

// Puts ready-made XML into a plist whose root is a dictionary. Nothing is escaped, so the caller
// must pass well-formed entries.
QByteArray infoPlist(const std::string& entries) {
  return QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" +
                                   entries + "</dict></plist>");
}

std::string keyString(const std::string& key, const std::string& value) {
  return "<key>" + key + "</key><string>" + value + "</string>";
}

class LinuxInstalledAppsTest : public ::testing::Test {
 protected:
  // Writes a file inside the test folder, making its folders; returns its path.
  std::string write(const std::string& relative, const QByteArray& bytes) const {
    return folder.write(relative, bytes);
  }

  // Makes a symbolic link at `relative`. The target is stored as given, so a relative one is
  // resolved from the link's own folder, not from the test folder. A failed assertion leaves only
  // this helper; the calling test goes on.
  void link(const std::string& target, const std::string& relative) const {
    // QFile::link makes no parent folders, so they have to exist first.
    QDir().mkpath(QFileInfo(QString::fromStdString(folder.file(relative))).path());
    ASSERT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(folder.file(relative))));
  }

  // A bundle with an executable "run" and the given extra Info.plist entries.
  std::string bundle(const std::string& relative, const std::string& identifier,
                     const std::string& entries = "") const {
    // The program file is needed: a bundle whose CFBundleExecutable names a missing file is
    // refused, as a case below checks.
    write(relative + "/Contents/MacOS/run", "#!/bin/sh\n");
    write(relative + "/Contents/Info.plist",
          infoPlist(keyString("CFBundleIdentifier", identifier) + keyString("CFBundleExecutable", "run") + entries));
    return folder.file(relative);
  }

  // The order of these members matters, because each is initialised from the one before: the
  // folder gives the path for the places, and the places go to the object under test.
  testing::TestFolder folder;
  SystemPlaces places = SystemPlaces::inside(folder.path());
  LinuxInstalledApps apps{places};
};

// Both name keys and both version keys are present, so this fixes their precedence:
// CFBundleDisplayName beats CFBundleName, and CFBundleShortVersionString beats CFBundleVersion.
TEST_F(LinuxInstalledAppsTest, ReadsABundleAndItsLargestIconRepresentation) {
  const std::string path = bundle("Applications/Safari.app", "com.apple.Safari",
                                  keyString("CFBundleName", "Safari") + keyString("CFBundleDisplayName", "Safari Web") +
                                      keyString("CFBundleShortVersionString", "17.4") +
                                      keyString("CFBundleVersion", "19618") + keyString("CFBundleIconFile", "AppIcon"));
  // The largest picture stands between two smaller ones, so taking simply the first or the last
  // element would give red or green instead of blue. CFBundleIconFile says "AppIcon" without an
  // extension, which the lookup has to complete.
  write(
      "Applications/Safari.app/Contents/Resources/AppIcon.icns",
      icns({{"icp4", png(Qt::red, {16, 16})}, {"icp5", png(Qt::blue, {32, 32})}, {"ic04", png(Qt::green, {16, 16})}}));

  const auto app = apps.application(path);
  ASSERT_TRUE(app);
  EXPECT_EQ(app->path, path);
  EXPECT_EQ(app->identifier, "com.apple.Safari");
  EXPECT_EQ(app->executable, folder.file("Applications/Safari.app/Contents/MacOS/run"));
  EXPECT_EQ(app->displayName, "Safari Web");
  EXPECT_EQ(app->version, "17.4");
  // The build number lost to the short version above but can still be read from the raw
  // dictionary.
  EXPECT_EQ(plistString(app->info, "CFBundleVersion"), "19618");

  // The requested side is twice that of the largest picture, so the 32-pixel one must be scaled up
  // to fill 64.
  const QImage icon = apps.icon(path, 64);
  ASSERT_FALSE(icon.isNull());
  EXPECT_EQ(icon.size(), QSize(64, 64));
  EXPECT_EQ(icon.pixelColor(32, 32), QColor(Qt::blue));
}

TEST_F(LinuxInstalledAppsTest, NamesAndVersionsFallBack) {
  // The display name is an integer here, which counts as absent, so CFBundleName takes its place.
  // With no short version, CFBundleVersion supplies "7".
  const std::string named = bundle("Applications/A.app", "a",
                                   keyString("CFBundleName", "Plain A") + keyString("CFBundleVersion", "7") +
                                       "<key>CFBundleDisplayName</key><integer>3</integer>");
  EXPECT_EQ(apps.application(named)->displayName, "Plain A");
  EXPECT_EQ(apps.application(named)->version, "7");
  // Missing names and versions don't disqualify a bundle. They stay empty and aren't filled in
  // from the folder name "B.app".
  const auto bare = apps.application(bundle("Applications/B.app", "b"));
  ASSERT_TRUE(bare);
  EXPECT_EQ(bare->displayName, "");
  EXPECT_EQ(bare->version, "");
}

TEST_F(LinuxInstalledAppsTest, OnlyApplicationsAreApplications) {
  // Holds both required keys, so the case that links to it is refused for where the file lies and
  // not for what it contains.
  const std::string outsidePlist = write(
      "elsewhere/Info.plist", infoPlist(keyString("CFBundleIdentifier", "x") + keyString("CFBundleExecutable", "run")));
  struct Case {
    const char* name;
    std::function<std::string()> make;
  };
  // Each case returns the path to test. Where write() would return the path of the file, a comma
  // expression returns the enclosing folder instead. All cases share one test folder, so each
  // needs a bundle name of its own.
  const Case cases[] = {
      {"plain folder", [&] { return write("Plain/file.txt", "x"), folder.file("Plain"); }},
      {"document", [&] { return write("notes.txt", "hello"); }},
      {"folder not named .app", [&] { return bundle("Applications/Tool.bundle", "t"); }},
      {"no Info.plist", [&] { return write("E.app/Contents/MacOS/run", ""), folder.file("E.app"); }},
      {"no identifier",
       [&] {
         // With the executable in place, the absent identifier is the only thing wrong with this
         // bundle.
         write("I.app/Contents/MacOS/run", "");
         return write("I.app/Contents/Info.plist", infoPlist(keyString("CFBundleExecutable", "run"))),
                folder.file("I.app");
       }},
      {"executable missing",
       [&] {
         return write("X.app/Contents/Info.plist",
                      infoPlist(keyString("CFBundleIdentifier", "x") + keyString("CFBundleExecutable", "run"))),
                folder.file("X.app");
       }},
      {"executable outside the bundle",
       [&] {
         // Counted from Contents/MacOS, the three steps up pass Contents and O.app and end at the
         // test folder, so the value below names this very file.
         write("bin/run", "");
         write("O.app/Contents/Info.plist",
               infoPlist(keyString("CFBundleIdentifier", "o") + keyString("CFBundleExecutable", "../../../bin/run")));
         return folder.file("O.app");
       }},
      {"binary Info.plist",
       [&] {
         // bundle() lays down a complete bundle and the next write replaces only its Info.plist,
         // so the plist alone decides the outcome. The next few cases work the same way.
         std::string path = bundle("Bin.app", "b");
         // The length is passed explicitly: 8 bytes of the binary format's signature and 3 more.
         write("Bin.app/Contents/Info.plist", QByteArray("bplist00\xd1\x01\x02", 11));
         return path;
       }},
      {"Info.plist not a dictionary",
       [&] {
         std::string path = bundle("Arr.app", "a");
         write("Arr.app/Contents/Info.plist", "<plist><array/></plist>");
         return path;
       }},
      {"malformed Info.plist",
       [&] {
         std::string path = bundle("Bad.app", "b");
         // The two closing tags are 15 characters long, so cutting 10 ends the text in the middle
         // of the first one.
         write("Bad.app/Contents/Info.plist", infoPlist(keyString("CFBundleIdentifier", "b")).chopped(10));
         return path;
       }},
      {"deeply nested Info.plist",
       [&] {
         std::string path = bundle("Deep.app", "d");
         std::string arrays;
         // The XML is well formed and has both required keys; only the depth is extreme. A parser
         // that recursed once per level could exhaust the stack here.
         for (int i = 0; i < 10000; ++i) arrays += "<array>";
         for (int i = 0; i < 10000; ++i) arrays += "</array>";
         const QByteArray nested = infoPlist(keyString("CFBundleIdentifier", "d") +
                                             keyString("CFBundleExecutable", "run") + "<key>n</key>" + arrays);
         write("Deep.app/Contents/Info.plist", nested);
         return path;
       }},
      {"oversized Info.plist",
       [&] {
         std::string path = bundle("Huge.app", "h");
         // The padding value alone is as long as the limit, so the XML around it pushes the file
         // over, whatever the limit is set to.
         write("Huge.app/Contents/Info.plist",
               infoPlist(keyString("CFBundleIdentifier", "h") + keyString("CFBundleExecutable", "run") +
                         keyString("Padding", std::string(kMaxInfoPlistBytes, 'p'))));
         return path;
       }},
      // A bundle must not make the program read a file elsewhere on the machine.
      {"Info.plist linking outside the bundle",
       [&] {
         write("L.app/Contents/MacOS/run", "");
         link(outsidePlist, "L.app/Contents/Info.plist");
         return folder.file("L.app");
       }},
      // A FIFO would block a plain read for ever.
      {"Info.plist is a FIFO",
       [&] {
         write("F.app/Contents/MacOS/run", "");
         // mkfifo makes no folders; the write above has already created F.app/Contents. The check
         // is an EXPECT because a failing ASSERT can't return from a lambda that yields a string.
         EXPECT_EQ(::mkfifo(folder.file("F.app/Contents/Info.plist").c_str(), 0600), 0);
         return folder.file("F.app");
       }},
      {"missing path", [&] { return folder.file("Nothing.app"); }},
  };
  for (const Case& c : cases) {
    // The files are created only now, just before their check, and they stay in place for the
    // cases that follow.
    const std::string path = c.make();
    EXPECT_FALSE(apps.application(path)) << c.name;
    // The image is null, not the generic icon, which is given only to paths that are applications.
    EXPECT_TRUE(apps.icon(path, 32).isNull()) << c.name;
  }
}

TEST_F(LinuxInstalledAppsTest, LinksInsideTheBundleAndLinkedBundlesAreFollowed) {
  const std::string real = bundle("Store/Real.app", "com.example.real");
  write("Store/Real.app/Contents/Shared/Info.plist",
        infoPlist(keyString("CFBundleIdentifier", "com.example.real") + keyString("CFBundleExecutable", "run")));
  // The link takes the place of this file and QFile::link doesn't overwrite, so the original has
  // to go first.
  QFile::remove(QString::fromStdString(real + "/Contents/Info.plist"));
  link("Shared/Info.plist", "Store/Real.app/Contents/Info.plist");
  link(real, "Applications/Linked.app");

  const auto app = apps.application(folder.file("Applications/Linked.app"));
  ASSERT_TRUE(app);
  // The path is reported as it was asked for, not as the link's target, although the contents were
  // read through the link.
  EXPECT_EQ(app->path, folder.file("Applications/Linked.app"));
  EXPECT_EQ(app->identifier, "com.example.real");
}

// A folder URL names a bundle with a trailing "/": the same application, not a moved one.
TEST_F(LinuxInstalledAppsTest, APathEndingInASlashNamesTheSameBundle) {
  const std::string real = bundle("Applications/Notes.app", "com.example.notes", keyString("CFBundleIconFile", "Icon"));
  write("Applications/Notes.app/Contents/Resources/Icon.icns", icns({{"icp5", png(Qt::blue, {32, 32})}}));
  link(real, "Applications/Linked.app");
  for (const std::string& path : {real + "/", real + "//", folder.file("Applications/Linked.app/")}) {
    SCOPED_TRACE(path);
    const auto app = apps.application(path);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->identifier, "com.example.notes");
    // Unlike `path`, the executable is reported with links resolved: for Linked.app too it lies
    // below the real bundle.
    EXPECT_EQ(app->executable, real + "/Contents/MacOS/run");
    EXPECT_EQ(apps.icon(path, 32).pixelColor(16, 16), QColor(Qt::blue));
  }
}

TEST_F(LinuxInstalledAppsTest, IconResourcesStayInsideTheBundle) {
  const QByteArray red = png(Qt::red, {8, 8});
  const std::string byFile = bundle("P.app", "p", keyString("CFBundleIconFile", "icon.png"));
  write("P.app/Contents/Resources/icon.png", red);
  // Only CFBundleIconName is set, so this covers the key used when CFBundleIconFile is absent.
  const std::string byName = bundle("N.app", "n", keyString("CFBundleIconName", "Named"));
  write("N.app/Contents/Resources/Named.icns", icns({{"ic07", png(Qt::green, {128, 128})}}));
  const std::string escaping = bundle("S.app", "s", keyString("CFBundleIconFile", "Linked"));
  // The name "Linked" stays inside the resources folder but the link's target doesn't, so looking
  // at the name alone wouldn't be enough to refuse it.
  link(write("secret.icns", icns({{"ic07", png(Qt::green, {128, 128})}})), "S.app/Contents/Resources/Linked.icns");
  // From Contents/Resources, three steps up name the secret.icns written just above, this time
  // through the text of the key and without a link.
  const std::string climbing = bundle("C.app", "c", keyString("CFBundleIconFile", "../../../secret.icns"));
  const std::string missing = bundle("M.app", "m", keyString("CFBundleIconFile", "Gone"));
  const std::string garbage = bundle("G.app", "g", keyString("CFBundleIconFile", "Junk.icns"));
  write("G.app/Contents/Resources/Junk.icns", "not an image");

  EXPECT_EQ(apps.icon(byFile, 16).pixelColor(8, 8), QColor(Qt::red));
  EXPECT_EQ(apps.icon(byName, 16).pixelColor(8, 8), QColor(Qt::green));
  // All four are valid applications whose icon can't be used, so they get the generic icon and not
  // a null image. Comparing with genericAppIcon() keeps the check independent of the icon theme on
  // the machine.
  for (const std::string& path : {escaping, climbing, missing, garbage}) {
    EXPECT_EQ(apps.icon(path, 16), genericAppIcon(16)) << path;
  }
  EXPECT_EQ(apps.resourcePath(byName, "Named", "icns"), folder.file("N.app/Contents/Resources/Named.icns"));
  // The extension is added only when the name lacks it, so this doesn't look for
  // "Named.icns.icns".
  EXPECT_EQ(apps.resourcePath(byName, "Named.icns", "icns"), folder.file("N.app/Contents/Resources/Named.icns"));
  EXPECT_EQ(apps.resourcePath(byName, "Other", "icns"), std::nullopt);
  EXPECT_EQ(apps.resourcePath(climbing, "../../../secret", "icns"), std::nullopt);
}

TEST_F(LinuxInstalledAppsTest, FindsApplicationsByIdentifier) {
  // The identifier exists in both bundle folders, and the system's copy is the one expected below:
  // it comes first in the order of the places.
  bundle("home/Applications/Claude.app", "com.anthropic.claudefordesktop");
  const std::string system = bundle("Applications/Claude.app", "com.anthropic.claudefordesktop");
  const std::string finder = bundle("System/Library/CoreServices/Finder.app", "com.apple.finder");
  const std::string entry = "[Desktop Entry]\nType=Application\nName=Calc\nExec=sh\n";
  write("usr/share/applications/org.example.Calc.desktop", QByteArray::fromStdString(entry));
  // For desktop entries the user's folder comes first, the other way round from the bundles above,
  // so this copy overrides the system's.
  const std::string own = write("home/.local/share/applications/org.example.Calc.desktop",
                                QByteArray::fromStdString(entry + "Name=My Calc\n"));
  write("usr/share/applications/org.example.Gone.desktop", QByteArray::fromStdString(entry));
  // Hidden=true is enough without any other key: the search stops at the first file with this id
  // and never reaches the valid system entry.
  write("home/.local/share/applications/org.example.Gone.desktop", "[Desktop Entry]\nHidden=true\n");

  EXPECT_EQ(apps.applicationPath("com.anthropic.claudefordesktop"), system);
  EXPECT_EQ(apps.applicationPath("com.apple.finder"), finder);
  EXPECT_EQ(apps.applicationPath("org.example.Calc"), own);
  EXPECT_EQ(apps.applicationPath("org.example.Gone"), std::nullopt);
  EXPECT_EQ(apps.applicationPath("com.apple.Safari"), std::nullopt);
  EXPECT_EQ(apps.applicationPath(""), std::nullopt);
  // fixedPath() moves an absolute system path below the test root, so the expected value is the
  // bundle written above.
  EXPECT_EQ(places.fixedPath("/System/Library/CoreServices/Finder.app"), finder);
}

// A live icon's application is found under the desktop ids of its Linux builds, in the
// table's order, a bundle with its identifier first; a Linux id finds only itself.
TEST_F(LinuxInstalledAppsTest, FindsTheLinuxBuildsOfTheLiveIconsApplications) {
  const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Browser\nExec=sh\n";
  const std::string chromium = write("usr/share/applications/chromium.desktop", entry);
  const std::string chrome = write("home/.local/share/applications/google-chrome.desktop", entry);
  const std::string flatpak = write("usr/share/applications/com.spotify.Client.desktop", entry);
  // The entry is complete except that its program doesn't exist, so the lookup finds the file but
  // must not return it.
  write("usr/share/applications/cursor.desktop",
        "[Desktop Entry]\nType=Application\nName=Cursor\nExec=kaleidrop-no-such-program\n");

  // The bundle identifier leads to the google-chrome entry even though chromium is installed as
  // well.
  EXPECT_EQ(apps.applicationPath("com.google.Chrome"), chrome);
  EXPECT_EQ(apps.applicationPath("chromium"), chromium);
  // The identifier asked for and the desktop id differ in the case of one letter; the path
  // returned has the file's own spelling.
  EXPECT_EQ(apps.applicationPath("com.spotify.client"), flatpak);
  // An entry whose program is missing is no installed application.
  EXPECT_EQ(apps.applicationPath("com.todesktop.230313mzl4w4u92"), std::nullopt);
  EXPECT_EQ(apps.applicationPath("com.anthropic.claudefordesktop"), std::nullopt);
  // Added after the same identifier has already been answered with a desktop entry: the bundle
  // must now win, so the earlier answer can't have been kept.
  const std::string bundled = bundle("Applications/Google Chrome.app", "com.google.Chrome");
  EXPECT_EQ(apps.applicationPath("com.google.Chrome"), bundled);
}

TEST_F(LinuxInstalledAppsTest, ListsWhatAUserMayPick) {
  bundle("Applications/Safari.app", "com.apple.Safari");
  // An empty identifier counts as none, which keeps this bundle out of the list.
  bundle("Applications/Broken.app", "");
  const auto entry = [](const std::string& extra) {
    // Name is left to the caller, so that an entry without one can be made too, as
    // nameless.desktop is.
    return QByteArray::fromStdString("[Desktop Entry]\nType=Application\nExec=sh\n" + extra);
  };
  write("home/.local/share/applications/editor.desktop", entry("Name=Mine\n"));
  write("usr/share/applications/editor.desktop", entry("Name=System's\n"));
  write("usr/share/applications/calc.desktop", entry("Name=Calc\nName[de]=Rechner\n"));
  write("usr/share/applications/daemon.desktop", entry("Name=Daemon\nNoDisplay=true\n"));
  write("usr/share/applications/removed.desktop", entry("Name=Removed\nHidden=true\n"));
  write("usr/share/applications/site.desktop", "[Desktop Entry]\nType=Link\nName=Site\nURL=https://example.org\n");
  write("usr/share/applications/nameless.desktop", entry(""));
  // Exec names a program that exists, so the missing TryExec program is the only reason for
  // refusal.
  const std::string uninstalled =
      write("usr/share/applications/uninstalled.desktop", entry("Name=Tool\nTryExec=kaleidrop-no-such-program\n"));
  // The content is a valid entry; only the file's extension keeps it out.
  write("usr/share/applications/notes.txt", entry("Name=Notes\n"));

  std::vector<std::pair<std::string, std::string>> listed;
  for (const InstalledApp& app : apps.applications()) listed.emplace_back(app.identifier, app.displayName);
  // The order is compared too: bundles, then the user's entries, then the system's. Only one entry
  // per folder survives the filters, so the order inside a folder plays no part.
  EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                        {"com.apple.Safari", ""}, {"editor", "Mine"}, {"calc", "Calc"}}));

  // NoDisplay keeps an entry out of the list, not out of the system.
  EXPECT_TRUE(apps.application(folder.file("usr/share/applications/daemon.desktop")));
  EXPECT_EQ(apps.refusal(folder.file("usr/share/applications/daemon.desktop")), "");
  EXPECT_FALSE(apps.application(folder.file("usr/share/applications/removed.desktop")));
  // A refused entry says what the user can do about it.
  EXPECT_FALSE(apps.application(uninstalled));
  // The message is built from the entry's Name and its TryExec value, and the comparison includes
  // the typographic quotes and apostrophe.
  EXPECT_EQ(apps.refusal(uninstalled), "“Tool” needs the program “kaleidrop-no-such-program”, which isn’t installed.");
  // An empty refusal doesn't mean the path is an application: this broken bundle gives the same
  // empty text as the accepted entry above.
  EXPECT_EQ(apps.refusal(folder.file("Applications/Broken.app")), "");

  const kd::testing::ScopedEnvironment german("LANGUAGE", "de_DE");
  // There is no Name[de_DE] key, so the match comes from the language part alone. The name is read
  // for the language in force at the call, as the list above still showed "Calc".
  EXPECT_EQ(apps.application(folder.file("usr/share/applications/calc.desktop"))->displayName, "Rechner");
}

TEST_F(LinuxInstalledAppsTest, DesktopEntriesTakeTheirIdFromTheirFolder) {
  write("usr/share/applications/kde/konsole.desktop", "[Desktop Entry]\nType=Application\nName=K\nExec=sh\n");
  // The folder name contains a space, so Exec must quote the path. The reported executable has to
  // come out without the quotes and without the field code %f.
  const std::string program = folder.writeProgram("T 1/tool", "#!/bin/sh\n");
  write("Downloads/tool.desktop",
        QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=T\nExec=\"" + program + "\" %f\n"));
  EXPECT_EQ(apps.application(folder.file("usr/share/applications/kde/konsole.desktop"))->identifier, "kde-konsole");
  const auto tool = apps.application(folder.file("Downloads/tool.desktop"));
  ASSERT_TRUE(tool);
  // Downloads is no application folder, so no folder name enters the id, unlike "kde-konsole"
  // above.
  EXPECT_EQ(tool->identifier, "tool");
  EXPECT_EQ(tool->executable, program);
}

TEST_F(LinuxInstalledAppsTest, DesktopIconsComeFromAFileOrTheIconTheme) {
  const std::string wide = write("pictures/wide.png", png(Qt::red, {20, 10}));
  write("usr/share/applications/file.desktop",
        QByteArray::fromStdString("[Desktop Entry]\nType=Application\nName=F\nExec=sh\nIcon=" + wide + "\n"));
  write("usr/share/applications/themed.desktop",
        "[Desktop Entry]\nType=Application\nName=T\nExec=sh\nIcon=kd-test-app\n");
  write("usr/share/applications/png.desktop",
        "[Desktop Entry]\nType=Application\nName=P\nExec=sh\nIcon=kd-test-app.png\n");
  // Directories has to name the subfolder, because Qt searches only the folders the theme's index
  // lists.
  write("icons/kdtest/index.theme", "[Icon Theme]\nName=KD test\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\n");
  write("icons/kdtest/48x48/apps/kd-test-app.png", png(Qt::blue, {48, 48}));

  // A 20 by 10 picture in a 20-pixel square leaves ten rows empty. Centred, it covers rows 5 to
  // 14, so row 2 is transparent and row 10 is red.
  const QImage file = apps.icon(folder.file("usr/share/applications/file.desktop"), 20);
  EXPECT_EQ(file.pixelColor(10, 2).alpha(), 0);  // the wide picture keeps its aspect
  EXPECT_EQ(file.pixelColor(10, 10), QColor(Qt::red));

  // Qt's icon theme settings belong to the whole process, so the old values are kept and set back
  // once the images have been made.
  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QString theme = QIcon::themeName();
  QIcon::setThemeSearchPaths({QString::fromStdString(folder.file("icons"))});
  QIcon::setThemeName("kdtest");
  const QImage themed = apps.icon(folder.file("usr/share/applications/themed.desktop"), 96);
  const QImage byFileName = apps.icon(folder.file("usr/share/applications/png.desktop"), 96);
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setThemeName(theme);
  EXPECT_EQ(themed.size(), QSize(96, 96));
  EXPECT_EQ(themed.pixelColor(48, 48), QColor(Qt::blue));
  EXPECT_EQ(byFileName.pixelColor(48, 48), QColor(Qt::blue));
}

// An application whose own icon cannot be found is shown as the theme shows any program,
// with the theme's generic icon, else the drawn symbol; only a path that is no
// application has no icon.
TEST_F(LinuxInstalledAppsTest, AnApplicationWithoutAnIconGetsTheGenericOne) {
  const std::string unknown = write("usr/share/applications/unknown.desktop",
                                    "[Desktop Entry]\nType=Application\nName=U\nExec=sh\nIcon=kd-no-such-icon\n");
  const std::string none =
      write("usr/share/applications/none.desktop", "[Desktop Entry]\nType=Application\nName=N\nExec=sh\n");
  const std::string missingFile = write("usr/share/applications/gone.desktop",
                                        "[Desktop Entry]\nType=Application\nName=G\nExec=sh\nIcon=/no/such.png\n");
  // This bundle has no icon key at all. The entries above cover the other ways to end up without
  // an icon: an unknown theme name, no Icon key and a file that doesn't exist.
  const std::string bare = bundle("Applications/Bare.app", "com.example.bare");
  const std::string hidden = write("usr/share/applications/hidden.desktop",
                                   "[Desktop Entry]\nType=Application\nName=H\nExec=sh\nHidden=true\n");
  // This theme consists of an index without any picture, so each lookup in it fails.
  write("icons/plain/index.theme", "[Icon Theme]\nName=Plain\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\n");
  write("icons/generic/index.theme",
        "[Icon Theme]\nName=Generic\nDirectories=48x48/mimetypes\n\n[48x48/mimetypes]\nSize=48\n");
  write("icons/generic/48x48/mimetypes/application-x-executable.png", png(Qt::green, {48, 48}));

  const QStringList searchPaths = QIcon::themeSearchPaths();
  const QString theme = QIcon::themeName();
  const QString fallback = QIcon::fallbackThemeName();
  QIcon::setThemeSearchPaths({QString::fromStdString(folder.file("icons"))});
  // Qt turns to the fallback theme when the current one lacks an icon. Pointing it at the empty
  // theme keeps the machine's own themes from supplying a generic icon in the "plain" round.
  QIcon::setFallbackThemeName("plain");
  // An invalid colour marks the round in which no theme has a generic icon and the drawn symbol is
  // expected.
  for (const auto& [themeName, generic] : {std::pair{"generic", QColor(Qt::green)}, std::pair{"plain", QColor()}}) {
    SCOPED_TRACE(themeName);
    QIcon::setThemeName(themeName);
    for (const std::string& path : {unknown, none, missingFile, bare}) {
      const QImage icon = apps.icon(path, 64);
      ASSERT_EQ(icon.size(), QSize(64, 64)) << path;
      if (generic.isValid()) {
        EXPECT_EQ(icon.pixelColor(32, 32), generic) << path;
      } else {
        EXPECT_EQ(icon, appSymbol(64)) << path;
      }
    }
    EXPECT_TRUE(apps.icon(hidden, 64).isNull());
    EXPECT_TRUE(apps.icon(folder.file("Applications/Nothing.app"), 64).isNull());
  }
  QIcon::setThemeSearchPaths(searchPaths);
  QIcon::setThemeName(theme);
  QIcon::setFallbackThemeName(fallback);
}

}  // namespace
}  // namespace kd::platform
