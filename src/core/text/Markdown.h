#pragma once

#include <QString>
#include <QUrl>

#include <vector>

namespace dravin::markdown {

// Markdown from outside (a server's answer, feedback, a story) read into a
// plain list of blocks that a view lays out as it is, with nothing left to
// resolve: no HTML, no image (an image becomes its description as text, so
// nothing is ever loaded or drawn), only web links kept as links, every
// bidirectional embedding, override and isolate removed (a link text
// "report\u202Efdp.exe" must read as it is written), and the size bounded
// before it is parsed and after, so that laying it out costs a bounded time.

// A run of text with one look. `link` is empty unless the run is the text
// of a web link.
struct Span {
  QString text;
  bool strong = false;
  bool emphasis = false;
  bool code = false;
  bool strike = false;
  QUrl link;
  bool operator==(const Span&) const = default;
};

struct Block {
  enum class Kind { Paragraph, Heading, Code, Rule, TableRow };
  Kind kind = Kind::Paragraph;
  // A heading's level, 1 to 6.
  int level = 0;
  // How deep in block quotes and in lists the block stands.
  int quoteDepth = 0;
  int listDepth = 0;
  // The list item's marker ("•", "3."), on the item's first block only.
  QString marker;
  // A paragraph, heading or code block's runs (a code block's one run keeps
  // its line breaks).
  std::vector<Span> spans;
  // A table row's cells, each a list of runs; `header` for the head row.
  std::vector<std::vector<Span>> cells;
  bool header = false;
  bool operator==(const Block&) const = default;
};

struct Document {
  std::vector<Block> blocks;
  // True when the text was longer than the limits and its end was left out.
  bool cut = false;
};

struct Limits {
  // UTF-8 bytes read; the rest is left out before parsing.
  qsizetype bytes = 8 * 1024;
  // Blocks kept (a table row is one).
  int blocks = 120;
  // Table columns kept; cells beyond them are left out.
  int columns = 6;
  // Quote and list levels told apart; deeper blocks stand at the last one.
  int depth = 4;
  // Runs kept in all (each change of look, each link, each table cell
  // starts one); the text after the last is left out.
  int spans = 300;
  // Table cells kept in all; the rows after the last are left out.
  int cells = 96;
};

Document parse(const QString& text, const Limits& limits = Limits());

// Only web pages open from outside text: http and https with a host.
bool isWebLink(const QUrl& url);

// `text` without the bidirectional embeddings, overrides and isolates
// (U+202A to U+202E, U+2066 to U+2069), which would let a text show
// other than it reads; the implicit direction of each letter stays.
QString withoutDirectionOverrides(QString text);

}  // namespace dravin::markdown
