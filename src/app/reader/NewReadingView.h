#pragma once

#include <QDialog>

class QAbstractButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;

namespace dravin {

class MakerSteps;
class NewReadingModel;

// The new-reading dialog, window-modal over the library: a link with its
// preview, pasted text with a title, or a file chosen or dropped; "Make
// Reading" (Return) starts the model, whose steps then show in place of
// the fields. A failure shows in red above the buttons, with everything
// typed kept. It owns its model.
class NewReadingView : public QDialog {
  Q_OBJECT

 public:
  NewReadingView(NewReadingModel* model, QWidget* parent = nullptr);

  NewReadingModel& model() const { return *model_; }
  QLineEdit* linkField() const { return link_; }
  QLineEdit* titleField() const { return title_; }
  QPlainTextEdit* textField() const { return text_; }
  QLabel* previewLabel() const { return preview_; }
  QLabel* fileLabel() const { return fileName_; }
  QLabel* failureLabel() const { return failure_; }
  QAbstractButton* startButton() const { return start_; }
  QAbstractButton* modeButton(int mode) const;
  MakerSteps* steps() const { return steps_; }
  bool showsSteps() const;

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void follow();
  void chooseFile();

  NewReadingModel* model_;
  QList<QAbstractButton*> modes_;
  QStackedWidget* pages_;
  QLineEdit* link_;
  QLabel* preview_;
  QLineEdit* title_;
  QPlainTextEdit* text_;
  QLabel* fileName_;
  QLabel* failure_;
  MakerSteps* steps_;
  QAbstractButton* start_;
  QAbstractButton* cancel_;
};

}  // namespace dravin
