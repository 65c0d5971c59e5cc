// AT-SPI's GLib headers first: Qt's "signals" keyword breaks GLib's headers.
#include <atspi/atspi.h>

#include "platform/accessibility/atspi/AtspiAccessibility.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QHash>
#include <QQueue>
#include <QThread>

#include <sys/time.h>

#include <deque>
#include <type_traits>

#include "platform/accessibility/linux/PseudoTerminals.h"
#include "platform/accessibility/x11/X11Windows.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

// Calls into a hung application give up after this long. They run on the
// bus thread; the capture waits for them, the GUI thread does not.
constexpr int kCallTimeoutMs = 1000;
// The longest a call made on the GUI thread waits (the bus launcher's switch).
constexpr int kQuickCallMs = 100;
// An application that has just come on the bus may take longer to answer
// its first calls; one that does not answer at all (a hung process) holds
// up the capture no longer than this.
constexpr int kStartAllowanceMs = 3000;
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

}  // namespace

// libatspi reaches an application that offers a connection of its own
// (GTK's bridge does) over that connection, and hands the connection to the
// process's default GLib context, which the GUI thread runs. The GUI thread
// then reads replies the bus thread is waiting for, which then waits out
// its whole time-out (a name read that way comes back empty), and the cache
// updates libatspi makes for that application run on the GUI thread,
// beside the bus thread's own. So every application met is watched until
// its own connection exists, and that connection is moved onto the bus
// thread's context: before every call, and on every turn of the bus
// thread's loop.
class OwnConnections {
 public:
  OwnConnections() = default;
  OwnConnections(const OwnConnections&) = delete;
  OwnConnections& operator=(const OwnConnections&) = delete;
  ~OwnConnections() {
    for (AtspiApplication* app : waiting_) g_object_unref(app);
    if (source_ != nullptr) {
      g_source_destroy(source_);
      g_source_unref(source_);
    }
  }

  // On the bus thread, once its loop runs and AT-SPI is set up.
  void start(GMainContext* context) {
    if (context_ != nullptr || context == nullptr) return;
    context_ = context;
    shared_ = atspi_get_a11y_bus();
    source_ = g_source_new(&funcs_, sizeof(Source));
    reinterpret_cast<Source*>(source_)->owner = this;
    g_source_attach(source_, context_);
  }

  // The application of `a`: its connection now, or once it has one.
  void own(AtspiAccessible* a) {
    if (context_ == nullptr || a == nullptr) return;
    AtspiApplication* app = a->parent.app;
    if (app == nullptr || app->bus == nullptr) return;
    if (claim(app)) return;
    if (secondsSince(app->time_added) > kWaitSeconds || waiting_.contains(app)) return;
    waiting_.append(static_cast<AtspiApplication*>(g_object_ref(app)));
  }

  // Every application on the desktop, and those still waiting.
  void sweep() {
    if (context_ == nullptr) return;
    if (AtspiAccessible* desktop = atspi_get_desktop(0)) {
      if (desktop->children != nullptr) {
        for (guint i = 0; i < desktop->children->len; ++i) {
          own(static_cast<AtspiAccessible*>(g_ptr_array_index(desktop->children, i)));
        }
      }
      g_object_unref(desktop);
    }
    for (qsizetype i = waiting_.size() - 1; i >= 0; --i) {
      AtspiApplication* app = waiting_[i];
      // Gone, moved, or too long on the shared bus to offer its own (Qt
      // applications never do): nothing more to wait for.
      if (app->bus == nullptr || claim(app) || secondsSince(app->time_added) > kWaitSeconds) {
        waiting_.removeAt(i);
        g_object_unref(app);
      }
    }
  }

 private:
  struct Source {
    GSource base;
    OwnConnections* owner;
  };
  static gboolean prepare(GSource* source, gint* timeout) {
    *timeout = -1;
    reinterpret_cast<Source*>(source)->owner->sweep();
    return FALSE;
  }
  static gboolean check(GSource*) { return FALSE; }
  static gboolean dispatch(GSource*, GSourceFunc, gpointer) { return G_SOURCE_CONTINUE; }

  static constexpr int kWaitSeconds = 30;
  static qint64 secondsSince(const timeval& t) {
    timeval now{};
    gettimeofday(&now, nullptr);
    return now.tv_sec - t.tv_sec;
  }

  // Moves the application's own connection here; true once it has one.
  bool claim(AtspiApplication* app) {
    if (app->bus == shared_) return false;
    if (moved_.value(app) == app->bus) return true;
    atspi_dbus_connection_setup_with_g_main(app->bus, context_);
    moved_.insert(app, app->bus);
    return true;
  }

  // The source's table, which GLib reads for as long as the source lives.
  GSourceFuncs funcs_ = {&OwnConnections::prepare, &OwnConnections::check, &OwnConnections::dispatch,
                         nullptr, nullptr, nullptr};
  GMainContext* context_ = nullptr;
  DBusConnection* shared_ = nullptr;
  GSource* source_ = nullptr;
  QList<AtspiApplication*> waiting_;
  // The connections already moved, by application.
  QHash<AtspiApplication*, DBusConnection*> moved_;
};

// The thread every AT-SPI call runs on, with an event loop whose GLib
// context delivers the bus's events. Elements keep it alive: each call of
// an element made elsewhere waits for it there, and an element lets its
// object go there.
class AtspiAccessibility::Bus {
 public:
  Bus() {
    thread_.setObjectName(QStringLiteral("accessibility bus"));
    context_.moveToThread(&thread_);
    thread_.start();
  }
  ~Bus() { stop(); }
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  void stop() {
    // The connections' watch goes on the thread whose loop runs it.
    if (here()) {
      connections_.reset();
    } else {
      QMetaObject::invokeMethod(&context_, [this] { connections_.reset(); }, Qt::BlockingQueuedConnection);
    }
    thread_.quit();
    thread_.wait();
  }
  // Where each application's calls go: on the bus thread.
  OwnConnections& connections() {
    if (!connections_) connections_ = std::make_unique<OwnConnections>();
    return *connections_;
  }
  void own(AtspiAccessible* a) { connections().own(a); }
  bool here() const { return QThread::currentThread() == &thread_ || !thread_.isRunning(); }
  void post(std::function<void()> work) {
    if (!thread_.isRunning()) return;
    QMetaObject::invokeMethod(&context_, std::move(work), Qt::QueuedConnection);
  }
  // Runs `work` on the bus thread and waits for its result.
  template <class Work>
  auto call(Work work) -> std::invoke_result_t<Work&> {
    using Result = std::invoke_result_t<Work&>;
    if (here()) return work();
    if constexpr (std::is_void_v<Result>) {
      QMetaObject::invokeMethod(&context_, work, Qt::BlockingQueuedConnection);
    } else {
      Result result{};
      QMetaObject::invokeMethod(&context_, [&] { result = work(); }, Qt::BlockingQueuedConnection);
      return result;
    }
  }

 private:
  QThread thread_;
  QObject context_;
  std::unique_ptr<OwnConnections> connections_;
};

namespace {

class AtspiElement : public AccessibleElement {
 public:
  AtspiElement(AtspiAccessible* adopted, std::shared_ptr<AtspiAccessibility::Bus> bus)
      : a_(adopted), bus_(std::move(bus)) {}
  ~AtspiElement() override {
    // AT-SPI's objects are the bus thread's.
    if (a_.p == nullptr || bus_->here()) return;
    bus_->post([a = a_.p] { g_object_unref(a); });
    a_.p = nullptr;
  }

  Element wrap(AtspiAccessible* adopted) const {
    if (adopted == nullptr) return nullptr;
    return std::make_shared<AtspiElement>(adopted, bus_);
  }
  AtspiAccessible* raw() const { return a_.p; }

  QString role() const override {
    return call([this] {
      GError* error = nullptr;
      return takeString(atspi_accessible_get_role_name(a_.p, &error), error).value_or(QString());
    });
  }
  std::optional<QString> name() const override {
    return call([this] {
      GError* error = nullptr;
      return takeString(atspi_accessible_get_name(a_.p, &error), error);
    });
  }
  Element parent() const override {
    return call([this] {
      GError* error = nullptr;
      AtspiAccessible* p = atspi_accessible_get_parent(a_.p, &error);
      clear(error);
      return wrap(p);
    });
  }
  int childCount() const override {
    return call([this] {
      GError* error = nullptr;
      const gint n = atspi_accessible_get_child_count(a_.p, &error);
      clear(error);
      return n < 0 ? 0 : n;
    });
  }
  Element child(int index) const override {
    return call([this, index] {
      GError* error = nullptr;
      AtspiAccessible* c = atspi_accessible_get_child_at_index(a_.p, index, &error);
      clear(error);
      return wrap(c);
    });
  }
  std::optional<int> characterCount() const override {
    return call([this]() -> std::optional<int> {
      GObjectRef<AtspiText> t(atspi_accessible_get_text_iface(a_.p));
      if (!t) return std::nullopt;
      GError* error = nullptr;
      const gint n = atspi_text_get_character_count(t.p, &error);
      if (error != nullptr) {
        g_error_free(error);
        return std::nullopt;
      }
      return n;
    });
  }
  std::optional<QString> text(int start, int end) const override {
    return call([this, start, end]() -> std::optional<QString> {
      GObjectRef<AtspiText> t(atspi_accessible_get_text_iface(a_.p));
      if (!t) return std::nullopt;
      GError* error = nullptr;
      return takeString(atspi_text_get_text(t.p, start, end, &error), error);
    });
  }
  std::optional<TextRange> selection() const override {
    return call([this]() -> std::optional<TextRange> {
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
    });
  }
  std::optional<QString> textAt(int offset, TextGranularity granularity) const override {
    return call([this, offset, granularity]() -> std::optional<QString> {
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
    });
  }
  std::optional<QString> documentAttribute(const QString& name) const override {
    return call([this, &name]() -> std::optional<QString> {
      GObjectRef<AtspiDocument> d(atspi_accessible_get_document_iface(a_.p));
      if (!d) return std::nullopt;
      QByteArray key = name.toUtf8();
      GError* error = nullptr;
      std::optional<QString> value =
          takeString(atspi_document_get_document_attribute_value(d.p, key.data(), &error), error);
      if (value && value->isEmpty()) return std::nullopt;
      return value;
    });
  }

 private:
  // Runs `work` on the bus thread, the element's application's own
  // connection (where it has one) answered there.
  template <class Work>
  auto call(Work work) const -> std::invoke_result_t<Work&> {
    return bus_->call([this, &work] {
      bus_->own(a_.p);
      return work();
    });
  }

  GObjectRef<AtspiAccessible> a_;
  std::shared_ptr<AtspiAccessibility::Bus> bus_;
};

AtspiAccessible* rawOf(const Element& e) {
  auto* atspi = dynamic_cast<AtspiElement*>(e.get());
  return atspi != nullptr ? atspi->raw() : nullptr;
}

// The parent of a process; 0 when unknown.
qint64 parentOf(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  // "pid (name) state ppid ...": the name may hold spaces and parentheses.
  const QByteArray line = stat.readAll();
  const qsizetype close = line.lastIndexOf(')');
  if (close < 0) return 0;
  const QList<QByteArray> fields = line.mid(close + 2).split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() : 0;
}

// Whether `pid` is the application's process or one it started: a web
// engine shows its pages from a process of its own (WebKit's web process).
bool ofApplication(qint64 pid, qint64 app) {
  constexpr int kGenerations = 4;
  for (int i = 0; pid > 1 && i <= kGenerations; ++i, pid = parentOf(pid)) {
    if (pid == app) return true;
  }
  return false;
}

QString processName(qint64 pid) {
  QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
  if (!comm.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(comm.readAll()).trimmed();
}

}  // namespace

// Focus, activation and selection as the accessibility bus reports them;
// the bus tells us the moment an element gains focus, which spares a walk
// of the tree. Lives on the bus thread.
struct AtspiAccessibility::State {
  AtspiEventListener* focus = nullptr;
  AtspiEventListener* activate = nullptr;
  AtspiEventListener* selection = nullptr;
  GObjectRef<AtspiAccessible> lastFocused;
  qint64 lastFocusedPid = 0;
  GObjectRef<AtspiAccessible> lastActivated;  // the window of the last window:activate
  qint64 lastActivatedPid = 0;
  GObjectRef<AtspiAccessible> lastSelected;  // the text of the last object:text-selection-changed
  qint64 lastSelectedPid = 0;
  std::function<void(const Application&)> onActivated;
  // The application of a process, for an activation's handler.
  std::function<Application(qint64)> describe;
  // Where the events' applications' connections are answered.
  Bus* bus = nullptr;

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

qint64 ownPid() { return QCoreApplication::applicationPid(); }

// Keeps the event's source, unless it is one of our own: nothing of ours
// is ever asked anything.
bool keep(AtspiAccessibility::State& state, AtspiEvent* event, GObjectRef<AtspiAccessible>& object, qint64& pid) {
  if (event->source == nullptr) return false;
  const qint64 from = pidOf(event->source);
  if (from == 0 || from == ownPid()) return false;
  state.bus->own(event->source);
  object = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(event->source)));
  pid = from;
  return true;
}

void onFocus(AtspiEvent* event, void* data) {
  auto* state = static_cast<AtspiAccessibility::State*>(data);
  if (event->detail1 == 1) keep(*state, event, state->lastFocused, state->lastFocusedPid);
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void onSelectionChanged(AtspiEvent* event, void* data) {
  auto* state = static_cast<AtspiAccessibility::State*>(data);
  keep(*state, event, state->lastSelected, state->lastSelectedPid);
  g_boxed_free(ATSPI_TYPE_EVENT, event);
}

// The activated window's application is told from the event alone: the
// bus's other applications are not asked anything.
void onActivate(AtspiEvent* event, void* data) {
  auto* state = static_cast<AtspiAccessibility::State*>(data);
  const bool kept = keep(*state, event, state->lastActivated, state->lastActivatedPid);
  g_boxed_free(ATSPI_TYPE_EVENT, event);
  if (!kept || !state->onActivated) return;
  state->onActivated(state->describe(state->lastActivatedPid));
}

}  // namespace

AccessibilityBus::AccessibilityBus() : thread_(std::make_shared<AtspiAccessibility::Bus>()) {}

AccessibilityBus::~AccessibilityBus() = default;

AtspiAccessibility::AtspiAccessibility(AccessibilityBus& bus, Windows windows)
    : road_(windows), bus_(bus.thread_), windows_(std::make_unique<X11Windows>()) {}

AtspiAccessibility::~AtspiAccessibility() {
  // The listeners and objects go on the thread that made them.
  bus_->call([this] {
    state_.reset();
    windows_.reset();
  });
}

void AtspiAccessibility::runOnBus(std::function<void()> work) { bus_->post(std::move(work)); }

Element AtspiAccessibility::wrap(void* adopted) const {
  if (adopted == nullptr) return nullptr;
  return std::make_shared<AtspiElement>(static_cast<AtspiAccessible*>(adopted), bus_);
}

std::optional<bool> AtspiAccessibility::askBusEnabled(int limitMs) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage get = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                    QStringLiteral("org.freedesktop.DBus.Properties"),
                                                    QStringLiteral("Get"));
  get << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled");
  const QDBusMessage reply = bus.call(get, QDBus::Block, limitMs);
  if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return std::nullopt;
  return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

bool AtspiAccessibility::isBusEnabled() {
  // The first answer may start the bus launcher and is waited for; after
  // it the launcher runs and answers at once, and one slow to answer keeps
  // the last answer rather than hold up the caller.
  const int known = busEnabled_.load();
  const std::optional<bool> on = askBusEnabled(known < 0 || bus_->here() ? kCallTimeoutMs : kQuickCallMs);
  if (!on) return known == 1;
  busEnabled_.store(*on ? 1 : 0);
  return *on;
}

bool AtspiAccessibility::start() {
  if (!isBusEnabled()) return false;
  // Waited for, once: the listeners must hear the very next focus change.
  return bus_->call([this] { return connect(); });
}

bool AtspiAccessibility::connect() {
  if (state_) return true;
  if (!isBusEnabled()) return false;
  const int status = atspi_init();
  if (status != 0 && status != 1) {
    qCWarning(lcApp, "accessibility bus unavailable (%d)", status);
    return false;
  }
  // The bus's messages are dispatched by this thread's event loop from now
  // on, never by the GUI thread's.
  if (GMainContext* context = g_main_context_get_thread_default()) {
    atspi_set_main_context(context);
    bus_->connections().start(context);
  } else {
    qCWarning(lcApp, "accessibility bus: no event loop of its own for the bus thread");
  }
  atspi_set_timeout(kCallTimeoutMs, kStartAllowanceMs);
  state_ = std::make_unique<State>();
  state_->bus = bus_.get();
  state_->describe = [this](qint64 pid) { return applicationOf(pid, QString()); };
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
// Our own is never looked for: its tree is served by our GUI thread, which
// may be the one waiting for this.
GObjectRef<AtspiAccessible> rootOf(AtspiAccessibility::Bus& bus, qint64 pid) {
  if (pid == 0 || pid == ownPid()) return {};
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
    if (pidOf(app) == pid) {
      bus.own(app);
      return GObjectRef<AtspiAccessible>(app);
    }
    g_object_unref(app);
  }
  return {};
}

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
  app.instance = window->instance;
  if (!window->desktopID.isEmpty()) app.desktopID = window->desktopID;
  else if (!window->windowClass.isEmpty()) app.desktopID = window->windowClass;
}

}  // namespace

Application AtspiAccessibility::applicationOf(qint64 pid, const QString& name) {
  Application app;
  app.pid = pid;
  app.name = name;
  if (app.name.isEmpty()) {
    if (auto root = rootOf(*bus_, pid)) app.name = nameOf(root.p).value_or(QString());
  }
  // Wayland shows no client another's app id: the process stands in.
  app.desktopID = processName(pid);
  if (road_ == Windows::X11) {
    for (const X11Window& w : windows_->clients()) {
      if (w.pid != pid) continue;
      addX11(app, w);
      break;
    }
  } else {
    addX11(app, windows_->active());
  }
  if (app.name.isEmpty()) app.name = !app.windowClass.isEmpty() ? app.windowClass : app.desktopID;
  return app;
}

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
    // Our own root is not asked its name: we know it.
    if (app.pid == 0 || app.pid == ownPid()) continue;
    bus_->own(root.p);
    app.name = nameOf(root.p).value_or(QString());
    app.desktopID = processName(app.pid);
    if (app.name.isEmpty()) app.name = app.desktopID;
    out << app;
  }
  return out;
}

std::optional<Application> AtspiAccessibility::activeFrame() {
  if (!connect()) return std::nullopt;
  // The window the last activation named, while it stays active; else the
  // one window of another application on the bus that says it is. Our own
  // windows are never asked (the last activation of one of ours is not
  // kept).
  qint64 pid = 0;
  if (state_->lastActivated && hasState(state_->lastActivated.p, ATSPI_STATE_ACTIVE)) pid = state_->lastActivatedPid;
  // The keyboard's element tells too (a window activated before we
  // listened): asking every application instead waits for any that hangs.
  if (pid == 0 && state_->lastFocused && hasState(state_->lastFocused.p, ATSPI_STATE_FOCUSED)) {
    pid = state_->lastFocusedPid;
  }
  if (pid != 0) return applicationOf(pid, QString());
  for (const Application& app : busApplications()) {
    auto root = rootOf(*bus_, app.pid);
    if (!root) continue;
    GError* error = nullptr;
    const gint n = atspi_accessible_get_child_count(root.p, &error);
    clear(error);
    for (gint i = 0; i < n; ++i) {
      error = nullptr;
      GObjectRef<AtspiAccessible> w(atspi_accessible_get_child_at_index(root.p, i, &error));
      clear(error);
      if (w && hasState(w.p, ATSPI_STATE_ACTIVE)) return applicationOf(app.pid, app.name);
    }
  }
  return std::nullopt;
}

std::optional<Application> AtspiAccessibility::frontmost() {
  return bus_->call([this] { return frontmostOnBus(); });
}

std::optional<Application> AtspiAccessibility::frontmostOnBus() {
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
    if (auto root = rootOf(*bus_, app.pid)) app.name = nameOf(root.p).value_or(QString());
  }
  if (app.name.isEmpty()) app.name = window->windowClass;
  if (app.name.isEmpty() && app.pid != 0) app.name = processName(app.pid);
  return app;
}

QList<Application> AtspiAccessibility::running() {
  return bus_->call([this] { return runningOnBus(); });
}

QList<Application> AtspiAccessibility::runningOnBus() {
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
      if (auto root = rootOf(*bus_, app.pid)) app.name = nameOf(root.p).value_or(QString());
    }
    if (app.name.isEmpty()) app.name = w.windowClass;
    out << app;
  }
  return out;
}

Element AtspiAccessibility::focusedWindow(const Application& app) {
  return bus_->call([this, &app] { return focusedWindowOnBus(app); });
}

Element AtspiAccessibility::focusedWindowOnBus(const Application& app) {
  if (!connect()) return nullptr;
  auto root = rootOf(*bus_, app.pid);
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
      return wrap(w);
    }
    const std::optional<QString> name = nameOf(w);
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
    return wrap(byTitle);
  }
  return wrap(only);
}

namespace {

bool takesText(AtspiAccessible* a) {
  GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(a));
  return static_cast<bool>(text);
}

bool showsSelection(AtspiAccessible* a) {
  GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(a));
  if (!text) return false;
  GError* error = nullptr;
  const gint n = atspi_text_get_n_selections(text.p, &error);
  clear(error);
  return n > 0;
}

// Whether `inner` lies below `outer` (within the climb's bound).
bool below(AtspiAccessible* inner, AtspiAccessible* outer) {
  GObjectRef<AtspiAccessible> up(static_cast<AtspiAccessible*>(g_object_ref(inner)));
  for (int i = 0; up && i < kSelectionClimb; ++i) {
    GError* error = nullptr;
    GObjectRef<AtspiAccessible> parent(atspi_accessible_get_parent(up.p, &error));
    clear(error);
    if (parent.p == outer) return true;
    up = std::move(parent);
  }
  return false;
}

// The text field of a focused editable combo box (Qt 5 reports the focus on
// the box, whose text is its child's): the first editable element that
// takes text, one or two levels down.
AtspiAccessible* fieldOf(AtspiAccessible* focused) {
  std::deque<std::pair<GObjectRef<AtspiAccessible>, int>> queue;
  queue.emplace_back(GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(focused))), 0);
  constexpr int kDepth = 2;
  constexpr int kChildren = 16;
  while (!queue.empty()) {
    auto [e, depth] = std::move(queue.front());
    queue.pop_front();
    if (depth > 0 && takesText(e.p) && hasState(e.p, ATSPI_STATE_EDITABLE)) {
      return static_cast<AtspiAccessible*>(g_object_ref(e.p));
    }
    if (depth == kDepth) continue;
    GError* error = nullptr;
    const gint n = atspi_accessible_get_child_count(e.p, &error);
    clear(error);
    for (gint i = 0; i < n && i < kChildren; ++i) {
      error = nullptr;
      GObjectRef<AtspiAccessible> c(atspi_accessible_get_child_at_index(e.p, i, &error));
      clear(error);
      if (c) queue.emplace_back(std::move(c), depth + 1);
    }
  }
  return nullptr;
}

}  // namespace

Element AtspiAccessibility::focusedElement(const Application& app) {
  return bus_->call([this, &app] { return focusedElementOnBus(app); });
}

Element AtspiAccessibility::focusedElementOnBus(const Application& app) {
  Element focused = focusedIn(app);
  AtspiAccessible* raw = rawOf(focused);
  if (raw != nullptr && !takesText(raw) && focused->role() == QLatin1String("combo box")) {
    if (AtspiAccessible* field = fieldOf(raw)) return wrap(field);
  }
  // A page's selection is announced by the paragraph that holds it: below
  // the focused page (Chromium's page reports an object-replacement
  // character as its selection), or anywhere in a window that reports no
  // focus at all (WebKit's, after a double click on a page).
  if (!state_ || !state_->lastSelected || !ofApplication(state_->lastSelectedPid, app.pid)) return focused;
  AtspiAccessible* selected = state_->lastSelected.p;
  if (!focused) {
    if (!showsSelection(selected)) return focused;
    return wrap(g_object_ref(selected));
  }
  if (focused->role() != QLatin1String("document web") || selected == raw) return focused;
  if (below(selected, raw)) return wrap(g_object_ref(selected));
  return focused;
}

Element AtspiAccessibility::focusedIn(const Application& app) {
  if (!connect()) return nullptr;
  if (app.pid == 0 || app.pid == ownPid()) return nullptr;
  if (state_->lastFocused && state_->lastFocusedPid == app.pid && hasState(state_->lastFocused.p, ATSPI_STATE_FOCUSED)) {
    return wrap(g_object_ref(state_->lastFocused.p));
  }
  // Focus that moved before we listened: look for it in the showing part of
  // the active window, or of every window when the tree marks none active.
  // Some toolkits mark more than the focused widget as focused (Qt 5 marks
  // the current tab of every tab bar, and containers on the way), so the
  // whole bounded tree is searched: an element that takes text comes first,
  // the deepest of those, as the widget the keys go to sits below its
  // containers; without one, the deepest focused element.
  QList<Element> roots;
  if (Element active = focusedWindowOnBus(app)) {
    roots << active;
  } else {
    roots = windowsOnBus(app);
  }
  struct Found {
    Element element;
    bool takesText = false;
    int depth = -1;
  };
  Found best;
  QQueue<std::pair<Element, int>> queue;
  for (const Element& root : roots) queue.enqueue({root, 0});
  int visited = 0;
  while (!queue.isEmpty() && visited < kFocusSearchLimit) {
    const auto [e, depth] = queue.dequeue();
    ++visited;
    AtspiAccessible* raw = rawOf(e);
    if (hasState(raw, ATSPI_STATE_FOCUSED)) {
      const bool text = takesText(raw);
      if (!best.element || (text && !best.takesText) || (text == best.takesText && depth > best.depth)) {
        best = Found{e, text, depth};
      }
    }
    // Lists and tables with thousands of rows manage their descendants;
    // their focus is reported on them, not on a row.
    if (hasState(raw, ATSPI_STATE_MANAGES_DESCENDANTS)) continue;
    // Hidden parts (another tab's page) are skipped where the toolkit marks
    // what shows. GTK 4 marks only its windows SHOWING: where no child says
    // it shows, the toolkit does not say, and every child is looked at.
    const int n = e->childCount();
    QList<Element> children;
    bool anyShowing = false;
    for (int i = 0; i < n && queue.size() + visited + children.size() < kFocusSearchLimit; ++i) {
      Element c = e->child(i);
      if (!c) continue;
      if (hasState(rawOf(c), ATSPI_STATE_SHOWING)) {
        if (!anyShowing) children.clear();
        anyShowing = true;
        children << c;
      } else if (!anyShowing) {
        children << c;
      }
    }
    for (const Element& c : children) queue.enqueue({c, depth + 1});
  }
  if (best.element) {
    // Found once, then known the way a focus event makes it known.
    state_->lastFocused = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(rawOf(best.element))));
    state_->lastFocusedPid = app.pid;
  }
  return best.element;
}

QList<Element> AtspiAccessibility::windows(const Application& app) {
  return bus_->call([this, &app] { return windowsOnBus(app); });
}

QList<Element> AtspiAccessibility::windowsOnBus(const Application& app) {
  QList<Element> out;
  if (!connect()) return out;
  auto root = rootOf(*bus_, app.pid);
  if (!root) return out;
  const Element rootElement = wrap(g_object_ref(root.p));
  const int n = rootElement->childCount();
  for (int i = 0; i < n; ++i) {
    if (Element w = rootElement->child(i)) out << w;
  }
  return out;
}

std::optional<QString> AtspiAccessibility::windowTitle(const Application& app) {
  return bus_->call([this, &app] { return windows_->title(app.window); });
}

bool AtspiAccessibility::holdsPseudoTerminal(const Application& app) { return dravin::holdsPseudoTerminal(app.pid); }

bool AtspiAccessibility::enable(const Application& app) {
  return bus_->call([this, &app] {
    // Reading the root and its windows is what makes Chromium-family
    // browsers (and Electron applications) build their web trees.
    const QList<Element> found = windowsOnBus(app);
    for (const Element& w : found) w->childCount();
    return connect() && static_cast<bool>(rootOf(*bus_, app.pid));
  });
}

bool AtspiAccessibility::closeWindow(const Application& app, const QString& title) {
  if (title.isEmpty()) return false;
  return bus_->call([this, &app, &title] {
    for (const X11Window& w : windows_->clients()) {
      if (w.pid == app.pid && w.title && w.title->contains(title)) return windows_->close(w.id);
    }
    return false;
  });
}

void AtspiAccessibility::watchActivations(std::function<void(const Application&)> handler) {
  bus_->call([this, &handler] {
    if (!connect()) return;
    state_->onActivated = std::move(handler);
  });
}

}  // namespace dravin
