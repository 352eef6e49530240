// The row of plain buttons under the editor's columns that acts on the selection as a
// whole: start over from the original icon, switch its live icon, reset its artwork,
// remove it, export it as PNG and open it.
#pragma once

#include "editor/ActionBarRules.h"
#include "editor/InspectorModel.h"
#include "editor/ItemActions.h"

#include <QWidget>

#include <functional>
#include <vector>

class QHBoxLayout;
class QPushButton;

namespace kd {

class ActionBar : public QWidget {
  Q_OBJECT
 public:
  // `restored` runs after "Restore Original Icon", for the editor to forget its view state.
  ActionBar(InspectorModel& model, ItemActions& actions, std::function<void()> restored, QWidget* parent = nullptr);

  // Shows the buttons that apply to the selection now.
  void refresh();
  // The buttons' texts, left to right.
  QStringList titles() const;
  QPushButton* button(const QString& title) const;

 signals:
  // The user asked to remove the selected live profile; the editor asks first.
  void removeLiveRequested(const LiveProfile& profile);

 private:
  void run(ActionButton action);

  InspectorModel& model_;
  ItemActions& actions_;
  std::function<void()> restored_;
  QHBoxLayout* row_;
  std::vector<ActionButton> shown_;
  std::vector<QPushButton*> buttons_;
};

}  // namespace kd
