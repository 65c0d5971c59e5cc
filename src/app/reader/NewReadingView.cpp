/*
 * Builds the dialog's widgets once and keeps them in step with the model. Edits, drops and clicks
 * go to the model, and its change signals all lead to follow(), which redraws the variable parts
 * from the model's state. follow() does not write to the input fields, so typing cannot loop back
 * into them. The page order matters: the first three pages match the mode values and the fourth
 * shows the making steps.
 */
#include "app/reader/NewReadingView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "app/reader/NewReadingModel.h"
#include "app/reader/SectionBreakPanel.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PlainLabel.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"

namespace dravin {

namespace {

using Mode = NewReadingModel::Mode;

}  // namespace

NewReadingView::NewReadingView(NewReadingModel* model, QWidget* parent) : QDialog(parent), model_(model) {
  // Makes the dialog the model's parent, so the model is deleted with it whatever parent it had
  // before.
  model_->setParent(this);
  setWindowTitle(QStringLiteral("New Reading"));
  setWindowModality(Qt::WindowModal);
  setAcceptDrops(true);
  setMinimumWidth(520);
  QPalette white = palette();
  white.setColor(QPalette::Window, Palette::page());
  setPalette(white);

  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(28, 24, 28, 22);
  col->setSpacing(14);
  col->addWidget(plainLabel(QStringLiteral("New Reading"), Typography::sans(22, QFont::Bold), Palette::ink(), this));
  col->addWidget(plainLabel(QStringLiteral("Dravin rewrites it at your level, in short sections."),
                           Typography::sans(13, QFont::Medium), Palette::inkSoft(), this));

  auto* modeRow = new QHBoxLayout;
  modeRow->setSpacing(6);
  // The order must match the values of Mode, because follow() compares a button's position with
  // the mode's number.
  const std::array<std::pair<Mode, const char*>, 3> modes{{{Mode::Link, "Link"}, {Mode::Text, "Text"}, {Mode::File, "File"}}};
  for (const auto& [mode, label] : modes) {
    auto* button = new PillButton(QString::fromLatin1(label), PillButton::Kind::Outline, 30, this);
    const Mode chosen = mode;
    connect(button, &QAbstractButton::clicked, this, [this, chosen] { model_->setMode(chosen); });
    modes_ << button;
    modeRow->addWidget(button);
  }
  modeRow->addStretch();
  col->addLayout(modeRow);

  // Pages are picked by number: 0 link, 1 text, 2 file, 3 making. A page added before the last one
  // would break both follow() and showsSteps().
  pages_ = new QStackedWidget(this);
  // Link.
  auto* linkPage = new QWidget(pages_);
  auto* linkCol = new QVBoxLayout(linkPage);
  linkCol->setContentsMargins(0, 0, 0, 0);
  linkCol->setSpacing(10);
  link_ = new QLineEdit(linkPage);
  link_->setFont(Typography::sans(14));
  link_->setPlaceholderText(QStringLiteral("Paste a link to an article or a video"));
  link_->setText(model_->link());
  // `textEdited` fires for the user's edits only, not for setText(), so code that fills this field
  // must also call setLink() itself, as dropEvent() does.
  connect(link_, &QLineEdit::textEdited, model_, &NewReadingModel::setLink);
  linkCol->addWidget(link_);
  preview_ = plainLabel(QString(), Typography::sans(13, QFont::Medium), Palette::inkSoft(), linkPage);
  linkCol->addWidget(preview_);
  linkCol->addStretch();
  pages_->addWidget(linkPage);
  // Text.
  auto* textPage = new QWidget(pages_);
  auto* textCol = new QVBoxLayout(textPage);
  textCol->setContentsMargins(0, 0, 0, 0);
  textCol->setSpacing(10);
  title_ = new QLineEdit(textPage);
  title_->setFont(Typography::sans(14));
  title_->setPlaceholderText(QStringLiteral("Title"));
  title_->setText(model_->title());
  connect(title_, &QLineEdit::textEdited, model_, &NewReadingModel::setTitle);
  textCol->addWidget(title_);
  text_ = new QPlainTextEdit(textPage);
  text_->setFont(Typography::sans(14));
  text_->setPlaceholderText(QStringLiteral("Paste the text to read"));
  text_->setPlainText(model_->text());
  text_->setMinimumHeight(180);
  // QPlainTextEdit has no signal for user edits alone. Connecting after the text is filled in
  // keeps that first fill from being sent back to the model.
  connect(text_, &QPlainTextEdit::textChanged, this, [this] { model_->setText(text_->toPlainText()); });
  textCol->addWidget(text_);
  pages_->addWidget(textPage);
  // File.
  auto* filePage = new QWidget(pages_);
  auto* fileCol = new QVBoxLayout(filePage);
  fileCol->setContentsMargins(0, 0, 0, 0);
  fileCol->setSpacing(10);
  fileCol->addWidget(plainLabel(QStringLiteral("Drop a PDF, EPUB or text file here, or choose one."),
                               Typography::sans(14, QFont::Medium), Palette::inkSoft(), filePage));
  fileName_ = plainLabel(QString(), Typography::sans(14, QFont::DemiBold), Palette::ink(), filePage);
  fileCol->addWidget(fileName_);
  auto* choose = new PillButton(QStringLiteral("Choose File…"), PillButton::Kind::Secondary, 32, filePage);
  connect(choose, &QAbstractButton::clicked, this, &NewReadingView::chooseFile);
  fileCol->addWidget(choose, 0, Qt::AlignLeft);
  fileCol->addStretch();
  pages_->addWidget(filePage);
  // While making.
  auto* makingPage = new QWidget(pages_);
  auto* makingCol = new QVBoxLayout(makingPage);
  makingCol->setContentsMargins(0, 6, 0, 0);
  makingCol->setSpacing(14);
  makingCol->addWidget(plainLabel(QStringLiteral("Writing it at your level"), Typography::sans(16, QFont::Bold),
                                 Palette::ink(), makingPage));
  // The steps watch the model's own maker, the same one that make() runs.
  steps_ = new MakerSteps(model_->maker(), makingPage);
  makingCol->addWidget(steps_);
  makingCol->addWidget(plainLabel(QString::fromLatin1(MakingPart::kNote), Typography::sans(12), Palette::inkMuted(), makingPage));
  makingCol->addStretch();
  pages_->addWidget(makingPage);
  col->addWidget(pages_, 1);

  failure_ = plainLabel(QString(), Typography::sans(13), Palette::red(), this);
  col->addWidget(failure_);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* cancel = new PillButton(QStringLiteral("Cancel"), PillButton::Kind::Secondary, 34, this);
  connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);
  cancel_ = cancel;
  auto* start = new PillButton(QStringLiteral("Make Reading"), PillButton::Kind::Primary, 34, this);
  connect(start, &QAbstractButton::clicked, model_, &NewReadingModel::start);
  start_ = start;
  buttons->addWidget(cancel);
  buttons->addWidget(start);
  col->addLayout(buttons);

  connect(model_, &NewReadingModel::modeChanged, this, &NewReadingView::follow);
  connect(model_, &NewReadingModel::inputChanged, this, &NewReadingView::follow);
  connect(model_, &NewReadingModel::previewChanged, this, &NewReadingView::follow);
  connect(model_, &NewReadingModel::failureChanged, this, &NewReadingView::follow);
  connect(model_, &NewReadingModel::makingChanged, this, &NewReadingView::follow);
  // The model may already hold input, a failure or a running make from its constructor, whose
  // signals came before these connections. This call catches up with them.
  follow();
}

// A number outside the list gives null, since QList::value() returns a default for a bad index.
QAbstractButton* NewReadingView::modeButton(int mode) const { return modes_.value(mode); }

bool NewReadingView::showsSteps() const { return pages_->currentIndex() == 3; }

// Every signal redraws everything from the model, so it doesn't matter in which order the signals
// arrive.
void NewReadingView::follow() {
  const int mode = static_cast<int>(model_->mode());
  for (int i = 0; i < modes_.size(); ++i) {
    // The cast holds because the constructor puts only PillButtons into `modes_`.
    static_cast<PillButton*>(modes_[i])->setKind(i == mode ? PillButton::Kind::Primary : PillButton::Kind::Outline);
    modes_[i]->setEnabled(!model_->making());
  }
  // A running make covers the page of the mode, which stays as it was and returns when the make
  // ends without closing the dialog.
  pages_->setCurrentIndex(model_->making() ? 3 : mode);
  if (const auto& preview = model_->preview()) {
    QString line = preview->title;
    // Site and minutes are each left out when unknown, so the line can read "Title · Site · 4
    // min", "Title · 4 min" or just the title.
    if (preview->site) line += QStringLiteral(" · ") + *preview->site;
    if (preview->minutes) line += QStringLiteral(" · %1 min").arg(*preview->minutes);
    preview_->setText(line);
  } else {
    preview_->clear();
  }
  fileName_->setText(model_->file().isEmpty() ? QString() : QFileInfo(model_->file()).fileName());
  failure_->setText(model_->failure().value_or(QString()));
  // A hidden label takes no room in the layout, so no gap is left above the buttons when nothing
  // has failed.
  failure_->setVisible(model_->failure().has_value());
  // Any link that isn't empty enables the button, even one that canStart() refuses. Pressing it
  // then brings up the line about what a link must look like, where a disabled button would
  // explain nothing.
  start_->setEnabled(model_->canStart() || (model_->mode() == Mode::Link && !model_->making() && !model_->link().isEmpty()));
}

void NewReadingView::chooseFile() {
  const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Choose a File"), QString(),
                                                    QStringLiteral("Documents (*.pdf *.epub *.txt)"));
  // An empty path means the file dialog was cancelled, and the earlier choice stays. The name
  // filter is only a help in choosing; setFile() checks the kind itself.
  if (!path.isEmpty()) model_->setFile(path);
}

void NewReadingView::dragEnterEvent(QDragEnterEvent* event) {
  // Takes any address at this point; dropEvent() sorts local files from web links.
  if (!model_->making() && event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void NewReadingView::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || model_->making()) return;
  // Only the first of several dropped items is used.
  const QUrl& url = urls.front();
  if (url.isLocalFile()) {
    // The mode changes first because setMode() clears the failure. The other way round, a line
    // refusing the file would be wiped at once.
    model_->setMode(Mode::File);
    model_->setFile(url.toLocalFile());
  } else {
    model_->setMode(Mode::Link);
    // setText() doesn't fire `textEdited`, so the field and the model are each given the link.
    link_->setText(url.toString());
    model_->setLink(url.toString());
  }
  event->acceptProposedAction();
}

void NewReadingView::keyPressEvent(QKeyEvent* event) {
  // Return starts, except inside the pasted text, where it is a new line.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !text_->hasFocus()) {
    // The button's state is the one gate for mouse and keyboard, and it is off during a make. The
    // key ends here either way, so QDialog doesn't also press a default button.
    if (start_->isEnabled()) model_->start();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace dravin
