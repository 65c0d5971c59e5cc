#include "app/shell/PlainReading.h"

#include <QTextBrowser>

#include <algorithm>

#include "platform/defaults/Defaults.h"
#include "platform/logging/Log.h"

namespace dravin {

PlainReading::PlainReading(store::Ref<StoredReading> reading, const Defaults& defaults, QObject* parent)
    : OpenReading(parent), reading_(std::move(reading)), defaults_(defaults) {
  reading_->lastOpenedAt = QDateTime::currentDateTimeUtc();
}

void PlainReading::setVisible(bool visible) {
  if (visible) {
    if (!visibleSince_.isValid()) visibleSince_.start();
  } else if (visibleSince_.isValid()) {
    dwellMs_ += visibleSince_.elapsed();
    visibleSince_.invalidate();
  }
}

qint64 PlainReading::dwellMs() const { return dwellMs_ + (visibleSince_.isValid() ? visibleSince_.elapsed() : 0); }

void PlainReading::endSection() {
  setVisible(false);
  qCDebug(lcApp, "reader: section %d on screen %lld ms", reading_->sectionIndex, static_cast<long long>(dwellMs_));
  dwellMs_ = 0;
}

QString PlainReading::text(const StoredReading& reading) {
  QStringList lines{reading.title, QString()};
  for (const StoredSection& section : reading.sections) {
    if (section.heading) lines << *section.heading << QString();
    for (const QString& paragraph : section.paragraphs) lines << paragraph << QString();
  }
  return lines.join(QLatin1Char('\n')).trimmed();
}

QWidget* PlainReading::makeView(QWidget* parent) {
  auto* view = new QTextBrowser(parent);
  view->setObjectName(QStringLiteral("readerText"));
  const int step = static_cast<int>(std::clamp<qint64>(defaults_.integer(QString::fromLatin1(kSizeKey)).value_or(3), 1, 7));
  QFont font = view->font();
  font.setPointSizeF(font.pointSizeF() + 2 * (step - 3));
  view->setFont(font);
  view->setPlainText(text(*reading_));
  view->document()->setDocumentMargin(32);
  return view;
}

}  // namespace dravin
