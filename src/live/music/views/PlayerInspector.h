// The "Now Playing" controls of a music app: whether the Dock shows album art, the cover
// template, progress and time with their details and inks, and the player's status or
// the automation permission card. Every control writes through the app's options
// editor, and the controls follow its options as they change. The store may release
// that editor (a fresh start, a removal): the controls then stand still and touch it no
// more until setEditor() hands them the app's new one.
#pragma once

#include "live/music/records/MusicPlayer.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QTimer;
class QToolButton;
class QVBoxLayout;

namespace kd {

class SegmentedPicker;

class PermissionCard;
class PlayerOptionsEditor;
struct PlayerOptions;

class PlayerInspector : public QWidget {
 public:
  // `openSystemURL` opens the permission card's system settings address.
  PlayerInspector(PlayerOptionsEditor& editor, MusicPlayer player,
                  std::function<void(const std::string&)> openSystemURL, QWidget* parent = nullptr);

  // Follows `editor` from now on, when it is not the one followed already.
  void setEditor(PlayerOptionsEditor& editor);
  // The editor followed; null once the store released it.
  PlayerOptionsEditor* editor() const;

  // Shows the editor's options again.
  void refresh();
  // Asks the feed again for the status area (its own timer does every 2 s).
  void refreshStatus();

  // The parts, for tests.
  QAbstractButton* appIcon() const;
  QAbstractButton* albumArt() const;
  QComboBox* cover() const { return cover_; }
  QCheckBox* keepPaused() const { return keepPaused_; }
  QComboBox* progress() const { return progress_; }
  QComboBox* time() const { return time_; }
  QComboBox* position() const { return position_; }
  QComboBox* size() const { return size_; }
  QComboBox* font() const { return font_; }
  QToolButton* progressDisclosure() const { return progressDisclosure_; }
  QToolButton* timeDisclosure() const { return timeDisclosure_; }
  // "Thickness", "Sides", "Bottom", "Edge inset".
  QSlider* slider(const QString& title) const;
  QLabel* sliderValue(const QString& title) const;
  QLabel* status() const { return status_; }
  QLabel* sampleNote() const { return sampleNote_; }
  // Null unless automation is needed.
  PermissionCard* card() const { return card_; }
  // The rows shown below "Dock icon" while album art is on.
  QWidget* albumRows() const { return albumRows_; }

 private:
  struct Dimension {
    QWidget* row;
    QSlider* slider;
    QLabel* value;
  };

  QComboBox* addPicker(QVBoxLayout* layout, const QString& title, const QStringList& items);
  Dimension& addDimension(QVBoxLayout* layout, const QString& title, double low, double high,
                          std::function<void(double)> write);
  QWidget* addInk(QVBoxLayout* layout, const QString& title, int ink);
  QToolButton* addDisclosure(QVBoxLayout* layout, const QString& title, QWidget* body);
  void buildProgressDetails(QVBoxLayout* layout);
  void buildTimeDetails(QVBoxLayout* layout);
  // The editor's options; the defaults while there is no editor.
  const PlayerOptions& options() const;
  // Writes through the editor; nothing while there is none.
  void write(const std::function<void(PlayerOptions&)>& change);
  template <class T, class V>
  void write(T PlayerOptions::*field, V value);
  // The store released the editor: nothing polls or writes until the next one.
  void editorGone();

  QPointer<PlayerOptionsEditor> editor_;
  MusicPlayer player_;
  std::function<void(const std::string&)> openSystemURL_;
  SegmentedPicker* dockIcon_ = nullptr;
  QWidget* albumRows_ = nullptr;
  QWidget* statusArea_ = nullptr;
  QLabel* status_ = nullptr;
  QLabel* sampleNote_ = nullptr;
  PermissionCard* card_ = nullptr;
  QComboBox* cover_ = nullptr;
  QCheckBox* keepPaused_ = nullptr;
  QComboBox* progress_ = nullptr;
  QToolButton* progressDisclosure_ = nullptr;
  QWidget* progressDetails_ = nullptr;
  QComboBox* time_ = nullptr;
  QToolButton* timeDisclosure_ = nullptr;
  QWidget* timeDetails_ = nullptr;
  QComboBox* position_ = nullptr;
  QComboBox* size_ = nullptr;
  QComboBox* font_ = nullptr;
  std::map<QString, Dimension> dimensions_;
  // The ink rows' own refreshes, which refresh() runs.
  std::vector<std::function<void()>> inkRefreshes_;
  QTimer* statusTimer_ = nullptr;
};

}  // namespace kd
