/*
 * Hashes a source identity by chaining its fields, each result seeding the next, so field order
 * matters; an absent optional contributes -1.
 */
#include "artwork/controls/TreatmentSourceID.h"

#include <QHashFunctions>

namespace kd {

namespace {

template <class T>
std::size_t hashOptional(const std::optional<T>& v, std::size_t seed) {
  return v ? qHash(*v, seed) : ::qHash(-1, seed);
}

}  // namespace

std::size_t qHash(const TreatmentSourceID& v, std::size_t seed) {
  seed = hashOptional(v.app, seed);
  seed = ::qHash(static_cast<int>(v.source), seed);
  seed = hashOptional(v.artwork, seed);
  return hashOptional(v.character, seed);
}

}  // namespace kd
