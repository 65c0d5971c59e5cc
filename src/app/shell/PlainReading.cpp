/*
 * Renders a whole reading as escaped HTML in one text browser and adds up how long it was on
 * screen. The total is split in two: dwellMs_ holds the finished intervals and visibleSince_ runs
 * only while the text is visible, so dwellMs() has to add both.
 */
#include "app/shell/PlainReading.h"

#include <QTextBrowser>

#include <algorithm>

#include "platform/defaults/Defaults.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

PlainReading::PlainReading(store::Ref<StoredReading> reading, const Defaults& defaults, QObject* parent)
    : OpenReading(parent), reading_(std::move(reading)), defaults_(defaults) {
  reading_.edit()->lastOpenedAt = QDateTime::currentDateTimeUtc();
}

void PlainReading::setVisible(bool visible) {
  if (visible) {
    // A repeated true leaves the running clock alone; restarting it would lose the time already
    // passed.
    if (!visibleSince_.isValid()) visibleSince_.start();
  } else if (visibleSince_.isValid()) {
    dwellMs_ += visibleSince_.elapsed();
    visibleSince_.invalidate();
  }
}

qint64 PlainReading::dwellMs() const { return dwellMs_ + (visibleSince_.isValid() ? visibleSince_.elapsed() : 0); }

void PlainReading::endSection() {
  // Hiding first moves the running interval into dwellMs_, so the logged figure is complete before
  // the reset.
  setVisible(false);
  qCDebug(lcApp, "reader: section %d on screen %lld ms", reading_->sectionIndex, static_cast<long long>(dwellMs_));
  dwellMs_ = 0;
}

QWidget* PlainReading::makeView(QWidget* parent) {
  auto* view = new QTextBrowser(parent);
  view->setObjectName(QStringLiteral("readerText"));
  // Stored values outside 1 to 7 are clamped. Each step is two points: step 1 is 2 below the
  // view's own font, step 2 equals it and step 7 is 10 above.
  const int step = static_cast<int>(std::clamp<qint64>(defaults_.value(DefaultsKeys::readerSize), 1, 7));
  QFont font = view->font();
  // Step 3, the default, reads a little larger than the interface.
  font.setPointSizeF(font.pointSizeF() + 2 * (step - 2));
  view->setFont(font);
  // The title and headings set apart; every text escaped, never markup.
  QString html = QStringLiteral("<h1>%1</h1>").arg(reading_->title.toHtmlEscaped());
  for (const StoredSection& section : reading_->sections) {
    if (section.heading) html += QStringLiteral("<h2>%1</h2>").arg(section.heading->toHtmlEscaped());
    for (const QString& paragraph : section.paragraphs) {
      html += QStringLiteral("<p style=\"line-height:140%\">%1</p>").arg(paragraph.toHtmlEscaped());
    }
  }
  view->setHtml(html);
  view->document()->setDocumentMargin(32);
  return view;
}

}  // namespace dravin
