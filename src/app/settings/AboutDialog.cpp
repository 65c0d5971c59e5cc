/*
 * Builds the small fixed-width dialog that tells what the application is, which version runs and
 * under what licence. The constructor lays everything out once, from top to bottom, and the parent
 * widget owns the pieces. The privacy address comes from the build's configuration through a
 * filter that the settings' about section uses too, so both places show or hide the link by the
 * same rule. The button and the added shortcuts end the dialog through accept(), while Escape is
 * left to QDialog.
 */
#include "app/settings/AboutDialog.h"

#include <QIcon>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/Typography.h"
#include "platform/config/AppConfig.h"

namespace dravin {

namespace {

// Makes one centred text line of the dialog. The text is taken as plain, so markup in it would
// show as typed, and it can be selected with the mouse for copying. The object name lets the label
// be found later.
QLabel* line(const QString& text, const QFont& font, const QColor& colour, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setAlignment(Qt::AlignHCenter);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QPalette colours = label->palette();
  // QLabel draws its text in the WindowText role, so changing this one entry colours the text and
  // leaves the rest of the palette alone.
  colours.setColor(QPalette::WindowText, colour);
  label->setPalette(colours);
  return label;
}

}  // namespace

AboutDialog::AboutDialog(const QString& version, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About Dravin"));
  setObjectName(QStringLiteral("aboutDravin"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(32, 28, 32, 22);
  column->setSpacing(6);

  auto* icon = new QLabel(this);
  icon->setAlignment(Qt::AlignHCenter);
  // The screen's pixel ratio is passed along so the drawing is rendered with enough pixels: 72 by
  // 72 at ratio 2 asks for 144 by 144.
  icon->setPixmap(QIcon(QStringLiteral(":/pictures/AppIcon.svg")).pixmap(QSize(72, 72), devicePixelRatioF()));
  column->addWidget(icon);
  column->addSpacing(6);
  column->addWidget(line(QStringLiteral("Dravin"), Typography::sans(20, QFont::Bold), Palette::ink(), "name", this));
  column->addWidget(line(QStringLiteral("Version %1").arg(version), Typography::sans(12), Palette::inkSoft(), "version",
                         this));
  column->addSpacing(8);
  column->addWidget(line(QStringLiteral("Look up and keep what you read in another language."), Typography::sans(12),
                         Palette::ink(), "summary", this));
  column->addWidget(line(licenceText(), Typography::sans(11), Palette::inkMuted(), "licence", this));
  if (const auto page = privacyPage()) {
    auto* privacy = new QLabel(
        QStringLiteral("<a href=\"%1\">Privacy Policy</a>").arg(page->toString(QUrl::FullyEncoded).toHtmlEscaped()), this);
    privacy->setObjectName(QStringLiteral("privacy"));
    privacy->setTextFormat(Qt::RichText);
    privacy->setFont(Typography::sans(11));
    privacy->setAlignment(Qt::AlignHCenter);
    // Lets the label hand a clicked link to the desktop's browser. Without it the label would only
    // emit linkActivated, to which nothing here is connected.
    privacy->setOpenExternalLinks(true);
    column->addWidget(privacy);
  }
  column->addSpacing(14);
  auto* row = new QHBoxLayout;
  // Equal stretches on both sides keep the button centred at its own width.
  row->addStretch();
  auto* close = new PillButton(QStringLiteral("Close"), PillButton::Kind::Secondary, 30, this);
  close->setObjectName(QStringLiteral("close"));
  connect(close, &QAbstractButton::clicked, this, &QDialog::accept);
  row->addWidget(close);
  row->addStretch();
  column->addLayout(row);

  // Escape is the dialog's own; Ctrl+W as every window, and Return takes Close.
  for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Return),
                                   QKeySequence(Qt::Key_Enter)}) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, this, &QDialog::accept);
  }
  setFixedWidth(kWidth);
}

QString AboutDialog::licenceText() {
  return QStringLiteral("Proprietary software. All rights reserved.");
}

std::optional<QUrl> AboutDialog::privacyPage() {
  const QUrl page(AppConfig::privacyURL());
  // A missing or malformed address, another scheme such as http, or an https address without a
  // host gives none, and the callers then leave the link out.
  if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty()) return std::nullopt;
  return page;
}

}  // namespace dravin
