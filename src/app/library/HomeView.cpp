/*
 * Builds and repaints the home page: a hero with the streak, a field that takes links and files,
 * and two columns holding practice and reading. The view keeps no data of its own; when the model
 * reports a change, showModel reads it again, updates the streak in place and replaces the bodies
 * of both columns. Clicks, submitted links and dropped files go the other way, to the router,
 * which is told which page, reading or new-reading request comes next. Sizes are settled apart
 * from content: arrange picks side by side or stacked columns on each resize. The small painted
 * widgets at the top are private to these cards, and several depend on creation order or on
 * matching corner radii.
 */
#include "app/library/HomeView.h"

#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

#include "app/library/LibraryPieces.h"
#include "app/library/ReadingCover.h"
#include "app/library/Router.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/Elevation.h"
#include "app/widgets/Flame.h"
#include "app/widgets/LiftButton.h"
#include "app/widgets/Offline.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Shadow.h"
#include "app/widgets/Surface.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/Typography.h"
#include "core/notebook/StoredReading.h"
#include "core/reading/ReadingSeries.h"

namespace dravin {

namespace {

using HomeRules::PracticeState;

// Wrapping is forced off so the text keeps to one line. Text that may need more than one line,
// such as a reading's title or a step's detail, calls plainLabel directly instead.
QLabel* label(const QString& text, const QFont& font, const QColor& colour, QWidget* parent) {
  QLabel* l = plainLabel(text, font, colour, parent);
  l->setWordWrap(false);
  return l;
}

// A symbol of `size` in `colour`, as a fixed square.
class SymbolView : public QWidget {
 public:
  SymbolView(QString name, qreal size, QColor colour, QWidget* parent)
      : QWidget(parent), name_(std::move(name)), colour_(std::move(colour)) {
    // A fractional size is rounded up, so 14.5 gives a 15 by 15 widget and the symbol is never cut
    // at its edge.
    setFixedSize(int(std::ceil(size)), int(std::ceil(size)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(p, name_, QRectF(rect()), colour_);
  }

 private:
  QString name_;
  QColor colour_;
};

// A symbol and a text side by side, `gap` apart.
QWidget* symbolLabel(const QString& symbol, const QString& text, const QFont& font, const QColor& colour,
                     QWidget* parent) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);
  // QFontInfo gives the pixel size of the font actually in use, whereas QFont::pixelSize() is -1
  // for a font set in points. The symbol thus follows the height of the text beside it.
  const qreal size = QFontInfo(font).pixelSize();
  layout->addWidget(new SymbolView(symbol, size, colour, row), 0, Qt::AlignVCenter);
  layout->addWidget(label(text, font, colour, row), 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return row;
}

// An illustration fitted into at least `least` and at most `most` wide,
// at most `most` high; hidden from accessibility.
class Art : public QWidget {
 public:
  Art(QString name, int least, int most, QWidget* parent) : QWidget(parent), name_(std::move(name)), most_(most) {
    // The layout may narrow the picture down to `least` when the texts beside it need room.
    // Passing the same number twice, as the hero does with 116, fixes the width.
    setMinimumWidth(least);
    setMaximumSize(most, most);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  }
  QSize sizeHint() const override {
    const QSizeF natural = Pictures::naturalSize(name_);
    // A picture without a natural size still claims a square of `most_`, so the row keeps its
    // shape. Otherwise the proportions are kept: with `most_` at 112, a 400 by 200 picture asks
    // for 112 by 56.
    if (natural.isEmpty()) return QSize(most_, most_);
    return natural.scaled(QSizeF(most_, most_), Qt::KeepAspectRatio).toSize();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Pictures::paint(p, name_, QRectF(rect()));
  }

 private:
  QString name_;
  int most_;
};

// A column's title with a control at its right.
QWidget* columnHeader(QLabel* title, QWidget* control, QWidget* parent) {
  // Both widgets may arrive with another parent; adding them to this layout moves them under the
  // row, which then owns them. A null control leaves just the title and the stretch.
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(8);
  layout->addWidget(title, 0, Qt::AlignBottom);
  layout->addStretch(1);
  if (control != nullptr) layout->addWidget(control, 0, Qt::AlignBottom);
  return row;
}

// A flat text button: "See all".
class TextButton : public QToolButton {
 public:
  TextButton(const QString& text, QWidget* parent) : QToolButton(parent) {
    setText(text);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setFont(Typography::sans(13, QFont::DemiBold));
    setToolButtonStyle(Qt::ToolButtonTextOnly);
  }

 protected:
  // The text is drawn directly instead of through the style, so no button frame or hover
  // background appears; pressing shows only as a darker or lighter ink.
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(font());
    p.setPen(isDown() ? Palette::ink() : Palette::inkSoft());
    p.drawText(rect(), Qt::AlignCenter, text());
  }
  QSize sizeHint() const override {
    // Only 4 pixels of width and 2 of height are added to the text, in place of the style's button
    // margins, which would push the text away from the column's right edge.
    const QFontMetrics m(font());
    return QSize(m.horizontalAdvance(text()) + 4, m.height() + 2);
  }
};

// The body of the continue card, drawn over its cover.
class ContinueFace : public QWidget {
 public:
  ContinueFace(store::Ref<StoredReading> reading, CoverImages* covers, QWidget* parent)
      : QWidget(parent), reading_(std::move(reading)) {
    setMinimumHeight(230);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Sibling widgets stack in order of creation, so the cover must come first, the shade second
    // and the labels last. Making the shade later would darken the texts. Neither cover nor shade
    // is in the layout; resizeEvent stretches both over the whole face.
    cover_ = new ReadingCover(reading_, false, 30, covers, this);
    cover_->setRadius(20);
    // Over the cover and under the texts: the shade and the origin chip.
    shade_ = new Shade(*this, this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    // The origin chip is painted at the top left, 14 from the edges.
    column->addStretch(1);
    // A reading with a cover URL shows no kind mark, as the mark would lie over the picture.
    if (!reading_->coverURL) {
      column->addWidget(new KindMarkView(reading_->kindRaw, reading_->fileType(), 52, this), 0, Qt::AlignLeft);
    }
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(14);
    auto* text = new QVBoxLayout;
    text->setSpacing(12);
    auto* title = plainLabel(reading_->title, Typography::display(22), Qt::white, this);
    // Room for two lines and 2 pixels of slack: a line spacing of 27 allows 56. A longer title is
    // cut there instead of pushing the progress row down or making the card taller.
    title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
    text->addWidget(title);
    auto* progress = new QHBoxLayout;
    progress->setSpacing(10);
    // Being finished is not enough for a full line: while another part follows, the reading still
    // counts as open and its own progress() is drawn. Only a finished reading with no next part is
    // drawn at 1.
    const bool open = !reading_->isFinished() || hasNextPart(*reading_);
    progress->addWidget(new ProgressLine(open ? reading_->progress() : 1, Qt::white,
                                         Palette::withOpacity(Qt::white, 0.42), 4, this),
                        1, Qt::AlignVCenter);
    progress->addWidget(label(HomeRules::progressLabel(*reading_), Typography::sans(13, QFont::Bold), Qt::white, this),
                        0, Qt::AlignVCenter);
    text->addLayout(progress);
    bottom->addLayout(text, 1);
    bottom->addWidget(new PlayDisc(this), 0, Qt::AlignBottom);
    column->addLayout(bottom);
  }

  QString chipText() const { return HomeRules::originChip(*reading_); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    // Both lie outside the layout, so without this they would keep their initial size while the
    // card grows.
    cover_->setGeometry(rect());
    shade_->setGeometry(rect());
  }

 private:
  // The shade that keeps white text readable, and the chip, over the cover.
  class Shade : public QWidget {
   public:
    Shade(ContinueFace& face, QWidget* parent) : QWidget(parent), face_(face) {
      // The shade spans the whole face, so it must let mouse events through to the widgets beneath
      // it.
      setAttribute(Qt::WA_TransparentForMouseEvents);
    }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // The clip repeats the cover's radius of 20. With another value the dark gradient would show
      // past the rounded corners or leave them unshaded.
      QPainterPath corners;
      corners.addRoundedRect(QRectF(rect()), 20, 20);
      p.setClipPath(corners);
      // The gradient runs from alpha 20 at the top to 168 at the bottom, out of 255, because the
      // title and the progress row sit at the lower edge.
      QLinearGradient shade(0, 0, 0, height());
      shade.setColorAt(0, QColor(0, 0, 0, qRound(0.08 * 255)));
      shade.setColorAt(1, QColor(0, 0, 0, qRound(0.66 * 255)));
      p.fillRect(rect(), shade);
      // Painted after the gradient, so the shade does not dim the chip.
      face_.paintChip(p);
    }

   private:
    ContinueFace& face_;
  };

  // The kind mark over the cover, above the title.
  class KindMarkView : public QWidget {
   public:
    KindMarkView(QString kind, std::optional<FileType> type, int size, QWidget* parent)
        : QWidget(parent), kind_(std::move(kind)), type_(type) {
      setFixedSize(size, size);
    }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      KindMark::paint(p, QRectF(rect()), kind_, type_, Palette::withOpacity(Qt::white, 0.9));
    }

   private:
    QString kind_;
    std::optional<FileType> type_;
  };

  // The white disc with the play symbol.
  class PlayDisc : public QWidget {
   public:
    explicit PlayDisc(QWidget* parent) : QWidget(parent) { setFixedSize(44, 44); }

   protected:
    void paintEvent(QPaintEvent*) override {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Palette::page());
      p.drawEllipse(QRectF(rect()));
      // Centred in the 44 pixel disc: 14.5 + 15 + 14.5 = 44.
      Symbols::paint(p, QStringLiteral("play.fill"), QRectF(14.5, 14.5, 15, 15), Palette::ink());
    }
  };

  // Draws with the painter of the shade, whose origin matches the face's because both have the
  // same rectangle. It leaves pen, brush and font changed, so it should stay the last step of that
  // paint.
  void paintChip(QPainter& p) {
    const QString text = chipText();
    const QFont font = Typography::sans(11.5, QFont::Bold);
    const QFontMetricsF m(font);
    const qreal symbol = 10;
    const qreal textWidth = text.isEmpty() ? 0 : m.horizontalAdvance(text);
    // Padding of 9 on both sides, the symbol, then a gap of 5 and the text if there is one. A text
    // 60 wide gives 9 + 10 + 5 + 60 + 9 = 93; without text the chip shrinks to 28 and holds the
    // symbol alone.
    const qreal width = 9 + symbol + (text.isEmpty() ? 0 : 5 + textWidth) + 9;
    const qreal height = std::max(symbol, m.height()) + 10;
    const QRectF chip(14, 14, width, height);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, qRound(0.28 * 255)));
    p.drawRoundedRect(chip, height / 2, height / 2);
    const QColor ink = Palette::withOpacity(Qt::white, 0.92);
    Symbols::paint(p, HomeRules::originSymbol(reading_->kindRaw),
                   QRectF(chip.left() + 9, chip.center().y() - symbol / 2, symbol, symbol), ink);
    if (text.isEmpty()) return;
    p.setFont(font);
    p.setPen(ink);
    // The extra pixel of width keeps rounding from cutting the last letter. The left edge repeats
    // the terms used for the chip's width, so the two must change together.
    p.drawText(QRectF(chip.left() + 9 + symbol + 5, chip.top(), textWidth + 1, height), Qt::AlignVCenter, text);
  }

  store::Ref<StoredReading> reading_;
  ReadingCover* cover_;
  QWidget* shade_;
};

// A step's symbol in green on its rounded tile.
class StepBadge : public QWidget {
 public:
  StepBadge(QString symbol, QWidget* parent) : QWidget(parent), symbol_(std::move(symbol)) { setFixedSize(34, 34); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::greenTint());
    p.drawRoundedRect(QRectF(rect()), 11, 11);
    Symbols::paint(p, symbol_, QRectF(10, 10, 14, 14), Palette::green());
  }

 private:
  QString symbol_;
};

}  // namespace

// ---- StreakBadge ----

StreakBadge::StreakBadge(int days, QWidget* parent) : QWidget(parent) {
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(11, 6, 11, 6);
  row->setSpacing(6);
  flame_ = new Flame(15, false, this);
  text_ = label(QString(), Typography::sans(13, QFont::Bold), Palette::ink(), this);
  row->addWidget(flame_, 0, Qt::AlignVCenter);
  row->addWidget(text_, 0, Qt::AlignVCenter);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // A count that no streak has, so that setDays does not take its early return. Starting from 0, a
  // badge made for 0 days would stay without text or accessible name.
  days_ = -1;
  setDays(days);
}

void StreakBadge::setDays(int days) {
  if (days == days_) return;
  days_ = days;
  // From one day on the flame is lit and the text dark; at 0 the flame is out and the text soft.
  flame_->setLit(days > 0);
  text_->setText(HomeRules::streakText(days));
  QPalette palette = text_->palette();
  palette.setColor(QPalette::WindowText, days < 1 ? Palette::inkSoft() : Palette::ink());
  text_->setPalette(palette);
  // One element for assistive technology.
  setAccessibleName(HomeRules::streakAccessibleName(days));
  flame_->setAccessibleName(QString());
  text_->setAccessibleName(QString());
}

void StreakBadge::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::fill());
  const QRectF r(rect());
  p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
}

// ---- PracticeCard ----

PracticeCard::PracticeCard(const HomeModel& model, std::function<void()> start, QWidget* parent)
    : QWidget(parent), model_(model), start_(std::move(start)) {
  // Made without a parent because the surface takes it in. `inner_` belongs to it and stays for
  // the card's whole life, while showState swaps the one body inside.
  auto* content = new QWidget;
  inner_ = new QVBoxLayout(content);
  inner_->setContentsMargins(0, 0, 0, 0);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The cast that follows is unchecked: it relies on Surface laying out its content in a
  // QVBoxLayout, with `content` as a direct item. Another layout type there would make the call
  // undefined.
  auto* surface = new Surface(std::nullopt, 24, content, this);
  // The state fills the card's height.
  static_cast<QVBoxLayout*>(surface->layout())->setStretchFactor(content, 1);
  layout->addWidget(surface);
  showState();
}

// Throws the old body away and builds a new one from the model, so no label can keep a value from
// an earlier state. The delete is immediate; this must therefore not be called from within the
// start button's own clicked signal, which would destroy the sender while it is still emitting.
void PracticeCard::showState() {
  state_ = model_.practiceState();
  if (body_ != nullptr) {
    inner_->removeWidget(body_);
    delete body_;
  }
  // The old button was a child of the deleted body. Clearing the pointer matters in the states
  // that make no new one, since texts() would otherwise read a dead widget.
  button_ = nullptr;
  body_ = new QWidget;
  inner_->addWidget(body_, 1);
  auto* column = new QVBoxLayout(body_);
  column->setContentsMargins(0, 0, 0, 0);

  // Shared by the two states that can start a run. It reads `body_` when called, so it may be used
  // only after the new body exists, and it records the button in `button_` for texts(). The caller
  // still has to add the result to a layout.
  const auto startButton = [this](const QString& title, const QString& symbol, PillButton::Kind kind) {
    auto* button = new PillButton(title, kind, 44, body_);
    button->setSymbol(symbol);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(button, &QAbstractButton::clicked, this, [this] { start_(); });
    button_ = button;
    return button;
  };

  switch (state_) {
    case PracticeState::Ready: {
      column->setSpacing(18);
      column->addStretch(1);
      auto* row = new QHBoxLayout;
      row->setSpacing(12);
      auto* text = new QVBoxLayout;
      text->setSpacing(8);
      // The minutes and the count below both come from the model's current queue, so they describe
      // the same set of cards.
      text->addWidget(symbolLabel(QStringLiteral("clock"), HomeRules::aboutMinutes(model_.minutes()),
                                  Typography::sans(13, QFont::DemiBold), Palette::inkSoft(), body_));
      text->addWidget(label(HomeRules::readyCount(qsizetype(model_.queue().items.size())),
                            Typography::display(30), Palette::ink(), body_));
      row->addLayout(text, 1);
      row->addWidget(new Art(QStringLiteral("DinoReview"), 56, 112, body_), 0, Qt::AlignVCenter);
      column->addLayout(row);
      column->addStretch(1);
      column->addWidget(startButton(QStringLiteral("Start practice"), QStringLiteral("play.fill"),
                                    PillButton::Kind::Primary));
      return;
    }
    case PracticeState::Done: {
      column->setSpacing(18);
      column->addStretch(1);
      auto* row = new QHBoxLayout;
      row->setSpacing(12);
      auto* text = new QVBoxLayout;
      text->setSpacing(6);
      text->addWidget(symbolLabel(QStringLiteral("checkmark.circle.fill"), QStringLiteral("Done for today"),
                                  Typography::sans(13, QFont::Bold), Palette::green(), body_));
      text->addWidget(label(QStringLiteral("Nice work!"), Typography::display(28), Palette::ink(), body_));
      // The line is left out entirely when the model has none, rather than leaving an empty row.
      if (const std::optional<QString>& line = model_.practisedLine()) {
        text->addWidget(label(*line, Typography::sans(14, QFont::Medium), Palette::inkSoft(), body_));
      }
      row->addLayout(text, 1);
      row->addWidget(new Art(QStringLiteral("DinoWriting"), 56, 112, body_), 0, Qt::AlignTop);
      column->addLayout(row);
      column->addStretch(1);
      // Being done for today does not mean the queue is empty. Cards that remain can be practised
      // through the same callback as in the ready state, but with a secondary button; with an
      // empty queue there is no button.
      if (!model_.queue().isEmpty()) {
        column->addWidget(startButton(QStringLiteral("Practice more"), QStringLiteral("plus"),
                                      PillButton::Kind::Secondary));
      }
      return;
    }
    // This state makes no button, so `button_` stays null. The stretches above and below keep the
    // row centred in the card.
    case PracticeState::CaughtUp: {
      auto* row = new QHBoxLayout;
      row->setSpacing(12);
      auto* text = new QVBoxLayout;
      text->setSpacing(6);
      text->addWidget(label(QStringLiteral("All caught up"), Typography::display(24), Palette::ink(), body_));
      QLabel* line = plainLabel(model_.caughtUpLine(), Typography::sans(14, QFont::Medium), Palette::inkSoft(), body_);
      text->addWidget(line);
      row->addLayout(text, 1);
      row->addWidget(new Art(QStringLiteral("DinoRest"), 56, 112, body_), 0, Qt::AlignVCenter);
      column->addStretch(1);
      column->addLayout(row);
      column->addStretch(1);
      return;
    }
  }
}

// The search goes through the whole tree under the body, so texts inside symbolLabel rows are
// found too. Painted symbols and pictures are not labels and add nothing; the button's text comes
// last.
QStringList PracticeCard::texts() const {
  QStringList out;
  for (const QLabel* l : body_->findChildren<QLabel*>()) out << l->text();
  if (button_ != nullptr) out << button_->text();
  return out;
}

// ---- ContinueCard ----

ContinueCard::ContinueCard(store::Ref<StoredReading> reading, CoverImages* covers, std::function<void()> open,
                           QWidget* parent)
    : QWidget(parent), reading_(std::move(reading)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The face has no parent yet; the button takes it. The button's radius of 20 matches the corners
  // of the cover and its shade.
  auto* face = new ContinueFace(reading_, covers, nullptr);
  auto* button = new LiftButton(face, 20, this);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  button->setAccessibleName(HomeRules::continueAccessibleName(*reading_));
  button->setCursor(Qt::PointingHandCursor);
  // The callback is moved into the connection, which lives as long as the card and its button.
  // Replacing the card therefore also ends its link to the reading it opened.
  connect(button, &QAbstractButton::clicked, this, [open = std::move(open)] { open(); });
  button_ = button;
  layout->addWidget(button);
  setMinimumHeight(230);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Asks the same rule as the painted chip, so the text can be read without painting and cannot
// differ from what is drawn.
QString ContinueCard::chipText() const { return HomeRules::originChip(*reading_); }

QString ContinueCard::progressText() const { return HomeRules::progressLabel(*reading_); }

// ---- HowItWorks ----

HowItWorks::HowItWorks(const HomeModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  // The title is a QString because one of them is computed from the current shortcut; the other
  // texts are literals. The labels take their own copies, so the table may end with the
  // constructor.
  struct Step {
    const char* symbol;
    QString title;
    const char* detail;
  };
  // The shortcut step must stay last: showShortcut rewrites the last title and does not search for
  // it. A step added after it would have its title overwritten when the shortcut changes.
  const Step steps[] = {
      {"link", QStringLiteral("Bring anything you want to learn from"),
       "Paste a link to an article or video, add a PDF, or paste text."},
      {"text.alignleft", QStringLiteral("Read it in short sections"),
       "Dravin rewrites it at your level, in parts you can finish in a few minutes."},
      {"command", model_.shortcutStep(),
       "Anywhere on this computer. See what it means and save it without leaving the page."},
  };
  auto* content = new QWidget;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  for (qsizetype i = 0; i < qsizetype(std::size(steps)); ++i) {
    const Step& step = steps[i];
    auto* row = new QWidget(content);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(12);
    layout->addWidget(new StepBadge(QString::fromLatin1(step.symbol), row), 0, Qt::AlignTop);
    auto* text = new QVBoxLayout;
    text->setSpacing(3);
    QLabel* title = plainLabel(step.title, Typography::sans(14, QFont::Bold), Palette::ink(), row);
    titles_.push_back(title);
    text->addWidget(title);
    text->addWidget(plainLabel(QString::fromUtf8(step.detail), Typography::sans(13), Palette::inkSoft(), row));
    layout->addLayout(text, 1);
    column->addWidget(row);
    // Dividers go between steps only, so three steps get two and none follows the last.
    if (i + 1 < qsizetype(std::size(steps))) {
      // The divider begins under the text, not under the symbol.
      auto* divider = new QWidget(content);
      divider->setFixedHeight(1);
      divider->setAutoFillBackground(true);
      QPalette line = divider->palette();
      line.setColor(QPalette::Window, Palette::hairline());
      divider->setPalette(line);
      auto* indent = new QHBoxLayout;
      // The indent adds up the row's left margin, the badge and the gap: 14 + 34 + 12 = 60. It has
      // to follow if one of these changes.
      indent->setContentsMargins(60, 0, 0, 0);
      indent->addWidget(divider);
      column->addLayout(indent);
    }
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(new Surface(std::nullopt, 8, content, this));
  // A new shortcut changes one title in place. When showModel deletes this card, Qt drops the
  // connection with it.
  connect(&model_, &HomeModel::shortcutChanged, this, &HowItWorks::showShortcut);
}

void HowItWorks::showShortcut() { titles_.back()->setText(model_.shortcutStep()); }

QStringList HowItWorks::titles() const {
  QStringList out;
  for (const QLabel* title : titles_) out << title->text();
  return out;
}

// ---- AddField ----

AddField::AddField(Router& router, const Connectivity& connectivity, QWidget* parent)
    : QWidget(parent), router_(router) {
  setAcceptDrops(true);
  // HomeView::arrange subtracts this same 58 when it works out the height of the columns, so both
  // must change together.
  setFixedHeight(58);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setCursor(Qt::IBeamCursor);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(18, 0, 18, 0);
  row->setSpacing(12);
  row->addWidget(new SymbolView(QStringLiteral("link"), 15, Palette::inkMuted(), this), 0, Qt::AlignVCenter);

  edit_ = new QLineEdit(this);
  edit_->setFrame(false);
  edit_->setFont(Typography::sans(16));
  edit_->setPlaceholderText(QStringLiteral("Paste a YouTube or article link..."));
  // The native focus ring would frame only the inner editor. Focus is shown instead by the border
  // that paintEvent draws around the whole field.
  edit_->setAttribute(Qt::WA_MacShowFocusRect, false);
  QPalette plain = edit_->palette();
  // A transparent base lets the field's own background show through, including the green tint
  // while a file is dragged over it.
  plain.setColor(QPalette::Base, Qt::transparent);
  plain.setColor(QPalette::Text, Palette::ink());
  plain.setColor(QPalette::PlaceholderText, Palette::inkMuted());
  edit_->setPalette(plain);
  // Focus changes go to the editor and do not repaint its parent; the filter is how the field
  // learns that its border must change.
  edit_->installEventFilter(this);
  row->addWidget(edit_, 1);

  add_ = new PillButton(QStringLiteral("Add"), PillButton::Kind::Primary, 32, this);
  add_->setCursor(Qt::PointingHandCursor);
  add_->hide();
  row->addWidget(add_, 0, Qt::AlignVCenter);

  auto* divider = new QWidget(this);
  divider->setFixedSize(1, 22);
  divider->setAutoFillBackground(true);
  QPalette line = divider->palette();
  line.setColor(QPalette::Window, Palette::field());
  divider->setPalette(line);
  row->addWidget(divider, 0, Qt::AlignVCenter);

  auto* file = new QToolButton(this);
  file->setText(QStringLiteral("File"));
  file->setIcon(QIcon(Symbols::pixmap(QStringLiteral("doc.badge.plus"), 13, Palette::ink(), devicePixelRatioF())));
  file->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  file->setAutoRaise(true);
  file->setFont(Typography::sans(13, QFont::DemiBold));
  file->setToolTip(QStringLiteral("Add a PDF, EPUB or text file"));
  file->setCursor(Qt::PointingHandCursor);
  QPalette ink = file->palette();
  ink.setColor(QPalette::ButtonText, Palette::ink());
  file->setPalette(ink);
  file_ = file;
  row->addWidget(file_, 0, Qt::AlignVCenter);

  // Spaces alone do not bring up the button. Clearing the text after a submit passes through here
  // as well and hides it again.
  connect(edit_, &QLineEdit::textChanged, this, [this](const QString& text) {
    add_->setVisible(!text.trimmed().isEmpty());
  });
  connect(edit_, &QLineEdit::returnPressed, this, &AddField::submit);
  connect(add_, &QAbstractButton::clicked, this, &AddField::submit);
  connect(file_, &QAbstractButton::clicked, this, &AddField::chooseFile);

  auto* elevation = elevationOf(this);
  elevation->setLayers(Elevations::rest());
  // The same radius as the outline drawn in paintEvent, so the shadow follows the field's shape.
  elevation->setRadius(16);
  needsNetwork(this, connectivity);
}

QSize AddField::sizeHint() const { return QSize(480, 58); }

// Null while no dialog is open, because the dialog deletes itself on closing and the guarded
// pointer then empties itself.
QFileDialog* AddField::fileDialog() const { return dialog_.data(); }

void AddField::submit() {
  // Text that yields no request is left in the editor, so it can be corrected. Otherwise the
  // request is complete before the editor is cleared, and clearing cannot change what the router
  // receives.
  const std::optional<NewReadingRequest> request = HomeRules::submit(edit_->text());
  if (!request) return;
  edit_->clear();
  router_.setNewReading(*request);
}

void AddField::chooseFile() {
  // One dialog at a time: a further click while it is open does nothing.
  if (dialog_) return;
  dialog_ = new QFileDialog(window());
  dialog_->setFileMode(QFileDialog::ExistingFile);
  dialog_->setNameFilters({QStringLiteral("Documents (*.pdf *.txt *.epub)"), QStringLiteral("PDF (*.pdf)"),
                           QStringLiteral("Text (*.txt)"), QStringLiteral("EPUB (*.epub)")});
  // Deletion on close empties `dialog_`, which is what allows chooseFile to open a new dialog
  // later. Without it the check at the top would block every call after the first.
  dialog_->setAttribute(Qt::WA_DeleteOnClose);
  dialog_->setWindowModality(Qt::WindowModal);
  // open() returns at once, so the choice arrives through this signal. Cancelling does not emit it
  // and leaves the router untouched.
  connect(dialog_, &QFileDialog::urlSelected, this, [this](const QUrl& url) {
    if (url.isEmpty()) return;
    router_.setNewReading(
        NewReadingRequest{.kind = NewReadingRequest::Kind::File, .link = {}, .start = false, .text = {}, .file = url});
  });
  dialog_->open();
}

void AddField::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool focused = edit_->hasFocus();
  const qreal border = focused ? 1.5 : 1;
  // A pen is centred on its path, so the outline moves inwards by half its width: 0.75 when
  // focused, 0.5 otherwise. Without this the outer half of the stroke would be cut off at the
  // widget's edge.
  const QRectF shape = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
  p.setBrush(dropping_ ? Palette::greenTint() : Palette::page());
  p.setPen(QPen(focused ? Palette::withOpacity(Palette::green(), 0.6) : Palette::field(), border));
  p.drawRoundedRect(shape, 16, 16);
}

void AddField::mousePressEvent(QMouseEvent* event) {
  // A click anywhere on the field outside its buttons puts the cursor in it.
  edit_->setFocus(Qt::MouseFocusReason);
  QWidget::mousePressEvent(event);
}

bool AddField::eventFilter(QObject* watched, QEvent* event) {
  if (watched == edit_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) update();
  // The event is only observed and goes on to the editor, which needs it to show its cursor.
  return QWidget::eventFilter(watched, event);
}

void AddField::setDropping(bool dropping) {
  if (dropping_ == dropping) return;
  dropping_ = dropping;
  update();
}

// One local file among the dragged URLs is enough to accept. A drag holding only web addresses is
// not accepted, so the field is not tinted and gets no drop.
void AddField::dragEnterEvent(QDragEnterEvent* event) {
  if (!event->mimeData()->hasUrls()) return;
  for (const QUrl& url : event->mimeData()->urls()) {
    if (url.isLocalFile()) {
      setDropping(true);
      event->acceptProposedAction();
      return;
    }
  }
}

void AddField::dragLeaveEvent(QDragLeaveEvent*) { setDropping(false); }

void AddField::dropEvent(QDropEvent* event) {
  // A drop is not followed by a leave event, so the tint has to be removed here.
  setDropping(false);
  event->acceptProposedAction();
  // Only the first file is taken; the new-reading dialog judges it.
  for (const QUrl& url : event->mimeData()->urls()) {
    // Web addresses are passed over: from a web link, a.pdf and b.pdf, in that order, a.pdf is
    // taken and the rest ignored.
    if (!url.isLocalFile()) continue;
    router_.setNewReading(
        NewReadingRequest{.kind = NewReadingRequest::Kind::File, .link = {}, .start = false, .text = {}, .file = url});
    return;
  }
}

// ---- HomeView ----

HomeView::HomeView(HomeModel& model, Router& router, CoverImages* covers, const Defaults& defaults, QWidget* parent)
    : QScrollArea(parent), model_(model), router_(router), covers_(covers) {
  setObjectName(QStringLiteral("home"));
  // The 28 is the gap between hero, field and columns, and arrange counts it twice when it
  // computes the height left over.
  QVBoxLayout* stack = pageColumn(this, defaults, 28);
  QWidget* block = stack->parentWidget();

  // The hero.
  hero_ = new QWidget(block);
  auto* hero = new QHBoxLayout(hero_);
  hero->setContentsMargins(0, 0, 0, 0);
  hero->setSpacing(20);
  auto* heroText = new QVBoxLayout;
  heroText->setSpacing(14);
  streak_ = new StreakBadge(model_.streakDays(), hero_);
  heroText->addWidget(streak_, 0, Qt::AlignLeft);
  auto* title = new QLabel(hero_);
  title->setTextFormat(Qt::RichText);
  title->setFont(Typography::display(34));
  title->setWordWrap(true);
  title->setText(QStringLiteral("What do you want<br>to <span style=\"font-weight:900; color:%1\">learn from</span> today?")
                     .arg(Palette::green().name()));
  // A plain name for screen readers, without the markup and the line break of the rich text.
  title->setAccessibleName(QStringLiteral("What do you want to learn from today?"));
  QPalette ink = title->palette();
  ink.setColor(QPalette::WindowText, Palette::ink());
  title->setPalette(ink);
  heroText->addWidget(title);
  hero->addLayout(heroText, 1);
  auto* dino = new Art(QStringLiteral("DinoReading"), 116, 116, hero_);
  hero->addWidget(dino, 0, Qt::AlignVCenter);
  stack->addWidget(hero_);

  field_ = new AddField(router_, model_.parts().connectivity, block);
  stack->addWidget(field_);

  // The columns.
  columnsBox_ = new QWidget(block);
  columns_ = new QBoxLayout(QBoxLayout::LeftToRight, columnsBox_);
  columns_->setContentsMargins(0, 0, 0, 0);

  practiceColumn_ = new QWidget(columnsBox_);
  auto* practice = new QVBoxLayout(practiceColumn_);
  practice->setContentsMargins(0, 0, 0, 0);
  practice->setSpacing(12);
  practice->addWidget(columnHeader(label(QStringLiteral("Today's practice"), Typography::display(21), Palette::ink(),
                                         practiceColumn_),
                                   nullptr, practiceColumn_));
  practice_ = new PracticeCard(model_, [this] {
    // Practice first, then the page: the practice page starts the run
    // when it comes on screen with the request set.
    router_.setPracticeRequested(true);
    router_.setSection(LibrarySection::of(LibrarySection::Page::Review));
  }, practiceColumn_);
  practice->addWidget(practice_, 1);

  readingColumn_ = new QWidget(columnsBox_);
  readingLayout_ = new QVBoxLayout(readingColumn_);
  readingLayout_->setContentsMargins(0, 0, 0, 0);
  readingLayout_->setSpacing(12);
  readingTitle_ = label(QString(), Typography::display(21), Palette::ink(), readingColumn_);
  seeAll_ = new TextButton(QStringLiteral("See all"), readingColumn_);
  connect(seeAll_, &QAbstractButton::clicked, this,
          [this] { router_.setSection(LibrarySection::of(LibrarySection::Page::Readings)); });
  readingLayout_->addWidget(columnHeader(readingTitle_, seeAll_, readingColumn_));

  columns_->addWidget(practiceColumn_, 1);
  columns_->addWidget(readingColumn_, 1);
  stack->addWidget(columnsBox_);
  stack->addStretch(1);

  // The model signals only later recomputations, so the first content has to be fetched by hand.
  // arrange comes last because it measures the hero and sizes both columns, which must exist by
  // then.
  connect(&model_, &HomeModel::changed, this, &HomeView::showModel);
  showModel();
  arrange();
}

// Runs once from the constructor and then after each recomputation. The reading card is deleted at
// once and rebuilt even if the reading is the same, so this must not run from within that card's
// own clicked signal.
void HomeView::showModel() {
  streak_->setDays(model_.streakDays());
  practice_->showState();
  if (readingCard_ != nullptr) {
    readingLayout_->removeWidget(readingCard_);
    delete readingCard_;
  }
  const auto& readings = model_.readings();
  if (readings.empty()) {
    readingTitle_->setText(QStringLiteral("How it works"));
    seeAll_->hide();
    readingCard_ = new HowItWorks(model_, readingColumn_);
  } else {
    readingTitle_->setText(QStringLiteral("Continue reading"));
    // With a single reading the card already shows the whole list, so the link appears from two
    // on.
    seeAll_->setVisible(readings.size() >= 2);
    // The model lists the last opened reading first. The reference is copied into the click
    // handler, so a click opens the reading shown on the card and not whatever heads the list by
    // then.
    const store::Ref<StoredReading> first = readings.front();
    readingCard_ = new ContinueCard(first, covers_, [this, first] { router_.openReader(first); }, readingColumn_);
  }
  // The layout holds only the header at this point, so the new card always lands beneath it and
  // takes the remaining height.
  readingLayout_->addWidget(readingCard_, 1);
}

void HomeView::arrange() {
  // The page's whole visible width decides, before its margins.
  sideBySide_ = HomeRules::columnsSideBySide(width());
  if (sideBySide_) {
    columns_->setDirection(QBoxLayout::LeftToRight);
    columns_->setSpacing(20);
    // As tall as the page leaves below the hero and the field, within 300 to 440.
    const int left = viewport()->height() - 72 - hero_->sizeHint().height() - 28 - 58 - 28;
    // With a viewport 800 high and a hero of 150, 800 - 72 - 150 - 28 - 58 - 28 leaves 464,
    // limited to 440. At 600 only 264 is left and the columns keep 300, so the page scrolls
    // instead of squeezing the cards.
    const int height = std::clamp(left, 300, 440);
    // The stacked arrangement fixes each column at 300, which sets both minimum and maximum. These
    // limits must be lifted, or the columns would stay at 300 inside a taller box.
    for (QWidget* column : {practiceColumn_, readingColumn_}) {
      column->setMinimumHeight(0);
      column->setMaximumHeight(QWIDGETSIZE_MAX);
    }
    columnsBox_->setFixedHeight(height);
  } else {
    columns_->setDirection(QBoxLayout::TopToBottom);
    columns_->setSpacing(28);
    for (QWidget* column : {practiceColumn_, readingColumn_}) column->setFixedHeight(300);
    columnsBox_->setMinimumHeight(0);
    columnsBox_->setMaximumHeight(QWIDGETSIZE_MAX);
    // Two columns of 300 and the spacing of 28 between them make 628. The height does not depend
    // on the viewport here; the page scrolls to show the rest.
    columnsBox_->setFixedHeight(300 * 2 + 28);
  }
}

void HomeView::resizeEvent(QResizeEvent* event) {
  // In a scroll area this handler reports the viewport's resize, with its geometry already
  // updated, so arrange can read the new height. The base class goes first to place the inner page
  // and its scroll bars.
  QScrollArea::resizeEvent(event);
  arrange();
}

}  // namespace dravin
