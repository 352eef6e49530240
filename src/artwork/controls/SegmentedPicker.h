// Side-by-side exclusive segments, the one segmented control every room uses.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QButtonGroup;

namespace kd {

class SegmentedPicker : public QWidget {
 public:
  // Tool buttons sharing the picker's whole width, tool buttons at their own width, or
  // push buttons at their own width.
  enum class Look { sharedWidth, toolButtons, pushButtons };

  // `chosen` runs with the index the user picks.
  SegmentedPicker(const std::vector<QString>& labels, const QString& accessibleName, std::function<void(int)> chosen,
                  QWidget* parent = nullptr, Look look = Look::sharedWidth);

  // Object names for the segments in order, for lookups that go by name.
  void setSegmentNames(const std::vector<QString>& names);
  // What assistive tools say each segment chooses.
  void setSegmentDescription(const QString& description);

  // Shows `index` as chosen without running `chosen`.
  void setCurrent(int index);
  int current() const;
  std::vector<QString> labels() const;
  // The segment of `label`, or the one at `index`.
  QAbstractButton* segment(const QString& label) const;
  QAbstractButton* segment(int index) const;

 private:
  QButtonGroup* group_;
};

}  // namespace kd
