// The Messages live icon's inspector, in one of two sections. The bubble design: one or
// two bubbles, the background and bubble colours, gloss, glow, and a reset to the
// installed icon's look (which keeps the two switches). The activity: the typing dots
// and the arrival hop, each with a button that previews it. Every change writes the
// whole options through the binding; the owner calls refresh() when they change
// elsewhere.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/messages/records/MessagesOptions.h"

#include <QWidget>

class QCheckBox;
class QPushButton;
class QSlider;

namespace kd {

class ArtworkChoiceButton;
class ColorWell;
class MessagesActivity;

class MessagesInspector : public QWidget {
 public:
  // `activity`: the activity section rather than the bubble design.
  MessagesInspector(Binding<MessagesOptions> options, MessagesActivity& tiles, bool activity,
                    QWidget* parent = nullptr);

  void refresh();

  // The bubble design's parts; null in the activity section.
  ArtworkChoiceButton* oneBubble() const { return oneBubble_; }
  ArtworkChoiceButton* twoBubbles() const { return twoBubbles_; }
  ColorWell* background() const { return background_; }
  ColorWell* bubble() const { return bubble_; }
  QSlider* gloss() const { return gloss_; }
  QSlider* glow() const { return glow_; }
  QPushButton* reset() const { return reset_; }
  // The activity's parts; null in the bubble design.
  QCheckBox* typing() const { return typing_; }
  QPushButton* previewTyping() const { return previewTyping_; }
  QCheckBox* arrivals() const { return arrivals_; }
  QPushButton* previewHop() const { return previewHop_; }

 private:
  void buildDesign();
  void buildActivity(MessagesActivity& tiles);
  QSlider* addSlider(const QString& title, double MessagesOptions::*field);
  ColorWell* addColor(const QString& title, GradientStop MessagesOptions::*field);
  void write(const MessagesOptions& options);

  Binding<MessagesOptions> options_;
  ArtworkChoiceButton* oneBubble_ = nullptr;
  ArtworkChoiceButton* twoBubbles_ = nullptr;
  ColorWell* background_ = nullptr;
  ColorWell* bubble_ = nullptr;
  QSlider* gloss_ = nullptr;
  QSlider* glow_ = nullptr;
  QPushButton* reset_ = nullptr;
  QCheckBox* typing_ = nullptr;
  QPushButton* previewTyping_ = nullptr;
  QCheckBox* arrivals_ = nullptr;
  QPushButton* previewHop_ = nullptr;
};

}  // namespace kd
