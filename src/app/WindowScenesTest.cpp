#include "app/WindowScenes.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QLabel>

namespace kd {
namespace {

Qt::WindowFlags typeOf(const QWidget* window) { return window->windowFlags() & Qt::WindowType_Mask; }

TEST(WindowScenes, EachSceneIsOneWindowBuiltAgainAfterClosing) {
  WindowScenes scenes([] { return true; });
  int built = 0;
  scenes.declare("editor", [&] {
    ++built;
    return new QLabel("editor");
  });
  EXPECT_EQ(scenes.window("editor"), nullptr);

  QWidget* first = scenes.open("editor");
  EXPECT_TRUE(first->isVisible());
  EXPECT_EQ(scenes.open("editor"), first);
  EXPECT_EQ(built, 1);

  first->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(scenes.window("editor"), nullptr);
  EXPECT_NE(scenes.open("editor"), nullptr);
  EXPECT_EQ(built, 2);
}

TEST(WindowScenes, TheAccessoryPolicyKeepsWindowsOutOfTheTaskBar) {
  WindowScenes scenes([] { return true; });
  scenes.declare("editor", [] { return new QLabel("editor"); });
  scenes.declare("dock-gallery", [] { return new QLabel("gallery"); });
  QWidget* editor = scenes.open("editor");
  EXPECT_EQ(typeOf(editor), Qt::Window);

  ASSERT_TRUE(scenes.setPolicy(ActivationPolicy::accessory));
  EXPECT_EQ(typeOf(editor), Qt::Tool);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(typeOf(scenes.open("dock-gallery")), Qt::Tool);

  ASSERT_TRUE(scenes.setPolicy(ActivationPolicy::regular));
  EXPECT_EQ(typeOf(editor), Qt::Window);
  EXPECT_TRUE(editor->isVisible());
}

TEST(WindowScenes, WithoutATrayTheAccessoryPolicyIsRefused) {
  WindowScenes scenes([] { return false; });
  scenes.declare("editor", [] { return new QLabel("editor"); });
  QWidget* editor = scenes.open("editor");
  EXPECT_FALSE(scenes.setPolicy(ActivationPolicy::accessory));
  EXPECT_EQ(scenes.policy(), ActivationPolicy::regular);
  EXPECT_EQ(typeOf(editor), Qt::Window);
  EXPECT_TRUE(scenes.setPolicy(ActivationPolicy::regular));
}

}  // namespace
}  // namespace kd
