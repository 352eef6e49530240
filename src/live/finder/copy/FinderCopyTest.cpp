#include "live/finder/copy/FinderCopyActivity.h"
#include "live/finder/copy/FinderCopyProbe.h"

#include "platform/StandInDesktop.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

namespace kd {
namespace {

using platform::AXNode;
using platform::DesktopApplication;
using platform::DesktopState;

constexpr std::int32_t kFinderPid = 200;
constexpr const char* kMessages =
    "System/Library/CoreServices/Finder.app/Contents/Resources/en.lproj/LocalizableMerged.strings";
// One template with three placeholders, and a key the table answers with itself.
constexpr const char* kTable =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
    "<key>CP3</key><string>Copying ^0 items to “^1” (^2.)</string>"
    "<key>CP4_V1</key><string>CP4_V1</string>"
    "</dict></plist>";

AXNode text(std::string value) {
  AXNode n;
  n.set("AXRole", std::string("AXStaticText"));
  n.set("AXValue", std::move(value));
  return n;
}

// `inner` wrapped in `levels` groups.
AXNode nested(AXNode inner, int levels) {
  // Wraps from the inside out: two levels give a group holding a group holding `inner`, and zero
  // returns `inner` itself.
  for (int i = 0; i < levels; ++i) {
    AXNode group;
    group.set("AXRole", std::string("AXGroup"));
    group.children.push_back(std::move(inner));
    inner = std::move(group);
  }
  return inner;
}

AXNode window(std::string identifier, std::vector<AXNode> children) {
  AXNode w;
  w.set("AXRole", std::string("AXWindow"));
  w.set("AXIdentifier", std::move(identifier));
  w.children = std::move(children);
  return w;
}

class FinderCopyTest : public ::testing::Test {
 protected:
  FinderCopyTest() { folder.write(kMessages, kTable); }

  // A trusted desktop whose Finder has `windows`; no Finder when `running` is false.
  void show(std::vector<AXNode> windows, bool running = true) {
    DesktopState s;
    s.trusted = true;
    if (running) {
      AXNode finder;
      // The windows are the application's children, and AXWindows refers to them by index: two
      // windows give the places {0} and {1}. The loop needs the size, so it runs before the vector
      // is moved away.
      platform::AXReference list{"AXWindows", {}, true};
      for (std::size_t i = 0; i < windows.size(); ++i) list.places.push_back({static_cast<std::uint32_t>(i)});
      finder.children = std::move(windows);
      finder.references.push_back(list);
      s.applications.push_back(DesktopApplication{{kFinderPid, "com.apple.finder", "", "Finder"}, finder});
    }
    desktop.setState(s);
  }

  bool copying() { return FinderCopyProbe(platform::desktopServices(desktop), places).copying(kFinderPid); }

  // Declaration order matters: the places are derived from the folder, and the desktop is
  // constructed with the clock.
  testing::TestFolder folder;
  platform::SystemPlaces places = platform::SystemPlaces::inside(folder.path());
  platform::ManualClock clock;
  platform::StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
};

TEST_F(FinderCopyTest, FindsAFilledMessageInTheProgressWindowOnly) {
  // Fits the CP3 template with ^0 as "3", ^1 as "Backup" and ^2 as "2 minutes left"; the quotes,
  // the parentheses and the dot are literal text.
  const std::string filled = "Copying 3 items to “Backup” (2 minutes left.)";
  // The depth cases sit on either side of the limit. The window has depth 0, so four groups take
  // depths 1 to 4 and the text is read at depth 5. With five groups the innermost one has depth 5,
  // where children are no longer read, and the text below it is missed.
  const struct {
    const char* what;
    std::vector<AXNode> windows;
    bool copying;
  } cases[] = {
      {"the filled message", {window("Progress", {nested(text(filled), 2)})}, true},
      {"after another window", {window("Desktop", {}), window("Progress", {text(filled)})}, true},
      {"a placeholder across a line break",
       {window("Progress", {text("Copying 3 items to “Old\nNew” (2 minutes left.)")})},
       true},
      {"in a window not identified Progress", {window("Desktop", {text(filled)})}, false},
      {"five levels down", {window("Progress", {nested(text(filled), 4)})}, true},
      {"six levels down", {window("Progress", {nested(text(filled), 5)})}, false},
      {"without parentheses", {window("Progress", {text("Copying 3 items to “Backup” 2 minutes left.")})}, false},
      {"the dot matched by another character",
       {window("Progress", {text("Copying 3 items to “Backup” (2 minutes left!)")})},
       false},
      {"a trailing character", {window("Progress", {text(filled + " ")})}, false},
      {"a leading word", {window("Progress", {text("Now " + filled)})}, false},
      {"an empty placeholder", {window("Progress", {text("Copying  items to “Backup” (2 minutes left.)")})}, false},
      {"a key the table answers with itself", {window("Progress", {text("CP4_V1")})}, false},
      {"the text as a value of another role",
       {window("Progress", {[&] {
                 AXNode n = text(filled);
                 // The value still holds a filled message, so only the role can make the probe
                 // pass it over.
                 n.set("AXRole", std::string("AXButton"));
                 return n;
               }()})},
       false},
  };
  for (const auto& c : cases) {
    show(c.windows);
    EXPECT_EQ(copying(), c.copying) << c.what;
  }
}

TEST_F(FinderCopyTest, NothingIsFoundWithoutTheFinderTrustOrItsMessages) {
  show({window("Progress", {text("Copying 3 items to “Backup” (2 minutes left.)")})});
  // Shows that the setup is found at first, so each false answer below comes from the one thing
  // taken away.
  ASSERT_TRUE(copying());
  const FinderCopyProbe probe(platform::desktopServices(desktop), places);
  EXPECT_FALSE(probe.copying(std::nullopt)) << "the Finder not running";

  DesktopState untrusted = desktop.state();
  untrusted.trusted = false;
  desktop.setState(untrusted);
  EXPECT_FALSE(copying()) << "not trusted";

  // show() makes the desktop trusted again, which leaves the missing table as the only reason for
  // the next answer.
  show({window("Progress", {text("Copying 3 items to “Backup” (2 minutes left.)")})});
  // Works because copying() builds a new probe; one made earlier keeps the messages it has read.
  QFile::remove(QString::fromStdString(folder.file(kMessages)));
  EXPECT_FALSE(copying()) << "no messages";
}

TEST_F(FinderCopyTest, ActivityFollowsTheFinderWithOneSearchAtATime) {
  const std::vector<AXNode> busy = {window("Progress", {text("Copying 3 items to “Backup” (2 minutes left.)")})};
  show(busy);
  FinderCopyActivity activity(platform::desktopServices(desktop), places, 0.2);
  QSignalSpy changes(&activity, &FinderCopyActivity::copyingChanged);
  // The counts start at zero here, so they hold the activity's reads alone.
  desktop.resetReadCounts();
  activity.observe(true);
  activity.observe(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.copying(); }, 5000));
  // The first answer has just arrived and the next search waits for the 0.2 second pause, so a
  // second read would have to come from the repeated observe(true).
  EXPECT_EQ(desktop.readCount("AXWindows"), 1u) << "observing twice starts one search";

  // With `running` false no application is listed, so the search gets no process and answers
  // false.
  show(busy, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !activity.copying(); }, 5000)) << "the Finder quit";
  show(busy);
  ASSERT_TRUE(QTest::qWaitFor([&] { return activity.copying(); }, 5000));
  // On, off when the Finder quit, and on again; searches that repeat the same answer in between
  // add nothing.
  EXPECT_EQ(changes.count(), 3) << "only changes are told";

  activity.observe(false);
  EXPECT_FALSE(activity.copying());
  EXPECT_FALSE(activity.observing());
  desktop.resetReadCounts();
  QTest::qWait(50);
  EXPECT_EQ(desktop.readCount("AXWindows"), 0u) << "no search after stopping";
  activity.observe(false);
  // The first stop cleared `copying` and was the fourth change; the second finds it false already
  // and emits nothing.
  EXPECT_EQ(changes.count(), 4);
}

}  // namespace
}  // namespace kd
