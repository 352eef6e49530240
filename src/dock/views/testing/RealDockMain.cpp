// The main of the real-dock screenshot tests: their own X desktop first, then the
// application object on it; each test skips when the desktop could not start.
#include "dock/views/testing/RealDesktop.h"

#include <gmock/gmock.h>

#include <QApplication>

int main(int argc, char** argv) {
  ::testing::InitGoogleMock(&argc, argv);
  const bool listing = GTEST_FLAG_GET(list_tests);
  if (listing || !kd::dock::testing::RealDesktop::start()) qputenv("QT_QPA_PLATFORM", "offscreen");
  int result = 0;
  {
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  }
  kd::dock::testing::RealDesktop::stop();
  return result;
}
