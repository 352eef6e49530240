/*
 * Exercises the progress service against a real temporary folder, with files written, appended to
 * and removed as a downloading program would do it. The collector gathers what the service's
 * thread hands over, and the test thread waits on its condition variable for publications and
 * withdrawals. Changes of an item's counts notify nobody, so those are polled. The tests cover an
 * entry present from the start, one made later with two subscribers, and a table of unsound
 * entries that must publish nothing.
 */
#include "platform/FileProgress.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace kd::platform {
namespace {

using namespace std::chrono_literals;

// What the service handed one subscriber, from its thread.
class Collector {
 public:
  // Both returned closures hold this collector by address, so it must outlive the subscription.
  // The tests declare the token after the collector, and it is therefore destroyed first.
  FileProgress::Publisher publisher() {
    return [this](std::shared_ptr<const FileProgressItem> item) -> FileProgress::Withdrawal {
      const std::scoped_lock guard(lock_);
      // Read before the item is moved into the list, after which the pointer is empty.
      const QString name = item->url().fileName();
      items_.push_back(std::move(item));
      changed_.notify_all();
      return [this, name] {
        const std::scoped_lock inner(lock_);
        withdrawn_.push_back(name);
        changed_.notify_all();
      };
    };
  }

  // The latest item published for the entry `name`, waiting for it up to a generous bound.
  std::shared_ptr<const FileProgressItem> waitFor(const QString& name) {
    std::unique_lock guard(lock_);
    std::shared_ptr<const FileProgressItem> found;
    // The predicate runs with the lock held and leaves its result in `found`, which stays null
    // when the five seconds pass without a match.
    changed_.wait_for(guard, 5s, [&] { return (found = latest(name)) != nullptr; });
    return found;
  }
  bool waitWithdrawn(const QString& name) {
    std::unique_lock guard(lock_);
    // Names are never removed from the list, so a name withdrawn once satisfies later waits at
    // once, even if the entry was published again.
    return changed_.wait_for(guard, 5s, [&] { return withdrawn_.contains(name); });
  }
  std::vector<QString> names() {
    const std::scoped_lock guard(lock_);
    std::vector<QString> list;
    for (const auto& item : items_) list.push_back(item->url().fileName());
    return list;
  }

 private:
  // Callers already hold the mutex, which must not be locked twice by one thread. Searching from
  // the back makes a republished entry hide its earlier item.
  std::shared_ptr<const FileProgressItem> latest(const QString& name) const {
    for (auto item = items_.rbegin(); item != items_.rend(); ++item) {
      if ((*item)->url().fileName() == name) return *item;
    }
    return nullptr;
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::vector<std::shared_ptr<const FileProgressItem>> items_;
  QStringList withdrawn_;
};

// Waits up to a generous bound for `holds`.
template <class F>
bool eventually(F holds) {
  // The condition is tried before the deadline is looked at, so it is tested at least once however
  // late the thread is scheduled.
  const auto until = std::chrono::steady_clock::now() + 5s;
  while (!holds()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// The helpers are public because the table of cases calls them through a plain reference to the
// fixture, which protected access would not allow.
class FileProgressTest : public ::testing::Test {
 public:
  QString entry(const QString& name) const { return root + "/" + name; }
  // The default mode truncates, while Append keeps what is there. The file closes on return, which
  // flushes the bytes and makes the new size visible to the service. A failed assertion leaves
  // only this helper, not the test.
  void write(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::WriteOnly) {
    QFile file(path);
    ASSERT_TRUE(file.open(mode));
    file.write(bytes);
  }
  void describe(const QString& name, const QByteArray& json) {
    QDir().mkpath(entry(name));
    write(entry(name) + "/progress.json", json);
  }
  // The data's length is the progress: 100 and 30 give a total of 100 and a file of 30 bytes,
  // hence 30 completed units.
  void makeEntry(const QString& name, int total, int written, bool cancelled = false) {
    describe(name, QStringLiteral(R"({"kind": "downloading", "total": %1, "cancelled": %2})")
                       .arg(total)
                       .arg(cancelled ? "true" : "false")
                       .toUtf8());
    write(entry(name) + "/data", QByteArray(written, 'x'));
  }

  // Must stay ahead of `root`, which is initialised from it; members are initialised in the order
  // of declaration.
  QTemporaryDir dir;
  // The watched folder.
  QString root = dir.path();
};

TEST_F(FileProgressTest, PublishesEntriesAlreadyThereAndFollowsTheirData) {
  makeEntry("early.download", 100, 30);
  FileProgress service(root.toStdString());
  Collector collector;
  const Subscription token = service.subscribe(collector.publisher());

  const auto item = collector.waitFor("early.download");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->url(), QUrl::fromLocalFile(entry("early.download")));
  EXPECT_EQ(item->kind(), FileProgress::kDownloading);
  EXPECT_EQ(item->totalUnitCount(), 100);
  EXPECT_EQ(item->completedUnitCount(), 30);
  EXPECT_FALSE(item->finished());

  // The data grows as a writer appends to it, up to the total.
  write(entry("early.download") + "/data", QByteArray(40, 'y'), QIODevice::Append);
  // The same item is watched throughout: 30 bytes plus 40 make 70, and the next 30 reach the total
  // of 100.
  EXPECT_TRUE(eventually([&] { return item->completedUnitCount() == 70; }));
  write(entry("early.download") + "/data", QByteArray(30, 'z'), QIODevice::Append);
  EXPECT_TRUE(eventually([&] { return item->finished(); }));

  // A rewritten description cancels it in place; a new total publishes it afresh.
  describe("early.download", R"({"kind": "downloading", "total": 100, "cancelled": true})");
  EXPECT_TRUE(eventually([&] { return item->cancelled(); }));
  describe("early.download", R"({"kind": "downloading", "total": 500})");
  // An item's total is constant, so a new one needs a new item and the old one is withdrawn first.
  ASSERT_TRUE(collector.waitWithdrawn("early.download"));
  // The old item stays in the collector, so the wait returns at once and is never null here, but
  // may still yield the total of 100. Polling repeats until the newest item is the one with 500.
  EXPECT_TRUE(eventually([&] { return collector.waitFor("early.download")->totalUnitCount() == 500; }));
}

TEST_F(FileProgressTest, NewEntriesArePublishedAndWithdrawnWhenTheyGoAway) {
  FileProgress service(root.toStdString());
  Collector collector;
  const Subscription token = service.subscribe(collector.publisher());
  makeEntry("late.download", 300, 10);
  const auto item = collector.waitFor("late.download");
  ASSERT_TRUE(item);
  // The entry may be published from its description before its data is written; the data
  // is followed from then on.
  EXPECT_TRUE(eventually([&] { return item->completedUnitCount() == 10; }));

  // A second subscriber gets the entry too.
  Collector second;
  // Subscribes after the entry was published, so this covers the handing over of existing entries
  // to a latecomer.
  const Subscription other = service.subscribe(second.publisher());
  EXPECT_TRUE(second.waitFor("late.download"));

  ASSERT_TRUE(QDir(entry("late.download")).removeRecursively());
  EXPECT_TRUE(collector.waitWithdrawn("late.download"));
  EXPECT_TRUE(second.waitWithdrawn("late.download"));
}

TEST_F(FileProgressTest, HostileEntriesPublishNothingAndBlockNothing) {
  struct Case {
    const char* name;
    std::function<void(FileProgressTest&, const QString&)> make;
  };
  // Pairs a description with sound data of three bytes, so that the description alone can be the
  // reason for refusal. The captured pointer refers to a string literal, which lives as long as
  // the program.
  const auto described = [](const char* json) {
    return [json](FileProgressTest& test, const QString& name) {
      test.describe(name, json);
      test.write(test.entry(name) + "/data", "abc");
    };
  };
  // The total past the limit is 2⁵³ + 1, which a double cannot hold: it rounds to 2⁵³, itself an
  // allowed total. The case therefore tells an exact integer check from one made after rounding.
  const std::vector<Case> cases = {
      {"missing description",
       [](FileProgressTest& test, const QString& name) {
         QDir().mkpath(test.entry(name));
         test.write(test.entry(name) + "/data", "abc");
       }},
      {"malformed description", described(R"({"kind": "downloading", "total": )")},
      {"not an object", described(R"([1, 2])")},
      {"no kind", described(R"({"total": 10})")},
      {"total of zero", described(R"({"kind": "downloading", "total": 0})")},
      {"negative total", described(R"({"kind": "downloading", "total": -5})")},
      {"total past 2^53", described(R"({"kind": "downloading", "total": 9007199254740993})")},
      {"fractional total", described(R"({"kind": "downloading", "total": 10.5})")},
      {"oversized description",
       [](FileProgressTest& test, const QString& name) {
         // Well-formed JSON with a valid kind and total; the 5000 bytes of padding alone take it
         // over the 4096 allowed.
         test.describe(name, R"({"kind": "downloading", "total": 10, "pad": ")" + QByteArray(5000, 'p') + "\"}");
         test.write(test.entry(name) + "/data", "abc");
       }},
      {"FIFO as data",
       [](FileProgressTest& test, const QString& name) {
         test.describe(name, R"({"kind": "downloading", "total": 10})");
         // Opening a FIFO for reading normally blocks until a writer appears, and none does here.
         // A service that opened it would hang and never deliver the sound entry.
         ASSERT_EQ(::mkfifo(QFile::encodeName(test.entry(name) + "/data").constData(), 0600), 0);
       }},
      {"link as data",
       [](FileProgressTest& test, const QString& name) {
         test.describe(name, R"({"kind": "downloading", "total": 10})");
         // The target is a regular file, so following the link would find six plausible bytes of
         // ten.
         test.write(test.entry("target"), "abcdef");
         ASSERT_TRUE(QFile::link(test.entry("target"), test.entry(name) + "/data"));
       }},
      {"directory as data",
       [](FileProgressTest& test, const QString& name) {
         test.describe(name, R"({"kind": "downloading", "total": 10})");
         QDir().mkpath(test.entry(name) + "/data");
       }},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    // Each case gets a folder of its own, set before the entry is made because the helpers build
    // their paths from `root`.
    root = dir.filePath(each.name);
    QDir().mkpath(root);
    each.make(*this, "hostile.download");
    FileProgress service(root.toStdString());
    Collector collector;
    const Subscription token = service.subscribe(collector.publisher());
    // A sound entry made afterwards still arrives, and it arrives alone.
    makeEntry("sound.download", 10, 1);
    ASSERT_TRUE(collector.waitFor("sound.download"));
    EXPECT_EQ(collector.names(), std::vector<QString>{"sound.download"});
  }
}

}  // namespace
}  // namespace kd::platform
