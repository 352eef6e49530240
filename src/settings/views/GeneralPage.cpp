#include "settings/views/GeneralPage.h"

#include "settings/views/DockVisibilityToggle.h"
#include "settings/views/SettingsForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <exception>

namespace kd {

namespace {

// A switch that shows `read()` and hands clicks to `write`, then shows what is in force.
QCheckBox* boundToggle(const QString& title, std::function<bool()> read, std::function<void(bool)> write) {
  auto* toggle = new QCheckBox(title);
  toggle->setChecked(read());
  QObject::connect(toggle, &QCheckBox::clicked, toggle, [toggle, read, write](bool on) {
    write(on);
    const QSignalBlocker blocker(toggle);
    toggle->setChecked(read());
  });
  return toggle;
}

void follow(QCheckBox* toggle, bool value) {
  const QSignalBlocker blocker(toggle);
  toggle->setChecked(value);
}

}  // namespace

GeneralPage::GeneralPage(PresenceSettings& presence, const platform::AutostartEntry& login, PresentError presentError,
                         QWidget* parent)
    : QWidget(parent), login_(login), presentError_(std::move(presentError)) {
  QVBoxLayout* form = addScrollingForm(this);

  QVBoxLayout* program = addSection(form, "Kaleidrop");
  loginToggle_ = new QCheckBox("Open Kaleidrop at login");
  loginToggle_->setChecked(login_.enabled());
  connect(loginToggle_, &QCheckBox::clicked, this, &GeneralPage::changeLogin);
  program->addWidget(loginToggle_);
  program->addWidget(new DockVisibilityToggle(presence));
  program->addWidget(
      calloutText("Closing the window keeps your icons running. Quitting Kaleidrop stops Live Icons "
                  "and releases customized Dock artwork."));

  QVBoxLayout* menuBar = addSection(form, "Menu bar");
  QCheckBox* item = boundToggle(
      "Show Kaleidrop in the menu bar", [&presence] { return presence.menuBarVisible(); },
      [&presence](bool on) { presence.setMenuBarVisible(on); });
  QCheckBox* name = boundToggle(
      "Show name next to icon", [&presence] { return presence.menuBarName(); },
      [&presence](bool on) { presence.setMenuBarName(on); });
  // Without the item its name has nothing to stand beside; the choice is kept.
  name->setEnabled(presence.menuBarVisible());
  connect(&presence, &PresenceSettings::menuBarVisibleChanged, this, [item, name](bool visible) {
    follow(item, visible);
    name->setEnabled(visible);
  });
  connect(&presence, &PresenceSettings::menuBarNameChanged, this, [name](bool shown) { follow(name, shown); });
  menuBar->addWidget(item);
  menuBar->addWidget(name);
  menuBar->addWidget(
      calloutText("Hiding the Dock icon enables the menu bar item. Removing the menu bar item brings "
                  "the Dock icon back if needed."));
  menuBar->addWidget(
      calloutText("If your menu bar is crowded, turn off the name for a smaller icon, or keep Kaleidrop in the Dock."));
}

void GeneralPage::changeLogin(bool enabled) {
  try {
    if (enabled) {
      login_.enable();
    } else {
      login_.disable();
    }
    follow(loginToggle_, login_.enabled());
  } catch (const std::exception& error) {
    // The switch goes back to what it showed before the click.
    follow(loginToggle_, !enabled);
    presentError_(QString::fromStdString(error.what()));
  }
}

}  // namespace kd
