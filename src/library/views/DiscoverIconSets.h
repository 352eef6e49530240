// The "Discover Sets" tab: the featured icon sets as picture cards in two columns, with a
// price filter and a search; a card opens its set's page in the browser.
#pragma once

#include "library/FeaturedIconSet.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace kd {

class SegmentedPicker;

inline const QString kSetPageUnavailable = QStringLiteral("This set’s page isn’t available in this build.");

// One set's card; its picture is fetched when the card is first shown. A set whose page has
// only a placeholder address in this build says so and opens nothing.
class FeaturedSetCard : public QAbstractButton {
 public:
  FeaturedSetCard(FeaturedIconSet set, QNetworkAccessManager& network, QWidget* parent = nullptr);
  const FeaturedIconSet& set() const { return set_; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void fetch(const QUrl& url, int slot);

  FeaturedIconSet set_;
  QNetworkAccessManager& network_;
  bool unavailable_;
  bool fetched_ = false;
  QImage pictures_[2];
};

class DiscoverIconSets : public QWidget {
  Q_OBJECT
 public:
  DiscoverIconSets(std::vector<FeaturedIconSet> sets, QNetworkAccessManager& network, QWidget* parent = nullptr);

  QLineEdit* searchField() const { return search_; }
  QLabel* countLabel() const { return count_; }
  void setPrice(const QString& price);
  std::vector<FeaturedSetCard*> cards() const;

 private:
  void rebuild();

  std::vector<FeaturedIconSet> sets_;
  QNetworkAccessManager& network_;
  QString price_ = QStringLiteral("All");
  SegmentedPicker* prices_;
  QLineEdit* search_;
  QToolButton* clear_;
  QLabel* count_;
  QStackedWidget* pages_;
  QLabel* noResults_;
  QScrollArea* scroll_;
  QWidget* grid_ = nullptr;
};

}  // namespace kd
