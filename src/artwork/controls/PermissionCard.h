// A status card for one privacy permission: the kind's icon, its name and state, what
// the program uses it for, and its buttons (the card's own action, and "Open
// Settings…", which hands the system settings pane's address to the workspace, while
// access is needed).
#pragma once

#include "json/EnumCases.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <span>
#include <string>

class QLabel;
class QPushButton;

namespace kd {

enum class PermissionKind { accessibility, automation };

struct PermissionKindCase {
  PermissionKind value;
  std::string_view raw;  // also the privacy pane's name
  std::string_view symbol;
  QColor top, bottom;  // the icon's gradient
};

inline const PermissionKindCase kPermissionKindCases[] = {
    {PermissionKind::accessibility, "Accessibility", "accessibility", QColor::fromRgbF(0.18f, 0.63f, 0.99f),
     QColor::fromRgbF(0.08f, 0.32f, 0.83f)},
    {PermissionKind::automation, "Automation", "gearshape.2.fill", QColor::fromRgbF(0.65f, 0.42f, 0.95f),
     QColor::fromRgbF(0.4f, 0.21f, 0.76f)},
};
inline std::span<const PermissionKindCase> enumCases(PermissionKind) { return kPermissionKindCases; }

enum class AccessEvidence { allowed, needed, onUse, unavailable };

// "Allowed", "Access needed", "Checked on use", "Not checked".
QString accessLabel(AccessEvidence status);
// The status tint: green, orange, or the palette's secondary text colour.
QColor accessTint(AccessEvidence status, const QPalette& palette);
// The address of the kind's privacy pane in the system settings.
std::string privacyPaneAddress(PermissionKind kind);

class PermissionCard : public QWidget {
  Q_OBJECT
 public:
  // `openSystemURL` opens a system address through the workspace. The card's own
  // button shows only when both `actionTitle` and `action` are set.
  PermissionCard(PermissionKind kind, AccessEvidence status, const QString& detail, std::optional<QString> actionTitle,
                 std::function<void()> action, std::function<void(const std::string&)> openSystemURL,
                 QWidget* parent = nullptr);

  AccessEvidence status() const { return status_; }
  QString statusText() const;
  QString detail() const;
  // The card's buttons, in order.
  QList<QPushButton*> buttons() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  PermissionKind kind_;
  AccessEvidence status_;
  QLabel* statusLabel_;
  QLabel* detail_;
};

}  // namespace kd
