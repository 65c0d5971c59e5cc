#pragma once

#include <QDir>
#include <QImage>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QNetworkProxy>
#include <QUrl>

#include <memory>
#include <vector>

#include "app/library/Library.h"
#include "app/library/Router.h"
#include "core/source/SiteIcon.h"
#include "core/speech/Speaker.h"
#include "platform/speech/fake/FakeSpeechEngine.h"
#include "support/PanelNotebook.h"

namespace dravin::test {

// The main window's library over a notebook of its own on a real file
// (tests and tools/screens): the router, the shortcut state, site icons
// that never reach the network (their requests go to a proxy that refuses
// them), a speech engine that speaks nothing, and the addresses the source
// cards asked to open. "Now" is the notebook's, 2026-03-10 15:00 (UTC+1).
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

  LibraryParts parts() {
    return LibraryParts{
        .store = *notebook.store,
        .sites = sites,
        .speaker = speaker,
        .defaults = notebook.services.defaults,
        .open = [this](const QUrl& url) { opened.push_back(url); },
        .now = [this] { return now; },
        .calendar = notebook.calendar(),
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
  std::vector<QUrl> opened;
};

}  // namespace dravin::test
