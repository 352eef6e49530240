// Where the usage pages of Claude and Cursor live: the one place the dashboards' addresses
// and the page script's page check take their hosts from.
#pragma once

#include "live/ai/product/Product.h"

#include <QString>
#include <QUrl>

namespace kd {

inline constexpr char kClaudeUsageHost[] = "claude.ai";
inline constexpr char kCursorUsageHost[] = "cursor.com";

// The product's usage page: Claude's usage settings, or Cursor's spending page.
inline QUrl usageDashboardAddress(Product product) {
  QUrl address;
  address.setScheme(QStringLiteral("https"));
  if (product == Product::claude) {
    address.setHost(QString::fromLatin1(kClaudeUsageHost));
    address.setPath(QStringLiteral("/settings/usage"));
  } else {
    address.setHost(QString::fromLatin1(kCursorUsageHost));
    address.setPath(QStringLiteral("/dashboard/spending"));
  }
  return address;
}

}  // namespace kd
