// The machine's reference speed, which `make bench` prints first and divides every other figure
// by: machines here differ by several times in speed per core, so a goal is stated as a ratio to
// this line. The workload is fixed and our own: a chain of dependent integer steps (the scalar
// speed) and copies of a buffer larger than the caches (the memory speed), on one thread, for
// about a second. The figure is the geometric mean of the two rates, in millions a second: steps
// for the loop, 8-byte words for the copy.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

namespace {

double cpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Millions of dependent xorshift-and-multiply steps a CPU second.
double scalarRate() {
  constexpr std::uint64_t steps = 300'000'000;
  std::uint64_t x = 0x9E3779B97F4A7C15u;
  const double start = cpuSeconds();
  for (std::uint64_t i = 0; i < steps; ++i) {
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    x *= 0xD1B54A32D192ED03u;
  }
  const double seconds = cpuSeconds() - start;
  // Printing the result keeps the compiler from dropping the loop.
  std::fprintf(stderr, "machine: scalar checksum %llx\n", static_cast<unsigned long long>(x));
  return static_cast<double>(steps) / seconds / 1e6;
}

// Millions of 8-byte words copied a CPU second, between two 64 MB buffers.
double copyRate() {
  constexpr std::size_t words = 8u << 20;
  constexpr int rounds = 20;
  std::vector<std::uint64_t> from(words, 1), to(words, 0);
  const double start = cpuSeconds();
  for (int round = 0; round < rounds; ++round) {
    from[static_cast<std::size_t>(round)] = static_cast<std::uint64_t>(round);
    std::memcpy(to.data(), from.data(), words * sizeof(std::uint64_t));
  }
  const double seconds = cpuSeconds() - start;
  std::fprintf(stderr, "machine: copy checksum %llu\n", static_cast<unsigned long long>(to[rounds - 1]));
  return static_cast<double>(words) * rounds / seconds / 1e6;
}

}  // namespace

int main() {
  const double scalar = scalarRate();
  const double copy = copyRate();
  std::printf("machine reference: %.0f M steps/s scalar, %.0f M words/s copied\n", scalar, copy);
  std::printf("machine: %.0f M/s\n", std::sqrt(scalar * copy));
  return 0;
}
