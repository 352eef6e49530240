// Start-up over a hostile data folder: FIFOs in the place of files and the
// temporaries of writes that were killed.
#include "model/ModelHarness.h"
#include "testing/PlantedFifo.h"

#include <QDir>

namespace kd {
namespace {

using ModelDataFolder = ModelHarness;

// Every file start-up reads, planted as a FIFO, is an unreadable file: the lists stop
// start-up with the reason, the libraries are left empty, and nothing waits.
TEST_F(ModelDataFolder, AFifoInAFilesPlaceIsAnUnreadableFile) {
  const struct {
    const char* file;
    bool stopsStartup;
  } cases[] = {
      {"local-apps.json", true},          {"live-icons.json", true}, {"profiles.json", true},
      {"chatgpt-tile-style.json", false}, {"looks.json", false},     {"finder-characters.json", false},
      {"overlay-look-batch.json", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    QDir().mkpath(QString::fromStdString(data("")));
    // The older stock style is read only for a profile of its product.
    LiveProfile chat{.id = QUuid::createUuid(), .product = Product::chat, .name = "ChatGPT"};
    write("Metrigon/profiles.json", QByteArray::fromStdString(encodeJsonText(std::vector{chat})));
    QFile::remove(QString::fromStdString(data(c.file)));
    {
      testing::PlantedFifo fifo(data(c.file));
      const auto model = makeModel();
      EXPECT_FALSE(fifo.blockedAReader());
      if (c.stopsStartup) {
        EXPECT_EQ(model->note(),
                  std::string("The file “") + c.file + "” couldn’t be opened because it isn’t a regular file.");
      } else {
        EXPECT_EQ(model->note(), "");
        EXPECT_EQ(model->profiles().size(), 1u);
      }
    }
    QDir(QString::fromStdString(data(""))).removeRecursively();
  }
}

TEST_F(ModelDataFolder, StartupRemovesOnlyItsOwnStaleTemporaries) {
  const std::vector<std::string> stale = {".local-apps.json.Q1w2E3", ".live-icons.json.abcdef", ".looks.json.ZZZZZZ",
                                          ".finder-characters.json.a1b2c3", ".overlay-look-batch.json.000000"};
  const std::vector<std::string> foreign = {".notes.txt.abcdef", ".local-apps.json.swp", "local-apps.json.Q1w2E3"};
  for (const auto& name : stale) write("Metrigon/" + name, "[");
  for (const auto& name : foreign) write("Metrigon/" + name, "[");
  const auto model = makeModel();
  QStringList left = QDir(QString::fromStdString(data(""))).entryList(QDir::Files | QDir::Hidden, QDir::Name);
  left.removeAll("live-icons.json");
  QStringList expected;
  for (const auto& name : foreign) expected << QString::fromStdString(name);
  expected.sort();
  EXPECT_EQ(left, expected);
}

}  // namespace
}  // namespace kd
