#pragma once

#include <QString>

#include <optional>

namespace dravin {

// What kind of document a file holds.
enum class DocumentKind { Pdf, Epub, Text };

// The bounds every document is read within. A file or its text beyond
// them is refused, never cut, so a reading never silently misses its end.
struct DocumentLimits {
  qint64 maxFileBytes = qint64{200} * 1024 * 1024;
  qint64 maxTextBytes = qint64{50} * 1024 * 1024;  // the text, as UTF-8
  int maxZipMembers = 10'000;
  // A member that inflates to more than this many times its stored size is
  // taken for a ZIP bomb.
  double maxCompressionRatio = 100;
};

// Why a document gave no text; `message` is the one line the learner sees.
struct DocumentError {
  enum class Case { NotFound, TooLarge, TooMuchText, Encrypted, Damaged, Unsafe, Unsupported, NoText };
  Case kind = Case::Damaged;
  QString message;

  static DocumentError of(Case kind);
};

// The text of a document: its title (from the document, else the file's
// name) and its text, paragraphs separated by a blank line.
struct DocumentText {
  QString title;
  QString text;
};

class DocumentResult {
 public:
  // Holds no text; it exists so that a result can be declared before it is
  // assigned (a future's and QCoro::waitFor's need).
  DocumentResult() = default;
  DocumentResult(DocumentText text) : text_(std::move(text)) {}
  DocumentResult(DocumentError error) : error_(std::move(error)) {}

  explicit operator bool() const { return text_.has_value(); }
  const DocumentText& text() const { return *text_; }
  const DocumentError& error() const { return error_; }

 private:
  std::optional<DocumentText> text_;
  DocumentError error_;
};

// Reads the text of a chosen document. Safe to call from any thread, one
// document per call.
class DocumentReader {
 public:
  virtual ~DocumentReader() = default;
  virtual DocumentResult read(const QString& path, DocumentKind kind) const = 0;
};

}  // namespace dravin
