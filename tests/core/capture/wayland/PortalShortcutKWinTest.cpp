/*
 * Registers a capture shortcut through the GlobalShortcuts portal on a headless KWin, presses it
 * over D-Bus and checks what is read from a Qt window. The bus gets the compositor's environment
 * first, so that the portal it starts belongs to this session. The press then travels from KWin's
 * shortcut service through PortalShortcut and KeyTrigger into a list of fires, and SourceReader
 * turns the first fire into the selection and its source. The portal session must exist and the
 * window must have the focus before the press.
 */
#include "platform/keymonitor/portal/PortalShortcut.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>

#include <gtest/gtest.h>

#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/SourceReader.h"
#include "platform/accessibility/atspi/AtspiAccessibility.h"
#include "platform/clipboard/wayland/DataControlClipboard.h"
#include "platform/keymonitor/KeyEvent.h"
#include "platform/wayland/DataControl.h"
#include "support/DesktopTarget.h"
#include "support/Wait.h"
#include "support/WaylandSession.h"

namespace dravin {
namespace {

const Shortcut kSuperAltL{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};
// The newlines make three paragraphs. The selected "word" is in the middle one, which has a second
// sentence, so a sentence and a paragraph read from here must differ.
const QString kText = QStringLiteral("One line.\nA portal shortcut reads this word well. Then more.\nLast.");

// Blocks for up to 20 seconds. A failure comes back as an error message rather than a reply, so
// callers look at the arguments or the type.
QDBusMessage call(const QString& service, const QString& path, const QString& interface, const QString& method,
                  const QVariantList& arguments = {}) {
  QDBusMessage m = QDBusMessage::createMethodCall(service, path, interface, method);
  m.setArguments(arguments);
  return QDBusConnection::sessionBus().call(m, QDBus::Block, 20000);
}

// Presses the session's shortcut as KWin's shortcut service would when the
// learner types it: the headless compositor has no keyboard.
bool pressPortalShortcut(const QString& id) {
  const QDBusMessage components = call(QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
                                       QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("allComponents"));
  if (components.arguments().isEmpty()) return false;
  // Qt hands over an array of object paths still marshalled, as a QDBusArgument, so it takes
  // qdbus_cast to unpack it. Anything else casts to an empty list, and the function ends in false.
  const auto paths = qdbus_cast<QList<QDBusObjectPath>>(components.arguments().first());
  for (const QDBusObjectPath& path : paths) {
    const QDBusMessage names = call(QStringLiteral("org.kde.kglobalaccel"), path.path(),
                                    QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("shortcutNames"));
    // The id must equal a whole shortcut name; a component that lacks it, or gives no answer, is
    // passed over.
    if (names.arguments().isEmpty() || !names.arguments().first().toStringList().contains(id)) continue;
    // The first component that has the id decides: an error reply here returns false and no later
    // component is tried. True says only that the call was answered, not that the trigger has
    // fired.
    return call(QStringLiteral("org.kde.kglobalaccel"), path.path(), QStringLiteral("org.kde.kglobalaccel.Component"),
                QStringLiteral("invokeShortcut"), {id})
               .type() == QDBusMessage::ReplyMessage;
  }
  return false;
}

// KDE Plasma's one-press shortcut: registered through the GlobalShortcuts
// portal, pressed, and read from a native Wayland window.
TEST(PortalShortcutKWin, ACustomShortcutThroughThePortalReadsTheSelection) {
  QString why;
  auto kwin = test::KWinSession::start(&why);
  if (!kwin) GTEST_SKIP() << "no headless KWin on this machine: " << why.toStdString();
  if (!QFile::exists(QStringLiteral("/usr/share/dbus-1/services/org.freedesktop.impl.portal.desktop.kde.service"))) {
    GTEST_SKIP() << "the KDE desktop portal is not installed";
  }
  const QProcessEnvironment client = kwin->clientEnvironment();
  // The accessibility bus outlives this test, so it starts before the
  // bus's environment points at this compositor.
  ASSERT_TRUE(test::setAccessibilityBus(true));
  // The portal is started by this test's bus: it must find the compositor.
  // The portal and the rest the bus starts end with the compositor.
  QMap<QString, QString> activation;
  for (const char* name : {"WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                           "XDG_CACHE_HOME"}) {
    activation.insert(QLatin1String(name), client.value(QLatin1String(name)));
  }
  // xdg-desktop-portal picks its backend by this variable, so it has to name KDE for the backend
  // checked above to be used.
  activation.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
  ASSERT_TRUE(kwin->busServices().updateActivationEnvironment(activation));
  // Asked only now, because a service the bus starts takes its environment at its start and would
  // miss a later update.
  if (!PortalShortcut::isAvailable()) GTEST_SKIP() << "the desktop portal offers no global shortcuts here";

  auto target = test::DesktopTarget::qtWayland({QStringLiteral("--title"), QStringLiteral("Portal page"),
                                                QStringLiteral("--text"), kText, QStringLiteral("--select"),
                                                QStringLiteral("word"), QStringLiteral("--name"),
                                                QStringLiteral("PortalReader")},
                                               client);
  ASSERT_TRUE(target && target->waitStarted());

  PortalShortcut portal;
  AccessibilityBus bus;
  AtspiAccessibility accessibility{bus, AtspiAccessibility::Windows::Wayland};
  DataControl dataControl;
  DataControlClipboard clipboard{dataControl};
  SourceReader reader{accessibility, clipboard};
  KeyTriggerState state{true, kSuperAltL};
  // Declared before the trigger, whose callback appends to it: locals are destroyed in reverse
  // order, so the list outlives the trigger.
  std::vector<KeyTrigger::Fire> fires;
  KeyTrigger trigger(portal, accessibility, clipboard, state, [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
  trigger.start({});
  ASSERT_TRUE(trigger.isInstalled());
  ASSERT_TRUE(portal.bind(BoundKey{kSuperAltL.keyCode, static_cast<quint32>(kSuperAltL.modifiers), kSuperAltL.display}));
  // A successful bind is not yet a usable shortcut; the press has to wait for the portal's
  // session.
  ASSERT_TRUE(test::waitUntil([&] { return portal.hasSession(); }));
  ASSERT_TRUE(test::waitUntil([&] {
    const auto app = accessibility.frontmost();
    return app && app->pid == target->pid() && accessibility.focusedElement(*app) != nullptr;
  }));

  ASSERT_TRUE(pressPortalShortcut(QStringLiteral("capture")));
  ASSERT_TRUE(test::waitUntil([&] { return !fires.empty(); }));
  EXPECT_FALSE(fires[0].copied);
  const auto selection = test::waitFor(reader.read(!fires[0].copied, std::nullopt, fires[0].pairStart));
  ASSERT_TRUE(selection.has_value());
  EXPECT_EQ(selection->text, QStringLiteral("word"));
  EXPECT_EQ(selection->source.app, QStringLiteral("PortalReader"));
  EXPECT_TRUE(selection->source.windowTitle.value_or(QString()).startsWith(QStringLiteral("Portal page")));
  // The sentence stops at the first full stop after "word", while the paragraph runs on to the
  // newline and takes in "Then more."
  EXPECT_EQ(selection->sentence, QStringLiteral("A portal shortcut reads this word well."));
  EXPECT_EQ(selection->paragraph, QStringLiteral("A portal shortcut reads this word well. Then more."));
}

}  // namespace
}  // namespace dravin
