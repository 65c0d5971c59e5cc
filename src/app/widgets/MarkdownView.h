#pragma once

#include <QColor>
#include <QFont>
#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QLabel;
class QAbstractButton;

namespace dravin {

// The text view of Markdown that came from outside (an answer, feedback, a
// reflection, the story), read by `markdown::parse`: no image is ever
// loaded or drawn (none reaches the document, the document's every resource
// is nothing and an image object draws nothing), the text is bounded before
// it is laid out, and a link opens only after its address was shown: a
// click shows the address with an "Open" button under the text, and only a
// web link opens. Selectable, wrapping, as tall as its text.
class MarkdownView : public QWidget {
  Q_OBJECT

 public:
  struct Look {
    QFont font;
    QColor ink;
    QColor link;
    // Extra pixels between lines.
    qreal lineSpacing = 0;
    // The width the text wraps at, when its place has one (it is then laid
    // out once); 0: the view's own width.
    int width = 0;
  };

  MarkdownView(const QString& markdown, const Look& look, QWidget* parent = nullptr);

  QTextBrowser* text() const { return text_; }
  // The address of the link last clicked and the button that opens it;
  // hidden until a link is clicked.
  QWidget* linkRow() const { return linkRow_; }
  QLabel* linkAddress() const { return address_; }
  QAbstractButton* openButton() const { return open_; }
  QUrl shownLink() const { return shown_; }

  // Shows `url`'s address under the text, as a click on the link does.
  void showLink(const QUrl& url);

 signals:
  // The link row came or went: the view's height changed.
  void linkRowChanged();
  void linkOpened(const QUrl& url);

 private:
  QTextBrowser* text_;
  QWidget* linkRow_;
  QLabel* address_;
  QAbstractButton* open_;
  QUrl shown_;
};

}  // namespace dravin
