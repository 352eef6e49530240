// What the main column shows while nothing is selected: the choice between a live
// icon and a custom icon, then the list of live icons. Each action goes to the store,
// which selects what it added; a failure stays in the status line under the flow.
#pragma once

#include "editor/EditorGeometry.h"
#include "editor/EditorModel.h"
#include "editor/views/OnboardingCard.h"

#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

namespace kd {

class AddFlow : public QWidget {
  Q_OBJECT
 public:
  // `reduceMotion` tells whether the system asks for reduced motion: the cards and the
  // title stand still. `now` is the window's clock in seconds, which the cards' lift
  // under the pointer follows. `samples`: what the custom card's samples are made for.
  explicit AddFlow(EditorModel& model, QWidget* parent = nullptr, std::function<bool()> reduceMotion = {},
                   std::function<double()> now = {}, OnboardingSamples samples = {});

  AddStep step() const { return step_; }
  void setStep(AddStep step);
  // The height the flow needs at `width`, for centring it in the column.
  int flowHeight(int width) const;
  QString statusLine() const;
  // The live step's row titles, in order.
  QStringList liveRowTitles() const;
  // Clicks a live step row or a card ("live", "custom").
  void clickLiveRow(const QString& title);
  void clickCard(bool live);

 signals:
  void stepChanged();
  void galleryRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void goBack();
  QWidget* makeChoice();
  QWidget* makeLive();

  EditorModel& model_;
  std::function<bool()> reduceMotion_;
  std::function<double()> now_;
  OnboardingSamples samples_;
  AddStep step_ = AddStep::choice;
  QStackedLayout* pages_;
  QWidget* choice_;
  QWidget* live_;
  QLabel* status_;
};

}  // namespace kd
