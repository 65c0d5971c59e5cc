/*
 * Holds the one table of drawable views and makes the gallery, tray icon and tray panel views
 * itself. The table is put together on first use, from the entries written here followed by those
 * of the card, account, library, profile, reader and review groups. Entries carry functions
 * instead of widgets, so listing them costs no view, and each call builds a new view with its own
 * data. Where a view stands on fixtures, they are returned beside it and must be released after
 * it.
 */
#include "Screens.h"

#include "AccountScreens.h"
#include "CardScreens.h"
#include "LibraryScreens.h"
#include "ProfileScreens.h"
#include "ReaderScreens.h"
#include "ReviewScreens.h"

#include <QPainter>

#include "app/gallery/Gallery.h"
#include "app/shell/TrayGlyph.h"
#include "core/capture/KeyTriggerState.h"
#include "app/traypanel/TrayPanelModel.h"
#include "app/traypanel/TrayPanelView.h"
#include "core/capture/Shortcut.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "support/LookFixtures.h"
#include "support/PanelNotebook.h"
#include "support/RecordingRoutes.h"

namespace dravin::screens {

namespace {

// The height stays 0, so the gallery is as tall as its content asks for at this width.
Shown gallery() {
  auto fixtures = std::make_shared<test::LookFixtures>();
  Shown shown;
  shown.widget = std::make_unique<Gallery>(fixtures->gallery());
  shown.fixtures = fixtures;
  shown.width = 1000;
  return shown;
}

// The tray icon as panels show it: on a dark and on a light panel, from
// the desktop's colour scheme and, without one, from its palette; each
// size, resting and lit.
class TrayIcons : public QWidget {
 public:
  struct Panel {
    QString about;
    QColor background;
    QColor text;  // the panel's own text, and the desktop palette's
    // Empty when the desktop names no scheme at all, which is a different input from NoPreference.
    std::optional<ColorScheme> scheme;
  };

  TrayIcons() {
    const QColor darkPanel(0x31, 0x36, 0x3b), darkText(0xfc, 0xfc, 0xfc);
    const QColor lightPanel(0xef, 0xf0, 0xf1), lightText(0x23, 0x26, 0x29);
    // The last two rows reach "no scheme" in two ways, one with no value and one with
    // NoPreference, so the ink has to come from the text colour in both.
    panels_ = {
        {QStringLiteral("prefers dark"), darkPanel, darkText, ColorScheme::PreferDark},
        {QStringLiteral("prefers light"), lightPanel, lightText, ColorScheme::PreferLight},
        {QStringLiteral("dark palette, no scheme"), darkPanel, darkText, std::nullopt},
        {QStringLiteral("light palette, no scheme"), lightPanel, lightText, ColorScheme::NoPreference},
    };
    // One run of icons takes its sizes plus a gap after each, and a row holds two runs. With sizes
    // 16 and 22, for instance, a run is 16 + 14 + 22 + 14 = 66 and the widget 170 + 132 = 302
    // wide. Four panels of 80 make it 320 high.
    int cells = 0;
    for (const int size : TrayGlyph::kSizes) cells += size + kGap;
    setFixedSize(kLabel + 2 * cells, int(panels_.size()) * kRow);
  }

  // A plain QWidget without a layout has no valid size hint, so the fixed size is given as the
  // preferred one.
  QSize sizeHint() const override { return size(); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    for (int row = 0; row < int(panels_.size()); ++row) {
      const Panel& panel = panels_[size_t(row)];
      const QRect band(0, row * kRow, width(), kRow);
      painter.fillRect(band, panel.background);
      painter.setPen(panel.text);
      painter.drawText(band.adjusted(8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, panel.about);
      const QColor ink = TrayGlyph::ink(panel.scheme, panel.text);
      // Set once per row and not reset between the two runs, so the lit icons continue to the
      // right of the resting ones. The sum in the constructor counts on this.
      int x = kLabel;
      for (const bool lit : {false, true}) {
        const QIcon icon = TrayGlyph::icon(lit, ink);
        for (const int size : TrayGlyph::kSizes) {
          // Centres the icon in its band: a 22 pixel icon starts (80 - 22) / 2 = 29 pixels below
          // the top.
          icon.paint(&painter, QRect(x, band.top() + (kRow - size) / 2, size, size));
          x += size + kGap;
        }
      }
    }
  }

 private:
  static constexpr int kLabel = 170;
  static constexpr int kGap = 14;
  static constexpr int kRow = 80;
  std::vector<Panel> panels_;
};

// Width and height stay 0, which lets the widget's own fixed size decide.
Shown trayIcons() {
  Shown shown;
  shown.widget = std::make_unique<TrayIcons>();
  return shown;
}

// The tray panel over a notebook of its own, in one of its states.
struct PanelFixtures {
  enum class State { SignedOut, AccessibilityOff, EmptyDay, Day, CopiedLink, Continue };

  // The first argument is false for AccessibilityOff alone, so in the other states the trigger
  // starts switched on.
  explicit PanelFixtures(State state) : trigger(state != State::AccessibilityOff, Shortcut::standard()) {
    const Source paper = test::PanelNotebook::site(QStringLiteral("https://www.lemonde.fr/culture/article"),
                                                   QStringLiteral("La bibliothèque qui ne ferme jamais"));
    const Source news = test::PanelNotebook::site(QStringLiteral("https://elpais.com/cultura/libros"),
                                                  QStringLiteral("Los libros que leímos este verano"));
    Source book;
    book.app = QStringLiteral("Document Viewer");
    book.document = QUrl::fromLocalFile(QStringLiteral("/home/learner/Books/Le Petit Prince.pdf"));
    // SignedOut gets the full day too, so its picture shows what the panel does with existing data
    // before sign-in. EmptyDay, AccessibilityOff and CopiedLink leave the notebook without
    // lookups.
    if (state == State::SignedOut || state == State::Day || state == State::Continue) {
      struct Looked {
        const char* text;
        const char* translation;
        // Points at one of the three sources above, which last until the constructor ends; the
        // lookup is made from it before then.
        const Source* source;
      };
      const Looked looked[] = {
          {"emprunter", "to borrow", &paper},  {"la lecture", "reading", &book},   {"sin embargo", "however", &news},
          {"apprivoiser", "to tame", &book},   {"le rayon", "the shelf", &paper},  {"el verano", "summer", &news},
          {"une étoile", "a star", &book},     {"fermer", "to close", &paper},     {"un mouton", "a sheep", &book},
      };
      // Counts up so that no two lookups share a time: the nine run from 14:00 to 14:08 on day 10,
      // before the model's clock at 15:00 that day.
      int minute = 0;
      for (const Looked& l : looked) {
        notebook.lookup(QString::fromUtf8(l.text), notebook.at(10, 14, minute++), *l.source,
                        QString::fromUtf8(l.translation));
      }
      // Three of the texts looked up are also kept as words, dated days 8, 9 and 10, so two of
      // them are older than the day on show.
      notebook.word(QStringLiteral("emprunter"), notebook.at(8, 10));
      notebook.word(QStringLiteral("apprivoiser"), notebook.at(9, 10), {QStringLiteral("apprivoiser")});
      notebook.word(QStringLiteral("la lecture"), notebook.at(10, 14));
    }
    if (state == State::Continue || state == State::SignedOut) {
      notebook.reading(QStringLiteral("The night the library stayed open: how a small town kept reading"),
                       notebook.at(9, 20), false, 1);
    }
    // Copied before the model is made and shown, so the link is already there when the panel
    // opens.
    if (state == State::CopiedLink) clipboard.copy(QStringLiteral("https://www.theguardian.com/books/2026/mar/10/x"), 1);
    notebook.save();
    // The clock is fixed, so the day on show never depends on the real date. Its lambda holds
    // `this`, so the fixtures must stay at one address; panel() builds them behind a shared
    // pointer and passes on just that.
    model = std::make_unique<TrayPanelModel>(*notebook.store, trigger, clipboard, routes,
                                             [this] { return notebook.at(10, 15); }, notebook.calendar());
    model->setNeedsSignIn(state == State::SignedOut);
    // Comes last, once the notebook, the clipboard and the sign-in flag are all set.
    model->shown();
  }

  test::PanelNotebook notebook;
  KeyTriggerState trigger;
  FakeClipboard clipboard;
  test::RecordingRoutes routes;
  // Declared last so that it is destroyed first, ahead of the store, trigger, clipboard and routes
  // it was given.
  std::unique_ptr<TrayPanelModel> model;
};

// The view is given a reference to the model inside the fixtures, so these travel with it in the
// result.
std::function<Shown()> panel(PanelFixtures::State state) {
  return [state] {
    auto fixtures = std::make_shared<PanelFixtures>(state);
    Shown shown;
    shown.widget = std::make_unique<TrayPanelView>(*fixtures->model, TrayPanelView::SiteIcons());
    shown.fixtures = fixtures;
    shown.width = TrayPanelView::kWidth;
    return shown;
  };
}

}  // namespace

const std::vector<Screen>& all() {
  // Built once, on the first call, and not changed afterwards, so pointers to its entries stay
  // good until the program ends. Names should be unique: main() searches the whole table and keeps
  // the last match.
  static const std::vector<Screen> screens = [] {
    std::vector<Screen> out = {
      {QStringLiteral("gallery"), QStringLiteral("every control and piece of page furniture with sample data"), gallery},
      {QStringLiteral("tray-icon"), QStringLiteral("the tray icon on dark and light panels, each size, resting and lit"),
       trayIcons},
      {QStringLiteral("panel-signed-out"), QStringLiteral("the tray panel before sign-in: no lookup field"),
       panel(PanelFixtures::State::SignedOut)},
      {QStringLiteral("panel-accessibility-off"), QStringLiteral("the tray panel while the accessibility switch is off"),
       panel(PanelFixtures::State::AccessibilityOff)},
      {QStringLiteral("panel-empty-day"), QStringLiteral("the tray panel with nothing looked up today"),
       panel(PanelFixtures::State::EmptyDay)},
      {QStringLiteral("panel-day"), QStringLiteral("the tray panel with 9 lookups today from 3 sources"),
       panel(PanelFixtures::State::Day)},
      {QStringLiteral("panel-copied-link"), QStringLiteral("the tray panel offering to read a copied link"),
       panel(PanelFixtures::State::CopiedLink)},
      {QStringLiteral("panel-continue"), QStringLiteral("the tray panel with a reading to continue"),
       panel(PanelFixtures::State::Continue)},
    };
    // The returned vector lives until its loop ends, so its entries can be moved out instead of
    // copied. The order of these loops is the order in which --list prints the groups.
    for (Screen& screen : cardScreens()) out.push_back(std::move(screen));
    for (Screen& screen : accountScreens()) out.push_back(std::move(screen));
    for (Screen& screen : libraryScreens()) out.push_back(std::move(screen));
    for (Screen& screen : profileScreens()) out.push_back(std::move(screen));
    for (Screen& screen : readerScreens()) out.push_back(std::move(screen));
    for (Screen& screen : reviewScreens()) out.push_back(std::move(screen));
    return out;
  }();
  return screens;
}

}  // namespace dravin::screens
