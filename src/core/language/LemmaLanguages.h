#pragma once

#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

#include "core/language/CaptureLanguage.h"

namespace dravin {

class LemmaTagger;

// Which language to give the lemma tagger for the words of a capture
// language: the whole code when the tagger has lemmas for it, else its base
// code, else none. The tagger is asked once per code; the answers are kept.
// Safe to use from any thread.
class LemmaLanguages {
 public:
  explicit LemmaLanguages(const LemmaTagger& tagger);

  std::optional<QString> of(const CaptureLanguage& language) const;
  const LemmaTagger& tagger() const { return tagger_; }

 private:
  const LemmaTagger& tagger_;
  mutable std::mutex lock_;
  mutable QHash<QString, std::optional<QString>> answers_;
};

}  // namespace dravin
