// The About page of the settings window: the program's icon in its chosen style, name,
// release and version, what it is and who made it, a link to write to the maker and the
// testimonial sheet.
#pragma once

#include "platform/PlistValue.h"

#include <QWidget>

#include <string_view>

class QPushButton;

namespace kd {

// Keys of the bundled information that the page reads; a missing key or one of
// another type counts as absent.
inline constexpr std::string_view kChannelKey = "KaleidropChannel";
inline constexpr std::string_view kReleaseNameKey = "VelmoraReleaseName";
inline constexpr std::string_view kSupportAddressKey = "KaleidropSupportAddress";

class TestimonialSheet;

class AboutPage : public QWidget {
  Q_OBJECT
 public:
  // Takes `icon`, the picture of the program's icon (none: the page shows none).
  AboutPage(const platform::PlistDictionary& info, QWidget* icon, QWidget* parent = nullptr);

  // The open testimonial sheet, if any.
  TestimonialSheet* testimonial() const { return testimonial_; }
  void openTestimonial();

 private:
  QString supportAddress_;
  TestimonialSheet* testimonial_ = nullptr;
};

}  // namespace kd
