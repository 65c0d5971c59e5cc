#pragma once

#include <QAbstractButton>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/notebook/Kind.h"
#include "core/source/Source.h"

class QLabel;
class QMessageBox;
class QScrollArea;
class QVBoxLayout;

namespace dravin {

class Defaults;
class SiteIcon;

// Opens an address with the desktop's handler for it (tests write it down).
using OpenAddress = std::function<void(const QUrl&)>;

// The note over an empty list: a title and a line of text, centred.
class EmptyNote : public QWidget {
  Q_OBJECT

 public:
  EmptyNote(const QString& title, const QString& text, QWidget* parent = nullptr);

  void setTexts(const QString& title, const QString& text);
  QLabel* title() const { return title_; }
  QLabel* text() const { return text_; }

 private:
  QLabel* title_;
  QLabel* text_;
};

// An empty state with an illustration: the picture in 150 × 120, a title
// and a text of at most 360 px, centred in the room offered.
class EmptyArt : public QWidget {
  Q_OBJECT

 public:
  EmptyArt(const QString& art, const QString& title, const QString& text, QWidget* parent = nullptr);

  void setText(const QString& text);
  QLabel* title() const { return title_; }
  QLabel* text() const { return text_; }

 private:
  QLabel* title_;
  QLabel* text_;
};

// The small capsule naming a text's kind, in purple.
class KindChip : public QWidget {
  Q_OBJECT

 public:
  explicit KindChip(Kind kind, QWidget* parent = nullptr);

  QString label() const { return label_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }
  // The chip drawn at `at` (lists draw it in their rows); its width.
  static qreal paint(QPainter& painter, const QPointF& at, Kind kind);
  static QSizeF size(Kind kind);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  Kind kind_;
  QString label_;
};

// A titled section of a detail page: the title in small capitals above its
// content, 10 px apart.
class DetailSection : public QWidget {
  Q_OBJECT

 public:
  DetailSection(const QString& title, QWidget* content, QWidget* parent = nullptr);

  QWidget* content() const { return content_; }

 private:
  QWidget* content_;
};

// Where a text was read, as a card that opens it: the source's badge, its
// title (two lines at most) and address, and an arrow when there is
// something to open. The card opens only a safe link (`sourceLink`: web
// pages over http or https, a local document that is neither a program nor
// a desktop entry), checked again on each click; any other source gives
// the disabled card without an arrow and with an empty tooltip.
class SourceCard : public QAbstractButton {
  Q_OBJECT

 public:
  SourceCard(Source source, SiteIcon& sites, OpenAddress open, QWidget* parent = nullptr);

  const Source& source() const { return source_; }
  std::optional<QUrl> link() const { return link_; }
  // The second line: the web address, else the document's path, else the
  // application's name, else nothing.
  QString detailLine() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void openLink();
  QRectF titleRect(qreal width) const;

  Source source_;
  SiteIcon& sites_;
  OpenAddress open_;
  std::optional<QUrl> link_;
  QIcon appIcon_;
};

// Makes `area` one of the library's own pages (Home, Reading): white,
// scrolling up and down with thin bars and the developer scroll hook, its
// content a column at most 1040 px wide with 36 around it, centred in the
// page. Returns the column, its items `spacing` apart.
QVBoxLayout* pageColumn(QScrollArea* area, const Defaults& defaults, int spacing);

// Asks before a deletion, without a loop of its own (the notebook may
// change meanwhile): a window-modal question with the title, the message,
// "Delete" and Cancel (the default). `confirmed` runs only after "Delete".
QMessageBox* askToDelete(QWidget* parent, const QString& title, const QString& message,
                         std::function<void()> confirmed);

// A page a later version of the application fills: its title and one line.
class PagePlaceholder : public QWidget {
  Q_OBJECT

 public:
  explicit PagePlaceholder(const QString& title, QWidget* parent = nullptr);

  static QString line();
};

}  // namespace dravin
