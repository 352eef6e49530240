// The inspector rows whose controls belong to other rooms (the badge effects, the Mail
// and Messages panes, the shader picker, the decorations and Chrome's page loading). The app hands in a pane per
// row, so the editor links none of those rooms' widget libraries; a pane left unset hides
// its row until its widget exists.
#pragma once

#include <QWidget>

#include <functional>
#include <string>

namespace kd {

struct InspectorPane {
  // Makes the pane's controls for the current selection; unset: the row is hidden.
  std::function<QWidget*(QWidget* parent)> make;
  // Shows the store's state again in a pane that `make` made; unset: the pane follows
  // the store itself.
  std::function<void(QWidget* pane)> refresh;
  // The collapsed row's summary; unset: the column's own.
  std::function<std::string()> summary;

  explicit operator bool() const { return static_cast<bool>(make); }
};

struct InspectorPanes {
  InspectorPane badges;
  InspectorPane mail;
  InspectorPane messages;
  InspectorPane shaders;
  InspectorPane dressUp;
  InspectorPane pageLoading;
};

}  // namespace kd
