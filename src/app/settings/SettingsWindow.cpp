/*
 * Builds the settings window and keeps its rows in step with what they show. The constructor
 * creates each section, fills it from the current state and only then connects it. A user's change
 * goes out to the language model, the defaults or the autostart entry, and signals from the model
 * and the trigger state bring news back through the show functions, which rewrite their row from
 * the source. The desktop shortcut's widgets exist only when the caller supplied that part, and
 * the account and about sections only when their widgets were passed in.
 */
#include "app/settings/SettingsWindow.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/settings/LanguageSettingsModel.h"
#include "app/settings/ShortcutRecorder.h"
#include "app/settings/AboutSection.h"
#include "app/widgets/Form.h"
#include "app/widgets/LanguagePicker.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"
#include "core/capture/DesktopCapture.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/autostart/Autostart.h"
#include "platform/logging/Log.h"

namespace dravin {
namespace {

// Makes a value label for the right side of a row. Plain text format keeps markup in the text from
// being interpreted.
QLabel* value(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(Typography::sans(13));
  return label;
}

}  // namespace

SettingsWindow::SettingsWindow(Parts parts, QWidget* parent)
    : QWidget(parent, Qt::Window),
      state_(parts.triggerState),
      defaults_(parts.defaults),
      autostart_(parts.autostart),
      languages_(new LanguageSettingsModel(parts.defaults, parts.analytics, this)),
      desktop_(std::move(parts.desktop)) {
  setWindowTitle(QStringLiteral("Settings"));
  setObjectName(QStringLiteral("settings"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(20, 20, 20, 20);
  column->setSpacing(14);

  if (parts.account != nullptr) {
    auto* account = new FormSection(this);
    account->addRow(parts.account);
    column->addWidget(account);
  }

  auto* learning = new FormSection(this);
  learning_ = new QComboBox(this);
  learning_->setObjectName(QStringLiteral("learning"));
  learning_->setAccessibleName(QStringLiteral("I'm learning"));
  meaning_ = new QComboBox(this);
  meaning_->setObjectName(QStringLiteral("meaning"));
  meaning_->setAccessibleName(QStringLiteral("Meanings in"));
  for (QComboBox* picker : {learning_, meaning_}) picker->setFont(Typography::sans(13));
  // Both pickers must exist by now, as this fills the two of them.
  showLanguages();
  learning->addRow(formRow(QStringLiteral("I'm learning"), learning_));
  learning->addRow(formRow(QStringLiteral("Meanings in"), meaning_));

  login_ = new Switch(this);
  login_->setObjectName(QStringLiteral("login"));
  login_->setAccessibleName(QStringLiteral("Open Dravin when you log in"));
  login_->setChecked(autostart_.isEnabled());  // the real state, each time the window is made
  learning->addRow(formRow(QStringLiteral("Open Dravin when you log in"), login_));

  reminder_ = new Switch(this);
  reminder_->setObjectName(QStringLiteral("reminder"));
  reminder_->setAccessibleName(QStringLiteral("Remind me from the tray"));
  // Set before the click handler is connected, and setChecked() does not emit clicked() anyway, so
  // showing the stored value never writes it back.
  reminder_->setChecked(defaults_.value(DefaultsKeys::reviewBubble));
  auto* reminderRow = new QWidget(this);
  auto* reminderLayout = new QHBoxLayout(reminderRow);
  reminderLayout->setContentsMargins(0, 9, 0, 9);
  reminderLayout->setSpacing(12);
  reminderLayout->addWidget(formLabel(QStringLiteral("Remind me from the tray"),
                                      QStringLiteral("Once a day, when there's something to practice, around the time "
                                                     "you usually practice. Skipped while an application is full screen."),
                                      reminderRow),
                            1);
  reminderLayout->addWidget(reminder_, 0, Qt::AlignTop);
  learning->addRow(reminderRow);

  shortcut_ = new ShortcutRecorder(parts.triggerState, parts.defaults, parts.analytics, this);
  auto* shortcutBox = new QWidget(this);
  auto* shortcutColumn = new QVBoxLayout(shortcutBox);
  shortcutColumn->setContentsMargins(0, 8, 0, 8);
  shortcutColumn->setSpacing(8);
  shortcutColumn->addWidget(shortcut_);
  // Tests the member, since the part was moved into it. addButton_ and desktopNote_ are created
  // only in this block, and so are the connections that lead to showDesktopShortcut(), which uses
  // both without checking them.
  if (desktop_) {
    DesktopCapture gnome;
    // This local value serves only to supply the button's title for a desktop that keeps shortcuts
    // in its own settings.
    gnome.desktopSetting = true;
    auto* row = new QHBoxLayout;
    addButton_ = new PillButton(gnome.addButtonTitle(), PillButton::Kind::Secondary, 30, shortcutBox);
    desktopNote_ = new QLabel(shortcutBox);
    desktopNote_->setTextFormat(Qt::PlainText);
    desktopNote_->setWordWrap(true);
    desktopNote_->setFont(Typography::sans(12));
    setTextColour(desktopNote_, Palette::inkSoft());
    row->addWidget(addButton_);
    row->addWidget(desktopNote_, 1);
    shortcutColumn->addLayout(row);
    connect(addButton_, &QAbstractButton::clicked, this, [this] {
      const bool added = desktop_->add(state_.shortcut());
      // Refreshes the row before a failure is reported. The other way round, the refresh would
      // overwrite the message with its own note.
      showDesktopShortcut();
      if (!added) desktopNote_->setText(QStringLiteral("The keyboard settings did not take this shortcut."));
    });
    // A newly recorded shortcut may not be in the keyboard settings yet, so the button and the
    // note are worked out again.
    connect(&state_, &KeyTriggerState::shortcutChanged, this, &SettingsWindow::showDesktopShortcut);
    showDesktopShortcut();
  }
  learning->addRow(shortcutBox);
  column->addWidget(learning);

  if (parts.about != nullptr) {
    auto* about = new FormSection(this);
    // In line with the other rows.
    if (QLayout* rows = parts.about->layout()) rows->setContentsMargins(0, 6, 0, 6);
    about->addRow(parts.about);
    column->addWidget(about);
  }

  auto* trust = new FormSection(this);
  accessibility_ = value(QString(), this);
  accessibility_->setObjectName(QStringLiteral("accessibility"));
  trust->addRow(formRow(QStringLiteral("Accessibility"), accessibility_));
  column->addWidget(trust);
  column->addStretch(1);
  // Gives the empty label its first text. Later updates come through accessibilityEnabledChanged.
  showAccessibility();

  // activated() comes from a user's choice and not from a change made in code, so refilling the
  // pickers in showLanguages() does not store a language again. The item's data holds the language
  // code, its text only the name shown.
  connect(learning_, &QComboBox::activated, this,
          [this] { languages_->chooseLearning(learning_->currentData().toString()); });
  connect(meaning_, &QComboBox::activated, this,
          [this] { languages_->chooseMeaning(meaning_->currentData().toString()); });
  // Covers changes made elsewhere as well, since the model passes on notices from the defaults
  // themselves.
  connect(languages_, &LanguageSettingsModel::languagesChanged, this, &SettingsWindow::showLanguages);
  connect(languages_, &LanguageSettingsModel::switchedToChanged, this, &SettingsWindow::showAlert);
  // Only the learner's own changes act, never the switch's first position.
  connect(login_, &QAbstractButton::clicked, this, [this](bool on) {
    QString error;
    // The click carries the new position of the switch, which picks the call. The error text is
    // read only when that call reports failure.
    const bool done = on ? autostart_.enable(&error) : autostart_.disable(&error);
    if (!done) qCCritical(lcApp, "login item: %s", qUtf8Printable(error));
  });
  connect(reminder_, &QAbstractButton::clicked, this,
          [this](bool on) { defaults_.set(DefaultsKeys::reviewBubble, on); });
  connect(&state_, &KeyTriggerState::accessibilityEnabledChanged, this, &SettingsWindow::showAccessibility);

  // Escape and Ctrl+W close it, as every window of the desktop.
  for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
    auto* shortcut = new QShortcut(keys, this);
    // The keys work wherever the focus is within this window, but not while another window is
    // active.
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &QWidget::close);
  }
  // One width, whatever a row shows for a moment (recording a shortcut).
  setFixedWidth(kWidth);
  // Comes last, when the rows are in the layout, so the height hint covers them. placeOver()
  // relies on the size set here.
  resize(kWidth, sizeHint().height());
}

// Puts the window over the centre of the given one, or in the middle of the screen when there is
// none or it is hidden, and then pushes it back inside the area left free by panels. Without a
// screen the position stays as it was.
void SettingsWindow::placeOver(const QWidget* from) {
  const QScreen* screen = from != nullptr ? from->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  QRect frame(QPoint(), size());
  frame.moveCenter(from != nullptr && from->isVisible() ? from->frameGeometry().center() : area.center());
  // QRect::right() is the last column inside the area, hence the + 1: on an area from 0 to 1919 a
  // window 500 wide may start at 1420 at most. For a window wider than the area that limit would
  // fall below the left edge, and std::clamp needs its upper bound not to be under the lower one,
  // so max() lifts it and the window starts at the left edge.
  frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
  // The same for the height, so a window that is too tall keeps its top edge in view.
  frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
  move(frame.topLeft());
}

SettingsWindow::~SettingsWindow() = default;

// Reads the languages in effect from the model, so the pickers also show the fallbacks while
// nothing is stored.
void SettingsWindow::showLanguages() {
  fillLearningPicker(learning_, languages_->learning());
  fillMeaningPicker(meaning_, languages_->meaning());
}

// Follows the model's switched-to language: with one set it opens a box, with none it closes the
// box still open.
void SettingsWindow::showAlert() {
  if (!languages_->switchedTo()) {
    if (alert_ != nullptr) alert_->close();
    return;
  }
  auto* alert = new QMessageBox(QMessageBox::Information, languages_->alertTitle(), languages_->alertTitle(),
                                QMessageBox::NoButton, this);
  alert->setInformativeText(languages_->alertMessage());
  alert->addButton(QStringLiteral("OK"), QMessageBox::RejectRole);
  // The box deletes itself once closed, so alert_ must not keep pointing at it; the finished
  // handler below takes care of that.
  alert->setAttribute(Qt::WA_DeleteOnClose);
  alert_ = alert;
  connect(alert, &QMessageBox::finished, this, [this, alert] {
    // Cleared before the model is told. dismissAlert() signals back into showAlert(), which would
    // otherwise close this same box again. The comparison keeps a pointer that already belongs to
    // a newer box.
    if (alert_ == alert) alert_ = nullptr;
    languages_->dismissAlert();
  });
  // open() returns at once and blocks only this window, so the rest of the application keeps
  // running and the answer arrives through finished.
  alert->open();
}

void SettingsWindow::showAccessibility() {
  const bool trusted = state_.accessibilityEnabled();
  accessibility_->setText(trusted ? QStringLiteral("Allowed") : QStringLiteral("Not allowed yet"));
  setTextColour(accessibility_, trusted ? Palette::green() : Palette::red());
}

void SettingsWindow::showDesktopShortcut() {
  const Shortcut& shortcut = state_.shortcut();
  if (shortcut == Shortcut::standard()) {
    // Ctrl+C twice is never handed to the desktop: it would take the copy
    // key from every application.
    addButton_->hide();
    desktopNote_->setText(QStringLiteral("Choose a shortcut of your own to capture in every window."));
    return;
  }
  // The needed function is optional. When it is not set, the shortcut is taken to need adding and
  // the keyboard settings are asked below.
  if (desktop_->needed && !desktop_->needed()) {
    // The desktop's portal watches the shortcut: nothing to add.
    addButton_->hide();
    desktopNote_->setText(QString());
    return;
  }
  // Asked afresh on each call, so the button disappears after a successful add and returns when a
  // shortcut not yet added is chosen.
  const bool added = desktop_->isAdded(shortcut);
  addButton_->setVisible(!added);
  desktopNote_->setText(added ? QStringLiteral("%1 is in this computer's keyboard settings.").arg(shortcut.display)
                              : QStringLiteral("Add %1 to this computer's keyboard settings to capture with it.")
                                    .arg(shortcut.display));
}

void SettingsWindow::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // Emitted only after the base class has handled the event and left it accepted, so a refused
  // close is not announced. Escape and Ctrl+W come through here too, as they call close().
  if (event->isAccepted()) emit closed();
}

void SettingsWindow::paintEvent(QPaintEvent*) {
  // Drawn in the light look whatever the desktop's colour scheme.
  QPainter(this).fillRect(rect(), Palette::page());
}

}  // namespace dravin
