/*
 * Reads the saved receipts, collects their ids and records them with the rewards; with no
 * receipts, an empty list is still passed.
 */
#include "library/store/ContributionRewards.h"

#include "library/receipts/SubmissionReceipt.h"
#include "model/core/ModelServices.h"
#include "settings/AppIconRewards.h"

namespace kd {

void seedLibraryContributionRewards(const ModelServices& services) {
  std::vector<std::string> ids;
  for (const SubmissionReceipt& receipt : SubmissionReceipt::saved(services.defaults)) ids.push_back(receipt.id);
  services.rewards.recordContributions(ids, false);
}

}  // namespace kd
