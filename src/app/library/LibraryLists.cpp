/*
 * Shows saved items and a place's lookups as two lists over a shared base, with one kind of
 * delegate painting the rows of both. Choice runs both ways: making a row current sets the
 * router's selection, and a change of that selection highlights the matching row. A model reset
 * leads to rowsRebuilt, which restores the highlight and shows or hides the note for an empty
 * list; the saved list first makes its Save buttons anew. The base relies on the derived lists for
 * rows and note texts, so they call rowsRebuilt once their model is set.
 */
#include "app/library/LibraryLists.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

#include "app/library/LibraryModel.h"
#include "app/library/LibraryPieces.h"
#include "app/library/LibraryRows.h"
#include "app/library/PlaceListModel.h"
#include "app/library/Router.h"
#include "app/library/SavedListModel.h"
#include "app/widgets/Palette.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/SourceBadge.h"
#include "app/widgets/Typography.h"
#include "core/library/LibraryTexts.h"
#include "core/library/SavedRows.h"
#include "core/source/SiteIcon.h"

namespace dravin {

using LibraryRows::RowKind;

namespace {

constexpr qreal kPadding = 10;  // between a row's ground and its text
constexpr qreal kSelectionRadius = 8;

QFont firstLineFont() { return Typography::sans(14, QFont::DemiBold); }
QFont secondLineFont() { return Typography::sans(12); }
QFont headingFont() { return Typography::sans(11, QFont::DemiBold, 0.6); }

RowKind kindOf(const QModelIndex& index) { return RowKind(index.data(LibraryRows::KindRole).toInt()); }

}  // namespace

LibraryList::LibraryList(LibraryModel& library, Router& router, QWidget* parent)
    : QListView(parent), library_(library), router_(router) {
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  useThinScrollBars(this);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Lays out 500 rows at a time and returns to the event loop in between, so a long list does not
  // hold up the window.
  setLayoutMode(QListView::Batched);
  setBatchSize(500);
  setMouseTracking(true);
  // Row heights differ by kind; uniform sizes would give every row the height of the first.
  setUniformItemSizes(false);
  setAttribute(Qt::WA_MacShowFocusRect, false);
  viewport()->setAutoFillBackground(false);
  setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
  note_ = new EmptyNote(QString(), QString(), this);
  note_->setAttribute(Qt::WA_TransparentForMouseEvents);
  connect(&router_, &Router::selectedChanged, this, &LibraryList::showRouterSelection);
  connect(&library_, &LibraryModel::shortcutChanged, this, [this] { rowsRebuilt(); });
}

// A row that yields no selection leaves the router's choice as it is.
void LibraryList::choose(int row) {
  const std::optional<LibrarySelection> selection = selectionAt(row);
  if (selection) router_.setSelected(selection);
}

// The note is written before it is placed, because its size depends on its text.
void LibraryList::rowsRebuilt() {
  showRouterSelection();
  note_->setVisible(isEmpty());
  if (isEmpty()) writeNote(*note_);
  placeNote();
}

void LibraryList::showRouterSelection() {
  // A view has no selection model until it has a model, and the router's signal is connected
  // before a derived constructor sets one.
  if (selectionModel() == nullptr) return;
  const int row = rowOf(router_.selected());
  following_ = true;
  // A negative row means the router's selection is not in this list. The highlight goes, but the
  // router keeps its selection.
  if (row < 0) {
    selectionModel()->clearSelection();
  } else {
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  }
  following_ = false;
}

void LibraryList::resizeEvent(QResizeEvent* event) {
  QListView::resizeEvent(event);
  placeNote();
}

// Centres the note over the viewport. In a viewport 300 wide, a hint of 200 gives a width of 284
// and a hint of 400 gives 300. The note is a child of the list, not of the viewport, so the
// viewport's own offset is added.
void LibraryList::placeNote() {
  const QSize hint = note_->sizeHint();
  const int width = std::min(viewport()->width(), std::max(hint.width(), viewport()->width() - 16));
  const int height = note_->heightForWidth(width) > 0 ? note_->heightForWidth(width) : hint.height();
  note_->setGeometry((viewport()->width() - width) / 2 + viewport()->x(),
                     (viewport()->height() - height) / 2 + viewport()->y(), width, height);
  note_->raise();
}

// The order matters. setModel creates the selection model connected below, and it connects the
// view's own reset handling ahead of rowsRebuilt, so old index widgets are gone before new buttons
// go in. The closing call covers the rows the model holds from the start.
SavedList::SavedList(LibraryModel& library, Router& router, QWidget* parent) : LibraryList(library, router, parent) {
  setObjectName(QStringLiteral("savedList"));
  model_ = new SavedListModel(library_, this);
  setModel(model_);
  setItemDelegate(new LibraryRowDelegate(nullptr, this));
  connect(model_, &QAbstractItemModel::modelReset, this, &SavedList::rowsRebuilt);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) choose(current.row());
  });
  rowsRebuilt();
}

std::optional<LibrarySelection> SavedList::selectionAt(int row) const { return model_->selectionAt(row); }
int SavedList::rowOf(const std::optional<LibrarySelection>& selection) const { return model_->rowOf(selection); }
bool SavedList::isEmpty() const { return library_.savedShown().empty(); }

void SavedList::writeNote(EmptyNote& note) const {
  note.setTexts(LibraryTexts::nothingSavedTitle(), LibraryTexts::nothingSavedText(library_.shortcutPhrase()));
}

QWidget* SavedList::saveButton(int row) const { return indexWidget(model_->index(row, 0)); }

void SavedList::rowsRebuilt() {
  // The rows' widgets went with the old rows.
  for (int row = 0; row < model_->rowCount(); ++row) {
    if (model_->kindAt(row) != RowKind::Revisit) continue;
    const LookupRow* revisit = model_->revisitAt(row);
    auto* save = new PillButton(QStringLiteral("Save"), PillButton::Kind::Outline, 26, viewport());
    save->setObjectName(QStringLiteral("revisitSave"));
    // The click may come long after this loop, so the button keeps copies and not the pointer into
    // the model.
    const QString text = revisit->text;
    const std::optional<QString> translation = revisit->translation;
    const std::optional<Source> source = revisit->source();
    connect(save, &QAbstractButton::clicked, this,
            [this, text, translation, source] { library_.save(text, translation, source); });
    // The view owns the button from here on, and the delegate's updateEditorGeometry positions it.
    setIndexWidget(model_->index(row, 0), save);
  }
  LibraryList::rowsRebuilt();
}

PlaceList::PlaceList(LibraryModel& library, Router& router, SiteIcon& sites, QWidget* parent)
    : LibraryList(library, router, parent) {
  setObjectName(QStringLiteral("placeList"));
  model_ = new PlaceListModel(library_, this);
  setModel(model_);
  setItemDelegate(new LibraryRowDelegate(&sites, this));
  // Site images are asked for during painting, so a repaint brings in new arrivals. Rows are drawn
  // on the viewport, so that is the widget to update.
  connect(&sites, &SiteIcon::arrivalsChanged, viewport(), qOverload<>(&QWidget::update));
  connect(model_, &QAbstractItemModel::modelReset, this, &PlaceList::rowsRebuilt);
  connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
    if (current.isValid()) choose(current.row());
  });
  rowsRebuilt();
}

std::optional<LibrarySelection> PlaceList::selectionAt(int row) const { return model_->selectionAt(row); }
int PlaceList::rowOf(const std::optional<LibrarySelection>& selection) const { return model_->rowOf(selection); }
bool PlaceList::isEmpty() const { return library_.placeShown().empty(); }

void PlaceList::writeNote(EmptyNote& note) const {
  note.setTexts(LibraryTexts::noLookupsTitle(), LibraryTexts::noLookupsText(library_.shortcutPhrase()));
}

LibraryRowDelegate::LibraryRowDelegate(SiteIcon* sites, QObject* parent) : QStyledItemDelegate(parent), sites_(sites) {}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const int width = option.rect.width() > 0 ? option.rect.width() : 330;
  const qreal first = QFontMetricsF(firstLineFont()).height();
  const qreal second = QFontMetricsF(secondLineFont()).height();
  switch (kindOf(index)) {
    case RowKind::Heading:
      // A heading with no text (the saved items without a section above them) takes no room.
      if (index.data(LibraryRows::TextRole).toString().isEmpty()) return QSize(width, 0);
      return QSize(width, int(std::ceil(QFontMetricsF(headingFont()).height() + 18)));
    case RowKind::Saved: return QSize(width, int(std::ceil(4 + first + 3 + second + 4 + 8)));
    case RowKind::Revisit:
    case RowKind::Lookup: return QSize(width, int(std::ceil(3 + first + 2 + second + 3 + 8)));
  }
  return QSize(width, 0);
}

// Asks for each desktop ID's icon once and keeps the result, even an empty one. The reference
// points into the cache, so use it before asking for another ID.
const QIcon& LibraryRowDelegate::appIcon(const QString& desktopID) const {
  auto it = appIcons_.find(desktopID);
  if (it == appIcons_.end()) it = appIcons_.insert(desktopID, SourceBadge::applicationIcon(desktopID));
  return *it;
}

void LibraryRowDelegate::paintBadge(QPainter& painter, const QRectF& box, const Source& source) const {
  std::optional<QImage> site;
  if (source.web && sites_ != nullptr) site = sites_->icon(*source.web);
  const QIcon none;
  const QIcon& app = source.desktopID && !source.desktopID->isEmpty() ? appIcon(*source.desktopID) : none;
  SourceBadge::paint(painter, box, source, site, app);
}

void LibraryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QPainter& p = *painter;
  // Needs a restore() on both ways out, the heading's early return included, or this row's font
  // and pen would carry over to the next.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF row = QRectF(option.rect).adjusted(kInset, 0, -kInset, 0);
  const RowKind kind = kindOf(index);
  const QString text = index.data(LibraryRows::TextRole).toString();

  if (kind == RowKind::Heading) {
    if (!text.isEmpty()) {
      p.setFont(headingFont());
      p.setPen(Palette::inkMuted());
      const QRectF box = row.adjusted(kPadding, 0, -kPadding, -5);
      p.drawText(box, Qt::AlignLeft | Qt::AlignBottom, text.toUpper());
    }
    p.restore();
    return;
  }

  const QRectF ground = row.adjusted(0, 4, 0, -4);
  if (option.state & QStyle::State_Selected) {
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::blueTint());
    p.drawRoundedRect(ground, kSelectionRadius, kSelectionRadius);
  } else if (option.state & QStyle::State_MouseOver) {
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::withOpacity(Palette::fill(), 0.8));
    p.drawRoundedRect(ground, kSelectionRadius, kSelectionRadius);
  }

  const QFontMetricsF firstMetrics(firstLineFont());
  const QFontMetricsF secondMetrics(secondLineFont());
  const qreal top = ground.top() + (kind == RowKind::Saved ? 4 : 3);
  // `left` and `right` close in as the dot, the badge or the Save button take room; both text
  // lines share what is left.
  qreal left = ground.left() + kPadding;
  qreal right = ground.right() - kPadding;

  if (kind == RowKind::Lookup) {
    // The dot: saved or not.
    const bool saved = index.data(LibraryRows::SavedRole).toBool();
    const QRectF dot(left, ground.center().y() - 3, 6, 6);
    p.setPen(Qt::NoPen);
    p.setBrush(saved ? Palette::done() : Palette::track());
    p.drawEllipse(dot);
    left += 6 + 8;
    const QVariant data = index.data(LibraryRows::SourceRole);
    if (data.isValid()) {
      // The source arrives as JSON bytes. If it cannot be read, no badge is painted and the text
      // keeps the full width.
      if (const std::optional<Source> source = Source::fromJson(data.toByteArray())) {
        const QRectF badge(right - 14, ground.center().y() - 7, 14, 14);
        paintBadge(p, badge, *source);
        right -= 14 + 8;
      }
    }
  } else if (kind == RowKind::Revisit) {
    // The button is a real widget lying over the row, so this room has to cover its width or the
    // text would run beneath it.
    right -= 70;  // the Save button
  }

  // First line: the text, and a sentence's chip after it.
  p.setFont(firstLineFont());
  p.setPen(Palette::ink());
  qreal textRoom = right - left;
  const bool chip = index.data(LibraryRows::SentenceRole).toBool();
  const QSizeF chipSize = KindChip::size(dravin::Kind::Sentence);
  // The chip's room is set aside before the text is cut: with 200 px free and a chip 60 wide, the
  // text gets 134. The chip then goes 6 px after the text as drawn, so it follows a short text
  // closely.
  if (chip) textRoom -= chipSize.width() + 6;
  const QString first = firstMetrics.elidedText(text, Qt::ElideRight, std::max<qreal>(0, textRoom));
  p.drawText(QPointF(left, top + firstMetrics.ascent()), first);
  if (chip) {
    const qreal x = left + firstMetrics.horizontalAdvance(first) + 6;
    KindChip::paint(p, QPointF(x, top + (firstMetrics.height() - chipSize.height()) / 2), dravin::Kind::Sentence);
  }

  // Second line.
  QString second;
  if (kind == RowKind::Lookup) {
    // Joining only the pieces present leaves no stray space when one is missing.
    QStringList pieces;
    const QVariant translation = index.data(LibraryRows::TranslationRole);
    if (translation.isValid()) pieces << translation.toString();
    const QVariant times = index.data(LibraryRows::TimesRole);
    if (times.isValid()) pieces << times.toString();
    second = pieces.join(QLatin1Char(' '));
  } else {
    second = index.data(LibraryRows::DetailRole).toString();
  }
  p.setFont(secondLineFont());
  p.setPen(Palette::inkSoft());
  const qreal secondTop = top + firstMetrics.height() + (kind == RowKind::Saved ? 3 : 2);
  p.drawText(QPointF(left, secondTop + secondMetrics.ascent()),
             secondMetrics.elidedText(second, Qt::ElideRight, std::max<qreal>(0, right - left)));
  p.restore();
}

// QRect::right() is the last pixel inside, hence the + 1. In a row from x 0, 300 wide, a button 60
// wide starts at 299 - 10 - 60 + 1 = 230 and leaves 10 px free. In a height of 48, one 26 high
// starts at 23 - 13 + 1 = 11, with 11 px above and below.
void LibraryRowDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
  // A row's Save button, at its right end.
  const QSize hint = editor->sizeHint();
  const QRect row = option.rect.adjusted(kInset, 0, -kInset, 0);
  editor->setGeometry(row.right() - int(kPadding) - hint.width() + 1, row.center().y() - hint.height() / 2 + 1,
                      hint.width(), hint.height());
}

}  // namespace dravin
