// The add panel lists the installed applications by their names and icons, finds them
// by what is typed, and keeps the file panel a click away.
#include "platform/widgets/ApplicationChooser.h"

#include "platform/desktop/LinuxInstalledApps.h"
#include "platform/widgets/QtFilePanels.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace kd::platform {
namespace {

// Gives each test a temporary folder laid out like a system, with four entries: one with an icon,
// one plain, one marked NoDisplay and one with a lower-case name.
class ApplicationChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    ASSERT_TRUE(icon.save(QString::fromStdString(folder.file("quill.png"))));
    // The icon is named by its full path, so the test doesn't depend on an installed icon theme.
    quill = entry("quillnotes", "Name=Quill Notes\nIcon=" + folder.file("quill.png"));
    abacus = entry("abacus", "Name=Abacus");
    entry("hidden", "Name=Hidden\nNoDisplay=true");
    // Lower case on purpose: sorted by plain character codes, "banjo" would come after "Quill
    // Notes".
    entry("banjo", "Name=banjo");
  }

  // Writes a desktop entry and returns its path, the value the chooser reports when that entry is
  // chosen.
  std::string entry(const std::string& id, const std::string& keys) const {
    return folder.write("usr/share/applications/" + id + ".desktop",
                        QByteArray::fromStdString("[Desktop Entry]\nType=Application\nExec=sh\n" + keys + "\n"));
  }

  static QPushButton* button(const QDialog& dialog, const QString& title) {
    for (QPushButton* each : dialog.findChildren<QPushButton*>()) {
      if (each->text() == title) return each;
    }
    return nullptr;
  }

  testing::TestFolder folder;
  // Declared after `folder`, whose path it needs. It is built before SetUp writes the entries.
  LinuxInstalledApps installed{SystemPlaces::inside(folder.path())};
  std::string quill;
  std::string abacus;
};

TEST_F(ApplicationChooserTest, ListsEntriesByNameAndFindsThemAsTyped) {
  ApplicationChooser chooser(installed, "Add App", false);
  EXPECT_EQ(chooser.listedNames(), (QStringList{"Abacus", "banjo", "Quill Notes"}));
  EXPECT_FALSE(button(chooser, "Add App")->isEnabled());

  // The spaces are trimmed and case is ignored; the one match is selected without a click, so
  // chosen() already holds it.
  chooser.search().setText(" quill ");
  EXPECT_EQ(chooser.listedNames(), QStringList{"Quill Notes"});
  EXPECT_TRUE(button(chooser, "Add App")->isEnabled());
  EXPECT_EQ(chooser.chosen(), std::vector{quill});
  const QModelIndex shown = chooser.list().model()->index(0, 0);
  EXPECT_FALSE(shown.data(Qt::DecorationRole).value<QIcon>().isNull());
  EXPECT_EQ(shown.data(Qt::ToolTipRole).toString().toStdString(), quill);

  chooser.search().setText("no such app");
  EXPECT_TRUE(chooser.listedNames().isEmpty());
  chooser.search().clear();
  EXPECT_EQ(chooser.listedNames().size(), 3);
}

// Runs `user` on the modal panel of type T once it shows; a panel still closing may be
// the modal one for a moment, so the look repeats until the wanted one is up.
template <class T>
void whenChooserShown(std::function<void(T&)> user, int looks = 500) {
  // Call this before opening the panel: the panel blocks its caller, and the timer fires inside
  // the panel's own event loop. Each look waits 1 ms, so 500 repeats allow at least half a second.
  QTimer::singleShot(1, [user, looks] {
    auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
    if (dialog == nullptr || !dialog->isVisible()) {
      if (looks > 0) {
        whenChooserShown<T>(user, looks - 1);
      } else {
        ADD_FAILURE() << "no panel showed";
      }
      return;
    }
    // Rejecting a forgotten panel lets the blocked caller return, so the test fails instead of
    // hanging. With the dialog as context, the timer is dropped if the dialog is destroyed first.
    QTimer::singleShot(10000, dialog, [dialog] {
      ADD_FAILURE() << "the panel was left open";
      dialog->reject();
    });
    user(*dialog);
  });
}

TEST_F(ApplicationChooserTest, ThePanelsOfferTheChooserAndTheFileDialogBehindOther) {
  QtFilePanels panels({folder.file("usr/share/applications")}, &installed);
  const OpenPanelRequest request{.allowedTypes = {FileType::applicationBundle}, .prompt = "Add App"};

  whenChooserShown<ApplicationChooser>([](ApplicationChooser& chooser) {
    // Only "Abacus" contains "aba", so it becomes selected and enables the button; click() does
    // nothing on a disabled one.
    chooser.search().setText("aba");
    button(chooser, "Add App")->click();
  });
  EXPECT_EQ(panels.chooseFiles(request), std::vector{abacus});

  whenChooserShown<ApplicationChooser>([](ApplicationChooser& chooser) {
    // Scheduled before the click, because the file dialog opens within the same chooseFiles call.
    // While the chooser is still the modal panel, the cast yields null and the look repeats.
    whenChooserShown<QFileDialog>([](QFileDialog& files) {
      files.selectFile("quillnotes.desktop");
      // QFileDialog makes accept() protected; through the base class it is public, and the virtual
      // call still runs the file dialog's own version.
      static_cast<QDialog&>(files).accept();
    });
    button(chooser, "Other…")->click();
  });
  EXPECT_EQ(panels.chooseFiles(request), std::vector{quill});

  // Dismissed without "Other…", the chooser yields an empty result.
  whenChooserShown<ApplicationChooser>([](ApplicationChooser& chooser) { chooser.reject(); });
  EXPECT_TRUE(panels.chooseFiles(request).empty());

  // Other kinds of files keep the file dialog.
  whenChooserShown<QFileDialog>([](QFileDialog& files) { files.reject(); });
  EXPECT_TRUE(panels.chooseFiles({.allowedTypes = {FileType::png}}).empty());
}

}  // namespace
}  // namespace kd::platform
