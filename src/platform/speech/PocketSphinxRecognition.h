#pragma once

#include <QString>
#include <QStringList>

#include <optional>

#include "platform/speech/SpeechRecognition.h"

namespace dravin {

// PocketSphinx recognises speech with acoustic models installed as Debian
// packages (pocketsphinx-en-us); a language can be heard when its model is
// on disk.
class PocketSphinxRecognition : public SpeechRecognition {
 public:
  // The folders searched for models; the default is Debian's.
  explicit PocketSphinxRecognition(QStringList modelRoots = {QStringLiteral("/usr/share/pocketsphinx/model")});

  // The files a decoder of one language is made from.
  struct Model {
    QString acoustic;  // the acoustic model's folder
    QString languageModel;
    QString dictionary;
  };

  bool supportsOnDevice(const QString& locale) const override;
  // The installed model of a locale's language; none when any of its files
  // is missing. Practice offers speaking items and dictation listens by this
  // one check.
  std::optional<Model> model(const QString& locale) const;

 private:
  QStringList modelRoots_;
};

}  // namespace dravin
