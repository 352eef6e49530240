// What a test reads off the looks sheet and its menu: the texts on show, the buttons by
// title, and the thumbnails by accessible name.
#pragma once

#include "artwork/controls/LabelText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

namespace kd {

struct LookSheetProbe {
  // Whether a label on show reads exactly `text`.
  static bool shows(const QWidget& sheet, const QString& text) {
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&sheet) && label->text() == text) return true;
    }
    return false;
  }

  // The button on show titled `title`; null when there is none.
  static QPushButton* button(const QWidget& sheet, const QString& title) {
    for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
      if (button->isVisibleTo(&sheet) && shownLabel(button->text()) == title) return button;
    }
    return nullptr;
  }

  // Clicks the button and lets the sheet act on it.
  static void click(const QWidget& sheet, const QString& title) {
    QPushButton* found = button(sheet, title);
    ASSERT_TRUE(found) << title.toStdString();
    ASSERT_TRUE(found->isEnabled()) << title.toStdString();
    found->click();
    QCoreApplication::processEvents();
  }

  // The accessible names of the labels on show, in order: the strip's thumbnails.
  static QStringList accessibleNames(const QWidget& sheet) {
    QStringList names;
    for (const QLabel* label : sheet.findChildren<QLabel*>()) {
      if (label->isVisibleTo(&sheet) && !label->accessibleName().isEmpty()) names << label->accessibleName();
    }
    return names;
  }
};

}  // namespace kd
