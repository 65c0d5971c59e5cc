#include "platform/language/HunspellLemmaTagger.h"

#include <QHash>

#include <hunspell/hunspell.hxx>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/language/IrregularForms.h"

namespace dravin {

namespace {

// One reading of a word by Hunspell: the stem it reached, and whether it got
// there by an affix rule (an "fl:" field) or found the word as it stands.
struct Analysis {
  std::string stem;
  bool byAffix = false;
  std::string flags;  // of the affix rules taken
  bool byPrefix = false;  // a prefix morpheme stands before the stem
  bool verb = false;  // the French dictionary's verb classes ("po:v1_it_q__a")
};

Analysis parse(const std::string& analysis) {
  Analysis out;
  size_t i = 0;
  while (i < analysis.size()) {
    while (i < analysis.size() && analysis[i] == ' ') ++i;
    size_t end = analysis.find(' ', i);
    if (end == std::string::npos) end = analysis.size();
    const std::string_view field(analysis.data() + i, end - i);
    // Hunspell writes a prefix it removed before the stem, as the prefix
    // itself or as its rule's flag ("re st:built", "fl:K st:gram").
    if (out.stem.empty() && !field.empty() && (field.find(':') == std::string_view::npos || field.starts_with("fl:"))) {
      out.byPrefix = true;
    }
    if (field.starts_with("po:v") && field.size() > 4 && field[4] >= '0' && field[4] <= '9') out.verb = true;
    if (field.starts_with("st:") && out.stem.empty()) out.stem = std::string(field.substr(3));
    if (field.starts_with("fl:")) {
      out.byAffix = true;
      out.flags.append(field.substr(3));
    }
    i = end;
  }
  return out;
}

bool startsUpper(const QString& s) { return !s.isEmpty() && s.at(0).isUpper(); }

QString baseCode(const QString& language) {
  const qsizetype dash = language.indexOf(QLatin1Char('-'));
  return (dash < 0 ? language : language.left(dash)).toLower();
}

// A word's letters without their accents, so that an umlaut or accent a
// form adds ("Häuser" of "Haus") is no change of beginning.
QString withoutAccents(const QString& text) {
  QString out;
  for (QChar c : text.normalized(QString::NormalizationForm_D)) {
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  }
  return out;
}

// Whether a stem keeps the word's beginning: its first two letters (all of
// a shorter stem), accents aside, open the word. A stem that drops a
// beginning is a prefix reading ("rebuilt" as "built", "verwendeten" as
// "wenden"), and prefixes make new words, not forms of the stem.
bool keepsBeginning(const QString& folded, const QString& stem) {
  return withoutAccents(folded).startsWith(withoutAccents(stem.toCaseFolded().left(2)));
}

// After WordNet, English words go to the en_US dictionary, whose affix rules
// also derive new words ("interactively" from "interactive", "per" as "p"
// with "-er"): only its inflecting rules are taken there, the plural and
// possessive "-s" (S, M), "-ed" (D), "-ing" (G) and "-est" (T), and only to
// a stem of three letters or more ("its" is no form of "it").
constexpr std::string_view kEnglishInflectingFlags = "SMDGT";
constexpr qsizetype kEnglishLeastStem = 3;

// The en_US dictionary gives the possessive "'s" (its flag M) and the plural
// "-s" (S) to nouns only, by their own entries: an "-ing" or plural form
// whose entry takes one of them is a noun of its own ("mapping", "listing",
// "media"), not only a form of its verb or singular.
constexpr std::string_view kEnglishNonNounEndings[] = {"ed", "er", "est"};

bool mayBeANounOfItsOwn(const QString& word) {
  return std::none_of(std::begin(kEnglishNonNounEndings), std::end(kEnglishNonNounEndings), [&](std::string_view e) {
    return word.endsWith(QLatin1String(e.data(), qsizetype(e.size())), Qt::CaseInsensitive);
  });
}

struct NounEnding {
  std::string_view ending;
  char flag;
};
constexpr NounEnding kEnglishNounEndings[] = {{"'s", 'M'}, {"s", 'S'}};

bool inflects(const Analysis& reading, const QString& stem, const QString& base) {
  if (base != QLatin1String("en") || !reading.byAffix) return true;
  if (stem.size() < kEnglishLeastStem) return false;
  return std::all_of(reading.flags.begin(), reading.flags.end(),
                     [](char f) { return kEnglishInflectingFlags.find(f) != std::string_view::npos; });
}

// Spelling dictionaries' affix rules also derive new words from a stem. The
// es_ES ones: nouns in "-ción", "-dura", "-aje", "-miento", "-ión",
// "-idad", "-ía", "-ez", "-ismo", "-cia", adjectives in "-ble",
// diminutives and augmentatives ("casilla" from "casa"); its other rules
// inflect (plural, gender, conjugation, clitics). The de_DE ones: "-bar",
// "-ung", "-tlich" and "-chen". A lemma keeps its word's class, so a
// reading through one of these rules is no lemma ("aplicación" is not a
// form of "aplicar", nor "Einstellungen" of "einstellen").
struct DerivingFlags {
  std::string_view language;
  std::string_view flags;
};
constexpr DerivingFlags kDerivingFlags[] = {{"es", "ABCFHJKLMNOPQTU"}, {"de", "BJLM"}};

bool derives(const Analysis& reading, const QString& base) {
  for (const DerivingFlags& d : kDerivingFlags) {
    if (base != QLatin1String(d.language.data(), qsizetype(d.language.size()))) continue;
    return std::any_of(reading.flags.begin(), reading.flags.end(),
                       [&](char f) { return d.flags.find(f) != std::string_view::npos; });
  }
  return false;
}

// The es_ES dictionary's plural rule.
constexpr char kSpanishPluralFlag = 'S';

// Of several readings, a Spanish plural noun ("acciones" as "acción", not
// "accionar"), or a French noun or adjective ("active" as "actif", not
// "activer"): where one spelling is both, the verb form is the rarer.
bool preferred(const Analysis& reading, const QString& base) {
  if (base == QLatin1String("fr")) return !reading.verb;
  return base == QLatin1String("es") && reading.flags == std::string(1, kSpanishPluralFlag);
}

// The es_ES plural endings and the singular endings they replace, longest
// first ("aplicaciones" of "aplicación", "luces" of "luz").
struct PluralEnding {
  std::string_view plural;
  std::string_view singular;
};
constexpr PluralEnding kSpanishPluralEndings[] = {
    {"ones", "ón"}, {"anes", "án"}, {"enes", "én"}, {"ines", "ín"}, {"unes", "ún"},
    {"ces", "z"},   {"es", ""},     {"s", ""},
};

QString fromUtf8(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The singular of a plural the dictionary derives ("aplicaciones" read as
// "aplicar" by the rules for "-ción" and the plural): the word with its
// plural ending undone, when the dictionary reads that by the same stem and
// rules without the plural.
std::optional<QString> derivedSingular(SpellingDictionaries::Dictionary& dictionary, const QString& folded,
                                       const Analysis& plural) {
  if (!plural.flags.ends_with(kSpanishPluralFlag)) return std::nullopt;
  const std::string singularFlags = plural.flags.substr(0, plural.flags.size() - 1);
  for (const PluralEnding& e : kSpanishPluralEndings) {
    const QString ending = fromUtf8(e.plural);
    if (!folded.endsWith(ending)) continue;
    const QString singular = folded.chopped(ending.size()) + fromUtf8(e.singular);
    for (const std::string& a : dictionary.analyses(singular)) {
      const Analysis r = parse(a);
      if (!r.byPrefix && r.stem == plural.stem && r.flags == singularFlags) return singular;
    }
  }
  return std::nullopt;
}

// The languages whose lemmas we have measured on real text; other
// dictionaries serve language detection only.
constexpr std::string_view kLemmaLanguages[] = {"en", "de", "es", "fr"};

bool hasMeasuredLemmas(const QString& language) {
  const QByteArray base = baseCode(language).toLatin1();
  for (std::string_view l : kLemmaLanguages) {
    if (l == std::string_view(base.constData(), size_t(base.size()))) return true;
  }
  return false;
}


// The longest elided word before a French apostrophe ("qu'", "d'").
constexpr qsizetype kLongestElision = 2;

// Apertium's word classes that inflect: nouns, adjectives and verbs. Every
// other class (articles, pronouns, prepositions, conjunctions, adverbs,
// numerals, interjections, names) keeps its form.
enum class Inflecting { Noun, Adjective, Verb, None };

Inflecting inflectingClass(const ApertiumAnalyser::Reading& r) {
  const QString first = r.tags.value(0);
  if (first == QLatin1String("n")) return Inflecting::Noun;
  if (first == QLatin1String("adj")) return Inflecting::Adjective;
  if (first.startsWith(QLatin1String("vb"))) return Inflecting::Verb;
  return Inflecting::None;
}

// The masculine singular of a participle or adjective form the analyser
// tags feminine or plural ("basadas", "lancée", "survenues"): its gender and
// number endings undone.
QString masculineSingular(const QString& form, const QStringList& tags, const QString& base) {
  const bool plural = tags.contains(QLatin1String("pl"));
  const bool feminine = tags.contains(QLatin1String("f"));
  QString out = form.toLower();
  if (base == QLatin1String("es")) {
    if (plural && out.endsWith(QLatin1Char('s'))) out.chop(1);
    if (out.endsWith(QLatin1Char('a')) && feminine) out.back() = QLatin1Char('o');
    return out;
  }
  if (plural && (out.endsWith(QLatin1Char('s')) || out.endsWith(QLatin1Char('x')))) out.chop(1);
  if (feminine && out.endsWith(QLatin1Char('e'))) out.chop(1);
  return out;
}

// German strong and irregular verbs: the infinitive, the third person
// singular present where its vowel changes, the past (first and third
// person singular) and the participle. Forms of verbs made from these with
// a prefix ("enthält", "aufgehalten", "verstand") are found by their end.
struct StrongVerb {
  std::string_view infinitive;
  std::string_view present;  // empty when regular
  std::string_view past;
  std::string_view participle;
};
constexpr StrongVerb kGermanStrongVerbs[] = {
    {"befehlen", "befiehlt", "befahl", "befohlen"}, {"beginnen", "", "begann", "begonnen"},
    {"beißen", "", "biss", "gebissen"},           {"bergen", "birgt", "barg", "geborgen"},
    {"biegen", "", "bog", "gebogen"},             {"bieten", "", "bot", "geboten"},
    {"binden", "", "band", "gebunden"},           {"bitten", "", "bat", "gebeten"},
    {"blasen", "bläst", "blies", "geblasen"},     {"bleiben", "", "blieb", "geblieben"},
    {"braten", "brät", "briet", "gebraten"},      {"brechen", "bricht", "brach", "gebrochen"},
    {"brennen", "", "brannte", "gebrannt"},       {"bringen", "", "brachte", "gebracht"},
    {"denken", "", "dachte", "gedacht"},          {"dringen", "", "drang", "gedrungen"},
    {"dürfen", "darf", "durfte", "gedurft"},      {"empfehlen", "empfiehlt", "empfahl", "empfohlen"},
    {"essen", "isst", "aß", "gegessen"},          {"fahren", "fährt", "fuhr", "gefahren"},
    {"fallen", "fällt", "fiel", "gefallen"},      {"fangen", "fängt", "fing", "gefangen"},
    {"finden", "", "fand", "gefunden"},           {"fliegen", "", "flog", "geflogen"},
    {"fliehen", "", "floh", "geflohen"},          {"fließen", "", "floss", "geflossen"},
    {"fressen", "frisst", "fraß", "gefressen"},   {"frieren", "", "fror", "gefroren"},
    {"geben", "gibt", "gab", "gegeben"},          {"gehen", "", "ging", "gegangen"},
    {"gelingen", "", "gelang", "gelungen"},       {"gelten", "gilt", "galt", "gegolten"},
    {"genießen", "", "genoss", "genossen"},       {"geschehen", "geschieht", "geschah", "geschehen"},
    {"gewinnen", "", "gewann", "gewonnen"},       {"gießen", "", "goss", "gegossen"},
    {"gleichen", "", "glich", "geglichen"},       {"gleiten", "", "glitt", "geglitten"},
    {"graben", "gräbt", "grub", "gegraben"},      {"greifen", "", "griff", "gegriffen"},
    {"haben", "hat", "hatte", "gehabt"},          {"halten", "hält", "hielt", "gehalten"},
    {"hängen", "", "hing", "gehangen"},           {"heben", "", "hob", "gehoben"},
    {"heißen", "", "hieß", "geheißen"},           {"helfen", "hilft", "half", "geholfen"},
    {"kennen", "", "kannte", "gekannt"},          {"klingen", "", "klang", "geklungen"},
    {"kommen", "", "kam", "gekommen"},            {"können", "kann", "konnte", "gekonnt"},
    {"kriechen", "", "kroch", "gekrochen"},       {"laden", "lädt", "lud", "geladen"},
    {"lassen", "lässt", "ließ", "gelassen"},      {"laufen", "läuft", "lief", "gelaufen"},
    {"leiden", "", "litt", "gelitten"},           {"leihen", "", "lieh", "geliehen"},
    {"lesen", "liest", "las", "gelesen"},         {"liegen", "", "lag", "gelegen"},
    {"lügen", "", "log", "gelogen"},              {"meiden", "", "mied", "gemieden"},
    {"messen", "misst", "maß", "gemessen"},       {"mögen", "mag", "mochte", "gemocht"},
    {"müssen", "muss", "musste", "gemusst"},      {"nehmen", "nimmt", "nahm", "genommen"},
    {"nennen", "", "nannte", "genannt"},          {"pfeifen", "", "pfiff", "gepfiffen"},
    {"raten", "rät", "riet", "geraten"},          {"reiben", "", "rieb", "gerieben"},
    {"reißen", "", "riss", "gerissen"},           {"reiten", "", "ritt", "geritten"},
    {"rennen", "", "rannte", "gerannt"},          {"riechen", "", "roch", "gerochen"},
    {"rufen", "", "rief", "gerufen"},             {"scheiden", "", "schied", "geschieden"},
    {"scheinen", "", "schien", "geschienen"},     {"schieben", "", "schob", "geschoben"},
    {"schießen", "", "schoss", "geschossen"},     {"schlafen", "schläft", "schlief", "geschlafen"},
    {"schlagen", "schlägt", "schlug", "geschlagen"}, {"schleichen", "", "schlich", "geschlichen"},
    {"schließen", "", "schloss", "geschlossen"},  {"schmelzen", "schmilzt", "schmolz", "geschmolzen"},
    {"schneiden", "", "schnitt", "geschnitten"},  {"schreiben", "", "schrieb", "geschrieben"},
    {"schreien", "", "schrie", "geschrien"},      {"schweigen", "", "schwieg", "geschwiegen"},
    {"schwimmen", "", "schwamm", "geschwommen"},  {"sehen", "sieht", "sah", "gesehen"},
    {"singen", "", "sang", "gesungen"},           {"sinken", "", "sank", "gesunken"},
    {"sitzen", "", "saß", "gesessen"},            {"sollen", "soll", "sollte", "gesollt"},
    {"sprechen", "spricht", "sprach", "gesprochen"}, {"springen", "", "sprang", "gesprungen"},
    {"stechen", "sticht", "stach", "gestochen"},  {"stehen", "", "stand", "gestanden"},
    {"stehlen", "stiehlt", "stahl", "gestohlen"}, {"steigen", "", "stieg", "gestiegen"},
    {"sterben", "stirbt", "starb", "gestorben"},  {"stoßen", "stößt", "stieß", "gestoßen"},
    {"streichen", "", "strich", "gestrichen"},    {"streiten", "", "stritt", "gestritten"},
    {"tragen", "trägt", "trug", "getragen"},      {"treffen", "trifft", "traf", "getroffen"},
    {"treiben", "", "trieb", "getrieben"},        {"treten", "tritt", "trat", "getreten"},
    {"trinken", "", "trank", "getrunken"},        {"tun", "tut", "tat", "getan"},
    {"verderben", "verdirbt", "verdarb", "verdorben"}, {"vergessen", "vergisst", "vergaß", "vergessen"},
    {"verlieren", "", "verlor", "verloren"},      {"wachsen", "wächst", "wuchs", "gewachsen"},
    {"waschen", "wäscht", "wusch", "gewaschen"},  {"weichen", "", "wich", "gewichen"},
    {"weisen", "", "wies", "gewiesen"},           {"werben", "wirbt", "warb", "geworben"},
    {"werden", "wird", "wurde", "geworden"},      {"werfen", "wirft", "warf", "geworfen"},
    {"wiegen", "", "wog", "gewogen"},             {"wissen", "weiß", "wusste", "gewusst"},
    {"wollen", "will", "wollte", "gewollt"},      {"ziehen", "", "zog", "gezogen"},
    {"zwingen", "", "zwang", "gezwungen"},
};

// German's inseparable prefixes, whose verbs' participles take no "ge-"
// ("verstanden", "enthalten").
constexpr std::string_view kInseparablePrefixes[] = {"be", "emp", "ent", "er", "ge", "miss", "ver", "zer", "hinter",
                                                     "über", "unter", "wider"};

QString fromView(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// The forms of a strong verb that the dictionary lists without their lemma.
QStringList strongForms(const StrongVerb& v) {
  QStringList forms;
  const QString infinitive = fromView(v.infinitive);
  const QString stem = infinitive.endsWith(QLatin1String("en")) ? infinitive.chopped(2) : infinitive.chopped(1);
  const bool dentalStem = stem.endsWith(QLatin1Char('t')) || stem.endsWith(QLatin1Char('d'));
  const auto sibilant = [](const QString& f) {
    return f.endsWith(QLatin1Char('s')) || f.endsWith(QChar(0xDF)) || f.endsWith(QLatin1Char('z')) ||
           f.endsWith(QLatin1String("st"));
  };
  if (!v.present.empty()) {
    const QString third = fromView(v.present);
    forms << third;
    if (!third.endsWith(QLatin1Char('t'))) {  // a modal's "kann", "muss", "weiß"
      forms << third + (sibilant(third) ? QStringLiteral("t") : QStringLiteral("st"));
    } else if (third.endsWith(QLatin1String("st")) || third.endsWith(QLatin1String("zt")) ||
               third.endsWith(QStringLiteral("ßt"))) {
      // "liest", "isst", "schmilzt": the second person is the same
    } else if (third.endsWith(QLatin1String("dt"))) {
      forms << third.chopped(1) + QStringLiteral("st");  // "lädst"
    } else if (dentalStem) {
      forms << third + QStringLiteral("st");  // "hältst", "trittst"
    } else {
      forms << third.chopped(1) + QStringLiteral("st");  // "brichst", "fährst"
    }
  }
  const QString past = fromView(v.past);
  if (past.endsWith(QLatin1Char('e'))) {  // "brachte", "wurde"
    forms << past << past + QStringLiteral("n") << past + QStringLiteral("st") << past + QStringLiteral("t");
  } else {
    const bool dental = past.endsWith(QLatin1Char('t')) || past.endsWith(QLatin1Char('d'));
    forms << past << past + QStringLiteral("en") << past + (dental ? QStringLiteral("est") : QStringLiteral("st"))
          << past + (dental ? QStringLiteral("et") : QStringLiteral("t"));
  }
  const QString participle = fromView(v.participle);
  for (const char* ending : {"", "e", "en", "em", "er", "es"}) forms << participle + QLatin1String(ending);
  return forms;
}

// Every form of the strong verbs, by its last two letters, made once: a
// word's candidates are the forms it ends with.
struct StrongForm {
  QString form;
  QString infinitive;
  bool inseparable = false;  // a participle without "ge-": only after an inseparable prefix
  bool participle = false;
};

std::vector<StrongForm> strongFormsByEnd(const QString& word) {
  static const QHash<QString, std::vector<StrongForm>> byEnd = [] {
    QHash<QString, std::vector<StrongForm>> table;
    for (const StrongVerb& v : kGermanStrongVerbs) {
      const QString infinitive = fromView(v.infinitive);
      const QString participle = fromView(v.participle);
      std::vector<StrongForm> forms;
      for (const QString& form : strongForms(v)) forms.push_back({form, infinitive, false, form.startsWith(participle)});
      if (participle.startsWith(QLatin1String("ge"))) {
        for (const char* ending : {"", "e", "en", "em", "er", "es"}) {
          forms.push_back({participle.mid(2) + QLatin1String(ending), infinitive, true, true});
        }
      }
      for (StrongForm& f : forms) table[f.form.right(2)].push_back(std::move(f));
    }
    return table;
  }();
  std::vector<StrongForm> out;
  for (const StrongForm& f : byEnd.value(word.right(2))) {
    if (word.endsWith(f.form)) out.push_back(f);
  }
  return out;
}

// The German adjective endings a participle takes when it qualifies a noun
// ("gespeicherten", "installierte").
constexpr std::string_view kGermanAdjectiveEndings[] = {"en", "em", "er", "es", "e"};

// German separable prefixes, which stand before a participle's "ge-"
// ("angezeigt", "aufgerufen").
constexpr std::string_view kSeparablePrefixes[] = {
    "ab",   "an",  "auf", "aus", "bei",  "dar",   "ein",   "fest",   "frei",    "her",  "hin",  "los",
    "mit",  "nach", "vor", "weg", "zu",  "zurück", "zusammen", "durch", "um",   "wieder", "weiter", "hoch",
    "heraus", "herunter", "hinzu", "voran", "vorbei", "bereit", "fort", "hinaus", "herein", "hinein"};

}  // namespace

HunspellLemmaTagger::HunspellLemmaTagger(const SpellingDictionaries& dictionaries, const WordNetLemmas& english,
                                         const ApertiumAnalysers& analysers)
    : dictionaries_(dictionaries), english_(english), analysers_(analysers) {}

HunspellLemmaTagger::~HunspellLemmaTagger() = default;

std::optional<QString> HunspellLemmaTagger::dictionaryPath(const QString& language) const {
  const auto dictionary = dictionaries_.forLanguage(language);
  if (!dictionary) return std::nullopt;
  return dictionary->path;
}

bool HunspellLemmaTagger::offersLemmas(const QString& language) const {
  return hasMeasuredLemmas(language) && dictionaries_.forLanguage(language) != nullptr;
}

std::optional<QString> HunspellLemmaTagger::lemma(const QString& word, const QString& language) const {
  if (word.isEmpty() || !offersLemmas(language)) return std::nullopt;
  // One apostrophe for every way of writing it ("d’un" is "d'un").
  QString written = word;
  for (QChar& c : written) {
    if (c == QChar(0x2019) || c == QChar(0x02BC)) c = QLatin1Char('\'');
  }
  const std::optional<QString> lemma = lemmaOfWord(written, language);
  if (!lemma || lemma->compare(written, Qt::CaseInsensitive) == 0) return lemma;
  // A word of the dictionary never gets a lemma that is none ("elija" is no
  // form of an "elijar"); a word it does not know may ("canonicalized").
  if (!accepts(*lemma, language) && accepts(written, language)) return std::nullopt;
  return lemma;
}

bool HunspellLemmaTagger::accepts(const QString& word, const QString& language) const {
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(language);
  if (!dictionary || !dictionary->ready()) return true;  // nothing known against it
  if (dictionary->accepts(word)) return true;
  // German nouns are listed with their capital; the key is in lower case.
  const QString capital = word.left(1).toUpper() + word.mid(1);
  return capital != word && dictionary->accepts(capital);
}

std::optional<QString> HunspellLemmaTagger::lemmaOfWord(const QString& word, const QString& language) const {
  const QString base = baseCode(language);
  if (base == QLatin1String("fr")) {
    // An elided article, pronoun or conjunction before its word ("d'un",
    // "l'option", "qu'il"): the word after the apostrophe is the one meant.
    const qsizetype apostrophe = word.indexOf(QLatin1Char('\''));
    if (apostrophe > 0 && apostrophe <= kLongestElision && apostrophe + 1 < word.size()) {
      return lemmaOfWord(word.mid(apostrophe + 1), language);
    }
  }
  if (auto irregular = IrregularForms::lemma(base, word)) return irregular;
  if (base == QLatin1String("es") || base == QLatin1String("fr")) {
    if (auto analysed = analysedLemma(word, base)) return analysed;
  }
  if (base == QLatin1String("de")) {
    if (auto verb = germanVerbLemma(word)) return verb;
    if (auto adjective = germanComparative(word)) return adjective;
  }
  if (base == QLatin1String("en")) {
    if (auto lemma = english_.lemma(word)) {
      // WordNet decides alone for pasts, participles and comparatives, and
      // for forms of a lemma its corpus met far more often than their noun:
      // "fed", "intended", "latest" and "taking" are listed as nouns too, but
      // are forms of "feed", "intend", "late" and "take" far more often.
      if (*lemma != word.toLower() && mayBeANounOfItsOwn(word) && !english_.irregularVerbForm(word) &&
          !english_.farMoreOftenAForm(word, *lemma) && listedAsNoun(word, language)) {
        return word.toLower();
      }
      return lemma;
    }
    if (auto plural = englishFormOfAnUnknownWord(word, language)) return plural;
  }
  return spellingLemma(word, language);
}

std::optional<QString> HunspellLemmaTagger::analysedLemma(const QString& word, const QString& base) const {
  const ApertiumAnalyser* analyser = analysers_.forLanguage(base);
  if (analyser == nullptr) return std::nullopt;
  const std::optional<std::vector<ApertiumAnalyser::Reading>> readings = analyser->readings(word);
  if (!readings || readings->empty()) return std::nullopt;
  const QString lower = word.toLower();
  // A function word or a name keeps its form, as does a form that is a
  // lemma of its own: "la" is no form of "el" for a learner, "mesa" no
  // form of "mesar".
  for (const ApertiumAnalyser::Reading& r : *readings) {
    if (inflectingClass(r) == Inflecting::None) return lower;
    if (r.lemma.toLower() == lower && !r.joined) return lower;
  }
  // Then the auxiliaries and modals, their participles too ("sido": "ser",
  // "pu": "pouvoir").
  for (const ApertiumAnalyser::Reading& r : *readings) {
    const QString first = r.tags.value(0);
    if (first == QLatin1String("vbser") || first == QLatin1String("vbhaver") || first == QLatin1String("vbmod")) {
      return r.lemma.toLower();
    }
  }
  // Then a noun, an adjective, a verb form.
  for (const Inflecting wanted : {Inflecting::Noun, Inflecting::Adjective, Inflecting::Verb}) {
    for (const ApertiumAnalyser::Reading& r : *readings) {
      if (inflectingClass(r) != wanted) continue;
      const bool participle = wanted == Inflecting::Verb && r.tags.contains(QLatin1String("pp")) && !r.joined;
      if (wanted == Inflecting::Adjective || participle) {
        // Adjectives and participles are filed under their masculine singular.
        const QString masculine = wanted == Inflecting::Adjective ? r.lemma.toLower() : masculineSingular(word, r.tags, base);
        if (accepts(masculine, base)) return masculine;
      }
      return r.lemma.toLower();
    }
  }
  return std::nullopt;
}

std::optional<QString> HunspellLemmaTagger::germanVerbLemma(const QString& word) const {
  const QString lower = word.toLower();
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(QStringLiteral("de"));
  // A noun's form ("Verband", "Angebot") is no verb's: the dictionary
  // accepts it only with its capital.
  if (lower.size() < 3 || !dictionary || !dictionary->ready() || !dictionary->accepts(lower)) return std::nullopt;
  const auto listedVerb = [&](const QString& infinitive) { return dictionary->accepts(infinitive); };
  // A separable verb's infinitive with "zu" ("anzugeben": "angeben").
  for (std::string_view s : kSeparablePrefixes) {
    const QString prefix = fromView(s) + QStringLiteral("zu");
    if (lower.startsWith(prefix) && lower.endsWith(QLatin1Char('n')) && lower.size() > prefix.size() + 3) {
      const QString infinitive = fromView(s) + lower.mid(prefix.size());
      if (listedVerb(infinitive)) return infinitive;
    }
  }
  // A strong verb's form, with or without a prefix: the longest form found
  // at the word's end whose prefix makes a verb the dictionary lists. A
  // participle without its "ge-" is one only after an inseparable prefix
  // ("verstanden", "bekommen").
  std::optional<QString> found;
  qsizetype longest = 0;
  for (const StrongForm& f : strongFormsByEnd(lower)) {
    if (f.form.size() <= longest) continue;
    const QString prefix = lower.chopped(f.form.size());
    if (f.inseparable && std::none_of(std::begin(kInseparablePrefixes), std::end(kInseparablePrefixes),
                                      [&](std::string_view p) { return prefix.endsWith(fromView(p)); })) {
      continue;
    }
    // A participle that compares is an adjective of its own ("bekannt",
    // "gelegen"), as its superlative shows.
    if (f.participle &&
        (dictionary->accepts(lower + QStringLiteral("ste")) || dictionary->accepts(lower + QStringLiteral("este")))) {
      continue;
    }
    const QString candidate = prefix + f.infinitive;
    if (prefix.isEmpty() || (prefix.size() >= 2 && listedVerb(candidate))) {
      found = candidate;
      longest = f.form.size();
    }
  }
  if (found) return found;

  // A weak verb's participle with "ge-" ("gespeichert", "angezeigt",
  // "geöffneten"), unless it is an adjective of its own, as its
  // superlative shows ("gerecht", "bekannt").
  QString participle = lower;
  for (std::string_view e : kGermanAdjectiveEndings) {
    const QString ending = fromView(e);
    if (participle.endsWith(QLatin1Char('t') + ending) && listedVerb(participle.chopped(ending.size()))) {
      participle.chop(ending.size());
      break;
    }
  }
  if (!participle.endsWith(QLatin1Char('t'))) return std::nullopt;
  if (dictionary->accepts(participle + QStringLiteral("este"))) return std::nullopt;
  for (qsizetype p = 0; p <= 1; ++p) {
    QString prefix;
    QString rest = participle;
    if (p == 1) {
      const auto separable = std::find_if(std::begin(kSeparablePrefixes), std::end(kSeparablePrefixes),
                                          [&](std::string_view s) { return participle.startsWith(fromView(s) + QStringLiteral("ge")); });
      if (separable == std::end(kSeparablePrefixes)) break;
      prefix = fromView(*separable);
      rest = participle.mid(prefix.size());
    }
    if (!rest.startsWith(QLatin1String("ge")) || rest.size() < 6) continue;
    QString stem = rest.mid(2).chopped(1);  // "speicher", "öffne"
    if (stem.endsWith(QLatin1Char('e'))) stem.chop(1);
    const bool lOrR = stem.endsWith(QLatin1String("el")) || stem.endsWith(QLatin1String("er"));
    const QString candidate = prefix + stem + (lOrR ? QStringLiteral("n") : QStringLiteral("en"));
    if (listedVerb(candidate)) return candidate;
  }
  return std::nullopt;
}

std::optional<QString> HunspellLemmaTagger::germanComparative(const QString& word) const {
  const QString lower = word.toLower();
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(QStringLiteral("de"));
  if (!dictionary || !dictionary->ready() || !dictionary->accepts(lower)) return std::nullopt;
  QString comparative = lower;
  for (const char* ending : {"en", "em", "es", "e"}) {
    if (comparative.endsWith(QLatin1String("er") + QLatin1String(ending))) {
      comparative.chop(qsizetype(std::strlen(ending)));
      break;
    }
  }
  if (!comparative.endsWith(QLatin1String("er")) || comparative.size() < 5) return std::nullopt;
  const QString stem = comparative.chopped(2);
  // Only an adjective that compares has a comparative: its superlative
  // shows it ("kürzeste"; "aber" is no comparative of "ab").
  if (!dictionary->accepts(stem + QStringLiteral("ste")) && !dictionary->accepts(stem + QStringLiteral("este"))) {
    return std::nullopt;
  }
  // The comparative's umlaut is no part of the adjective ("kürzer": "kurz").
  QString plain = stem;
  for (QChar& c : plain) {
    if (c == QChar(0xE4)) c = QLatin1Char('a');
    else if (c == QChar(0xF6)) c = QLatin1Char('o');
    else if (c == QChar(0xFC)) c = QLatin1Char('u');
  }
  if (plain != stem && dictionary->accepts(plain)) return plain;
  if (dictionary->accepts(stem)) return stem;
  return std::nullopt;
}

std::optional<QString> HunspellLemmaTagger::englishFormOfAnUnknownWord(const QString& word,
                                                                       const QString& language) const {
  // A plural of a word neither WordNet nor the dictionary knows, ending as
  // English nouns of agents and things do ("delimiters", "installers").
  static constexpr std::string_view kNounEndings[] = {"er", "or", "ion", "ment", "ist", "ant", "ent", "ure", "ance", "ence"};
  const QString lower = word.toLower();
  // The past and participle of such a verb ("canonicalized").
  for (const char* ending : {"ized", "ised"}) {
    if (lower.endsWith(QLatin1String(ending)) && lower.size() > 6 && !accepts(lower, language)) return lower.chopped(1);
  }
  if (!lower.endsWith(QLatin1Char('s')) || lower.endsWith(QLatin1String("ss"))) return std::nullopt;
  const QString singular = lower.chopped(1);
  if (singular.size() < 4) return std::nullopt;
  // A verb in "-ize" or "-ise" no dictionary knows ("canonicalizes").
  for (const char* ending : {"izes", "ises"}) {
    if (lower.endsWith(QLatin1String(ending)) && !accepts(lower, language)) return singular;
  }
  for (std::string_view e : kNounEndings) {
    if (singular.endsWith(fromView(e))) return singular;
  }
  return std::nullopt;
}

bool HunspellLemmaTagger::listedAsNoun(const QString& word, const QString& language) const {
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(language);
  if (!dictionary || !dictionary->ready()) return false;
  // The entry must be the word as written or in lower case: "fed" is no
  // noun for the "Fed" the dictionary lists.
  const QString lower = word.toLower();
  for (const NounEnding& e : kEnglishNounEndings) {
    const QString form = word + QLatin1String(e.ending.data(), qsizetype(e.ending.size()));
    for (const std::string& a : dictionary->analyses(form)) {
      const Analysis r = parse(a);
      const QString stem = dictionary->decode(r.stem);
      if (r.flags.find(e.flag) != std::string::npos && (stem == lower || stem == word)) return true;
    }
  }
  return false;
}

std::optional<QString> HunspellLemmaTagger::spellingLemma(const QString& word, const QString& language) const {
  const std::shared_ptr<SpellingDictionaries::Dictionary> dictionary = dictionaries_.forLanguage(language);
  if (!dictionary || !dictionary->ready()) return std::nullopt;

  std::vector<std::string> analyses;
  std::vector<std::string> stems;
  {
    std::lock_guard lock(dictionary->use);
    const std::string encoded = dictionary->encode(word);
    analyses = dictionary->hunspell->analyze(encoded);
    if (analyses.empty()) stems = dictionary->hunspell->stem(encoded);
  }

  const QString folded = word.toCaseFolded();
  const QString base = baseCode(language);
  std::vector<Analysis> readings;
  for (const std::string& a : analyses) {
    Analysis r = parse(a);
    if (r.stem.empty() || r.byPrefix) continue;
    const QString stem = dictionary->decode(r.stem);
    if (!derives(r, base)) {
      if (inflects(r, stem, base)) readings.push_back(std::move(r));
      continue;
    }
    // A derived word is its own lemma, but its plural is still a form of it.
    if (auto singular = derivedSingular(*dictionary, folded, r)) {
      readings.push_back({dictionary->encode(*singular), true, std::string(1, kSpanishPluralFlag)});
    }
  }
  // Bare stems come without their rules: English takes none of them.
  if (base != QLatin1String("en")) {
    for (const std::string& s : stems) {
      if (keepsBeginning(folded, dictionary->decode(s))) readings.push_back({s, true, {}});
    }
  }
  if (readings.empty()) return std::nullopt;

  // A word the dictionary lists as it stands is its own lemma: "mesa" stays
  // a table rather than becoming the verb "mesar". Of two such entries the
  // one written like the word wins ("I" over "i").
  std::optional<QString> asListed;
  for (const Analysis& r : readings) {
    if (r.byAffix) continue;
    const QString stem = dictionary->decode(r.stem);
    if (stem == word) return stem;
    if (!asListed && stem.toCaseFolded() == folded) asListed = stem;
  }
  // A German word with its capital is a noun: "Quellen" is the plural of
  // "Quelle", not the verb "quellen" that the dictionary lists.
  const bool nounOfAVerbsSpelling = base == QLatin1String("de") && asListed && startsUpper(word) && !startsUpper(*asListed);
  if (asListed && !nounOfAVerbsSpelling) return asListed;

  // Otherwise a stem the affix rules reached, preferring one that begins in
  // the word's case: German nouns keep their capital ("Häuser" gives "Haus").
  std::vector<QString> derived;
  std::stable_partition(readings.begin(), readings.end(), [&](const Analysis& r) { return preferred(r, base); });
  for (const Analysis& r : readings) {
    const QString stem = dictionary->decode(r.stem);
    if (stem.toCaseFolded() != folded) derived.push_back(stem);
  }
  if (derived.empty()) return dictionary->decode(readings.front().stem);
  const auto sameCase = std::find_if(derived.begin(), derived.end(),
                                     [&](const QString& s) { return startsUpper(s) == startsUpper(word); });
  return sameCase != derived.end() ? *sameCase : derived.front();
}

}  // namespace dravin
