// Reading and writing "local-apps.json" through the records, against Python's json
// module reading and writing the same file in the same run. The app list holds 60
// apps whose own icon is a 1024-pixel PNG and whose styles carry custom icons, so the
// Base64 of the icons dominates the file. The last line gives the two ratios.
#include "AppListFixture.h"
#include "FastestOfRuns.h"
#include "json/JsonFile.h"

#include <benchmark/benchmark.h>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace kd {
namespace {

std::string listPath;
std::string savePath;

void BM_LoadAppList(benchmark::State& state) {
  for (auto _ : state) {
    DecodeContext context;
    std::vector<LocalApp> apps = readJsonFile<std::vector<LocalApp>>(listPath, context);
    benchmark::DoNotOptimize(apps.data());
  }
}

void BM_SaveAppList(benchmark::State& state) {
  DecodeContext context;
  const std::vector<LocalApp> apps = readJsonFile<std::vector<LocalApp>>(listPath, context);
  for (auto _ : state) writeJsonFile(savePath, apps);
}

BENCHMARK(BM_LoadAppList)->Apply(runOncePerRepetition);
BENCHMARK(BM_SaveAppList)->Apply(runOncePerRepetition);

// Python reads and parses the file, and encodes compactly and writes atomically as the
// records do (temporary file, fsync, rename, fsync of the folder); fastest of five.
constexpr const char* kPythonScript = R"(
import json, os, sys, time
path, out = sys.argv[1], sys.argv[2]
def fastest(step):
    times = []
    for _ in range(5):
        start = time.perf_counter()
        step()
        times.append(time.perf_counter() - start)
    return min(times)
def load():
    with open(path, encoding="utf-8") as f:
        return json.loads(f.read())
apps = load()
def save():
    text = json.dumps(apps, separators=(",", ":"))
    temporary = out + ".tmp"
    with open(temporary, "w", encoding="utf-8") as f:
        f.write(text)
        f.flush()
        os.fsync(f.fileno())
    os.replace(temporary, out)
    folder = os.open(os.path.dirname(out), os.O_RDONLY)
    os.fsync(folder)
    os.close(folder)
print(fastest(load), fastest(save))
)";

// Seconds for Python's load and save, or nothing when python3 cannot run.
std::optional<std::pair<double, double>> pythonSeconds(const std::string& folder) {
  QProcess python;
  python.start("python3", {"-c", kPythonScript, QString::fromStdString(listPath),
                           QString::fromStdString(folder + "/python-apps.json")});
  if (!python.waitForFinished(600'000) || python.exitCode() != 0) return std::nullopt;
  const QStringList times = QString::fromUtf8(python.readAllStandardOutput()).split(' ');
  if (times.size() != 2) return std::nullopt;
  return std::pair{times[0].toDouble(), times[1].toDouble()};
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  const QTemporaryDir folder;
  kd::listPath = folder.filePath("local-apps.json").toStdString();
  kd::savePath = folder.filePath("saved-apps.json").toStdString();
  kd::writeJsonFile(kd::listPath, kd::benchAppList());
  std::printf("local-apps.json: %.1f MB\n", static_cast<double>(kd::readFileBytes(kd::listPath).size()) / 1e6);

  const auto python = kd::pythonSeconds(folder.path().toStdString());
  kd::FastestReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (!python) {
    std::printf("applist: python3 did not run\n");
    return 1;
  }
  std::printf("python: load %.1f ms, save %.1f ms\n", python->first * 1e3, python->second * 1e3);
  std::printf("applist: load %.2fx python, save %.2fx python\n", reporter.seconds["BM_LoadAppList"] / python->first,
              reporter.seconds["BM_SaveAppList"] / python->second);
  return 0;
}
