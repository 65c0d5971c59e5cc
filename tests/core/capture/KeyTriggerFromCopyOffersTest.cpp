/*
 * Checks that two copies can be recognised from clipboard offers alone, without seeing the keys.
 * Each offer goes through a CopyPairing, the key events it returns are pressed on a fake monitor,
 * and a KeyTrigger listening there decides whether to fire. The offers' format lists stand for the
 * clients that made them, so a change of list between two offers breaks the pair.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/capture/KeyTrigger.h"
#include "core/capture/KeyTriggerState.h"
#include "platform/accessibility/fake/FakeAccessibility.h"
#include "platform/clipboard/fake/FakeClipboard.h"
#include "platform/keymonitor/fake/FakeKeyMonitor.h"
#include "platform/keymonitor/wayland/CopyOfferMonitor.h"

namespace dravin {
namespace {

const QStringList kQtFormats{QStringLiteral("text/plain"), QStringLiteral("text/plain;charset=utf-8")};
const QStringList kGtkFormats{QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("UTF8_STRING"),
                              QStringLiteral("TEXT"), QStringLiteral("STRING")};
const QStringList kManagerFormats{QStringLiteral("text/plain")};

struct Offer {
  quint32 atMs;
  QStringList formats = kQtFormats;
};

// The clipboard's offers as a data-control desktop shows them, through
// the one key trigger.
std::vector<KeyTrigger::Fire> play(const std::vector<Offer>& offers, const Shortcut& shortcut = Shortcut::standard()) {
  FakeKeyMonitor monitor;
  FakeAccessibility accessibility;
  FakeClipboard clipboard;
  KeyTriggerState state{true, shortcut};
  std::vector<KeyTrigger::Fire> fires;
  KeyTrigger trigger(monitor, accessibility, clipboard, state, [&](const KeyTrigger::Fire& f) { fires.push_back(f); });
  trigger.start({});
  CopyPairing pairing;
  // The base lies 256 ms before the 32-bit clock wraps, so an offer at 400 ms carries the time
  // 144. Subtracting the base again below wraps back and gives the offer's own time.
  const quint32 base = 0xffffff00u;  // across the clock's wrap
  for (const Offer& o : offers) {
    for (const KeyEvent& e : pairing.offered(o.formats, base + o.atMs)) monitor.press(e);
  }
  for (auto& f : fires) f.pairStart -= base;
  return fires;
}

TEST(KeyTriggerFromCopyOffers, TwoOffersFromOneClientWithinHalfASecondArePairs) {
  struct Case {
    const char* name;
    std::vector<Offer> offers;
    std::vector<quint32> firesWithPairStart;
  };
  // A fire uses up both of its offers: of four at 0, 100, 200 and 300 ms, the third starts a new
  // pair, hence the starts 0 and 200.
  const Case cases[] = {
      {"two offers 0.4 s apart fire", {{0}, {400}}, {0}},
      {"exactly 0.5 s apart do not", {{0}, {500}}, {}},
      {"one offer alone does not", {{0}}, {}},
      {"three offers fire once", {{0}, {100}, {200}}, {0}},
      {"a fourth fires again", {{0}, {100}, {200}, {300}}, {0, 200}},
      {"two clients' offers are no pair", {{0, kQtFormats}, {100, kGtkFormats}}, {}},
      {"a clipboard manager taking the copy over is no second copy", {{0, kGtkFormats}, {50, kManagerFormats}}, {}},
      {"the second client's own pair still fires", {{0, kQtFormats}, {100, kGtkFormats}, {300, kGtkFormats}}, {100}},
  };
  for (const Case& c : cases) {
    const auto fires = play(c.offers);
    ASSERT_EQ(fires.size(), c.firesWithPairStart.size()) << c.name;
    for (size_t i = 0; i < fires.size(); ++i) {
      EXPECT_TRUE(fires[i].copied) << c.name;
      EXPECT_EQ(fires[i].pairStart, c.firesWithPairStart[i]) << c.name;
    }
  }
}

// The events made from offers stand for the default shortcut, so with a custom one set they must
// pass without effect.
TEST(KeyTriggerFromCopyOffers, OffersNeverFireACustomShortcut) {
  const Shortcut custom{37, Modifier::Super | Modifier::Alt, false, QStringLiteral("Super+Alt+L")};
  EXPECT_TRUE(play({{0}, {100}}, custom).empty());
}

}  // namespace
}  // namespace dravin
