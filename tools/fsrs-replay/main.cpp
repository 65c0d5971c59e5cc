// fsrs-replay: grades review histories with Dravin's FSRS-6 scheduler.
//
// Reads one JSON object a line from standard input,
//   {"reviews":[{"at":"2026-03-01T09:00:00.000Z","rating":"good"}, ...],"fuzz":false}
// starts a new card at the first review's time, grades each review in turn and
// writes one line for each line read:
//   {"cards":[{"due":..., "stability":..., "difficulty":..., "scheduled_days":...,
//              "reps":..., "lapses":..., "state":..., "last_review":...,
//              "retrievability_next":...}, ...]}
// where retrievability_next is the card's retrievability at the next review
// (null after the last one). A line it cannot use gives {"error":"<reason>"}
// and the tool goes on with the next line. "fuzz" is optional (off).

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <charconv>
#include <variant>
#include <iostream>
#include <string>
#include <vector>

#include "platform/format/InternetTime.h"
#include "platform/srs/Fsrs6.h"

namespace dravin {
namespace {

struct Review {
  EpochMs at;
  Rating rating;
};

struct Failure {
  QString reason;
};

void appendNumber(std::string& out, double value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// The time in the form the input takes; false when it has none (a UTC year
// past 9999), and nothing is appended.
bool appendTime(std::string& out, EpochMs ms) {
  const auto text = InternetTime::write(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC));
  if (!text) return false;
  out += '"';
  out += text->toStdString();
  out += '"';
  return true;
}

std::string errorLine(const QString& reason) {
  return QJsonDocument(QJsonObject{{QStringLiteral("error"), reason}}).toJson(QJsonDocument::Compact).toStdString();
}

QString reviewLabel(qsizetype index) { return QStringLiteral("review %1: ").arg(index + 1); }

// The reviews of one input line, or why the line cannot be used.
std::variant<std::vector<Review>, Failure> readReviews(const QJsonObject& line) {
  const QJsonValue reviews = line.value(QStringLiteral("reviews"));
  if (!reviews.isArray() || reviews.toArray().isEmpty()) {
    return Failure{QStringLiteral("\"reviews\" must be a non-empty array")};
  }
  std::vector<Review> out;
  const QJsonArray list = reviews.toArray();
  for (qsizetype i = 0; i < list.size(); ++i) {
    const QJsonObject review = list.at(i).toObject();
    // A time without a zone would depend on this computer's time zone.
    const auto time = InternetTime::read(review.value(QStringLiteral("at")).toString());
    if (!time) {
      return Failure{reviewLabel(i) + QStringLiteral("\"at\" must be an ISO 8601 time with a zone, in the years 1 to 9999")};
    }
    const auto rating = ratingFromName(review.value(QStringLiteral("rating")).toString().toStdString());
    if (!rating) {
      return Failure{reviewLabel(i) + QStringLiteral("\"rating\" must be again, hard, good or easy")};
    }
    out.push_back({time->toMSecsSinceEpoch(), *rating});
  }
  return out;
}

std::string replayLine(const std::string& text, const Fsrs6& plain, const Fsrs6& fuzzed) {
  QJsonParseError parseError{};
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    return errorLine(QStringLiteral("not JSON: ") + parseError.errorString());
  }
  if (!doc.isObject()) return errorLine(QStringLiteral("not a JSON object"));
  const QJsonObject line = doc.object();
  const QJsonValue fuzz = line.value(QStringLiteral("fuzz"));
  if (!fuzz.isUndefined() && !fuzz.isBool()) return errorLine(QStringLiteral("\"fuzz\" must be true or false"));
  const Fsrs6& engine = fuzz.toBool() ? fuzzed : plain;

  auto read = readReviews(line);
  if (const auto* failure = std::get_if<Failure>(&read)) return errorLine(failure->reason);
  const auto& reviews = std::get<std::vector<Review>>(read);

  std::string out = "{\"cards\":[";
  ReviewCard card = newCard(reviews.front().at);
  for (size_t i = 0; i < reviews.size(); ++i) {
    const GradeResult graded = engine.grade(card, reviews[i].at, reviews[i].rating);
    if (!graded) {
      return errorLine(reviewLabel(qsizetype(i)) + QString::fromUtf8(describe(*graded.error).data()));
    }
    card = graded.card;
    if (i > 0) out += ',';
    out += "{\"due\":";
    if (!appendTime(out, card.due)) {
      return errorLine(reviewLabel(qsizetype(i)) + QStringLiteral("the card falls due after the year 9999"));
    }
    out += ",\"stability\":";
    appendNumber(out, card.stability);
    out += ",\"difficulty\":";
    appendNumber(out, card.difficulty);
    out += ",\"scheduled_days\":";
    appendNumber(out, card.scheduledDays);
    out += ",\"reps\":" + std::to_string(card.reps);
    out += ",\"lapses\":" + std::to_string(card.lapses);
    out += ",\"state\":" + std::to_string(raw(card.state));
    out += ",\"last_review\":";
    if (card.lastReview) {
      // Within the years of the input: it is one of its times.
      appendTime(out, *card.lastReview);
    } else {
      out += "null";
    }
    out += ",\"retrievability_next\":";
    if (i + 1 < reviews.size()) {
      appendNumber(out, engine.retrievability(card, reviews[i + 1].at));
    } else {
      out += "null";
    }
    out += '}';
  }
  out += "]}";
  return out;
}

}  // namespace
}  // namespace dravin

int main() {
  using namespace dravin;
  SchedulerParameters parameters;
  parameters.enableFuzz = false;
  const auto plain = Fsrs6::create(parameters);
  parameters.enableFuzz = true;
  const auto fuzzed = Fsrs6::create(parameters);

  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::cout << replayLine(line, *plain, *fuzzed) << '\n' << std::flush;
  }
  return 0;
}
