// The stand-in desktop of DockSceneFixture.h for the stand-in desktop's own tests, with
// the Dock's elements read as a client reads them.
#pragma once

#include "platform/DockSceneFixture.h"
#include "platform/StandInDesktop.h"

#include <gtest/gtest.h>

namespace kd::platform::testing {

inline constexpr std::int32_t kDockPid = 100;

inline DesktopState dockScene() { return parseDesktopState(kDockScene); }

inline AXNode& dockList(DesktopState& s) { return s.applications.at(0).element->children.at(0); }

// The Dock's elements, found by reading the tree as a client does.
struct DockElements {
  AXElement application, list, safari, mail;
};

inline DockElements readDock(StandInDesktop& desktop, std::int32_t pid = kDockPid) {
  Accessibility& ax = desktop.accessibility();
  DockElements d;
  d.application = ax.applicationElement(pid);
  const AXRead lists = ax.copyAttribute(d.application, "AXChildren");
  EXPECT_TRUE(lists.as<std::vector<AXElement>>());
  if (!lists.as<std::vector<AXElement>>()) return d;
  d.list = lists.as<std::vector<AXElement>>()->at(0);
  const auto tiles = *ax.copyAttribute(d.list, "AXChildren").as<std::vector<AXElement>>();
  d.safari = tiles.at(0);
  d.mail = tiles.at(1);
  return d;
}

class StandInDesktopTest : public ::testing::Test {
 protected:
  ManualClock clock;
  StandInDesktop desktop{clock, [] { return std::optional<std::string>("26.1"); }};
  AccessibilityStandIn& ax = desktop.accessibility();
};

}  // namespace kd::platform::testing
