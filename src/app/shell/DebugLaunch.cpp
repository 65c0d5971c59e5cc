/*
 * Brings the application up in a state chosen by developer switches. debugLookup() picks one hook
 * in a fixed order, and the switches for details, such as the word to select or the page address,
 * are read only inside the hook they belong to. Windows and cards are reached through
 * parts_.routes, apart from the two debug windows, which are built by factories and owned here.
 * The read and probe hooks are coroutines, so they check after each wait that this object still
 * exists.
 */
#include "app/shell/DebugLaunch.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <cstdio>

#include <qcoro/qcorotimer.h>

#include "core/notebook/Saved.h"
#include "platform/defaults/DefaultsKeys.h"
#include "platform/logging/Log.h"

namespace dravin {

DebugLaunch::DebugLaunch(Parts parts, QObject* parent) : QObject(parent), parts_(std::move(parts)) {}

DebugLaunch::~DebugLaunch() = default;

void DebugLaunch::printLine(const QString& line) {
  std::printf("%s\n", qUtf8Printable(line));
  std::fflush(stdout);
}

void DebugLaunch::printErrorLine(const QString& line) { std::fprintf(stderr, "%s\n", qUtf8Printable(line)); }

// Only asks the event loop to end, and returns to the caller. Code after a call still runs, so a
// hook that is finished must return by itself.
void DebugLaunch::exitLoop(int status) { QCoreApplication::exit(status); }

// The order of the tests decides when several switches are set: with both the show and lookup
// switches given, only show() runs and Hook::Show is returned. Nothing is read unless the switches
// are enabled.
DebugLaunch::Hook DebugLaunch::debugLookup() {
  const DeveloperSwitches& switches = parts_.switches;
  if (!switches.enabled()) return Hook::None;
  if (const std::optional<QString> page = switches.text(DefaultsKeys::showSwitch)) {
    show(*page);
    return Hook::Show;
  }
  if (const std::optional<QString> target = switches.text(DefaultsKeys::probeSwitch)) {
    // Waiting for the next turn matters because a probe with no matching application asks for an
    // exit at once, and Qt ignores an exit requested before its loop runs. The target is copied
    // into the lambda, as the local optional is gone by then.
    QTimer::singleShot(0, this, [this, target = *target] { probe(target); });
    return Hook::Probe;
  }
  if (const std::optional<QString> title = switches.text(DefaultsKeys::openSwitch)) {
    open(*title);
    return Hook::Open;
  }
  // Tested with isSet() and not through text(), so the switch without a link still claims the
  // launch and reports an error; it does not fall through to the lookup hook.
  if (switches.isSet(DefaultsKeys::readSwitch)) {
    const std::optional<QString> link = switches.text(DefaultsKeys::readSwitch);
    if (parts_.makeMaker && link) {
      read(*link);
    } else {
      missingPage(DefaultsKeys::readSwitch.name);
    }
    return Hook::Read;
  }
  if (const std::optional<QString> text = switches.text(DefaultsKeys::lookupSwitch)) {
    lookup(*text);
    return Hook::Lookup;
  }
  return Hook::None;
}

void DebugLaunch::missingPage(const QString& key) {
  parts_.printError(key + QStringLiteral(": the page it opens does not exist yet"));
}

// The link is taken by value because the coroutine frame must keep it past the first suspension,
// when the caller's string no longer exists. The maker is a local for the same reason: it lives in
// the frame until the reading is made or has failed.
QCoro::Task<void> DebugLaunch::read(QString link) {
  const QPointer<DebugLaunch> self(this);
  const std::unique_ptr<ReadingMaker> maker = parts_.makeMaker();
  const store::Ref<StoredReading> reading = co_await maker->make(SourceRequest::link(QUrl(link)), link);
  if (!self) co_return;
  if (reading) {
    parts_.routes.openReaderBehind(reading);
  } else {
    qCCritical(lcApp, "debug read failed: %s", qUtf8Printable(maker->failure().value_or(QStringLiteral("-"))));
  }
}

void DebugLaunch::show(const QString& page) {
  if (page == QLatin1String("settings") || page == QLatin1String("panel")) {
    const bool settings = page == QLatin1String("settings");
    debugWindow_ = settings ? parts_.makeSettings() : parts_.makePanel();
    debugWindow_->setWindowTitle(settings ? QStringLiteral("Dravin settings (debug)")
                                          : QStringLiteral("Dravin panel (debug)"));
    if (settings) {
      // The switch's plain window is 720 px wide, past the settings' own one width.
      debugWindow_->setFixedWidth(720);
      debugWindow_->resize(720, debugWindow_->sizeHint().height());
    }
    // Shown first and then lowered, so the window exists on screen but sits beneath the others.
    // debugWindow_ keeps it alive after this method returns.
    debugWindow_->show();
    debugWindow_->lower();
    return;
  }
  LibraryPlace place;
  place.section = sectionNamed(page);
  // Asked for independently of the page: the new-reading request goes out before the library
  // opens. The value "blank" gives a blank request, and other text is passed on as a link.
  if (parts_.switches.isSet(DefaultsKeys::newSwitch)) {
    const QString value = parts_.switches.text(DefaultsKeys::newSwitch).value_or(QString());
    if (parts_.newReading) {
      parts_.newReading(value == QLatin1String("blank") ? NewReadingRequest::blank()
                                                        : NewReadingRequest::forLink(value, false));
    } else {
      missingPage(DefaultsKeys::newSwitch.name);
    }
  }
  // Builds the key by hand, so "Apple" selects "w:apple". Nothing here checks that such a word is
  // saved.
  if (const std::optional<QString> word = parts_.switches.text(DefaultsKeys::wordSwitch)) {
    place.selected = LibraryPlace::Selected::Saved;
    place.key = QStringLiteral("w:") + word->toLower();
  }
  // The place is selected before the window is opened, so the library comes up with its section
  // and selection already set.
  parts_.routes.select(place);
  parts_.routes.openLibrary(true);
}

void DebugLaunch::open(const QString& title) {
  // The first reading in the store's order whose title starts with the
  // value, ignoring case; none opens nothing.
  const QString start = title.toLower();
  // Only the first match is opened: for the value "the", a reading titled "The Tide" matches, and
  // later ones are not looked at.
  for (const store::Ref<StoredReading>& reading : parts_.store.context().fetch(store::Fetch<StoredReading>())) {
    if (!reading->title.toLower().startsWith(start)) continue;
    parts_.routes.openReaderBehind(reading);
    // The reader's side panel is not part of the plain reader.
    if (parts_.switches.isSet(DefaultsKeys::panelSwitch)) missingPage(DefaultsKeys::panelSwitch.name);
    return;
  }
}

QCoro::Task<void> DebugLaunch::probe(QString target) {
  QPointer self(this);
  std::optional<Application> app;
  const QList<Application> running = parts_.accessibility.running();
  bool isNumber = false;
  const qint64 pid = target.toLongLong(&isNumber);
  // A target that parses as a number is tried as a process id first. If no process has that id, or
  // the target is not a number, it is compared exactly, case included, with the desktop ids. The
  // match is copied into app, so it does not depend on the list afterwards.
  if (isNumber) {
    for (const Application& a : running) {
      if (a.pid == pid) app = a;
    }
  }
  if (!app) {
    for (const Application& a : running) {
      if (a.desktopID == target) {
        app = a;
        break;
      }
    }
  }
  if (!app) {
    parts_.print(QStringLiteral("probe: ") + target + QStringLiteral(" not running"));
    parts_.exit(1);
    co_return;
  }
  const QString title = parts_.switches.text(DefaultsKeys::probeTitleSwitch).value_or(QString());
  // Six reports with a pause before each but the first, so the default interval of one second
  // gives at least five seconds of probing. Both the pause and the probe suspend, hence a check
  // after each one.
  for (int i = 1; i <= 6; ++i) {
    if (i > 1) co_await QCoro::sleepFor(parts_.probeInterval);
    if (!self) co_return;
    const QString report = co_await parts_.sourceReader.probe(*app, title);
    if (!self) co_return;
    parts_.print(QStringLiteral("probe %1: %2").arg(i).arg(report));
  }
  // Closing comes after the last report, so the probes all see the window as it was. The exit
  // status is 0 even when the window did not close; the printed line tells the two apart.
  if (parts_.switches.flag(DefaultsKeys::probeCloseSwitch)) {
    const bool closed = parts_.sourceReader.closeWindow(*app, title);
    parts_.print(QStringLiteral("closed: ") + (closed ? QStringLiteral("true") : QStringLiteral("false")));
  }
  parts_.exit(0);
}

void DebugLaunch::lookup(const QString& text) {
  const DeveloperSwitches& switches = parts_.switches;
  // Fills in a fixed browser source, so the hook needs no other application to be running or
  // readable. The address and the sentence stay unset unless their switches are given.
  Selection selection;
  selection.text = text;
  selection.source.app = QStringLiteral("Google Chrome");
  selection.source.desktopID = QStringLiteral("com.google.Chrome");
  selection.source.windowTitle = QStringLiteral("Debug page");
  if (const std::optional<QString> url = switches.text(DefaultsKeys::urlSwitch)) selection.source.web = Source::parseURL(*url);
  selection.sentence = switches.text(DefaultsKeys::sentenceSwitch);
  if (!switches.flag(DefaultsKeys::saveSwitch)) {
    parts_.routes.showCard(selection);
    return;
  }
  const Store::SaveResult saved =
      parts_.store.save(selection.text, std::nullopt, selection.source, selection.sentence, std::nullopt);
  // Stays a default place when the save produced neither a word nor a sentence; the library is
  // opened all the same, with no saved item chosen here.
  LibraryPlace place;
  if (saved.kind == Store::SaveResult::Case::Word) {
    place = LibraryPlace{LibraryPage::Saved, {}, LibraryPlace::Selected::Saved, Saved::word(saved.word).key()};
  } else if (saved.kind == Store::SaveResult::Case::Sentence) {
    place = LibraryPlace{LibraryPage::Saved, {}, LibraryPlace::Selected::Saved,
                         Saved::sentence(saved.sentence).key()};
  }
  parts_.routes.select(place);
  parts_.routes.openLibrary(false);
}

}  // namespace dravin
