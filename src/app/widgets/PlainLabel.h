#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace dravin {

// A label of text from outside (selections, translations, meanings, titles):
// plain text, never read as markup, wrapping, in `colour`.
QLabel* plainLabel(const QString& text, const QFont& font, const QColor& colour, QWidget* parent);

// A saved sentence as it is shown on its own: the sentence in bold and,
// below it, its translation when it has one. Compact on the card, full on
// the larger pages.
class SentenceEntry : public QWidget {
  Q_OBJECT

 public:
  // The type sizes of the two texts, in logical pixels.
  struct Sizes {
    qreal text;
    qreal translation;
  };
  static Sizes sizes(bool compact);

  SentenceEntry(const QString& text, const std::optional<QString>& translation, bool compact,
                QWidget* parent = nullptr);

  QLabel* text() const { return text_; }
  QLabel* translation() const { return translation_; }

 private:
  QLabel* text_;
  QLabel* translation_ = nullptr;
};

}  // namespace dravin
