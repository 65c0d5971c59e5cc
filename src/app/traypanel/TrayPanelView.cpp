/*
 * Builds the tray panel as one column of fixed width and keeps it in step with TrayPanelModel. The
 * constructor creates the lasting parts (top bar, lookup field, footer) and three containers for
 * the start row, the continue and link rows, and today's lookups. The model's signals then run
 * rebuildStart, rebuildRows or rebuildToday, which empty their container and fill it again from
 * the model's current values. Clicks go straight to the model's methods, and the rows themselves
 * hold no state of the panel. The typed text runs both ways between field and model, ending when
 * the two are equal.
 */
#include "app/traypanel/TrayPanelView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

#include "app/traypanel/TrayPanelModel.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Palette.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/SourceBadge.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/Typography.h"
#include "core/reading/ReadingSeries.h"

namespace dravin {

namespace {

// A label of the panel in `font` and `colour`, plain text, passing clicks to
// the row it is on.
template <class Label>
Label* styled(Label* label, const QFont& font, const QColor& colour) {
  // A template, so that QLabel and LineLabel callers get their own type back.
  label->setFont(font);
  setTextColour(label, colour);
  // Titles and looked-up words are arbitrary text; with QLabel's automatic format, a word such as
  // "<b>" could be taken for markup.
  label->setTextFormat(Qt::PlainText);
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Inside a row (a button) a label would take the button's text role.
  label->setForegroundRole(QPalette::WindowText);
  return label;
}

QLabel* text(const QString& s, const QFont& font, const QColor& colour, QWidget* parent) {
  return styled(new QLabel(s, parent), font, colour);
}

// One line of `s`, cut with an ellipsis where it does not fit.
LineLabel* line(const QString& s, const QFont& font, const QColor& colour, QWidget* parent) {
  return styled(new LineLabel(s, parent), font, colour);
}

QLabel* symbol(const QString& name, qreal size, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(parent);
  // Drawn for the parent's pixel ratio, so the symbol stays sharp on a scaled screen while the
  // label below keeps its logical size.
  label->setPixmap(Symbols::pixmap(name, size, colour, parent->devicePixelRatioF()));
  label->setFixedSize(int(size), int(size));
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

// The saved dot of a lookup row.
class Dot : public QWidget {
 public:
  // Rows that are not saved get a dot as well, in another colour, so the words of all rows start
  // at the same x.
  Dot(QColor colour, QWidget* parent) : QWidget(parent), colour_(colour) {
    setFixedSize(6, 6);
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour_);
    painter.drawEllipse(QRectF(rect()));
  }

 private:
  QColor colour_;
};

void clear(QLayout* layout) {
  // takeAt hands over the item, which has to be deleted here; the widget it manages is a separate
  // object. Widgets deeper inside a row need no visit, since they go with the row as its children.
  while (QLayoutItem* item = layout->takeAt(0)) {
    // Deleted later because the row may be the sender of the click being handled: openCopiedLink
    // can clear the link flag, which rebuilds the rows while the clicked one is still emitting.
    if (QWidget* widget = item->widget()) widget->deleteLater();
    // A nested layout is its own item, so it is emptied first and then freed by the delete below.
    if (QLayout* inner = item->layout()) clear(inner);
    delete item;
  }
}

}  // namespace

PanelRow::PanelRow(QColor fill, qreal radius, QWidget* parent) : QAbstractButton(parent), fill_(fill), radius_(radius) {
  setCursor(Qt::PointingHandCursor);
  // Takes the full width on offer, while the height stays at the size hint.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The size comes from the layout installed on the row after construction; until there is one, the
// row asks for no space.
QSize PanelRow::sizeHint() const { return layout() ? layout()->sizeHint() : QSize(0, 0); }

QSize PanelRow::minimumSizeHint() const {
  // The width may shrink to the layout's minimum but the height may not, so a tight column cannot
  // squash the row.
  return layout() ? QSize(layout()->minimumSize().width(), sizeHint().height()) : QSize(0, 0);
}

// QAbstractButton leaves painting to its subclasses; the row draws only its background, and its
// child widgets draw the content on top.
void PanelRow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  QColor fill = fill_;
  // Slightly darker while pressed. A transparent fill, as the lookup rows have, keeps its zero
  // alpha and so looks the same.
  if (isDown()) fill = fill.darker(104);
  painter.setBrush(fill);
  painter.drawRoundedRect(QRectF(rect()), radius_, radius_);
}

TrayPanelView::TrayPanelView(TrayPanelModel& model, SiteIcons siteIcons, QWidget* parent)
    : QWidget(parent), model_(model), siteIcons_(std::move(siteIcons)) {
  setFixedWidth(kWidth);
  setAutoFillBackground(false);
  setTextColour(this, Palette::ink());

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Lets the column renew the panel's minimum and maximum size as rows come and go.
  column->setSizeConstraint(QLayout::SetMinAndMaxSize);

  // Top bar.
  auto* top = new QHBoxLayout;
  top->setContentsMargins(20, 18, 20, 10);
  top->addWidget(text(QStringLiteral("Today"), Typography::sans(24, QFont::Bold), Palette::ink(), this));
  top->addStretch(1);
  auto* gear = new QToolButton(this);
  gear->setObjectName(QStringLiteral("gear"));
  gear->setIcon(QIcon(Symbols::pixmap(QStringLiteral("gearshape"), 16, Palette::inkMuted(), devicePixelRatioF())));
  gear->setIconSize(QSize(16, 16));
  gear->setAutoRaise(true);
  // Opens the menu at once on a press, as the button has no action of its own.
  gear->setPopupMode(QToolButton::InstantPopup);
  gear->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:2px;} QToolButton::menu-indicator{image:none;}"));
  gear->setCursor(Qt::PointingHandCursor);
  // setMenu does not take ownership, so the gear is made the menu's parent.
  auto* menu = new QMenu(gear);
  menu->addAction(QStringLiteral("Settings…"), &model_, &TrayPanelModel::openSettings);
  menu->addAction(QStringLiteral("Check for Updates…"), &model_, &TrayPanelModel::checkForUpdates);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Quit Dravin"), &model_, &TrayPanelModel::quit);
  gear->setMenu(menu);
  top->addWidget(gear);
  column->addLayout(top);

  // Start rows.
  start_ = new QWidget(this);
  new QVBoxLayout(start_);
  start_->layout()->setContentsMargins(16, 0, 16, 0);
  start_->layout()->setSpacing(0);
  column->addWidget(start_);

  // Lookup field.
  fieldRow_ = new QWidget(this);
  auto* fieldOuter = new QHBoxLayout(fieldRow_);
  fieldOuter->setContentsMargins(16, 0, 16, 0);
  // A PanelRow serves as the field's rounded card, so that a click beside the text can be caught
  // as well.
  auto* fieldCard = new PanelRow(Palette::fill(), 10, fieldRow_);
  // The card must not take the focus itself; its click passes it on to the field.
  fieldCard->setFocusPolicy(Qt::NoFocus);
  fieldCard->setCursor(Qt::IBeamCursor);
  fieldCard->setFixedHeight(38);
  auto* fieldLine = new QHBoxLayout(fieldCard);
  fieldLine->setContentsMargins(12, 0, 12, 0);
  fieldLine->setSpacing(8);
  fieldLine->addWidget(symbol(QStringLiteral("magnifyingglass"), 14, Palette::inkMuted(), fieldCard));
  field_ = new QLineEdit(fieldCard);
  field_->setObjectName(QStringLiteral("lookupField"));
  field_->setFrame(false);
  field_->setFont(Typography::sans(14));
  field_->setPlaceholderText(QStringLiteral("Look up a word or phrase"));
  QPalette fieldPalette = field_->palette();
  // The card behind paints the background, so the field's own is left clear.
  fieldPalette.setColor(QPalette::Base, Qt::transparent);
  fieldPalette.setColor(QPalette::Text, Palette::ink());
  fieldPalette.setColor(QPalette::PlaceholderText, Palette::inkMuted());
  field_->setPalette(fieldPalette);
  field_->setStyleSheet(QStringLiteral("QLineEdit{background:transparent;border:none;}"));
  fieldLine->addWidget(field_, 1);
  fieldLine->addWidget(new KeyHint(QStringLiteral("\u23CE"), false, fieldCard));
  connect(fieldCard, &QAbstractButton::clicked, field_, [this] { field_->setFocus(); });
  fieldOuter->addWidget(fieldCard);
  column->addWidget(fieldRow_);
  // After a submit the model empties its text, typedChanged empties the field, and the field's
  // textChanged calls setTyped with the same empty text, which returns at once.
  connect(field_, &QLineEdit::textChanged, &model_, &TrayPanelModel::setTyped);
  connect(&model_, &TrayPanelModel::typedChanged, field_, [this](const QString& typed) {
    // While the user types, the field already holds this text; setting it again would move the
    // cursor to the end.
    if (field_->text() != typed) field_->setText(typed);
  });
  connect(field_, &QLineEdit::returnPressed, &model_, &TrayPanelModel::submitTyped);

  // Continue and copied-link rows.
  rows_ = new QWidget(this);
  auto* rowsLayout = new QVBoxLayout(rows_);
  rowsLayout->setContentsMargins(16, 12, 16, 0);
  rowsLayout->setSpacing(10);
  column->addWidget(rows_);

  // Today.
  today_ = new QWidget(this);
  auto* todayLayout = new QVBoxLayout(today_);
  todayLayout->setContentsMargins(0, 0, 0, 0);
  todayLayout->setSpacing(0);
  column->addWidget(today_);

  // Divider and footer.
  column->addSpacing(12);
  auto* divider = new QWidget(this);
  divider->setFixedHeight(1);
  divider->setAutoFillBackground(true);
  QPalette dividerPalette = divider->palette();
  dividerPalette.setColor(QPalette::Window, Palette::hairline());
  divider->setPalette(dividerPalette);
  column->addWidget(divider);

  auto* footer = new QHBoxLayout;
  footer->setContentsMargins(20, 12, 20, 12);
  footer->setSpacing(8);
  footerLine_ = text(model_.weekLine(), Typography::sans(12), Palette::inkSoft(), this);
  footerLine_->setObjectName(QStringLiteral("weekLine"));
  footer->addWidget(footerLine_);
  footer->addStretch(1);
  auto* open = new QToolButton(this);
  open->setObjectName(QStringLiteral("openDravin"));
  open->setText(QStringLiteral("Open Dravin"));
  open->setFont(Typography::sans(12, QFont::DemiBold));
  open->setAutoRaise(true);
  open->setCursor(Qt::PointingHandCursor);
  open->setStyleSheet(QStringLiteral("QToolButton{border:none;padding:0;color:%1;}").arg(Palette::green().name()));
  connect(open, &QToolButton::clicked, &model_, &TrayPanelModel::openMainWindow);
  footer->addWidget(open);
  column->addLayout(footer);

  connect(&model_, &TrayPanelModel::needsSignInChanged, this, &TrayPanelView::rebuildStart);
  connect(&model_, &TrayPanelModel::accessibilityEnabledChanged, this, &TrayPanelView::rebuildStart);
  connect(&model_, &TrayPanelModel::hasCopiedLinkChanged, this, &TrayPanelView::rebuildRows);
  // The shortcut appears only in the hint of the today section, so the other sections are left
  // alone.
  connect(&model_, &TrayPanelModel::shortcutDisplayChanged, this, &TrayPanelView::rebuildToday);
  // One refresh of the model renews the figures and the continue reading together, so both
  // sections and the footer line follow. The slots run directly within the emit, so the panel is
  // rebuilt by the time the model's refresh returns.
  connect(&model_, &TrayPanelModel::activityChanged, this, [this] {
    rebuildRows();
    rebuildToday();
    // The cast holds because the constructor made this widget with text(), which returns a QLabel.
    static_cast<QLabel*>(footerLine_)->setText(model_.weekLine());
  });
  // Signals report only later changes, so the first contents are built here from the model's
  // present state.
  rebuildStart();
  rebuildRows();
  rebuildToday();
}

QSize TrayPanelView::sizeHint() const {
  // A wrapped title makes the height depend on the width, so it is asked for at the panel's real
  // width.
  return {kWidth, hasHeightForWidth() ? heightForWidth(kWidth) : QWidget::sizeHint().height()};
}

void TrayPanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Automatic background filling is off, so the page colour is painted here over the whole panel.
  painter.fillRect(rect(), Palette::page());
}

void TrayPanelView::rebuildStart() {
  clear(start_->layout());
  auto* layout = static_cast<QVBoxLayout*>(start_->layout());
  std::optional<QString> title;
  // Signing in comes first: with both steps missing only that row shows, and the accessibility row
  // takes its place once sign-in is done.
  if (model_.needsSignIn()) {
    title = QStringLiteral("Sign in to start");
  } else if (!model_.accessibilityEnabled()) {
    title = QStringLiteral("Allow Accessibility to start");
  }
  if (title) {
    auto* row = new PanelRow(Palette::greenTint(), 10, start_);
    row->setObjectName(QStringLiteral("startRow"));
    row->setAccessibleName(*title);
    auto* content = new QHBoxLayout(row);
    content->setContentsMargins(12, 12, 12, 12);
    content->setSpacing(6);
    content->addWidget(symbol(QStringLiteral("exclamationmark.circle"), 14, Palette::ink(), row));
    content->addWidget(text(*title, Typography::sans(13, QFont::DemiBold), Palette::ink(), row));
    content->addStretch(1);
    connect(row, &QAbstractButton::clicked, &model_, &TrayPanelModel::openStartRow);
    layout->addWidget(row);
    // The gap to the lookup field belongs to the container, so it disappears with the row.
    layout->addSpacing(10);
  }
  start_->setVisible(title.has_value());
  // The field depends on sign-in alone; with only accessibility missing, the start row and the
  // field show together.
  fieldRow_->setVisible(model_.showsLookupField());
}

void TrayPanelView::rebuildRows() {
  auto* layout = static_cast<QVBoxLayout*>(rows_->layout());
  clear(layout);
  const store::Ref<StoredReading> reading = model_.continueReading();
  // A null reference means there is nothing to continue, and the row is left out.
  if (reading) {
    auto* row = new PanelRow(Palette::fill(), 12, rows_);
    row->setObjectName(QStringLiteral("continueRow"));
    row->setAccessibleName(reading->title);
    auto* content = new QVBoxLayout(row);
    content->setContentsMargins(14, 14, 14, 14);
    content->setSpacing(8);
    auto* head = new QHBoxLayout;
    head->addWidget(text(QStringLiteral("CONTINUE READING"), Typography::sans(10, QFont::DemiBold, 0.5),
                         Palette::inkMuted(), row));
    head->addStretch(1);
    head->addWidget(text(QStringLiteral("%1 min left").arg(minutesLeft(*reading)),
                         Typography::sans(11, QFont::DemiBold), Palette::inkSoft(), row));
    content->addLayout(head);
    QLabel* title = text(reading->title, Typography::sans(16, QFont::Bold), Palette::ink(), row);
    title->setWordWrap(true);
    // Wrapped at the row's width, so a long title never widens the panel,
    // and cut after its second line.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    title->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Rounded up to whole pixels: a line spacing of 19.2 gives 39 rather than 38, which would
    // shave the second line.
    title->setMaximumHeight(int(std::ceil(QFontMetricsF(title->font()).lineSpacing() * 2)));
    content->addWidget(title);
    auto* progress = new ProgressLine(reading->progress(), Palette::progress(), Palette::track(), 4, row);
    // Like the labels, the bar lets clicks through, so the whole row acts as one button.
    progress->setAttribute(Qt::WA_TransparentForMouseEvents);
    content->addWidget(progress);
    connect(row, &QAbstractButton::clicked, &model_, &TrayPanelModel::openContinueRow);
    layout->addWidget(row);
  }
  if (model_.hasCopiedLink()) {
    auto* row = new PanelRow(Palette::greenTint(), 12, rows_);
    row->setObjectName(QStringLiteral("copiedLinkRow"));
    row->setFixedHeight(50);
    auto* content = new QHBoxLayout(row);
    content->setContentsMargins(14, 0, 14, 0);
    content->setSpacing(10);
    content->addWidget(symbol(QStringLiteral("link"), 16, Palette::green(), row));
    auto* words = new QVBoxLayout;
    words->setSpacing(1);
    // Equal stretches above and below centre the two lines in the row's fixed height.
    words->addStretch(1);
    words->addWidget(text(QStringLiteral("Read the link you copied"), Typography::sans(13, QFont::DemiBold),
                          Palette::ink(), row));
    words->addWidget(
        text(QStringLiteral("Rewritten at your level"), Typography::sans(12), Palette::inkSoft(), row));
    words->addStretch(1);
    content->addLayout(words);
    content->addStretch(1);
    content->addWidget(symbol(QStringLiteral("arrow.right"), 14, Palette::inkMuted(), row));
    connect(row, &QAbstractButton::clicked, &model_, &TrayPanelModel::openCopiedLink);
    layout->addWidget(row);
  }
  // Hidden when both rows are absent, because the container's top margin would otherwise leave a
  // gap.
  rows_->setVisible(reading || model_.hasCopiedLink());
}

void TrayPanelView::rebuildToday() {
  auto* layout = static_cast<QVBoxLayout*>(today_->layout());
  clear(layout);
  const DayActivity& activity = model_.activity();

  QLabel* header = text(QStringLiteral("LOOKED UP TODAY"), Typography::sans(11, QFont::DemiBold, 0.5),
                        Palette::inkMuted(), today_);
  header->setContentsMargins(20, 16, 20, 6);
  layout->addWidget(header);

  // The hint follows today's count, not the group list, and takes the place of the rows on a day
  // without lookups.
  if (activity.todayCount == 0) {
    auto* hint = new QHBoxLayout;
    hint->setContentsMargins(20, 0, 20, 0);
    hint->setSpacing(6);
    hint->addWidget(text(QStringLiteral("Select a word anywhere and press"), Typography::sans(13), Palette::inkSoft(),
                         today_));
    auto* key = new KeyHint(model_.shortcutDisplay(), false, today_);
    key->setObjectName(QStringLiteral("shortcutHint"));
    hint->addWidget(key);
    hint->addStretch(1);
    layout->addLayout(hint);
  }

  for (const LookupGroup& group : activity.groups) {
    auto* block = new QVBoxLayout;
    block->setContentsMargins(20, 0, 20, 10);
    block->setSpacing(5);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(6);
    if (group.source) heading->addWidget(new SourceBadge(*group.source, kBadgeSize, siteIcons_, today_));
    // The stretch gives the title the width left beside the badge, and a longer one is cut with an
    // ellipsis.
    heading->addWidget(line(group.title, Typography::sans(12), Palette::inkSoft(), today_), 1);
    block->addLayout(heading);
    for (const store::Ref<Lookup>& lookup : group.items) {
      auto* row = new PanelRow(Qt::transparent, 6, today_);
      row->setObjectName(QStringLiteral("lookupRow"));
      row->setAccessibleName(lookup->text);
      auto* content = new QHBoxLayout(row);
      content->setContentsMargins(0, 1, 0, 1);
      content->setSpacing(8);
      // Saved is judged by the same activity_ that openLookup later uses, so the dot and the place
      // opened agree until the next refresh.
      content->addWidget(new Dot(activity.isSaved(*lookup) ? Palette::done() : Palette::track(), row));
      auto* word = line(lookup->text, Typography::sans(14, QFont::DemiBold), Palette::ink(), row);
      // The text keeps its width (up to half the row); the translation gets the rest.
      word->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
      word->setMaximumWidth(kWidth / 2);
      content->addWidget(word);
      if (lookup->translation) {
        content->addWidget(line(*lookup->translation, Typography::sans(13), Palette::inkSoft(), row), 1);
      } else {
        // Without a translation the stretch takes up the rest of the row and keeps the word at the
        // left.
        content->addStretch(1);
      }
      // The reference is captured by value, since the loop variable points into the model's
      // groups, which a refresh replaces. A lookup deleted in the meantime is turned away by
      // openLookup.
      connect(row, &QAbstractButton::clicked, &model_, [this, lookup] { model_.openLookup(lookup); });
      block->addWidget(row);
    }
    layout->addLayout(block);
  }

  // Counts today's lookups beyond those listed; an overflow of 3 reads "and 3 more today", and
  // none adds no line.
  if (activity.overflow() > 0) {
    QLabel* more = text(QStringLiteral("and %1 more today").arg(activity.overflow()), Typography::sans(12),
                        Palette::inkMuted(), today_);
    more->setObjectName(QStringLiteral("overflowLine"));
    more->setContentsMargins(20, 0, 20, 0);
    layout->addWidget(more);
  }
}

}  // namespace dravin
