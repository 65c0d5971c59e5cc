#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

#include "core/notebook/StoredReading.h"
#include "core/reading/NewReadingRequest.h"
#include "core/reading/ReadingMaker.h"
#include "core/reading/SourcePreview.h"
#include "platform/store/Record.h"

namespace dravin {

class DocumentReader;
class LearnerLanguage;
class ReadingService;

// The new-reading dialog's model: a link (previewed once it has rested for
// 0.7 s), pasted text with a title, or a chosen file; starting makes the
// reading at the learner's level through the reading maker, whose four
// steps the dialog follows. What the learner typed or chose stays as it
// was when a make fails. GUI thread only; the services outlive it.
class NewReadingModel : public QObject {
  Q_OBJECT

 public:
  enum class Mode { Link, Text, File };
  Q_ENUM(Mode)

  struct Services {
    ReadingService& reading;
    ReadingMaker::Services maker;
    const DocumentReader& documents;
    const LearnerLanguage& languages;
  };

  static constexpr const char* kNotALink = "Paste a link that starts with http:// or https://.";
  static constexpr const char* kNotAFile = "Choose a PDF, an EPUB or a text file.";

  NewReadingModel(const NewReadingRequest& request, Services services, QObject* parent = nullptr);

  Mode mode() const { return mode_; }
  void setMode(Mode mode);
  const QString& link() const { return link_; }
  void setLink(const QString& link);
  const std::optional<SourcePreview>& preview() const { return preview_; }
  const QString& text() const { return text_; }
  void setText(const QString& text);
  const QString& title() const { return title_; }
  void setTitle(const QString& title);
  const QString& file() const { return file_; }
  // A local file; one of another type is refused with a line.
  void setFile(const QString& path);

  // What the learner gave is enough to start.
  bool canStart() const;
  bool making() const { return making_; }
  const std::optional<QString>& failure() const { return failure_; }
  ReadingMaker& maker() { return maker_; }

  // Makes the reading; `onMade` gets it once it is stored.
  void start();
  std::function<void(const store::Ref<StoredReading>&)> onMade = [](const store::Ref<StoredReading>&) {};

  // The link as an address to read, or none.
  static std::optional<QUrl> linkAddress(const QString& text);

 signals:
  void modeChanged();
  void inputChanged();
  void previewChanged();
  void failureChanged();
  void makingChanged();

 private:
  void setFailure(const std::optional<QString>& failure);
  QCoro::Task<void> askPreview(QString link);
  QCoro::Task<void> make();

  Services services_;
  ReadingMaker maker_;
  Mode mode_ = Mode::Link;
  QString link_;
  QString text_;
  QString title_;
  QString file_;
  std::optional<SourcePreview> preview_;
  std::optional<QString> failure_;
  bool making_ = false;
  QTimer previewTimer_;
  quint64 previewAsked_ = 0;
};

}  // namespace dravin
