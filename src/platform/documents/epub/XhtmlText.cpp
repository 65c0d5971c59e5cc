/*
 * Turns an XHTML document into a list of paragraphs by walking it once with QXmlStreamReader.
 * paragraphs() drives the walk and feeds character data to a Paragraphs collector, which tidies
 * white space and closes a paragraph wherever a block element begins or ends. Two depth counters
 * steer it: one mutes text inside left-out elements, the other keeps white space inside "pre".
 * Named entities that the document does not declare reach the table through the Entities resolver,
 * which calls the public entity().
 */
#include "platform/documents/epub/XhtmlText.h"

#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>

namespace dravin::XhtmlText {

namespace {

struct Entity {
  const char* name;
  // One Unicode code point, held as UTF-32 so that QString::fromUcs4 can take it directly.
  char32_t code;
};

// HTML's named characters that books use: Latin-1's, the typographic ones
// and a few signs. Sorted by name for the search.
constexpr std::array<Entity, 136> kEntities{{
    {"AElig", 0xC6}, {"Aacute", 0xC1}, {"Acirc", 0xC2}, {"Agrave", 0xC0}, {"Aring", 0xC5},
    {"Atilde", 0xC3}, {"Auml", 0xC4}, {"Ccedil", 0xC7}, {"Dagger", 0x2021}, {"ETH", 0xD0},
    {"Eacute", 0xC9}, {"Ecirc", 0xCA}, {"Egrave", 0xC8}, {"Euml", 0xCB}, {"Iacute", 0xCD},
    {"Icirc", 0xCE}, {"Igrave", 0xCC}, {"Iuml", 0xCF}, {"Ntilde", 0xD1}, {"OElig", 0x152},
    {"Oacute", 0xD3}, {"Ocirc", 0xD4}, {"Ograve", 0xD2}, {"Oslash", 0xD8}, {"Otilde", 0xD5},
    {"Ouml", 0xD6}, {"Prime", 0x2033}, {"Scaron", 0x160}, {"THORN", 0xDE}, {"Uacute", 0xDA},
    {"Ucirc", 0xDB}, {"Ugrave", 0xD9}, {"Uuml", 0xDC}, {"Yacute", 0xDD}, {"Yuml", 0x178},
    {"aacute", 0xE1}, {"acirc", 0xE2}, {"acute", 0xB4}, {"aelig", 0xE6}, {"agrave", 0xE0},
    {"amp", 0x26}, {"apos", 0x27}, {"aring", 0xE5}, {"atilde", 0xE3}, {"auml", 0xE4},
    {"bdquo", 0x201E}, {"brvbar", 0xA6}, {"bull", 0x2022}, {"ccedil", 0xE7}, {"cedil", 0xB8},
    {"cent", 0xA2}, {"copy", 0xA9}, {"curren", 0xA4}, {"dagger", 0x2020}, {"deg", 0xB0},
    {"divide", 0xF7}, {"eacute", 0xE9}, {"ecirc", 0xEA}, {"egrave", 0xE8}, {"emsp", 0x2003},
    {"ensp", 0x2002}, {"eth", 0xF0}, {"euml", 0xEB}, {"euro", 0x20AC}, {"frac12", 0xBD},
    {"frac14", 0xBC}, {"frac34", 0xBE}, {"gt", 0x3E}, {"hellip", 0x2026}, {"iacute", 0xED},
    {"icirc", 0xEE}, {"iexcl", 0xA1}, {"igrave", 0xEC}, {"image", 0x2111}, {"iquest", 0xBF},
    {"iuml", 0xEF}, {"laquo", 0xAB}, {"ldquo", 0x201C}, {"lrm", 0x200E}, {"lsaquo", 0x2039},
    {"lsquo", 0x2018}, {"lt", 0x3C}, {"macr", 0xAF}, {"mdash", 0x2014}, {"micro", 0xB5},
    {"middot", 0xB7}, {"minus", 0x2212}, {"nbsp", 0xA0}, {"ndash", 0x2013}, {"not", 0xAC},
    {"ntilde", 0xF1}, {"oacute", 0xF3}, {"ocirc", 0xF4}, {"oelig", 0x153}, {"ograve", 0xF2},
    {"oline", 0x203E}, {"ordf", 0xAA}, {"ordm", 0xBA}, {"oslash", 0xF8}, {"otilde", 0xF5},
    {"ouml", 0xF6}, {"para", 0xB6}, {"permil", 0x2030}, {"plusmn", 0xB1}, {"pound", 0xA3},
    {"prime", 0x2032}, {"quot", 0x22}, {"raquo", 0xBB}, {"rdquo", 0x201D}, {"reg", 0xAE},
    {"rlm", 0x200F}, {"rsaquo", 0x203A}, {"rsquo", 0x2019}, {"sbquo", 0x201A}, {"scaron", 0x161},
    {"sect", 0xA7}, {"shy", 0xAD}, {"sup1", 0xB9}, {"sup2", 0xB2}, {"sup3", 0xB3},
    {"szlig", 0xDF}, {"thinsp", 0x2009}, {"thorn", 0xFE}, {"times", 0xD7}, {"trade", 0x2122},
    {"uacute", 0xFA}, {"ucirc", 0xFB}, {"ugrave", 0xF9}, {"uml", 0xA8}, {"uuml", 0xFC},
    {"yacute", 0xFD}, {"yen", 0xA5}, {"yuml", 0xFF}, {"zwj", 0x200D}, {"zwnj", 0x200C},
    {"zwsp", 0x200B},
}};

// Elements whose content is no text of the book.
constexpr std::array<const char*, 8> kSkipped{{"head", "script", "style", "svg", "math", "template", "noscript",
                                                "object"}};

// Elements that stand on their own: each begins and ends a paragraph.
constexpr std::array<const char*, 34> kBlocks{{
    "address", "article", "aside", "blockquote", "body", "caption", "dd", "details", "dialog", "div", "dl",
    "dt", "fieldset", "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr",
    "li", "main", "nav", "ol", "p", "pre", "section", "table", "tr", "ul",
}};

template <std::size_t N>
bool isOneOf(QStringView name, const std::array<const char*, N>& names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == QLatin1String(n); });
}

// Without a resolver the reader treats HTML names such as "nbsp" as undeclared, since plain XML
// predefines just amp, lt, gt, quot and apos.
class Entities : public QXmlStreamEntityResolver {
 public:
  QString resolveUndeclaredEntity(const QString& name) override { return entity(name); }
};

// Gathers the text of one paragraph in current_ and moves it to out_ when end() is called. Its
// state lasts between calls to text(), so a paragraph split up by inline elements still joins
// correctly: "one ", then "two" gives "one two".
class Paragraphs {
 public:
  void text(QStringView text) {
    for (const QChar c : text) {
      // White space is noted, not written, so a run of it becomes one space at most. U+00A0 counts
      // as a space for QChar but is meant to stay, and inside "pre" white space is copied as it
      // is.
      if (c.isSpace() && c != QChar(0xA0) && !pre_) {
        pendingSpace_ = true;
        continue;
      }
      // The noted space is written just before the next visible character, so none appears at the
      // start of a paragraph or right after a line break.
      if (pendingSpace_ && !current_.isEmpty() && !current_.endsWith(u'\n')) current_ += u' ';
      pendingSpace_ = false;
      current_ += c;
    }
  }
  void lineBreak() {
    pendingSpace_ = false;
    // A break before any text is dropped. Two breaks in a row leave an empty line here, which
    // end() removes.
    if (!current_.isEmpty()) current_ += u'\n';
  }
  void setPre(bool pre) { pre_ = pre; }
  // Closes the current paragraph. With nothing gathered it adds nothing, so it may be called at
  // both edges of a block: "<div>a<p>b</p>c</div>" gives "a", "b" and "c".
  void end() {
    pendingSpace_ = false;
    QStringList lines;
    for (const QString& line : current_.split(u'\n')) {
      // Lines inside "pre" keep their indentation, others lose their outer white space. Either way
      // a blank line is dropped, and as trimmed() also strips U+00A0, a paragraph holding nothing
      // but "&nbsp;" vanishes.
      const QString kept = pre_ ? line : line.trimmed();
      if (!kept.trimmed().isEmpty()) lines << kept;
    }
    current_.clear();
    if (!lines.isEmpty()) out_ << lines.join(u'\n');
  }
  // Ends the open paragraph first, so text after the last block, or text cut off by a parse error,
  // is still given. It moves the list out, so it is for one call at the end.
  QStringList take() {
    end();
    return std::move(out_);
  }

 private:
  QString current_;
  QStringList out_;
  bool pendingSpace_ = false;
  bool pre_ = false;
};

}  // namespace

QString entity(QStringView name) {
  // The binary search compares by character code, so capitals sort before small letters: "Yuml"
  // stands before "aacute". A new table entry must keep that order or names near it may no longer
  // be found.
  const auto it = std::lower_bound(kEntities.begin(), kEntities.end(), name,
                                   [](const Entity& e, QStringView n) { return QLatin1String(e.name) < n; });
  // lower_bound gives the first name not less than the one asked for, which may be a different
  // one: "nbs" lands on "nbsp". Hence the test for equality.
  if (it == kEntities.end() || QLatin1String(it->name) != name) return {};
  // U+00AD only says where a word may break.
  if (it->code == 0xAD) return QStringLiteral("");
  return QString::fromUcs4(&it->code, 1);
}

QStringList paragraphs(const QByteArray& xhtml, bool* complete) {
  Entities entities;
  QXmlStreamReader reader(xhtml);
  reader.setEntityResolver(&entities);
  Paragraphs out;
  int skipped = 0;  // depth inside elements whose content is left out
  // Depth inside "pre" elements, counted so that closing an inner one does not end the outer one's
  // white space rule.
  int pre = 0;
  while (!reader.atEnd()) {
    switch (reader.readNext()) {
      case QXmlStreamReader::StartElement: {
        const QStringView name = reader.name();
        // Once inside a left-out element, every start tag adds one and every end tag takes one
        // away, whatever its name. "<svg><g/></svg>" goes 1, 2, 1, 0, so text resumes exactly
        // after the element that began it.
        if (skipped > 0 || isOneOf(name, kSkipped)) {
          ++skipped;
        } else if (name == QLatin1String("br")) {
          out.lineBreak();
        } else if (isOneOf(name, kBlocks)) {
          // end() must come before setPre(), because it reads the flag: text standing before the
          // "pre" is still trimmed as ordinary text.
          out.end();
          if (name == QLatin1String("pre")) out.setPre(++pre > 0);
        } else if (name == QLatin1String("td") || name == QLatin1String("th")) {
          // Cells are not blocks, but their row is. The space keeps neighbours apart, so cells "a"
          // and "b" read "a b" in one paragraph.
          out.text(u" ");
        }
        break;
      }
      case QXmlStreamReader::EndElement: {
        if (skipped > 0) {
          --skipped;
        } else if (isOneOf(reader.name(), kBlocks)) {
          // Here too end() runs before the flag changes, so the closing "pre" still keeps its
          // indentation.
          out.end();
          if (reader.name() == QLatin1String("pre")) out.setPre(--pre > 0);
        }
        break;
      }
      case QXmlStreamReader::Characters:
        if (skipped == 0) out.text(reader.text());
        break;
      case QXmlStreamReader::EntityReference:
        // A reference the reader reports instead of replacing is looked up in the same table; an
        // unknown name gives an empty string and adds nothing.
        if (skipped == 0) out.text(entity(reader.name()));
        break;
      case QXmlStreamReader::NoToken:
      case QXmlStreamReader::Invalid:
      case QXmlStreamReader::StartDocument:
      case QXmlStreamReader::EndDocument:
      case QXmlStreamReader::Comment:
      case QXmlStreamReader::DTD:
      case QXmlStreamReader::ProcessingInstruction:
        break;
    }
  }
  // A parse error also makes atEnd() true, so the loop ends in both cases and hasError() tells
  // them apart.
  if (complete != nullptr) *complete = !reader.hasError();
  return out.take();
}

}  // namespace dravin::XhtmlText
