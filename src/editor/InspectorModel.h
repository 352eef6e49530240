// What the editor's inspector column needs of the program's one store: the selected
// app or live profile with the style being edited, the appearance being edited, the
// status line, and switching back from the original icon. Every write goes
// through the store; the column keeps no copy of a style. The AI profiles' usage
// previews are UsagePreviews. The app adapts the store (ModelInspector); tests use
// FakeInspectorModel.
#pragma once

#include "live/ai/product/Product.h"
#include "live/ai/records/LiveProfile.h"
#include "records/IconAppearance.h"
#include "records/LocalApp.h"
#include "records/Reading.h"
#include "records/Style.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <optional>
#include <string>

namespace kd {

class InspectorModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // ---- The selection
  // The selected item's id (an app's or a live profile's); none with nothing selected.
  virtual std::optional<QUuid> selection() const = 0;
  // The selected app with its style for the edited appearance; none for a profile.
  virtual std::optional<LocalApp> localApp() const = 0;
  virtual std::optional<LiveProfile> profile() const = 0;
  // The app whose finishes (shader, decorations) are edited: the selected app, else the
  // profile's application record; none with nothing selected.
  virtual std::optional<LocalApp> effectApp() const = 0;
  virtual Product product() const = 0;
  // The product's display name, as the installed application names it.
  virtual std::string productName() const = 0;
  // The style being edited: the app's for the edited appearance, else the profile's,
  // else the product's first style.
  virtual Style style() const = 0;
  // Stores a whole style in the selection: an app saves after a pause, a profile at
  // once; equal styles and an empty selection store nothing.
  virtual void setStyle(const Style& style) = 0;

  // ---- Appearance
  virtual IconAppearance editingAppearance() const = 0;
  virtual void setEditingAppearance(IconAppearance appearance) = 0;
  virtual IconAppearance systemIconAppearance() const = 0;
  virtual void setSeparateDarkAppearance(bool enabled) = 0;

  // ---- Status and artwork
  virtual std::string note() const = 0;
  virtual void setNote(const std::string& text) = 0;
  // The selection's original artwork (the starting artwork of an app's live icon, else
  // its own icon, else the product's icon); null when there is none.
  virtual QImage originalArtwork() const = 0;
  // The artwork the colour treatment previews start from; null when there is none.
  virtual QImage treatmentSource() const = 0;

  // Switches the selected app between its configured icon and the application's own.
  // The action bar's other operations on the whole item are ItemActions.
  virtual void toggleOriginalIcon() = 0;

 signals:
  // The selection, its style, the lists, the edited appearance or a reading changed, or
  // a live icon's controller came or went.
  void changed();
  void noteChanged();
};

}  // namespace kd
