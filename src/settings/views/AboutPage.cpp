/*
 * Lays out the About page once, from a dictionary of bundled information, and opens the
 * testimonial sheet on request. The support address is copied out of the dictionary at
 * construction and serves both the mail button and the sheet. testimonial_ points to the sheet
 * while one is open and is null otherwise.
 */
#include "settings/views/AboutPage.h"

#include "settings/views/SettingsForm.h"
#include "settings/views/TestimonialSheet.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace kd {
namespace {

// An absent value becomes an empty string, so the page is built even from an empty dictionary.
QString text(const platform::PlistDictionary& info, std::string_view key) {
  return QString::fromStdString(platform::plistString(info, key).value_or(""));
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight) {
  auto* result = new QLabel(text);
  // Values from the dictionary appear literally, even if they contain something that looks like
  // markup.
  result->setTextFormat(Qt::PlainText);
  QFont font = result->font();
  // A size of 0 keeps the default size of the widget's font.
  if (pixelSize > 0) font.setPixelSize(pixelSize);
  font.setWeight(weight);
  result->setFont(font);
  return result;
}

}  // namespace

AboutPage::AboutPage(const platform::PlistDictionary& info, QWidget* icon, QWidget* parent)
    : QWidget(parent), supportAddress_(text(info, kSupportAddressKey)) {
  auto* stack = new QVBoxLayout(this);
  stack->setContentsMargins(22, 8, 22, 22);
  stack->setSpacing(20);

  auto* header = new QHBoxLayout;
  header->setSpacing(14);
  if (icon != nullptr) header->addWidget(icon);
  auto* titles = new QVBoxLayout;
  titles->setSpacing(4);
  // The comparison is exact: "Studio" or a missing channel gives the plain name.
  titles->addWidget(label(text(info, kChannelKey) == "studio" ? "Kaleidrop Studio" : "Kaleidrop", 26, QFont::Bold));
  titles->addWidget(label(text(info, kReleaseNameKey), 0, QFont::Bold));
  titles->addWidget(
      calloutText("Version " + text(info, "CFBundleShortVersionString") + " (" + text(info, "CFBundleVersion") + ")"));
  header->addLayout(titles, 1);
  stack->addLayout(header);

  auto* description = new QVBoxLayout;
  description->setSpacing(8);
  description->addWidget(label("Live Icons and Custom Icons for Linux", 0, QFont::Bold));
  QLabel* what = label(
      "Kaleidrop lets you customize your computer’s app icons and see what’s happening right in the Dock, from your AI "
      "usage to the album playing in Apple Music or Spotify.",
      0, QFont::Normal);
  what->setWordWrap(true);
  description->addWidget(what);
  QLabel* maker = label("Made by Torvind Pellwick.", 0, QFont::Normal);
  maker->setForegroundRole(QPalette::PlaceholderText);
  description->addWidget(maker);
  stack->addLayout(description);

  auto* buttons = new QHBoxLayout;
  auto* email = new QPushButton("Email the developer");
  connect(email, &QPushButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl("mailto:" + supportAddress_)); });
  buttons->addWidget(email);
  auto* write = new QPushButton("Write a testimonial…");
  connect(write, &QPushButton::clicked, this, &AboutPage::openTestimonial);
  buttons->addWidget(write);
  buttons->addStretch();
  stack->addLayout(buttons);
  stack->addStretch();
}

void AboutPage::openTestimonial() {
  // A second request brings the open sheet forward, which keeps the text typed so far.
  if (testimonial_ != nullptr) {
    testimonial_->raise();
    return;
  }
  // Each presentation starts empty, so a dismissed sheet is thrown away.
  testimonial_ = new TestimonialSheet(supportAddress_, this);
  testimonial_->setAttribute(Qt::WA_DeleteOnClose);
  // The sheet deletes itself on closing, so the pointer must be cleared here or the next request
  // would raise a deleted widget.
  connect(testimonial_, &QDialog::finished, this, [this] { testimonial_ = nullptr; });
  // Returns at once, unlike exec(); the end of the sheet is learnt through finished.
  testimonial_->open();
}

}  // namespace kd
