/*
 * Builds the settings page that ties switches to the program's presence and to its login entry. A
 * click is written first and the switch then shows what is really in force, while changes made
 * elsewhere arrive through the presence's signals. Whether a system tray runs is asked again by a
 * timer while the page is visible, and decides which switches are enabled and which notes show.
 */
#include "settings/views/GeneralPage.h"

#include "settings/views/DockVisibilityToggle.h"
#include "settings/views/SettingsForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <exception>

namespace kd {

namespace {

const QString kNoTrayForDock = QStringLiteral(
    "No system tray is running, so Kaleidrop stays in the task bar: without a tray icon there would be no way back "
    "into it.");
const QString kNoTrayForItem = QStringLiteral(
    "No system tray is running on this desktop. These choices take effect once a panel with a system tray starts.");
const QString kTrayShowsNoName =
    QStringLiteral("A system tray shows icons only, so Kaleidrop’s name can’t appear next to its icon.");

// A switch that shows `read()` and hands clicks to `write`, then shows what is in force.
QCheckBox* boundToggle(const QString& title, const std::function<bool()>& read,
                       const std::function<void(bool)>& write) {
  auto* toggle = new QCheckBox(title);
  toggle->setChecked(read());
  // `clicked` comes from a click and not from setChecked, so showing a value never writes it back.
  // The lambda keeps copies of `read` and `write`, but those refer to the presence, which must
  // outlive the switch.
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
  auto* dock = new DockVisibilityToggle(presence);
  program->addWidget(dock);
  QLabel* dockNote = calloutText(kNoTrayForDock);
  program->addWidget(dockNote);
  program->addWidget(
      calloutText("Closing the window keeps your icons running. Quitting Kaleidrop stops Live Icons "
                  "and releases customized Dock artwork."));

  // The menu bar's item is the system tray's icon here.
  QVBoxLayout* menuBar = addSection(form, "System tray");
  QCheckBox* item = boundToggle(
      "Show Kaleidrop in the system tray", [&presence] { return presence.menuBarVisible(); },
      [&presence](bool on) { presence.setMenuBarVisible(on); });
  QCheckBox* name = boundToggle(
      "Show name next to icon", [&presence] { return presence.menuBarName(); },
      [&presence](bool on) { presence.setMenuBarName(on); });
  connect(&presence, &PresenceSettings::menuBarVisibleChanged, this, [this, item](bool visible) {
    follow(item, visible);
    showTray_();
  });
  // The disabled name switch still follows changes, so it shows the choice that is kept.
  connect(&presence, &PresenceSettings::menuBarNameChanged, this, [name](bool shown) { follow(name, shown); });
  menuBar->addWidget(item);
  menuBar->addWidget(name);
  // A tray icon has no room for text: the name switch can never act. Its choice is kept.
  name->setEnabled(false);
  menuBar->addWidget(calloutText(kTrayShowsNoName));
  QLabel* menuNote = calloutText(kNoTrayForItem);
  menuBar->addWidget(menuNote);
  // Without a tray neither can act. The choices are kept.
  showTray_ = [&presence, dock, dockNote, item, menuNote] {
    const bool tray = presence.trayAvailable();
    // Without a tray the Dock presence can't be hidden, but if it is hidden already the switch
    // stays enabled so that it can be brought back.
    dock->setEnabled(tray || presence.dockHidden());
    item->setEnabled(tray);
    dockNote->setVisible(!tray);
    menuNote->setVisible(!tray);
  };
  showTray_();
  // A panel with a tray may start, or stop, while the page is open.
  trayWatch_ = new QTimer(this);
  // Only set up here; showEvent starts it and hideEvent stops it, so a hidden page does no
  // polling.
  trayWatch_->setInterval(std::chrono::seconds(2));
  connect(trayWatch_, &QTimer::timeout, this, [this] { showTray_(); });
  menuBar->addWidget(
      calloutText("Hiding the Dock icon enables the tray icon. Removing the tray icon brings "
                  "the Dock icon back if needed."));
  menuBar->addWidget(calloutText("If your system tray is crowded, keep Kaleidrop in the Dock."));
}

void GeneralPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The first timeout comes two seconds after the start, so a tray that came or went while the
  // page was hidden is shown at once here.
  showTray_();
  trayWatch_->start();
}

void GeneralPage::hideEvent(QHideEvent* event) {
  trayWatch_->stop();
  QWidget::hideEvent(event);
}

void GeneralPage::changeLogin(bool enabled) {
  try {
    if (enabled) {
      login_.enable();
    } else {
      login_.disable();
    }
    // Shows what the entry reports, not what was asked for. Inside the try, so that a failure to
    // read it back is reported as well.
    follow(loginToggle_, login_.enabled());
  } catch (const std::exception& error) {
    // The switch goes back to what it showed before the click.
    follow(loginToggle_, !enabled);
    // Comes after the switch is set back, so it already shows the right state if presenting the
    // error blocks.
    presentError_(QString::fromStdString(error.what()));
  }
}

}  // namespace kd
