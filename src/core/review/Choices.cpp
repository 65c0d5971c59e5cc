/*
 * Builds four-way questions by finding three wrong options and putting the answer among them at a
 * random index. A ChoicePool reads what is compared of its words once; meanings() and lemmas()
 * sort its entries into lists and feed them to a Picker, which drops empty and repeated texts and
 * stops at three. meanings() gives up when the glosses in the answer's script run short, while
 * lemmas() tops up from ReviewStandIns. The lists hold pointers into the pool, so the pool must
 * stay alive and unchanged until the Picker has copied its texts.
 */
#include "core/review/Choices.h"

#include <array>
#include <utility>

#include "core/notebook/Word.h"
#include "core/review/PracticeText.h"

namespace dravin {

namespace {

// Both ends belong to the range.
struct ScriptRange {
  char32_t first;
  char32_t last;
  MeaningScript script;
};

// First matching row wins; kana ends the count at once (below).
constexpr std::array<ScriptRange, 13> kScriptRanges{{
    {0xAC00, 0xD7AF, MeaningScript::Hangul},
    {0x1100, 0x11FF, MeaningScript::Hangul},
    {0x3130, 0x318F, MeaningScript::Hangul},
    {0x3040, 0x30FF, MeaningScript::Japanese},
    {0x3400, 0x4DBF, MeaningScript::Han},
    {0x4E00, 0x9FFF, MeaningScript::Han},
    {U'A', U'Z', MeaningScript::Latin},
    {U'a', U'z', MeaningScript::Latin},
    {0x00C0, 0x024F, MeaningScript::Latin},
    {0x1E00, 0x1EFF, MeaningScript::Latin},
    {0x0600, 0x06FF, MeaningScript::Arabic},
    {0x0400, 0x04FF, MeaningScript::Cyrillic},
    {0x0E00, 0x0E7F, MeaningScript::Thai},
}};
// Tried only after the table found nothing. The block overlaps no row there, so the order does not
// affect the result.
constexpr ScriptRange kDevanagari{0x0900, 0x097F, MeaningScript::Devanagari};

// The code is a lower-case base code, as list() compares it. English has to stay the first row,
// because list() takes row 0 when there is no code.
struct StandInList {
  const char* code;
  std::array<const char*, 8> words;
};

// journey, whisper, borrow, gentle, harvest, curious, bridge, promise
constexpr std::array<StandInList, 13> kStandIns{{
    {"en", {"journey", "whisper", "borrow", "gentle", "harvest", "curious", "bridge", "promise"}},
    {"fr", {"voyage", "murmurer", "emprunter", "doux", "récolte", "curieux", "pont", "promesse"}},
    {"de", {"Reise", "flüstern", "leihen", "sanft", "Ernte", "neugierig", "Brücke", "Versprechen"}},
    {"es", {"viaje", "susurrar", "prestar", "suave", "cosecha", "curioso", "puente", "promesa"}},
    {"it", {"viaggio", "sussurrare", "prestare", "dolce", "raccolto", "curioso", "ponte", "promessa"}},
    {"pt", {"viagem", "sussurrar", "emprestar", "suave", "colheita", "curioso", "ponte", "promessa"}},
    {"ru", {"путешествие", "шептать", "одолжить", "мягкий", "урожай", "любопытный", "мост", "обещание"}},
    {"uk", {"подорож", "шепотіти", "позичити", "лагідний", "урожай", "цікавий", "міст", "обіцянка"}},
    {"ko", {"여행", "속삭이다", "빌리다", "부드럽다", "수확", "호기심", "다리", "약속"}},
    {"ja", {"旅", "ささやく", "借りる", "優しい", "収穫", "好奇心", "橋", "約束"}},
    {"vi", {"chuyến đi", "thì thầm", "mượn", "dịu dàng", "thu hoạch", "tò mò", "cây cầu", "lời hứa"}},
    {"th", {"การเดินทาง", "กระซิบ", "ยืม", "อ่อนโยน", "เก็บเกี่ยว", "อยากรู้", "สะพาน", "สัญญา"}},
    {"ar", {"رحلة", "همس", "استعار", "لطيف", "حصاد", "فضولي", "جسر", "وعد"}},
}};
// Kept out of the table, which is matched by base code alone: choosing between these two needs the
// rest of the code.
constexpr std::array<const char*, 8> kSimplifiedChinese{"旅行", "低语", "借", "温柔", "收获", "好奇", "桥", "承诺"};
constexpr std::array<const char*, 8> kTraditionalChinese{"旅行", "低語", "借", "溫柔", "收穫", "好奇", "橋", "承諾"};

QStringList toList(const std::array<const char*, 8>& words) {
  QStringList out;
  for (const char* w : words) out.append(QString::fromUtf8(w));
  return out;
}

}  // namespace

MeaningScript meaningScript(const QString& text) {
  // One counter for each MeaningScript value, indexed by it, so a script added to the enum needs a
  // longer array here.
  std::array<int, 9> counts{};
  for (char32_t c : text.toUcs4()) {
    std::optional<MeaningScript> found;
    for (const auto& range : kScriptRanges) {
      if (c >= range.first && c <= range.last) {
        found = range.script;
        break;
      }
    }
    if (!found && c >= kDevanagari.first && c <= kDevanagari.last) found = kDevanagari.script;
    if (!found) continue;
    // Japanese mixes kana with Han characters, so a single kana decides: "食べる" counts one Han
    // letter, then returns at the second character.
    if (*found == MeaningScript::Japanese) return MeaningScript::Japanese;
    ++counts[size_t(*found)];
  }
  MeaningScript best = MeaningScript::Other;
  int bestCount = 0;
  for (size_t i = 0; i < counts.size(); ++i) {
    // Strictly greater, so on a tie the script declared earlier wins: two Han and two Latin
    // letters give Han. With all counts at 0 the result stays Other.
    if (counts[i] > bestCount) {
      bestCount = counts[i];
      best = MeaningScript(i);
    }
  }
  return best;
}

// Each round swaps a random item of the first i into place i - 1, where later rounds leave it.
// That makes each order equally likely. A list of one item or none draws no random number.
void shuffle(QStringList& items, QRandomGenerator& random) {
  for (qsizetype i = items.size(); i > 1; --i) {
    const qsizetype j = qsizetype(random.bounded(quint32(i)));
    items.swapItemsAt(i - 1, j);
  }
}

namespace {

// Takes options as make() does: the first three texts that are not empty
// and differ, ignoring case, from the answer and from each other.
class Picker {
 public:
  // The answer counts as seen from the start, so no wrong option can repeat it in another case.
  explicit Picker(const QString& answer) : seen_{answer.toLower()} {}

  bool full() const { return taken_.size() == 3; }
  void consider(const QString& text) {
    if (full() || text.isEmpty()) return;
    // Compared in lower case but kept as written: once "Bridge" is taken, a later "bridge" is
    // dropped.
    const QString folded = text.toLower();
    if (seen_.contains(folded)) return;
    seen_.insert(folded);
    taken_.append(text);
  }
  // The texts in a uniformly random order, drawn one at a time only until
  // three options are taken (a partial shuffle: the same order as a full one).
  void considerShuffled(std::vector<const QString*> texts, QRandomGenerator& random) {
    for (size_t i = 0; i < texts.size() && !full(); ++i) {
      // Draws from the texts not yet visited, i to the end. With five texts and i = 1, bounded(4)
      // gives 0 to 3, so j is 1 to 4. A text that consider() turns down uses up its draw, and the
      // loop goes on.
      const size_t j = i + size_t(random.bounded(quint32(texts.size() - i)));
      std::swap(texts[i], texts[j]);
      consider(*texts[i]);
    }
  }
  std::optional<Choices> finish(const QString& answer, QRandomGenerator& random) {
    if (!full()) return std::nullopt;
    // From 0 to 3, so the answer can stand before, between or after the three; inserting it at
    // this index makes the index point at it.
    const int index = int(random.bounded(4u));
    QStringList options = taken_;
    options.insert(index, answer);
    return Choices{options, index};
  }

 private:
  QSet<QString> seen_;
  QStringList taken_;
};

}  // namespace

ChoicePool::ChoicePool(const std::vector<store::Ref<Word>>& words) {
  entries_.reserve(words.size());
  for (const auto& word : words) {
    // Null references are left out here, which lets the makers dereference each entry's word
    // without a test.
    if (!word) continue;
    QString gloss = practiceDetail(*word);
    const MeaningScript script = meaningScript(gloss);
    entries_.push_back(Entry{word, std::move(gloss), script, int(textKind(word->lemma))});
  }
}

std::optional<Choices> Choices::make(const QString& answer, const QStringList& candidates, const QStringList& extra,
                                     QRandomGenerator& random) {
  Picker picker(answer);
  for (const QString& text : candidates) picker.consider(text);
  for (const QString& text : extra) picker.consider(text);
  return picker.finish(answer, random);
}

std::optional<Choices> Choices::meanings(const Word& word, const std::vector<store::Ref<Word>>& pool,
                                         QRandomGenerator& random) {
  // The temporary pool lives until this return expression is done, and the result holds its own
  // texts, so nothing points into the pool afterwards.
  return meanings(word, ChoicePool(pool), random);
}

std::optional<Choices> Choices::meanings(const Word& word, const ChoicePool& pool, QRandomGenerator& random) {
  const QString answer = practiceDetail(word);
  if (answer.isEmpty()) return std::nullopt;
  const MeaningScript script = meaningScript(answer);
  const int kind = int(textKind(word.lemma));
  // Same language, gloss in the answer's script; of the same kind first.
  std::vector<const QString*> sameKind;
  std::vector<const QString*> sameScript;
  for (const auto& entry : pool.entries()) {
    // The word itself is recognised by its address. A different record with the same gloss passes
    // here and is dropped by the Picker.
    if (&*entry.word == &word || entry.word->language != word.language || entry.script != script) continue;
    // A gloss of the same kind goes into both lists. If two are of the same kind, both are taken
    // first and the third comes from this wider list, where the Picker skips the two it has seen.
    sameScript.push_back(&entry.gloss);
    if (entry.kind == kind) sameKind.push_back(&entry.gloss);
  }
  Picker picker(answer);
  picker.considerShuffled(std::move(sameKind), random);
  picker.considerShuffled(std::move(sameScript), random);
  return picker.finish(answer, random);
}

std::optional<Choices> Choices::lemmas(const Word& word, const std::vector<store::Ref<Word>>& pool,
                                       QRandomGenerator& random) {
  return lemmas(word, ChoicePool(pool), random);
}

std::optional<Choices> Choices::lemmas(const Word& word, const ChoicePool& pool, QRandomGenerator& random) {
  const QString& answer = word.lemma;
  std::vector<const QString*> phrases;
  std::vector<const QString*> singles;
  for (const auto& entry : pool.entries()) {
    if (&*entry.word == &word || entry.word->language != word.language) continue;
    if (entry.kind == int(TextKind::Phrase)) phrases.push_back(&entry.word->lemma);
    if (entry.kind == int(TextKind::Word)) singles.push_back(&entry.word->lemma);
  }
  // Drawn before the Picker's own draws, and even when the pool alone would do, so moving this
  // line changes the question a seeded generator gives.
  const QStringList extras = ReviewStandIns::words(word, {answer.toLower()}, 4, random);
  Picker picker(answer);
  picker.considerShuffled(std::move(phrases), random);
  picker.considerShuffled(std::move(singles), random);
  for (const QString& extra : extras) picker.consider(extra);
  return picker.finish(answer, random);
}

namespace ReviewStandIns {

QStringList list(const std::optional<QString>& code) {
  if (!code) return toList(kStandIns[0].words);
  const QString base = code->section(QLatin1Char('-'), 0, 0).toLower();
  if (base == QLatin1String("zh") || base == QLatin1String("yue")) {
    return toList(code->contains(QLatin1String("Hant")) ? kTraditionalChinese : kSimplifiedChinese);
  }
  for (const auto& entry : kStandIns) {
    if (base == QLatin1String(entry.code)) return toList(entry.words);
  }
  // lemmas() then has only the pool to draw from and may return no question.
  return {};
}

QStringList words(const Word& word, const QSet<QString>& excluding, int limit, QRandomGenerator& random) {
  QStringList out;
  for (const QString& w : list(word.language)) {
    if (!excluding.contains(w.toLower())) out.append(w);
  }
  shuffle(out, random);
  // A limit below 0 counts as 0, since a list cannot be resized to a negative size.
  if (out.size() > limit) out.resize(std::max(limit, 0));
  return out;
}

}  // namespace ReviewStandIns

}  // namespace dravin
