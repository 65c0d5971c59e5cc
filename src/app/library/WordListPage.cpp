/*
 * Puts a list of words beside the detail of the selected one, and serves both the saved words and
 * a single place. `showSaved` and `showPlace` switch the mode in `placeShown_`, the list in front
 * and the library's place, then refresh the header and settle the selection. The library's change
 * signals repeat those last two steps, but just for the mode on show; the hidden one catches up
 * when it is opened. The selection itself lives in the router.
 */
#include "app/library/WordListPage.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "app/library/LibraryLists.h"
#include "app/library/LibraryModel.h"
#include "app/library/Router.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/Palette.h"

namespace dravin {

Pane::Pane(QWidget* parent) : QWidget(parent) {}

void Pane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(Palette::page());
  p.drawRoundedRect(QRectF(rect()), kRadius, kRadius);
}

WordListPage::WordListPage(LibraryModel& library, Router& router, DetailParts parts, QWidget* parent)
    : QWidget(parent),
      library_(library),
      router_(router),
      listShadow_(Elevations::lift()),
      detailShadow_(Elevations::lift()) {
  setObjectName(QStringLiteral("wordListPage"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(36, 36, 36, 36);
  column->setSpacing(20);
  header_ = new PageHeader(QString(), QString(), nullptr, this);
  column->addWidget(header_);

  auto* row = new QHBoxLayout;
  row->setSpacing(20);
  listPane_ = new Pane(this);
  listPane_->setFixedWidth(kListWidth);
  auto* listInside = new QVBoxLayout(listPane_);
  listInside->setContentsMargins(0, 8, 0, 8);
  auto* listHolder = new QWidget(listPane_);
  lists_ = new QStackedLayout(listHolder);
  lists_->setContentsMargins(0, 0, 0, 0);
  saved_ = new SavedList(library_, router_, listHolder);
  // Reads `parts.sites` while `parts` is still whole; it is moved into the detail pane further
  // down, so the order matters.
  place_ = new PlaceList(library_, router_, parts.sites, listHolder);
  // The first widget added becomes the current one, which agrees with `placeShown_` starting as
  // false.
  lists_->addWidget(saved_);
  lists_->addWidget(place_);
  listInside->addWidget(listHolder);
  row->addWidget(listPane_);

  detailPane_ = new Pane(this);
  auto* detailInside = new QVBoxLayout(detailPane_);
  detailInside->setContentsMargins(0, 0, 0, 0);
  detail_ = new ItemDetailPane(library_, router_, std::move(parts), detailPane_);
  detailInside->addWidget(detail_);
  // The detail takes the rest of the width: on a page of 1100 that is 1100 - 72 - 330 - 20 = 678.
  row->addWidget(detailPane_, 1);
  column->addLayout(row, 1);

  connect(&library_, &LibraryModel::savedChanged, this, [this] {
    if (!placeShown_) {
      showHeader();
      settle();
    }
  });
  connect(&library_, &LibraryModel::placeChanged, this, [this] {
    if (placeShown_) {
      showHeader();
      settle();
    }
  });
}

void WordListPage::showSaved() {
  // Set before `setPlace`, so that a `placeChanged` sent from inside that call already meets the
  // new mode.
  placeShown_ = false;
  library_.setPlace(std::nullopt);
  lists_->setCurrentWidget(saved_);
  // Forgetting the settled row makes `settle` run even if the first row is the same as last time.
  first_.reset();
  showHeader();
  settle();
}

void WordListPage::showPlace(const QString& name) {
  placeShown_ = true;
  library_.setPlace(name);
  lists_->setCurrentWidget(place_);
  first_.reset();
  showHeader();
  settle();
}

void WordListPage::showHeader() {
  if (placeShown_) {
    header_->setTitle(library_.place().value_or(QString()));
    header_->setSubtitle(library_.placeSubtitle());
  } else {
    header_->setTitle(QStringLiteral("Saved"));
    header_->setSubtitle(library_.savedSubtitle());
  }
}

void WordListPage::settle() {
  const std::optional<LibrarySelection> first = placeShown_ ? library_.placeFirst() : library_.savedFirst();
  // Only when the page comes up or its first row is another: a selection
  // made by hand in the meantime stays.
  if (first_ && first == *first_) return;
  // An empty list is stored as well, as a value holding none, so it counts as settled. If A was
  // first and C is picked by hand, C stays until another row comes first.
  first_ = first;
  const std::optional<LibrarySelection>& current = router_.selected();
  router_.setSelected(settledSelection(current, library_.isListed(current), first));
}

void WordListPage::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The panes are direct children, so their geometry is in this page's coordinates, and they are
  // painted after it, on top of the shadows.
  listShadow_.paint(p, QRectF(listPane_->geometry()), Pane::kRadius);
  detailShadow_.paint(p, QRectF(detailPane_->geometry()), Pane::kRadius);
}

}  // namespace dravin
