// The stand-in desktop's scripted app switcher, driven by posted key events.
#include "platform/StandInDesktopFixture.h"
#include "platform/StandInSwitcher.h"

#include "json/JsonError.h"

#include <gtest/gtest.h>
#include <QTest>

namespace kd::platform {
namespace {

using testing::kDockPid;

// The Dock scene with a scripted switcher of three buttons hosted by window 40.
DesktopState switcherScene() {
  // The last closing brace ends the scene's own object, so the switcher becomes its final member.
  // The leading comma relies on the scene having a member before it.
  std::string text(testing::kDockScene);
  text.insert(text.rfind('}'), R"(, "switcher": {"frame": [[90, 340], [340, 120]], "window": 40, "buttons": [
      {"AXRole": "AXButton", "AXTitle": "Finder", "AXFrame": [[100, 350], [100, 100]]},
      {"AXRole": "AXButton", "AXTitle": "Safari", "AXFrame": [[210, 350], [100, 100]]},
      {"AXRole": "AXButton", "AXTitle": "Mail", "AXFrame": [[320, 350], [100, 100]]}]})");
  return parseDesktopState(text);
}

// What the desktop shows of the switcher: the selected button, or -1 without a list;
// and whether its window is listed.
std::pair<int, bool> shownSwitcher(StandInDesktop& desktop) {
  // Needs a Dock that runs and has a tree, as in switcherScene: the read is dereferenced without a
  // check.
  const auto lists = *desktop.accessibility()
                          .copyAttribute(desktop.accessibility().applicationElement(kDockPid), "AXChildren")
                          .as<std::vector<AXElement>>();
  // Looked up before the search for the list, so a window left behind after the list has gone
  // would still show in the result.
  const bool window = desktop.windows().window(40).has_value();
  for (const AXElement& list : lists) {
    const AXRead subrole = desktop.accessibility().copyAttribute(list, "AXSubrole");
    // The Dock's other children may have no subrole or a different one.
    if (!subrole.as<std::string>() || *subrole.as<std::string>() != "AXProcessSwitcherList") continue;
    const auto buttons = *desktop.accessibility().copyAttribute(list, "AXChildren").as<std::vector<AXElement>>();
    const auto selected =
        *desktop.accessibility().copyAttribute(list, "AXSelectedChildren").as<std::vector<AXElement>>();
    // The selection comes back as elements, not indices, so its place among the buttons gives the
    // number. at(0) throws if a shown list has nothing selected.
    const auto at = std::find(buttons.begin(), buttons.end(), selected.at(0));
    return {static_cast<int>(at - buttons.begin()), window};
  }
  return {-1, window};
}

TEST(StandInSwitcher, CommandTabShowsStepsAndTakesAwayTheSwitcher) {
  using Type = InputEvent::Type;
  constexpr std::uint64_t cmd = kCommandModifier, shift = 0x20000;
  // `release` closes the switcher because its flags lack Command; its key code plays no part.
  const InputEvent tab{Type::keyDown, 48, cmd, {}}, backTab{Type::keyDown, 48, cmd | shift, {}},
      escape{Type::keyDown, 53, cmd, {}}, release{Type::flagsChanged, 55, 0, {}}, plainTab{Type::keyDown, 48, 0, {}};
  // With three buttons the first Tab opens on 1, the second goes to 2 and the third to (2 + 1) % 3
  // = 0. Shift-Tab from 1 goes to (1 + 2) % 3 = 0.
  const struct {
    const char* name;
    std::vector<InputEvent> events;
    std::pair<int, bool> shown;
  } cases[] = {
      {"Command-Tab", {tab}, {1, true}},
      {"Tab again", {tab, tab}, {2, true}},
      {"round the end", {tab, tab, tab}, {0, true}},
      {"Shift-Tab", {tab, backTab}, {0, true}},
      {"Escape", {tab, escape}, {-1, false}},
      {"Command let go", {tab, release}, {-1, false}},
      {"Tab without Command", {plainTab}, {-1, false}},
  };
  for (const auto& c : cases) {
    ManualClock clock;
    StandInDesktop desktop(clock);
    desktop.setState(switcherScene());
    // The event loop need not run here: posting an event changes the state at once, and only
    // callbacks wait.
    for (const InputEvent& e : c.events) desktop.postEvent(e);
    EXPECT_EQ(shownSwitcher(desktop), c.shown) << c.name;
  }
}

TEST(StandInSwitcher, ItsListIsCreatedInTheObservedTree) {
  ManualClock clock;
  StandInDesktop desktop(clock);
  desktop.setState(switcherScene());
  std::vector<std::string> notes;
  auto observer =
      desktop.accessibility().createObserver(kDockPid, [&](const AXElement& element, const std::string& name) {
        // Opening creates the three buttons as well as the list, and each is a new place with its
        // own "AXCreated"; the subrole lets just the list's notes through. Both key-downs are
        // already posted when this runs, but the list kept its id, so the read still finds it.
        const AXRead subrole = desktop.accessibility().copyAttribute(element, "AXSubrole");
        if (subrole.as<std::string>() && *subrole.as<std::string>() == "AXProcessSwitcherList") notes.push_back(name);
      });
  ASSERT_TRUE(observer);
  // Registering on the application element covers every element below it, including a list that
  // does not exist yet.
  observer->add(desktop.accessibility().applicationElement(kDockPid), "AXCreated");
  observer->add(desktop.accessibility().applicationElement(kDockPid), "AXSelectedChildrenChanged");
  desktop.postEvent({InputEvent::Type::keyDown, 48, kCommandModifier, {}});
  // The list is still at the same place, so moving the selection from 1 to 2 is a changed
  // selection and not a second creation.
  desktop.postEvent({InputEvent::Type::keyDown, 48, kCommandModifier, {}});
  // Runs the event loop for a fixed time, so that surplus notifications would arrive too and fail
  // the comparison.
  QTest::qWait(50);
  EXPECT_EQ(notes, (std::vector<std::string>{"AXCreated", "AXSelectedChildrenChanged"}));
}

TEST(StandInSwitcher, AMalformedSwitcherIsRefused) {
  // In turn: no frame, no buttons, and a window numbered 0.
  for (const char* bad : {R"({"switcher": {"buttons": []}})", R"({"switcher": {"frame": [[0, 0], [1, 1]]}})",
                          R"({"switcher": {"buttons": [], "frame": [[0, 0], [1, 1]], "window": 0}})"}) {
    EXPECT_THROW(parseDesktopState(bad), kd::JsonError) << bad;
  }
}

}  // namespace
}  // namespace kd::platform
