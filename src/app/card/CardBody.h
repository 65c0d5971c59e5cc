#pragma once

#include <QWidget>

#include <functional>

#include "app/card/CardModel.h"

class QAbstractButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace dravin {

class Connectivity;
class PillButton;
class SiteIcon;
class Speaker;
class Store;

// One body of the word card: what the card shows for its model's mode and
// the text's kind, built once over the model as it is (the card builds
// another when what it shows changes). The pieces every body may hold are
// built here: the listen and close buttons, "Ask Dravin", the save button
// (or "In your Library"), the refusal line, the translation and the source
// row. Keys are the card's own; a body only has its buttons.
class CardBody : public QWidget {
  Q_OBJECT

 public:
  struct Services {
    Store& store;  // its saved notification redraws a saved word
    const Connectivity& connectivity;
    SiteIcon& sites;
    const Speaker& speaker;
  };

  // What the card hands each body: its model and services, whether it is
  // inline, and its two ways out.
  struct Context {
    CardModel& model;
    Services services;
    bool inlineCard;
    std::function<void()> close;      // closes the card
    std::function<void()> openSaved;  // opens the saved item in the library, then closes
  };

  // The pieces of the body on show, for tests; null where it has none.
  struct Pieces {
    QLabel* title = nullptr;
    QLabel* translation = nullptr;
    QLabel* source = nullptr;
    QLabel* count = nullptr;
    QLabel* refusal = nullptr;
    QWidget* nudge = nullptr;
    PillButton* save = nullptr;
    PillButton* library = nullptr;
    PillButton* ask = nullptr;
    QAbstractButton* listen = nullptr;
    QLineEdit* field = nullptr;
    QAbstractButton* send = nullptr;
    QScrollArea* conversation = nullptr;
    QWidget* suggestions = nullptr;
    QWidget* savedItem = nullptr;
  };

  static constexpr int kRowSpacing = 14;

  const Pieces& pieces() const { return pieces_; }

 signals:
  // What the body shows changed after it was built (the conversation).
  void contentChanged();

 protected:
  CardBody(const Context& context, QWidget* parent);

  QVBoxLayout* column() const { return column_; }

  QAbstractButton* listenButton();
  QAbstractButton* closeButton();
  // The language note, then the translation at `size` (or its note, or a spinner).
  QWidget* translationBlock(qreal size);
  // The source's badge and line, and how often the text was looked up.
  QWidget* sourceRow();
  // The end of a first view: the hairline, the refusal line, then "Ask
  // Dravin" and the save button titled `saveTitle`.
  void addActions(const QString& saveTitle);

  const Context& context_;
  CardModel& model_;
  Pieces pieces_;

 private:
  PillButton* askButton();
  // The save button with its title, or "In your Library" when the text is saved already.
  QWidget* saveButton(const QString& title);
  // Why the text cannot be saved; none while nothing was refused.
  QWidget* refusalLine();

  QVBoxLayout* column_;
};

}  // namespace dravin
