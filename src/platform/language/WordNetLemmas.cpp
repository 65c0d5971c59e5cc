#include "platform/language/WordNetLemmas.h"

#include <QFile>

#include <algorithm>
#include <array>
#include <string_view>

namespace dravin {

namespace {

constexpr std::array<const char*, 4> kClassFiles = {"noun", "verb", "adj", "adv"};

// WordNet's detachment rules: an ending and what takes its place.
struct Detachment {
  std::string_view ending;
  std::string_view replacement;
};
constexpr Detachment kNounRules[] = {{"s", ""},    {"ses", "s"},  {"xes", "x"},   {"zes", "z"},
                                     {"ches", "ch"}, {"shes", "sh"}, {"men", "man"}, {"ies", "y"}};
constexpr Detachment kVerbRules[] = {{"s", ""},  {"ies", "y"}, {"es", "e"},  {"es", ""},  {"ied", "y"},
                                     {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};

// English spells a whole "-es" after a hissing sound or an "o" ("attaches",
// "goes"); elsewhere it is "-e" with "-s" ("nodes" is no form of "nod").
bool takesWholeEs(const std::string& stem) {
  for (const char* end : {"s", "x", "z", "ch", "sh", "o"}) {
    if (stem.ends_with(end)) return true;
  }
  return false;
}

// A final consonant doubled before "-ed" and "-ing" ("dragging", "starred").
bool doubledBefore(const std::string& w, std::string_view ending) {
  if (!w.ends_with(ending) || w.size() < ending.size() + 3) return false;
  const size_t last = w.size() - ending.size() - 1;
  const char c = w[last];
  return c == w[last - 1] && std::string_view("aeiouy").find(c) == std::string_view::npos;
}
constexpr Detachment kAdjectiveRules[] = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};

constexpr size_t kLeastRuleLemma = 3;

// The word class of a sense key's synset type (1 noun, 2 verb, 3 adjective,
// 4 adverb, 5 adjective satellite); classes as in kClassFiles.
constexpr std::string_view kSenseKeyClasses = "12345";
constexpr int kSenseKeyClassOf[] = {0, 1, 2, 3, 2};

// How many times a lemma must be met for each time its form was met as a
// noun before the form counts as the lemma's rather than as a noun.
constexpr int kFormsPerNoun = 100;

// Words of their own that the rules would take for forms of another word:
// prepositions made of a verb's "-ing" form ("according" is no form of
// "accord"), and adjectives of a comparative's shape that compare nothing
// ("outer" is not "more out").
constexpr std::string_view kWordsOfTheirOwn[] = {
    "according", "barring", "concerning", "excepting", "notwithstanding", "pending", "regarding",
    "elder",     "former",  "inner",      "latter",    "lesser",          "nether",  "outer",     "upper", "utter",
    // the secure protocol, no plural of "http"
    "https",
};

// A noun in "-ics" that WordNet lists names a field or a set of things
// ("statistics", "graphics", "electronics"), not the plural of "statistic".
bool namesAField(const std::string& w) { return w.ends_with("ics"); }

// The exception lists also spell out regular forms ("getting", "stopped");
// only a change of the lemma's own letters makes a form irregular.
bool spelledOut(const std::string& form, const std::string& base) {
  return base.size() > 1 && form.starts_with(std::string_view(base).substr(0, base.size() - 1));
}

struct Candidate {
  std::string lemma;
  int taggedSenses = 0;
};

}  // namespace

WordNetLemmas::WordNetLemmas(QString folder) : folder_(std::move(folder)) {}

const WordNetLemmas::Tables& WordNetLemmas::tables() const {
  std::call_once(loaded_, [this] {
    bool any = false;
    for (int c = 0; c < ClassCount; ++c) {
      QFile index(folder_ + QStringLiteral("/index.") + QLatin1String(kClassFiles[size_t(c)]));
      if (index.open(QIODevice::ReadOnly)) {
        any = true;
        while (!index.atEnd()) {
          const QByteArray line = index.readLine();
          if (line.startsWith(' ')) continue;  // the licence at the top
          const QList<QByteArray> fields = line.trimmed().split(' ');
          // lemma pos synset_cnt p_cnt [ptr_symbol...] sense_cnt tagsense_cnt synset_offset...
          if (fields.size() < 4) continue;
          const int synsets = fields.at(2).toInt();
          const qsizetype tagged = fields.size() - synsets - 1;
          Entry entry;
          if (tagged > 0) entry.taggedSenses = fields.at(tagged).toInt();
          entry.firstSynset = std::uint32_t(fields.at(tagged + 1).toULong());
          tables_.index[c].emplace(fields.first().toStdString(), entry);
        }
      }
      QFile exceptions(folder_ + QLatin1Char('/') + QLatin1String(kClassFiles[size_t(c)]) + QStringLiteral(".exc"));
      if (exceptions.open(QIODevice::ReadOnly)) {
        while (!exceptions.atEnd()) {
          const QList<QByteArray> fields = exceptions.readLine().trimmed().split(' ');
          if (fields.size() < 2) continue;
          auto& bases = tables_.exceptions[c][fields.first().toStdString()];
          for (qsizetype i = 1; i < fields.size(); ++i) bases.push_back(fields.at(i).toStdString());
        }
      }
    }
    readTagCounts();
    tables_.read = any;
  });
  return tables_;
}

bool WordNetLemmas::available() const { return tables().read; }

void WordNetLemmas::readTagCounts() const {
  QFile counts(folder_ + QStringLiteral("/cntlist.rev"));
  if (!counts.open(QIODevice::ReadOnly)) return;
  while (!counts.atEnd()) {
    // sense_key sense_number tag_cnt, the key being lemma%ss_type:...
    const QList<QByteArray> fields = counts.readLine().trimmed().split(' ');
    if (fields.size() < 3) continue;
    const QByteArray& key = fields.at(0);
    const qsizetype percent = key.indexOf('%');
    if (percent <= 0 || percent + 1 >= key.size()) continue;
    const size_t type = kSenseKeyClasses.find(key.at(percent + 1));
    if (type == std::string_view::npos) continue;
    auto& index = tables_.index[kSenseKeyClassOf[type]];
    if (const auto entry = index.find(key.left(percent).toStdString()); entry != index.end()) {
      entry->second.timesTagged += fields.at(2).toInt();
    }
  }
}

bool WordNetLemmas::farMoreOftenAForm(const QString& form, const QString& lemma) const {
  const Tables& t = tables();
  const auto timesTagged = [&](const QString& word, int wordClass) {
    const auto entry = t.index[wordClass].find(word.toLower().toStdString());
    return entry == t.index[wordClass].end() ? 0 : entry->second.timesTagged;
  };
  // An "-ing" form is a verb's, any other (a plural) a noun's.
  const int lemmaClass = form.endsWith(QLatin1String("ing"), Qt::CaseInsensitive) ? Verb : Noun;
  return timesTagged(lemma, lemmaClass) >= kFormsPerNoun * (timesTagged(form, Noun) + 1);
}

bool WordNetLemmas::irregularVerbForm(const QString& word) const {
  const std::string w = word.toLower().toStdString();
  const auto& verbs = tables().exceptions[Verb];
  const auto exc = verbs.find(w);
  return exc != verbs.end() &&
         std::any_of(exc->second.begin(), exc->second.end(), [&](const std::string& base) { return !spelledOut(w, base); });
}

bool WordNetLemmas::writtenAsAcronym(const std::string& word, int wordClass, const Entry& entry) const {
  QFile data(folder_ + QStringLiteral("/data.") + QLatin1String(kClassFiles[size_t(wordClass)]));
  if (!data.open(QIODevice::ReadOnly) || !data.seek(entry.firstSynset)) return false;
  // offset lex_filenum ss_type w_cnt word lex_id word lex_id ...
  const QList<QByteArray> fields = data.readLine().split(' ');
  if (fields.size() < 4) return false;
  const int words = fields.at(3).toInt(nullptr, 16);
  for (int i = 0; i < words && 4 + 2 * i < fields.size(); ++i) {
    const QByteArray& written = fields.at(4 + 2 * i);
    if (written.toLower().toStdString() != word) continue;
    return written.size() > 1 && written.toUpper() == written;
  }
  return false;
}

std::optional<QString> WordNetLemmas::lemma(const QString& word) const {
  const Tables& t = tables();
  if (!t.read || word.isEmpty()) return std::nullopt;
  const std::string w = word.toLower().toStdString();
  if (w.find_first_of(" _") != std::string::npos) return std::nullopt;
  if (std::find(std::begin(kWordsOfTheirOwn), std::end(kWordsOfTheirOwn), w) != std::end(kWordsOfTheirOwn)) {
    return word.toLower();
  }

  std::vector<Candidate> irregular;
  std::vector<Candidate> regular;
  bool listed = false;          // in any class
  bool listedAsItsOwn = false;  // as a noun, verb or adverb the corpus has met
  const Entry* asNoun = nullptr;
  for (int c = 0; c < ClassCount; ++c) {
    const auto& index = t.index[c];
    if (const auto self = index.find(w); self != index.end()) {
      listed = true;
      if (c != Adjective && self->second.taggedSenses > 0) listedAsItsOwn = true;
      if (c == Noun) asNoun = &self->second;
    }
    if (const auto exc = t.exceptions[c].find(w); exc != t.exceptions[c].end()) {
      for (const std::string& base : exc->second) {
        const auto entry = index.find(base);
        if (base == w || entry == index.end()) continue;
        (spelledOut(w, base) ? regular : irregular).push_back({base, entry->second.taggedSenses});
      }
      continue;  // an exception replaces the rules for its class
    }
    const Detachment* rules = nullptr;
    size_t count = 0;
    if (c == Noun) {
      rules = kNounRules;
      count = std::size(kNounRules);
      if (w.ends_with("ss")) count = 0;  // "glass", "process" are no plurals
    } else if (c == Verb) {
      rules = kVerbRules;
      count = std::size(kVerbRules);
    } else if (c == Adjective) {
      rules = kAdjectiveRules;
      count = std::size(kAdjectiveRules);
    }
    for (size_t i = 0; i < count; ++i) {
      const Detachment& d = rules[i];
      if (!w.ends_with(d.ending) || w.size() <= d.ending.size() + 1) continue;
      std::string base = w.substr(0, w.size() - d.ending.size());
      if (c == Verb && d.ending == "es" && d.replacement.empty() && !takesWholeEs(base)) continue;
      base.append(d.replacement);
      const auto entry = index.find(base);
      // A rule never leaves fewer than three letters: "its" is no plural of "it".
      if (base != w && base.size() >= kLeastRuleLemma && entry != index.end()) {
        regular.push_back({base, entry->second.taggedSenses});
      }
    }
    if (c == Verb) {
      for (std::string_view ending : {std::string_view("ed"), std::string_view("ing")}) {
        if (!doubledBefore(w, ending)) continue;
        const std::string base = w.substr(0, w.size() - ending.size() - 1);
        if (const auto entry = index.find(base); entry != index.end()) regular.push_back({base, entry->second.taggedSenses});
      }
    }
  }

  // Of several readings one the corpus has met before one it never has
  // ("attaches" of "attach", not of the rare noun "attache"), then the one
  // that strips least ("nodes" is a node, not a nod), then the one the
  // corpus has met most often.
  const auto best = [](const std::vector<Candidate>& candidates) {
    const Candidate* chosen = &candidates.front();
    for (const Candidate& c : candidates) {
      const bool met = c.taggedSenses > 0;
      const bool chosenMet = chosen->taggedSenses > 0;
      if (met != chosenMet) {
        if (met) chosen = &c;
        continue;
      }
      if (c.lemma.size() > chosen->lemma.size() ||
          (c.lemma.size() == chosen->lemma.size() && c.taggedSenses > chosen->taggedSenses)) {
        chosen = &c;
      }
    }
    return QString::fromStdString(chosen->lemma);
  };
  if (!irregular.empty()) {
    if (listedAsItsOwn || (asNoun && writtenAsAcronym(w, Noun, *asNoun))) return word.toLower();
    return best(irregular);
  }
  if (!regular.empty()) {
    if (listedAsItsOwn || (asNoun && namesAField(w))) return word.toLower();
    const QString chosen = best(regular);
    // An adjective the corpus met more often than the verb it looks like a
    // participle of is a word of its own ("sophisticated", not a form of
    // "sophisticate"); a participle met less often gives its verb
    // ("configured", "hidden").
    if (const auto adjective = t.index[Adjective].find(w);
        w.ends_with("ed") && adjective != t.index[Adjective].end()) {
      const auto verb = t.index[Verb].find(chosen.toStdString());
      const int verbTimes = verb == t.index[Verb].end() ? 0 : verb->second.timesTagged;
      if (adjective->second.timesTagged > verbTimes) return word.toLower();
    }
    return chosen;
  }
  if (listed) return word.toLower();
  return std::nullopt;
}

}  // namespace dravin
