// The badge effect chosen for an application's Dock badge: which effect, from which
// count, whether it grows with the count and when it plays.
#pragma once

#include "json/EnumCases.h"
#include "json/JsonFwd.h"

#include <cstdint>
#include <optional>
#include <span>

namespace kd {

enum class BadgeEffect { off, fire, sun, smoke, drip, glow, wax, pulse, ripple, glint };
constexpr EnumCase<BadgeEffect> kBadgeEffectCases[] = {
    {BadgeEffect::off, "Off"},      {BadgeEffect::fire, "Fire"},     {BadgeEffect::sun, "Sun"},
    {BadgeEffect::smoke, "Smoke"},  {BadgeEffect::drip, "Red Drip"}, {BadgeEffect::glow, "Red Glow"},
    {BadgeEffect::wax, "Wax Seal"}, {BadgeEffect::pulse, "Pulse"},   {BadgeEffect::ripple, "Ripple"},
    {BadgeEffect::glint, "Glint"},
};
constexpr std::span<const EnumCase<BadgeEffect>> enumCases(BadgeEffect) { return kBadgeEffectCases; }

enum class BadgeTrigger { sustained, increase };
constexpr EnumCase<BadgeTrigger> kBadgeTriggerCases[] = {
    {BadgeTrigger::sustained, "While at or above threshold"},
    {BadgeTrigger::increase, "On count increase"},
};
constexpr std::span<const EnumCase<BadgeTrigger>> enumCases(BadgeTrigger) { return kBadgeTriggerCases; }

struct BadgeOptions {
  BadgeEffect effect = BadgeEffect::off;
  // Values below 1 act as 1.
  std::int64_t threshold = 1;
  // Unset acts as true.
  std::optional<bool> growsWithCount;
  // Unset: the effect's own default (see activeTrigger()).
  std::optional<BadgeTrigger> trigger;

  // The stored trigger, else `increase` for ripple and `sustained` for every other effect.
  BadgeTrigger activeTrigger() const;
  // The effect's heat for a badge count, in 0.28…1 (0.7 throughout when it does not
  // grow with the count).
  double strength(std::int64_t count) const;

  bool operator==(const BadgeOptions&) const = default;
};

// An "effect" label this version does not know reads as `off`.
void encodeJson(JsonWriter& w, const BadgeOptions& v);
void decodeJson(const JsonValue& j, BadgeOptions& v, DecodeContext& context);

}  // namespace kd
