#pragma once

#include <QSet>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/capture/Selection.h"
#include "platform/accessibility/Accessibility.h"
#include "platform/clipboard/Clipboard.h"

namespace dravin {

// Reads what the learner selected in the application in front and where it
// came from: through the accessibility tree first, then the selections of
// the desktop (the learner's own copy, PRIMARY), and for a custom shortcut
// a Ctrl+C of our own with the clipboard put back afterwards. Runs on the
// GUI thread, whose event loop goes on while the trees are read where the
// accessibility layer's calls may wait (`Accessibility::runOnBus`); nothing
// it meets is an error, a missing value falls back to the next road and no
// text means no selection. One instance reads for the application: it
// remembers which processes were asked to build their trees.
class SourceReader {
 public:
  SourceReader(Accessibility& accessibility, Clipboard& clipboard);

  // What a web page's selection shows around itself.
  struct WebSelection {
    std::optional<QString> text;
    std::optional<QString> sentence;
    std::optional<QString> paragraph;
  };

  // `copying`: a Ctrl+C may be synthesised (after a custom shortcut).
  // `from`: the application to read, none for the one in front.
  // `copiedSince`: the server time of the double copy's first press; the
  // clipboard is taken only when it was set since (a terminal's Ctrl+C
  // copies nothing, and an old clipboard is no capture).
  // `firedAt`: the server time of the press that fired; its copy is waited
  // for, briefly, before the clipboard is read.
  QCoro::Task<std::optional<Selection>> read(bool copying, std::optional<Application> from = std::nullopt,
                                             std::optional<quint32> copiedSince = std::nullopt,
                                             std::optional<quint32> firedAt = std::nullopt);

  // Asks running Chromium-family browsers, and each one that becomes active
  // later, to build their accessibility trees. Nothing until permitted.
  void prepareBrowsers();

  // Developer diagnostics: what the web selection of a window reads as, and
  // closing a window by its title.
  QCoro::Task<QString> probe(Application app, QString title);
  bool closeWindow(const Application& app, const QString& title);

  // The sentence of `paragraph` that holds `selected`, preferring the one
  // that contains the start of `given` (the application's own sentence).
  static std::optional<QString> sentence(const QString& selected, const QString& paragraph,
                                         const std::optional<QString>& given);
  // Sentence and paragraph around the selection in a plain text element
  // (text field, text view, document); none when the element has no text
  // to place the selection in.
  static std::optional<std::pair<std::optional<QString>, std::optional<QString>>> surroundings(
      const QString& selected, const AccessibleElement& element);
  // The selection of a web page: the element or its nearest ancestor (12
  // in all) that holds a selection, with the sentence and paragraph there;
  // none outside a page.
  static std::optional<WebSelection> webSelection(const Element& element);
  // The block (paragraph, heading, list item) holding an inline element;
  // none for the whole page or past five inline steps.
  static Element block(const Element& element);
  // The page a browser's copy came from.
  static std::optional<QUrl> webURL(Clipboard& clipboard, ClipboardMode mode);

 private:
  // Asks a process to build its tree, once per process. On the bus.
  void enableOnce(const Application& app);
  QString probeOnBus(const Application& app, const QString& title);

  Accessibility& accessibility_;
  Clipboard& clipboard_;
  // Both touched only on the bus.
  QSet<qint64> enabledPIDs_;  // only grows
  bool activationsWatched_ = false;
};

}  // namespace dravin
