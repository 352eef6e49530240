// The page script that reads a usage page, and the reading its rows make.
#pragma once

#include "live/ai/product/Product.h"
#include "records/Reading.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace kd {

// The script call that returns the page's usage rows for the product, to run in the
// dashboard's script world; it needs no waiting, so its value is the array itself.
QString usagePageScript(Product product);

// The reading made of the rows the script returned: every row with a name and a finite
// percentage within 0…100, in page order, and the product's main row (Claude's "Weekly",
// Cursor's "Cursor Models") as its percentage and reset. Nothing when no row is usable.
std::optional<Reading> usageReading(const QVariant& rows, Product product, const QUuid& profile, const QDateTime& now);

}  // namespace kd
