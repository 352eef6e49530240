// The Finder pane of the editor's inspector: six tabs (Face, Eyes, Nose, Mouth, Motion,
// Style) over a scrolling area. The first five edit the Finder face: the character
// shelf and the face colours, galleries of shapes that audition a sample under the
// pointer, proportion sliders, the eye colour and four motion switches. Style shows the
// footer the editor hands in (its badge and appearance sections). Every control writes a
// whole face through the store at once; the pane keeps only its tab and the scroll.
#pragma once

#include "artwork/controls/Binding.h"
#include "live/finder/views/FinderEditorModel.h"
#include "live/finder/views/FinderSections.h"

#include <QWidget>

#include <functional>
#include <map>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QScrollArea;
class QSlider;
class QVBoxLayout;

namespace kd {

class ColorWell;
class FinderCharacterShelf;
class FinderGallery;

class FinderInspector : public QWidget {
  Q_OBJECT
 public:
  // The model, the still renderer and the audition must outlive the pane; `footer` is
  // shown in the Style tab and stays the caller's: it is handed back, parentless, when
  // the pane is destroyed (takeFooter()).
  FinderInspector(FinderEditorModel& model, const FinderStill& still, FinderAudition& audition, QWidget* footer,
                  QWidget* parent = nullptr);
  ~FinderInspector() override;

  FinderSection section() const { return section_; }
  // Clears the audition and shows the tab, scrolled to the top.
  void selectSection(FinderSection section);
  // A part of the preview was picked: shows the Style tab and, once it is laid out,
  // scrolls `target` (a widget inside the footer; null: none) to the top.
  void showStyle(QWidget* target);
  // Shows the store's face again in the shown tab.
  void refresh();
  // Gives the footer back to the caller, without a parent.
  QWidget* takeFooter();

  // The face being edited: the app's face, else the one it had when the pane was made.
  FinderFace face() const;
  void setFace(FinderFace face);

  QAbstractButton* tab(FinderSection section) const { return tabs_.at(section); }
  QScrollArea* scrollArea() const { return scroll_; }
  // The shown tab's parts; null where the tab has none.
  FinderGallery* gallery() const { return gallery_; }
  FinderCharacterShelf* shelf() const { return shelf_; }
  // The slider, colour well or switch titled `title` in the shown tab; null when none.
  QSlider* slider(const QString& title) const;
  ColorWell* colorWell(const QString& title) const;
  QCheckBox* motionSwitch(const QString& title) const;

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  struct SliderRow {
    QSlider* slider;
    double FinderFace::*field;
    double minimum;
    double maximum;
  };
  struct WellRow {
    ColorWell* well;
    std::function<GradientStop(const FinderFace&)> get;
    std::function<void(FinderFace&, const GradientStop&)> set;
  };
  struct MotionRow {
    QCheckBox* toggle;
    QLabel* picture;
    FinderPose pose;
    std::function<bool(const FinderFace&)> get;
    std::function<void(FinderFace&, bool)> set;
  };

  void buildContent();
  void buildFace(QVBoxLayout& column);
  void buildMotion(QVBoxLayout& column);
  void addSlider(QVBoxLayout& column, const QString& title, double FinderFace::*field, double minimum, double maximum);
  ColorWell* addWell(const QString& title, std::function<GradientStop(const FinderFace&)> get,
                     std::function<void(FinderFace&, const GradientStop&)> set);
  // What decides the shown tab's layout beyond the face's values.
  std::pair<bool, bool> contentShape() const;
  void parkFooter();

  FinderEditorModel& model_;
  const FinderStill& still_;
  FinderAudition& audition_;
  QWidget* footer_;
  QUuid app_;
  FinderFace captured_;
  FinderSection section_ = FinderSection::face;
  std::map<FinderSection, QAbstractButton*> tabs_;
  QScrollArea* scroll_;
  QWidget* content_ = nullptr;
  std::pair<bool, bool> shape_;
  FinderGallery* gallery_ = nullptr;
  FinderCharacterShelf* shelf_ = nullptr;
  std::vector<SliderRow> sliders_;
  std::vector<WellRow> wells_;
  std::vector<MotionRow> motions_;
};

}  // namespace kd
