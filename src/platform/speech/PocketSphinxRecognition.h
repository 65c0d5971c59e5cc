#pragma once

#include <QString>
#include <QStringList>

#include "platform/speech/SpeechRecognition.h"

namespace dravin {

// PocketSphinx recognises speech with acoustic models installed as Debian
// packages (pocketsphinx-en-us); a language can be heard when its model is
// on disk.
class PocketSphinxRecognition : public SpeechRecognition {
 public:
  // The folders searched for models; the default is Debian's.
  explicit PocketSphinxRecognition(QStringList modelRoots = {QStringLiteral("/usr/share/pocketsphinx/model")});

  bool supportsOnDevice(const QString& locale) const override;
  // The model folder of a locale, or "" when none is installed.
  QString modelFor(const QString& locale) const;

 private:
  QStringList modelRoots_;
};

}  // namespace dravin
