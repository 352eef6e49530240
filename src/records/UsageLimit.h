// One usage limit of an AI account as a usage reader found it. Never stored.
#pragma once

#include <QDateTime>

#include <optional>
#include <string>

namespace kd {

struct UsageLimit {
  // Identity within its reading; readers without their own identifier use the name.
  std::string id;
  std::string name;
  double percent = 0;  // used, 0…100
  std::optional<QDateTime> reset;
  std::optional<std::string> countText;
};

}  // namespace kd
