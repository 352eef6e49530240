/*
 * Keeps the sidebar, heading, page stack and window size in step with the page that AppUpdates
 * holds. A click on a row only asks AppUpdates for that page; its change signal then leads to
 * showPage, the same path taken when the page is changed elsewhere. Pages are built on their first
 * visit and kept in a map, so the services are stored for use after the constructor.
 */
#include "settings/views/VelmoraSettings.h"

#include "settings/views/AboutPage.h"
#include "settings/views/PermissionsOverview.h"
#include "settings/views/SettingsSidebarRow.h"
#include "settings/views/UpdatesPage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace kd {

VelmoraSettings::VelmoraSettings(SettingsServices services, QWidget* parent)
    : QWidget(parent), services_(std::move(services)) {
  setWindowTitle("Kaleidrop Settings");
  auto* root = new QHBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->setSpacing(0);

  auto* sidebar = new QWidget;
  sidebar->setObjectName("sidebar");
  sidebar->setFixedWidth(kSidebarWidth);
  sidebar->setAutoFillBackground(true);
  sidebar->setBackgroundRole(QPalette::AlternateBase);
  auto* rows = new QVBoxLayout(sidebar);
  rows->setContentsMargins(10, 10, 10, 10);
  rows->setSpacing(4);
  for (const SettingsPage page : allCases<SettingsPage>()) {
    auto* row = new SettingsSidebarRow(page);
    // `page` is captured by value because the loop variable is gone by the time of a click.
    connect(row, &SettingsSidebarRow::clicked, this, [this, page] { services_.updates.setPage(page); });
    rows->addWidget(row);
    rows_.push_back(row);
  }
  rows->addStretch();
  root->addWidget(sidebar);

  auto* divider = new QFrame;
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Plain);
  divider->setForegroundRole(QPalette::Mid);
  root->addWidget(divider);

  auto* detail = new QVBoxLayout;
  detail->setSpacing(0);
  heading_ = new QLabel;
  QFont font = heading_->font();
  font.setPixelSize(23);
  font.setWeight(QFont::DemiBold);
  heading_->setFont(font);
  heading_->setFixedHeight(48);
  heading_->setContentsMargins(22, 0, 22, 0);
  detail->addWidget(heading_);
  pages_ = new QStackedWidget;
  detail->addWidget(pages_, 1);
  root->addLayout(detail, 1);

  // The signal reports only later changes, so the current page is shown by a direct call
  // afterwards. Both come last because showPage uses the rows, the heading and the stack.
  connect(&services_.updates, &AppUpdates::pageChanged, this, &VelmoraSettings::showPage);
  showPage(services_.updates.page());
}

QWidget* VelmoraSettings::currentPage() const { return pages_->currentWidget(); }

QString VelmoraSettings::heading() const { return heading_->text(); }

void VelmoraSettings::showPage(SettingsPage page) {
  // Goes through all rows, so the row of the former page is cleared in the same pass.
  for (SettingsSidebarRow* row : rows_) row->setChecked(row->page() == page);
  heading_->setText(QString::fromUtf8(rawValue(page)));
  auto found = built_.find(page);
  // A page is built once and then reused, so returning to it brings back the same widget with its
  // state, such as the scroll position.
  if (found == built_.end()) found = built_.emplace(page, build(page)).first;
  pages_->setCurrentWidget(found->second);
  // A fixed size keeps the user from resizing the window, while still letting it switch between
  // the two sizes.
  setFixedSize(page == SettingsPage::appIcons ? kAppIconsSize : kSize);
}

// Makes the page's content and adds it to the stack, which becomes its parent and owns it;
// `built_` holds plain pointers for lookup. A new SettingsPage value needs its own case here, or
// `content` is still null when it is added.
QWidget* VelmoraSettings::build(SettingsPage page) {
  QWidget* content = nullptr;
  switch (page) {
    case SettingsPage::general:
      content = new GeneralPage(services_.presence, services_.login, services_.presentError);
      break;
    case SettingsPage::permissions:
      content = new PermissionsOverview(services_.desktop, services_.usesNativeTiles, services_.revealProgram);
      break;
    case SettingsPage::updates:
      // The history may be a temporary, since UpdatesPage reads it only while being constructed.
      content = new UpdatesPage(services_.updates, ReleaseEntry::history());
      break;
    case SettingsPage::about:
      content = new AboutPage(services_.info, services_.aboutIcon ? services_.aboutIcon() : nullptr);
      break;
    case SettingsPage::appIcons:
      // Without a factory an empty widget stands in, because the stack needs a real widget to
      // show.
      content = services_.appIconsPage ? services_.appIconsPage() : new QWidget;
      break;
  }
  pages_->addWidget(content);
  return content;
}

}  // namespace kd
