#include "live/messages/signal/MessagesSignal.h"

#include "platform/StandInDesktop.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

constexpr std::int32_t kDockPid = 100;
constexpr std::int32_t kMessagesPid = 300;
constexpr const char* kLabels =
    "System/iOSSupport/System/Library/AccessibilityBundles/ChatKitFramework.axbundle/Contents/Resources/en.lproj/"
    "Accessibility.strings";

AXNode row(std::string description, std::size_t children = 0) {
  AXNode n;
  n.set("AXDescription", std::move(description));
  n.children.resize(children);
  return n;
}

AXNode transcript(std::vector<AXNode> rows) {
  AXNode n;
  n.set("AXIdentifier", std::string("TranscriptCollectionView"));
  n.children = std::move(rows);
  return n;
}

// A window holding `fillers` empty elements and then a group with the transcript.
AXNode window(AXNode conversation, std::size_t fillers = 2) {
  AXNode group;
  group.children.push_back(std::move(conversation));
  AXNode w;
  w.children.resize(fillers);
  w.children.push_back(std::move(group));
  return w;
}

class MessagesSignalTest : public ::testing::Test {
 protected:
  MessagesSignalTest() {
    const std::string bundle = "System/Applications/Messages.app/Contents/";
    folder.write(bundle + "MacOS/Messages", "#!/bin/sh\n");
    folder.write(bundle + "Info.plist",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                 "<key>CFBundleIdentifier</key><string>com.apple.MobileSMS</string>"
                 "<key>CFBundleExecutable</key><string>Messages</string></dict></plist>");
    labels("%@ is typing");
  }

  void labels(const std::string& named) {
    folder.write(kLabels,
                 QByteArray::fromStdString("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                           "<key>contact.typing.message</key><string>Someone is typing</string>"
                                           "<key>contact.typing.message.with.name</key><string>" +
                                           named + "</string></dict></plist>"));
  }

  std::string messagesPath() const { return folder.file("System/Applications/Messages.app"); }

  // A trusted desktop running Messages from `path` with `mainWindow`, and a Dock whose
  // Messages tile carries `badge` (unset: the tile has no status label at all).
  DesktopState scene(std::optional<AXNode> mainWindow, std::optional<platform::AXValue> badge = std::monostate{},
                     const std::string& path = {}) const {
    DesktopState s;
    s.trusted = true;
    AXNode tile;
    tile.set("AXURL", QUrl::fromLocalFile(QString::fromStdString(messagesPath() + "/")));
    if (badge) tile.set("AXStatusLabel", *badge);
    AXNode other;
    other.set("AXURL", QUrl::fromLocalFile("/Applications/Safari.app/"));
    other.set("AXStatusLabel", std::string("7"));
    AXNode list;
    list.children = {other, tile};
    AXNode dock;
    dock.children = {list};
    s.applications.push_back(DesktopApplication{{kDockPid, "com.apple.dock", "", "Dock"}, dock});
    AXNode messages;
    if (mainWindow) {
      messages.children.push_back(*mainWindow);
      messages.references.push_back({"AXMainWindow", {{0}}, false});
    }
    s.applications.push_back(DesktopApplication{
        {kMessagesPid, "com.apple.MobileSMS", path.empty() ? messagesPath() : path, "Messages"}, messages});
    return s;
  }

  ConversationActivity read() { return MessagesSignal(platform::desktopServices(desktop), places).read(); }
  std::optional<long long> badge() { return MessagesSignal(platform::desktopServices(desktop), places).unreadBadge(); }

  testing::TestFolder folder;
  platform::SystemPlaces places = platform::SystemPlaces::inside(folder.path());
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
};

TEST(ConversationActivity, RawValuesAreTheStatusTexts) {
  EXPECT_EQ(rawValue(ConversationActivity::typing), "Incoming typing");
  EXPECT_EQ(enumFromRaw<ConversationActivity>("Accessibility access needed"), ConversationActivity::permission);
  EXPECT_EQ(enumFromRaw<ConversationActivity>("Incoming Typing"), std::nullopt);
}

TEST_F(MessagesSignalTest, FindsTheTypingRowAmongTheNewestLeafRows) {
  const AXNode typing = row("Anna is typing");
  const auto rows = [&](std::size_t count, std::size_t typingAt) {
    std::vector<AXNode> list;
    for (std::size_t i = 0; i < count; ++i) list.push_back(i == typingAt ? typing : row("See you at 8"));
    return list;
  };
  struct Case {
    const char* what;
    std::optional<AXNode> mainWindow;
    ConversationActivity expected;
  };
  const Case cases[] = {
      {"no main window", std::nullopt, ConversationActivity::unavailable},
      {"no transcript", AXNode{}, ConversationActivity::unavailable},
      {"an empty conversation", window(transcript({})), ConversationActivity::idle},
      {"3 rows, typing in the first", window(transcript(rows(3, 0))), ConversationActivity::typing},
      {"40 rows, typing in row 30", window(transcript(rows(40, 29))), ConversationActivity::idle},
      {"40 rows, typing in row 31", window(transcript(rows(40, 30))), ConversationActivity::typing},
      {"a typing row with children", window(transcript({row("Anna is typing", 1)})), ConversationActivity::idle},
      {"the transcript 160th breadth first", window(transcript({typing}), 157), ConversationActivity::typing},
      {"the transcript 161st breadth first", window(transcript({typing}), 158), ConversationActivity::unavailable},
  };
  for (const Case& c : cases) {
    desktop.setState(scene(c.mainWindow));
    EXPECT_EQ(read(), c.expected) << c.what;
  }
}

TEST_F(MessagesSignalTest, ALongConversationReadsOnlyItsNewestTenRows) {
  std::vector<AXNode> rows(40, row("Hello"));
  desktop.setState(scene(window(transcript(rows))));
  desktop.resetReadCounts();
  EXPECT_EQ(read(), ConversationActivity::idle);
  EXPECT_EQ(desktop.readCount("AXDescription"), 10U);
}

TEST_F(MessagesSignalTest, MatchesThePlainTextAndBothTemplateForms) {
  struct Case {
    std::string named, description;
    bool matches;
  };
  const Case cases[] = {
      {"%@ is typing", "Someone is typing", true}, {"%@ is typing", "Anna is typing", true},
      {"%@ is typing", " is typing", false},       {"%@ is typing", "Anna is typing now", false},
      {"Typing: %@ now", "Typing: Bo now", true},  {"Typing: %@ now", "Typing:  now", false},
      {"%1$@ schreibt", "Jonas schreibt", true},   {"%@ and %@ are typing", "Anna and Bo are typing", false},
  };
  for (const Case& c : cases) {
    labels(c.named);
    const MessagesSignal signal(platform::desktopServices(desktop), places);
    EXPECT_EQ(signal.matches(c.description), c.matches) << c.named << " / " << c.description;
  }
  QFile::remove(QString::fromStdString(folder.file(kLabels)));
  const MessagesSignal unlabelled(platform::desktopServices(desktop), places);
  EXPECT_FALSE(unlabelled.matches("Someone is typing")) << "without the strings typing is never recognised";
}

TEST_F(MessagesSignalTest, ReportsMissingAccessOrMessagesElsewhere) {
  DesktopState s = scene(window(transcript({row("Anna is typing")})), std::string("2"));
  s.trusted = false;
  desktop.setState(s);
  EXPECT_EQ(read(), ConversationActivity::permission);
  EXPECT_EQ(badge(), std::nullopt);

  desktop.setState(
      scene(window(transcript({row("Anna is typing")})), std::string("2"), folder.file("Applications/Messages.app")));
  EXPECT_EQ(read(), ConversationActivity::unavailable) << "Messages running from another place";
}

TEST_F(MessagesSignalTest, ReadsTheUnreadCountOnMessagesTile) {
  struct Case {
    const char* what;
    std::optional<platform::AXValue> label;
    std::optional<long long> expected;
  };
  const Case cases[] = {
      {"a number", std::string("3"), 3},
      {"no badge", std::monostate{}, 0},
      {"an empty badge", std::string(""), 0},
      {"grouping separators", std::string("1,234"), 1234},
      {"not a number", std::string("\u2022"), std::nullopt},
      {"not a string", true, std::nullopt},
      {"no status label", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    desktop.setState(scene(std::nullopt, c.label));
    EXPECT_EQ(badge(), c.expected) << c.what;
  }
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  desktop.setState(scene(std::nullopt, std::string("1.234")));
  EXPECT_EQ(badge(), 1234) << "the user's locale groups with dots";
  QLocale::setDefault(QLocale::c());

  DesktopState withoutTile = scene(std::nullopt, std::string("3"));
  withoutTile.applications.at(0).element->children.at(0).children.pop_back();
  desktop.setState(withoutTile);
  EXPECT_EQ(badge(), std::nullopt);

  // A followed real dock: its item of Messages, whatever the stand-in's tree says.
  desktop.setState(scene(std::nullopt, std::string("9")));
  const struct {
    const char* what;
    std::optional<std::string> badge;
    std::string path;
    std::optional<long long> expected;
  } followed[] = {
      {"a number", "3", messagesPath() + "/", 3},
      {"no badge", std::nullopt, messagesPath(), 0},
      {"an empty badge", "", messagesPath(), 0},
      {"grouping separators", "1,234", messagesPath(), 1234},
      {"not a number", "\u2022", messagesPath(), std::nullopt},
      {"another application's item", "3", folder.file("Applications/Messages.app"), std::nullopt},
  };
  for (const auto& c : followed) {
    platform::DockLayout dock;
    dock.pid = 700;
    dock.items = {{.path = "/usr/share/applications/safari.desktop", .badge = "7"}, {.path = c.path, .badge = c.badge}};
    desktop.dockLayout().publish(dock);
    EXPECT_EQ(badge(), c.expected) << "followed: " << c.what;
  }
  desktop.dockLayout().publish(std::nullopt);
}

TEST(UnreadChange, OnlyARiseFromAKnownCountIsAnArrival) {
  using Counts = std::vector<std::optional<long long>>;
  const std::pair<Counts, std::vector<bool>> cases[] = {
      {{std::nullopt, 2, 3}, {false, false, true}},
      {{3, std::nullopt, 5}, {false, false, false}},
      {{5, 4, 4}, {false, false, false}},
      {{0, 1}, {false, true}},
  };
  for (const auto& [counts, arrivals] : cases) {
    UnreadChange change;
    for (std::size_t i = 0; i < counts.size(); ++i) EXPECT_EQ(change.increased(counts[i]), arrivals[i]) << i;
  }
}

}  // namespace
}  // namespace kd
