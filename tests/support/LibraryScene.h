#pragma once

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QNetworkProxy>
#include <QUrl>

#include <memory>
#include <vector>

#include "app/library/CoverImages.h"
#include "app/library/Library.h"
#include "app/library/Router.h"
#include "core/capture/KeyTriggerState.h"
#include "core/capture/Shortcut.h"
#include "core/connectivity/Connectivity.h"
#include "core/notebook/Word.h"
#include "core/practice/PracticeQueue.h"
#include "core/reading/HeldSource.h"
#include "core/reading/ReadingRemoval.h"
#include "core/review/ReviewRules.h"
#include "core/source/SiteIcon.h"
#include "core/speech/Speaker.h"
#include "platform/speech/fake/FakeSpeechEngine.h"
#include "platform/speech/fake/FakeSpeechRecognition.h"
#include "support/FakeClock.h"
#include "support/PanelNotebook.h"

namespace dravin::test {

// The main window's library over a notebook of its own on a real file
// (tests and tools/screens): the router, the shortcut state, site icons
// that never reach the network (their requests go to a proxy that refuses
// them), a speech engine that speaks nothing, the addresses the source
// cards asked to open, and Home's practice queue, rules and streak over the
// same notebook and defaults, online. "Now" is the notebook's, 2026-03-10 15:00 (UTC+1).
class LibraryScene {
 public:
  LibraryScene() {
    network.setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9));
    // The fixtures' sites have their icons on disk already, as after a
    // first visit: nothing is fetched, so nothing is still running at the end.
    icon(paper(), QColor(0x11, 0x11, 0x11), QLatin1Char('M'));
    icon(news(), QColor(0x00, 0x5b, 0xa5), QLatin1Char('P'));
  }

  // A site's icon as the icon cache keeps it: a letter on a tile.
  void icon(const Source& site, const QColor& ground, QChar letter) {
    const std::optional<QString> key = SiteIcon::keyOf(*site.web);
    if (!key) return;
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(ground);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(40);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(image.rect(), Qt::AlignCenter, QString(letter));
    p.end();
    image.save(QDir(sites.folder()).filePath(*key + QStringLiteral(".png")));
  }

  // The places the fixtures read in.
  static Source paper() {
    return PanelNotebook::site(QStringLiteral("https://www.lemonde.fr/culture/article/2026/03/09/la-bibliotheque"),
                               QStringLiteral("La bibliothèque qui ne ferme jamais"));
  }
  static Source news() {
    return PanelNotebook::site(QStringLiteral("https://elpais.com/cultura/libros"),
                               QStringLiteral("Los libros que leímos este verano"));
  }
  static Source book() {
    Source source;
    source.app = QStringLiteral("Document Viewer");
    source.desktopID = QStringLiteral("org.gnome.Evince");
    source.document = QUrl::fromLocalFile(QStringLiteral("/home/learner/Books/Le Petit Prince.pdf"));
    source.windowTitle = QStringLiteral("Le Petit Prince.pdf");
    return source;
  }

  // A notebook as after two weeks of reading: words, sentences, lookups in
  // three places over several days, some looked up again and again.
  void fill() {
    struct Looked {
      const char* text;
      const char* translation;
      Source source;
      int day, hour, count;
    };
    const Looked looked[] = {
        {"emprunter", "to borrow", paper(), 10, 14, 2},
        {"la lecture", "reading", book(), 10, 13, 1},
        {"sin embargo", "however", news(), 10, 11, 4},
        {"apprivoiser", "to tame", book(), 9, 21, 3},
        {"le rayon", "the shelf", paper(), 9, 18, 1},
        {"el verano", "summer", news(), 9, 9, 1},
        {"une étoile", "a star", book(), 7, 22, 5},
        {"fermer", "to close", paper(), 6, 10, 1},
        {"un mouton", "a sheep", book(), 4, 20, 3},
        {"Il était une fois un petit prince qui habitait une planète à peine plus grande que lui.",
         "Once upon a time there was a little prince who lived on a planet scarcely bigger than himself.", book(), 3,
         19, 1},
    };
    for (const Looked& l : looked) {
      auto record = notebook.lookup(QString::fromUtf8(l.text), notebook.at(l.day, l.hour), l.source,
                                    QString::fromUtf8(l.translation));
      record.edit()->firstAt = notebook.at(l.day, l.hour).addDays(-l.count + 1);
      record.edit()->count = l.count;
    }
    const struct {
      const char* lemma;
      const char* meaning;
      int day, hour;
      QStringList captured;
    } words[] = {
        {"emprunter", "to borrow", 10, 14, {}},
        {"la lecture", "reading", 10, 13, {}},
        {"le rayon", "the shelf", 9, 18, {QStringLiteral("rayons")}},
        {"fermer", "to close", 6, 10, {QStringLiteral("ferme")}},
    };
    for (const auto& w : words) {
      notebook.word(QString::fromUtf8(w.lemma), notebook.at(w.day, w.hour), w.captured).edit()->definition.meaning =
          QString::fromUtf8(w.meaning);
    }
    auto sentence = notebook.sentence(
        QString::fromUtf8("Il était une fois un petit prince qui habitait une planète à peine plus grande que lui."),
        notebook.at(3, 19, 5));
    sentence.edit()->translation =
        QStringLiteral("Once upon a time there was a little prince who lived on a planet scarcely bigger than himself.");
    sentence.edit()->sourceData = book().toJson();
    notebook.sentence(QString::fromUtf8("La bibliothèque reste ouverte toute la nuit."), notebook.at(9, 18, 10));
    notebook.save();
  }

  // Readings as after a few weeks: a long book in three parts (the third
  // being read), an article half read, a finished video with a cover
  // address, a pasted text finished and a finished EPUB; the article's and
  // the book's words saved from them.
  void fillReadings() {
    struct Made {
      const char* title;
      const char* kind;
      const char* origin;
      int day, hour;
      bool finished;
      int section;
    };
    const Made made[] = {
        {"La bibliothèque qui ne ferme jamais", "article", "Le Monde", 10, 14, false, 1},
        {"Los libros que leímos este verano", "video", "YouTube", 8, 20, true, 2},
        {"Notes de cours", "text", "", 6, 9, true, 2},
        {"Vingt mille lieues sous les mers", "document", "Jules Verne", 4, 21, true, 2},
    };
    for (const Made& m : made) {
      auto r = notebook.reading(QString::fromUtf8(m.title), notebook.at(m.day, m.hour), m.finished, m.section);
      r.edit()->kindRaw = QString::fromLatin1(m.kind);
      r.edit()->origin = QString::fromUtf8(m.origin);
      if (r->kindRaw == QLatin1String("document")) r.edit()->fileTypeRaw = QStringLiteral("epub");
      if (!m.finished) r.edit()->sectionProgress = 0.4;
      articleID = articleID.isNull() ? r->id : articleID;
    }
    for (int part = 1; part <= 3; ++part) {
      auto r = notebook.reading(QStringLiteral("Le Petit Prince"), notebook.at(9 + part / 3, 8 + part), part < 3,
                                part < 3 ? 2 : 0);
      r.edit()->kindRaw = QStringLiteral("document");
      r.edit()->fileTypeRaw = QStringLiteral("pdf");
      r.edit()->origin = QStringLiteral("Le Petit Prince.pdf");
      r.edit()->seriesID = QStringLiteral("petit-prince");
      r.edit()->partIndex = part;
      r.edit()->partCount = 3;
      if (part == 1) bookID = r->id;
    }
    const auto savedFrom = [&](const char* lemma, const QUuid& reading) {
      auto word = notebook.word(QString::fromUtf8(lemma), notebook.at(9, 12), {QString::fromUtf8(lemma)});
      word->captures.all().front().edit()->readingID = reading;
    };
    savedFrom("apprivoiser", bookID);
    savedFrom("un mouton", bookID);
    savedFrom("le rayon", articleID);
    notebook.save();
  }

  // After fill(): "fermer" as a word page shows it whole: met as "ferme"
  // in a sentence of Le Monde, with its pronunciation, forms, an example and
  // its translation, the learner's own example, synonyms, a word family and
  // a breakdown; ready.
  store::Ref<Word> fillWord() {
    auto word = notebook.context().first(
        store::Fetch<Word>().where(&Word::lemma, store::Op::Equal, QStringLiteral("fermer")));
    word.edit([](Word& w) {
      w.definition.meaning = QStringLiteral("to close, to shut");
      w.definition.pos = QStringLiteral("verb");
      w.definition.pronunciation = QStringLiteral("/fɛʁ.me/");
      w.definition.forms = QStringList{QStringLiteral("fermer"), QStringLiteral("ferme"), QStringLiteral("fermé"),
                                       QStringLiteral("fermant")};
      w.definition.example = QStringLiteral("Fermez la porte, s'il vous plaît.");
      w.definition.exampleTranslation = QStringLiteral("Close the door, please.");
      w.definition.breakdown = QStringLiteral("From Latin firmare, to make firm: what is shut is made fast.");
      w.definition.synonyms = QStringList{QStringLiteral("clore"), QStringLiteral("verrouiller")};
      w.definition.wordFamily = QStringList{QStringLiteral("la fermeture"), QStringLiteral("fermé")};
      w.addedExtras = QStringList{QStringLiteral("La boutique ferme à vingt heures.")};
      w.addedExtraGlosses = QStringList{QStringLiteral("The shop closes at eight.")};
      w.addedExtraKinds = QStringList{QStringLiteral("example")};
      w.language = QStringLiteral("fr");
      w.setDefinitionState(DefinitionState::Ready);
    });
    auto capture = word->captures.all().front();
    capture.edit()->sourceSentence = QStringLiteral("La bibliothèque ne ferme jamais, même la nuit.");
    capture.edit()->sourceTitle = QStringLiteral("La bibliothèque qui ne ferme jamais");
    capture.edit()->sourceLink = paper().web->toString();
    notebook.save();
    return word;
  }

  LibraryParts parts() {
    return LibraryParts{
        .store = *notebook.store,
        .sites = sites,
        .speaker = speaker,
        .defaults = notebook.services.defaults,
        .open = [this](const QUrl& url) { opened.push_back(url); },
        .now = [this] { return now; },
        .calendar = notebook.calendar(),
        .home = HomeParts{.practice = practice,
                          .rules = rules,
                          .streak = notebook.services.streak,
                          .connectivity = connectivity,
                          .trigger = trigger},
        .covers = covers,
        .removal = removal,
        // A plain dialog stands for the new-reading dialog: the request stays
        // the router's until it closes.
        .newReading =
            [this](const NewReadingRequest& request, QWidget* parent) -> QDialog* {
              askedToRead.push_back(request);
              return new QDialog(parent);
            },
    };
  }
  std::unique_ptr<Library> library() { return std::make_unique<Library>(parts(), router); }

  PanelNotebook notebook;
  QDateTime now = notebook.at(10, 15);
  QNetworkAccessManager network;
  SiteIcon sites{notebook.dir.path(QStringLiteral("Icons")), network};
  FakeSpeechEngine speech;
  Speaker speaker{speech, notebook.services.language};
  Router router;
  std::vector<NewReadingRequest> askedToRead;
  std::vector<QUrl> opened;
  QUuid articleID;
  QUuid bookID;
  FakeSpeechRecognition recognition;
  PracticeQueue practice{notebook.store->context(), notebook.services.defaults, notebook.services.learnerLanguage,
                         recognition, [this] { return now; }, notebook.calendar()};
  ReviewRules rules{notebook.store->context(), notebook.services.defaults, notebook.services.streak,
                    notebook.services.analytics, notebook.calendar()};
  FakeClock clock;
  Connectivity connectivity{notebook.services.reachability, clock};
  KeyTriggerState trigger{true, Shortcut::standard()};
  CoverImages covers{network};
  HeldSource held{notebook.dir.path(QStringLiteral("Dravin/ReadingSources"))};
  ReadingRemoval removal{notebook.store->context(), notebook.services.defaults, held};
};

}  // namespace dravin::test
