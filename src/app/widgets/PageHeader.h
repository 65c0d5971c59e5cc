#pragma once

#include <QWidget>

#include <optional>

class QLabel;

namespace dravin {

class LineLabel;

// The top of a page: a 30 px bold title on one line, an optional subtitle of
// at most two lines below it, and, at the far end of the row, an optional
// trailing widget (buttons, a picker).
class PageHeader : public QWidget {
  Q_OBJECT

 public:
  PageHeader(const QString& title, std::optional<QString> subtitle = std::nullopt, QWidget* trailing = nullptr,
             QWidget* parent = nullptr);

  LineLabel* title() const { return title_; }
  void setTitle(const QString& title);
  // Only for a header made with a subtitle.
  void setSubtitle(const QString& subtitle);
  QLabel* subtitle() const { return subtitle_; }
  QWidget* trailing() const { return trailing_; }

 private:
  LineLabel* title_;
  QLabel* subtitle_ = nullptr;
  QWidget* trailing_;
};

}  // namespace dravin
