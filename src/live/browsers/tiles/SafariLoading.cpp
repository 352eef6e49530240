/*
 * Finds the page state by a depth-first walk from the focused window: each element's identifier is
 * tried as a page-load flag, and the first readable flag ends the walk. Only four container roles
 * are entered, down to a fixed depth, which limits the requests a walk makes. An attribute that
 * yields no value of the expected type counts as absent.
 */
#include "live/browsers/tiles/SafariLoading.h"

#include "platform/Accessibility.h"

#include <QUrlQuery>

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace kd {

namespace {

using platform::Accessibility;
using platform::AXElement;

constexpr double kTimeout = 0.2;
constexpr std::string_view kWebAreaPrefix = "BrowserView?";
// Containers deeper than this are not entered, so identifiers are looked at down to
// one level below it.
constexpr int kDeepest = 4;
constexpr std::array<std::string_view, 4> kContainers = {"AXWindow", "AXSplitGroup", "AXTabGroup", "AXGroup"};

// The state a web-area identifier names, if it names one.
std::optional<SafariPageState> flag(const std::string& identifier) {
  if (!identifier.starts_with(kWebAreaPrefix)) return std::nullopt;
  // BrowserView?IsPageLoaded=false parses as a relative URL whose query holds the flag; true means
  // idle, false loading.
  const QUrl url(QString::fromStdString(identifier));
  if (!url.isValid() || !url.hasQuery()) return std::nullopt;
  for (const auto& [name, value] : QUrlQuery(url).queryItems(QUrl::FullyDecoded)) {
    if (name != QLatin1String("IsPageLoaded")) continue;
    if (value == QLatin1String("true")) return SafariPageState::idle;
    if (value == QLatin1String("false")) return SafariPageState::loading;
    // The first IsPageLoaded item decides. Any other value, such as maybe, counts as no flag, and
    // the walk goes on.
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<SafariPageState> search(Accessibility& accessibility, const AXElement& element, int depth) {
  // Read before the depth and role checks, so an element of any role can carry the flag, and so
  // can one at depth 5.
  const platform::AXRead read = accessibility.copyAttribute(element, "AXIdentifier");
  if (const auto* identifier = read.as<std::string>()) {
    if (const auto state = flag(*identifier)) return state;
  }
  if (depth > kDeepest) return std::nullopt;
  const platform::AXRead role = accessibility.copyAttribute(element, "AXRole");
  const auto* roleName = role.as<std::string>();
  if (!roleName || std::ranges::find(kContainers, *roleName) == kContainers.end()) return std::nullopt;
  const platform::AXRead children = accessibility.copyAttribute(element, "AXChildren");
  if (const auto* list = children.as<std::vector<AXElement>>()) {
    for (const AXElement& child : *list) {
      if (const auto state = search(accessibility, child, depth + 1)) return state;
    }
  }
  return std::nullopt;
}

}  // namespace

SafariPageState SafariLoading::read(Accessibility& accessibility, std::int32_t pid) {
  const AXElement application = accessibility.applicationElement(pid);
  accessibility.setMessagingTimeout(application, kTimeout);
  const platform::AXRead focused = accessibility.copyAttribute(application, "AXFocusedWindow");
  const auto* window = focused.as<AXElement>();
  // No focused window is waiting; a window without a flag is unavailable.
  if (!window) return SafariPageState::waiting;
  return search(accessibility, *window, 0).value_or(SafariPageState::unavailable);
}

}  // namespace kd
