// Hand-written JSON fixtures: a fixture must decode into records that encode back to
// the same JSON, compared as parsed values (key order and spacing do not count).
#pragma once

#include "json/JsonFile.h"

#include <gtest/gtest.h>
#include <boost/json/serialize.hpp>

#include <string>

namespace kd::testing {

template <class T>
T expectFixtureRoundTrips(const std::string& path) {
  const std::string text = readFileBytes(path);
  DecodeContext context;
  T value = decodeJsonText<T>(text, context);
  EXPECT_EQ(parseJson(encodeJsonText(value)), parseJson(text)) << path;
  return value;
}

}  // namespace kd::testing
