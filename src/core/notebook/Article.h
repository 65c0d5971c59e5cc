#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace dravin {

// One displayed paragraph; ids count from 1 within their section.
struct Paragraph {
  int id = 0;
  QString text;
  bool marked = false;
  bool dimmed = false;

  bool operator==(const Paragraph&) const = default;
};

// One displayed section; `progress` is the share of the reading's characters
// up to the end of this section.
struct Section {
  int id = 0;  // one-based
  std::optional<QString> heading;
  int minutes = 0;
  double progress = 0;
  int page = 0;  // one-based
  QList<Paragraph> paragraphs;

  bool operator==(const Section&) const = default;
};

// A displayable reading: its title, the number of sections and the sections.
struct Article {
  QString title;
  int pages = 0;
  QList<Section> sections;

  bool operator==(const Article&) const = default;
};

}  // namespace dravin
