#pragma once

#include <QString>

#include <optional>

namespace dravin {

// The whole text of a long source, kept on this computer while its later
// parts are still to be made: "<series>.txt" in one folder
// ("ReadingSources" beside the notebook). The series id names the file and
// arrives with synchronised readings, so only ids of 1 to 64 letters,
// digits, "-" and "_" are used, and every path is checked to lie in the
// folder; anything else touches no file.
class HeldSource {
 public:
  explicit HeldSource(QString folder) : folder_(std::move(folder)) {}

  // $XDG_DATA_HOME/Dravin/ReadingSources.
  static QString defaultFolder();
  static bool isSeriesID(const QString& series);

  // Writes the text for the series, whole or not at all; false when the id
  // is refused or the file cannot be written.
  bool write(const QString& series, const QString& text) const;
  // The series' text; none when the id is refused or no file holds it.
  std::optional<QString> read(const QString& series) const;
  bool contains(const QString& series) const;
  // Deletes the series' file; a refused id, a missing file or a failure is
  // ignored.
  void remove(const QString& series) const;
  // Deletes the whole folder; a failure is ignored.
  void removeAll() const;

  const QString& folder() const { return folder_; }
  // The file of a series, or none when the id is refused.
  std::optional<QString> pathOf(const QString& series) const;

 private:
  QString folder_;
};

}  // namespace dravin
