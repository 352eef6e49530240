// The content of the "Share Icon Card" window: a menu of the configured icons to include,
// the example usage of the AI icons, and the card editor for the collection of the
// chosen ones (or a line saying why there is none).
#pragma once

#include "sharing/CreationCardEditor.h"
#include "sharing/ShareCardEditor.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;

namespace kd::sharing {

class CreationCardView;

class ShareCardView : public QWidget {
  Q_OBJECT
 public:
  // `dismiss` closes the window.
  ShareCardView(CollectionSource source, SnapshotRenderers renderers, CreationCardServices services,
                std::function<void()> dismiss, ShareCardEditor::UnitDraw draw = {}, QWidget* parent = nullptr);
  ~ShareCardView() override;

  ShareCardEditor& cards() const { return *cards_; }
  QPushButton* iconsMenu() const { return icons_; }
  QCheckBox* examples() const { return examples_; }
  QPushButton* shuffle() const { return shuffle_; }
  QLabel* hint() const { return hint_; }
  // How many icons are snapshotted, while they are.
  QProgressBar* progress() const { return progress_; }
  // The card editor once there has been a card; it keeps its choices across new selections.
  CreationCardView* cardView() const { return cardView_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void render();

  CreationCardServices services_;
  std::function<void()> dismiss_;
  ShareCardEditor* cards_;
  std::unique_ptr<CreationCardEditor> cardEditor_;
  QVBoxLayout* layout_;
  QWidget* bar_;
  QWidget* barDivider_;
  QPushButton* icons_;
  QCheckBox* examples_;
  QPushButton* shuffle_;
  QLabel* hint_;
  QProgressBar* progress_;
  // Keeps the window at least as wide as its title bar needs to show the title whole,
  // however little the content asks for (a progress bar alone while icons are prepared).
  QSpacerItem* titleRoom_;
  CreationCardView* cardView_ = nullptr;
  bool appeared_ = false;
  std::vector<QUuid> menuIds_;
};

}  // namespace kd::sharing
