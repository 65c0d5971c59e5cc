/*
 * Turns Markdown text into a flat list of styled blocks, within limits on bytes, blocks, spans,
 * cells and depth. `parse` shortens the input if needed and runs md4c, whose callbacks drive one
 * `Reader`. Block callbacks open and close the single current block, span callbacks adjust the
 * look, and text callbacks add pieces with that look. Nesting is not kept as a tree: each block
 * records its quote and list depth. A callback that returns non-zero stops md4c, and what was read
 * until then is still returned, marked as cut.
 */
#include "core/text/Markdown.h"

#include <md4c.h>

#include <QByteArray>

#include <algorithm>
#include <optional>

namespace dravin::markdown {

namespace {

// Covers the embedding and override controls and the isolates. The plain marks U+200E and U+200F
// are outside both ranges and stay in the text.
bool isDirectionControl(char16_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

// The named character references an answer is likely to hold; any other
// stays as it was written.
std::optional<char32_t> namedEntity(QStringView name) {
  static constexpr struct {
    const char16_t* name;
    char32_t value;
  } kNamed[] = {
      {u"amp", U'&'},       {u"lt", U'<'},         {u"gt", U'>'},         {u"quot", U'"'},
      {u"apos", U'\''},     {u"nbsp", U'\u00A0'},  {u"copy", U'\u00A9'},  {u"reg", U'\u00AE'},
      {u"trade", U'\u2122'}, {u"hellip", U'\u2026'}, {u"mdash", U'\u2014'}, {u"ndash", U'\u2013'},
      {u"lsquo", U'\u2018'}, {u"rsquo", U'\u2019'}, {u"ldquo", U'\u201C'}, {u"rdquo", U'\u201D'},
      {u"laquo", U'\u00AB'}, {u"raquo", U'\u00BB'}, {u"euro", U'\u20AC'},  {u"deg", U'\u00B0'},
      {u"times", U'\u00D7'}, {u"divide", U'\u00F7'}, {u"middot", U'\u00B7'}, {u"bull", U'\u2022'},
  };
  for (const auto& entry : kNamed)
    if (name == QStringView(entry.name)) return entry.value;
  return std::nullopt;
}

// "&amp;", "&#38;", "&#x26;" as their character; a number that names no
// character is U+FFFD, as the CommonMark rules say.
QString entityText(QStringView entity) {
  if (entity.size() < 3 || !entity.startsWith(u'&') || !entity.endsWith(u';')) return entity.toString();
  const QStringView body = entity.mid(1, entity.size() - 2);
  std::optional<char32_t> value;
  if (body.startsWith(u'#')) {
    bool ok = false;
    const bool hex = body.size() > 1 && (body[1] == u'x' || body[1] == u'X');
    // For "&#x26;" the body is "#x26", so the digits "26" are read in base 16 and give 38, the
    // ampersand. Zero, surrogates, values past U+10FFFF and digits that do not parse all become
    // U+FFFD.
    const uint number = body.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
    value = ok && number != 0 && number <= 0x10FFFF && !(number >= 0xD800 && number <= 0xDFFF) ? char32_t(number)
                                                                                                 : U'\uFFFD';
  } else {
    value = namedEntity(body);
  }
  // An unknown name is returned with its ampersand and semicolon, so the reader sees what was
  // written.
  if (!value) return entity.toString();
  return QString::fromUcs4(&*value, 1);
}

QString attributeText(const MD_ATTRIBUTE& attribute) {
  QString text;
  // md4c ends the offsets with one equal to the attribute's size, which stops the loop and makes
  // `i + 1` valid for the last piece.
  for (int i = 0; attribute.substr_offsets[i] < attribute.size; ++i) {
    const MD_OFFSET from = attribute.substr_offsets[i];
    const MD_OFFSET to = attribute.substr_offsets[i + 1];
    const QString piece = QString::fromUtf8(attribute.text + from, qsizetype(to - from));
    switch (attribute.substr_types[i]) {
      case MD_TEXT_ENTITY:
        text += entityText(piece);
        break;
      case MD_TEXT_NULLCHAR:
        text += QChar(0xFFFD);
        break;
      default:
        text += piece;
        break;
    }
  }
  return text;
}

// The reading state over md4c's callbacks: the open block, the list and
// quote levels, the look of the text at hand.
class Reader {
 public:
  explicit Reader(const Limits& limits) : limits_(limits) {}

  // Closes the block still open when a limit stopped the parse, so its text is kept. The document
  // is moved out, so this is called once, at the end.
  Document finish(bool cut) {
    closeBlock();
    document_.cut = document_.cut || cut;
    return std::move(document_);
  }

  int enterBlock(MD_BLOCKTYPE type, void* detail) {
    switch (type) {
      case MD_BLOCK_DOC:
        break;
      case MD_BLOCK_QUOTE:
        closeBlock();
        ++quoteDepth_;
        break;
      case MD_BLOCK_UL:
        closeBlock();
        lists_.push_back(0);
        break;
      case MD_BLOCK_OL:
        closeBlock();
        // The cap leaves room to count on for each item without overflowing an int.
        lists_.push_back(int(std::min<unsigned>(static_cast<MD_BLOCK_OL_DETAIL*>(detail)->start, 999999999u)));
        break;
      case MD_BLOCK_LI:
        closeBlock();
        // The next number sits on the stack per list, so an outer list resumes its count after a
        // nested one. A list starting at 3 gives "3.", then "4.", whatever numbers the later items
        // were written with.
        if (!lists_.empty() && lists_.back() > 0) {
          marker_ = QString::number(lists_.back()) + u'.';
          ++lists_.back();
        } else {
          marker_ = QStringLiteral("\u2022");
        }
        break;
      case MD_BLOCK_HR:
        closeBlock();
        if (!openBlock(Block::Kind::Rule)) return 1;
        // A rule has no text, so it is closed as soon as it is opened.
        closeBlock();
        break;
      case MD_BLOCK_H:
        closeBlock();
        if (!openBlock(Block::Kind::Heading)) return 1;
        block_->level = int(static_cast<MD_BLOCK_H_DETAIL*>(detail)->level);
        break;
      case MD_BLOCK_CODE:
        closeBlock();
        if (!openBlock(Block::Kind::Code)) return 1;
        break;
      case MD_BLOCK_HTML:
      case MD_BLOCK_P:
        closeBlock();
        if (!openBlock(Block::Kind::Paragraph)) return 1;
        break;
      case MD_BLOCK_TABLE:
      case MD_BLOCK_THEAD:
      case MD_BLOCK_TBODY:
        closeBlock();
        // The head or body state is remembered here because the row callback itself does not say
        // which part it belongs to.
        head_ = type == MD_BLOCK_THEAD ? true : type == MD_BLOCK_TBODY ? false : head_;
        break;
      case MD_BLOCK_TR:
        closeBlock();
        // The total is tested only when a row starts, so a row once begun is finished. With a
        // limit of 10 and rows of four cells, the third row starts at 8 and ends at 12, and the
        // fourth is refused.
        if (cellCount_ >= limits_.cells) {
          document_.cut = true;
          return 1;
        }
        if (!openBlock(Block::Kind::TableRow)) return 1;
        block_->header = head_;
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        if (block_ && block_->kind == Block::Kind::TableRow) {
          // A cell past the column limit is dropped with its text, but the parse goes on, so later
          // rows still appear.
          skippingCell_ = int(block_->cells.size()) >= limits_.columns;
          if (skippingCell_) {
            document_.cut = true;
          } else {
            block_->cells.emplace_back();
            ++cellCount_;
          }
        }
        break;
    }
    return 0;
  }

  int leaveBlock(MD_BLOCKTYPE type) {
    switch (type) {
      case MD_BLOCK_QUOTE:
        closeBlock();
        --quoteDepth_;
        break;
      case MD_BLOCK_UL:
      case MD_BLOCK_OL:
        closeBlock();
        if (!lists_.empty()) lists_.pop_back();
        break;
      case MD_BLOCK_LI:
        closeBlock();
        // An item that held no block leaves its marker unused; without this, the next block after
        // the list would take it.
        marker_.clear();
        break;
      case MD_BLOCK_TH:
      case MD_BLOCK_TD:
        skippingCell_ = false;
        break;
      case MD_BLOCK_H:
      case MD_BLOCK_CODE:
      case MD_BLOCK_HTML:
      case MD_BLOCK_P:
      case MD_BLOCK_TR:
        closeBlock();
        break;
      default:
        break;
    }
    return 0;
  }

  int enterSpan(MD_SPANTYPE type, void* detail) {
    switch (type) {
      case MD_SPAN_EM:
        // Counters, not flags: with nested emphasis, the inner end must not switch off the outer
        // one.
        ++look_.emphasis;
        break;
      case MD_SPAN_STRONG:
        ++look_.strong;
        break;
      case MD_SPAN_CODE:
        ++look_.code;
        break;
      case MD_SPAN_DEL:
        ++look_.strike;
        break;
      case MD_SPAN_A: {
        const QUrl url(attributeText(static_cast<MD_SPAN_A_DETAIL*>(detail)->href), QUrl::StrictMode);
        // A link that is not a web link pushes an empty URL, so its text still shows and the pop
        // on leaving stays matched.
        links_.push_back(isWebLink(url) ? url : QUrl());
        break;
      }
      // An image is its description, as text; nothing of it is loaded.
      case MD_SPAN_IMG:
      case MD_SPAN_U:
      case MD_SPAN_LATEXMATH:
      case MD_SPAN_LATEXMATH_DISPLAY:
      case MD_SPAN_WIKILINK:
        break;
    }
    return 0;
  }

  int leaveSpan(MD_SPANTYPE type) {
    switch (type) {
      case MD_SPAN_EM:
        --look_.emphasis;
        break;
      case MD_SPAN_STRONG:
        --look_.strong;
        break;
      case MD_SPAN_CODE:
        --look_.code;
        break;
      case MD_SPAN_DEL:
        --look_.strike;
        break;
      case MD_SPAN_A:
        if (!links_.empty()) links_.pop_back();
        break;
      default:
        break;
    }
    return 0;
  }

  int text(MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size) {
    if (skippingCell_) return 0;
    QString piece;
    switch (type) {
      case MD_TEXT_NULLCHAR:
        piece = QChar(0xFFFD);
        break;
      case MD_TEXT_BR:
        piece = QStringLiteral("\n");
        break;
      case MD_TEXT_SOFTBR:
        piece = QStringLiteral(" ");
        break;
      case MD_TEXT_ENTITY:
        piece = entityText(QString::fromUtf8(text, qsizetype(size)));
        break;
      default:
        piece = QString::fromUtf8(text, qsizetype(size));
        break;
    }
    // In a tight list md4c gives an item's text without a paragraph around it, so the block is
    // opened here.
    if (!block_ && !openBlock(Block::Kind::Paragraph)) return 1;
    // Filtering comes after entities are decoded, so a direction control written as "&#x202E;" is
    // removed as well.
    if (!append(withoutDirectionOverrides(std::move(piece)))) {
      document_.cut = true;
      return 1;
    }
    return 0;
  }

 private:
  struct Look {
    int strong = 0, emphasis = 0, code = 0, strike = 0;
  };

  bool openBlock(Block::Kind kind) {
    // Counts closed blocks only, which is exact because callers close the current block before
    // opening another.
    if (int(document_.blocks.size()) >= limits_.blocks) {
      document_.cut = true;
      return false;
    }
    Block block;
    block.kind = kind;
    // Only the copy is capped. The counter and the list stack keep the true depth, so leaving a
    // level undoes exactly what entering it did.
    block.quoteDepth = std::min(quoteDepth_, limits_.depth);
    block.listDepth = std::min(int(lists_.size()), limits_.depth);
    // Takes the marker away as it is used, so only the first block of a list item carries it and
    // later paragraphs of the same item do not.
    block.marker = std::exchange(marker_, QString());
    block_ = std::move(block);
    return true;
  }

  // Does nothing when no block is open, so the callbacks can call it freely before changing level.
  void closeBlock() {
    if (!block_) return;
    // md4c ends each code line with a newline, and the last one would show as an empty line.
    if (block_->kind == Block::Kind::Code && !block_->spans.empty() && block_->spans.back().text.endsWith(u'\n'))
      block_->spans.back().text.chop(1);
    document_.blocks.push_back(std::move(*block_));
    block_.reset();
  }

  // False when the piece needs a run past the limit.
  bool append(QString piece) {
    if (piece.isEmpty()) return true;
    // In a row the text goes to the newest cell, so runs are never merged across cells.
    std::vector<Span>& spans =
        block_->kind == Block::Kind::TableRow
            ? (block_->cells.empty() ? block_->cells.emplace_back() : block_->cells.back())
            : block_->spans;
    Span span;
    span.strong = look_.strong > 0;
    span.emphasis = look_.emphasis > 0;
    span.code = look_.code > 0 || block_->kind == Block::Kind::Code;
    span.strike = look_.strike > 0;
    // Searches from the innermost link outward and skips the empty entries of refused links.
    for (auto it = links_.rbegin(); it != links_.rend(); ++it)
      if (!it->isEmpty()) {
        span.link = *it;
        break;
      }
    // Text that looks the same joins the previous run: "a &amp; b" arrives in three pieces but
    // becomes one span and counts once. Such text is accepted even when the span limit is reached.
    if (!spans.empty()) {
      Span& last = spans.back();
      if (last.strong == span.strong && last.emphasis == span.emphasis && last.code == span.code &&
          last.strike == span.strike && last.link == span.link) {
        last.text += piece;
        return true;
      }
    }
    if (spanCount_ >= limits_.spans) return false;
    ++spanCount_;
    span.text = std::move(piece);
    spans.push_back(std::move(span));
    return true;
  }

  // Held by reference, so the limits must outlive the reader; `parse` keeps both for the same
  // call.
  const Limits& limits_;
  Document document_;
  std::optional<Block> block_;
  std::vector<int> lists_;  // 0 for a bullet list, else the next number
  std::vector<QUrl> links_;
  QString marker_;
  Look look_;
  int quoteDepth_ = 0;
  int spanCount_ = 0;
  int cellCount_ = 0;
  bool head_ = false;
  bool skippingCell_ = false;
};

}  // namespace

Document parse(const QString& text, const Limits& limits) {
  QByteArray utf8 = text.toUtf8();
  bool cut = false;
  if (utf8.size() > limits.bytes) {
    // There is a byte at index `end` because the text is longer than the limit. With a limit of 4,
    // "abc€" has a continuation byte at index 4, so the cut moves back to 3 and leaves "abc".
    qsizetype end = std::max<qsizetype>(limits.bytes, 0);
    // Cut before a character, never inside one.
    while (end > 0 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    utf8.truncate(end);
    cut = true;
  }
  Reader reader(limits);
  MD_PARSER parser{};
  parser.abi_version = 0;
  // The GitHub dialect adds tables, strikethrough and bare links. Raw HTML is switched off, so
  // tags arrive as ordinary text.
  parser.flags = MD_DIALECT_GITHUB | MD_FLAG_NOHTML;
  // md4c takes plain function pointers, so the lambdas capture nothing and get the reader through
  // the user pointer passed to `md_parse`.
  parser.enter_block = [](MD_BLOCKTYPE type, void* detail, void* self) {
    return static_cast<Reader*>(self)->enterBlock(type, detail);
  };
  parser.leave_block = [](MD_BLOCKTYPE type, void*, void* self) { return static_cast<Reader*>(self)->leaveBlock(type); };
  parser.enter_span = [](MD_SPANTYPE type, void* detail, void* self) {
    return static_cast<Reader*>(self)->enterSpan(type, detail);
  };
  parser.leave_span = [](MD_SPANTYPE type, void*, void* self) { return static_cast<Reader*>(self)->leaveSpan(type); };
  parser.text = [](MD_TEXTTYPE type, const MD_CHAR* text, MD_SIZE size, void* self) {
    return static_cast<Reader*>(self)->text(type, text, size);
  };
  // The result is not needed to learn of a reached limit, since the reader has already marked the
  // document as cut.
  md_parse(utf8.constData(), MD_SIZE(utf8.size()), &parser, &reader);
  return reader.finish(cut);
}

// Relative addresses fail for want of a scheme and host, and "http:page" for want of a host.
bool isWebLink(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString withoutDirectionOverrides(QString text) {
  text.removeIf([](QChar c) { return isDirectionControl(c.unicode()); });
  return text;
}

}  // namespace dravin::markdown
