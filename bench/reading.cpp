// The reading service's heavy work: parsing a 20 MiB "v1/read" stream as it
// arrives in 16 KiB chunks (throughput, and the memory the line reader
// holds against its largest line), the text of a 300-page PDF and of a
// 2 MiB EPUB, and cutting a mebibyte of text into parts. Targets: the
// streaming parse at 100 MB/s or more, its extra memory under three times
// the largest line, the PDF under 2 s.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <malloc.h>

#include "support/Figures.h"
#include "core/reading/NdjsonReader.h"
#include "core/reading/ReadStream.h"
#include "core/reading/ReadingParts.h"
#include "platform/documents/LocalDocumentReader.h"
#include "support/BenchMain.h"
#include "support/DocumentFiles.h"

namespace {

using namespace dravin;

constexpr qsizetype kStreamBytes = 20 * 1024 * 1024;
constexpr qsizetype kChunk = 16 * 1024;

QString sentence(int i) {
  return QStringLiteral("Sentence %1 of the reading says something plain about the world, as readings do. ").arg(i);
}

// A stream of phases, sections of growing size (the largest near a
// mebibyte) and the reading.
struct Stream {
  QByteArray bytes;
  qsizetype largestLine = 0;
};

const Stream& stream() {
  static const Stream made = [] {
    Stream s;
    for (const char* phase : {"fetch", "read", "write"}) {
      s.bytes += QJsonDocument(QJsonObject{{"type", "phase"}, {"phase", phase}}).toJson(QJsonDocument::Compact) + '\n';
    }
    int n = 0;
    int paragraphs = 4;
    while (s.bytes.size() < kStreamBytes) {
      QJsonArray list;
      for (int p = 0; p < paragraphs; ++p) {
        QString text;
        for (int k = 0; k < 8; ++k) text += sentence(n++);
        list.append(text);
      }
      const QByteArray line = QJsonDocument(QJsonObject{{"type", "section"}, {"heading", "A heading"}, {"minutes", 3},
                                                        {"paragraphs", list}})
                                  .toJson(QJsonDocument::Compact) +
                              '\n';
      s.largestLine = std::max(s.largestLine, line.size());
      s.bytes += line;
      // Lines from a few kilobytes to just under a mebibyte.
      paragraphs = paragraphs >= 1000 ? 4 : paragraphs * 2;
    }
    s.bytes += R"({"type":"phase","phase":"split"})"
               "\n"
               R"({"type":"reading","title":"T","kind":"article","origin":"o","minutes":30})"
               "\n";
    return s;
  }();
  return made;
}

// The line reader and each line's JSON, as the stream arrives: the memory
// it holds beyond the stream's own bytes is its pending line and one
// line's parse.
void BM_StreamParse(benchmark::State& state) {
  const Stream& s = stream();
  // Resident memory shows what the reader holds only when malloc gives
  // back what is freed: fixed thresholds, in place of glibc's own that rise
  // after the first large block and keep freed memory resident.
  mallopt(M_MMAP_THRESHOLD, 64 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  double peakExtra = 0;
  for (auto _ : state) {
    bench::resetPeakMemory();
    const double before = bench::peakMemoryMiB();
    NdjsonReader reader;
    qsizetype lines = 0;
    for (qsizetype at = 0; at < s.bytes.size(); at += kChunk) {
      // Each chunk a buffer of its own, as the network hands them over.
      reader.feed(s.bytes.mid(at, kChunk), [&lines](QByteArrayView line) {
        const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromRawData(line.data(), line.size()));
        benchmark::DoNotOptimize(document.isObject());
        ++lines;
        return true;
      });
    }
    reader.finish([](QByteArrayView) { return true; });
    benchmark::DoNotOptimize(lines);
    peakExtra = std::max(peakExtra, bench::peakMemoryMiB() - before);
  }
  state.SetBytesProcessed(state.iterations() * s.bytes.size());
  state.counters["largest_line_MiB"] = double(s.largestLine) / (1024.0 * 1024.0);
  state.counters["extra_peak_MiB"] = peakExtra;
  state.counters["extra_over_line"] = peakExtra / (double(s.largestLine) / (1024.0 * 1024.0));
}

// The whole "v1/read" stream into the reading's values, which it keeps.
void BM_ReadStream(benchmark::State& state) {
  const Stream& s = stream();
  for (auto _ : state) {
    ReadStream read;
    for (qsizetype at = 0; at < s.bytes.size(); at += kChunk) read.feed(s.bytes.mid(at, kChunk));
    ReadingFailure failure;
    QString why;
    const std::optional<ReadReply> reply = read.finish(failure, why);
    if (!reply) state.SkipWithError(qPrintable(why));
    benchmark::DoNotOptimize(reply);
  }
  state.SetBytesProcessed(state.iterations() * s.bytes.size());
}

QTemporaryDir& folder() {
  static QTemporaryDir dir;
  return dir;
}

void BM_PdfText(benchmark::State& state) {
  const QString path = folder().filePath(QStringLiteral("book.pdf"));
  if (!QFile::exists(path)) {
    std::vector<QStringList> pages;
    int n = 0;
    for (int p = 0; p < 300; ++p) {
      QStringList lines;
      for (int l = 0; l < 40; ++l) lines << QStringLiteral("Line %1 of a long book that one reads in parts, word by word.").arg(n++);
      pages.push_back(lines);
    }
    test::writePdf(path, pages, QStringLiteral("A long book"));
  }
  const LocalDocumentReader reader;
  for (auto _ : state) {
    const DocumentResult result = reader.read(path, DocumentKind::Pdf);
    if (!result) state.SkipWithError(qPrintable(result.error().message));
    benchmark::DoNotOptimize(result);
  }
  state.counters["pages"] = 300;
}

void BM_EpubText(benchmark::State& state) {
  const QString path = folder().filePath(QStringLiteral("book.epub"));
  qsizetype xhtmlBytes = 0;
  if (!QFile::exists(path)) {
    std::vector<test::Member> members{{QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"), false},
                                      {QStringLiteral("META-INF/container.xml"), test::container()}};
    std::vector<std::tuple<QString, QString, QString, QString>> items;
    QStringList spine;
    int n = 0;
    for (int c = 0; xhtmlBytes < 2 * 1024 * 1024; ++c) {
      QString body = QStringLiteral("<h1>Chapter %1</h1>").arg(c);
      for (int p = 0; p < 60; ++p) {
        body += QStringLiteral("<p>");
        for (int k = 0; k < 4; ++k) body += sentence(n++).toHtmlEscaped() + QStringLiteral("&#8212; ");
        body += QStringLiteral("</p>");
      }
      const QByteArray chapter = test::xhtml(body);
      xhtmlBytes += chapter.size();
      const QString id = QStringLiteral("c%1").arg(c);
      members.push_back({QStringLiteral("OEBPS/%1.xhtml").arg(id), chapter});
      items.emplace_back(id, id + QStringLiteral(".xhtml"), QStringLiteral("application/xhtml+xml"), QString());
      spine << id;
    }
    members.push_back({QStringLiteral("OEBPS/content.opf"), test::package(QStringLiteral("A long book"), items, spine)});
    if (!test::writeZip(path, members)) qFatal("cannot write the EPUB");
  }
  const LocalDocumentReader reader;
  for (auto _ : state) {
    const DocumentResult result = reader.read(path, DocumentKind::Epub);
    if (!result) state.SkipWithError(qPrintable(result.error().message));
    benchmark::DoNotOptimize(result);
  }
}

void BM_SplitParts(benchmark::State& state) {
  QString text;
  for (int i = 0; text.size() < 1024 * 1024; ++i) {
    text += sentence(i);
    if (i % 6 == 5) text += QStringLiteral("\n\n");
  }
  qsizetype parts = 0;
  for (auto _ : state) {
    const QList<ReadingParts::Range> ranges = ReadingParts::split(text);
    parts = ranges.size();
    benchmark::DoNotOptimize(ranges);
  }
  state.counters["parts"] = double(parts);
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// Without spaces or paragraphs: sentences of Chinese, cut at their ends.
void BM_SplitPartsCjk(benchmark::State& state) {
  const QString sentenceText = QString(39, QChar(0x6587)) + QChar(0x3002);
  const QString text = sentenceText.repeated(512 * 1024 / sentenceText.size());
  for (auto _ : state) benchmark::DoNotOptimize(ReadingParts::split(text));
  state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

BENCHMARK(BM_StreamParse)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReadStream)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PdfText)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EpubText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SplitParts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitPartsCjk)->Unit(benchmark::kMillisecond);

}  // namespace

DRAVIN_DESKTOP_BENCHMARK_MAIN();
