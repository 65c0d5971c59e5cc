#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <functional>

#include "app/library/HomeModel.h"
#include "platform/store/Record.h"

class QAbstractButton;
class QBoxLayout;
class QFileDialog;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace dravin {

class CoverImages;
class Defaults;
class Flame;
class PillButton;
class Router;
class StoredReading;

// The streak in a capsule: the flame, lit from one day, and "N day streak".
class StreakBadge : public QWidget {
  Q_OBJECT

 public:
  explicit StreakBadge(int days, QWidget* parent = nullptr);

  void setDays(int days);
  int days() const { return days_; }
  QLabel* text() const { return text_; }
  Flame* flame() const { return flame_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  int days_ = 0;
  Flame* flame_;
  QLabel* text_;
};

// Today's practice: ready (the minutes, the count and "Start practice"),
// done ("Nice work!", what was practised today and, while the queue still
// holds items, "Practice more") or all caught up with its line. Both
// buttons call `start`; the card never starts anything by itself.
class PracticeCard : public QWidget {
  Q_OBJECT

 public:
  PracticeCard(const HomeModel& model, std::function<void()> start, QWidget* parent = nullptr);

  // Draws the model's state again.
  void showState();
  HomeRules::PracticeState state() const { return state_; }
  // The button shown; null in the caught-up state and when done with an empty queue.
  PillButton* button() const { return button_; }
  // The texts shown, top to bottom.
  QStringList texts() const;

 private:
  const HomeModel& model_;
  std::function<void()> start_;
  QWidget* body_ = nullptr;
  QVBoxLayout* inner_;
  PillButton* button_ = nullptr;
  HomeRules::PracticeState state_ = HomeRules::PracticeState::CaughtUp;
};

// The reading to continue, as one button over its cover: the origin chip,
// the kind mark when it has no cover address, its title, progress and label,
// and the play disc. At least 230 px high.
class ContinueCard : public QWidget {
  Q_OBJECT

 public:
  ContinueCard(store::Ref<StoredReading> reading, CoverImages* covers, std::function<void()> open,
               QWidget* parent = nullptr);

  const store::Ref<StoredReading>& reading() const { return reading_; }
  QAbstractButton* button() const { return button_; }
  QString chipText() const;
  QString progressText() const;

 private:
  store::Ref<StoredReading> reading_;
  QAbstractButton* button_;
};

// The three steps of how Dravin works, the third naming the capture shortcut.
class HowItWorks : public QWidget {
  Q_OBJECT

 public:
  explicit HowItWorks(const HomeModel& model, QWidget* parent = nullptr);

  // The steps' titles, in order.
  QStringList titles() const;

 private:
  void showShortcut();

  const HomeModel& model_;
  std::vector<QLabel*> titles_;
};

// The field that starts a new reading: a link or pasted text, "Add" while
// it holds something, and "File" for a PDF, EPUB or text file; a file
// dropped on it is taken too (the first of several). It needs the network.
class AddField : public QWidget {
  Q_OBJECT

 public:
  AddField(Router& router, const Connectivity& connectivity, QWidget* parent = nullptr);

  QLineEdit* edit() const { return edit_; }
  PillButton* addButton() const { return add_; }
  QAbstractButton* fileButton() const { return file_; }
  // The open file dialog; null when none is open.
  QFileDialog* fileDialog() const;
  bool dropping() const { return dropping_; }

  void submit();
  void chooseFile();

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setDropping(bool dropping);

  Router& router_;
  QLineEdit* edit_;
  PillButton* add_;
  QAbstractButton* file_;
  QPointer<QFileDialog> dialog_;
  bool dropping_ = false;
};

// Home: the streak and the question, the add field, and today's practice
// beside the reading to continue (or how it works, with no reading yet);
// the two columns stand side by side when the page less its margins is at
// least 700 wide, else one above the other. Every action is a change of
// the router.
class HomeView : public QScrollArea {
  Q_OBJECT

 public:
  HomeView(HomeModel& model, Router& router, CoverImages* covers, const Defaults& defaults, QWidget* parent = nullptr);

  HomeModel& model() { return model_; }
  StreakBadge* streak() const { return streak_; }
  AddField* addField() const { return field_; }
  PracticeCard* practice() const { return practice_; }
  // The reading column's card: a ContinueCard or HowItWorks.
  QWidget* readingCard() const { return readingCard_; }
  QLabel* readingTitle() const { return readingTitle_; }
  // "See all"; hidden with fewer than two readings.
  QAbstractButton* seeAll() const { return seeAll_; }
  bool sideBySide() const { return sideBySide_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void showModel();
  void arrange();

  HomeModel& model_;
  Router& router_;
  CoverImages* covers_;
  StreakBadge* streak_;
  AddField* field_;
  PracticeCard* practice_;
  QWidget* practiceColumn_;
  QWidget* readingColumn_;
  QVBoxLayout* readingLayout_;
  QLabel* readingTitle_;
  QAbstractButton* seeAll_;
  QWidget* readingCard_ = nullptr;
  QBoxLayout* columns_;
  QWidget* columnsBox_;
  QWidget* hero_;
  bool sideBySide_ = false;
};

}  // namespace dravin
