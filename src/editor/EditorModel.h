// What the editor window needs of the program's one store: the two lists with the
// selection and the usage readings, the status line, the still icons the sidebar
// shows, and the operations behind the sidebar's and the add flow's buttons. Every
// change goes through the store; the editor writes no file of its own.
#pragma once

#include "editor/RenderingAccess.h"
#include "live/ai/product/Product.h"
#include "live/ai/records/LiveProfile.h"
#include "live/music/records/MusicPlayer.h"
#include "records/LocalApp.h"
#include "records/Reading.h"

#include <QImage>
#include <QObject>
#include <QUuid>

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kd {

// One row of the add flow's live step: an AI product, one of the live icons the
// program draws, or a music player.
struct LiveChoice {
  enum class Kind { product, mail, safari, messages, finder, chrome, player };
  Kind kind = Kind::product;
  Product product = Product::chat;
  MusicPlayer player = MusicPlayer::music;
  bool operator==(const LiveChoice&) const = default;
};

// The offer to turn on the live icon that suits an app.
struct LiveSuggestionText {
  std::string title;
  std::string detail;
  std::string actionTitle;
};

class EditorModel : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;

  // The one-line status or error message.
  virtual std::string note() const = 0;
  virtual void clearNote() = 0;
  // Every configured app with its style for the system's appearance, in list order.
  virtual std::vector<LocalApp> localApps() const = 0;
  // The AI live profiles, in list order.
  virtual std::vector<LiveProfile> profiles() const = 0;
  // The latest usage reading of the profile, valid or not.
  virtual std::optional<Reading> reading(const QUuid& profile) const = 0;
  // A live profile's or a configured app's id; none while the add flow shows.
  virtual std::optional<QUuid> selectedProfile() const = 0;
  // The product's name as the installed application gives it.
  virtual std::string productName(Product product) const = 0;
  // The installed application's template mark for its product, read once; null when
  // the application or its mark is absent.
  virtual QImage productMark(Product product) const = 0;
  // The app's still icon; null when there is none.
  virtual QImage stillIcon(const LocalApp& app) const = 0;
  // The live profile's icon as the sidebar shows it; null when there is none.
  virtual QImage profileIcon(const LiveProfile& profile) const = 0;
  // The installed application a live-step row stands for; none when it is absent.
  virtual std::optional<std::string> liveChoicePath(const LiveChoice& choice) const = 0;
  // The icon the system shows for the installed application at `path` (a bundle or a
  // desktop entry), side × side; null when it has none.
  virtual QImage applicationIcon(const std::string& path, int side) const = 0;
  virtual std::optional<LiveSuggestionText> suggestion(const LocalApp& app) const = 0;
  // The live profiles whose usage connection waits for a sign-in.
  virtual std::set<QUuid> needsNativeSignIn() const = 0;

  virtual void selectLocal(const LocalApp& app) = 0;
  virtual void selectProfile(const LiveProfile& profile) = 0;
  // Clears the selection.
  virtual void newProfile() = 0;
  virtual void removeLocal(const LocalApp& app) = 0;
  virtual void removeLive(const LiveProfile& profile) = 0;
  virtual void connectClaudeProfile(const LocalApp& app) = 0;
  virtual void enableSuggestion(const LocalApp& app) = 0;
  // Keeps the app's custom icon: its live-icon suggestion no longer shows.
  virtual void dismissLiveSuggestion(const LocalApp& app) = 0;
  // What the selection's Accessibility card depends on, read now.
  virtual RenderingAccessFacts renderingAccessFacts() const = 0;
  // "Enable Access…": asks the desktop to trust the program, opening the privacy pane
  // when it still does not.
  virtual void requestAccessibility() = 0;
  // Hands a system settings address to the workspace ("Open Settings…").
  virtual void openSystemURL(const std::string& url) = 0;
  // Lets the user choose an application and adds it.
  virtual void pickLocalApp() = 0;
  // Every running AI tile starts a usage fetch; returns at once.
  virtual void refresh() = 0;
  // Adds the live icon (or selects the one there), reporting a failure in note().
  virtual void addLiveChoice(const LiveChoice& choice) = 0;

 signals:
  void noteChanged();
  // The app list, the profile list or a usage reading changed.
  void listsChanged();
  void selectionChanged();
};

}  // namespace kd
