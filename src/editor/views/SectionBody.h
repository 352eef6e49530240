// The controls of one inspector row, laid out in a two-column grid (label, control).
// Every control is made through the helpers below, which bind it to the style and
// register how it shows the bound value again. refresh() updates the controls in place
// and never writes: signals are blocked while a value is shown, and a slider the user
// is dragging keeps its drag.
#pragma once

#include "artwork/controls/Binding.h"
#include "artwork/records/Paints.h"
#include "json/EnumCases.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGridLayout;
class QLabel;
class QSlider;
class QToolButton;

namespace kd {

// Every case of an enumeration with its stored text as the entry's title.
template <class E>
std::vector<std::pair<QString, E>> rawEntries() {
  std::vector<std::pair<QString, E>> entries;
  for (const auto& c : enumCases(E{}))
    entries.emplace_back(QString::fromUtf8(c.raw.data(), static_cast<qsizetype>(c.raw.size())), c.value);
  return entries;
}

class SectionBody : public QWidget {
  Q_OBJECT
 public:
  explicit SectionBody(QWidget* parent = nullptr);

  // Shows the bound values again and the rows that apply now.
  virtual void refresh();

 protected:
  // Runs on every refresh, in the order added.
  void onRefresh(std::function<void()> show) { refreshers_.push_back(std::move(show)); }
  // A grid row: the label (none: the control spans both columns). Returns the label.
  QLabel* addRow(const QString& label, QWidget* control);
  void addWide(QWidget* control);
  // Shows the row's label and control while `shown` holds.
  void showWhile(std::vector<QWidget*> widgets, std::function<bool()> shown);

  // A continuous slider over [min, max].
  QSlider* slider(const Binding<double>& value, double min, double max, const QString& accessibleName);
  QCheckBox* toggle(const QString& title, const Binding<bool>& value);
  // A pop-up of the given entries; a choice writes its value, also the current one.
  template <class T>
  QComboBox* picker(const QString& accessibleName, std::vector<std::pair<QString, T>> entries, Binding<T> value);
  // A stepper over [min, max] by `step` that shows the whole-number part with `suffix` and
  // keeps a fraction; a typed number is stored when editing ends.
  QDoubleSpinBox* stepper(const Binding<double>& value, int min, int max, int step, const QString& suffix,
                          const QString& accessibleName);
  // A pop-up of named size presets, with a "Custom" entry for any other value.
  QComboBox* sizeStops(const QString& label, const Binding<double>& value, std::span<const double> sizes);
  // A menu of the badge fonts: the system designs, then the installed families.
  QToolButton* fontMenu(const QString& accessibleName, const Binding<std::string>& font);
  // Two grid rows editing a badge plate: its paint with the opacity, then its blend.
  // Returns the rows' widgets, the title's label first.
  std::vector<QWidget*> addBadgeBackground(const QString& title, const Binding<BadgeBackground>& background);
  // A row of choice tiles side by side.
  QWidget* tileRow(std::initializer_list<QWidget*> tiles, int spacing);
  // A caption in the secondary style.
  QLabel* caption(const QString& text);

 private:
  QComboBox* makePicker(const QString& accessibleName, const QStringList& titles, std::function<int()> current,
                        std::function<void(int)> choose);

  QGridLayout* grid_;

  std::vector<std::function<void()>> refreshers_;
};

template <class T>
QComboBox* SectionBody::picker(const QString& accessibleName, std::vector<std::pair<QString, T>> entries,
                               Binding<T> value) {
  QStringList titles;
  for (const auto& entry : entries) titles << entry.first;
  auto current = [entries, value] {
    const T shown = value.get();
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].second == shown) return static_cast<int>(i);
    }
    return -1;
  };
  auto choose = [entries, value](int index) {
    if (index >= 0 && index < static_cast<int>(entries.size())) value.set(entries[index].second);
  };
  return makePicker(accessibleName, titles, current, choose);
}

}  // namespace kd
