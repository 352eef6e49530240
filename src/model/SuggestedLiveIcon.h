// The live icon offered for an ordinary configured app: when the user added, say,
// Safari or the Claude application as a plain custom icon, the editor shows a card
// whose action turns the matching live icon on.
#pragma once

#include "live/ai/product/Product.h"
#include "live/music/records/MusicPlayer.h"
#include "platform/desktop/System.h"
#include "records/LocalApp.h"

#include <optional>
#include <string_view>

namespace kd {

class Model;

class SuggestedLiveIcon {
 public:
  enum class Kind { assistant, player, claudeProfile, claudeSetup, mail, safari, messages, finder, chrome };

  explicit SuggestedLiveIcon(Kind kind) : kind_(kind) {}
  static SuggestedLiveIcon assistant(Product product) { return SuggestedLiveIcon(Kind::assistant, product, {}); }
  static SuggestedLiveIcon player(MusicPlayer player) { return SuggestedLiveIcon(Kind::player, {}, player); }

  // The live icon to offer for the app, or none; whether the user dismissed it is
  // the editor's concern.
  static std::optional<SuggestedLiveIcon> matching(const LocalApp& app, const platform::System& system);

  Kind kind() const { return kind_; }
  // The AI product of an assistant suggestion, the player of a player suggestion.
  std::optional<Product> product() const { return product_; }
  std::optional<MusicPlayer> musicPlayer() const { return player_; }

  // The card's texts.
  std::string_view title() const;
  std::string_view actionTitle() const;
  std::string_view detail() const;

  // Turns the live icon on, unless the app has no suggestion any more; failures are
  // shown by the operation it calls.
  void enable(const LocalApp& app, Model& model) const;

  bool operator==(const SuggestedLiveIcon&) const = default;

 private:
  SuggestedLiveIcon(Kind kind, std::optional<Product> product, std::optional<MusicPlayer> player)
      : kind_(kind), product_(product), player_(player) {}

  Kind kind_;
  std::optional<Product> product_;
  std::optional<MusicPlayer> player_;
};

}  // namespace kd
