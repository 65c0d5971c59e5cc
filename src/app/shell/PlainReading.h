#pragma once

#include <QElapsedTimer>

#include "app/shell/OpenReading.h"

namespace dravin {

class Defaults;

// A reading shown as plain text: its title and each section's heading and
// paragraphs, at the learner's text size ("v2.reader.size", steps 1 to 7,
// 3 by default). It keeps the time the text was on screen; there is no
// section flow or in-place lookup in it.
class PlainReading : public OpenReading {
  Q_OBJECT

 public:

  PlainReading(store::Ref<StoredReading> reading, const Defaults& defaults, QObject* parent = nullptr);

  store::Ref<StoredReading> reading() const override { return reading_; }
  void setVisible(bool visible) override;
  void endSection() override;
  QWidget* makeView(QWidget* parent) override;

  // Milliseconds the text was on screen in the current section.
  qint64 dwellMs() const;

 private:
  store::Ref<StoredReading> reading_;
  const Defaults& defaults_;
  QElapsedTimer visibleSince_;
  qint64 dwellMs_ = 0;
};

}  // namespace dravin
