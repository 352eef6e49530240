// The inspector's account block for an AI profile: the product's account header with the
// refresh button, the e-mail and the usage limits last read with the time left to each
// reset, the status line, the buttons that connect or disconnect the web usage reading
// (Claude and Cursor) and the one that opens the application.
#pragma once

#include "live/ai/records/LiveProfile.h"
#include "records/Reading.h"

#include <QDateTime>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QVBoxLayout;

namespace kd {

// "No reset time" without a reset; "Reset due" once it is reached; else the minutes
// left, rounded up, as "in 5m", "in 2h 5m" or "in 3d 4h".
QString resetText(const std::optional<QDateTime>& reset, const QDateTime& now);
// The percentage as a whole number, halves away from zero: "43%".
QString percentText(double percent);

struct AccountRowServices {
  std::function<std::optional<LiveProfile>()> profile;
  // The product whose account the header names.
  std::function<Product()> product;
  std::function<std::string(Product)> displayName;
  // The installed application's template mark for the product, drawn before the header's
  // text; null, or unset, for none.
  std::function<QImage(Product)> mark;
  std::function<std::optional<Reading>(const QUuid& profile)> reading;
  std::function<std::optional<std::string>(const QUuid& profile)> status;
  // Whether the profile's usage page is connected.
  std::function<bool(const LiveProfile&)> connected;
  // Every AI icon reads its usage again.
  std::function<void()> refresh;
  std::function<void(const LiveProfile&)> connect;
  std::function<void(const LiveProfile&)> disconnect;
  std::function<void(const LiveProfile&)> open;
  std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
  // How often the limits count down.
  std::chrono::milliseconds tick{15000};
};

class AccountRow : public QWidget {
  Q_OBJECT
 public:
  explicit AccountRow(AccountRowServices services, QWidget* parent = nullptr);

  // Builds the block again from the store.
  void refresh();

 private:
  void refreshLimits();

  AccountRowServices services_;
  QWidget* block_ = nullptr;
  QWidget* limits_ = nullptr;
  QTimer countdown_;  // counts the reset texts down
};

}  // namespace kd
