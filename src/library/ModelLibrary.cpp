// The Model's operations for the icon library.
#include "library/SubmissionReceipt.h"
#include "model/Model.h"
#include "settings/AppIconRewards.h"

namespace kd {

void Model::seedLibraryContributionRewards() {
  std::vector<std::string> ids;
  for (const SubmissionReceipt& receipt : SubmissionReceipt::saved(services_.defaults)) ids.push_back(receipt.id);
  services_.rewards.recordContributions(ids, false);
}

}  // namespace kd
