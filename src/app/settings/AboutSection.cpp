/*
 * Lays out the version row with its update button and, when a privacy page is configured, a row
 * linking to it. The widget keeps no state: the version is shown as passed in, and a click goes
 * straight to the caller's function. versionText() is a separate helper for composing such a
 * version string from its two parts.
 */
#include "app/settings/AboutSection.h"

#include <QUrl>

#include "app/settings/AboutDialog.h"
#include "app/widgets/PillButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace dravin {

AboutSection::AboutSection(QString version, std::function<void()> checkForUpdates, QWidget* parent)
    : QWidget(parent) {
  auto* form = new QFormLayout(this);
  auto* row = new QWidget(this);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(8);
  auto* text = new QLabel(version, row);
  text->setObjectName(QStringLiteral("version"));
  text->setForegroundRole(QPalette::PlaceholderText);
  text->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The settings' own pill, as every other button of the window.
  auto* check = new PillButton(QStringLiteral("Check for Updates…"), PillButton::Kind::Secondary, 30, row);
  check->setObjectName(QStringLiteral("checkForUpdates"));
  // The function is copied into the connection, so it outlives the constructor's argument. It must
  // not be empty, since calling an empty std::function throws.
  connect(check, &QAbstractButton::clicked, this, [checkForUpdates] { checkForUpdates(); });
  line->addWidget(text);
  line->addWidget(check);
  // Takes up the spare width, so the version and the button stay together at the left.
  line->addStretch();
  // The label as tall as the pill, its text in line with the version's.
  auto* label = new QLabel(QStringLiteral("Version"), this);
  label->setMinimumHeight(check->sizeHint().height());
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  form->addRow(label, row);

  // The privacy policy's page, when the build names one ("DravinPrivacyURL").
  if (const auto page = AboutDialog::privacyPage()) {
    auto* privacy = new QLabel(QStringLiteral("<a href=\"%1\">Privacy Policy</a>").arg(page->toString(QUrl::FullyEncoded).toHtmlEscaped()), this);
    privacy->setObjectName(QStringLiteral("privacy"));
    privacy->setOpenExternalLinks(true);
    form->addRow(QStringLiteral("Privacy"), privacy);
  }
}

QString AboutSection::versionText(const std::optional<QString>& shortVersion, const std::optional<QString>& build) {
  const auto shown = [](const std::optional<QString>& value) {
    // An empty string is treated like a missing value, so "1.4" with an empty build gives "1.4
    // (?)".
    return value && !value->isEmpty() ? *value : QStringLiteral("?");
  };
  // Both values go in with one arg() call, so a "%2" inside the first value would not be taken for
  // a placeholder.
  return QStringLiteral("%1 (%2)").arg(shown(shortVersion), shown(build));
}

}  // namespace dravin
