// AT-SPI's GLib headers first: Qt's "signals" keyword breaks GLib's headers.
#include <atspi/atspi.h>

#include "platform/accessibility/atspi/AtspiAccessibility.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QQueue>

#include "platform/accessibility/linux/PseudoTerminals.h"
#include "platform/accessibility/x11/X11Windows.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// Calls into a hung application give up after this long rather than
// freezing the GUI thread.
constexpr int kCallTimeoutMs = 1000;
// Bound on the steps from a selected paragraph up to its page.
constexpr int kSelectionClimb = 12;
// Bound on the elements visited when looking for the focused one.
constexpr int kFocusSearchLimit = 4000;

template <class T>
struct GObjectRef {
  T* p = nullptr;
  GObjectRef() = default;
  explicit GObjectRef(T* adopted) : p(adopted) {}
  GObjectRef(const GObjectRef&) = delete;
  GObjectRef& operator=(const GObjectRef&) = delete;
  GObjectRef(GObjectRef&& o) noexcept : p(o.p) { o.p = nullptr; }
  GObjectRef& operator=(GObjectRef&& o) noexcept {
    std::swap(p, o.p);
    return *this;
  }
  ~GObjectRef() {
    if (p != nullptr) g_object_unref(p);
  }
  explicit operator bool() const { return p != nullptr; }
};

// Takes a GError and a returned GLib string; a failure reads as nothing.
std::optional<QString> takeString(gchar* value, GError* error) {
  if (error != nullptr) g_error_free(error);
  if (value == nullptr) return std::nullopt;
  QString out = QString::fromUtf8(value);
  g_free(value);
  return out;
}

void clear(GError* error) {
  if (error != nullptr) g_error_free(error);
}

AtspiTextGranularity toAtspi(TextGranularity g) {
  switch (g) {
    case TextGranularity::Sentence:
      return ATSPI_TEXT_GRANULARITY_SENTENCE;
    case TextGranularity::Paragraph:
      return ATSPI_TEXT_GRANULARITY_PARAGRAPH;
    case TextGranularity::Line:
      return ATSPI_TEXT_GRANULARITY_LINE;
  }
  return ATSPI_TEXT_GRANULARITY_LINE;
}

bool hasState(AtspiAccessible* a, AtspiStateType state) {
  AtspiStateSet* set = atspi_accessible_get_state_set(a);
  if (set == nullptr) return false;
  const bool on = atspi_state_set_contains(set, state);
  g_object_unref(set);
  return on;
}

qint64 pidOf(AtspiAccessible* a) {
  GError* error = nullptr;
  const guint pid = atspi_accessible_get_process_id(a, &error);
  if (error != nullptr) {
    g_error_free(error);
    return 0;
  }
  return pid;
}

class AtspiElement : public AccessibleElement {
 public:
  explicit AtspiElement(AtspiAccessible* adopted) : a_(adopted) {}

  static Element wrap(AtspiAccessible* adopted) {
    if (adopted == nullptr) return nullptr;
    return std::make_shared<AtspiElement>(adopted);
  }
  AtspiAccessible* raw() const { return a_.p; }

  QString role() const override {
    GError* error = nullptr;
    return takeString(atspi_accessible_get_role_name(a_.p, &error), error).value_or(QString());
  }
  std::optional<QString> name() const override {
    GError* error = nullptr;
    return takeString(atspi_accessible_get_name(a_.p, &error), error);
  }
  Element parent() const override {
    GError* error = nullptr;
    AtspiAccessible* p = atspi_accessible_get_parent(a_.p, &error);
    clear(error);
    return wrap(p);
  }
  int childCount() const override {
    GError* error = nullptr;
    const gint n = atspi_accessible_get_child_count(a_.p, &error);
    clear(error);
    return n < 0 ? 0 : n;
  }
  Element child(int index) const override {
    GError* error = nullptr;
    AtspiAccessible* c = atspi_accessible_get_child_at_index(a_.p, index, &error);
    clear(error);
    return wrap(c);
  }
  std::optional<int> characterCount() const override {
    GObjectRef<AtspiText> t(atspi_accessible_get_text_iface(a_.p));
    if (!t) return std::nullopt;
    GError* error = nullptr;
    const gint n = atspi_text_get_character_count(t.p, &error);
    if (error != nullptr) {
      g_error_free(error);
      return std::nullopt;
    }
    return n;
  }
  std::optional<QString> text(int start, int end) const override {
    GObjectRef<AtspiText> t(atspi_accessible_get_text_iface(a_.p));
    if (!t) return std::nullopt;
    GError* error = nullptr;
    return takeString(atspi_text_get_text(t.p, start, end, &error), error);
  }
  std::optional<TextRange> selection() const override {
    GObjectRef<AtspiText> t(atspi_accessible_get_text_iface(a_.p));
    if (!t) return std::nullopt;
    GError* error = nullptr;
    const gint n = atspi_text_get_n_selections(t.p, &error);
    if (error != nullptr || n <= 0) {
      clear(error);
      return std::nullopt;
    }
    AtspiRange* range = atspi_text_get_selection(t.p, 0, &error);
    clear(error);
    if (range == nullptr) return std::nullopt;
    const TextRange out{range->start_offset, range->end_offset};
    g_boxed_free(ATSPI_TYPE_RANGE, range);
    if (out.start < 0 || out.end <= out.start) return std::nullopt;
    return out;
  }
  std::optional<QString> textAt(int offset, TextGranularity granularity) const override {
    GObjectRef<AtspiText> t(atspi_accessible_get_text_iface(a_.p));
    if (!t) return std::nullopt;
    GError* error = nullptr;
    AtspiTextRange* range = atspi_text_get_string_at_offset(t.p, offset, toAtspi(granularity), &error);
    clear(error);
    // Qt 6 fails the granularity call for sentences but answers the older
    // boundary call.
    if ((range == nullptr || range->content == nullptr || range->content[0] == '\0') &&
        granularity == TextGranularity::Sentence) {
      if (range != nullptr) g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
      error = nullptr;
      range = atspi_text_get_text_at_offset(t.p, offset, ATSPI_TEXT_BOUNDARY_SENTENCE_START, &error);
      clear(error);
    }
    if (range == nullptr) return std::nullopt;
    std::optional<QString> out;
    if (range->content != nullptr) out = QString::fromUtf8(range->content);
    g_boxed_free(ATSPI_TYPE_TEXT_RANGE, range);
    return out;
  }
  std::optional<QString> documentAttribute(const QString& name) const override {
    GObjectRef<AtspiDocument> d(atspi_accessible_get_document_iface(a_.p));
    if (!d) return std::nullopt;
    QByteArray key = name.toUtf8();
    GError* error = nullptr;
    std::optional<QString> value = takeString(atspi_document_get_document_attribute_value(d.p, key.data(), &error), error);
    if (value && value->isEmpty()) return std::nullopt;
    return value;
  }

 private:
  GObjectRef<AtspiAccessible> a_;
};

AtspiAccessible* rawOf(const Element& e) {
  auto* atspi = dynamic_cast<AtspiElement*>(e.get());
  return atspi != nullptr ? atspi->raw() : nullptr;
}

QString processName(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

}  // namespace

// Focus and activation as the accessibility bus reports them; the bus tells
// us the moment an element gains focus, which spares a walk of the tree.
struct AtspiAccessibility::State {
  AtspiEventListener* focus = nullptr;
  AtspiEventListener* activate = nullptr;
  AtspiEventListener* selection = nullptr;
  GObjectRef<AtspiAccessible> lastFocused;
  qint64 lastFocusedPid = 0;
  GObjectRef<AtspiAccessible> lastActivated;  // the window of the last window:activate
  GObjectRef<AtspiAccessible> lastSelected;   // the text of the last object:text-selection-changed
  std::function<void(const Application&)> onActivated;
  AtspiAccessibility* owner = nullptr;

  ~State() {
    if (focus != nullptr) {
      atspi_event_listener_deregister(focus, "object:state-changed:focused", nullptr);
      g_object_unref(focus);
    }
    if (activate != nullptr) {
      atspi_event_listener_deregister(activate, "window:activate", nullptr);
      g_object_unref(activate);
    }
    if (selection != nullptr) {
      atspi_event_listener_deregister(selection, "object:text-selection-changed", nullptr);
      g_object_unref(selection);
    }
  }
};

namespace {

void onFocus(AtspiEvent* event, void* data) {
  auto* state = static_cast<AtspiAccessibility::State*>(data);
  if (event->detail1 == 1 && event->source != nullptr) {
    state->lastFocused = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
    state->lastFocusedPid = pidOf(event->source);
  }
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void onSelectionChanged(AtspiEvent* event, void* data) {
  auto* state = static_cast<AtspiAccessibility::State*>(data);
  if (event->source != nullptr) {
    state->lastSelected = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
  }
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void onActivate(AtspiEvent* event, void* data) {
  auto* state = static_cast<AtspiAccessibility::State*>(data);
  const qint64 pid = event->source != nullptr ? pidOf(event->source) : 0;
  if (event->source != nullptr) {
    state->lastActivated = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
  }
  g_boxed_free(ATSPI_TYPE_EVENT, event);
  if (pid == 0 || !state->onActivated) return;
  for (const Application& app : state->owner->running()) {
    if (app.pid == pid) {
      state->onActivated(app);
      return;
    }
  }
}

}  // namespace

AtspiAccessibility::AtspiAccessibility(Windows windows) : road_(windows), windows_(std::make_unique<X11Windows>()) {}

AtspiAccessibility::~AtspiAccessibility() = default;

bool AtspiAccessibility::isBusEnabled() {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
  const QDBusMessage reply = bus.call(get, QDBus::Block, kCallTimeoutMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return false;
  return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool AtspiAccessibility::start() { return connect(); }

bool AtspiAccessibility::connect() {
  if (state_) return true;
  if (!isBusEnabled()) return false;
  const int status = atspi_init();
  if (status != 0 && status != 1) {
    qCWarning(lcApp, "accessibility bus unavailable (%d)", status);
    return false;
  }
  atspi_set_timeout(kCallTimeoutMs, 15000);
  state_ = std::make_unique<State>();
  state_->owner = this;
  GError* error = nullptr;
  state_->focus = atspi_event_listener_new(onFocus, state_.get(), nullptr);
  atspi_event_listener_register(state_->focus, "object:state-changed:focused", &error);
  clear(error);
  error = nullptr;
  state_->activate = atspi_event_listener_new(onActivate, state_.get(), nullptr);
  atspi_event_listener_register(state_->activate, "window:activate", &error);
  clear(error);
  error = nullptr;
  state_->selection = atspi_event_listener_new(onSelectionChanged, state_.get(), nullptr);
  atspi_event_listener_register(state_->selection, "object:text-selection-changed", &error);
  clear(error);
  return true;
}

namespace {

// The application's root on the accessibility bus, found by its process.
GObjectRef<AtspiAccessible> applicationOf(qint64 pid) {
  // Our own tree is served by this very thread: a blocking call into it
  // would wait for itself until the time-out (each time one of our windows
  // comes forward).
  if (pid == 0 || pid == QCoreApplication::applicationPid()) return {};
  GObjectRef<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return {};
  GError* error = nullptr;
  const gint n = atspi_accessible_get_child_count(desktop.p, &error);
  clear(error);
  for (gint i = 0; i < n; ++i) {
    error = nullptr;
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop.p, i, &error);
    clear(error);
    if (app == nullptr) continue;
    if (pidOf(app) == pid) return GObjectRef<AtspiAccessible>(app);
    g_object_unref(app);
  }
  return {};
}

}  // namespace

namespace {

std::optional<QString> nameOf(AtspiAccessible* a) {
  GError* error = nullptr;
  return takeString(atspi_accessible_get_name(a, &error), error);
}

// Fills in what the window system knows of an XWayland window of the
// application (its X window, class and desktop id).
void addX11(Application& app, const std::optional<X11Window>& window) {
  if (!window || window->pid != app.pid || app.pid == 0) return;
  app.window = window->id;
  app.windowClass = window->windowClass;
  if (!window->desktopID.isEmpty()) app.desktopID = window->desktopID;
  else if (!window->windowClass.isEmpty()) app.desktopID = window->windowClass;
}

}  // namespace

QList<Application> AtspiAccessibility::busApplications() {
  QList<Application> out;
  if (!connect()) return out;
  GObjectRef<AtspiAccessible> desktop(atspi_get_desktop(0));
  if (!desktop) return out;
  GError* error = nullptr;
  const gint n = atspi_accessible_get_child_count(desktop.p, &error);
  clear(error);
  for (gint i = 0; i < n; ++i) {
    error = nullptr;
    GObjectRef<AtspiAccessible> root(atspi_accessible_get_child_at_index(desktop.p, i, &error));
    clear(error);
    if (!root) continue;
    Application app;
    app.pid = pidOf(root.p);
    if (app.pid == 0) continue;
    app.name = nameOf(root.p).value_or(QString());
    // Wayland shows no client another's app id: the process stands in.
    app.desktopID = processName(app.pid);
    if (app.name.isEmpty()) app.name = app.desktopID;
    out << app;
  }
  return out;
}

std::optional<Application> AtspiAccessibility::activeFrame() {
  if (!connect()) return std::nullopt;
  // The window the last activation named, while it stays active; else the
  // one window on the bus that says it is. The bus's applications are
  // listed once: each costs calls into its process.
  qint64 pid = 0;
  if (state_->lastActivated && hasState(state_->lastActivated.p, ATSPI_STATE_ACTIVE)) {
    pid = pidOf(state_->lastActivated.p);
  }
  const QList<Application> apps = busApplications();
  if (pid == 0) {
    for (const Application& app : apps) {
      auto root = applicationOf(app.pid);
      if (!root) continue;
      GError* error = nullptr;
      const gint n = atspi_accessible_get_child_count(root.p, &error);
      clear(error);
      for (gint i = 0; i < n && pid == 0; ++i) {
        error = nullptr;
        GObjectRef<AtspiAccessible> w(atspi_accessible_get_child_at_index(root.p, i, &error));
        clear(error);
        if (w && hasState(w.p, ATSPI_STATE_ACTIVE)) pid = app.pid;
      }
      if (pid != 0) break;
    }
  }
  if (pid == 0) return std::nullopt;
  for (Application app : apps) {
    if (app.pid != pid) continue;
    addX11(app, windows_->active());
    return app;
  }
  return std::nullopt;
}

std::optional<Application> AtspiAccessibility::frontmost() {
  if (road_ == Windows::Wayland) return activeFrame();
  const std::optional<X11Window> window = windows_->active();
  if (!window) return std::nullopt;
  Application app;
  app.pid = window->pid;
  app.window = window->id;
  app.windowClass = window->windowClass;
  app.instance = window->instance;
  app.desktopID = !window->desktopID.isEmpty() ? window->desktopID : window->windowClass;
  if (connect()) {
    if (auto root = applicationOf(app.pid)) {
      GError* error = nullptr;
      app.name = takeString(atspi_accessible_get_name(root.p, &error), error).value_or(QString());
    }
  }
  if (app.name.isEmpty()) app.name = window->windowClass;
  if (app.name.isEmpty() && app.pid != 0) app.name = processName(app.pid);
  return app;
}

QList<Application> AtspiAccessibility::running() {
  if (road_ == Windows::Wayland) return busApplications();
  QList<Application> out;
  const bool bus = connect();
  for (const X11Window& w : windows_->clients()) {
    bool seen = false;
    for (const Application& a : out) seen = seen || (a.pid == w.pid && a.pid != 0);
    if (seen) continue;
    Application app;
    app.pid = w.pid;
    app.window = w.id;
    app.windowClass = w.windowClass;
    app.instance = w.instance;
    app.desktopID = !w.desktopID.isEmpty() ? w.desktopID : w.windowClass;
    if (bus) {
      if (auto root = applicationOf(app.pid)) {
        GError* error = nullptr;
        app.name = takeString(atspi_accessible_get_name(root.p, &error), error).value_or(QString());
      }
    }
    if (app.name.isEmpty()) app.name = w.windowClass;
    out << app;
  }
  return out;
}

Element AtspiAccessibility::focusedWindow(const Application& app) {
  if (!connect()) return nullptr;
  auto root = applicationOf(app.pid);
  if (!root) return nullptr;
  const std::optional<X11Window> active = windows_->active();
  GError* error = nullptr;
  const gint n = atspi_accessible_get_child_count(root.p, &error);
  clear(error);
  AtspiAccessible* byTitle = nullptr;
  AtspiAccessible* only = nullptr;
  for (gint i = 0; i < n; ++i) {
    error = nullptr;
    AtspiAccessible* w = atspi_accessible_get_child_at_index(root.p, i, &error);
    clear(error);
    if (w == nullptr) continue;
    if (hasState(w, ATSPI_STATE_ACTIVE)) {
      if (byTitle != nullptr) g_object_unref(byTitle);
      if (only != nullptr) g_object_unref(only);
      return AtspiElement::wrap(w);
    }
    error = nullptr;
    const std::optional<QString> name = takeString(atspi_accessible_get_name(w, &error), error);
    if (byTitle == nullptr && active && active->pid == app.pid && active->title && name == active->title) {
      byTitle = static_cast<AtspiAccessible*>(g_object_ref(w));
    }
    if (only == nullptr && n == 1) only = static_cast<AtspiAccessible*>(g_object_ref(w));
    g_object_unref(w);
  }
  // Without a window manager nothing marks a window active: the window
  // system's active window, matched by its title, or the only one.
  if (byTitle != nullptr) {
    if (only != nullptr) g_object_unref(only);
    return AtspiElement::wrap(byTitle);
  }
  return AtspiElement::wrap(only);
}

Element AtspiAccessibility::focusedElement(const Application& app) {
  Element focused = focusedIn(app);
  if (!focused || focused->role() != QLatin1String("document web") || !state_->lastSelected) return focused;
  // Chromium's focused page reports an object-replacement character as its
  // selection; the real one is on the paragraph that announced it, below
  // the page.
  AtspiAccessible* page = rawOf(focused);
  AtspiAccessible* selected = state_->lastSelected.p;
  if (selected == page || pidOf(selected) != app.pid) return focused;
  GObjectRef<AtspiAccessible> up(static_cast<AtspiAccessible*>(g_object_ref(selected)));
  for (int i = 0; up && i < kSelectionClimb; ++i) {
    GError* error = nullptr;
    GObjectRef<AtspiAccessible> parent(atspi_accessible_get_parent(up.p, &error));
    clear(error);
    if (parent.p == page) return AtspiElement::wrap(static_cast<AtspiAccessible*>(g_object_ref(selected)));
    up = std::move(parent);
  }
  return focused;
}

Element AtspiAccessibility::focusedIn(const Application& app) {
  if (!connect()) return nullptr;
  if (state_->lastFocused && state_->lastFocusedPid == app.pid && hasState(state_->lastFocused.p, ATSPI_STATE_FOCUSED)) {
    return AtspiElement::wrap(static_cast<AtspiAccessible*>(g_object_ref(state_->lastFocused.p)));
  }
  // Focus that moved before we listened: look for it in the showing part of
  // the active window, or of every window when the tree marks none active.
  // Some toolkits mark more than the focused widget as focused (Qt 5 marks
  // the current tab of every tab bar, and containers on the way), so the
  // whole bounded tree is searched: an element that takes text comes first,
  // the deepest of those, as the widget the keys go to sits below its
  // containers; without one, the deepest focused element.
  QList<Element> roots;
  if (Element active = focusedWindow(app)) {
    roots << active;
  } else {
    roots = windows(app);
  }
  struct Found {
    Element element;
    bool takesText = false;
    int depth = -1;
  };
  Found best;
  QQueue<std::pair<Element, int>> queue;
  for (const Element& root : roots) queue.enqueue({root, 0});
  // GTK 4 marks no widget SHOWING: there the walk cannot skip hidden parts.
  const bool showingKnown = !roots.isEmpty() && hasState(rawOf(roots.first()), ATSPI_STATE_SHOWING);
  int visited = 0;
  while (!queue.isEmpty() && visited < kFocusSearchLimit) {
    const auto [e, depth] = queue.dequeue();
    ++visited;
    AtspiAccessible* raw = rawOf(e);
    if (hasState(raw, ATSPI_STATE_FOCUSED)) {
      GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(raw));
      const bool takesText = static_cast<bool>(text);
      if (!best.element || (takesText && !best.takesText) || (takesText == best.takesText && depth > best.depth)) {
        best = Found{e, takesText, depth};
      }
    }
    // Lists and tables with thousands of rows manage their descendants;
    // their focus is reported on them, not on a row.
    if (hasState(raw, ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    const int n = e->childCount();
    for (int i = 0; i < n && queue.size() + visited < kFocusSearchLimit; ++i) {
      Element c = e->child(i);
      if (c && (!showingKnown || hasState(rawOf(c), ATSPI_STATE_SHOWING))) queue.enqueue({c, depth + 1});
    }
  }
  if (best.element) {
    // Found once, then known the way a focus event makes it known.
    state_->lastFocused = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(rawOf(best.element))));
    state_->lastFocusedPid = app.pid;
  }
  return best.element;
}

QList<Element> AtspiAccessibility::windows(const Application& app) {
  QList<Element> out;
  if (!connect()) return out;
  auto root = applicationOf(app.pid);
  if (!root) return out;
  const Element rootElement = AtspiElement::wrap(static_cast<AtspiAccessible*>(g_object_ref(root.p)));
  const int n = rootElement->childCount();
  for (int i = 0; i < n; ++i) {
    if (Element w = rootElement->child(i)) out << w;
  }
  return out;
}

std::optional<QString> AtspiAccessibility::windowTitle(const Application& app) {
  return windows_->title(app.window);
}

bool AtspiAccessibility::holdsPseudoTerminal(const Application& app) { return dravin::holdsPseudoTerminal(app.pid); }

bool AtspiAccessibility::enable(const Application& app) {
  // Reading the root and its windows is what makes Chromium-family
  // browsers (and Electron applications) build their web trees.
  const QList<Element> found = windows(app);
  for (const Element& w : found) w->childCount();
  return connect() && applicationOf(app.pid);
}

bool AtspiAccessibility::closeWindow(const Application& app, const QString& title) {
  if (title.isEmpty()) return false;
  for (const X11Window& w : windows_->clients()) {
    if (w.pid == app.pid && w.title && w.title->contains(title)) return windows_->close(w.id);
  }
  return false;
}

void AtspiAccessibility::watchActivations(std::function<void(const Application&)> handler) {
  if (!connect()) return;
  state_->onActivated = std::move(handler);
}

}  // namespace dravin
