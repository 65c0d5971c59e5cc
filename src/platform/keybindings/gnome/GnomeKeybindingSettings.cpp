// GLib's headers first: Qt's "signals" keyword breaks them.
#include <gio/gio.h>

#include "platform/keybindings/gnome/GnomeKeybindingSettings.h"

namespace dravin {

namespace {

constexpr const char* kListSchema = "org.gnome.settings-daemon.plugins.media-keys";
constexpr const char* kEntrySchema = "org.gnome.settings-daemon.plugins.media-keys.custom-keybinding";
constexpr const char* kListKey = "custom-keybindings";

// Owns one GSettings reference, or none when the schema is missing, which callers test through the
// bool conversion. Copying is disabled because two owners would release the same reference twice.
struct Settings {
  GSettings* p = nullptr;
  explicit Settings(GSettings* adopted) : p(adopted) {}
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;
  ~Settings() {
    if (p != nullptr) {
      // GSettings may write in the background; this waits until pending changes are written, so
      // they survive a process that ends right after.
      g_settings_sync();
      g_object_unref(p);
    }
  }
  explicit operator bool() const { return p != nullptr; }
};

bool hasSchema(const char* id) {
  GSettingsSchemaSource* source = g_settings_schema_source_get_default();
  if (source == nullptr) return false;
  // TRUE searches the parent sources too. The schema found is a reference to release, while the
  // default source stays GLib's own.
  GSettingsSchema* schema = g_settings_schema_source_lookup(source, id, TRUE);
  if (schema == nullptr) return false;
  g_settings_schema_unref(schema);
  return true;
}

// GSettings aborts the process on an unknown schema: every use is checked.
Settings list() { return Settings(hasSchema(kListSchema) ? g_settings_new(kListSchema) : nullptr); }

Settings entry(const QString& path) {
  if (!hasSchema(kEntrySchema)) return Settings(nullptr);
  // This schema has no fixed path, so one must be given; GSettings requires it to begin and end
  // with a slash.
  return Settings(g_settings_new_with_path(kEntrySchema, path.toUtf8().constData()));
}

QString stringOf(GSettings* settings, const char* key) {
  // The string is a fresh copy that belongs to the caller, hence the free after converting it.
  gchar* value = g_settings_get_string(settings, key);
  QString out = QString::fromUtf8(value);
  g_free(value);
  return out;
}

}  // namespace

bool GnomeKeybindingSettings::isAvailable() { return hasSchema(kListSchema) && hasSchema(kEntrySchema); }

QStringList GnomeKeybindingSettings::paths() {
  QStringList out;
  Settings settings = list();
  if (!settings) return out;
  gchar** values = g_settings_get_strv(settings.p, kListKey);
  for (gchar** v = values; v != nullptr && *v != nullptr; ++v) out << QString::fromUtf8(*v);
  g_strfreev(values);
  return out;
}

void GnomeKeybindingSettings::setPaths(const QStringList& paths) {
  Settings settings = list();
  if (!settings) return;
  // `values` holds bare pointers into these byte arrays, so they have to live until the list is
  // set.
  QList<QByteArray> bytes;
  for (const QString& p : paths) bytes << p.toUtf8();
  QList<const gchar*> values;
  for (const QByteArray& b : bytes) values << b.constData();
  // GLib finds the end of the array by a null pointer: two paths make three elements.
  values << nullptr;
  g_settings_set_strv(settings.p, kListKey, values.data());
}

std::optional<Keybinding> GnomeKeybindingSettings::read(const QString& path) {
  Settings settings = entry(path);
  if (!settings) return std::nullopt;
  Keybinding out{stringOf(settings.p, "name"), stringOf(settings.p, "command"), stringOf(settings.p, "binding")};
  // A path nobody wrote to still reads, yielding the schema's defaults. Three empty fields
  // therefore mean no entry, and a single filled one is enough to count.
  if (out == Keybinding{}) return std::nullopt;
  return out;
}

void GnomeKeybindingSettings::write(const QString& path, const Keybinding& keybinding) {
  Settings settings = entry(path);
  if (!settings) return;
  g_settings_set_string(settings.p, "name", keybinding.name.toUtf8().constData());
  g_settings_set_string(settings.p, "command", keybinding.command.toUtf8().constData());
  g_settings_set_string(settings.p, "binding", keybinding.binding.toUtf8().constData());
}

void GnomeKeybindingSettings::reset(const QString& path) {
  Settings settings = entry(path);
  if (!settings) return;
  // Resetting drops the stored values and brings back the defaults, whereas writing empty strings
  // would leave values stored.
  for (const char* key : {"name", "command", "binding"}) g_settings_reset(settings.p, key);
}

}  // namespace dravin
