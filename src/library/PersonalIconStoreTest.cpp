/*
 * Exercises the icon store on real files in temporary folders and judges it by the tallies it
 * returns, the records entries() lists and the names left on disk. The fixture hands a test an
 * empty folder and a store whose root is still missing, so the first call has to make it. Tables
 * whose cases could disturb one another build a folder and store per case; the tally test instead
 * runs its rows in order on one store, since later rows rely on earlier ones. The last test keeps
 * an online result through a test server, which records the requests it got.
 */
#include "library/PersonalIconStore.h"

#include "artwork/compositor/PngData.h"
#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportTestFiles.h"
#include "json/FileError.h"
#include "json/JsonFile.h"
#include "library/LibraryTesting.h"
#include "testing/TestFolder.h"

#include <QCryptographicHash>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <thread>

namespace kd {
namespace {

namespace fs = std::filesystem;
using testing::encoded;
using testing::filledImage;

// The colour is laid out as 0xAARRGGBB, so 0xffff0000 is opaque red.
QByteArray pngOf(int width, int height, QRgb colour) { return encoded(filledImage(width, height, colour), "png"); }

QByteArray fileBytes(const fs::path& path) { return QByteArray::fromStdString(readFileBytes(path.string())); }

// Gives 64 lower-case hex digits, the same length as the ids made by hand below, such as
// std::string(64, 'e').
std::string sha256Hex(const QByteArray& bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString();
}

// The names in the store's folder, hidden ones included.
std::vector<std::string> rootNames(const PersonalIconStore& store) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(store.root())) {
    names.push_back(entry.path().filename().string());
  }
  // A directory is iterated in no specified order, so the names are sorted to be comparable with a
  // fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// An Icon Composer document of one layer.
void writeIconDocument(const testing::TestFolder& folder, const std::string& path) {
  // The layer names its image by file name alone, while the picture itself is written below
  // "Assets".
  folder.write(path + "/icon.json", R"({"groups": [{"layers": [{"image-name": "full.png"}]}]})");
  folder.write(path + "/Assets/full.png", pngOf(64, 64, 0xff00ff00));
}

class PersonalIconStoreTest : public ::testing::Test {
 protected:
  testing::TestFolder folder_;
  // Needs folder_ declared above it, as members are initialised in that order. Neither level of
  // the path exists yet, so the store must make the parent too.
  PersonalIconStore store_{folder_.file("Metrigon/My Icons")};
};

// An id is the hash of the compact JSON array of collection and file name, followed directly by
// the PNG bytes. The same artwork from two places therefore makes two icons.
TEST_F(PersonalIconStoreTest, ImportedFilesAreStoredUnderTheHashOfWhereTheyCameFromAndTheirArtwork) {
  folder_.write("Set/a.png", pngOf(300, 200, 0xffff0000));
  folder_.write("Set/sub/b.icns", testing::icnsFile({{"ic09", filledImage(512, 512, 0xff0000ff)}}));
  folder_.write("Café/ä.png", pngOf(20, 30, 0xff00ff00));

  // A walked folder gives its own name to what lies below it, so "Set/sub/b.icns" belongs to
  // "Set"; a file given by itself takes the name of its parent folder, here "Café".
  EXPECT_EQ(store_.importItems({folder_.file("Set"), folder_.file("Café/ä.png")}), (PersonalIconImport{3, 0, 0}));

  const std::vector<PersonalIcon> icons = store_.entries();
  ASSERT_EQ(icons.size(), 3u);
  const std::pair<const char*, const char*> origins[] = {{"Café", "ä.png"}, {"Set", "a.png"}, {"Set", "b.icns"}};
  for (std::size_t i = 0; i < icons.size(); ++i) {
    const PersonalIcon& icon = icons[i];
    SCOPED_TRACE(icon.filename);
    EXPECT_EQ(icon.collection, origins[i].first);
    EXPECT_EQ(icon.filename, origins[i].second);
    // Read back from the store and not from the source, because "b.icns" is hashed by the PNG made
    // of it, not by its original bytes.
    const QByteArray png = fileBytes(store_.file(icon, false));
    // Non-ASCII text stays plain UTF-8 in the hashed JSON.
    const QByteArray origin = QStringLiteral("[\"%1\",\"%2\"]").arg(origins[i].first, origins[i].second).toUtf8();
    EXPECT_EQ(icon.id, sha256Hex(origin + png));
    // Compared byte for byte, so the order of the keys, the lack of spaces and the absence of an
    // online key for an imported file are checked too.
    EXPECT_EQ(fileBytes(store_.root() / icon.id / "info.json"),
              QStringLiteral(R"({"id":"%1","filename":"%2","collection":"%3"})")
                  .arg(QString::fromStdString(icon.id), origins[i].second, origins[i].first)
                  .toUtf8());
    const QImage preview(QString::fromStdString(store_.file(icon, true).string()));
    const QSize full = QImage::fromData(png).size();
    // Thumbnails only ever shrink: 300x200 becomes 144x96 and 512x512 becomes 144x144, while 20x30
    // stays as it is.
    EXPECT_EQ(preview.size(),
              full.width() > 144 || full.height() > 144 ? full.scaled(144, 144, Qt::KeepAspectRatio) : full);
  }
  // icons[1] is "a.png": the artwork keeps its full size although its preview was scaled down.
  EXPECT_EQ(QImage::fromData(fileBytes(store_.file(icons[1], false))).size(), QSize(300, 200));

  // The same file from its own folder is another icon, of the collection "sub".
  EXPECT_EQ(store_.importItems({folder_.file("Set/sub/b.icns")}), (PersonalIconImport{1, 0, 0}));
  const std::vector<PersonalIcon> after = store_.entries();
  ASSERT_EQ(after.size(), 4u);
  // "sub" lists last because lower-case "s" (0x73) comes after the "S" (0x53) of "Set".
  EXPECT_EQ(after[3].collection, "sub");
  EXPECT_EQ(after[3].filename, "b.icns");
  EXPECT_NE(after[3].id, icons[2].id);
  // A name with a leading dot would be a working folder that was neither moved into place nor
  // removed.
  for (const std::string& name : rootNames(store_)) EXPECT_FALSE(name.starts_with('.')) << name;
}

// The second import of "Two" finds both icons stored and so adds 0 and reports 2 as present. A
// path that does not exist counts as unreadable, but files of other kinds are not counted, and a
// tally of zeros gets a sentence of its own.
TEST_F(PersonalIconStoreTest, EachImportIsSummarisedByItsTally) {
  folder_.write("Two/a.png", pngOf(8, 8, 0xffff0000));
  folder_.write("Two/b.png", pngOf(8, 8, 0xff0000ff));
  folder_.write("Text/notes.txt", "not an icon");
  folder_.write("Text/read.me", "nor this");
  // In order, on one store.
  const struct {
    std::vector<std::string> items;
    const char* summary;
  } imports[] = {
      {{"Two"}, "Imported 2"},
      {{"Two"}, "Imported 0 · 2 already in My Icons"},
      {{"Missing"}, "Imported 0 · 1 unreadable"},
      {{"Text"}, "No ICNS, PNG, or Icon Composer files found."},
  };
  for (const auto& c : imports) {
    std::vector<fs::path> items;
    for (const std::string& item : c.items) items.push_back(folder_.file(item));
    EXPECT_EQ(store_.importItems(items).summary(), QString::fromUtf8(c.summary));
  }
  EXPECT_EQ(store_.entries().size(), 2u);
  // The parts follow the order of the tally's fields; the rows above show that a zero count is
  // left out, except for "Imported".
  EXPECT_EQ((PersonalIconImport{5, 1, 2}).summary(),
            QStringLiteral("Imported 5 · 1 already in My Icons · 2 unreadable"));
}

TEST_F(PersonalIconStoreTest, WalksImportIconFilesAndDocumentsButNoLinksInside) {
  const struct {
    const char* name;
    // Fills the given folder and returns the items to import, relative to it.
    std::function<std::vector<std::string>(const testing::TestFolder&)> make;
    // The counts are icons added, icons already present and unreadable items.
    PersonalIconImport tally;
  } cases[] = {
      {"upper-case extension",
       [](const testing::TestFolder& f) {
         // The extension is matched whatever its case.
         f.write("Set/A.PNG", pngOf(8, 8, 0xffff0000));
         return std::vector<std::string>{"Set"};
       },
       {1, 0, 0}},
      {"link inside a walk",
       [](const testing::TestFolder& f) {
         f.write("outside.png", pngOf(8, 8, 0xffff0000));
         fs::create_directories(f.file("Set"));
         fs::create_symlink(f.file("outside.png"), f.file("Set/link.png"));
         // The link may be made before "Other" exists, as creating a link does not look at its
         // target. Following either link of this case would add an icon and break the zero tally.
         fs::create_directory_symlink(f.file("Other"), f.file("Set/folder"));
         f.write("Other/c.png", pngOf(8, 8, 0xffff0000));
         return std::vector<std::string>{"Set"};
       },
       {0, 0, 0}},
      {"link given",
       [](const testing::TestFolder& f) {
         f.write("outside.png", pngOf(8, 8, 0xffff0000));
         // A link named by the caller is followed, unlike one met during a walk.
         fs::create_symlink(f.file("outside.png"), f.file("link.png"));
         return std::vector<std::string>{"link.png"};
       },
       {1, 0, 0}},
      {"document in a walk",
       [](const testing::TestFolder& f) {
         // A document is itself a folder, so the walk has to recognise it by its extension before
         // treating it as a folder to enter.
         writeIconDocument(f, "Set/Thing.icon");
         return std::vector<std::string>{"Set"};
       },
       {1, 0, 0}},
      {"document given",
       [](const testing::TestFolder& f) {
         writeIconDocument(f, "Thing.icon");
         // With a trailing slash the path's filename() is empty, so the ".icon" extension cannot
         // be read straight off it.
         return std::vector<std::string>{"Thing.icon/"};
       },
       {1, 0, 0}},
      {"other files and hidden ones",
       [](const testing::TestFolder& f) {
         // A JPEG is passed over both in the walk and when given directly, and hidden files and
         // the contents of hidden folders are skipped. None of them counts as unreadable.
         f.write("Set/a.jpg", encoded(filledImage(8, 8, 0xffff0000), "jpeg"));
         f.write("Set/.hidden.png", pngOf(8, 8, 0xffff0000));
         f.write("Set/.git/c.png", pngOf(8, 8, 0xffff0000));
         return std::vector<std::string>{"Set", "Set/a.jpg"};
       },
       {0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A folder per case keeps the identical red squares of one case from counting as already
    // present in the next.
    testing::TestFolder folder;
    const PersonalIconStore store(folder.file("store"));
    std::vector<fs::path> items;
    for (const std::string& item : c.make(folder)) items.push_back(folder.file(item));
    EXPECT_EQ(store.importItems(items), c.tally);
    EXPECT_EQ(store.entries().size(), std::size_t(c.tally.added));
  }
}

// After the first import the store, lying inside "Set", holds an "icon.png" and a "preview.png". A
// walk that entered it would import these as new icons, and each further import would add more;
// instead the second run finds just "a.png", already present.
TEST_F(PersonalIconStoreTest, AFolderHoldingTheStoreNeverImportsTheStoreIntoItself) {
  const PersonalIconStore store(folder_.file("Set/My Icons"));
  folder_.write("Set/a.png", pngOf(8, 8, 0xffff0000));
  EXPECT_EQ(store.importItems({folder_.file("Set")}), (PersonalIconImport{1, 0, 0}));
  EXPECT_EQ(store.importItems({folder_.file("Set")}), (PersonalIconImport{0, 1, 0}));
  // Giving the store's own folder is no error: nothing is added and nothing is called unreadable.
  EXPECT_EQ(store.importItems({folder_.file("Set/My Icons")}), (PersonalIconImport{}));
  EXPECT_EQ(store.entries().size(), 1u);
}

// Everything here would hang, flood or escape a careless walk.
TEST_F(PersonalIconStoreTest, AHostileFolderEndsPromptlyWithItsFilesCountedAndNothingWrittenOutside) {
  const std::string hostile = folder_.file("Hostile");
  fs::create_directories(hostile);
  // Opening a FIFO for reading blocks until something opens it for writing, and nothing here does.
  ASSERT_EQ(::mkfifo((hostile + "/x.png").c_str(), 0600), 0);
  {
    std::ofstream big(hostile + "/y.png");
    big << pngOf(8, 8, 0xffff0000).toStdString();
  }
  // Extends the file with zeros to 80 MiB (83,886,080 bytes); the valid 8x8 image stays at its
  // start.
  fs::resize_file(hostile + "/y.png", std::uintmax_t{80} << 20);
  fs::create_symlink("/etc/passwd", hostile + "/z.png");
  // The two links point at each other, so resolving either one fails.
  fs::create_symlink(hostile + "/loop-b", hostile + "/loop-a");
  fs::create_symlink(hostile + "/loop-a", hostile + "/loop-b");
  // Following this link would lead the walk back to its start without end.
  fs::create_directory_symlink(hostile, hostile + "/self");
  std::string deep = hostile;
  // 200 nested levels, which add 400 characters to the path.
  for (int i = 0; i < 200; ++i) deep += "/d";
  fs::create_directories(deep);

  // Maps the paths outside the store to their sizes, so that a file added, removed or resized
  // there shows as a difference. The iterator does not enter linked folders by default, so "self"
  // cannot trap it.
  const auto tree = [&] {
    std::map<std::string, std::uintmax_t> sizes;
    for (auto it = fs::recursive_directory_iterator(folder_.path()); it != fs::recursive_directory_iterator(); ++it) {
      if (it->path().string().starts_with(store_.root().string())) continue;
      std::error_code ignored;
      // Asking for the type of a looping link fails; the error_code form then gives false instead
      // of throwing, and the size is noted as 0.
      sizes[it->path().string()] = it->is_regular_file(ignored) ? it->file_size(ignored) : 0;
    }
    return sizes;
  };
  // Made before the first snapshot, because the store's parent folder is part of the snapshot and
  // would otherwise appear as a change.
  fs::create_directories(store_.root());
  const auto before = tree();
  const auto start = std::chrono::steady_clock::now();
  // The huge file is read only as far as its image goes, so it is imported; the FIFO
  // fails and no link is followed.
  EXPECT_EQ(store_.importItems({hostile}), (PersonalIconImport{1, 0, 1}));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(tree(), before);
  EXPECT_EQ(store_.entries().size(), 1u);
}

TEST_F(PersonalIconStoreTest, ListingKeepsOnlyWholeIconsInCodePointOrder) {
  EXPECT_TRUE(store_.entries().empty());
  EXPECT_TRUE(fs::is_directory(store_.root())) << "a missing store is made";

  const QByteArray png = pngOf(8, 8, 0xffff0000);
  // (collection, file name) in the order they list; "é" decomposed sorts as composed.
  const std::pair<std::string, std::string> order[] = {{"Mac", "a.png"}, {"Mac", "b.png"}, {"Zed", "a.png"},
                                                       {"abc", "a.png"}, {"f", "a.png"},   {"e\u0301", "a.png"}};
  // Written from last to first, so the order of creation cannot pass for sorting. Upper case
  // precedes lower case, and the composed "é" (U+00E9) comes after "f" (U+0066); compared as
  // stored, its leading "e" (U+0065) would put it before.
  for (int i = 5; i >= 0; --i) {
    const PersonalIcon icon{.id = sha256Hex(QByteArray::number(i)),
                            .filename = order[i].second,
                            .collection = order[i].first,
                            .online = {}};
    ASSERT_TRUE(store_.persist(icon, png));
  }
  // Shares collection and file name with order[1], so the id alone decides; no hex id sorts lower
  // than this one.
  const PersonalIcon tie{.id = std::string(64, '0'), .filename = "b.png", .collection = "Mac", .online = {}};
  ASSERT_TRUE(store_.persist(tie, png));

  // Foreign things in the folder are left alone and never listed.
  const std::string root = store_.root().string();
  testing::writeFile(root + "/stray.txt", "x");
  // Named like an icon, but without a record. The next two have a record that does not parse and
  // one whose id differs from the folder's name.
  testing::writeFile(root + "/" + std::string(64, 'a') + "/icon.png", png);
  testing::writeFile(root + "/" + std::string(64, 'b') + "/info.json", "{broken");
  testing::writeFile(root + "/" + std::string(64, 'c') + "/info.json",
                     QByteArray::fromStdString(encodeJsonText(PersonalIcon{tie.id, "c.png", "Mac", {}})));
  // A complete copy under a hidden name, like a working folder left by a writer that was stopped;
  // being whole is not enough to be listed.
  fs::copy(root + "/" + tie.id, root + "/.F0F0F0F0-0000-4000-8000-000000000000");

  std::vector<std::pair<std::string, std::string>> listed;
  const std::vector<PersonalIcon> icons = store_.entries();
  listed.reserve(icons.size());
  for (const PersonalIcon& icon : icons) listed.emplace_back(icon.collection, icon.filename);
  const std::vector<std::pair<std::string, std::string>> expected = {order[0], order[1], {"Mac", "b.png"}, order[2],
                                                                     order[3], order[4], order[5]};
  EXPECT_EQ(listed, expected);
  EXPECT_EQ(icons[1].id, tie.id) << "ties by id";
  EXPECT_TRUE(fs::exists(root + "/stray.txt"));

  testing::TestFolder other;
  // A plain file stands where the store's parent folder should be, so the store can be neither
  // made nor read.
  testing::writeFile(other.file("file"), "x");
  EXPECT_THROW(PersonalIconStore(other.file("file/My Icons")).entries(), FileError);
}

// The name drops just the last extension, so "Alpha.Beta.png" gives "Alpha.Beta", and a name
// without one stays whole. The library id is the store's id behind "personal-".
TEST_F(PersonalIconStoreTest, NamesAndPicksOfIcons) {
  const struct {
    const char* filename;
    const char* name;
  } cases[] = {{"Safari.icns", "Safari"}, {"Alpha.Beta.png", "Alpha.Beta"}, {"Plain", "Plain"}};
  for (const auto& c : cases) {
    const PersonalIcon icon{.id = "ab", .filename = c.filename, .collection = "Set", .online = {}};
    EXPECT_EQ(icon.name(), c.name);
    EXPECT_EQ(icon.libraryIcon(),
              (LibraryIcon{
                  .id = "personal-ab", .name = c.name, .designer = {}, .credit = {}, .tags = {}, .collection = "Set"}));
  }
  MacIconResult result;
  result.name = "Tide";
  result.artwork = QUrl("https://example.com/tide.png");
  const PersonalIcon kept = PersonalIconStore::onlineIcon(result);
  EXPECT_EQ(kept.name(), "Tide");
  // A kept online result presents itself as the result it came from, without the "personal-" id of
  // an imported file.
  EXPECT_EQ(kept.libraryIcon(), result.libraryIcon());
}

TEST_F(PersonalIconStoreTest, OneOfTwoWritersOfAnIconPublishesItAndNeitherLeavesAWorkingFolder) {
  const QByteArray png = pngOf(600, 600, 0xff336699);
  for (int round = 0; round < 8; ++round) {
    // Each round needs a new id: with a repeated one both writers would find the icon listed and
    // return false.
    const PersonalIcon icon{
        .id = sha256Hex(QByteArray::number(round)), .filename = "a.png", .collection = "Set", .online = {}};
    // Holds both threads until the second has arrived, so that their persist() calls overlap.
    std::latch go(2);
    bool wrote[2] = {};
    std::thread writers[2];
    for (int w = 0; w < 2; ++w) {
      // The index is captured by value, as the loop changes it while the thread runs. Each thread
      // writes its own element of wrote, which is read after the join, so no lock is needed.
      writers[w] = std::thread([&, w] {
        go.arrive_and_wait();
        wrote[w] = store_.persist(icon, png);
      });
    }
    for (std::thread& writer : writers) writer.join();
    // Exactly one writer returns true; the loser reports the icon as present instead of throwing.
    EXPECT_NE(wrote[0], wrote[1]) << "round " << round;
  }
  EXPECT_EQ(store_.entries().size(), 8u);
  for (const std::string& name : rootNames(store_)) EXPECT_FALSE(name.starts_with('.')) << name;
}

TEST_F(PersonalIconStoreTest, AFailedWriteLeavesNothingAndAForeignFolderIsNoKeptIcon) {
  const PersonalIcon icon{.id = std::string(64, 'e'), .filename = "a.png", .collection = "Set", .online = {}};
  EXPECT_THROW(store_.persist(icon, "not a png"), CustomIconError);
  // Listing the folder would throw if it were missing, so the failed write has made the root but
  // left no working folder in it.
  EXPECT_TRUE(rootNames(store_).empty());

  // Something else holding the icon's name would otherwise count as the icon kept.
  fs::create_directories(store_.root() / icon.id);
  // On POSIX a rename can replace an empty folder, so a bare move might succeed here; the store
  // has to refuse it.
  EXPECT_THROW(store_.persist(icon, pngOf(8, 8, 0xffff0000)), FileError);
  EXPECT_TRUE(store_.entries().empty());
  // The foreign folder is still there, with nothing hidden beside it.
  EXPECT_EQ(rootNames(store_), std::vector<std::string>{icon.id});
}

// The test server, the network manager and waitFor() come from the base class.
class KeptResultTest : public testing::LibraryServiceTest {};

TEST_F(KeptResultTest, AKeptResultIsStoredOnceUnderTheHashOfItsArtworkAddress) {
  testing::TestFolder folder;
  const PersonalIconStore store(folder.file("My Icons"));
  const QByteArray png = pngOf(40, 40, 0xffff8800);
  server_.route("/art/tide.png", {.body = png});
  MacIconResult result;
  result.name = "Tide";
  result.credit = "Mara";
  result.preview = QUrl(server_.origin() + "/art/tide-small.png");
  result.artwork = QUrl(server_.origin() + "/art/tide.png");

  // Must outlive both calls: once it is gone the callback is not called, and the wait would have
  // nothing to end it.
  QObject context;
  for (int keep = 0; keep < 2; ++keep) {
    // The outer optional is empty until the callback has run; the inner one is empty on success
    // and otherwise holds the message.
    std::optional<std::optional<QString>> outcome;
    keepOnlineResult(store, result, network_, QString::fromStdString(folder.path()), &context,
                     [&](const std::optional<QString>& failure) { outcome = failure; });
    // Success becomes an empty text, so a failure prints its message in the test's output.
    EXPECT_EQ(waitFor(outcome).value_or("").toStdString(), "");
  }
  // The first round downloads the artwork and the second finds it kept, hence one request for two
  // calls.
  EXPECT_EQ(std::count_if(server_.requests().begin(), server_.requests().end(),
                          [](const auto& r) { return r.path() == "/art/tide.png"; }),
            1);

  const std::vector<PersonalIcon> icons = store.entries();
  ASSERT_EQ(icons.size(), 1u);
  // Hashing the address and not the picture lets the store tell that a result is kept before
  // anything is downloaded.
  EXPECT_EQ(icons[0].id, sha256Hex((server_.origin() + "/art/tide.png").toUtf8()));
  EXPECT_EQ(icons[0].collection, "macOSicons");
  EXPECT_EQ(icons[0].filename, "Tide.png");
  EXPECT_EQ(icons[0].name(), "Tide");
  // The whole online result survives the trip through "info.json", not just its name.
  EXPECT_EQ(icons[0].online, result);
  EXPECT_EQ(QImage::fromData(fileBytes(store.file(icons[0], false))).size(), QSize(40, 40));
  EXPECT_TRUE(store.holds(result));
}

}  // namespace
}  // namespace kd
