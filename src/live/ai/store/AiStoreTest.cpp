// Adding AI live profiles and keeping the app list free of the applications they
// decorate, through the whole store.
#include "live/ai/store/AiStore.h"

#include "model/ModelHarness.h"

#include <functional>

namespace kd {
namespace {

const std::string kClaude(nativeIdentifier(Product::claude));
const std::string kTeam = "com.driftcove.claudeinstance.team";
const std::string kTeamFolder = "<key>ClaudeProfilePath</key><string>/profiles/team</string>";

class AiStoreTest : public ModelHarness {
 protected:
  AiStoreTest()
      : claudeApp(bundle("Applications/Claude.app", kClaude)),
        teamApp(bundle("Applications/Team.app", kTeam, true, kTeamFolder)) {}

  // A configured app for the application at `path`, whatever is there.
  static LocalApp recordOf(const std::string& path, const std::string& bundleID = kClaude) {
    return LocalApp{.id = QUuid::createUuid(), .url = url(path), .bundleID = bundleID, .original = QByteArray("png")};
  }

  static LiveProfile stock(Product product) {
    return {.id = QUuid::createUuid(), .product = product, .name = std::string(rawValue(product))};
  }

  static LiveProfile copyOf(const std::string& path) {
    return {.id = QUuid::createUuid(),
            .product = Product::claude,
            .name = "Team",
            .claudeProfile = ClaudeProfileTarget{url(path), kTeam, std::nullopt}};
  }

  // Writes both lists before the store starts.
  void writeLists(const std::vector<LiveProfile>& profiles, const std::vector<LocalApp>& apps) const {
    write("Metrigon/live-icons.json", QByteArray::fromStdString(encodeJsonText(profiles)));
    writeApps(apps);
  }

  // Moves the selection and the status away from what adding a profile sets.
  static void unsettle(Model& model) {
    model.ai().newProfile();
    model.setEditingAppearance(IconAppearance::dark);
    model.setProduct(Product::chat);
    model.setSample(true);
    model.setNote("Before.");
  }

  // Expects the five assignments of selecting the profile `id` of Claude.
  static void expectSelected(const Model& model, const QUuid& id) {
    EXPECT_EQ(model.selectedProfile(), id);
    EXPECT_EQ(model.product(), Product::claude);
    EXPECT_EQ(model.editingAppearance(), IconAppearance::light);
    EXPECT_FALSE(model.sample());
    EXPECT_EQ(model.note(), "");
  }

  std::string claudeApp;
  std::string teamApp;
};

using Add = std::function<void(Model&, const LocalApp&)>;

// The second add of the same application only selects what the first one made: no
// second profile, no second tile, no file written.
TEST_F(AiStoreTest, AddingTheSameApplicationTwiceSelectsTheFirstProfile) {
  const struct {
    const char* name;
    std::string path;
    Add add;
    bool copy;
  } cases[] = {
      {"the product", claudeApp, [](Model& model, const LocalApp&) { model.ai().addLive(Product::claude); }, false},
      {"a copy with its target", teamApp,
       [](Model& model, const LocalApp& app) {
         model.ai().addClaudeProfile(app, ClaudeProfileTarget{app.url, kTeam, std::nullopt});
       },
       true},
      {"a copy recognised on disk", teamApp,
       [](Model& model, const LocalApp& app) { model.ai().addClaudeProfile(app, std::nullopt); }, true},
      {"a copy connected", teamApp, [](Model& model, const LocalApp& app) { model.ai().connectClaudeProfile(app); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalApp app = recordOf(c.path);
    app.style.hue = 42;
    writeLists({}, {app});
    const auto model = makeModel();
    presenters.log.clear();

    c.add(*model, app);
    ASSERT_EQ(model->profiles().size(), 1u);
    const LiveProfile first = model->profiles()[0];
    EXPECT_EQ(first.claudeProfile.has_value(), c.copy);
    EXPECT_EQ(first.id == app.id, c.copy) << "a copy takes over the record's identity";
    EXPECT_EQ(first.style.hue, 42) << "the record's style";
    EXPECT_EQ(first.style.hidesUsage, !c.copy);
    EXPECT_TRUE(model->localApps().empty());
    EXPECT_TRUE(saved().empty());
    EXPECT_EQ(readList<LiveProfile>(data("live-icons.json")), model->profiles());
    EXPECT_EQ(presenters.entries("make tile").size(), 1u);

    const std::string written = read(data("live-icons.json"));
    unsettle(*model);
    presenters.log.clear();
    c.add(*model, app);
    EXPECT_EQ(model->profiles(), std::vector{first});
    EXPECT_EQ(read(data("live-icons.json")), written);
    EXPECT_TRUE(presenters.entries("make tile").empty());
    expectSelected(*model, first.id);
  }
}

// A separate Claude copy is not Claude's own profile, nor Claude's profile a copy's.
TEST_F(AiStoreTest, ACopyAndTheProductsOwnProfileAreTwoProfiles) {
  const struct {
    const char* name;
    LiveProfile existing;
    std::function<void(Model&)> add;
  } cases[] = {
      {"Claude beside a copy", copyOf(teamApp), [](Model& model) { model.ai().addLive(Product::claude); }},
      {"a copy beside Claude", stock(Product::claude),
       [this](Model& model) { model.ai().addClaudeProfile(recordOf(teamApp, kTeam), std::nullopt); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    writeLists({c.existing}, {});
    const auto model = makeModel();
    c.add(*model);
    ASSERT_EQ(model->profiles().size(), 2u);
    EXPECT_EQ(model->profiles()[0], c.existing);
    EXPECT_NE(model->profiles()[1].claudeProfile.has_value(), c.existing.claudeProfile.has_value());
    EXPECT_EQ(model->selectedProfile(), model->profiles()[1].id);
  }
}

// The product's search decides whether it can be added: an application under the
// product's name with another identifier is not the product.
TEST_F(AiStoreTest, AProductThatIsNotInstalledIsNotAdded) {
  bundle("Applications/Codex.app", "com.example.codex");
  bundle("Applications/Cursor.app", "com.todesktop.other");
  const std::pair<Product, std::string> cases[] = {{Product::chat, "Install ChatGPT first."},
                                                   {Product::cursor, "Install Cursor first."}};
  for (const auto& [product, note] : cases) {
    SCOPED_TRACE(rawValue(product));
    writeLists({}, {});
    const auto model = makeModel();
    const std::string written = read(data("live-icons.json"));
    presenters.log.clear();
    model->ai().addLive(product);
    EXPECT_EQ(model->note(), note);
    EXPECT_TRUE(model->profiles().empty());
    EXPECT_EQ(read(data("live-icons.json")), written);
    EXPECT_TRUE(presenters.log.empty());
  }
}

// Connecting a copy reads only that the record's bundle is an application; whether it
// is a recognised copy matters only when no target is given.
TEST_F(AiStoreTest, ACopyIsRefusedOnlyWhenItsBundleIsNoApplication) {
  const std::string noIdentifier = bundle("Applications/Nameless.app", "");
  const std::string noExecutable = bundle("Applications/Idle.app", kTeam, true, kTeamFolder);
  ASSERT_TRUE(QFile::remove(QString::fromStdString(noExecutable + "/Contents/MacOS/run")));
  const std::string plain = bundle("Applications/Claude Work.app", "com.example.work");
  const std::string gone = folder.file("Applications/Gone.app");
  const std::string refused = "This app is no longer available. Add its installed copy again.";
  const struct {
    const char* name;
    std::string path;
    bool connect;                     // else added without a target
    std::optional<std::string> note;  // unset: the profile is made
  } cases[] = {
      {"connecting a deleted copy", gone, true, refused},
      {"connecting a bundle without identifier", noIdentifier, true, refused},
      {"connecting a bundle without executable", noExecutable, true, refused},
      {"connecting a plain bundle", plain, true, std::nullopt},
      {"adding a plain bundle unconnected", plain, false, "Before."},
      {"adding a copy without executable unconnected", noExecutable, false, "Before."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalApp app = recordOf(c.path, "com.example.work");
    writeLists({}, {app});
    const auto model = makeModel();
    model->setNote("Before.");
    dashboards.signIns.clear();

    if (c.connect) {
      model->ai().connectClaudeProfile(app);
    } else {
      model->ai().addClaudeProfile(app, std::nullopt);
    }
    if (c.note) {
      EXPECT_EQ(model->note(), *c.note);
      EXPECT_TRUE(model->profiles().empty());
      EXPECT_EQ(model->localApps(), std::vector{app});
      EXPECT_TRUE(dashboards.signIns.empty());
      continue;
    }
    ASSERT_EQ(model->profiles().size(), 1u);
    const LiveProfile& made = model->profiles()[0];
    EXPECT_EQ(made.id, app.id);
    EXPECT_EQ(made.claudeProfile, (ClaudeProfileTarget{app.url, "com.example.work", std::nullopt}));
    EXPECT_EQ(made.style.hidesUsage, false);
    EXPECT_TRUE(model->localApps().empty());
    EXPECT_EQ(dashboards.signIns, std::vector<std::string>{"Claude Work"});
  }
}

// A configured app is the application a profile decorates when both paths lead to the
// same bundle once symbolic links are followed, whichever side the link is on.
TEST_F(AiStoreTest, StartUpDropsTheAppsAProfileDecoratesThroughLinks) {
  const std::string editor = bundle("Applications/Editor.app", "com.example.Editor");
  const auto link = [this](const std::string& target, const std::string& name) {
    EXPECT_TRUE(QFile::link(QString::fromStdString(target), QString::fromStdString(folder.file(name))));
    return folder.file(name);
  };
  const std::string claudeLink = link(claudeApp, "Claude link.app");
  const std::string teamLink = link(teamApp, "Team link.app");
  const std::string editorLink = link(editor, "Editor link.app");
  // Not Cursor: a profile of a product that is not installed stands for this path.
  const std::string cursorPlace = bundle("Applications/Cursor.app", "com.example.notcursor");
  LiveProfile hidden = stock(Product::claude);
  hidden.showsOriginal = true;
  const struct {
    const char* name;
    LiveProfile profile;
    std::string app;
    bool dropped;
  } cases[] = {
      {"the product's application through a link", stock(Product::claude), claudeLink, true},
      {"a copy named through a link", copyOf(teamLink), teamApp, true},
      {"a copy through a link on both sides", copyOf(teamLink), teamLink, true},
      {"a profile showing its original icon", hidden, claudeApp, true},
      {"where a product that is not installed would be", stock(Product::cursor), cursorPlace, true},
      {"another application", stock(Product::claude), editor, false},
      {"another application through a link", copyOf(teamLink), editorLink, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const LocalApp app = recordOf(c.app);
    writeLists({c.profile}, {app});
    const std::string written = read(data("local-apps.json"));
    const auto model = makeModel();
    EXPECT_EQ(model->localApps().empty(), c.dropped);
    if (c.dropped) {
      EXPECT_TRUE(saved().empty());
    } else {
      EXPECT_EQ(read(data("local-apps.json")), written) << "nothing dropped, nothing written";
    }
  }
}

}  // namespace
}  // namespace kd
