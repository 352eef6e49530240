// The one main of every test program: the application object that Qt's painting and
// widgets need, made before any test runs, in an environment of the tests' own.
#include <gmock/gmock.h>
#include <QApplication>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  // Tests never reach the machine's session bus; those that need one start their own. Left
  // unset, the bus library would fork a launcher from this threaded process, and under the
  // address sanitizer the forked child can spin forever on a lock another thread held.
  qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kaleidrop-tests-bus");
  QApplication app(argc, argv);
  ::testing::InitGoogleMock(&argc, argv);
  const int failed = RUN_ALL_TESTS();
  // CTest runs one suite a process: only a suite whose every case was skipped counts as skipped.
  const auto& run = *::testing::UnitTest::GetInstance();
  if (failed == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0) return 77;
  return failed;
}
