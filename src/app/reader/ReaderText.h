#pragma once

#include <QTextBrowser>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>

#include "core/notebook/Article.h"

namespace dravin {

// One section of a reading, laid out like a book page: serif body text in a
// column at most 660 px wide, read-only and selectable. It renders again
// only when the section or the text size changes; a new section starts at
// the top with nothing selected, a new size keeps the reading position as
// a share of the scrollable height. It reports the learner's selection,
// widened to whole words, with its sentence and paragraph, once the
// selection has rested for 0.3 s and no mouse button is held; and every
// scroll as a fraction of the section (1 when it all fits).
class ReaderText : public QTextBrowser {
  Q_OBJECT

 public:
  using OnPick = std::function<void(const QString& word, const std::optional<QString>& sentence,
                                    const std::optional<QString>& paragraph)>;
  using OnScroll = std::function<void(double fraction)>;

  static constexpr std::chrono::milliseconds kPickPause{300};

  explicit ReaderText(QWidget* parent = nullptr);

  OnPick onPick = [](const QString&, const std::optional<QString>&, const std::optional<QString>&) {};
  OnScroll onScroll = [](double) {};

  // Shows `section` (at `index`) at body size `size`; nothing happens when
  // both are the ones shown.
  void showSection(const Section& section, int index, double size);

  // The scroll position as a share of the scrollable height, 0 to 1.
  double fraction() const;
  // The side inset of the column at the current width.
  int sideInset() const;
  // How many times the text was laid out anew.
  int renders() const { return renders_; }
  // Reads the selection now, as the pause's end does.
  void report();

  // The styled text of a section at a body size.
  static void render(QTextDocument& document, const Section& section, double size);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void placeColumn();
  void scrolled();

  std::optional<int> shownIndex_;
  std::optional<double> shownSize_;
  QTimer pending_;
  int renders_ = 0;
};

}  // namespace dravin
