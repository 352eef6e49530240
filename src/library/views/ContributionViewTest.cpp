// The contribution form against a loopback service.
#include "library/views/ContributionView.h"

#include "artwork/compositor/PngData.h"
#include "artwork/compositor/TestPixels.h"
#include "platform/UserDefaults.h"
#include "settings/AppIconRewards.h"
#include "testing/LoopbackServer.h"
#include "testing/TestFolder.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace kd {
namespace {

using testing::LoopbackServer;

// Keeps the arguments of each call, in order, and does not call the base class, so a test sees
// exactly what the form reported.
class RecordingRewards : public AppIconRewards {
 public:
  explicit RecordingRewards(UserDefaults& defaults) : AppIconRewards(defaults) {}
  void recordContributions(const std::vector<std::string>& ids, bool announce) override {
    calls.emplace_back(ids, announce);
  }
  std::vector<std::pair<std::vector<std::string>, bool>> calls;
};

QByteArray artwork() { return pngData(testing::filledImage(64, 64, 0xff00ff00)); }

class ContributionViewTest : public ::testing::Test {
 protected:
  // Skipping here keeps the test body from running at all when the server could not start.
  void SetUp() override {
    if (!server_.listening()) GTEST_SKIP() << "no loopback https server";
  }
  // The form is shown at once because the tests check isVisible() on its fields, which is false
  // for a child of a hidden window.
  std::unique_ptr<ContributionView> form(const QUrl& host) {
    auto view = std::make_unique<ContributionView>(artwork(), std::vector<std::string>{"Notes", "com.apple.Notes"},
                                                   "Sunset", LibraryService{network_, host, 0.05}, defaults_, rewards_);
    view->show();
    return view;
  }
  // Name and tags already come from the constructor, so the designer and the confirmation are all
  // that is missing for submitting.
  std::unique_ptr<ContributionView> filledForm() {
    auto view = form(QUrl(server_.origin()));
    view->designerField()->setText("Ann");
    view->rightsSwitch()->setChecked(true);
    return view;
  }
  // busy() must be true straight after the click, before any event is handled. The wait then runs
  // the event loop, which delivers the reply.
  static void submitAndWait(ContributionView& view) {
    view.submitButton()->click();
    EXPECT_TRUE(view.busy());
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.busy(); }, 20000));
  }
  QString sentReceipt(std::size_t index) const {
    return QJsonDocument::fromJson(server_.requests().at(index).body).object()["receipt"].toString();
  }

  // Later members use earlier ones: defaults_ lies in folder_ and rewards_ refers to defaults_.
  // The forms are locals of the tests, so they go before any of these.
  LoopbackServer server_;
  QNetworkAccessManager network_;
  testing::TestFolder folder_;
  UserDefaults defaults_{folder_.file("defaults.json")};
  RecordingRewards rewards_{defaults_};
};

TEST_F(ContributionViewTest, SubmitNeedsANameADesignerAndTheConfirmation) {
  auto view = form(QUrl(server_.origin()));
  EXPECT_EQ(view->tagsField()->text(), "Notes, com.apple.Notes");
  EXPECT_EQ(view->nameField()->text(), "Sunset");
  // Blank names count as missing, a lone tab included, while padding around real text is accepted,
  // as the last row shows.
  const struct {
    const char* name;
    const char* designer;
    bool confirmed;
    bool allowed;
  } cases[] = {
      {"Sunset", "Ann", true, true}, {"   ", "Ann", true, false},     {"\t", "Ann", true, false},
      {"Sunset", " ", true, false},  {"Sunset", "Ann", false, false}, {" Sunset ", " Ann", true, true},
  };
  for (const auto& c : cases) {
    view->nameField()->setText(c.name);
    view->designerField()->setText(c.designer);
    view->rightsSwitch()->setChecked(c.confirmed);
    EXPECT_EQ(view->submitButton()->isEnabled(), c.allowed) << c.name << "|" << c.designer << "|" << c.confirmed;
  }
}

TEST_F(ContributionViewTest, ARetrySendsTheSameTokenAndAConfirmationIsRememberedAndRewarded) {
  auto view = filledForm();
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                  .match(view->token())
                  .hasMatch());
  // The body is HTML rather than JSON, and the form must show its own fixed message instead of
  // that text.
  server_.route("/submissions", {.status = 503, .body = "<html>busy</html>"});
  submitAndWait(*view);
  EXPECT_EQ(view->message(), kLibraryFailed);
  EXPECT_FALSE(view->sent());
  EXPECT_TRUE(view->submitButton()->isVisible());

  // The second receipt has the id that the next reply carries, so the confirmation has to replace
  // it and not add a third.
  SubmissionReceipt::save(defaults_, {{"0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0", "old", "Old", "approved"},
                                      {"1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "x", std::nullopt, "pending"}});
  // The reply names the icon "Other", yet the receipt checked below must hold "Sunset", the name
  // typed in the form.
  server_.route("/submissions", {.body = QString(R"({"id":"1B4E28BA-2FA1-11D2-883F-0016D3CCA427","receipt":"%1",)"
                                                 R"("status":"approved","name":"Other"})")
                                             .arg(view->token())
                                             .toUtf8()});
  submitAndWait(*view);
  ASSERT_EQ(server_.requests().size(), 2u);
  EXPECT_EQ(sentReceipt(0), view->token());
  EXPECT_EQ(sentReceipt(1), view->token());

  const std::vector<SubmissionReceipt> saved = SubmissionReceipt::saved(defaults_);
  ASSERT_EQ(saved.size(), 2u);
  // The confirmed receipt moves from second place to first and goes from pending to approved.
  EXPECT_EQ(saved[0], (SubmissionReceipt{"1B4E28BA-2FA1-11D2-883F-0016D3CCA427", view->token().toStdString(), "Sunset",
                                         "approved"}));
  EXPECT_EQ(saved[1].id, "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
  ASSERT_EQ(rewards_.calls.size(), 1u);
  // Both receipts are approved by now, so both ids are reported, in the saved order.
  EXPECT_EQ(rewards_.calls[0].first,
            (std::vector<std::string>{"1B4E28BA-2FA1-11D2-883F-0016D3CCA427", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"}));
  EXPECT_TRUE(rewards_.calls[0].second);

  EXPECT_EQ(view->message(), kContributionSent);
  EXPECT_FALSE(view->submitButton()->isVisible());
  EXPECT_FALSE(view->nameField()->isVisible());
  EXPECT_EQ(view->closeButton()->text(), "Done");
}

TEST_F(ContributionViewTest, TheFormCannotCloseWhileBusyAndShowsATransportFailure) {
  auto view = filledForm();
  // The route gives no answer, which keeps the form busy until its own time limit ends the
  // attempt.
  server_.route("/submissions", {.silent = true});
  view->submitButton()->click();
  EXPECT_EQ(view->submitButton()->text(), "Submitting…");
  EXPECT_FALSE(view->closeButton()->isEnabled());
  // The two calls try both ways out: reject() as the Escape key does, and close() through the
  // close event.
  view->reject();
  view->close();
  EXPECT_TRUE(view->isVisible());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->busy(); }, 20000));
  EXPECT_EQ(view->message(), kLibraryTimedOut);
  view->closeButton()->click();
  EXPECT_FALSE(view->isVisible());

  // Nothing is expected to listen on this port, so the connection itself fails and the message
  // carries the network error.
  auto unreachable = form(QUrl("https://127.0.0.1:1"));
  unreachable->designerField()->setText("Ann");
  unreachable->rightsSwitch()->setChecked(true);
  submitAndWait(*unreachable);
  EXPECT_TRUE(unreachable->message().contains("refused", Qt::CaseInsensitive)) << unreachable->message().toStdString();
  // Neither the timeout nor the refused connection may leave a receipt or a reward.
  EXPECT_TRUE(SubmissionReceipt::saved(defaults_).empty());
  EXPECT_TRUE(rewards_.calls.empty());
}

}  // namespace
}  // namespace kd
