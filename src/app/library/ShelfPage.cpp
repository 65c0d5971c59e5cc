/*
 * Shows the shelf as cards and turns clicks on them into calls on the router and the model. At
 * construction and on each `changed` signal `showModel` throws the old body away and builds new
 * rows from the model's lists, so rows are not updated in place. `grid` makes the rows and their
 * connections but gives them no cells; `placeRows` does that from the viewport's width, and again
 * when a resize alters the column count. Deleting runs from a row's menu through `deleteRequested`
 * and a question to `ShelfModel::remove`.
 */
#include "app/library/ShelfPage.h"

#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include "app/library/LibraryPieces.h"
#include "app/library/ReadingCover.h"
#include "app/library/Router.h"
#include "app/library/ShelfModel.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/LiftButton.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/Typography.h"
#include "core/library/LibraryTexts.h"
#include "core/library/ShelfRules.h"
#include "core/notebook/StoredReading.h"
#include "core/reading/ReadingSeries.h"

namespace dravin {

namespace {

constexpr int kSpacing = 16;

// The row's card: white, rounded, its contents laid out by the row.
class RowFace : public QWidget {
 public:
  explicit RowFace(QWidget* parent) : QWidget(parent) {
    // The cover's height plus the row's margins: 100 + 14 + 14 = 128. Keep it in step with the
    // sizes set in `BookRow`.
    setMinimumHeight(128);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Palette::hairline(), 1));
    p.setBrush(Palette::page());
    // Half a pixel in on each side: the outline is drawn centred on its path, so this keeps its
    // whole width inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 18, 18);
  }
};

// The bookmark and the count of words saved from a reading.
class SavedMark : public QWidget {
 public:
  SavedMark(int count, QWidget* parent) : QWidget(parent), text_(QString::number(count)) {
    setToolTip(ShelfRules::savedTooltip(count));
    setAccessibleName(ShelfRules::savedTooltip(count));
    setFont(Typography::sans(12, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  }
  QSize sizeHint() const override {
    const QFontMetrics m(font());
    // The symbol's 12, a gap of 4, the number and 1 spare. `paintEvent` starts the text at 16,
    // which is 12 + 4, so the two must change together. The fixed size policy makes this hint the
    // real size.
    return QSize(12 + 4 + m.horizontalAdvance(text_) + 1, std::max(12, m.height()));
  }
  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    Symbols::paint(p, QStringLiteral("bookmark.fill"), QRectF(0, (height() - 12) / 2.0, 12, 12), Palette::inkMuted());
    p.setFont(font());
    p.setPen(Palette::inkMuted());
    p.drawText(QRectF(16, 0, width() - 16, height()), Qt::AlignVCenter | Qt::AlignLeft, text_);
  }

 private:
  QString text_;
};

}  // namespace

// ---- BookRow ----

BookRow::BookRow(store::Ref<StoredReading> reading, int savedCount, CoverImages* covers, std::function<void()> open,
                 QWidget* parent)
    : QWidget(parent), reading_(std::move(reading)) {
  // Has no parent yet; it is handed to the `LiftButton` below once its contents are laid out.
  body_ = new RowFace(nullptr);
  auto* row = new QHBoxLayout(body_);
  row->setContentsMargins(14, 14, 14, 14);
  row->setSpacing(16);
  auto* cover = new ReadingCover(reading_, true, 26, covers, body_);
  cover->setFixedSize(76, 100);
  cover->setRadius(10);
  row->addWidget(cover, 0, Qt::AlignVCenter);

  auto* text = new QVBoxLayout;
  text->setSpacing(6);
  QLabel* title = plainLabel(reading_->title, Typography::sans(17, QFont::DemiBold), Palette::ink(), body_);
  // Two lines at the most: with a line spacing of 22 the limit is 22 * 2 + 2 = 46, and a longer
  // title is cut there.
  title->setMaximumHeight(QFontMetrics(title->font()).lineSpacing() * 2 + 2);
  title->setObjectName(QStringLiteral("title"));
  text->addWidget(title);
  if (const std::optional<QString> line = ShelfRules::sourceLine(*reading_)) {
    auto* source = new LineLabel(*line, body_);
    source->setFont(Typography::sans(12));
    QPalette ink = source->palette();
    ink.setColor(QPalette::WindowText, Palette::inkSoft());
    source->setPalette(ink);
    source->setObjectName(QStringLiteral("source"));
    text->addWidget(source);
  }
  auto* status = new QHBoxLayout;
  status->setSpacing(10);
  // A local in spite of the underscore, as `open` is already the callback parameter. A finished
  // reading gets a full line, whatever progress it has stored.
  const bool open_ = ShelfRules::isOpen(*reading_);
  status->addWidget(new ProgressLine(open_ ? reading_->progress() : 1, Palette::progress(), Palette::track(), 4, body_),
                    1, Qt::AlignVCenter);
  state_ = plainLabel(ShelfRules::state(*reading_), Typography::sans(12, QFont::DemiBold),
                      open_ ? Palette::inkSoft() : Palette::green(), body_);
  state_->setWordWrap(false);
  // The state keeps its own width on a single line; the progress line, with its stretch of 1,
  // takes what is left.
  state_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  status->addWidget(state_, 0, Qt::AlignVCenter);
  // At zero no mark is made and `saved_` stays null, which `texts()` checks for.
  if (savedCount >= 1) {
    saved_ = new SavedMark(savedCount, body_);
    status->addWidget(saved_, 0, Qt::AlignVCenter);
  }
  text->addLayout(status);
  row->addLayout(text, 1);

  auto* button = new LiftButton(body_, 20, this);
  button->setCursor(Qt::PointingHandCursor);
  button->setAccessibleName(reading_->title);
  // The callback is moved away here, so `open` must not be used further down. It is called without
  // a check and must not be empty.
  connect(button, &QAbstractButton::clicked, this, [open = std::move(open)] { open(); });
  button_ = button;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(button);
}

QStringList BookRow::texts() const {
  QStringList out;
  // The labels come in the order they were created under `body_`: title, source line, state.
  // Creating them in another order would change the result.
  for (const QLabel* l : body_->findChildren<QLabel*>()) {
    const auto* line = qobject_cast<const LineLabel*>(l);
    out << (line != nullptr ? line->fullText() : l->text());
  }
  // `SavedMark` paints its number and is no `QLabel`, so the loop above does not find it. The cast
  // holds because `saved_` is assigned nothing but a `SavedMark`.
  if (saved_ != nullptr) out << static_cast<SavedMark*>(saved_)->text();
  return out;
}

void BookRow::contextMenuEvent(QContextMenuEvent* event) {
  QMenu menu(this);
  QAction* remove = menu.addAction(QStringLiteral("Delete"));
  // The row deletes nothing itself; `ShelfPage::grid` connects this signal to the page's question.
  connect(remove, &QAction::triggered, this, &BookRow::deleteRequested);
  menu.exec(event->globalPos());
}

// ---- ShelfPage ----

ShelfPage::ShelfPage(ShelfModel& model, Router& router, CoverImages* covers, const Defaults& defaults, QWidget* parent)
    : QScrollArea(parent), model_(model), router_(router), covers_(covers) {
  setObjectName(QStringLiteral("shelf"));
  column_ = pageColumn(this, defaults, 24);
  QWidget* block = column_->parentWidget();

  auto* add = new PillButton(QStringLiteral("New reading"), PillButton::Kind::Primary, 36, block);
  add->setSymbol(QStringLiteral("plus"));
  add->setCursor(Qt::PointingHandCursor);
  connect(add, &QAbstractButton::clicked, this, [this] { router_.setNewReading(NewReadingRequest::blank()); });
  newReading_ = add;
  // The subtitle passed here is provisional: `showModel`, at the end of the constructor, sets the
  // one that fits the model.
  header_ = new PageHeader(QStringLiteral("Reading"), ShelfRules::subtitle(true), add, block);
  column_->addWidget(header_);
  column_->addStretch(1);

  // Connected and then called once by hand, because a model that is already filled need not signal
  // again.
  connect(&model_, &ShelfModel::changed, this, &ShelfPage::showModel);
  showModel();
}

// Appends a row to `rows` for each reading. The rows are children of the box but have no cell
// until `placeRows` runs. Call it for the in-progress list before the finished one: `placeRows`
// looks the layouts up in `grids_` by that order.
QWidget* ShelfPage::grid(const std::vector<store::Ref<StoredReading>>& readings, std::vector<BookRow*>& rows) {
  auto* box = new QWidget(body_);
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kSpacing);
  grid->setVerticalSpacing(kSpacing);
  grids_.push_back(grid);
  for (const auto& reading : readings) {
    // The callbacks hold their own copy of the reference, since the model can replace its lists
    // while this row still exists.
    auto* row = new BookRow(reading, model_.savedCount(reading), covers_, [this, reading] { router_.openReader(reading); },
                            box);
    connect(row, &BookRow::deleteRequested, this, [this, reading] { askToDelete(reading); });
    rows.push_back(row);
  }
  return box;
}

void ShelfPage::showModel() {
  // Deleting the body takes its rows, grids and headings with it, so the pointers to them are
  // cleared straight after, before an accessor or `placeRows` can use them.
  if (body_ != nullptr) {
    column_->removeWidget(body_);
    delete body_;
  }
  inProgress_.clear();
  finished_.clear();
  grids_.clear();
  finishedHeading_ = nullptr;
  finishedCount_ = nullptr;
  empty_ = nullptr;
  body_ = new QWidget;
  auto* body = new QVBoxLayout(body_);
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(24);
  // Index 1 lies between the header at 0 and the stretch at the end, which keeps the content at
  // the top.
  column_->insertWidget(1, body_);

  const bool isEmpty = model_.shelf().empty();
  header_->setSubtitle(ShelfRules::subtitle(isEmpty));
  if (isEmpty) {
    empty_ = new EmptyArt(QStringLiteral("EmptyShelf"), ShelfRules::emptyTitle(), ShelfRules::emptyText(), body_);
    empty_->setMinimumHeight(360);
    body->addWidget(empty_);
    return;
  }
  const ShelfRules::Split& lists = model_.lists();
  if (!lists.inProgress.empty()) body->addWidget(grid(lists.inProgress, inProgress_));
  if (!lists.finished.empty()) {
    auto* heading = new QWidget(body_);
    auto* row = new QHBoxLayout(heading);
    // 8 more above it under the in-progress grid.
    row->setContentsMargins(0, lists.inProgress.empty() ? 0 : 8, 0, 0);
    row->setSpacing(8);
    finishedHeading_ = plainLabel(QStringLiteral("Finished"), Typography::display(20), Palette::ink(), heading);
    finishedHeading_->setWordWrap(false);
    finishedCount_ = plainLabel(QString::number(lists.finished.size()), Typography::sans(13, QFont::DemiBold),
                                Palette::inkMuted(), heading);
    finishedCount_->setWordWrap(false);
    row->addWidget(finishedHeading_, 0, Qt::AlignVCenter);
    row->addWidget(finishedCount_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    body->addWidget(heading);
    body->addWidget(grid(lists.finished, finished_));
  }
  // The new grids are still unfilled, yet the column count may be the same as before. Zero gets
  // `placeRows` past its early return.
  columns_ = 0;
  placeRows();
}

// Gives the rows their cells. A viewport of 1200 counts as 1040 and leaves 968 for the cards; one
// of 800 leaves 728.
void ShelfPage::placeRows() {
  // The content's width: the page's less its margins (the content's own
  // layout has not run yet when the page is resized).
  const int columns = ShelfRules::columns(std::min(viewport()->width(), 1040) - 72);
  if (columns == columns_) return;
  columns_ = columns;
  const auto place = [columns](QGridLayout* grid, const std::vector<BookRow*>& rows) {
    // All rows leave the grid before the first goes back, so none keeps a cell from the old column
    // count. On a new grid this does nothing.
    for (BookRow* row : rows) grid->removeWidget(row);
    // Row 3 of the list lands in grid row 1, column 1 with two columns, and in grid row 3, column
    // 0 with one.
    for (size_t i = 0; i < rows.size(); ++i) grid->addWidget(rows[i], int(i) / columns, int(i) % columns, Qt::AlignTop);
    // With one column the second gets its stretch taken back, or it would go on claiming half the
    // width while empty.
    for (int c = 0; c < 2; ++c) grid->setColumnStretch(c, c < columns ? 1 : 0);
  };
  // `grids_` has an entry just for a list that is not empty, so with nothing in progress the
  // finished grid is at 0, else at 1.
  size_t g = 0;
  if (!inProgress_.empty()) place(grids_[g++], inProgress_);
  if (!finished_.empty()) place(grids_[g], finished_);
}

void ShelfPage::resizeEvent(QResizeEvent* event) {
  QScrollArea::resizeEvent(event);
  placeRows();
}

QMessageBox* ShelfPage::deleteQuestion() const { return question_.data(); }

void ShelfPage::askToDelete(const store::Ref<StoredReading>& reading) {
  // While a question exists, asking again is ignored, also for another reading.
  if (question_) return;
  // It deletes on every device, and a series with all its parts.
  const QString message =
      isPart(*reading) || reading->seriesID
          ? QStringLiteral("All its parts go, on this computer and your other devices. This can't be undone.")
          : QStringLiteral("It goes from this computer and your other devices. This can't be undone.");
  // The qualifier is needed because this method hides the free function of the same name. The
  // callback keeps its own reference, so it still works if the row is rebuilt meanwhile.
  question_ = dravin::askToDelete(this, LibraryTexts::deleteTitle(reading->title), message,
                                  [this, reading] { model_.remove(reading); });
}

}  // namespace dravin
