#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

#include "core/notebook/StoredReading.h"
#include "core/reading/ReadingPart.h"
#include "core/reading/SourceRequest.h"
#include "platform/store/Record.h"

namespace dravin {

class Defaults;
class HeldSource;
class LearnerLanguage;
class ReadingService;
class Store;

// Makes one reading at a time through the API server and stores it: the
// level is the learner's next reading level in the learning language; a
// long text is cut into parts, its whole text held on this computer and
// its first part made; a long page's text, which the server sends back, is
// held the same way. `step` follows the server's phases through the four
// steps (0 when a make starts, 4 when it is done); a failed make leaves its
// message in `failure`. GUI thread only.
class ReadingMaker : public QObject {
  Q_OBJECT
  Q_PROPERTY(int step READ step NOTIFY stepChanged)
  Q_PROPERTY(bool making READ making NOTIFY makingChanged)

 public:
  struct Services {
    ReadingService& service;
    Store& store;
    const HeldSource& held;
    const Defaults& defaults;
    const LearnerLanguage& languages;
  };

  ReadingMaker(Services services, QObject* parent = nullptr);

  // The labels of the four steps, in order.
  static QStringList steps();

  int step() const { return step_; }
  bool making() const { return making_; }
  const std::optional<QString>& failure() const { return failure_; }

  // Makes a reading of `request` (the source's address and the cover's
  // kept with it; a link's own address when none is given), as `part` of
  // its series when it continues one. Gives the stored reading, or none
  // with `failure` set; none at once, and nothing changed, while another
  // make runs.
  QCoro::Task<store::Ref<StoredReading>> make(SourceRequest request, std::optional<QString> sourceURL = std::nullopt,
                                              std::optional<QString> coverURL = std::nullopt,
                                              std::optional<ReadingPart> part = std::nullopt);

  // A new series id: a UUID's 36 characters.
  static QString newSeriesID();

 signals:
  void stepChanged(int step);
  void makingChanged(bool making);
  void failureChanged();

 private:
  void setStep(int step);
  void setMaking(bool making);
  void fail(const QString& message);
  // Holds `text` for a new series when it is longer than one part: the
  // place and the text of its first part, or none for a text of one part.
  struct FirstPart {
    ReadingPart part;
    QString text;
  };
  std::optional<FirstPart> holdSeries(const QString& text);

  Services services_;
  int step_ = 0;
  bool making_ = false;
  std::optional<QString> failure_;
};

}  // namespace dravin
