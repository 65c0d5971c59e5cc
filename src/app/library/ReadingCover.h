#pragma once

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

#include "core/notebook/FileType.h"
#include "core/reading/ReadingSeries.h"
#include "platform/store/Record.h"

namespace dravin {

class CoverImages;
class StoredReading;

// The icon of a reading's kind: a document's file type (PDF when it has
// none), pasted text, a video, or a page of news for anything else, drawn
// in one colour inside a square of `size`.
namespace KindMark {
// The picture or symbol a kind is drawn with ("IconEPUB", "play.rectangle.fill").
QString nameOf(const QString& kindRaw, std::optional<FileType> fileType);
void paint(QPainter& painter, const QRectF& box, const QString& kindRaw, std::optional<FileType> fileType,
           const QColor& colour);
}  // namespace KindMark

// A cover's tint colour.
QColor tintColour(CoverTint::Tint tint);

// The cover of a reading, filling the widget: the picture at its cover
// address once loaded (the track's grey while it loads), else the tinted
// paper, a gradient of the title's tint from 92 % to full, with the kind
// mark in white at 90 % when `symbol`. Hidden from accessibility.
class ReadingCover : public QWidget {
  Q_OBJECT

 public:
  ReadingCover(store::Ref<StoredReading> reading, bool symbol, qreal markSize, CoverImages* images,
               QWidget* parent = nullptr);

  // Corners cut round to `radius` (none by default).
  void setRadius(qreal radius);

  enum class Phase { Paper, Loading, Loaded };
  Phase phase() const { return phase_; }

  // Draws a cover of `reading` into `box`: the picture when given, else
  // the paper (with the mark when `symbol`).
  static void paint(QPainter& painter, const QRectF& box, const StoredReading& reading, bool symbol, qreal markSize,
                    const std::optional<QImage>& picture);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  store::Ref<StoredReading> reading_;
  bool symbol_;
  qreal markSize_;
  qreal radius_ = 0;
  Phase phase_ = Phase::Paper;
  QImage picture_;
};

}  // namespace dravin
