// A contribution as the service sees it, and what is made of the service's answer.
#include "artwork/compositor/PngData.h"
#include "artwork/compositor/TestPixels.h"
#include "library/Contribution.h"
#include "library/LibraryTesting.h"
#include "testing/TestFolder.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kd {
namespace {

using testing::LoopbackServer;

// A plain single-colour image, encoded as PNG; only its size matters to these tests.
QByteArray pngOfSize(QSize size) { return pngData(testing::filledImage(size.width(), size.height(), 0xff0000ff)); }

// Contains upper-case letters, so that its lower-case form is a different text in the confirmation
// cases.
const QString kToken = "1B4E28BA-2FA1-11D2-883F-0016D3CCA427";

// All three texts go into one arg() call, which fills the places in a single pass, so a percent
// sign inside a value is not taken for a place.
QByteArray answer(const QString& id, const QString& receipt, const QString& status) {
  return QString(R"({"id":"%1","receipt":"%2","status":"%3"})").arg(id, receipt, status).toUtf8();
}

class ContributionTest : public testing::LibraryServiceTest {
 protected:
  // Submits with the shared token and waits for the callback's result. An empty `outcome` means
  // that no answer has come yet.
  std::variant<SubmissionReceipt, QString> submit(const ContributionFields& fields, const QByteArray& artwork) {
    std::optional<std::variant<SubmissionReceipt, QString>> outcome;
    // The callback writes to a local by reference, so the wait below must finish before this
    // function returns. For unreadable artwork the result is already there when the call comes
    // back.
    submitContribution(service(), artwork, fields, kToken, [&](auto o) { outcome = std::move(o); });
    return waitFor(outcome);
  }
  // Reads the latest request, so it belongs after a submit. Qt's parser is used here, which checks
  // the body independently of the project's own JSON code.
  QJsonObject sentBody() const {
    EXPECT_FALSE(server_.requests().empty());
    return QJsonDocument::fromJson(server_.requests().back().body).object();
  }
};

TEST_F(ContributionTest, ThePostCarriesExactlyTheSevenKeysAndOnlyOurContentType) {
  server_.route("/submissions", {.body = answer("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", kToken, "pending")});
  // The blanks around the name must survive, since only tags are trimmed. The blank piece between
  // the commas is kept as an empty tag, unlike a piece with no characters at all.
  const auto outcome = submit({" Sun ", "Ann", "", "Safari, ,Browser"}, pngOfSize({1024, 1024}));
  // The message part is evaluated only on failure, when the outcome does hold a QString.
  ASSERT_TRUE(std::holds_alternative<SubmissionReceipt>(outcome)) << std::get<QString>(outcome).toStdString();
  const LoopbackServer::Request& request = server_.requests().back();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/submissions");
  EXPECT_EQ(request.header("Content-Type"), "application/json");
  // Qt's own transport headers aside, nothing of ours but the content type is sent.
  for (const auto& [name, value] : request.headers) {
    EXPECT_TRUE(QByteArrayList({"host", "content-type", "content-length", "connection", "accept-encoding",
                                "accept-language", "user-agent"})
                    .contains(name.toLower()))
        << name.toStdString();
  }
  const QJsonObject body = sentBody();
  // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
  // order they were written in.
  EXPECT_EQ(body.keys(), QStringList({"credit", "designer", "name", "png", "receipt", "rights", "tags"}));
  EXPECT_EQ(body["name"].toString(), " Sun ");
  EXPECT_EQ(body["rights"].toString(), "owner-distribute-v1");
  EXPECT_EQ(body["receipt"].toString(), kToken);
  EXPECT_EQ(body["tags"].toArray(), QJsonArray({"Safari", "", "Browser"}));
}

TEST_F(ContributionTest, TagsAndThumbnailAreSentAsTheServiceExpects) {
  server_.route("/submissions", {.body = answer("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", kToken, "pending")});
  // The rows cover an empty piece, an empty field and tabs or spaces around tags, together with a
  // square image, one below the limit that must not grow, and a wide one that must keep its 2:1
  // ratio.
  const struct {
    QString tags;
    QJsonArray sent;
    QSize artwork, thumbnail;
  } cases[] = {
      {"Safari,,Browser", {"Safari", "Browser"}, {1024, 1024}, {512, 512}},
      {"", {}, {300, 200}, {300, 200}},
      {"\tMail\t,Post ", {"Mail", "Post"}, {2048, 1024}, {512, 256}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tags.toStdString());
    submit({"Sun", "Ann", "", c.tags.toStdString()}, pngOfSize(c.artwork));
    const QJsonObject body = sentBody();
    EXPECT_EQ(body["tags"].toArray(), c.sent);
    // The picture is decoded again from the Base64 that was sent, so the size checked is the one
    // the service receives.
    EXPECT_EQ(QImage::fromData(QByteArray::fromBase64(body["png"].toString().toLatin1()), "PNG").size(), c.thumbnail);
  }
}

// Each refused row breaks a single condition: the token's case, the status's case or the form of
// the id. The 422 row shows that the service's own error text reaches the caller in place of the
// fixed message.
TEST_F(ContributionTest, OnlyAnAnswerEchoingTheTokenWithAUuidAndAKnownStatusConfirms) {
  const QString id = "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0";
  const struct {
    const char* name;
    LoopbackServer::Answer answer;
    std::optional<QString> message;
  } cases[] = {
      {"pending", {.body = answer(id, kToken, "pending")}, std::nullopt},
      {"approved", {.body = answer(id, kToken, "approved")}, std::nullopt},
      {"receipt in other case", {.body = answer(id, kToken.toLower(), "pending")}, kContributionUnconfirmed},
      {"Pending", {.body = answer(id, kToken, "Pending")}, kContributionUnconfirmed},
      {"id no UUID", {.body = answer("42", kToken, "pending")}, kContributionUnconfirmed},
      {"service text", {.status = 422, .body = R"({"error":"Name taken."})"}, "Name taken."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The route is replaced for each row, so that every submission meets its own answer.
    server_.route("/submissions", c.answer);
    const auto outcome = submit({"Sun", "Ann", "", ""}, pngOfSize({64, 64}));
    if (c.message) {
      EXPECT_EQ(std::get<QString>(outcome), *c.message);
    } else {
      const auto& receipt = std::get<SubmissionReceipt>(outcome);
      EXPECT_EQ(receipt.id, id.toStdString());
      EXPECT_EQ(receipt.name, "Sun");
    }
  }

  // The last route set above would answer "Name taken.", so getting the image message shows that
  // the artwork was refused before the service was asked.
  const auto unreadable = submit({"Sun", "Ann", "", ""}, "not an image");
  EXPECT_EQ(std::get<QString>(unreadable),
            "This image could not be read. Choose an ICNS, PNG, or Icon Composer document.");
}

TEST(RememberSubmission, TheNewReceiptGoesFirstAndReplacesOneWithItsId) {
  testing::TestFolder folder;
  UserDefaults defaults(folder.file("defaults.json"));
  const SubmissionReceipt a{"A", "ra", "Sunset", "pending"};
  // Has no name, so the comparison at the end also covers an absent name being stored and read
  // back.
  const SubmissionReceipt b{"B", "rb", std::nullopt, "approved"};
  rememberSubmission(defaults, a);
  rememberSubmission(defaults, b);
  const SubmissionReceipt again{"A", "ra2", "Dawn", "pending"};
  // The list is B, A at this point; the new receipt shares A's id, so it must replace A and move
  // ahead of B.
  const std::vector<SubmissionReceipt> written = rememberSubmission(defaults, again);
  EXPECT_EQ(written, (std::vector<SubmissionReceipt>{again, b}));
  // A second UserDefaults on the same file shows that the list reached the file and not just the
  // first object.
  EXPECT_EQ(SubmissionReceipt::saved(UserDefaults(folder.file("defaults.json"))), written);
}

}  // namespace
}  // namespace kd
