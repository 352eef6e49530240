// The dearest Finder face (amber eyes, grin, block nose, padding 6) drawn at 256 px in
// a new pose every frame, as the panels and the native tile draw it 72 times a second.
// Goal per core: 750 frames/s, so a lively face costs under a tenth of a core.
#include "CpuRateReporter.h"
#include "live/finder/records/FinderFace.h"
#include "live/finder/render/FinderFaceArtwork.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

namespace kd {
namespace {

constexpr int kSide = 256;

void renderLiveFace(benchmark::State& state) {
  const FinderFaceArtwork artwork;
  FinderFace face;
  face.eyes = FinderFace::Eyes::amber;
  face.mouth = FinderFace::Mouth::grin;
  face.setNose(FinderFace::Nose::block);
  face.padding = 6;
  const QRectF icon(100, 100, 64, 64);
  double t = 0;
  for (auto _ : state) {
    t += 1.0 / 72;
    // The pointer circles the icon, so the gaze changes every frame.
    const QPointF pointer(132 + 300 * std::cos(t), 132 + 300 * std::sin(t));
    const FinderPose pose = livePose(face, icon, 20 + t, false, {.pointer = pointer});
    const QImage frame = artwork.still(face, kSide, pose);
    benchmark::DoNotOptimize(frame.constBits());
  }
}

}  // namespace
}  // namespace kd

int main(int argc, char** argv) {
  // The whole process's CPU time, so that work Qt hands to its own threads counts too.
  benchmark::RegisterBenchmark("finder/face256", kd::renderLiveFace)->MinTime(0.5)->MeasureProcessCPUTime();
  benchmark::Initialize(&argc, argv);
  kd::CpuRateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const double rate = reporter.slowest({"finder/"});
  if (rate <= 0) return 1;
  std::printf("finder face: %.0f frames/s at 256 px per core\n", rate);
  return 0;
}
