// The hosted backend client's work on the GUI thread around one sync page:
// building and quoting the filter of 400 lemmas (a retired-words delete),
// and decoding a page of 400 "words" rows as the backend sends them.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

#include "core/backend/BackendClient.h"
#include "core/backend/TableQuery.h"
#include "support/BenchMain.h"

namespace {

const QString kUser = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();

QStringList lemmas(int count) {
  QStringList out;
  // Words with the characters quoting must handle: commas, quotes, a
  // backslash, parentheses, spaces and letters outside ASCII.
  for (int i = 0; i < count; ++i) out << QStringLiteral("l'étoile, \"n°%1\" (x\\y)").arg(i);
  return out;
}

void BM_InFilterOf400Lemmas(benchmark::State& state) {
  const QStringList words = lemmas(400);
  qint64 bytes = 0;
  for (auto _ : state) {
    dravin::TableQuery query(QStringLiteral("words"));
    query.where(dravin::Filter::eq(QStringLiteral("user_id"), kUser))
        .where(dravin::Filter::in(QStringLiteral("lemma"), words));
    const QByteArray encoded = query.encodedFilters();
    bytes = encoded.size();
    benchmark::DoNotOptimize(encoded.data());
  }
  state.counters["query_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_InFilterOf400Lemmas)->Unit(benchmark::kMicrosecond);

// One row of "words" as the backend writes it: 42 columns, server times
// with six fractional digits.
QJsonObject wordRow(int i) {
  const QString time = QStringLiteral("2026-03-14T09:26:53.589123+00:00");
  const QJsonArray some{QStringLiteral("hacer una pregunta"), QStringLiteral("preguntar por alguien")};
  return QJsonObject{
      {"user_id", kUser}, {"lemma", QStringLiteral("pregunta %1").arg(i)}, {"pos", "n."},
      {"meaning", "a sentence worded or expressed so as to elicit information"}, {"example", "Tengo una pregunta."},
      {"example_translation", "I have a question."}, {"pronunciation", "pɾeˈɣun.ta"}, {"gender", "f"},
      {"language", "es"}, {"synonyms", QJsonArray{"cuestión", "interrogante"}}, {"word_family", some},
      {"word_family_meanings", some}, {"collocations", some}, {"collocation_meanings", some},
      {"breakdown", QJsonValue()}, {"similar_expressions", some}, {"similar_nuances", some},
      {"definition_state", "ready"}, {"image_url", QJsonValue()}, {"image_checked_at", time},
      {"import_source", QJsonValue()}, {"prior_lapses", 0}, {"enriched_at", time},
      {"added_meanings", QJsonArray{}}, {"added_pos", QJsonArray{}}, {"added_extras", QJsonArray{}},
      {"added_extra_glosses", QJsonArray{}}, {"added_extra_kinds", QJsonArray{}}, {"first_captured_at", time},
      {"last_captured_at", time}, {"review_due", time}, {"review_stability", 3.2}, {"review_fsrs_difficulty", 5.1},
      {"review_elapsed_days", 1.0}, {"review_scheduled_days", 3.0}, {"review_learning_step", 0},
      {"review_reps", 2}, {"review_lapses", 0}, {"review_state_raw", 2}, {"review_last_review", time},
      {"review_last_graded_at", time}, {"updated_at", time}};
}

void BM_DecodeAPageOf400WordRows(benchmark::State& state) {
  QJsonArray rows;
  for (int i = 0; i < 400; ++i) rows.append(wordRow(i));
  const dravin::APIReply reply{QJsonDocument(rows).toJson(QJsonDocument::Compact), 200, false};
  for (auto _ : state) {
    const auto page = dravin::BackendClient::decodeRows(reply);
    if (!page.ok() || page.value().size() != 400) state.SkipWithError("the page did not decode");
    benchmark::DoNotOptimize(page.value().size());
  }
  state.counters["page_bytes"] = static_cast<double>(reply.data.size());
}
BENCHMARK(BM_DecodeAPageOf400WordRows)->Unit(benchmark::kMicrosecond);

}  // namespace

DRAVIN_BENCHMARK_MAIN()
