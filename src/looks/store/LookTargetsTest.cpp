#include "looks/store/LooksFixture.h"

#include <QCoreApplication>
#include <QFile>

namespace kd {
namespace {

class LookTargetsTest : public LooksFixture {
 protected:
  // A bundle under "Applications"; returns its path.
  std::string app(const std::string& name) const {
    // Hides the fixture's app(), which returns a configured record. Here only the bundle is made,
    // and it counts as configured only once a test passes a record of it to writeApps().
    return bundle("Applications/" + name + ".app", "com.example." + name, false);
  }

  std::string link(const std::string& target, const std::string& relative) const {
    std::string path = folder.file(relative);
    // QFile::link() does not create parent folders, so "Links" has to exist first.
    QDir().mkpath(QFileInfo(QString::fromStdString(path)).path());
    EXPECT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(path)));
    return path;
  }

  // The Dock's preference domain keeping `paths`, as the Dock writes file URLs.
  void dock(const std::vector<std::string>& paths) const {
    // The nesting repeats the keys dockApplications() descends: persistent-apps, tile-data,
    // file-data, _CFURLString.
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        "<key>persistent-apps</key><array>";
    for (const std::string& path : paths) {
      // The added slash makes each URL end like a folder's. QFileInfo finds no file name, and so
      // no suffix, in a path ending in "/", which means an entry passes the suffix test only after
      // its path has been cleaned.
      xml += "<dict><key>tile-data</key><dict><key>file-data</key><dict><key>_CFURLString</key><string>" +
             QUrl::fromLocalFile(QString::fromStdString(path)).toEncoded() + "/</string></dict></dict></dict>";
    }
    write("preferences/com.apple.dock.plist", xml + "</array></dict></plist>");
  }

  void running(const std::vector<std::pair<std::string, platform::ActivationPolicy>>& apps) {
    platform::DesktopState state;
    // Process ids count up from 100 in list order, while the bundle identifier is the same for
    // each application, so only the path and the activation policy tell them apart.
    std::int32_t pid = 100;
    for (const auto& [path, policy] : apps) {
      state.applications.push_back({.application = {.pid = pid++,
                                                    .bundleIdentifier = "com.example.running",
                                                    .bundlePath = path,
                                                    .localizedName = "Running",
                                                    .activationPolicy = policy}});
    }
    standIn.desktop.setState(std::move(state));
  }

  static std::vector<QString> paths(const std::vector<QUrl>& urls) {
    std::vector<QString> list;
    list.reserve(urls.size());
    for (const QUrl& url : urls) list.push_back(url.toLocalFile());
    return list;
  }

  // Resolves links in the temporary folder's own path too, which the model's results have resolved
  // as well. canonicalFilePath() is empty for a missing file, so this suits only paths that exist.
  static QString canonical(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).canonicalFilePath();
  }
};

TEST_F(LookTargetsTest, EachApplicationOnceAtItsFirstPlaceWithoutTheExcludedOnes) {
  const std::string editor = app("Editor");
  const std::string notes = app("Notes");
  const std::string paint = app("Paint");
  const std::string helper = app("Helper");
  const std::string viewer = app("Viewer");
  const std::string claude = bundle("Applications/Claude.app", "com.anthropic.claudefordesktop", false);
  // The program's own bundle is listed twice, through a link in the Dock and by its plain path
  // among the running applications; neither may appear in the result.
  ownBundlePath = app("Kaleidrop");
  LocalApp messages = record("/Applications/Messages.app", "com.apple.MobileSMS");
  // The bundle is really made, so its absence from the result cannot come from the existence test.
  bundle("Applications/Messages.app", "com.apple.MobileSMS", false);
  messages.messages = MessagesOptions{};
  LocalApp configured = record("/Applications/Editor.app", "com.example.Editor");
  writeApps({messages, configured});
  write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(std::vector{LiveProfile{
                                        .id = QUuid::createUuid(), .product = Product::claude, .name = "Claude"}})));
  // Creates the "Documents" folder that the Dock lists below: it exists, but has no application
  // suffix.
  write("Documents/letter.txt", "");
  const std::string shouting = bundle("Applications/Shout.APP", "com.example.Shout", false);
  // Besides plain bundles the Dock holds a folder, a bundle that was never made, two links to the
  // same viewer and a suffix in capitals. Of these only the viewer is expected, once and under its
  // resolved path.
  dock({editor, notes, link(ownBundlePath, "Links/Own.app"), claude, folder.file("Documents"),
        folder.file("Applications/Gone.app"), link(viewer, "Links/Viewer.app"), link(viewer, "Links/Other.app"),
        shouting});
  // Editor is configured, docked and running at once, which tests that repeats fall away across
  // sources. Helper differs from Paint in being an accessory, and only Paint is expected.
  running({{editor, platform::ActivationPolicy::regular},
           {paint, platform::ActivationPolicy::regular},
           {helper, platform::ActivationPolicy::accessory},
           {ownBundlePath, platform::ActivationPolicy::regular},
           {folder.file("Applications/Messages.app"), platform::ActivationPolicy::regular}});
  const auto model = makeModel();

  // Editor, Notes and Viewer keep their Dock order, and Paint follows because only the running
  // list names it.
  EXPECT_EQ(paths(model->lookTargets()),
            (std::vector{canonical(editor), canonical(notes), canonical(viewer), canonical(paint)}));
}

// On Linux the applications a user configures and runs are desktop entries.
TEST_F(LookTargetsTest, DesktopEntriesAreListedLikeBundles) {
  const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Entry\nExec=sh\n";
  const std::string quill = write("Applications/quillnotes.desktop", entry);
  const std::string sketch = write("Applications/sketch.desktop", entry);
  const std::string editor = app("Editor");
  writeApps({LocalApp{.id = QUuid::createUuid(), .url = url(quill), .bundleID = "quillnotes"}});
  // Two of these must fall away for different reasons: gone.desktop has the right suffix but no
  // file, and notes.txt has a file but the wrong suffix.
  running({{editor, platform::ActivationPolicy::regular},
           {sketch, platform::ActivationPolicy::regular},
           {folder.file("Applications/gone.desktop"), platform::ActivationPolicy::regular},
           {write("Documents/notes.txt", ""), platform::ActivationPolicy::regular}});
  const auto model = makeModel();

  // The configured entry comes first, then the running ones in their own order, with a bundle and
  // a desktop entry mixed freely.
  EXPECT_EQ(paths(model->lookTargets()), (std::vector{canonical(quill), canonical(editor), canonical(sketch)}));
}

// Over a real dock the dock's items are offered, once each, beside the running
// applications; the program's own windows never make it a target.
TEST_F(LookTargetsTest, TheFollowedDocksItemsAndTheRunningApplicationsButNeverTheProgram) {
  const QByteArray entry = "[Desktop Entry]\nType=Application\nName=Entry\nExec=sh\n";
  const std::string files = write("Applications/org.gnome.Nautilus.desktop", entry);
  const std::string browser = write("Applications/chromium.desktop", entry);
  const std::string player = write("Applications/spotify.desktop", entry);
  const std::string own = write("Applications/kaleidrop-dev.desktop", entry);
  platform::DockLayout layout;
  // The browser is also running below and must keep its Dock place. The last item has no path, so
  // it gives nothing to offer.
  layout.items = {{.desktopId = "org.gnome.Nautilus.desktop", .path = files},
                  {.desktopId = "chromium.desktop", .path = browser},
                  {.desktopId = "unnamed"}};
  standIn.desktop.dockLayout().publish(layout);
  platform::DesktopState state;
  // The third application carries this test process's own id, and its desktop entry exists on
  // disk; it is still missing from the expected list.
  state.applications = {
      {.application = {.pid = 100, .bundleIdentifier = "chromium", .bundlePath = browser, .localizedName = "Chromium"}},
      {.application = {.pid = 101, .bundleIdentifier = "spotify", .bundlePath = player, .localizedName = "Spotify"}},
      {.application = {.pid = static_cast<std::int32_t>(QCoreApplication::applicationPid()),
                       .bundleIdentifier = "kaleidrop-dev",
                       .bundlePath = own,
                       .localizedName = "Kaleidrop"}}};
  standIn.desktop.setState(std::move(state));
  const auto model = makeModel();

  EXPECT_EQ(paths(model->lookTargets()), (std::vector{canonical(files), canonical(browser), canonical(player)}));
}

// Editor is known only from its record and Paint only from the running list, so neither depends on
// the Dock. Whatever the preferences hold, both must be offered, in that order.
TEST_F(LookTargetsTest, WithoutUsableDockPreferencesTheOthersRemain) {
  const std::string editor = app("Editor");
  const std::string paint = app("Paint");
  writeApps({record("/Applications/Editor.app", "com.example.Editor")});
  running({{paint, platform::ActivationPolicy::regular}});
  struct Case {
    const char* name;
    std::optional<QByteArray> domain;
  };
  // The last two cases parse but stop dockApplications() at different levels: a dictionary where
  // it needs an array ends the whole search, while an empty tile-data loses just that entry for
  // want of file-data.
  for (const Case& c : {
           Case{"missing", std::nullopt},
           Case{"not a property list", QByteArray("persistent-apps")},
           Case{"a list of another shape",
                "<plist version=\"1.0\"><dict><key>persistent-apps</key><dict/></dict></plist>"},
           Case{"an entry without its file data",
                "<plist version=\"1.0\"><dict><key>persistent-apps</key><array><dict><key>tile-data</key><dict/>"
                "</dict></array></dict></plist>"},
       }) {
    SCOPED_TRACE(c.name);
    // Clears the file of the case before, so that a case without a domain really runs without one.
    QFile::remove(QString::fromStdString(folder.file("preferences/com.apple.dock.plist")));
    if (c.domain) write("preferences/com.apple.dock.plist", *c.domain);
    const auto model = makeModel();
    EXPECT_EQ(paths(model->lookTargets()), (std::vector{canonical(editor), canonical(paint)}));
  }
}

}  // namespace
}  // namespace kd
