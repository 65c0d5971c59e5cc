/*
 * Keeps a single desktop keybinding in step with the capture shortcut. A combination is turned
 * into two strings, the accelerator the desktop listens for and the command it runs;
 * `fromArgument` reads the numbers back from that command's argument. `add` is the one method that
 * creates the entry, while `bind` just confirms or removes it. No state is cached: each check
 * reads the settings again and compares the strings.
 */
#include "platform/keybindings/CaptureKeybinding.h"

#include <QStringList>

#include "platform/keybindings/KeybindingSettings.h"
#include "platform/keymonitor/KeyCodes.h"
#include "platform/keymonitor/KeyEvent.h"

namespace dravin {

namespace {

const QString kName = QStringLiteral("Dravin: capture the selection");
const QString kArgument = QStringLiteral("--capture=");

struct ModifierName {
  quint32 flag;
  const char* name;
};
// The order fixes how accelerators are spelled: Alt with Super and a key named "l" gives
// "<Alt><Super>l". `isAdded` compares this text exactly, so with another order, stored entries
// with several modifiers would no longer match.
constexpr ModifierName kModifierNames[] = {
    {Modifier::Shift, "<Shift>"}, {Modifier::Ctrl, "<Control>"}, {Modifier::Alt, "<Alt>"}, {Modifier::Super, "<Super>"}};

}  // namespace

const QString& CaptureKeybinding::path() {
  static const QString p = QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/dravin-capture/");
  return p;
}

CaptureKeybinding::CaptureKeybinding(KeybindingSettings& settings, QString program)
    : settings_(settings), program_(std::move(program)) {}

std::optional<QString> CaptureKeybinding::accelerator(const BoundKey& key) {
  const std::optional<QString> name = KeyCodes::keysymName(key.keyCode);
  if (!name) return std::nullopt;
  QString out;
  for (const ModifierName& m : kModifierNames) {
    if ((key.modifiers & m.flag) != 0) out += QLatin1String(m.name);
  }
  return out + *name;
}

QString CaptureKeybinding::command(const BoundKey& key) const {
  // GNOME splits the command like a shell: a path with spaces is quoted.
  QString program = program_;
  if (program.contains(QLatin1Char(' '))) program = QLatin1Char('\'') + program + QLatin1Char('\'');
  // Program /opt/dravin with key 38 and modifiers 4 gives "/opt/dravin --capture=38:4".
  return QStringLiteral("%1 %2%3:%4").arg(program, kArgument).arg(key.keyCode).arg(key.modifiers);
}

std::optional<BoundKey> CaptureKeybinding::fromArgument(const QString& value) {
  const QStringList parts = value.split(QLatin1Char(':'));
  if (parts.size() != 2) return std::nullopt;
  bool keyOk = false;
  bool modifiersOk = false;
  const uint key = parts[0].toUInt(&keyOk);
  const uint modifiers = parts[1].toUInt(&modifiersOk);
  // The range is checked before the cast to 16 bits, where 65574 would turn into 38. A modifier
  // bit outside `Held` refuses the whole value.
  if (!keyOk || !modifiersOk || key > 0xffff || (modifiers & ~Modifier::Held) != 0) return std::nullopt;
  return BoundKey{static_cast<quint16>(key), modifiers, QString()};
}

bool CaptureKeybinding::isAvailable() { return settings_.isAvailable(); }

bool CaptureKeybinding::isAdded(const BoundKey& key) {
  // An entry that is written but not listed is not in force, so it does not count as added.
  if (!settings_.paths().contains(path())) return false;
  const std::optional<Keybinding> ours = settings_.read(path());
  const std::optional<QString> binding = accelerator(key);
  // The command contains the program's path, so an entry made for an executable elsewhere does not
  // match.
  return ours && binding && ours->binding == *binding && ours->command == command(key);
}

bool CaptureKeybinding::add(const BoundKey& key) {
  if (key.keyCode == KeyCodes::keyC && key.modifiers == Modifier::Ctrl) return false;
  const std::optional<QString> binding = accelerator(key);
  if (!binding || !settings_.isAvailable()) return false;
  // The entry is written before its path is listed, so the list does not name an empty entry. When
  // the path is listed already, only the entry is rewritten.
  settings_.write(path(), Keybinding{kName, command(key), *binding});
  QStringList paths = settings_.paths();
  if (!paths.contains(path())) {
    paths.append(path());
    settings_.setPaths(paths);
  }
  return true;
}

bool CaptureKeybinding::bind(const BoundKey& key) {
  if (isAdded(key)) return true;
  unbind();
  return false;
}

void CaptureKeybinding::unbind() {
  if (!settings_.isAvailable()) return;
  QStringList paths = settings_.paths();
  const bool listed = paths.removeAll(path()) > 0;
  if (listed) settings_.setPaths(paths);
  // Also clears an entry that was written but is missing from the list.
  if (listed || settings_.read(path())) settings_.reset(path());
}

}  // namespace dravin
