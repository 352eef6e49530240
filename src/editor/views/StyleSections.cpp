/*
 * Builds the inspector's artwork, colour and emblem sections and keeps them in step with the
 * selected item's style. Controls do not hold the style themselves: a change takes a fresh copy
 * from the model, alters the fields concerned and hands the whole style back through setStyle. In
 * the other direction, the constructors register onRefresh and showWhile callbacks that read the
 * model again, and the two refresh overrides update their own widgets before calling the base.
 * File imports go through the shared import object instead.
 */
#include "editor/views/StyleSections.h"

#include "artwork/controls/ArtworkChoiceButton.h"
#include "artwork/controls/CustomArtworkGlyph.h"
#include "artwork/controls/IconLibraryGlyph.h"
#include "artwork/controls/OriginalArtworkGlyph.h"
#include "artwork/controls/PaintPicker.h"
#include "artwork/controls/StudioGlyph.h"
#include "artwork/controls/TreatmentControls.h"
#include "editor/ArtworkImport.h"
#include "editor/InspectorChoices.h"
#include "editor/InspectorSections.h"
#include "editor/StyleChoices.h"
#include "editor/views/EmojiEmblemPicker.h"
#include "editor/views/IconPositionPicker.h"
#include "editor/views/InspectorBindings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kd {

namespace {

// Names the original artwork by its owner, the app's id or else the product, plus its title.
// Either one changing gives a different key, which refresh hands to the glyph.
QString originalKey(const InspectorModel& model) {
  const std::optional<LocalApp> app = model.localApp();
  const QString owner =
      app ? app->id.toString(QUuid::WithoutBraces) : QString::fromUtf8(rawValue(model.product()).data());
  return owner + QString::fromStdString(originalArtworkTitle(app));
}

}  // namespace

ArtworkSection::ArtworkSection(InspectorModel& model, ArtworkImport& import,
                               std::function<void(QWidget*, const ArtworkContribution&)> contribute,
                               std::function<void(QWidget*, const LibraryBrowse&)> library, QWidget* parent)
    : SectionBody(parent), model_(model), import_(import) {
  glyph_ = new OriginalArtworkGlyph(originalKey(model_), [this]() -> std::optional<QImage> {
    QImage image = model_.originalArtwork();
    // The model reports missing artwork as a null image; the glyph expects no value instead.
    if (image.isNull()) return std::nullopt;
    return image;
  });
  original_ = new ArtworkChoiceButton(
      "Original", false,
      [this] {
        Style style = model_.style();
        // Only the source changes. The custom icon stays in the style, which is what lets
        // chooseCustom bring it back without asking for a file.
        style.artworkSource = ArtworkSource::original;
        model_.setStyle(style);
      },
      glyph_);
  custom_ = new ArtworkChoiceButton(
      "Custom", false, [this] { chooseCustom(); }, new CustomArtworkGlyph);
  if (library) {
    // The button's action takes ownership of the callback, since the constructor's parameter is
    // gone by the time of a click.
    library_ = new ArtworkChoiceButton(
        "Icon Library", false, [this, open = std::move(library)] { browseLibrary(open); }, new IconLibraryGlyph);
    addWide(tileRow({original_, custom_, library_}, 5));
  } else {
    addWide(tileRow({original_, custom_}, 5));
  }
  QLabel* file = caption({});
  // A file name may contain characters that look like markup; plain text shows them as they are.
  file->setTextFormat(Qt::PlainText);
  addWide(file);
  onRefresh([this, file] {
    const Style style = model_.style();
    // Library icons are stored with the custom source too, so this line also names them. An icon
    // without a name reads "Custom file".
    file->setVisible(style.source() == ArtworkSource::custom);
    file->setText(QString::fromStdString(style.customIconName.value_or("Custom file")));
  });
  if (contribute) {
    contribute_ = new QPushButton("Contribute this icon…", this);
    addWide(contribute_);
    connect(contribute_, &QPushButton::clicked, this, [this, contribute = std::move(contribute)] {
      const Style style = model_.style();
      // The icon is tested again at the click because the code below dereferences it.
      if (!style.customIcon) return;
      contribute(window(), {*style.customIcon, libraryTags(model_.localApp(), model_.product(), model_.productName()),
                            contributionName(style)});
    });
    onRefresh([this] {
      const Style style = model_.style();
      // Library icons are the library's already; only the user's own artwork is offered.
      contribute_->setVisible(style.source() == ArtworkSource::custom && style.customIcon && !style.libraryID);
    });
  }
  connect(&import_, &ArtworkImport::importingChanged, this, [this](bool running) { custom_->setEnabled(!running); });
  // The signal reports later changes only, so an import already running when the section is built
  // has to be read here.
  custom_->setEnabled(!import_.importing());
}

void ArtworkSection::refresh() {
  const Style style = model_.style();
  const std::optional<LocalApp> app = model_.localApp();
  original_->setText(QString::fromStdString(originalArtworkTitle(app)));
  original_->setActive(style.source() == ArtworkSource::original);
  // The source alone cannot tell a user's file from a library icon, as both count as custom;
  // artworkChoice settles which of the two buttons lights up.
  custom_->setActive(artworkChoice(app, style) == "Custom");
  if (library_) library_->setActive(artworkChoice(app, style) == "Icon Library");
  glyph_->setKey(originalKey(model_));
  SectionBody::refresh();
}

void ArtworkSection::chooseCustom() {
  Style style = model_.style();
  // Returns to a kept file only when the original is showing and the kept icon is the user's own.
  // With custom already active, with a library icon kept or with nothing kept, the click opens the
  // file chooser.
  if (style.source() == ArtworkSource::original && !style.libraryID && style.customIcon) {
    style.artworkSource = ArtworkSource::custom;
    model_.setStyle(style);
    return;
  }
  import_.chooseBaseIcon();
}

void ArtworkSection::browseLibrary(const std::function<void(QWidget*, const LibraryBrowse&)>& open) {
  const std::optional<LocalApp> app = model_.localApp();
  const std::string name = app ? app->name() : std::string(rawValue(model_.product()));
  open(window(), {name, libraryTags(app, model_.product(), model_.productName()),
                  [this](const std::string& id, const std::string& iconName, const QByteArray& png) {
                    Style style = model_.style();
                    style.customIcon = png;
                    style.customIconName = iconName;
                    // The id marks the icon as the library's: it hides the contribute button and
                    // stops chooseCustom from restoring it as the user's file. It is written in
                    // the same setStyle as the picture and name, so the model does not hold a
                    // mixed state.
                    style.libraryID = id;
                    style.artworkSource = ArtworkSource::custom;
                    model_.setStyle(style);
                  }});
}

ColorSection::ColorSection(InspectorModel& model, QWidget* parent)
    : SectionBody(parent), model_(model), panelHost_(new QWidget(this)) {
  auto* host = new QVBoxLayout(panelHost_);
  host->setContentsMargins(0, 0, 0, 0);
  // The host is added before the tint controls and stays put, so a rebuilt panel returns to the
  // same place above them.
  addWide(panelHost_);

  auto* tint = new QWidget(this);
  auto* stack = new QVBoxLayout(tint);
  stack->setContentsMargins(0, 0, 0, 0);
  stack->setSpacing(8);
  auto* paint = new PaintPicker("Artwork tint",
                                derivedBinding<AnimationTint>(
                                    model_, [](const Style& style) { return style.selectedTint(); },
                                    [](Style& style, const AnimationTint& value) { style.artworkTint = value; }),
                                true, tint);
  stack->addWidget(paint);
  Binding<ArtworkBlend> blend{
      [this] { return model_.style().artworkBlend.value_or(ArtworkBlend::normal); },
      [this](const ArtworkBlend& mode) { model_.setStyle(chooseArtworkBlend(model_.style(), mode)); }};
  auto* blendRow = new QHBoxLayout;
  auto* blendTitle = new QLabel("Blend mode", tint);
  blendRow->addWidget(blendTitle);
  QComboBox* blendPicker = picker("Blend mode", rawEntries<ArtworkBlend>(), blend);
  blendTitle->setBuddy(blendPicker);
  blendRow->addWidget(blendPicker, 1);
  stack->addLayout(blendRow);
  addWide(tint);
  onRefresh([this, tint, paint] {
    const bool tinting = model_.style().currentTreatment().mode == ArtworkColorMode::tint;
    tint->setVisible(tinting);
    // The paint picker is refreshed only while tinting; switching to tint brings it up to date as
    // it appears.
    if (tinting) paint->refresh();
  });
}

ColorSection::PanelKey ColorSection::panelKey() const {
  const Style style = model_.style();
  const std::optional<LocalApp> app = model_.localApp();
  // Gathers what calls for new treatment controls: the selection, the artwork source and icon, the
  // title and an app's own face settings. The treatment is left out on purpose, since including it
  // would destroy the controls in the middle of a drag on one of them.
  PanelKey key{model_.selection(), style.source(), style.customIcon, {}, originalArtworkTitle(app), {}, {}};
  if (app) {
    key.face = app->finderFace;
    key.messages = app->messages;
    key.compass = app->safariCompass;
  }
  return key;
}

void ColorSection::rebuildPanel() {
  // Deleting a widget also removes it from its parent's layout, so the host does not collect old
  // panels.
  delete treatment_;
  // A local app has no product, so the controls receive none for it.
  const std::optional<Product> product = model_.localApp() ? std::nullopt : std::optional(model_.product());
  treatment_ = new TreatmentControls(
      derivedBinding<ArtworkTreatment>(
          model_, [](const Style& style) { return style.currentTreatment(); },
          [](Style& style, const ArtworkTreatment& value) { style.setCurrentTreatment(value); }),
      model_.style(), product, [this] { return model_.treatmentSource(); }, panelHost_);
  panelHost_->layout()->addWidget(treatment_);
}

void ColorSection::refresh() {
  const PanelKey key = panelKey();
  if (key_ != key) {
    key_ = key;
    rebuildPanel();
  } else {
    // A rebuilt panel already got the style through its constructor; only a kept one needs it
    // passed on.
    treatment_->setStyle(model_.style());
  }
  SectionBody::refresh();
}

EmblemSection::EmblemSection(InspectorModel& model, ArtworkImport& import, QWidget* parent)
    : SectionBody(parent), model_(model) {
  auto* thumbnail = new QLabel(this);
  thumbnail->setFixedSize(30, 30);
  thumbnail->setAlignment(Qt::AlignCenter);
  image_ = new ArtworkChoiceButton(
      "Image…", false, [&import] { import.importMark(); }, new StudioGlyph(ControlSymbol::photoFill, false));
  emoji_ = new ArtworkChoiceButton(
      "Emoji…", false,
      [this] {
        // The picker is created on the first click and then hidden and shown again, not rebuilt.
        if (popover_ == nullptr) {
          popover_ = new EmojiEmblemPicker(
              [this](const QByteArray& png) {
                Style style = model_.style();
                style.emblem = png;
                model_.setStyle(style);
                model_.setNote({});
                popover_->hide();
              },
              this);
          popover_->setWindowFlags(Qt::Popup);
        }
        // A popup is a window of its own, so the point below the button must be given in screen
        // coordinates.
        popover_->move(emoji_->mapToGlobal(QPoint(0, emoji_->height())));
        popover_->show();
      },
      new StudioGlyph(ControlSymbol::smileFill, false));
  auto* remove = new QPushButton("Remove", this);
  connect(remove, &QPushButton::clicked, this, [this] {
    Style style = model_.style();
    // Shadow, size and placement stay in the style; their rows are merely hidden, and a new emblem
    // takes those settings up again.
    style.emblem.reset();
    model_.setStyle(style);
  });
  addWide(tileRow({thumbnail, image_, emoji_, remove}, 6));
  onRefresh([this, thumbnail, remove] {
    const Style style = model_.style();
    remove->setVisible(style.emblem.has_value());
    QImage picture;
    // Bytes that cannot be decoded give a null image. The thumbnail then hides while Remove stays,
    // so such an emblem can still be taken off.
    if (style.emblem) picture = QImage::fromData(*style.emblem);
    thumbnail->setVisible(!picture.isNull());
    if (!picture.isNull()) {
      // The proportions are kept: a 60 by 30 picture becomes 30 by 15, centred in the label.
      thumbnail->setPixmap(QPixmap::fromImage(picture.scaled(30, 30, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    }
  });

  const auto hasEmblem = [this] { return model_.style().emblem.has_value(); };
  QComboBox* shadow = picker("Emblem shadow", rawEntries<EmblemShadow>(),
                             optionalBinding(model_, &Style::emblemShadow, EmblemShadow::none));
  QLabel* shadowLabel = addRow("Shadow", shadow);
  showWhile({shadowLabel, shadow}, hasEmblem);
  QSlider* opacity = slider(optionalBinding(model_, &Style::shadowOpacity, 0.55), 0, 1, "Shadow opacity");
  QLabel* opacityLabel = addRow("Opacity", opacity);
  // An unset shadow counts as none, so the opacity row needs both an emblem and a chosen shadow.
  showWhile({opacityLabel, opacity}, [this, hasEmblem] {
    return hasEmblem() && model_.style().emblemShadow.value_or(EmblemShadow::none) != EmblemShadow::none;
  });
  Binding<std::string> corner{
      [this] { return model_.style().emblemCorner; },
      [this](const std::string& name) { model_.setStyle(chooseEmblemCorner(model_.style(), name)); }};
  auto* placement = new IconPositionPicker("Emblem position", corner, true, [this] {
    const Style style = model_.style();
    // Both coordinates must be set for this to hold; one alone does not count as a position.
    return style.emblemX.has_value() && style.emblemY.has_value();
  });
  onRefresh([placement] { placement->refresh(); });
  QLabel* placementLabel = addRow("Placement", placement);
  showWhile({placementLabel, placement}, hasEmblem);
  QComboBox* size = sizeStops("Emblem size", binding(model_, &Style::emblemSize), kEmblemSizes);
  QLabel* sizeLabel = addRow("Emblem size", size);
  showWhile({sizeLabel, size}, hasEmblem);
}

}  // namespace kd
