// The App Icons page: the style the program's icon wears, the rewards earned and still
// to discover, and the six basic styles, as tiles that choose a style with a click. It
// keeps nothing of its own beyond the hot tile: the choice and the rewards are read
// afresh on each change, and a reveal from the unlock celebration scrolls to its style.
#pragma once

#include "artwork/controls/symbols/ControlSymbols.h"
#include "settings/AppIconStyle.h"
#include "settings/views/VelmoraIconPreview.h"

#include <QScrollArea>
#include <QString>
#include <QUuid>

#include <map>

namespace kd {

class AppIconRewards;
class UserDefaults;
class VelmoraIcon;

// What a tile says of its style.
struct AppIconTileTexts {
  QString badge;
  ControlSymbol badgeSymbol = ControlSymbol::checkmark;
  QString caption;
  QString tooltip;
  QString accessibleValue;
  bool operator==(const AppIconTileTexts&) const = default;
};

AppIconTileTexts appIconTileTexts(AppIconStyle style, AppIconStyle selected, const AppIconRewards& rewards);

struct AppIconPickerServices {
  UserDefaults& defaults;
  AppIconRewards& rewards;
  VelmoraIcon& ownIcon;
  AppIconPreviewServices previews;
};

class AppIconPicker : public QScrollArea {
  Q_OBJECT
 public:
  explicit AppIconPicker(AppIconPickerServices services, QWidget* parent = nullptr);

  // Chooses `style` when it is unlocked and applies it to the program's icon.
  void pick(AppIconStyle style);
  // The section titles on show, in order, and the tile of each style.
  QStringList sections() const;
  QWidget* tile(AppIconStyle style) const;
  VelmoraIconPreview* header() const { return header_; }
  QString countText() const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void rebuild();
  void scrollToSpotlight();

  AppIconPickerServices services_;
  VelmoraIconPreview* header_ = nullptr;
  std::map<AppIconStyle, QWidget*> tiles_;
  QStringList sections_;
  QString countText_;
  QUuid navigationID_;
};

}  // namespace kd
