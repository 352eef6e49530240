// Stand-in app switchers for tests and benchmarks: a list with the switcher's subrole
// among the Dock's children, one button per title, in a row of 100-point squares.
#pragma once

#include "platform/DesktopState.h"
#include "switcher/OpeningSearch.h"

#include <optional>
#include <string>
#include <vector>

namespace kd::switcher::testing {

struct SceneButton {
  std::string title;
  std::optional<std::string> badge;
};

inline platform::AXNode switcherButton(const std::string& title, const QRectF& frame,
                                       const std::optional<std::string>& badge = std::nullopt) {
  platform::AXNode node;
  node.set("AXRole", std::string("AXButton"));
  node.set("AXTitle", title);
  node.set("AXFrame", frame);
  if (badge) node.set("AXStatusLabel", *badge);
  return node;
}

// The frame of the button at `index`: 100-point squares from (100, 350) on, 10 apart.
inline QRectF buttonFrame(std::size_t index) { return {100 + 110.0 * static_cast<double>(index), 350, 100, 100}; }

inline platform::AXNode switcherList(const std::vector<SceneButton>& buttons, std::size_t selected = 0) {
  platform::AXNode list;
  list.set("AXRole", std::string("AXList"));
  list.set("AXSubrole", std::string(kSwitcherListSubrole));
  list.set("AXFrame", QRectF(90, 340, 110.0 * static_cast<double>(buttons.size()) + 10, 120));
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    list.children.push_back(switcherButton(buttons[i].title, buttonFrame(i), buttons[i].badge));
  }
  list.selectedChildren = std::vector<std::size_t>{selected};
  return list;
}

// The Dock's application in `state` (bundle identifier "com.apple.dock").
inline platform::AXNode& dockElement(platform::DesktopState& state) {
  for (auto& app : state.applications) {
    if (app.application.bundleIdentifier == platform::kDockBundleIdentifier) return *app.element;
  }
  throw std::logic_error("no Dock");
}

// Shows `list` as the Dock's last child, or takes the switcher away (none).
inline void showSwitcher(platform::DesktopState& state, const std::optional<platform::AXNode>& list) {
  auto& children = dockElement(state).children;
  std::erase_if(children, [](const platform::AXNode& n) {
    const auto* subrole = n.find("AXSubrole");
    return subrole && std::holds_alternative<std::string>(*subrole) &&
           std::get<std::string>(*subrole) == kSwitcherListSubrole;
  });
  if (list) children.push_back(*list);
}

}  // namespace kd::switcher::testing
