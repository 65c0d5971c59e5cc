#include "core/capture/SourceReader.h"

#include <QCoreApplication>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <array>
#include <chrono>

#include <qcoro/qcorotimer.h>

#include "core/text/Graphemes.h"
#include "core/text/Sentences.h"
#include "core/text/VisibleText.h"
#include "platform/accessibility/OnBus.h"
#include "platform/logging/Log.h"

namespace dravin {

namespace {

using namespace std::chrono_literals;

constexpr qsizetype kSentenceMax = 400;
constexpr qsizetype kParagraphMax = 1200;
constexpr qsizetype kBlockMax = 4000;
// A sentence must be more than this many characters longer than the
// selection, or it is the selection and nothing around it.
constexpr qsizetype kSentenceMargin = 3;
constexpr int kSelectionSearch = 12;
constexpr int kInlineSteps = 5;
constexpr int kProbeSearch = 4000;
constexpr int kHintLength = 30;
// Characters read on each side of a selection for its paragraph.
constexpr int kSurroundingsWindow = 8192;
constexpr int kCopyChecks = 16;
constexpr auto kCopyWait = 25ms;
// How long the learner's own copy may take to reach the clipboard.
constexpr int kOwnCopyChecks = 8;

// Roles of inline pieces of a web page that sit inside a block.
constexpr std::array kInlineRoles = {"static", "link"};
constexpr const char* kWebDocumentRole = "document web";
constexpr const char* kTerminalRole = "terminal";

// Chromium-family browsers by window class and desktop id: they build
// their web trees only when something reads them.
constexpr std::array kBrowsers = {
    "google-chrome",      "google-chrome-beta", "google-chrome-unstable", "microsoft-edge",
    "microsoft-edge-beta", "brave-browser",      "vivaldi-stable",         "opera",
    "chromium",           "chromium-browser",   "com.google.chrome",      "com.microsoft.edge",
    "com.brave.browser",  "com.vivaldi.vivaldi", "com.opera.opera",        "org.chromium.chromium",
};

// Terminal emulators by window class, instance name and desktop id: those
// Debian ships and other common ones. Ctrl+C there interrupts the program
// running in the terminal instead of copying. A terminal missing here is
// still known by its accessibility role or by the pseudo-terminal its
// process holds.
constexpr std::array kTerminals = {
    "xterm",           "uxterm",          "lxterm",           "koi8rxterm",        "x-terminal-emulator",
    "urxvt",           "urxvtc",          "urxvtd",           "rxvt",              "rxvt-unicode",
    "gnome-terminal",  "gnome-terminal-server", "org.gnome.terminal", "org.gnome.console", "kgx",
    "gnome-console",   "org.gnome.ptyxis", "ptyxis",          "konsole",           "org.kde.konsole",
    "yakuake",         "org.kde.yakuake", "xfce4-terminal",   "mate-terminal",     "lxterminal",
    "qterminal",       "terminator",      "tilix",            "com.gexperts.tilix", "kitty",
    "alacritty",       "org.wezfurlong.wezterm", "wezterm",   "wezterm-gui",       "st",
    "st-256color",     "stterm",          "stterm-256color",  "foot",              "footclient",
    "sakura",          "terminology",     "guake",            "tilda",             "cool-retro-term",
    "deepin-terminal", "eterm",           "aterm",            "mlterm",            "mlterm-tiny",
    "pterm",           "putty",           "termit",           "zutty",             "xiterm",
    "xgterm",          "yeahconsole",     "roxterm",          "lilyterm",          "evilvte",
    "ghostty",         "com.mitchellh.ghostty", "blackbox",   "com.raggesilver.blackbox", "io.elementary.terminal",
    "contour",         "tabby",           "hyper",            "extraterm",
    "org.laptop.terminalactivity",
};

// Formats under which browsers name the page a copy came from.
constexpr const char* kChromiumSourceURL = "chromium/x-source-url";
constexpr const char* kFirefoxSourceURL = "text/x-moz-url-priv";

template <size_t N>
bool inTable(const std::array<const char*, N>& table, const QString& name) {
  if (name.isEmpty()) return false;
  const QString lower = name.toLower();
  for (const char* entry : table) {
    if (lower == QLatin1String(entry)) return true;
  }
  return false;
}

bool isBrowser(const Application& app) { return inTable(kBrowsers, app.windowClass) || inTable(kBrowsers, app.desktopID); }

bool isPrivate(const Application& app) {
  const QSet<QString>& privateIDs = Source::privateDesktopIDs();
  return privateIDs.contains(app.desktopID) || privateIDs.contains(app.windowClass) ||
         privateIDs.contains(app.windowClass.toLower()) || Source::privateAppNames().contains(app.name) ||
         Source::privateAppNames().contains(app.windowClass);
}

// Whether the window may be a terminal's, by any of the signs: its names,
// the role of its tree, or the pseudo-terminal its process holds. A window
// whose process is unknown and that shows no text in its tree cannot be
// told from a terminal, and counts as one.
bool mayBeTerminal(Accessibility& accessibility, const Application& app, const Element& focused) {
  if (inTable(kTerminals, app.windowClass) || inTable(kTerminals, app.instance) || inTable(kTerminals, app.desktopID)) {
    return true;
  }
  Element e = focused;
  for (int i = 0; e && i < kSelectionSearch; ++i, e = e->parent()) {
    if (e->role() == QLatin1String(kTerminalRole)) return true;
  }
  if (app.pid == 0) return !focused || !focused->characterCount().has_value();
  return accessibility.holdsPseudoTerminal(app);
}

// Whether `text` has more than `n` user-perceived characters, without
// counting all of a long text.
bool longerThan(const QString& text, qsizetype n) {
  if (text.size() <= n) return false;
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
  qsizetype count = 0;
  while (finder.toNextBoundary() != -1) {
    if (++count > n) return true;
  }
  return false;
}

bool acceptableSentence(const QString& trimmed, const QString& selected) {
  const qsizetype selectedCount = Graphemes::count(selected);
  return longerThan(trimmed, selectedCount + kSentenceMargin) && !longerThan(trimmed, kSentenceMax);
}

// The UTF-16 index of a code-point offset of the accessibility bus.
std::optional<qsizetype> utf16Index(const QString& text, int codePoints) {
  qsizetype i = 0;
  for (int n = 0; n < codePoints; ++n) {
    if (i >= text.size()) return std::nullopt;
    i += (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) ? 2 : 1;
  }
  return i;
}

bool isParagraphSeparator(QChar c) {
  return c == u'\n' || c == u'\r' || c == QChar(0x2029) || c == QChar(0x0085);
}

// Whether the element or one of its ancestors is a web page.
bool onWebPage(const Element& element) {
  Element e = element;
  for (int i = 0; e && i < kSelectionSearch; ++i, e = e->parent()) {
    if (e->role() == QLatin1String(kWebDocumentRole)) return true;
  }
  return false;
}

// Whether the element is a text that says nothing in it is selected. On a
// web page the selection may lie on another element than the focused one,
// so a page never says so.
bool saysNothingSelected(const Element& element) {
  return element->characterCount().has_value() && !element->selection() && !onWebPage(element);
}

// Waits, briefly, for the copy of the press at `pressedAt` to reach the
// clipboard: an application takes the clipboard anew on each copy, and a
// read sent while it does so is refused or answered with the older copy.
QCoro::Task<> copyArrival(Clipboard& clipboard, quint32 pressedAt) {
  for (int check = 0; check < kOwnCopyChecks && !clipboard.changedSince(pressedAt); ++check) {
    co_await QCoro::sleepFor(kCopyWait);
  }
}

// The part of a paragraph kept with a selection at [start, end) of `block`
// (UTF-16 indices): the whole paragraph when it is short enough; else at
// most kParagraphMax characters around the selection, and around
// [keepFrom, keepTo) (its sentence) when that fits, both sides cut where a
// word begins or ends. Trimmed; an empty result is none.
std::optional<QString> paragraphAround(const QString& block, qsizetype start, qsizetype end, qsizetype keepFrom,
                                       qsizetype keepTo) {
  const QString whole = block.trimmed();
  if (!longerThan(whole, kParagraphMax)) {
    if (whole.isEmpty()) return std::nullopt;
    return whole;
  }
  // Cluster boundaries, so the count is of characters as the learner sees them.
  QList<qsizetype> bounds;
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, block);
  for (qsizetype at = 0; at != -1; at = graphemes.toNextBoundary()) bounds << at;
  const auto clusterAt = [&](qsizetype index, bool after) {
    const auto it = after ? std::lower_bound(bounds.cbegin(), bounds.cend(), index)
                          : std::upper_bound(bounds.cbegin(), bounds.cend(), index) - 1;
    return static_cast<qsizetype>(std::clamp<qsizetype>(it - bounds.cbegin(), 0, bounds.size() - 1));
  };
  const qsizetype clusters = bounds.size() - 1;
  qsizetype from = clusterAt(start, false);
  qsizetype to = clusterAt(end, true);
  const qsizetype keptFrom = clusterAt(std::min(start, keepFrom), false);
  const qsizetype keptTo = clusterAt(std::max(end, keepTo), true);
  if (keptTo - keptFrom <= kParagraphMax) {
    from = keptFrom;
    to = keptTo;
  }
  if (to - from >= kParagraphMax) {
    to = from + kParagraphMax;
  } else {
    // The room left goes half before, half after; what one side cannot
    // use goes to the other.
    const qsizetype room = kParagraphMax - (to - from);
    qsizetype before = std::min(room / 2, from);
    const qsizetype after = std::min(room - before, clusters - to);
    before = std::min(room - after, from);
    from -= before;
    to += after;
  }
  qsizetype cutFrom = bounds[from];
  qsizetype cutTo = bounds[to];
  // A word cut in two at either side is left out, never the part of the
  // selection inside the window.
  const qsizetype keepStart = std::clamp(start, cutFrom, cutTo);
  const qsizetype keepEnd = std::clamp(end, keepStart, cutTo);
  QTextBoundaryFinder words(QTextBoundaryFinder::Word, block);
  if (cutFrom > 0) {
    words.setPosition(cutFrom);
    if (!words.isAtBoundary()) {
      const qsizetype next = words.toNextBoundary();
      cutFrom = next == -1 ? keepStart : std::min(next, keepStart);
    }
  }
  if (cutTo < block.size()) {
    words.setPosition(cutTo);
    if (!words.isAtBoundary()) {
      const qsizetype previous = words.toPreviousBoundary();
      cutTo = previous == -1 ? keepEnd : std::max(previous, keepEnd);
    }
  }
  const QString cut = block.mid(cutFrom, cutTo - cutFrom).trimmed();
  if (cut.isEmpty()) return std::nullopt;
  return cut;
}

// A web page's paragraph around its selection. The page tells no offsets:
// the selection is looked for in its sentence, then in the paragraph.
std::optional<QString> webParagraph(const QString& selected, const QString& paragraph,
                                    const std::optional<QString>& sentence) {
  qsizetype keepFrom = -1;
  qsizetype at = -1;
  if (sentence) {
    keepFrom = paragraph.indexOf(*sentence);
    if (keepFrom >= 0) at = paragraph.indexOf(selected, keepFrom, Qt::CaseInsensitive);
  }
  if (at < 0) at = paragraph.indexOf(selected, 0, Qt::CaseInsensitive);
  if (at < 0) at = 0;
  const qsizetype end = std::min(at + selected.size(), paragraph.size());
  const bool sentenceHolds = keepFrom >= 0 && at >= keepFrom && end <= keepFrom + sentence->size();
  return sentenceHolds ? paragraphAround(paragraph, at, end, keepFrom, keepFrom + sentence->size())
                       : paragraphAround(paragraph, at, end, at, end);
}

// The selected text of an element's first selection.
std::optional<QString> selectedText(const Element& element) {
  const std::optional<TextRange> range = element->selection();
  if (!range) return std::nullopt;
  return element->text(range->start, range->end);
}

struct Copied {
  std::optional<QString> text;
  std::optional<QUrl> web;
};

// Synthesises Ctrl+C and takes what it copied, then puts the learner's
// clipboard back, every format with its bytes. Untouched when nothing was copied.
QCoro::Task<Copied> copySelection(Clipboard& clipboard) {
  const ClipboardSnapshot saved = clipboard.snapshot();
  const quint64 before = clipboard.changeCount();
  if (!clipboard.sendCopy()) co_return Copied{};
  for (int check = 0; check < kCopyChecks; ++check) {
    if (clipboard.changeCount() != before) break;
    co_await QCoro::sleepFor(kCopyWait);
  }
  if (clipboard.changeCount() == before) co_return Copied{};
  Copied copied{clipboard.text(ClipboardMode::Clipboard), SourceReader::webURL(clipboard, ClipboardMode::Clipboard)};
  clipboard.restore(saved);
  co_return copied;
}

// A document address the focused element or its window shows (a browser's
// page, a viewer's file).
std::optional<QUrl> documentURL(const Element& focused, const Element& window) {
  Element e = focused;
  for (int i = 0; e && i < kSelectionSearch; ++i, e = e->parent()) {
    if (auto url = e->documentAttribute(QStringLiteral("DocURL"))) return Source::parseURL(*url);
  }
  if (window) {
    if (auto url = window->documentAttribute(QStringLiteral("DocURL"))) return Source::parseURL(*url);
  }
  return std::nullopt;
}

bool isHttp(const QUrl& url) { return url.scheme().startsWith(QLatin1String("http")); }

const char* yesNo(bool b) { return b ? "yes" : "no"; }

}  // namespace

SourceReader::SourceReader(Accessibility& accessibility, Clipboard& clipboard)
    : accessibility_(accessibility), clipboard_(clipboard) {}

void SourceReader::enableOnce(const Application& app) {
  if (app.pid == 0 || enabledPIDs_.contains(app.pid)) return;
  enabledPIDs_.insert(app.pid);
  accessibility_.enable(app);
}

std::optional<QString> SourceReader::sentence(const QString& selected, const QString& paragraph,
                                              const std::optional<QString>& given) {
  const QString needle = selected.toLower();
  auto acceptable = [&](const QString& trimmed) {
    return trimmed.toLower().contains(needle) && acceptableSentence(trimmed, selected);
  };
  QStringList collected;
  for (const QString& s : Sentences::pieces(paragraph)) {
    const QString trimmed = s.trimmed();
    if (acceptable(trimmed)) collected << trimmed;
  }
  const QString hint = given ? Graphemes::prefix(given->trimmed(), kHintLength) : QString();
  if (!collected.isEmpty()) {
    if (!hint.isEmpty()) {
      for (const QString& s : collected) {
        if (s.contains(hint)) return s;
      }
    }
    return collected.first();
  }
  if (given) {
    const QString trimmed = given->trimmed();
    if (acceptable(trimmed)) return trimmed;
  }
  return std::nullopt;
}

std::optional<std::pair<std::optional<QString>, std::optional<QString>>> SourceReader::surroundings(
    const QString& selected, const AccessibleElement& element) {
  const std::optional<int> count = element.characterCount();
  if (!count || static_cast<qsizetype>(selected.toUcs4().size()) >= *count) return std::nullopt;

  // A window of the text around the selection is enough: the paragraph
  // kept is cut around the selection, so a long document is not fetched
  // whole. Where the window ends inside a paragraph, its edge stands in for
  // the paragraph's, well beyond what is kept.
  std::optional<QString> value;
  qsizetype start = -1;
  qsizetype end = -1;
  const std::optional<TextRange> range = element.selection();
  if (range && range->end <= *count) {
    const int from = std::max(0, range->start - kSurroundingsWindow);
    const int to = std::min(*count, range->end + kSurroundingsWindow);
    value = element.text(from, to);
    const auto s = value ? utf16Index(*value, range->start - from) : std::nullopt;
    const auto e = value ? utf16Index(*value, range->end - from) : std::nullopt;
    if (s && e) {
      start = *s;
      end = *e;
    } else {
      value.reset();
    }
  }
  if (!value) {
    value = element.text(0, -1);
    if (!value || !longerThan(*value, Graphemes::count(selected))) return std::nullopt;
    start = value->indexOf(selected);
    if (start < 0) return std::nullopt;
    end = start + selected.size();
  }

  // The paragraphs the selection touches, from the break before it to the
  // break after it.
  qsizetype from = start;
  while (from > 0 && !isParagraphSeparator(value->at(from - 1))) --from;
  qsizetype to = end;
  while (to < value->size() && !isParagraphSeparator(value->at(to))) ++to;
  const QString block = value->mid(from, to - from);

  // Sentences never cross a paragraph break, so the block is enough text
  // for the sentence at the selection's start.
  std::optional<QString> sentence;
  qsizetype sentenceFrom = start - from;
  qsizetype sentenceTo = end - from;
  if (const auto around = Sentences::around(block, start - from)) {
    const auto [sentenceStart, sentenceEnd] = *around;
    const QString trimmed = block.mid(sentenceStart, sentenceEnd - sentenceStart).trimmed();
    if (acceptableSentence(trimmed, selected)) {
      sentence = trimmed;
      sentenceFrom = sentenceStart;
      sentenceTo = sentenceEnd;
    }
  }
  const std::optional<QString> paragraph = paragraphAround(block, start - from, end - from, sentenceFrom, sentenceTo);
  return std::make_pair(sentence, paragraph);
}

Element SourceReader::block(const Element& element) {
  Element e = element;
  for (int step = 0; e; ++step) {
    const QString role = e->role();
    if (role.isEmpty()) return e;
    if (role == QLatin1String(kWebDocumentRole)) return nullptr;
    bool isInline = false;
    for (const char* r : kInlineRoles) isInline = isInline || role == QLatin1String(r);
    if (!isInline) return e;
    if (step == kInlineSteps) return nullptr;
    e = e->parent();
  }
  return nullptr;
}

std::optional<SourceReader::WebSelection> SourceReader::webSelection(const Element& element) {
  // Text markers belong to web pages: a text field's selection is read with
  // its whole value instead (surroundings).
  if (!onWebPage(element)) return std::nullopt;

  Element holder = element;
  std::optional<TextRange> range;
  for (int i = 0; holder && i < kSelectionSearch; ++i) {
    range = holder->selection();
    if (range) break;
    holder = holder->parent();
  }
  if (!holder || !range) return std::nullopt;

  WebSelection out;
  out.text = holder->text(range->start, range->end);
  out.sentence = holder->textAt(range->start, TextGranularity::Sentence);
  out.paragraph = holder->textAt(range->start, TextGranularity::Paragraph);
  if (!out.paragraph || out.paragraph->isEmpty()) out.paragraph = holder->textAt(range->start, TextGranularity::Line);
  if (Element b = block(holder)) {
    const QString blockText = b->text(0, -1).value_or(QString());
    if (!longerThan(blockText, kBlockMax)) {
      const bool longer =
          out.paragraph ? longerThan(blockText, Graphemes::count(*out.paragraph)) : !blockText.isEmpty();
      if (longer) out.paragraph = blockText;
    }
  }
  return out;
}

std::optional<QUrl> SourceReader::webURL(Clipboard& clipboard, ClipboardMode mode) {
  if (auto bytes = clipboard.data(mode, QLatin1String(kChromiumSourceURL))) {
    if (auto url = Source::parseURL(QString::fromUtf8(*bytes).trimmed())) return url;
  }
  if (auto bytes = clipboard.data(mode, QLatin1String(kFirefoxSourceURL))) {
    // Firefox writes its URL formats in UTF-16, without a byte-order mark.
    const bool utf16 = bytes->size() >= 2 && bytes->size() % 2 == 0 && bytes->at(1) == '\0';
    const QString text = utf16 ? QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()), bytes->size() / 2)
                               : QString::fromUtf8(*bytes);
    if (auto url = Source::parseURL(text.section(QLatin1Char('\n'), 0, 0).trimmed()); url && isHttp(*url)) return url;
  }
  return std::nullopt;
}

namespace {

// What the application's tree shows of the selection, read on the bus.
struct TreeLook {
  std::optional<Application> app;
  Element focused;
  std::optional<SourceReader::WebSelection> web;
  std::optional<QString> axText;
  // The focused text says nothing is selected.
  bool nothingSelected = false;
  // The window may be a terminal's (asked only when a copy may be sent).
  bool terminal = false;
};

// Where the selection sits, read on the bus once its text is known.
struct Placement {
  std::optional<QString> windowTitle;
  std::optional<QUrl> shown;
  std::optional<std::pair<std::optional<QString>, std::optional<QString>>> around;
};

}  // namespace

QCoro::Task<std::optional<Selection>> SourceReader::read(bool copying, std::optional<Application> from,
                                                         std::optional<quint32> copiedSince,
                                                         std::optional<quint32> firedAt) {
  Accessibility& accessibility = accessibility_;
  Clipboard& clipboard = clipboard_;

  // The tree is read where its calls may wait; the clipboard here.
  QFuture<TreeLook> looking = onBus(accessibility, [this, from, copying] {
    TreeLook l;
    l.app = from ? from : accessibility_.frontmost();
    if (!l.app || l.app->pid == QCoreApplication::applicationPid()) return l;
    enableOnce(*l.app);
    l.focused = accessibility_.focusedElement(*l.app);
    if (l.focused) {
      l.web = webSelection(l.focused);
      l.axText = selectedText(l.focused);
    }
    const bool shown = visibleText(l.axText) || (l.web && visibleText(l.web->text));
    l.nothingSelected = !shown && l.focused && saysNothingSelected(l.focused);
    if (copying && !shown && !l.nothingSelected) l.terminal = mayBeTerminal(accessibility_, *l.app, l.focused);
    return l;
  });
  const TreeLook look = co_await looking;
  const std::optional<Application>& app = look.app;
  if (!app) {
    qCInfo(lcApp, "read: no active window of another application");
    co_return std::nullopt;
  }
  if (app->pid == QCoreApplication::applicationPid()) co_return std::nullopt;
  const Element& focused = look.focused;
  const std::optional<WebSelection>& web = look.web;

  const char* via = "accessibility";
  std::optional<QString> text = visibleText(look.axText);
  if (!text && web) text = visibleText(web->text);

  // The application's text says nothing is selected: an older selection
  // that it no longer shows (the caret moved) may still own PRIMARY, and a
  // copy would take something else than a selection. Nothing is captured.
  if (!text && look.nothingSelected) {
    qCInfo(lcApp, "read: the focused text has no selection");
    co_return std::nullopt;
  }

  // The pair's first press copied: the application copies again at the
  // press that fired, and its clipboard is read once that copy is there.
  if (!text && !copying && copiedSince && firedAt && clipboard.changedSince(*copiedSince)) {
    co_await copyArrival(clipboard, *firedAt);
  }

  std::optional<QUrl> webAddress;
  // The learner's copy belongs to this capture only when it was made after
  // the pair's first press; before that the clipboard holds something older.
  const bool freshCopy = !copying && copiedSince && clipboard.changedSince(*copiedSince);
  if (!text) {
    if (copying) {
      // PRIMARY first: it needs no key sent to the application.
      if (clipboard.primaryBelongsTo(app->window)) {
        text = visibleText(clipboard.text(ClipboardMode::Primary));
        via = "primary";
      }
      // A terminal takes Ctrl+C as an interrupt of its program: never sent there.
      if (!text && !look.terminal) {
        const Copied copied = co_await copySelection(clipboard);
        text = visibleText(copied.text);
        webAddress = copied.web;
        via = "copy";
      }
    } else if (freshCopy) {
      text = visibleText(clipboard.text(ClipboardMode::Clipboard));
      via = "clipboard";
    }
    if (!text && !copying && clipboard.primaryBelongsTo(app->window)) {
      text = visibleText(clipboard.text(ClipboardMode::Primary));
      via = "primary";
    }
    if (!text) {
      qCInfo(lcApp, "read: nothing selected in %s (%s; %s)", qUtf8Printable(app->name),
             focused ? "its focused element shows no selection" : "no focused element in its tree",
             copying ? (look.terminal ? "no copy sent: it may be a terminal" : "its copy gave no text")
                     : (freshCopy ? "its copy gave no text" : "no copy of the learner's since the first press"));
      co_return std::nullopt;
    }
  }

  Source source;
  source.app = app->name.isEmpty() ? std::nullopt : std::optional<QString>(app->name);
  source.desktopID = app->desktopID.isEmpty() ? std::nullopt : std::optional<QString>(app->desktopID);
  const bool readsTitle = !isPrivate(*app);
  QFuture<Placement> placing = onBus(accessibility, [this, app = *app, focused, text = *text, readsTitle] {
    Placement p;
    if (readsTitle) {
      // The window system's title is the one the learner sees; some toolkits
      // name their accessible window otherwise. The tree's window is looked
      // up only when needed: an application's whole list of windows is slow.
      Element window;
      p.windowTitle = accessibility_.windowTitle(app);
      if (!p.windowTitle || !focused) window = accessibility_.focusedWindow(app);
      if (!p.windowTitle && window) p.windowTitle = window->name();
      p.shown = documentURL(focused, window);
    }
    if (focused && focused->role() != QLatin1String(kWebDocumentRole)) p.around = surroundings(text, *focused);
    return p;
  });
  const Placement placed = co_await placing;
  const std::optional<QUrl>& shown = placed.shown;
  if (readsTitle) {
    source.windowTitle = placed.windowTitle;
    if (shown && shown->isLocalFile()) source.document = shown;
  }
  if (!copying && freshCopy) webAddress = webURL(clipboard, ClipboardMode::Clipboard);
  // A browser's page address, when its copy did not name it.
  if (!webAddress && shown && isHttp(*shown)) webAddress = shown;
  source.web = webAddress;

  Selection selection{*text, source, std::nullopt, std::nullopt, std::nullopt};
  if (placed.around) {
    selection.sentence = placed.around->first;
    selection.paragraph = placed.around->second;
  } else if (web && web->paragraph) {
    selection.sentence = sentence(*text, *web->paragraph, web->sentence);
    selection.paragraph = webParagraph(*text, *web->paragraph, selection.sentence);
  }

  const QString host = source.web ? source.web->host() : QString();
  qCInfo(lcApp, "read: text via %s, app=%s, title=%s, doc=%s, web=%s, sentence=%s", via,
         source.app ? qUtf8Printable(*source.app) : "-", yesNo(source.windowTitle.has_value()),
         yesNo(source.document.has_value()), host.isEmpty() ? "no" : qUtf8Printable(host),
         yesNo(selection.sentence.has_value()));
  co_return selection;
}

void SourceReader::prepareBrowsers() {
  if (!accessibility_.isBusEnabled()) return;
  accessibility_.runOnBus([this] {
    for (const Application& app : accessibility_.running()) {
      if (isBrowser(app)) enableOnce(app);
    }
    if (!activationsWatched_) {
      activationsWatched_ = true;
      accessibility_.watchActivations([this](const Application& app) {
        if (isBrowser(app)) enableOnce(app);
      });
    }
  });
}

QCoro::Task<QString> SourceReader::probe(Application app, QString title) {
  accessibility_.runOnBus([this, app] { enableOnce(app); });
  co_await QCoro::sleepFor(1s);
  QFuture<QString> probing = onBus(accessibility_, [this, app, title] { return probeOnBus(app, title); });
  co_return co_await probing;
}

QString SourceReader::probeOnBus(const Application& app, const QString& title) {
  Accessibility& accessibility = accessibility_;
  const QList<Element> windows = accessibility.windows(app);
  Element window;
  QStringList titles;
  for (const Element& w : windows) {
    const QString name = w->name().value_or(QString());
    titles << name;
    if (!window && name.contains(title)) window = w;
  }
  if (!window) {
    return QStringLiteral("no window titled %1: pid=%2 status=%3 trusted=%4 windows=[%5]")
        .arg(title)
        .arg(app.pid)
        .arg(windows.isEmpty() ? QStringLiteral("no-tree") : QStringLiteral("ok"))
        .arg(accessibility.isBusEnabled() ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(titles.join(QStringLiteral(", ")));
  }
  QQueue<Element> queue;
  queue.enqueue(window);
  int visited = 0;
  Element webArea;
  while (!queue.isEmpty() && visited < kProbeSearch) {
    Element e = queue.dequeue();
    ++visited;
    if (e->role() == QLatin1String(kWebDocumentRole)) {
      webArea = e;
      break;
    }
    const int n = e->childCount();
    for (int i = 0; i < n; ++i) {
      if (Element c = e->child(i)) queue.enqueue(c);
    }
  }
  if (!webArea) return QStringLiteral("no web area (visited %1)").arg(visited);
  const std::optional<WebSelection> web = webSelection(webArea);
  if (!web) return QStringLiteral("no selected text marker range");
  const auto shown = [](const std::optional<QString>& s) { return s ? *s : QStringLiteral("-"); };
  std::optional<QString> around;
  if (web->paragraph && web->text) around = sentence(*web->text, *web->paragraph, web->sentence);
  return QStringLiteral("text=%1 | given=%2 | sentence=%3 | paragraph=%4")
      .arg(shown(web->text), shown(web->sentence), shown(around), shown(web->paragraph));
}

bool SourceReader::closeWindow(const Application& app, const QString& title) {
  if (title.isEmpty()) return false;
  return accessibility_.closeWindow(app, title);
}

}  // namespace dravin
