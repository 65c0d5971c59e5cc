#include "platform/speech/PocketSphinxRecognition.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace dravin {

namespace {

// Model folders as Debian's packages lay them out, by language.
struct InstalledModel {
  const char* language;
  const char* acoustic;
  const char* languageModel;
  const char* dictionary;
};
constexpr std::array<InstalledModel, 1> kModels{{{"en", "en-us/en-us", "en-us/en-us.lm.bin", "en-us/cmudict-en-us.dict"}}};

}  // namespace

PocketSphinxRecognition::PocketSphinxRecognition(QStringList modelRoots) : modelRoots_(std::move(modelRoots)) {}

std::optional<PocketSphinxRecognition::Model> PocketSphinxRecognition::model(const QString& locale) const {
  const QString language = locale.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
  for (const auto& installed : kModels) {
    if (language != QLatin1String(installed.language)) continue;
    for (const QString& root : modelRoots_) {
      const QDir dir(root);
      Model found{dir.filePath(QString::fromLatin1(installed.acoustic)),
                  dir.filePath(QString::fromLatin1(installed.languageModel)),
                  dir.filePath(QString::fromLatin1(installed.dictionary))};
      // An acoustic model holds at least its mixture weights and means; a
      // decoder needs the language model and the dictionary beside it.
      if (QFileInfo::exists(found.acoustic + QStringLiteral("/means")) &&
          QFileInfo::exists(found.acoustic + QStringLiteral("/mdef")) && QFileInfo::exists(found.languageModel) &&
          QFileInfo::exists(found.dictionary)) {
        return found;
      }
    }
  }
  return std::nullopt;
}

bool PocketSphinxRecognition::supportsOnDevice(const QString& locale) const { return model(locale).has_value(); }

}  // namespace dravin
