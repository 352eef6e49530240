#include "live/finder/copy/FinderCopyProbe.h"

#include "platform/BundleStrings.h"
#include "platform/SystemPlaces.h"

namespace kd {

namespace {

using platform::AXElement;

constexpr std::string_view kFinderBundle = "/System/Library/CoreServices/Finder.app";
constexpr std::string_view kMessagesTable = "LocalizableMerged";
// The Finder's progress messages for copying, duplicating and moving.
constexpr std::string_view kMessageKeys[] = {"CP3",    "CP3.1_V1", "CP3.1_V2", "CP4_V1", "CP4_V2",
                                             "DU3_V1", "DU3_V2",   "PW5_V1",   "PW5_V2"};
// How long one request to the Finder may take.
constexpr double kMessagingTimeout = 0.15;
// Children are read this far below the progress window, so a large window costs little.
constexpr int kDeepestParent = 4;

// The template as an anchored pattern: each placeholder (a caret and a digit) stands for
// at least one character, across line breaks; everything else matches only itself.
std::optional<QRegularExpression> pattern(const QString& message) {
  static const QRegularExpression placeholder(QStringLiteral("\\^[0-9]"));
  QString text = QStringLiteral("^");
  qsizetype literalStart = 0;
  for (auto it = placeholder.globalMatch(message); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    text += QRegularExpression::escape(message.mid(literalStart, match.capturedStart() - literalStart));
    text += QStringLiteral(".+");
    literalStart = match.capturedEnd();
  }
  text += QRegularExpression::escape(message.mid(literalStart)) + QStringLiteral("$");
  QRegularExpression expression(text, QRegularExpression::DotMatchesEverythingOption);
  if (!expression.isValid()) return std::nullopt;
  return expression;
}

}  // namespace

FinderCopyProbe::FinderCopyProbe(const platform::DesktopServices& desktop, const platform::SystemPlaces& places)
    : desktop_(desktop) {
  const auto bundle = platform::BundleStrings::open(places.fixedPath(kFinderBundle));
  if (!bundle) return;
  for (const std::string_view key : kMessageKeys) {
    const std::optional<std::string> message = bundle->localizedString(key, kMessagesTable);
    // A table without the entry answers with the key itself.
    if (!message || *message == key) continue;
    if (auto expression = pattern(QString::fromStdString(*message))) messages_.push_back(std::move(*expression));
  }
}

bool FinderCopyProbe::matches(const std::string& text) const {
  const QString value = QString::fromStdString(text);
  for (const QRegularExpression& message : messages_) {
    if (message.match(value).hasMatch()) return true;
  }
  return false;
}

bool FinderCopyProbe::copying(std::optional<std::int32_t> pid) const {
  if (!pid || !desktop_.trust.isTrusted()) return false;
  platform::Accessibility& ax = desktop_.accessibility;
  const AXElement application = ax.applicationElement(*pid);
  ax.setMessagingTimeout(application, kMessagingTimeout);
  const platform::AXRead windows = ax.copyAttribute(application, "AXWindows");
  const auto* list = windows.as<std::vector<AXElement>>();
  if (!list) return false;
  for (const AXElement& window : *list) {
    const platform::AXRead identifier = ax.copyAttribute(window, "AXIdentifier");
    const auto* name = identifier.as<std::string>();
    if (name && *name == "Progress" && containsCopy(window, 0)) return true;
  }
  return false;
}

bool FinderCopyProbe::containsCopy(const AXElement& element, int depth) const {
  platform::Accessibility& ax = desktop_.accessibility;
  const platform::AXRead role = ax.copyAttribute(element, "AXRole");
  if (const auto* name = role.as<std::string>(); name && *name == "AXStaticText") {
    const platform::AXRead value = ax.copyAttribute(element, "AXValue");
    // A static text's children are not searched.
    if (const auto* text = value.as<std::string>()) return matches(*text);
  }
  if (depth > kDeepestParent) return false;
  const platform::AXRead children = ax.copyAttribute(element, "AXChildren");
  const auto* list = children.as<std::vector<AXElement>>();
  if (!list) return false;
  for (const AXElement& child : *list) {
    if (containsCopy(child, depth + 1)) return true;
  }
  return false;
}

}  // namespace kd
