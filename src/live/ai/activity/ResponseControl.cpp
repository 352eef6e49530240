/*
 * Ties each client to its button title, preference and name, and searches an application's
 * accessibility tree for signs of an answer in progress. working() sets a timeout, asks for the
 * full tree, reads the windows and then goes through the elements with its own stack. For each
 * element it reads role and children through readAttributes(), and labels only where the role
 * could matter. The first match ends the search; failed reads merely hide that part of the tree.
 */
#include "live/ai/activity/ResponseControl.h"

#include "live/ai/product/ThinkingPulse.h"

#include <QString>

#include <array>
#include <set>
#include <span>
#include <utility>
#include <vector>

namespace kd {

using platform::AXElement;
using platform::AXError;
using platform::AXRead;

namespace {

// Both limits are in seconds. An application that takes 0.13 s to reply passes the window check
// but yields nothing to the walk.
constexpr double kWindowAccessTimeout = 0.15;
constexpr double kWalkTimeout = 0.12;

// The attributes in one request when the application allows it, else one by one; a
// failed read is an absent value.
std::vector<AXRead> readAttributes(platform::Accessibility& accessibility, const AXElement& element,
                                   std::span<const std::string_view> names) {
  platform::AXMultiRead combined = accessibility.copyAttributes(element, names);
  // Callers index the result by position, so a combined answer is used only if it has one value
  // per name. The fallback keeps the same order and length, with failed reads in their places.
  if (combined.error == AXError::success && combined.values.size() == names.size()) return std::move(combined.values);
  std::vector<AXRead> reads;
  reads.reserve(names.size());
  for (std::string_view name : names) reads.push_back(accessibility.copyAttribute(element, name));
  return reads;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
             .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive) == 0;
}

// Whether one of the labels is a string that `matches`.
template <class Matches>
bool anyLabel(const std::vector<AXRead>& labels, Matches matches) {
  for (const AXRead& label : labels) {
    if (const auto* text = label.as<std::string>(); text && matches(*text)) return true;
  }
  return false;
}

}  // namespace

std::string_view rawValue(ResponseControl control) {
  return control == ResponseControl::cursor ? "Stop generation" : "Stop response";
}

std::optional<ResponseControl> responseControl(std::string_view title) {
  for (ResponseControl control : {ResponseControl::claude, ResponseControl::cursor}) {
    // Exact, including case: "stop response" names no client here, though working() accepts a
    // button labelled so.
    if (rawValue(control) == title) return control;
  }
  return std::nullopt;
}

const DefaultsKey<bool>& preference(ResponseControl control) {
  return control == ResponseControl::cursor ? kAnimateCursor : kAnimateClaude;
}

std::string_view clientName(ResponseControl control) {
  return control == ResponseControl::cursor ? "Cursor" : "Claude";
}

AXError windowAccess(platform::Accessibility& accessibility, std::int32_t pid) {
  const AXElement application = accessibility.applicationElement(pid);
  accessibility.setMessagingTimeout(application, kWindowAccessTimeout);
  // Only the error code is wanted; the windows themselves are discarded.
  return accessibility.copyAttribute(application, "AXWindows").error;
}

bool working(ResponseControl control, platform::Accessibility& accessibility, std::int32_t pid) {
  const AXElement application = accessibility.applicationElement(pid);
  accessibility.setMessagingTimeout(application, kWalkTimeout);
  // Applications built on web content publish their whole tree only when asked.
  accessibility.setAttribute(application, "AXManualAccessibility", true);
  const AXRead windows = accessibility.copyAttribute(application, "AXWindows");
  const auto* windowList = windows.as<std::vector<AXElement>>();
  if (!windowList) return false;

  // Depth first, the last pushed first; each entry knows whether a button lies above it.
  std::vector<std::pair<AXElement, bool>> work;
  for (const AXElement& window : *windowList) work.emplace_back(window, false);
  // Elements are identified by process and id. Without this set, a tree whose elements link back
  // to an ancestor would keep the loop running for ever.
  std::set<std::pair<std::int32_t, std::uint32_t>> examined;
  static constexpr std::array<std::string_view, 2> kStructure{"AXRole", "AXChildren"};
  static constexpr std::array<std::string_view, 2> kLabels{"AXDescription", "AXTitle"};
  while (!work.empty()) {
    // Both values are copied out because pop_back() destroys the entry.
    const AXElement element = work.back().first;
    const bool insideButton = work.back().second;
    work.pop_back();
    // An element reached by several paths is judged once, with the button flag of the path that
    // was popped first.
    if (!examined.emplace(element.pid, element.id).second) continue;
    const std::vector<AXRead> structure = readAttributes(accessibility, element, kStructure);
    const std::string* role = structure[0].as<std::string>();
    const bool button = role && *role == "AXButton";
    // Groups matter only for Claude, so for Cursor their labels are not even requested.
    const bool group = role && *role == "AXGroup" && control == ResponseControl::claude;
    if (button || group) {
      const std::vector<AXRead> labels = readAttributes(accessibility, element, kLabels);
      if (button &&
          anyLabel(labels, [control](const std::string& l) { return equalIgnoringCase(l, rawValue(control)); }))
        return true;
      // These labels must match in case, unlike the button's title. "Running" alone is too common
      // a word to count, so it needs a button somewhere above it.
      if (group && anyLabel(labels, [insideButton](const std::string& l) {
            return l == "Currently streaming message" || (insideButton && l == "Running");
          }))
        return true;
    }
    if (const auto* children = structure[1].as<std::vector<AXElement>>()) {
      // The flag passes down through any depth: in button > plain element > group "Running", the
      // plain element hands on what it got from the button.
      for (const AXElement& child : *children) work.emplace_back(child, button || insideButton);
    }
  }
  return false;
}

}  // namespace kd
