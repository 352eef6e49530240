// The state of one item of a look batch; the raw value is its label in the results.
#pragma once

#include "json/EnumCases.h"

#include <span>

namespace kd {

// `unverified`, `blocked`, `partial` and `unchanged` are never assigned here; files
// that carry them are read, shown and written back as they are.
enum class LookOutcome {
  pending,
  writing,
  applied,
  unverified,
  blocked,
  failed,
  partial,
  restored,
  undoFailed,
  unchanged
};
constexpr EnumCase<LookOutcome> kLookOutcomeCases[] = {
    {LookOutcome::pending, "Waiting"},        {LookOutcome::writing, "Write pending confirmation"},
    {LookOutcome::applied, "Applied"},        {LookOutcome::unverified, "Write unconfirmed"},
    {LookOutcome::blocked, "Blocked"},        {LookOutcome::failed, "Failed"},
    {LookOutcome::partial, "Partly applied"}, {LookOutcome::restored, "Restored"},
    {LookOutcome::undoFailed, "Undo failed"}, {LookOutcome::unchanged, "Unchanged"},
};
constexpr std::span<const EnumCase<LookOutcome>> enumCases(LookOutcome) { return kLookOutcomeCases; }

// The item may have changed its application, so an undo run takes it.
constexpr bool canUndo(LookOutcome o) {
  return o == LookOutcome::writing || o == LookOutcome::applied || o == LookOutcome::unverified ||
         o == LookOutcome::partial || o == LookOutcome::undoFailed;
}

// The item has not changed its application, so an apply run may try it (again).
constexpr bool canRetry(LookOutcome o) {
  return o == LookOutcome::pending || o == LookOutcome::blocked || o == LookOutcome::failed;
}

}  // namespace kd
