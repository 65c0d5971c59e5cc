#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

#include "core/capture/Selection.h"

class QLabel;
class QStackedLayout;
class QVBoxLayout;

namespace dravin {

class Connectivity;
class Defaults;
class ProgressLine;
class ReaderModel;
class ReaderText;

// The reader window's view of one reading: the header (title, section,
// the text-size buttons and the progress bar), the section's text, and the
// side panel of what the model shows (the hint, the inline word card, the
// section break, the reflection, its feedback, the next part being made),
// drawn on cream for the section break and on #F7F8FA otherwise. The text
// size is a step 0 to 8 kept under "v2.reader.size" (3 by default);
// Ctrl+plus and Ctrl+minus move it. Level rises show in a dialog over the
// window. It holds its model for its life.
class ReaderView : public QWidget {
  Q_OBJECT

 public:
  // Makes the inline word card for the model's pick, owned by `parent`.
  using InlineCard = std::function<QWidget*(const Selection& pick, ReaderModel& model, QWidget* parent)>;

  static constexpr int kPanelWidth = 360;

  ReaderView(ReaderModel& model, Defaults& defaults, const Connectivity& connectivity, InlineCard inlineCard,
             QWidget* parent = nullptr);

  ReaderModel& model() const { return model_; }
  ReaderText* text() const { return text_; }
  QWidget* panel() const { return panel_; }
  QWidget* panelContent() const { return panelContent_; }
  int sizeStep() const { return step_; }
  void setSizeStep(int step);
  // (index + scrolled) over the sections.
  double progress() const;
  static QColor panelBackground(bool sectionBreak);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void showSection();
  void showPanel();
  void showLevelUps();
  void updateHeader();

  ReaderModel& model_;
  Defaults& defaults_;
  const Connectivity& connectivity_;
  InlineCard inlineCard_;
  int step_;

  QLabel* title_;
  QLabel* place_;
  ProgressLine* progress_;
  ReaderText* text_;
  QWidget* panel_;
  QVBoxLayout* panelLayout_;
  QPointer<QWidget> panelContent_;
  QPointer<QWidget> levelUpSheet_;
};

}  // namespace dravin
