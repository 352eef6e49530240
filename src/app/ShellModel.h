// What the application shell needs of the program's one store: the status line, the
// lists and readings that the menu-bar menu shows, and the selections and the usage
// refresh that its items start. The store writes what waits to be saved when the
// application is about to quit (QCoreApplication::aboutToQuit), which every quit path
// of the shell reaches.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "records/LocalApp.h"
#include "records/Reading.h"

#include <QObject>
#include <QUuid>

#include <optional>
#include <string>
#include <vector>

namespace kd {

class ShellModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The one-line status or error message that the editor shows.
  virtual std::string note() const = 0;
  // The configured apps that the presenters show, in list order.
  virtual std::vector<LocalApp> appliedLocalApps() const = 0;
  // The AI live profiles, in list order.
  virtual std::vector<LiveProfile> profiles() const = 0;
  // The latest usage reading of the profile, if any.
  virtual std::optional<Reading> reading(const QUuid& profile) const = 0;
  // Whether the profile's usage connection needs a sign-in.
  virtual bool needsSignIn(const QUuid& profile) const = 0;

  virtual void selectLocal(const LocalApp& app) = 0;
  virtual void selectProfile(const LiveProfile& profile) = 0;
  // Every running AI tile starts a usage fetch; returns at once.
  virtual void refresh() = 0;

 signals:
  void noteChanged();
};

}  // namespace kd
