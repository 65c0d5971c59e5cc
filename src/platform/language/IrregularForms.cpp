/*
 * Answers which lemma an inflected form has in a given language by exact lookup; a form that is
 * not listed gets no answer rather than a guess. The rows sit in a constant array, which the first
 * lookup copies into a hash map keyed by language and form together; later lookups only read that
 * map. Filling the map and querying it build their keys through the same function, so the two
 * agree on the layout. The caller's form is put in lower case first, while the language code is
 * taken as given. The row count comes straight from the array and needs no map.
 */
#include "platform/language/IrregularForms.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace dravin {

namespace {

// One row of the table. The views point at string literals, which last as long as the program, so
// neither a row nor the map entry made from it has to copy or free the lemma's text.
struct Form {
  // Compared byte for byte with the caller's code: a query for "DE" or "de-AT" finds none of the
  // "de" rows.
  std::string_view language;
  // Has to be in lower case, because a query is lowered before it is compared: "ging" answers for
  // "Ging" and "GING" as well, while a row spelt "Ging" could never be found.
  std::string_view form;
  // Handed back as written and not looked up again, so a row has to name the final lemma: "dieses"
  // gives "dieser" directly, since a row that gave "diese" would stop there.
  std::string_view lemma;
};

// The same form may stand under several languages, as the language is part of the key: "va" is
// "ir" in Spanish and "aller" in French, "was" is "be" in English and itself in German. Within one
// language a form has a single lemma; were a pair listed twice, the earlier row would win, and
// otherwise the order of rows does not matter. A row whose lemma equals its form ("das", "einige")
// still has an effect: the lookup then answers with the word itself, where without the row it
// would answer nothing.
constexpr Form kForms[] = {
    // English verbs
    {"en", "am", "be"}, {"en", "are", "be"}, {"en", "is", "be"}, {"en", "was", "be"}, {"en", "were", "be"},
    {"en", "been", "be"}, {"en", "being", "be"}, {"en", "had", "have"}, {"en", "has", "have"},
    {"en", "did", "do"}, {"en", "does", "do"}, {"en", "doing", "do"}, {"en", "done", "do"}, {"en", "went", "go"}, {"en", "gone", "go"}, {"en", "goes", "go"},
    {"en", "made", "make"}, {"en", "said", "say"}, {"en", "got", "get"}, {"en", "gotten", "get"},
    {"en", "knew", "know"}, {"en", "known", "know"}, {"en", "took", "take"},
    {"en", "taken", "take"}, {"en", "came", "come"}, {"en", "seen", "see"}, {"en", "gave", "give"},
    {"en", "given", "give"}, {"en", "told", "tell"}, {"en", "became", "become"}, {"en", "began", "begin"},
    {"en", "begun", "begin"}, {"en", "brought", "bring"}, {"en", "bought", "buy"}, {"en", "caught", "catch"},
    {"en", "chose", "choose"}, {"en", "chosen", "choose"}, {"en", "drank", "drink"}, {"en", "drove", "drive"},
    {"en", "driven", "drive"}, {"en", "ate", "eat"}, {"en", "eaten", "eat"}, {"en", "fell", "fall"},
    {"en", "fallen", "fall"}, {"en", "flew", "fly"}, {"en", "flown", "fly"}, {"en", "forgot", "forget"},
    {"en", "forgotten", "forget"}, {"en", "froze", "freeze"}, {"en", "frozen", "freeze"}, {"en", "grew", "grow"},
    {"en", "grown", "grow"}, {"en", "held", "hold"}, {"en", "kept", "keep"}, {"en", "meant", "mean"},
    {"en", "met", "meet"}, {"en", "paid", "pay"}, {"en", "ran", "run"}, {"en", "rang", "ring"},
    {"en", "rode", "ride"}, {"en", "ridden", "ride"}, {"en", "sang", "sing"}, {"en", "sung", "sing"},
    {"en", "sat", "sit"}, {"en", "slept", "sleep"}, {"en", "spoke", "speak"}, {"en", "spoken", "speak"},
    {"en", "spent", "spend"}, {"en", "stood", "stand"}, {"en", "stole", "steal"}, {"en", "stolen", "steal"},
    {"en", "swam", "swim"}, {"en", "swum", "swim"}, {"en", "taught", "teach"}, {"en", "threw", "throw"},
    {"en", "thrown", "throw"}, {"en", "understood", "understand"}, {"en", "woke", "wake"},
    {"en", "woken", "wake"}, {"en", "wore", "wear"}, {"en", "worn", "wear"}, {"en", "won", "win"},
    {"en", "wrote", "write"}, {"en", "written", "write"}, {"en", "sold", "sell"}, {"en", "sent", "send"},
    {"en", "built", "build"}, {"en", "heard", "hear"}, {"en", "lost", "lose"}, {"en", "sought", "seek"}, {"en", "fought", "fight"}, {"en", "broke", "break"}, {"en", "broken", "break"},
    // English nouns and adjectives
    {"en", "men", "man"}, {"en", "women", "woman"}, {"en", "children", "child"}, {"en", "mice", "mouse"},
    {"en", "feet", "foot"}, {"en", "teeth", "tooth"}, {"en", "geese", "goose"},
    {"en", "oxen", "ox"}, {"en", "lice", "louse"}, // German
    {"de", "bin", "sein"}, {"de", "bist", "sein"}, {"de", "ist", "sein"}, {"de", "sind", "sein"},
    {"de", "seid", "sein"}, {"de", "war", "sein"}, {"de", "warst", "sein"}, {"de", "waren", "sein"},
    {"de", "gewesen", "sein"}, {"de", "hat", "haben"}, {"de", "hast", "haben"}, {"de", "hatte", "haben"},
    {"de", "hatten", "haben"}, {"de", "gehabt", "haben"}, {"de", "ging", "gehen"}, {"de", "gingen", "gehen"},
    {"de", "gegangen", "gehen"}, {"de", "kam", "kommen"}, {"de", "kamen", "kommen"}, {"de", "gekommen", "kommen"},
    {"de", "sah", "sehen"}, {"de", "gesehen", "sehen"}, {"de", "sieht", "sehen"}, {"de", "gab", "geben"},
    {"de", "gegeben", "geben"}, {"de", "gibt", "geben"}, {"de", "nahm", "nehmen"}, {"de", "genommen", "nehmen"},
    {"de", "nimmt", "nehmen"}, {"de", "wurde", "werden"}, {"de", "wurden", "werden"}, {"de", "wird", "werden"},
    {"de", "wirst", "werden"}, {"de", "geworden", "werden"}, {"de", "kann", "können"}, {"de", "konnte", "können"},
    {"de", "muss", "müssen"}, {"de", "musste", "müssen"}, {"de", "will", "wollen"}, {"de", "wollte", "wollen"},
    {"de", "darf", "dürfen"}, {"de", "durfte", "dürfen"}, {"de", "mag", "mögen"}, {"de", "mochte", "mögen"},
    {"de", "weiß", "wissen"}, {"de", "wusste", "wissen"}, {"de", "gewusst", "wissen"}, {"de", "dachte", "denken"},
    {"de", "gedacht", "denken"}, {"de", "brachte", "bringen"}, {"de", "gebracht", "bringen"},
    {"de", "fand", "finden"}, {"de", "gefunden", "finden"}, {"de", "sprach", "sprechen"},
    {"de", "gesprochen", "sprechen"}, {"de", "spricht", "sprechen"}, {"de", "trank", "trinken"},
    {"de", "getrunken", "trinken"}, {"de", "aß", "essen"}, {"de", "gegessen", "essen"}, {"de", "isst", "essen"},
    {"de", "schrieb", "schreiben"}, {"de", "geschrieben", "schreiben"}, {"de", "las", "lesen"},
    {"de", "gelesen", "lesen"}, {"de", "liest", "lesen"}, {"de", "blieb", "bleiben"},
    {"de", "geblieben", "bleiben"}, {"de", "stand", "stehen"}, {"de", "gestanden", "stehen"},
    {"de", "saß", "sitzen"}, {"de", "gesessen", "sitzen"}, {"de", "lag", "liegen"}, {"de", "fuhr", "fahren"},
    {"de", "gefahren", "fahren"}, {"de", "fährt", "fahren"}, {"de", "lief", "laufen"},
    {"de", "gelaufen", "laufen"}, {"de", "läuft", "laufen"}, {"de", "hieß", "heißen"}, {"de", "tat", "tun"},
    {"de", "getan", "tun"}, {"de", "gemacht", "machen"}, {"de", "gesagt", "sagen"},
    // German function words: their dictionary form, which the spelling
    // dictionary's affix rules reach only by another word ("das" by "da")
    {"de", "das", "das"}, {"de", "dass", "dass"}, {"de", "was", "was"}, {"de", "wenn", "wenn"},
    {"de", "seit", "seit"}, {"de", "falls", "falls"}, {"de", "oben", "oben"}, {"de", "deren", "deren"},
    {"de", "dessen", "dessen"}, {"de", "andere", "andere"}, {"de", "mehrere", "mehrere"}, {"de", "gleich", "gleich"}, {"de", "dieser", "dieser"}, {"de", "jeder", "jeder"}, {"de", "welcher", "welcher"}, {"de", "bereits", "bereits"},
    {"de", "eine", "ein"}, {"de", "einen", "ein"}, {"de", "einem", "ein"}, {"de", "einer", "ein"},
    {"de", "eines", "ein"}, {"de", "keine", "kein"}, {"de", "keinen", "kein"}, {"de", "keinem", "kein"},
    {"de", "keiner", "kein"}, {"de", "keines", "kein"}, {"de", "einige", "einige"}, {"de", "einigen", "einige"},
    {"de", "einiger", "einige"}, {"de", "einiges", "einige"}, {"de", "alle", "alle"}, {"de", "allen", "alle"},
    {"de", "aller", "alle"}, {"de", "alles", "alle"}, {"de", "diese", "dieser"}, {"de", "diesen", "dieser"},
    {"de", "diesem", "dieser"}, {"de", "dieses", "dieser"}, {"de", "jede", "jeder"}, {"de", "jeden", "jeder"},
    {"de", "jedem", "jeder"}, {"de", "jedes", "jeder"}, {"de", "welche", "welcher"}, {"de", "welchen", "welcher"},
    {"de", "welchem", "welcher"}, {"de", "welches", "welcher"}, {"de", "dem", "der"}, {"de", "den", "der"},
    {"de", "des", "der"}, {"de", "meine", "mein"}, {"de", "meinen", "mein"}, {"de", "meinem", "mein"},
    {"de", "meiner", "mein"}, {"de", "meines", "mein"}, {"de", "deine", "dein"}, {"de", "deinen", "dein"},
    {"de", "deinem", "dein"}, {"de", "deiner", "dein"}, {"de", "deines", "dein"}, {"de", "seine", "sein"},
    {"de", "seinen", "sein"}, {"de", "seinem", "sein"}, {"de", "seiner", "sein"}, {"de", "seines", "sein"},
    {"de", "ihre", "ihr"}, {"de", "ihren", "ihr"}, {"de", "ihrem", "ihr"}, {"de", "ihrer", "ihr"},
    {"de", "ihres", "ihr"}, {"de", "unsere", "unser"}, {"de", "unseren", "unser"}, {"de", "unserem", "unser"},
    {"de", "unserer", "unser"}, {"de", "unseres", "unser"}, {"de", "anderen", "andere"}, {"de", "anderem", "andere"},
    {"de", "anderer", "andere"}, {"de", "anderes", "andere"},
    // Spanish
    {"es", "fui", "ir"}, {"es", "voy", "ir"}, {"es", "vas", "ir"}, {"es", "va", "ir"}, {"es", "vamos", "ir"},
    {"es", "van", "ir"}, {"es", "iba", "ir"}, {"es", "soy", "ser"}, {"es", "eres", "ser"}, {"es", "es", "ser"},
    {"es", "somos", "ser"}, {"es", "sido", "ser"}, {"es", "estoy", "estar"}, {"es", "estás", "estar"},
    {"es", "está", "estar"}, {"es", "están", "estar"}, {"es", "estuve", "estar"}, {"es", "he", "haber"},
    {"es", "has", "haber"}, {"es", "ha", "haber"}, {"es", "hemos", "haber"}, {"es", "han", "haber"},
    {"es", "hay", "haber"}, {"es", "hubo", "haber"}, {"es", "hago", "hacer"}, {"es", "hice", "hacer"},
    {"es", "hizo", "hacer"}, {"es", "digo", "decir"}, {"es", "dije", "decir"},
    {"es", "dijo", "decir"}, {"es", "dicho", "decir"}, {"es", "puedo", "poder"}, {"es", "puede", "poder"},
    {"es", "pude", "poder"}, {"es", "quiero", "querer"}, {"es", "quiere", "querer"}, {"es", "quise", "querer"},
    {"es", "sé", "saber"}, {"es", "supe", "saber"}, {"es", "veo", "ver"}, {"es", "vi", "ver"},
    {"es", "visto", "ver"}, {"es", "pongo", "poner"}, {"es", "puse", "poner"}, {"es", "vengo", "venir"},
    {"es", "vine", "venir"}, {"es", "tuve", "tener"}, {"es", "tuvo", "tener"},
    {"es", "doy", "dar"}, {"es", "di", "dar"}, {"es", "dio", "dar"}, {"es", "salgo", "salir"},
    // the paradigms of Spanish verbs whose forms the dictionary lists without their lemma
    {"es", "sois", "ser"}, {"es", "fuiste", "ser"}, {"es", "fue", "ser"}, {"es", "fuimos", "ser"},
    {"es", "fueron", "ser"}, {"es", "éramos", "ser"}, {"es", "erais", "ser"}, {"es", "seré", "ser"},
    {"es", "serás", "ser"}, {"es", "será", "ser"}, {"es", "seremos", "ser"}, {"es", "serán", "ser"},
    {"es", "sería", "ser"}, {"es", "serías", "ser"}, {"es", "seríamos", "ser"}, {"es", "serían", "ser"},
    {"es", "sea", "ser"}, {"es", "seas", "ser"}, {"es", "seamos", "ser"}, {"es", "sean", "ser"},
    {"es", "fueras", "ser"}, {"es", "fuéramos", "ser"}, {"es", "fueran", "ser"},
    {"es", "estamos", "estar"}, {"es", "estáis", "estar"}, {"es", "estuviste", "estar"},
    {"es", "estuvo", "estar"}, {"es", "estuvimos", "estar"}, {"es", "estuvieron", "estar"},
    {"es", "estaba", "estar"}, {"es", "estabas", "estar"}, {"es", "estábamos", "estar"},
    {"es", "estaban", "estar"}, {"es", "estaré", "estar"}, {"es", "estará", "estar"},
    {"es", "estarán", "estar"}, {"es", "estaría", "estar"}, {"es", "estarían", "estar"},
    {"es", "esté", "estar"}, {"es", "estés", "estar"}, {"es", "estemos", "estar"}, {"es", "estén", "estar"},
    {"es", "estuviera", "estar"}, {"es", "estuviese", "estar"},
    {"es", "habéis", "haber"}, {"es", "hube", "haber"}, {"es", "hubieron", "haber"}, {"es", "había", "haber"},
    {"es", "habías", "haber"}, {"es", "habíamos", "haber"}, {"es", "habían", "haber"}, {"es", "habrá", "haber"},
    {"es", "habrán", "haber"}, {"es", "habría", "haber"}, {"es", "habrían", "haber"},
    {"es", "hayamos", "haber"}, {"es", "hayan", "haber"}, {"es", "hubiera", "haber"},
    {"es", "hubieran", "haber"}, {"es", "hubiese", "haber"}, {"es", "habido", "haber"},
    {"es", "habiendo", "haber"},
    {"es", "puedes", "poder"}, {"es", "pueden", "poder"}, {"es", "pudiste", "poder"}, {"es", "pudo", "poder"},
    {"es", "pudimos", "poder"}, {"es", "pudieron", "poder"}, {"es", "podía", "poder"},
    {"es", "podían", "poder"}, {"es", "podré", "poder"}, {"es", "podrá", "poder"}, {"es", "podrán", "poder"},
    {"es", "podría", "poder"}, {"es", "podrían", "poder"}, {"es", "pueda", "poder"}, {"es", "puedas", "poder"},
    {"es", "puedan", "poder"}, {"es", "pudiera", "poder"}, {"es", "pudieran", "poder"},
    {"es", "pudiese", "poder"}, {"es", "podido", "poder"}, {"es", "pudiendo", "poder"},
    {"es", "vais", "ir"}, {"es", "ibas", "ir"}, {"es", "íbamos", "ir"}, {"es", "iban", "ir"},
    {"es", "iré", "ir"}, {"es", "irá", "ir"}, {"es", "irán", "ir"}, {"es", "iría", "ir"},
    {"es", "vayamos", "ir"}, {"es", "vayan", "ir"}, {"es", "yendo", "ir"}, {"es", "ido", "ir"},
    // French
    {"fr", "suis", "être"}, {"fr", "es", "être"}, {"fr", "sommes", "être"},
    {"fr", "êtes", "être"}, {"fr", "sont", "être"}, {"fr", "étais", "être"},
    {"fr", "était", "être"}, {"fr", "fut", "être"}, {"fr", "ai", "avoir"}, {"fr", "a", "avoir"},
    {"fr", "avons", "avoir"}, {"fr", "avez", "avoir"}, {"fr", "ont", "avoir"},
    {"fr", "eu", "avoir"}, {"fr", "avait", "avoir"}, {"fr", "vais", "aller"}, {"fr", "vas", "aller"},
    {"fr", "va", "aller"}, {"fr", "allons", "aller"}, {"fr", "allez", "aller"}, {"fr", "vont", "aller"},
    {"fr", "ira", "aller"}, {"fr", "fais", "faire"}, {"fr", "faisons", "faire"},
    {"fr", "font", "faire"}, {"fr", "dis", "dire"}, {"fr", "dit", "dire"}, {"fr", "disent", "dire"},
    {"fr", "peux", "pouvoir"}, {"fr", "peut", "pouvoir"}, {"fr", "pu", "pouvoir"}, {"fr", "veux", "vouloir"},
    {"fr", "veut", "vouloir"}, {"fr", "voulu", "vouloir"}, {"fr", "sais", "savoir"}, {"fr", "sait", "savoir"},
    {"fr", "su", "savoir"}, {"fr", "vois", "voir"}, {"fr", "voit", "voir"}, {"fr", "vu", "voir"},
    {"fr", "prend", "prendre"}, {"fr", "pris", "prendre"}, {"fr", "mis", "mettre"}, {"fr", "yeux", "œil"},
};

// Joins language and form with a tab, so that different pairs cannot run together into one key.
// Without it the language "d" with the form "edas" would give "dedas", the same as "de" with
// "das"; with it the first tab marks where the code ends, and neither the codes nor the forms in
// the table contain one.
std::string keyOf(std::string_view language, std::string_view form) {
  std::string key;
  // Lengths are in UTF-8 bytes, not letters: "de" with "fährt" needs 2 + 1 + 6 = 9, as the "ä"
  // takes two. Reserving the exact sum means the appends below never have to grow the string.
  key.reserve(language.size() + 1 + form.size());
  key.append(language).append(1, '\t').append(form);
  return key;
}

// The map owns its keys, since they are put together at run time, but its values are views of the
// literals in the array and stay valid without a copy.
const std::unordered_map<std::string, std::string_view>& table() {
  // A function-local static is initialised once, by the first call; threads that arrive meanwhile
  // wait until the map is full. After that nobody changes it, so concurrent lookups need no lock.
  static const auto* map = [] {
    // Deliberately never deleted: the map stays usable while other static objects are destroyed at
    // exit, whatever their order, and the reference returned below cannot dangle.
    auto* m = new std::unordered_map<std::string, std::string_view>();
    // Makes room for every row at once, so that filling the map does not rehash it again and
    // again.
    m->reserve(std::size(kForms));
    // `emplace` leaves an existing entry alone, which is why the earlier of two rows with the same
    // language and form would prevail.
    for (const Form& f : kForms) m->emplace(keyOf(f.language, f.form), f.lemma);
    return m;
  }();
  return *map;
}

}  // namespace

// A single exact lookup, with no fallback to another language and no stripping of endings. An
// empty form or an empty language matches no row and gives nothing. A result equal to the form
// differs from no result: "das" in German returns "das", meaning that the table settles the word.
std::optional<QString> IrregularForms::lemma(const QString& language, const QString& form) {
  // Kept in a named variable because the view built below takes both its pointer and its length
  // from this one buffer.
  const QByteArray lang = language.toUtf8();
  // Lowered while still a QString, so that accented letters change too: "ÊTES" becomes "êtes"
  // before it is turned into bytes. Accents are not normalised, though: an "e" followed by a
  // separate combining accent has other bytes than the single letter "é" and would not match it.
  const QByteArray lower = form.toLower().toUtf8();
  const auto& forms = table();
  // The braces build string views over the two byte arrays. They do not allow an implicit
  // conversion from Qt's signed sizes to `size_t`, hence the casts. `keyOf` copies the bytes into
  // its own string, so the views need to live no longer than the call.
  const auto it = forms.find(keyOf({lang.constData(), size_t(lang.size())}, {lower.constData(), size_t(lower.size())}));
  if (it == forms.end()) return std::nullopt;
  // The length is passed because a view does not promise a terminating zero. `fromUtf8` decodes
  // into a new string, so the caller's result does not depend on the table's storage.
  return QString::fromUtf8(it->second.data(), qsizetype(it->second.size()));
}

// Counts the array's rows, so it neither builds the map nor waits for it. It equals the number of
// map entries as long as no language and form pair is listed twice.
std::size_t IrregularForms::size() { return std::size(kForms); }

}  // namespace dravin
