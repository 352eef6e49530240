// The Safari compass as pictures: the plate (case, dial, finish, marks, pips and download
// gauge), the needle at rest, the Water set's cork, the needle drawn turned about its
// spindle, and the finished still with its PNG. Pictures come from the artwork sets in
// the resources or are drawn over the bundled juice compass. Main thread; the shared
// pictures are made once, safely from any thread.
#pragma once

#include "live/browsers/records/SafariCompass.h"
#include "live/browsers/render/SafariCanvas.h"
#include "live/browsers/render/SafariSystemLayers.h"

#include <QByteArray>
#include <QImage>
#include <QPainterPath>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kd::safari {

// One pip of the procedural dial: turned `degrees` counter-clockwise from the top.
struct Pip {
  double degrees = 0;
  double halfWidth = 0;
  double tip = 0;  // distance of its point from the centre
  bool large = false;
  bool operator==(const Pip&) const = default;
};
// The pips of a dial asking for `count` (drawn clamped to 4…64).
std::vector<Pip> pipsFor(std::int64_t count);

// The 128 × 128 fixed noise the fine-grain finish lays over the dial.
const QImage& grain();
// An artwork picture by key ("classic-case", "water-cork", …); null when missing.
const QImage& archiveImage(SafariArchive archive, std::string_view part);
// The whole juice compass the procedural looks are drawn over; null when missing.
const QImage& juiceSource();

// Where the installed Safari icon comes from (1024 px); set once, before the first
// drawing asks for it. Unset or empty: the Original look has no picture.
void setInstalledIconSource(std::function<QImage()> source);
// The installed icon, and its split into dial and needle; read once per process.
const QImage& installedIcon();
const std::optional<SafariSystemLayers>& systemLayers();

// The plate; `progress` (0…1) is the download gauge, absent when nothing downloads;
// `separateCork` asks a Water plate for the empty bowl.
Layer plate(const SafariCompass& compass, std::optional<double> progress, bool separateCork);
// The needle at rest.
Layer pointer(const SafariCompass& compass);
// The cork floating in a Water bowl, for a compass on `archive`; none without its picture.
std::optional<Layer> cork(SafariArchive archive);

// Draws `needle` into `rect` (device pixels) turned `degrees` counter-clockwise about the
// compass's spindle, with a drop shadow unless `shadowed` (the picture has its own) or the
// needle never casts one (system artwork, the GPS set).
void drawPointer(QPainter& painter, const SafariCompass& compass, const QImage& needle, const QRectF& rect,
                 double degrees, bool shadowed);
// Whether the compass's needle is drawn with a drop shadow at all.
bool castsShadow(const SafariCompass& compass);
// Strokes a gauge arc in the compass's progress colour over a darker edge.
void strokeProgress(QPainter& painter, const SafariCompass& compass, const QPainterPath& path, double width);
// The arc of a gauge about `centre` from the top, clockwise through `progress` of a turn.
QPainterPath gaugeArc(QPointF centre, double radius, double progress);

// The finished compass at rest, `side` pixels square; null when there is nothing to show.
QImage still(const SafariCompass& compass, int side = 512);
// The PNG of the 512-pixel still, cached by the compass's JSON; empty when there is none.
QByteArray appearanceData(const SafariCompass& compass);
// How many stills the PNG cache made: lets a caller see a cache hit.
std::uint64_t appearanceRenders();

}  // namespace kd::safari
