/*
 * Builds small Icon Composer packages on disk, renders them and checks single pixels, or the
 * exception where rendering has to fail. Package owns a temporary folder holding the document and
 * its assets; its render replaces "icon.json" and returns the image before encoding, while
 * expectComposerError takes the full path through Composer::render. Points are given in canvas
 * units of 1024 to the body's side, turned into output pixels by at and read by pixel. An asset
 * has to be written before the render that names it.
 */
#include "artwork/import/Composer.h"

#include "artwork/import/CustomIconError.h"
#include "artwork/import/ImportTestFiles.h"
#include "json/FileError.h"
#include "json/JsonError.h"
#include "testing/TestFolder.h"

#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace kd {
namespace {

using testing::argbAt;
using testing::filledImage;

// A document "Doc.icon" in a test folder, with a 1024-point white square "full.png" and
// a 512-point one "half.png" among its assets.
class Package {
 public:
  // Members are constructed before this body runs, so path() can already use folder_. mkpath
  // creates "Doc.icon" and "Assets" in one call. No "icon.json" is written, so a new Package has
  // no document until document() is called.
  Package() {
    QDir().mkpath(QString::fromStdString(path() + "/Assets"));
    asset("full.png", pngData(filledImage(1024, 1024, 0xffffffff)));
    asset("half.png", pngData(filledImage(512, 512, 0xffffffff)));
  }

  std::string path() const { return folder_.file("Doc.icon"); }
  // A path beside "Doc.icon" in the same test folder, for files that a document must not be able
  // to reach.
  std::string outside(const std::string& name) const { return folder_.file(name); }
  void asset(const std::string& name, const QByteArray& bytes) const {
    testing::writeFile(path() + "/Assets/" + name, bytes);
  }
  // Replaces the document of an earlier call, so one Package can serve a whole table of cases. It
  // can be const because it changes a file on disk and not the object.
  void document(const std::string& json) const {
    testing::writeFile(path() + "/icon.json", QByteArray::fromStdString(json));
  }

  // Calls renderImage rather than render, so the tests compare premultiplied pixels that have not
  // been through PNG encoding.
  QImage render(const std::string& json) const {
    document(json);
    return Composer::renderImage(path());
  }

 private:
  testing::TestFolder folder_;
};

// Expects a CustomIconError of the composer case with its exact text. A FileError or JsonError is
// not caught here: it leaves the helper and fails the test, so a document refused for the wrong
// reason does not pass.
void expectComposerError(const Package& package, const std::string& json, const char* what) {
  package.document(json);
  try {
    Composer::render(package.path());
    ADD_FAILURE() << what << ": rendered";
  } catch (const CustomIconError& error) {
    EXPECT_EQ(error.errorCase(), CustomIconError::Case::composer) << what;
    EXPECT_STREQ(error.what(), "This Icon Composer document contains artwork or a fill that could not be rendered.");
  }
}

// A layer of the given image with further layer keys.
std::string layerDocument(const std::string& image, const std::string& layerKeys = "",
                          const std::string& groupKeys = "") {
  return R"({"groups": [{)" + groupKeys + R"("layers": [{"image-name": ")" + image + "\"" + layerKeys + "}]}]}";
}

// Output pixels at canvas units from the body's top-left corner.
QPoint at(double x, double yFromTop) { return QPoint(int(100 + x * 0.8046875), int(100 + yFromTop * 0.8046875)); }

// Takes a point already converted by at. The body is 1024 × 0.8046875 = 824 pixels wide, from 100
// to 923, and at cuts fractions off: canvas unit 70 gives 156.3 and so pixel 156.
QRgb pixel(const QImage& image, QPoint p) { return argbAt(image, p.x(), p.y()); }

// Compares channel by channel, since rounding can move each channel by a small step, which a
// tolerance on the packed value could not express.
void expectNear(QRgb actual, QRgb expected, int tolerance, const std::string& what) {
  EXPECT_NEAR(qRed(actual), qRed(expected), tolerance) << what;
  EXPECT_NEAR(qGreen(actual), qGreen(expected), tolerance) << what;
  EXPECT_NEAR(qBlue(actual), qBlue(expected), tolerance) << what;
  EXPECT_NEAR(qAlpha(actual), qAlpha(expected), tolerance) << what;
}

TEST(Composer, AFullLayerCoversTheRoundedBodyInsideTransparentMargins) {
  const Package package;
  const QImage image = package.render(layerDocument("full.png"));
  ASSERT_EQ(image.size(), QSize(1024, 1024));
  EXPECT_EQ(pixel(image, at(512, 512)), 0xffffffffu);
  EXPECT_EQ(pixel(image, at(2, 512)), 0xffffffffu) << "the straight edge";
  EXPECT_EQ(pixel(image, at(8, 8)), 0u) << "outside the rounded corner";
  EXPECT_EQ(pixel(image, at(70, 70)), 0xffffffffu) << "inside the rounded corner";
  // Pixels 99 and 924 touch the body, which covers 100 to 923, so a body one pixel too large on
  // any side fails here.
  for (int edge : {0, 99, 924, 1023}) {
    EXPECT_EQ(argbAt(image, edge, 512), 0u) << edge;
    EXPECT_EQ(argbAt(image, 512, edge), 0u) << edge;
  }
}

TEST(Composer, PlacementScalesAboutTheCentreAndMovesDown) {
  const Package package;
  struct Case {
    std::string keys;
    QPointF inside, outside;  // canvas units from the top left
  };
  // At scale 0.5 the square covers units 256 to 768, so 260 is inside and 250 outside. Moved down
  // by 100 it covers 356 to 868 vertically, hence 860 and 350. Unscaled and moved by -300 it ends
  // at 724, which leaves 760 bare; a third number in the translation does not disturb this.
  const Case cases[] = {
      {R"(, "position": {"scale": 0.5})", {260, 260}, {250, 512}},
      {R"(, "position": {"scale": 0.5, "translation-in-points": [0, 100]})", {512, 860}, {512, 350}},
      {R"(, "position": {"translation-in-points": [-300, 0, 5]})", {10, 512}, {760, 512}},
  };
  for (const Case& c : cases) {
    const QImage image = package.render(layerDocument("full.png", c.keys));
    EXPECT_EQ(pixel(image, at(c.inside.x(), c.inside.y())), 0xffffffffu) << c.keys;
    EXPECT_EQ(pixel(image, at(c.outside.x(), c.outside.y())), 0u) << c.keys;
  }
  // A group's placement applies to its layers: the half image at half scale, moved right.
  const QImage image = package.render(
      layerDocument("half.png", "", R"("position": {"scale": 0.5, "translation-in-points": [200, 0]}, )"));
  // The 512-unit image at half scale is 256 wide, 384 to 640 about the centre. Moved right by 200
  // it covers 584 to 840, with 712 in its middle, and the canvas centre is left empty.
  EXPECT_EQ(pixel(image, at(712, 512)), 0xffffffffu);
  EXPECT_EQ(pixel(image, at(512, 512)), 0u);
}

TEST(Composer, HiddenOpacityAndSpecialisationsTakeTheLightMacValue) {
  const Package package;
  struct Case {
    std::string document;
    QRgb centre;
  };
  // The specialisation is for the dark appearance alone, so the base red has to remain.
  const std::string darkOnly =
      R"({"fill": {"solid": "srgb:1,0,0,1"}, "fill-specializations": [{"appearance": "dark", "value": {"solid": "srgb:0,0,1,1"}}], "groups": []})";
  // The dark entry comes first but does not apply, the light macOS entry does, and the later blue
  // entry without conditions must not replace it: the result is green.
  const std::string lightWins =
      R"({"fill": {"solid": "srgb:1,0,0,1"}, "fill-specializations": [{"appearance": "dark", "value": {"solid": "srgb:0,0,1,1"}}, {"appearance": "light", "platform": "macOS", "value": {"solid": "srgb:0,1,0,1"}}, {"value": {"solid": "srgb:0,0,1,1"}}], "groups": []})";
  // Pixels are premultiplied, so white at opacity 0.5 reads 0x80 in all four channels; layer and
  // group opacity multiply to 0.25, which reads 0x40. The "missing.png" cases must not fail,
  // because that image is not needed: in one the group is hidden, in the other a light
  // specialisation names a different image.
  const Case cases[] = {
      {darkOnly, 0xffff0000},
      {lightWins, 0xff00ff00},
      {layerDocument("full.png", R"(, "hidden": false)", R"("hidden": true, )"), 0},
      {layerDocument("full.png", R"(, "hidden-specializations": [{"platform": "macOS", "value": true}])"), 0},
      {layerDocument("full.png", R"(, "hidden-specializations": [{"platform": "iOS", "value": true}])"), 0xffffffff},
      {layerDocument("full.png", R"(, "opacity": 0.5)"), 0x80808080},
      {layerDocument("full.png", R"(, "opacity": 0.5)", R"("opacity": 0.5, )"), 0x40404040},
      {layerDocument("missing.png", "", R"("hidden": true, )"), 0},
      {layerDocument("missing.png",
                     R"(, "image-name-specializations": [{"appearance": "light", "value": "full.png"}])"),
       0xffffffff},
      {R"({"groups": [{"layers": [{"image-name": "full.png"}, 3]}]})", 0} /* layers not all objects: none */,
  };
  for (const Case& c : cases) expectNear(pixel(package.render(c.document), at(512, 512)), c.centre, 2, c.document);
}

TEST(Composer, FillsPaintSolidAutomaticAndLinearGradients) {
  const Package package;
  // Puts the fill into a document without layers, so the pixels read show the background alone.
  const auto root = [](const std::string& fill) { return R"({"fill": )" + fill + R"(, "groups": []})"; };
  EXPECT_EQ(pixel(package.render(root(R"({"automatic-gradient": "srgb:0,0,1,1"})")), at(300, 900)), 0xff0000ffu);
  // A solid that is not a colour falls through to the gradient, which runs from the top
  // edge to the bottom edge at the horizontal centre.
  const QImage gradient = package.render(
      root(R"({"solid": "srgb:1, 0,0,1", "linear-gradient": ["srgb:1,0,0,1", "nonsense", "srgb:0,0,1,1"]})"));
  // The stop "nonsense" is dropped without failing the fill, which leaves red and blue, and
  // halfway between them is 0x80 of each. The outer samples lie just inside the edges, hence the
  // small tolerance.
  expectNear(pixel(gradient, at(512, 1)), 0xffff0000, 3, "top");
  expectNear(pixel(gradient, at(512, 1022)), 0xff0000ff, 3, "bottom");
  expectNear(pixel(gradient, at(512, 512)), 0xff800080, 3, "middle");
  EXPECT_EQ(pixel(gradient, at(100, 1)), pixel(gradient, at(900, 1))) << "horizontal rows are even";
  const QImage sideways = package.render(root(
      R"({"linear-gradient": ["srgb:1,0,0,1", "srgb:0,0,1,1"], "orientation": {"start": {"x": 0, "y": 0.5}, "stop": {"x": 0.5, "y": 0.5}}})"));
  // This gradient ends at x = 0.5, which is unit 512. Unit 200 is 200 / 512 = 0.39 of the way, so
  // red is 0.61 × 255 = 155 (0x9b) and blue 100 (0x64). Beyond 512 the last colour goes on.
  expectNear(pixel(sideways, at(200, 512)), 0xff9b0064, 4, "left part");
  expectNear(pixel(sideways, at(800, 512)), 0xff0000ff, 1, "extended past the stop");
  // A layer's fill takes the place of the image's colours where it is opaque.
  const QImage tinted = package.render(layerDocument("half.png", R"(, "fill": {"solid": "display-p3:0,0,0,0.5"})"));
  // Half-transparent black takes the place of the image's white; blended over it, the result would
  // be an opaque grey. The image covers units 256 to 768, so unit 200 stays transparent.
  expectNear(pixel(tinted, at(512, 512)), 0x80000000, 1, "tinted");
  EXPECT_EQ(pixel(tinted, at(200, 512)), 0u);
  EXPECT_EQ(pixel(package.render(root("[1]")), at(512, 512)), 0u) << "a fill that is not an object is ignored";
  EXPECT_EQ(pixel(package.render(R"({"groups": []})"), at(512, 512)), 0u) << "no fill: transparent";
}

TEST(Composer, ColourStrings) {
  struct Case {
    const char* text;
    std::optional<QRgb> colour;
  };
  // Once empty parts are dropped, a colour needs one space name and four numbers: "a:b:" brings a
  // part too many, "srgb:1,0,0" one too few. A blank, hexadecimal, nan, inf and 1e999, which
  // overflows, give none. Clamping makes 2, -1, 0.5 into 255, 0 and 128.
  const Case cases[] = {
      {"srgb:1,0,0,1", 0xffff0000},     {"extended-srgb:0,1,0,0.5", 0x8000ff00},
      {"gray::0,0,1,1", 0xff0000ff},                                      // empty parts are dropped
      {"srgb:1,0,0,1,", 0xffff0000},    {"srgb:2,-1,0.5,1", 0xffff0080},  // clamped
      {"srgb:1, 0,0,1", std::nullopt},  {"srgb:1,0,0", std::nullopt},
      {"srgb:1,0,0,1,1", std::nullopt}, {"1,0,0,1", std::nullopt},
      {"a:b:1,0,0,1", std::nullopt},    {"srgb:nan,0,0,1", std::nullopt},
      {"srgb:inf,0,0,1", std::nullopt}, {"srgb:1e999,0,0,1", std::nullopt},
      {"srgb:0x1,0,0,1", std::nullopt}, {"", std::nullopt},
  };
  for (const Case& c : cases) {
    const auto colour = Composer::color(c.text);
    // ASSERT ends the test on a mismatch, so c.colour is known to hold a value where it is
    // dereferenced below.
    ASSERT_EQ(colour.has_value(), c.colour.has_value()) << c.text;
    if (colour) {
      EXPECT_EQ(colour->rgba(), *c.colour) << c.text;
    }
  }
  // Display P3 is wider than sRGB: its red needs more red and less green in sRGB.
  const QColor p3 = *Composer::color("display-p3:0.8,0.4,0.4,1");
  EXPECT_GT(p3.redF(), 0.8);
  EXPECT_LT(p3.greenF(), 0.4);
}

TEST(Composer, DocumentsThatCannotBeRenderedFailWithTheComposerMessage) {
  const Package package;
  package.asset("page.txt", "not an image");
  // The file put into this folder is a real image, so "sub/inner.png" is refused for the folder in
  // its name and not for its content.
  QDir().mkpath(QString::fromStdString(package.path() + "/Assets/sub"));
  package.asset("sub/inner.png", pngData(filledImage(4, 4, 0xffffffff)));
  // The top level must be an object, "groups" an array of objects, and an image name a string. A
  // fill that is an object must yield a colour or a gradient, unlike the array "[1]" that is
  // merely ignored elsewhere, and a gradient with one valid stop left is not enough: "srgb:1,0,0"
  // lacks its alpha and does not count.
  const char* documents[] = {
      "[]",
      "{}",
      R"({"groups": {}})",
      R"({"groups": [1]})",
      R"({"groups": [{"layers": [{}]}]})",
      R"({"groups": [{"layers": [{"image-name": 7}]}]})",
      R"({"fill": {"solid": "srgb:1,0,0"}, "groups": []})",
      R"({"fill": {"linear-gradient": ["srgb:1,0,0,1", "srgb:1,0,0"]}, "groups": []})",
      R"({"fill": {"linear-gradient": ["srgb:1,0,0,1", 5]}, "groups": []})",
      R"({"fill": {}, "groups": []})",
  };
  for (const char* document : documents) expectComposerError(package, document, document);
  // A layer has to name a file lying directly in "Assets", so path steps, subfolders, an empty
  // name and a trailing slash after an existing file are refused alike.
  for (const char* name : {"../icon.json", "sub/inner.png", "missing.png", "page.txt", "", ".", "..", "full.png/"}) {
    expectComposerError(package, layerDocument(name), name);
  }
  expectComposerError(package, layerDocument("full.png", R"(, "fill": {"solid": "srgb:1,0"})"), "layer fill");
  // A NUL would cut the path short at "full.png".
  expectComposerError(package, layerDocument(R"(full.png\u0000.txt)"), "NUL in the name");
}

// Links and sizes a hostile document could use to read outside the package or to make
// the renderer allocate without bound.
TEST(Composer, HostilePackagesAreRefused) {
  namespace fs = std::filesystem;
  const Package package;
  // A valid image, so that a refusal cannot come from its content.
  testing::writeFile(package.outside("secret.png"), pngData(filledImage(8, 8, 0xffff0000)));
  fs::create_symlink(package.outside("secret.png"), package.path() + "/Assets/escape.png");
  expectComposerError(package, layerDocument("escape.png"), "a link out of Assets");
  // A link that stays inside Assets is fine.
  fs::create_symlink("full.png", package.path() + "/Assets/alias.png");
  EXPECT_EQ(pixel(package.render(layerDocument("alias.png")), at(512, 512)), 0xffffffffu);

  package.asset("huge.png", testing::pngDeclaring(100000, 100000));
  package.asset("huge.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="200000" height="200000"/>)");
  // The declared sizes come to 10,000 million and 40,000 million pixels, against a budget of
  // 33,554,432 for the whole document.
  expectComposerError(package, layerDocument("huge.png"), "huge PNG");
  expectComposerError(package, layerDocument("huge.svg"), "huge SVG");
  package.asset(
      "small.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><rect width="64" height="64" fill="#00f"/></svg>)");
  // An SVG of modest size is drawn, so "huge.svg" was refused for its size and not for its format.
  EXPECT_EQ(pixel(package.render(layerDocument("small.svg")), at(512, 512)), 0xff0000ffu);

  // "icon.json" leading out of the package.
  testing::writeFile(package.outside("other.json"), R"({"groups": []})");
  // The document written by the earlier renders must go first, because create_symlink throws when
  // the name is taken.
  fs::remove(package.path() + "/icon.json");
  fs::create_symlink(package.outside("other.json"), package.path() + "/icon.json");
  // The linked document is readable and valid, so its place alone causes the refusal. It is a
  // CustomIconError, whereas a link that cannot be resolved gives a FileError.
  EXPECT_THROW(Composer::render(package.path()), CustomIconError);

  // An "Assets" folder that is a link out of the package.
  const Package linked;
  fs::create_directory(linked.outside("elsewhere"));
  testing::writeFile(linked.outside("elsewhere/full.png"), pngData(filledImage(8, 8, 0xffffffff)));
  // The constructor has made a real "Assets" folder, which must be gone before a link can take its
  // name.
  fs::remove_all(linked.path() + "/Assets");
  fs::create_directory_symlink(linked.outside("elsewhere"), linked.path() + "/Assets");
  expectComposerError(linked, layerDocument("full.png"), "Assets as a link");
}

// An SVG layer is rendered by a reader that follows the document's own references: to a
// file outside the package, to a FIFO that never answers, to the SVG itself. Only what
// the document holds may be drawn.
TEST(Composer, SvgLayersDrawOnlyFromThemselves) {
  const Package package;
  // The files outside are red, or colour things red, while the SVGs themselves draw blue or green,
  // so red at the centre would show that an outside file was used.
  testing::writeFile(package.outside("secret.png"), pngData(filledImage(64, 64, 0xffff0000)));
  testing::writeFile(package.outside("style.css"), "rect { fill: #ff0000 }");
  // Opening a FIFO for reading blocks until a writer comes, so following this reference would hang
  // the test. ASSERT makes sure that the FIFO exists, since a missing file would test something
  // else.
  ASSERT_EQ(::mkfifo(package.outside("pipe").c_str(), 0600), 0);
  const std::string self = package.path() + "/Assets/layer.svg";
  // The body follows the blue rectangle and is painted over it. The prologue goes before the root
  // element, the place for a style sheet instruction or a DOCTYPE.
  const auto svg = [](const std::string& body, const std::string& prologue = "") {
    return prologue +
           R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="64" height="64">)" +
           R"(<rect id="r" width="64" height="64" fill="#0000ff"/>)" + body + "</svg>";
  };
  const auto image = [](const std::string& href, const char* attribute = "xlink:href") {
    return std::string(R"(<image width="64" height="64" )") + attribute + "=\"" + href + "\"/>";
  };
  const auto dataUri = [](const char* type, const QByteArray& bytes) {
    return std::string("data:") + type + ";base64," + bytes.toBase64().toStdString();
  };
  // Used twice: as the layer itself and embedded as a data URI, so the check has to look into
  // nested SVGs as well.
  const std::string reaching = svg(image(package.outside("secret.png")));
  const QByteArray green = pngData(filledImage(64, 64, 0xff00ff00));
  struct Case {
    const char* what;
    std::string svg;
    std::optional<QRgb> centre;  // none: refused
  };
  // The last two cases are accepted: references by "#" stay inside the document and keep the
  // centre blue, and the embedded PNG covers it with green. In the others the whole document must
  // be refused; skipping the reference and drawing the blue rectangle would not pass.
  const Case cases[] = {
      {"a PNG outside the package", reaching, std::nullopt},
      {"a FIFO", svg(image(package.outside("pipe"))), std::nullopt},
      {"the SVG itself", svg(image(self)), std::nullopt},
      {"itself by a relative name", svg(image("layer.svg")), std::nullopt},
      {"a file URL", svg(image("file://" + package.outside("secret.png"))), std::nullopt},
      {"a plain href", svg(image(package.outside("secret.png"), "href")), std::nullopt},
      {"an embedded SVG reaching out", svg(image(dataUri("image/svg+xml", QByteArray::fromStdString(reaching)))),
       std::nullopt},
      {"a linked style sheet",
       svg("", "<?xml-stylesheet type=\"text/css\" href=\"" + package.outside("style.css") + "\"?>"), std::nullopt},
      {"an imported style sheet", svg("<style>@import url(" + package.outside("style.css") + ");</style>"),
       std::nullopt},
      {"an external entity",
       svg("<text>&x;</text>", "<!DOCTYPE svg [<!ENTITY x SYSTEM \"" + package.outside("secret.png") + "\">]>"),
       std::nullopt},
      {"not well-formed", svg("<g>"), std::nullopt},
      {"its own elements",
       svg(R"svg(<linearGradient id="g"><stop stop-color="#00f"/></linearGradient><use xlink:href="#r"/><rect width="8" height="8" fill="url(#g)"/>)svg"),
       0xff0000ff},
      {"an embedded PNG", svg(image(dataUri("image/png", green))), 0xff00ff00},
  };
  // Each case overwrites the same "layer.svg", the name that the two references to itself rely on.
  for (const Case& c : cases) {
    package.asset("layer.svg", QByteArray::fromStdString(c.svg));
    if (c.centre) {
      EXPECT_EQ(pixel(package.render(layerDocument("layer.svg")), at(512, 512)), *c.centre) << c.what;
    } else {
      expectComposerError(package, layerDocument("layer.svg"), c.what);
    }
  }
}

// Every layer naming one image costs one decoding of it; a document whose distinct
// images decode to more than its budget is refused before it takes the memory.
TEST(Composer, ImagesAreDecodedOnceWithinTheDocumentsBudget) {
  const Package package;
  // 4096 by 2048 pixels: a quarter of the budget.
  const QByteArray quarter =
      R"(<svg xmlns="http://www.w3.org/2000/svg" width="4096" height="2048"><rect width="4096" height="2048" fill="#00f"/></svg>)";
  // One image has 4096 × 2048 = 8,388,608 pixels and four have 33,554,432. The cases below rest on
  // this ratio, so a changed budget stops the build here.
  static_assert(Composer::maxDecodedPixels == qint64{4} * 4096 * 2048);
  // Each layer is appended with a trailing comma, and the last comma is then overwritten by the
  // closing bracket. The list must not be empty, or the opening bracket would be overwritten
  // instead. Scaling is about the centre, so the pixel read stays covered.
  const auto layers = [](const std::vector<std::string>& names) {
    std::string json = R"({"groups": [{"layers": [)";
    for (const std::string& name : names) json += R"({"image-name": ")" + name + R"(", "position": {"scale": 0.1}},)";
    json.back() = ']';
    return json + "}]}";
  };
  // Counted once per layer, 16 quarters would be four times the budget; counted once per image,
  // they are a quarter of it.
  std::vector<std::string> repeated(16, "0.svg"), distinct;
  for (int i = 0; i < 5; ++i) {
    package.asset(std::to_string(i) + ".svg", quarter);
    distinct.push_back(std::to_string(i) + ".svg");
  }
  EXPECT_EQ(pixel(package.render(layers(repeated)), at(512, 512)), 0xff0000ffu) << "one image named by 16 layers";
  // Leaves "0.svg" to "3.svg", which reach the budget exactly: the limit itself is still allowed.
  distinct.pop_back();
  EXPECT_EQ(pixel(package.render(layers(distinct)), at(512, 512)), 0xff0000ffu) << "four images fill the budget";
  distinct.push_back("4.svg");
  // The fifth image brings the sum to 41,943,040 pixels.
  expectComposerError(package, layers(distinct), "five images pass it");

  // The images an SVG embeds count too.
  package.asset(
      "embeds.svg",
      R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="8" height="8"><image width="8" height="8" xlink:href="data:image/png;base64,)" +
          testing::pngDeclaring(6000, 6000).toBase64() + R"("/></svg>)");
  // The SVG is 8 by 8, but the PNG inside it declares 6000 × 6000 = 36,000,000 pixels, more than
  // the budget.
  expectComposerError(package, layerDocument("embeds.svg"), "an embedded image past the budget");
}

// A layer image is turned upright as its eXIf chunk says before it is placed.
TEST(Composer, LayerImagesAreTurnedUpright) {
  const Package package;
  package.asset("tall.png",
                testing::pngWithExif(filledImage(256, 1024, 0xffffffff), testing::exifOrientation(6, true)));
  // Orientation 6 is a quarter turn, so the image becomes 1024 by 256 and covers units 384 to 640
  // vertically. The point (512, 100) lies inside the image as stored but outside the turned one.
  const QImage image = package.render(layerDocument("tall.png"));
  EXPECT_EQ(pixel(image, at(100, 512)), 0xffffffffu) << "now wide";
  EXPECT_EQ(pixel(image, at(512, 100)), 0u) << "no longer tall";
}

// Failures of reading and parsing keep their own types instead of becoming a CustomIconError. The
// steps share one package and each changes "icon.json" in turn, so their order matters.
TEST(Composer, ReadingAndParsingErrorsPassThrough) {
  namespace fs = std::filesystem;
  const Package package;
  EXPECT_THROW(Composer::render(package.path()), FileError) << "no icon.json";
  package.document("{\"groups\": [");
  EXPECT_THROW(Composer::render(package.path()), JsonError);
  package.document("{\"groups\": []}" + std::string(Composer::maxDocumentBytes, ' '));
  // The text is a valid document of 14 bytes followed by 262,144 blanks, so its size alone can
  // make it fail.
  EXPECT_THROW(Composer::render(package.path()), FileError) << "too large";
  fs::remove(package.path() + "/icon.json");
  fs::create_symlink("icon.json", package.path() + "/icon.json");
  EXPECT_THROW(Composer::render(package.path()), FileError) << "a link to itself";
  // This removes the link itself and not its target, which frees the name for the folder.
  fs::remove(package.path() + "/icon.json");
  fs::create_directory(package.path() + "/icon.json");
  EXPECT_THROW(Composer::render(package.path()), FileError) << "a folder";
  EXPECT_THROW(Composer::render(package.outside("Missing.icon")), FileError);
}

}  // namespace
}  // namespace kd
