// A compositing manager on the test's X display for as long as the object lives: without
// one, an overlay window's clear pixels show black in a screenshot.
#pragma once

#include <QProcess>
#include <QTest>

namespace kd::dock::testing {

class CompositingManager {
 public:
  CompositingManager() {
    process_.start(qEnvironmentVariable("KD_XCOMPMGR", "xcompmgr"), {});
    started_ = process_.waitForStarted();
    if (started_) QTest::qWait(300);  // the manager takes over the screen
  }
  ~CompositingManager() {
    process_.terminate();
    process_.waitForFinished();
  }
  CompositingManager(const CompositingManager&) = delete;
  CompositingManager& operator=(const CompositingManager&) = delete;

  bool started() const { return started_; }

 private:
  QProcess process_;
  bool started_ = false;
};

}  // namespace kd::dock::testing
