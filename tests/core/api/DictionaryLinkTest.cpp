/*
 * Checks which web dictionary page a lemma opens, given its own language and the reader's. Tables
 * of codes go through DictionaryLink::destination, which gives nothing or a site with its URL, and
 * the URL is compared in encoded form. The percent encoding and the reduction of language codes
 * are also called directly. The tests share no state, so their order does not matter.
 */
#include "core/api/DictionaryLink.h"

#include <gtest/gtest.h>

namespace dravin {
namespace {

using Site = DictionaryLink::Site;

// The reader's language picks the preferred site, and Wiktionary serves when that site does not
// take the lemma's language. A Korean reader gets Naver for "de" but Wiktionary for "fi".
TEST(DictionaryLink, ChoosesTheSiteByTheReadersLanguage) {
  // On the English Wiktionary the fragment names the lemma's language: "yue" gives Chinese and
  // "ars" gives Arabic. The French and Russian editions get no fragment, nor does the code "qqq".
  const struct {
    const char* lemma;
    const char* language;
    const char* reader;
    Site site;
    const char* url;
  } cases[] = {
      {"Haus", "de", "ko", Site::Naver, "https://dict.naver.com/dekodict/#/search?query=Haus"},
      {"hus", "nb", "ko-KR", Site::Naver, "https://dict.naver.com/nokodict/#/search?query=hus"},
      {"hus", "no", "ko", Site::Naver, "https://dict.naver.com/nokodict/#/search?query=hus"},
      {"سلام", "ar", "ko", Site::Naver, "https://dict.naver.com/arkodict/#/search?query=%D8%B3%D9%84%D8%A7%D9%85"},
      {"사과", "ko", "ko", Site::Naver, "https://ko.dict.naver.com/#/search?query=%EC%82%AC%EA%B3%BC"},
      {"apple", "en-US", "ko", Site::Naver, "https://en.dict.naver.com/#/search?query=apple"},
      {"kissa", "fi", "ko", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=kissa#Finnish"},
      {"apple", "en", "ja", Site::Weblio, "https://ejje.weblio.jp/content/apple"},
      {"林檎", "ja", "ja-JP", Site::Weblio, "https://www.weblio.jp/content/%E6%9E%97%E6%AA%8E"},
      {"casa", "it", "ja", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=casa#Italian"},
      {"apple", "en", "zh-Hans", Site::Youdao, "https://dict.youdao.com/result?word=apple&lang=en"},
      {"Haus", "de", "zh", Site::Youdao, "https://dict.youdao.com/result?word=Haus&lang=de"},
      {"apple", "en", "zh-Hant", Site::Cambridge,
       "https://dictionary.cambridge.org/zht/search/direct/?datasetsearch=english-chinese-traditional&q=apple"},
      {"apple", "en", "zh-TW", Site::Cambridge,
       "https://dictionary.cambridge.org/zht/search/direct/?datasetsearch=english-chinese-traditional&q=apple"},
      {"maison", "fr", "zh-Hant", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=maison#French"},
      {"Haus", "de", "fr", Site::Wiktionary, "https://fr.wiktionary.org/w/index.php?search=Haus"},
      {"Haus", "de", "ru", Site::Wiktionary, "https://ru.wiktionary.org/w/index.php?search=Haus"},
      {"Haus", "de", "es", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=Haus#German"},
      {"食", "yue", "en", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=%E9%A3%9F#Chinese"},
      {"قهوة", "ars", "en", Site::Wiktionary,
       "https://en.wiktionary.org/w/index.php?search=%D9%82%D9%87%D9%88%D8%A9#Arabic"},
      {"bonjour", "qqq", "en", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=bonjour"},
      {"  apple \n", "en", "en", Site::Wiktionary, "https://en.wiktionary.org/w/index.php?search=apple#English"},
  };
  for (const auto& c : cases) {
    const auto destination =
        DictionaryLink::destination(QString::fromUtf8(c.lemma), QLatin1String(c.language), QLatin1String(c.reader));
    ASSERT_TRUE(destination) << c.lemma << " " << c.reader;
    EXPECT_EQ(destination->site, c.site) << c.lemma << " " << c.reader;
    // FullyEncoded keeps the escapes; the default form of toString would turn %EC%82%AC back into
    // a readable letter and miss the expected text.
    EXPECT_EQ(destination->url.toString(QUrl::FullyEncoded), QLatin1String(c.url)) << c.lemma << " " << c.reader;
  }
}

// For an English lemma these five readers lead to five different sites, so the blank check is
// shown to hold whichever site is chosen.
TEST(DictionaryLink, ABlankLemmaHasNoPage) {
  for (const char* reader : {"ko", "ja", "zh-Hans", "zh-Hant", "en"}) {
    EXPECT_FALSE(DictionaryLink::destination(QStringLiteral(" \n\t"), QStringLiteral("en"), QLatin1String(reader)));
    EXPECT_FALSE(DictionaryLink::destination(QString(), QStringLiteral("en"), QLatin1String(reader)));
  }
}

// The escapes are those of the UTF-8 bytes, so "è" becomes %C3%A8, and a space becomes %20 rather
// than a plus sign.
TEST(DictionaryLink, EncodesEverythingButTheUnreservedCharacters) {
  EXPECT_EQ(DictionaryLink::percentEncoded(QString::fromUtf8("crème brûlée")), QByteArray("cr%C3%A8me%20br%C3%BBl%C3%A9e"));
  EXPECT_EQ(DictionaryLink::percentEncoded(QStringLiteral("a-b.c_d~e")), QByteArray("a-b.c_d~e"));
  EXPECT_EQ(DictionaryLink::percentEncoded(QStringLiteral("a+b/c?d&e=f#g%")), QByteArray("a%2Bb%2Fc%3Fd%26e%3Df%23g%25"));

  // The slash must arrive as %2F, or it would split the lemma into two path segments.
  const auto link = DictionaryLink::destination(QStringLiteral("C++ / Rust"), QStringLiteral("en"), QStringLiteral("ja"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->url.toString(QUrl::FullyEncoded), QStringLiteral("https://ejje.weblio.jp/content/C%2B%2B%20%2F%20Rust"));
}

// A space in the language name becomes an underscore, as in Wiktionary's section anchors, and "ü"
// is percent encoded.
TEST(DictionaryLink, FragmentsKeepOnlyFragmentCharacters) {
  const auto link = DictionaryLink::destination(QStringLiteral("vara"), QStringLiteral("vo"), QStringLiteral("en"));
  ASSERT_TRUE(link);
  EXPECT_EQ(link->url.fragment(QUrl::FullyEncoded), QStringLiteral("Volap%C3%BCk"));
  const auto twoWords = DictionaryLink::destination(QStringLiteral("gaol"), QStringLiteral("gd"), QStringLiteral("en"));
  ASSERT_TRUE(twoWords);
  EXPECT_EQ(twoWords->url.fragment(), QStringLiteral("Scottish_Gaelic"));
}

// The base code is the lower-cased part before a hyphen. The reader code also sorts Chinese by
// script: TW, HK and MO give zh-hant, plain "zh" gives zh-hans. An underscore does not separate,
// so "zh_MO" stays whole and is not taken for Chinese.
TEST(DictionaryLink, CodesAndIdentity) {
  const struct {
    const char* code;
    const char* base;
    const char* reader;
  } cases[] = {
      {"zh-Hant", "zh", "zh-hant"}, {"ZH-TW", "zh", "zh-hant"}, {"zh-HK", "zh", "zh-hant"}, {"zh_MO", "zh_mo", "zh_mo"},
      {"zh-mo", "zh", "zh-hant"},   {"zh", "zh", "zh-hans"},    {"zh-CN", "zh", "zh-hans"}, {"zh-SG", "zh", "zh-hans"},
      {"zh-Hans", "zh", "zh-hans"}, {"-ko-", "ko", "ko"},       {"EN_us", "en_us", "en_us"}, {"", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DictionaryLink::baseCode(QLatin1String(c.code)), QLatin1String(c.base)) << c.code;
    EXPECT_EQ(DictionaryLink::readerCode(QLatin1String(c.code)), QLatin1String(c.reader)) << c.code;
  }

  const auto a = DictionaryLink::destination(QStringLiteral("apple"), QStringLiteral("en"), QStringLiteral("ja"));
  // The trailing space and both regions fall away before the URL is built, so the two links are
  // equal and share an id.
  const auto b = DictionaryLink::destination(QStringLiteral("apple "), QStringLiteral("en-GB"), QStringLiteral("ja-JP"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(*a, *b);
  EXPECT_EQ(a->id(), b->id());
  EXPECT_EQ(DictionaryLink::raw(Site::Cambridge), QStringLiteral("cambridge"));
  EXPECT_EQ(DictionaryLink::fromRaw(QStringLiteral("youdao")), Site::Youdao);
  EXPECT_FALSE(DictionaryLink::fromRaw(QStringLiteral("bing")));
}

}  // namespace
}  // namespace dravin
