/*
 * Lists the app's widgets as named samples and shows them on one page. `samples` gives each a
 * name, a section and a function that makes a fresh widget, some also a width; the constructor
 * calls these functions in order, heads each section and puts a caption beside each widget. The
 * helpers before them build the holders and drawings that samples are made of. Samples are made
 * without a parent and get one from the entry they are put in. `settle` stands apart: it lays out
 * and sizes a single widget.
 */
#include "app/gallery/Gallery.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

#include "app/settings/ShortcutRecorder.h"
#include "app/widgets/DinoBanner.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/Flame.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/LiftButton.h"
#include "app/widgets/Offline.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Surface.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/TitleMark.h"
#include "app/widgets/TwoUp.h"
#include "app/widgets/Typography.h"
#include "core/capture/KeyTriggerState.h"
#include "core/connectivity/Connectivity.h"

namespace dravin {

namespace {

// A null parent suits a label that is then added to a widget's layout, which makes that widget the
// owner.
QLabel* text(const QString& s, qreal size, QColor colour, QFont::Weight weight = QFont::Normal, QWidget* parent = nullptr) {
  auto* label = new QLabel(s, parent);
  label->setFont(Typography::sans(size, weight));
  setTextColour(label, colour);
  return label;
}

// A transparent holder with a margin, so shadows drawn outside a sample
// stay in its picture.
QWidget* padded(QWidget* inner, int margin, QColor ground = Qt::transparent, int width = 0) {
  auto* holder = new QWidget;
  // The default ground has alpha 0 and skips the fill. A real colour needs both steps: the Window
  // role holds it, and `autoFillBackground` makes a plain QWidget paint it.
  if (ground.alpha() > 0) {
    holder->setAutoFillBackground(true);
    QPalette pal = holder->palette();
    pal.setColor(QPalette::Window, ground);
    holder->setPalette(pal);
  }
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(margin, margin, margin, margin);
  inner->setParent(holder);
  layout->addWidget(inner);
  if (width > 0) holder->setFixedWidth(width);
  return holder;
}

// Puts the items side by side, centred in height; the stretch at the end takes up spare width, so
// they stay at the left. The holder becomes the parent of each item.
QWidget* row(std::initializer_list<QWidget*> items, int spacing = 12) {
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(spacing);
  for (QWidget* w : items) layout->addWidget(w, 0, Qt::AlignVCenter);
  layout->addStretch(1);
  return holder;
}

// One symbol (in ink) or one picture, drawn at the size it is given.
class Drawing : public QWidget {
 public:
  enum class Kind { Symbol, Picture };
  // The size is fixed because the widget has no layout or size hint of its own to go by; the
  // tooltip tells which name is drawn.
  Drawing(Kind kind, QString name, QSize size) : kind_(kind), name_(std::move(name)) {
    setFixedSize(size);
    setToolTip(name_);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind_ == Kind::Symbol) {
      Symbols::paint(p, name_, QRectF(rect()), Palette::ink());
    } else {
      Pictures::paint(p, name_, QRectF(rect()));
    }
  }

 private:
  Kind kind_;
  QString name_;
};

QWidget* swatches() {
  auto* holder = new QWidget;
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(10);
  grid->setVerticalSpacing(8);
  int i = 0;
  for (const Palette::Named& n : Palette::all()) {
    auto* chip = new QWidget;
    chip->setFixedSize(28, 28);
    chip->setAutoFillBackground(true);
    QPalette pal = chip->palette();
    pal.setColor(QPalette::Window, n.colour());
    chip->setPalette(pal);
    auto* cell = row({chip, text(QLatin1String(n.name), 11, Palette::inkSoft())}, 6);
    // Five to a row: entry 7 goes to row 7 / 5 = 1, column 7 % 5 = 2.
    grid->addWidget(cell, i / 5, i % 5);
    ++i;
  }
  return holder;
}

QWidget* symbols() {
  auto* holder = new QWidget;
  auto* grid = new QGridLayout(holder);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(10);
  std::size_t count = 0;
  // The table comes as a bare pointer; `count`, filled in by the call, tells where it ends.
  const Symbols::Entry* entries = Symbols::table(&count);
  for (std::size_t i = 0; i < count; ++i) {
    const QString name = QLatin1String(entries[i].name);
    auto* icon = new Drawing(Drawing::Kind::Symbol, name, {20, 20});
    // Seventeen to a row: entry 20 lands in row 1, column 3.
    grid->addWidget(icon, static_cast<int>(i) / 17, static_cast<int>(i) % 17);
  }
  return holder;
}

QWidget* pictures() {
  struct Shown {
    const char* name;
    QSize size;
  };
  // Each picture names its own box, since their proportions differ: the banner is 216 by 60, the
  // file icons 20 by 24.
  const Shown shown[] = {{"DinoReading", {75, 80}}, {"DinoReview", {75, 80}}, {"DinoWriting", {75, 80}},
                         {"DinoRest", {75, 80}},    {"ProfileBanner", {216, 60}}, {"IconPDF", {20, 24}},
                         {"IconEPUB", {20, 24}},    {"IconTXT", {20, 24}},      {"IconPaste", {20, 24}},
                         {"AppIcon", {32, 32}}};
  auto* holder = new QWidget;
  auto* layout = new QHBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(12);
  for (const Shown& p : shown) {
    layout->addWidget(new Drawing(Drawing::Kind::Picture, QLatin1String(p.name), p.size), 0, Qt::AlignVCenter);
  }
  layout->addStretch(1);
  return holder;
}

// The card that a lift-styled button carries as its label.
QWidget* liftCard() {
  auto* card = new QWidget;
  auto* layout = new QVBoxLayout(card);
  layout->setContentsMargins(16, 14, 16, 14);
  layout->setSpacing(4);
  layout->addWidget(text(QStringLiteral("Continue reading"), 11, Palette::inkMuted(), QFont::DemiBold));
  layout->addWidget(text(QStringLiteral("The Little Prince, part 2"), 15, Palette::ink(), QFont::Bold));
  auto* progress = new ProgressLine(0.4, Palette::progress(), Palette::track(), 4);
  progress->setFixedWidth(180);
  layout->addWidget(progress);
  return card;
}

// Paints a rounded card behind the one widget it holds. That widget fills it to the edges, so any
// space inside has to come from the content's own margins.
class CardGround : public QWidget {
 public:
  explicit CardGround(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::hairline(), 1));
    p.setBrush(Palette::page());
    // Inset by half a pixel, so the 1 px border, centred on the path, covers 0 to 1 and is not cut
    // off at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
  }
};

// A flat labelled block that makes the space given to each side of a TwoUp visible.
QWidget* block(const QString& s, QColor fill, int height) {
  auto* w = new QLabel(s);
  w->setAlignment(Qt::AlignCenter);
  w->setFont(Typography::sans(12, QFont::DemiBold));
  w->setMinimumHeight(height);
  w->setAutoFillBackground(true);
  QPalette pal = w->palette();
  pal.setColor(QPalette::Window, fill);
  pal.setColor(QPalette::WindowText, Palette::ink());
  w->setPalette(pal);
  // Takes the width it is offered, while its height stays the larger of its hint and `height`.
  w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  return w;
}

}  // namespace

// The functions run only when `make` is called, so building the list creates no widgets. Samples
// of one section must stay together, as the gallery writes a heading each time the section
// changes. Where a number ends an entry, it is the width the gallery fixes the sample at.
std::vector<Gallery::Sample> Gallery::samples(const Fixtures& fixtures) {
  const QString look = QStringLiteral("Palette, symbols and pictures");
  const QString buttons = QStringLiteral("Buttons and small controls");
  const QString furniture = QStringLiteral("Page furniture");
  const QString connection = QStringLiteral("Connectivity and settings");
  using K = PillButton::Kind;
  std::vector<Sample> out = {
      {QStringLiteral("palette"), look, [] { return swatches(); }},
      {QStringLiteral("symbols"), look, [] { return symbols(); }},
      {QStringLiteral("pictures"), look, [] { return pictures(); }},
      {QStringLiteral("pill-primary"), buttons, [] { return padded(new PillButton(QStringLiteral("Start practice"), K::Primary, 36), 4); }},
      {QStringLiteral("pill-secondary"), buttons, [] { return padded(new PillButton(QStringLiteral("Not now"), K::Secondary, 36), 4); }},
      {QStringLiteral("pill-outline"), buttons, [] { return padded(new PillButton(QStringLiteral("Open file"), K::Outline, 36), 4); }},
      {QStringLiteral("pill-green"), buttons, [] { return padded(new PillButton(QStringLiteral("Save"), K::Green, 36), 4); }},
      {QStringLiteral("pill-symbol-keyhint"), buttons,
       [] {
         auto* pill = new PillButton(QStringLiteral("Start practice"), K::Primary, 40);
         pill->setSymbol(QStringLiteral("play.fill"));
         pill->setTrailing(new KeyHint(QStringLiteral("Enter"), true));
         return padded(pill, 4);
       }},
      {QStringLiteral("pill-small"), buttons, [] { return padded(new PillButton(QStringLiteral("Change…"), K::Secondary, 26), 4); }},
      {QStringLiteral("lift"), buttons, [] { return padded(new LiftButton(new CardGround(liftCard()), 16), 12); }},
      {QStringLiteral("keyhint-light"), buttons, [] { return padded(new KeyHint(QStringLiteral("Ctrl+C Ctrl+C"), false), 6); }},
      {QStringLiteral("keyhint-dark"), buttons,
       [] { return padded(new KeyHint(QStringLiteral("Enter"), true), 6, Palette::ink()); }},
      {QStringLiteral("flames"), buttons,
       [] {
         return padded(row({new Flame(20, true), new Flame(20, false), new Flame(32, true), new Flame(32, false)}), 4);
       }},
      {QStringLiteral("progress"), buttons,
       [] {
         auto* holder = new QWidget;
         auto* column = new QVBoxLayout(holder);
         column->setContentsMargins(4, 4, 4, 4);
         column->setSpacing(10);
         // Below 0, a plain half, above 1 and not a number, to show how the line draws odd input
         // beside ordinary input.
         for (double v : {-0.2, 0.5, 1.5, std::numeric_limits<double>::quiet_NaN()}) {
           column->addWidget(new ProgressLine(v, Palette::progress(), Palette::track(), 6));
         }
         return holder;
       },
       240},
      {QStringLiteral("eyebrow"), furniture, [] { return padded(new Eyebrow(QStringLiteral("Today")), 4); }},
      {QStringLiteral("surface-titled"), furniture,
       [] {
         return padded(new Surface(QStringLiteral("This week"), 20,
                                   text(QStringLiteral("Four words are due for practice."), 14, Palette::body())),
                       24, Palette::fill());
       },
       360},
      {QStringLiteral("surface-untitled"), furniture,
       [] {
         return padded(new Surface(std::nullopt, 20, text(QStringLiteral("A card without a heading."), 14, Palette::body())),
                       24, Palette::fill());
       },
       360},
      {QStringLiteral("page-header"), furniture,
       [] {
         return padded(new PageHeader(QStringLiteral("Saved words"),
                                      QStringLiteral("Everything you captured while reading, newest first."),
                                      new PillButton(QStringLiteral("Practice"), PillButton::Kind::Primary, 32)),
                       8);
       },
       560},
      {QStringLiteral("page-header-plain"), furniture, [] { return padded(new PageHeader(QStringLiteral("Practice")), 8); }, 560},
      {QStringLiteral("dino-banner"), furniture,
       [] {
         return padded(new DinoBanner(QStringLiteral("Your reading"), QStringLiteral("Read something new today"),
                                      QStringLiteral("Paste a link or open a file, and Dravin rewrites it at your level "
                                                     "in short sections."),
                                      QStringLiteral("DinoReading"), 27,
                                      new PillButton(QStringLiteral("New reading"), PillButton::Kind::Primary, 32)),
                       16, Palette::fill());
       },
       720},
      {QStringLiteral("twoup-side-by-side"), furniture,
       [] {
         // With margins of 8, this sample's width of 520 leaves TwoUp 520 - 16 = 504, above the
         // 400 it is given; the stacked one's 340 leaves 324, below it. Changing a width or margin
         // can move a sample to the other side of that value.
         return padded(new TwoUp(400, 160, block(QStringLiteral("leading"), Palette::greenTint(), 60),
                                 block(QStringLiteral("trailing 160"), Palette::blueTint(), 90)),
                       8);
       },
       520},
      {QStringLiteral("twoup-stacked"), furniture,
       [] {
         return padded(new TwoUp(400, 160, block(QStringLiteral("leading"), Palette::greenTint(), 60),
                                 block(QStringLiteral("trailing"), Palette::blueTint(), 60)),
                       8);
       },
       340},
      {QStringLiteral("title-mark"), furniture, [] { return padded(new TitleMark, 6); }},
      {QStringLiteral("offline-banner"), connection,
       [fixtures] { return padded(new OfflineBanner(fixtures.offline), 0, Palette::page()); }, 560},
      {QStringLiteral("needs-network"), connection,
       [fixtures] {
         // The function holds its own copy of `fixtures`, as the reference passed to `samples` may
         // be gone when it runs; anything the copy points to must still exist then.
         auto* pill = new PillButton(QStringLiteral("Ask"), PillButton::Kind::Primary, 32);
         needsNetwork(pill, fixtures.offline);
         // Not passed to `needsNetwork`, so it shows the untouched look beside the other pill.
         auto* online = new PillButton(QStringLiteral("Save"), PillButton::Kind::Green, 32);
         return padded(row({pill, online}), 4);
       }},
      {QStringLiteral("shortcut-row"), connection,
       [fixtures] { return padded(new ShortcutRecorder(fixtures.keyState, fixtures.defaults, fixtures.analytics), 12, Palette::page()); }, 520},
  };
  return out;
}

// Sizes a widget without showing it and returns the size worked out. A `width` above 0 replaces
// the hinted one; otherwise the hint stands. The minimum size hint wins over the request: 240
// asked of a widget whose minimum is 300 gives 300.
QSize settle(QWidget* widget, int width) {
  // The style must be applied and the layout fresh before the hint is read, or the size could rest
  // on old values.
  widget->ensurePolished();
  if (QLayout* layout = widget->layout()) layout->activate();
  QSize size = widget->sizeHint();
  if (width > 0) {
    size.setWidth(width);
    // Wrapped text grows taller as it gets narrower, so the height is asked for again at the new
    // width.
    if (widget->hasHeightForWidth()) size.setHeight(widget->heightForWidth(width));
  }
  // At least 1 by 1, since a plain widget without a layout gives an invalid size hint.
  size = size.expandedTo(widget->minimumSizeHint()).expandedTo(QSize(1, 1));
  widget->resize(size);
  // The resize changed the space to share; this places the children at once, without waiting for
  // events.
  if (QLayout* layout = widget->layout()) layout->activate();
  return size;
}

Gallery::Gallery(const Fixtures& fixtures, QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 28, 32, 32);
  column->setSpacing(14);
  QString section;
  for (const Sample& sample : samples(fixtures)) {
    // Only neighbours are compared, so a section split up in the list would get a second heading.
    // `section` starts empty, which gives the first sample its heading too.
    if (sample.section != section) {
      section = sample.section;
      column->addSpacing(8);
      column->addWidget(text(section, 20, Palette::ink(), QFont::Bold, this));
    }
    auto* entry = new QWidget(this);
    auto* line = new QHBoxLayout(entry);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);
    auto* caption = text(sample.name, 11, Palette::inkMuted(), QFont::DemiBold, entry);
    // One width for the captions makes the samples start in line.
    caption->setFixedWidth(150);
    line->addWidget(caption, 0, Qt::AlignTop);
    QWidget* made = sample.make();
    made->setParent(entry);
    // Without a width the sample keeps its own size, held at the left by its alignment and the
    // stretch.
    if (sample.width > 0) made->setFixedWidth(sample.width);
    line->addWidget(made, 0, Qt::AlignTop | Qt::AlignLeft);
    line->addStretch(1);
    column->addWidget(entry);
  }
  column->addStretch(1);
}

// The temporary painter lasts until the end of the statement, so painting has ended before the
// event returns.
void Gallery::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Palette::page()); }

}  // namespace dravin
