/*
 * Puts the sidebar and a stack of pages side by side in a splitter. Clicking a row or typing a
 * search does not switch the page directly: it sets the router's section, and the router's
 * sectionChanged signal then moves both the sidebar's highlight and the page stack. Search text
 * takes its own path, from the field to LibraryModel, and back when the model changes it. A
 * new-reading request in the router becomes a dialog, and the request is cleared when that dialog
 * finishes.
 */
#include "app/library/Library.h"

#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QDialog>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/library/HomeView.h"
#include "app/library/LibraryPieces.h"
#include "app/library/ShelfPage.h"
#include "app/library/WordListPage.h"
#include "app/library/WordPage.h"
#include "app/widgets/Palette.h"
#include "app/widgets/ThinScrollBars.h"
#include "app/widgets/SourceBadge.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/source/SiteIcon.h"

namespace dravin {

namespace {

using Page = LibrarySection::Page;

constexpr int kRowInset = 10;  // between the sidebar's edge and a row's ground

// The left margin is 10 + 8 = 18 px, the x at which SidebarRow::paintEvent starts a row's icon, so
// headings and icons line up.
QLabel* groupHeading(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(Typography::sans(11, QFont::DemiBold));
  QPalette colours = label->palette();
  colours.setColor(QPalette::WindowText, Palette::inkMuted());
  label->setPalette(colours);
  label->setContentsMargins(kRowInset + 8, 14, kRowInset, 4);
  return label;
}

// The page of a section: the Saved page for "looked up" too, Home for none.
Page pageOf(const std::optional<LibrarySection>& section) { return section ? section->page : Page::Home; }

}  // namespace

// Leaves `source_` and `count_` empty, which is how paintEvent knows to draw the symbol and addRow
// to keep the row among the pages.
SidebarRow::SidebarRow(LibrarySection section, const QString& label, const QString& symbol, QWidget* parent)
    : QAbstractButton(parent), section_(std::move(section)), symbol_(symbol) {
  setText(label);
  setCheckable(true);
  // Sidebar::showSection sets the checked state. In an auto-exclusive group Qt refuses to uncheck
  // the checked button, so the highlight could not be cleared when no row matches the section.
  setAutoExclusive(false);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(label);
}

// Keeps the address of `sites` for painting, so `sites` has to outlive the row.
SidebarRow::SidebarRow(const Place& place, SiteIcon& sites, QWidget* parent)
    : QAbstractButton(parent),
      section_(LibrarySection::place(place.name)),
      source_(place.source),
      count_(place.count),
      sites_(&sites) {
  // The name is worked out again from the source the badge shows.
  setText(place.source.shortName());
  setCheckable(true);
  setCursor(Qt::PointingHandCursor);
  setAccessibleName(text());
  if (place.source.desktopID && !place.source.desktopID->isEmpty()) {
    appIcon_ = SourceBadge::applicationIcon(*place.source.desktopID);
  }
  // paintEvent asks for the site's image anew, so a repaint is enough to show one that has arrived
  // since.
  connect(&sites, &SiteIcon::arrivalsChanged, this, qOverload<>(&QWidget::update));
}

QSize SidebarRow::sizeHint() const { return QSize(Sidebar::kWidth, kHeight); }

// Works inwards from both edges: the icon from the left, the count from the right, and the name
// gets what remains. In a row 230 wide the ground spans x 10 to 220, the icon 18 to 34, and the
// name starts at 42. A count 20 px wide takes 192 to 212, so the name ends at 184.
void SidebarRow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF ground = QRectF(rect()).adjusted(kRowInset, 1, -kRowInset, -1);
  if (isChecked()) {
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::field());
    p.drawRoundedRect(ground, 6, 6);
  } else if (underMouse()) {
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::withOpacity(Palette::field(), 0.5));
    p.drawRoundedRect(ground, 6, 6);
  }
  qreal left = ground.left() + 8;
  const QRectF icon(left, ground.center().y() - 8, 16, 16);
  if (source_) {
    std::optional<QImage> site;
    if (source_->web && sites_ != nullptr) site = sites_->icon(*source_->web);
    SourceBadge::paint(p, icon, *source_, site, appIcon_);
  } else {
    Symbols::paint(p, symbol_, icon, Palette::green());
  }
  left = icon.right() + 8;
  qreal right = ground.right() - 8;
  // Tests whether there is a count at all, so a place with 0 still shows its number.
  if (count_) {
    const QFont font = Typography::sans(12);
    const QString number = QLocale().toString(*count_);
    const qreal width = QFontMetricsF(font).horizontalAdvance(number);
    p.setFont(font);
    p.setPen(Palette::inkMuted());
    p.drawText(QRectF(right - width, ground.top(), width, ground.height()), Qt::AlignVCenter | Qt::AlignRight,
               number);
    right -= width + 8;
  }
  const QFont font = Typography::sans(13, isChecked() ? QFont::DemiBold : QFont::Normal);
  p.setFont(font);
  p.setPen(Palette::ink());
  const QRectF label(left, ground.top(), std::max<qreal>(0, right - left), ground.height());
  p.drawText(label, Qt::AlignVCenter | Qt::AlignLeft,
             QFontMetricsF(font).elidedText(text(), Qt::ElideRight, label.width()));
}

// The page rows are built once here. The place rows come and go in showPlaces, which needs
// `placesHeading_` and `places_` and therefore runs last; it also sets the first highlight.
Sidebar::Sidebar(LibraryModel& library, Router& router, SiteIcon& sites, QWidget* parent)
    : QWidget(parent), library_(library), router_(router), sites_(sites) {
  setObjectName(QStringLiteral("sidebar"));
  setMinimumWidth(kMinimumWidth);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 14, 0, 10);
  column->setSpacing(6);

  search_ = new QLineEdit(this);
  search_->setObjectName(QStringLiteral("search"));
  search_->setPlaceholderText(QStringLiteral("Search your words"));
  search_->setClearButtonEnabled(true);
  search_->setFont(Typography::sans(13));
  search_->addAction(Symbols::icon(QStringLiteral("magnifyingglass")), QLineEdit::LeadingPosition);
  search_->setFixedHeight(28);
  search_->setStyleSheet(QStringLiteral("QLineEdit { background: %1; border: 1px solid %2; border-radius: 7px; "
                                        "padding: 0 4px; color: %3; }")
                             .arg(Palette::page().name(), Palette::field().name(), Palette::ink().name()));
  auto* searchRow = new QHBoxLayout;
  searchRow->setContentsMargins(kRowInset, 0, kRowInset, 6);
  searchRow->addWidget(search_);
  column->addLayout(searchRow);

  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  useThinScrollBars(scroll);
  scroll->viewport()->setAutoFillBackground(false);
  auto* inside = new QWidget(scroll);
  auto* rows = new QVBoxLayout(inside);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(1);
  addRow(new SidebarRow(LibrarySection::of(Page::Home), QStringLiteral("Home"), QStringLiteral("house"), inside), rows);
  addRow(new SidebarRow(LibrarySection::of(Page::Review), QStringLiteral("Practice"), QStringLiteral("rectangle.stack"),
                        inside),
         rows);
  addRow(new SidebarRow(LibrarySection::of(Page::Profile), QStringLiteral("Profile"),
                        QStringLiteral("person.crop.circle"), inside),
         rows);
  rows->addWidget(groupHeading(QStringLiteral("Library"), inside));
  addRow(new SidebarRow(LibrarySection::of(Page::Readings), QStringLiteral("Reading"), QStringLiteral("books.vertical"),
                        inside),
         rows);
  addRow(new SidebarRow(LibrarySection::of(Page::Saved), QStringLiteral("Saved"), QStringLiteral("bookmark"), inside),
         rows);
  placesHeading_ = groupHeading(QStringLiteral("Where you read"), inside);
  rows->addWidget(placesHeading_);
  places_ = new QVBoxLayout;
  places_->setContentsMargins(0, 0, 0, 0);
  places_->setSpacing(1);
  rows->addLayout(places_);
  rows->addStretch(1);
  // setWidget turns on the widget's automatic background, so switching it off has to come after
  // this call.
  scroll->setWidget(inside);
  inside->setAutoFillBackground(false);  // the sidebar's own ground shows
  column->addWidget(scroll, 1);

  connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) { library_.setSearch(text); });
  // Typing comes back here with the text already equal, and the check stops it: setText would
  // throw the cursor to the end of the field in the middle of an edit.
  connect(&library_, &LibraryModel::searchChanged, this, [this] {
    if (search_->text() != library_.search()) search_->setText(library_.search());
  });
  connect(&library_, &LibraryModel::placesChanged, this, &Sidebar::showPlaces);
  connect(&router_, &Router::sectionChanged, this, &Sidebar::showSection);
  showPlaces();
}

SidebarRow* Sidebar::addRow(SidebarRow* row, QVBoxLayout* into) {
  connect(row, &QAbstractButton::clicked, this, [this, row] {
    // The click has already flipped the row's own checked state, so showSection has to follow even
    // when the section stays the same.
    router_.setSection(row->section());
    // A click on the current row keeps it highlighted.
    showSection();
  });
  into->addWidget(row);
  if (!row->count()) pageRows_.push_back(row);
  return row;
}

// Throws away the place rows and builds them again in the library's order. Deleting a widget also
// takes it out of its layout, so `places_` is empty before the new rows go in. Pointers to place
// rows obtained earlier are dead afterwards. New rows start unchecked, hence the closing
// showSection.
void Sidebar::showPlaces() {
  for (SidebarRow* row : placeRows_) delete row;
  placeRows_.clear();
  QWidget* inside = placesHeading_->parentWidget();
  for (const Place& place : library_.places()) {
    auto* row = new SidebarRow(place, sites_, inside);
    connect(row, &QAbstractButton::clicked, this, [this, row] {
      router_.setSection(row->section());
      showSection();
    });
    places_->addWidget(row);
    placeRows_.push_back(row);
  }
  placesHeading_->setVisible(!placeRows_.empty());
  showSection();
}

// setChecked does not emit `clicked`, so bringing the rows in line with the router does not set
// the section again. A router without a section counts as Home, as in pageOf.
void Sidebar::showSection() {
  const std::optional<LibrarySection>& section = router_.section();
  const LibrarySection shown = section.value_or(LibrarySection::of(Page::Home));
  for (SidebarRow* row : rows()) row->setChecked(row->section() == shown);
}

std::vector<SidebarRow*> Sidebar::rows() const {
  std::vector<SidebarRow*> all = pageRows_;
  all.insert(all.end(), placeRows_.begin(), placeRows_.end());
  return all;
}

SidebarRow* Sidebar::current() const {
  for (SidebarRow* row : rows()) {
    if (row->isChecked()) return row;
  }
  return nullptr;
}

QSize Sidebar::sizeHint() const { return QSize(kWidth, QWidget::sizeHint().height()); }

void Sidebar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Palette::fill());
}

// `parts` ends with the constructor, so `makeNewReading_` is copied out for requests that come
// later. The models are members, made before the views that are given them.
Library::Library(LibraryParts parts, Router& router, QWidget* parent)
    : QWidget(parent),
      router_(router),
      model_(parts.store, parts.defaults, parts.now, parts.calendar),
      home_(parts.store, parts.home, parts.now, parts.calendar),
      shelf_(parts.store, parts.removal),
      makeNewReading_(parts.newReading) {
  setObjectName(QStringLiteral("librarySplit"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  split_ = new QSplitter(Qt::Horizontal, this);
  split_->setChildrenCollapsible(false);
  split_->setHandleWidth(1);
  row->addWidget(split_);
  sidebar_ = new Sidebar(model_, router_, parts.sites, split_);
  split_->addWidget(sidebar_);

  pages_ = new QStackedWidget(split_);
  pages_->setAutoFillBackground(true);
  QPalette ground = pages_->palette();
  ground.setColor(QPalette::Window, Palette::page());
  ground.setColor(QPalette::WindowText, Palette::ink());
  pages_->setPalette(ground);
  // Picks the function handed in for a page, null for the pages the library makes itself. The
  // pointer leads into `parts` and is good only inside this constructor.
  const auto given = [&parts](Page page) -> const std::function<QWidget*(Router&, QWidget*)>* {
    switch (page) {
      case Page::Review: return &parts.review;
      case Page::Profile: return &parts.profile;
      case Page::Home:
      case Page::Readings:
      case Page::Saved:
      case Page::LookedUp:
      case Page::Source: return nullptr;
    }
    return nullptr;
  };
  homeView_ = new HomeView(home_, router_, &parts.covers, parts.defaults, pages_);
  // showSection finds Home, Readings, Review and Profile with at(), which throws for a missing
  // key, so all four need an entry before it first runs.
  sectionPages_[Page::Home] = homeView_;
  pages_->addWidget(homeView_);
  shelfView_ = new ShelfPage(shelf_, router_, &parts.covers, parts.defaults, pages_);
  sectionPages_[Page::Readings] = shelfView_;
  pages_->addWidget(shelfView_);
  for (const auto& [page, title] : {std::pair{Page::Review, "Practice"}, std::pair{Page::Profile, "Profile"}}) {
    const auto* make = given(page);
    // `make` may be null, and the function it points to may be empty; either way the placeholder
    // is made.
    QWidget* view = make && *make ? (*make)(router_, pages_) : new PagePlaceholder(QString::fromLatin1(title), pages_);
    sectionPages_[page] = view;
    pages_->addWidget(view);
  }
  const WordPageParts words{parts.store, model_,         router_,
                            parts.sites, parts.speaker,  parts.defaults,
                            parts.home.connectivity, parts.open};
  // The lambda copies `words`, because it is handed on to the list page and can run after this
  // constructor's locals are gone.
  DetailParts detail{parts.sites, parts.speaker, parts.defaults, parts.open,
                     [words](const store::Ref<Word>& word, const store::Ref<Lookup>& lookup, QWidget* parent) -> QWidget* {
                       return new WordPage(words, word, lookup, parent);
                     }};
  // One word list serves Saved, "looked up" and the places, so it joins the stack but not
  // `sectionPages_`.
  wordList_ = new WordListPage(model_, router_, std::move(detail), pages_);
  pages_->addWidget(wordList_);
  split_->addWidget(pages_);
  split_->setStretchFactor(0, 0);
  split_->setStretchFactor(1, 1);
  // The line between the sidebar and the page is the splitter's handle.
  QSplitterHandle* handle = split_->handle(1);
  // Handle 1 is the one between the two widgets, so both must have been added by now.
  QPalette line = handle->palette();
  line.setColor(QPalette::Window, Palette::field());
  handle->setPalette(line);
  handle->setAutoFillBackground(true);

  // The sidebar connected to this signal earlier, and Qt calls slots in the order of connection,
  // so the model already has the new text when searchTyped moves to Saved.
  connect(sidebar_->searchField(), &QLineEdit::textChanged, this, &Library::searchTyped);
  connect(&router_, &Router::sectionChanged, this, &Library::showSection);
  connect(&router_, &Router::newReadingChanged, this, &Library::showNewReading);
  showSection();
}

Library::~Library() = default;

QWidget* Library::page() const { return pages_->currentWidget(); }

QDialog* Library::newReadingDialog() const { return newReading_.data(); }

void Library::showSection() {
  const std::optional<LibrarySection>& section = router_.section();
  switch (pageOf(section)) {
    case Page::Home:
    case Page::Readings:
    case Page::Review:
    case Page::Profile:
      pages_->setCurrentWidget(sectionPages_.at(pageOf(section)));
      return;
    case Page::Saved:
    case Page::LookedUp:
      wordList_->showSaved();
      pages_->setCurrentWidget(wordList_);
      return;
    // Reading `section->source` needs a section to be set; pageOf gives Home when there is none,
    // so this case is reached only with one.
    case Page::Source:
      wordList_->showPlace(section->source);
      pages_->setCurrentWidget(wordList_);
      return;
  }
}

// Typing "a" on Home sets the section to Saved, which comes back through the router to
// showSection; the next letter finds Saved current and leaves the router alone. Clearing the field
// does not lead back to the earlier page.
void Library::searchTyped(const QString& text) {
  // Any text, a lone space included, moves a page without a list to Saved.
  if (text.isEmpty()) return;
  switch (pageOf(router_.section())) {
    case Page::Home:
    case Page::Readings:
    case Page::Review:
    case Page::Profile: router_.setSection(LibrarySection::of(Page::Saved)); return;
    case Page::Saved:
    case Page::LookedUp:
    case Page::Source: return;
  }
}

// Keeps dialog and request in step both ways: a cleared request closes the dialog, and a finished
// dialog clears the request. A request that changes while a dialog is open leaves that dialog as
// it is.
void Library::showNewReading() {
  if (!router_.newReading()) {
    if (newReading_) newReading_->close();
    return;
  }
  if (newReading_) return;
  if (!makeNewReading_) {
    // Without a maker the request is dropped, not left standing. If the signal leads back here,
    // there is neither request nor dialog and the call ends at once.
    router_.setNewReading(std::nullopt);
    return;
  }
  newReading_ = makeNewReading_(*router_.newReading(), this);
  // Closing deletes the dialog, and the QPointer then turns null by itself, so a later request can
  // open a new one.
  newReading_->setAttribute(Qt::WA_DeleteOnClose);
  newReading_->setWindowModality(Qt::WindowModal);
  // `finished` comes for accepting and rejecting alike, so either clears the request.
  connect(newReading_, &QDialog::finished, this, [this] { router_.setNewReading(std::nullopt); });
  newReading_->open();
}

}  // namespace dravin
