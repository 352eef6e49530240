// Offering the user's own artwork to the shared icon library: the request the form sends,
// the checks on the service's answer, and the receipts remembered after a confirmation.
#pragma once

#include "library/LibraryRequest.h"
#include "library/receipts/SubmissionReceipt.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class QNetworkReply;

namespace kd {

inline constexpr const char* kContributionUnconfirmed =
    "The library did not confirm this contribution. Please try again.";
inline constexpr const char* kContributionSent = "Submitted for review. You can check its status in the icon library.";

// The form's texts, as typed.
struct ContributionFields {
  std::string name;
  std::string designer;
  std::string credit;
  // Comma-separated.
  std::string tags;
};

// The pieces between commas, empty ones left out, each then trimmed of spaces and tabs:
// a piece of blanks becomes an empty tag.
std::vector<std::string> splitContributionTags(std::string_view text);

// Spaces and tabs trimmed from both ends.
std::string_view trimBlanks(std::string_view text);

// A PNG of the artwork's first image, its longer side at most 512 pixels (never
// enlarged), decoded under the import's limits. Throws CustomIconError.
QByteArray contributionThumbnail(const QByteArray& artwork);

// The submission's JSON body: exactly the seven keys the service takes.
QByteArray contributionBody(const ContributionFields& fields, const QByteArray& thumbnail, const QString& token);

// The receipt of a 2xx answer that confirms the submission sent with `token`, named as
// typed; otherwise the message to show.
std::variant<SubmissionReceipt, QString> confirmedReceipt(const QByteArray& answer, const QString& token,
                                                          const std::string& name);

// Makes the thumbnail, sends the submission and checks the answer; `done` gets the
// confirmed receipt or the message to show. The returned reply is null when nothing
// was sent; nothing is called after it is cancelled.
QNetworkReply* submitContribution(const LibraryService& service, const QByteArray& artwork,
                                  const ContributionFields& fields, const QString& token,
                                  std::function<void(std::variant<SubmissionReceipt, QString>)> done);

// Stores `receipt` first in the remembered list, replacing any with its id; returns the
// list as written.
std::vector<SubmissionReceipt> rememberSubmission(UserDefaults& defaults, const SubmissionReceipt& receipt);

}  // namespace kd
