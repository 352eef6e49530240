#include "library/views/IconLibrarySheet.h"

#include "artwork/import/ImportTestFiles.h"
#include "library/LibraryRequest.h"
#include "library/LibraryTesting.h"
#include "library/views/DiscoverIconSets.h"
#include "library/views/MacIconPreview.h"
#include "library/views/PersonalIconsView.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/ScriptedFilePanels.h"
#include "testing/TestFolder.h"

#include <QAbstractButton>
#include <QDesktopServices>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace kd {
namespace {

// How long a sheet of a thousand results may take to lay out, fetch and show on a busy machine;
// every wait ends as soon as what it waits for is there.
constexpr int kSheetWaitMs = 60'000;

// Captures the pages the sheet asks the desktop to open.
class OpenedPages : public QObject {
  Q_OBJECT
 public:
  OpenedPages() { QDesktopServices::setUrlHandler("https", this, "open"); }
  ~OpenedPages() override { QDesktopServices::unsetUrlHandler("https"); }
  std::vector<QUrl> urls;
 public slots:
  void open(const QUrl& url) { urls.push_back(url); }
};

class IconLibrarySheetTest : public testing::LibraryServiceTest {
 protected:
  std::unique_ptr<IconLibrarySheet> sheet(std::vector<FeaturedIconSet> sets = {}, double timeScale = 0.05) {
    server_.route("/catalog", {.body = "[]"});
    server_.route("/macosicons/search?app=Mail&page=1&cached=1", {.status = 404, .body = "{}"});
    IconLibrarySheet::Parts parts{.services = {.service = service(timeScale),
                                               .defaults = defaults_,
                                               .store = PersonalIconStore(folder_.file("My Icons")),
                                               .temporaryFolder = QString::fromStdString(folder_.path()),
                                               .removalAddress = "removals@pellwick.example"},
                                  .panels = panels_,
                                  .pictures = network_,
                                  .sets = std::move(sets)};
    return std::make_unique<IconLibrarySheet>(
        "Mail", std::vector<std::string>{"mail"}, std::move(parts),
        [this](const LibraryIcon& icon, const QByteArray& data) { picks_.emplace_back(icon, data); });
  }

  // Answers the sheet's online search for Mail with kOnlineResults results over 20 pages, named
  // "Icon <n>", each previewed at the loopback target `previewFor(n)` gives.
  void routeOnlineResults(const std::function<QByteArray(int)>& previewFor) {
    constexpr int kPerPage = 50;
    for (int page = 1; page <= kOnlineResults / kPerPage; ++page) {
      QByteArray body = "[";
      for (int i = 0; i < kPerPage; ++i) {
        const int n = (page - 1) * kPerPage + i;
        body +=
            QString(R"(%1{"name":"Icon %2","credit":"","uploadedBy":"","usersName":"","preview":"%3","artwork":"%4"})")
                .arg(i ? "," : "")
                .arg(n)
                .arg(server_.origin() + previewFor(n))
                .arg(QString("https://icons.example/%1").arg(n))
                .toUtf8();
      }
      server_.route("/macosicons/search?app=Mail&page=" + QByteArray::number(page) + "&cached=1", {.body = body + "]"});
    }
  }

  static constexpr int kOnlineResults = 1000;
  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  platform::ScriptedFilePanels panels_;
  std::vector<std::pair<LibraryIcon, QByteArray>> picks_;
};

TEST_F(IconLibrarySheetTest, TheSheetIs760WideAndFitsTheScreen) {
  const struct {
    int visible;
    int height;
  } cases[] = {{600, 510}, {720, 630}, {1200, 630}};
  for (const auto& c : cases) EXPECT_EQ(IconLibrarySheet::sheetSize(c.visible), QSize(760, c.height)) << c.visible;
}

// The reply to the search button shows whole under it: as tall as its lines need at the
// width it is given, and not squeezed narrower than it asks.
TEST_F(IconLibrarySheetTest, ASearchsFailureShowsWholeUnderItsButton) {
  auto s = sheet();
  server_.route("/macosicons/search?app=Mail&page=1", {.status = 500, .body = "{}"});
  s->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !s->state().online().busy(); }, kSheetWaitMs));
  QPushButton* search = nullptr;
  for (QPushButton* button : s->findChildren<QPushButton*>()) {
    if (button->isVisible() && button->text() == "Search macOSicons for Mail") search = button;
  }
  ASSERT_NE(search, nullptr);
  search->click();
  QLabel* reply = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        for (QLabel* label : s->findChildren<QLabel*>()) {
          if (label->isVisible() && label->text() == kLibraryFailed) reply = label;
        }
        return reply != nullptr;
      },
      kSheetWaitMs));
  QApplication::processEvents();
  EXPECT_GE(reply->height(), reply->heightForWidth(reply->width()));
  EXPECT_GE(reply->width(), reply->fontMetrics().horizontalAdvance(kLibraryFailed) / 2) << "a line or two";
}

TEST_F(IconLibrarySheetTest, ABuiltInPickFromTheDetailBarHandsOnItsFileAndCloses) {
  auto s = sheet();
  s->show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return !s->messageLine()->isHidden() || server_.requested("/catalog"); }, kSheetWaitMs));
  EXPECT_EQ(s->searchField()->placeholderText(), "Search this library");
  EXPECT_TRUE(s->clearButton()->isHidden());
  ASSERT_GT(s->libraryGrid()->model()->rowCount({}), 0) << "the built-in icons tagged for Mail";
  EXPECT_TRUE(s->libraryBar()->isHidden());
  s->libraryGrid()->clicked(s->libraryGrid()->model()->index(0, 0));
  EXPECT_FALSE(s->libraryBar()->isHidden());
  s->layout()->activate();
  {
    // The "…" menu's arrow lies beside the ellipsis, not over it.
    QPushButton* more = nullptr;
    for (QPushButton* button : s->libraryBar()->findChildren<QPushButton*>()) {
      if (button->text() == "…") more = button;
    }
    ASSERT_NE(more, nullptr);
    ASSERT_NE(more->menu(), nullptr);
    QStyleOptionButton option;
    option.initFrom(more);
    option.features |= QStyleOptionButton::HasMenu;
    option.text = more->text();
    const int room = more->style()->subElementRect(QStyle::SE_PushButtonContents, &option, more).width() -
                     more->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, more);
    EXPECT_GE(room, more->fontMetrics().horizontalAdvance(more->text()));
  }
  s->searchField()->setText("zzz");
  emit s->searchField()->textEdited("zzz");
  EXPECT_TRUE(s->libraryBar()->isHidden());
  EXPECT_FALSE(s->clearButton()->isHidden());
  EXPECT_EQ(s->emptyTitle()->text(), "No matching icons");
  s->clearButton()->click();
  EXPECT_EQ(s->searchField()->text(), "");
  EXPECT_FALSE(s->libraryBar()->isHidden());

  s->libraryUseButton()->click();
  ASSERT_EQ(picks_.size(), 1u);
  EXPECT_EQ(picks_[0].first.id, "juice-mail");
  QFile file(":/IconLibrary/juice-mail.png");
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(picks_[0].second, file.readAll());
  EXPECT_EQ(s->result(), QDialog::Accepted);
  EXPECT_FALSE(s->isVisible());
}

TEST_F(IconLibrarySheetTest, TabsShowTheirPagesAndACardOpensItsSet) {
  OpenedPages pages;
  // Pictures come from loopback; the pages are only opened, never fetched.
  std::vector<FeaturedIconSet> sets = featuredIconSets({});
  server_.route("/set.png", {.body = testing::encoded(testing::filledImage(40, 30, 0xff2244aa), "png")});
  for (FeaturedIconSet& set : sets) {
    set.shareImage = QUrl(server_.origin() + "/set.png");
    if (set.pairImage) set.pairImage = set.shareImage;
  }
  // The bundled rows carry placeholder pages; one is given a real address.
  const auto paid = std::ranges::find(sets, std::string("Paid"), &FeaturedIconSet::price);
  ASSERT_NE(paid, sets.end());
  paid->store = QUrl("https://shop.pellwick.com/velvet-glass");
  auto s = sheet(sets);
  s->show();
  s->tabButton("Discover Sets")->click();
  EXPECT_TRUE(s->discoverSets()->isVisible());
  s->discoverSets()->setPrice("Paid");
  EXPECT_EQ(s->discoverSets()->countLabel()->text(), "3 sets");
  FeaturedSetCard* card = s->discoverSets()->cards().at(0);
  EXPECT_EQ(card->toolTip(), "Visit " + QString::fromStdString(card->set().designer) + "’s page");
  card->click();
  EXPECT_EQ(pages.urls, std::vector<QUrl>{card->set().store});
  FeaturedSetCard* placeholder = s->discoverSets()->cards().at(1);
  EXPECT_EQ(placeholder->toolTip(), "This set’s page isn’t available in this build.");
  placeholder->click();
  EXPECT_EQ(pages.urls.size(), 1u);
  s->tabButton("My Icons")->click();
  EXPECT_TRUE(s->myIcons()->isVisible());
  EXPECT_EQ(s->state().tab(), "My Icons");
}

// The online grid makes cells and fetches previews only for what scrolls into view, and a
// filter that keeps the results shows the previews it already has.
TEST_F(IconLibrarySheetTest, OnlinePreviewsLoadAsTheyScrollIntoViewAndOnlyOnce) {
  // Time-outs at full length: many previews over loopback under a sanitizer are slow.
  auto s = sheet({}, 1.0);
  const QByteArray picture = testing::encoded(testing::filledImage(16, 16, 0xff2244aa), "png");
  routeOnlineResults([&](int n) {
    QByteArray preview = "/preview/" + QByteArray::number(n) + ".png";
    server_.route(preview, {.body = picture});
    return preview;
  });
  const auto previewsAsked = [&] {
    std::set<QByteArray> asked;
    for (const auto& request : server_.requests()) {
      if (request.target.startsWith("/preview/")) asked.insert(request.target);
    }
    return asked;
  };
  const auto shownPreviews = [&] {
    std::vector<MacIconPreview*> shown;
    for (MacIconPreview* preview : s->findChildren<MacIconPreview*>()) {
      if (preview->isVisibleTo(s.get())) shown.push_back(preview);
    }
    return shown;
  };
  const auto allLoaded = [&] {
    const std::vector<MacIconPreview*> shown = shownPreviews();
    return !shown.empty() && std::ranges::all_of(shown, [](MacIconPreview* p) { return !p->shownPicture().isNull(); });
  };

  s->show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return s->state().onlineShown().size() == std::size_t{kOnlineResults}; }, kSheetWaitMs));
  ASSERT_TRUE(QTest::qWaitFor(allLoaded, kSheetWaitMs));
  const std::set<QByteArray> first = previewsAsked();
  EXPECT_FALSE(first.empty());
  EXPECT_LE(first.size(), 40u) << "only the rows in view";
  EXPECT_LE(s->findChildren<MacIconPreview*>().size(), 40);
  EXPECT_FALSE(first.contains("/preview/999.png"));

  QScrollBar* bar = s->resultsView()->verticalScrollBar();
  // The last page's rows reach the scrolling view's range once its layout has run.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        bar->setValue(bar->maximum());
        return previewsAsked().contains("/preview/999.png");
      },
      kSheetWaitMs));
  ASSERT_TRUE(QTest::qWaitFor(allLoaded, kSheetWaitMs));
  std::set<QByteArray> scrolled = previewsAsked();
  EXPECT_LE(scrolled.size(), 80u);

  // A filter keeping results 99 and 990–999 shows the last ten loaded at once and fetches only
  // 99's; clearing it brings back the last rows' previews already loaded.
  s->searchField()->setText("Icon 99");
  emit s->searchField()->textEdited("Icon 99");
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownPreviews().size() == 11; }, kSheetWaitMs));
  EXPECT_EQ(std::ranges::count_if(shownPreviews(), [](MacIconPreview* p) { return p->shownPicture().isNull(); }), 1);
  ASSERT_TRUE(QTest::qWaitFor(allLoaded, kSheetWaitMs));
  s->clearButton()->click();
  const auto lastShown = [&] {
    return std::ranges::any_of(shownPreviews(), [](MacIconPreview* p) { return p->result().name == "Icon 999"; });
  };
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        bar->setValue(bar->maximum());
        return lastShown();
      },
      kSheetWaitMs));
  EXPECT_TRUE(allLoaded());
  scrolled.insert("/preview/99.png");
  EXPECT_EQ(previewsAsked(), scrolled);
}

// Scrolling through many results keeps only the most recently shown cells, not every one made.
TEST_F(IconLibrarySheetTest, ScrollingThroughManyResultsKeepsAFewHundredCells) {
  auto s = sheet();
  server_.route("/preview.png", {.body = testing::encoded(testing::filledImage(16, 16, 0xff2244aa), "png")});
  routeOnlineResults([](int n) { return "/preview.png?n=" + QByteArray::number(n); });
  s->show();
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return s->state().onlineShown().size() == std::size_t{kOnlineResults}; }, kSheetWaitMs));
  QScrollBar* bar = s->resultsView()->verticalScrollBar();
  const auto lastShown = [&] {
    return std::ranges::any_of(s->findChildren<MacIconPreview*>(), [&](MacIconPreview* p) {
      return p->result().name == "Icon 999" && p->isVisibleTo(s.get());
    });
  };
  // The last rows reach the scrolling view's range once its layout has run.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        bar->setValue(bar->maximum());
        return lastShown();
      },
      kSheetWaitMs));
  for (int value = 0; value < bar->maximum(); value += bar->pageStep()) bar->setValue(value);
  bar->setValue(bar->maximum());
  EXPECT_LE(s->findChildren<MacIconPreview*>().size(), 300);
  EXPECT_TRUE(lastShown());
}

}  // namespace
}  // namespace kd

#include "IconLibrarySheetTest.moc"
