#include "platform/speech/PocketSphinxRecognition.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace dravin {

namespace {

// Model folders as Debian's packages lay them out, by language.
struct Model {
  const char* language;
  const char* folder;
};
constexpr std::array<Model, 1> kModels{{{"en", "en-us/en-us"}}};

}  // namespace

PocketSphinxRecognition::PocketSphinxRecognition(QStringList modelRoots) : modelRoots_(std::move(modelRoots)) {}

QString PocketSphinxRecognition::modelFor(const QString& locale) const {
  const QString language = locale.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
  for (const auto& model : kModels) {
    if (language != QLatin1String(model.language)) continue;
    for (const QString& root : modelRoots_) {
      const QString folder = QDir(root).filePath(QString::fromLatin1(model.folder));
      // An acoustic model holds at least its mixture weights and means.
      if (QFileInfo::exists(folder + QStringLiteral("/means")) && QFileInfo::exists(folder + QStringLiteral("/mdef"))) {
        return folder;
      }
    }
  }
  return {};
}

bool PocketSphinxRecognition::supportsOnDevice(const QString& locale) const { return !modelFor(locale).isEmpty(); }

}  // namespace dravin
