/*
 * Pins down how the shared widgets look and behave: tracking, colours, sizes, placement, press
 * feedback, and what happens when the network goes away. The cases build real widgets, give them a
 * size, and read their state back, so a failure shows up as a number or a colour. Whether
 * animations run is static state in Motion that outlives a test, so a case that reads a value
 * right after changing it switches animations off first. The network cases share a fixture with a
 * fake clock and a fake reachability source, and time moves there only when the test advances it.
 */
#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/gallery/Gallery.h"
#include "app/widgets/DebugScroll.h"
#include "app/widgets/DinoBanner.h"
#include "app/widgets/DravinWindow.h"
#include "app/widgets/Elevation.h"
#include "app/widgets/Eyebrow.h"
#include "app/widgets/Flame.h"
#include "app/widgets/KeyHint.h"
#include "app/widgets/Motion.h"
#include "app/widgets/Offline.h"
#include "app/widgets/PageHeader.h"
#include "app/widgets/Palette.h"
#include "app/widgets/PillButton.h"
#include "app/widgets/ProgressLine.h"
#include "app/widgets/Shadow.h"
#include "app/widgets/Surface.h"
#include "app/widgets/Symbols.h"
#include "app/widgets/TwoUp.h"
#include "app/widgets/Typography.h"
#include "core/connectivity/Connectivity.h"
#include "platform/defaults/Defaults.h"
#include "platform/network/fake/FakeNetworkReachability.h"
#include "support/FakeClock.h"

namespace dravin {
namespace {

TEST(Look, DisplayTitlesAreTrackedTighterTheLargerTheyAre) {
  struct Case {
    qreal size;
    qreal tracking;
  };
  // Tracking is a share of the size that changes in steps: 2% from 28 up (30 gives -0.6), 1% at 20
  // to 27 (27 gives -0.27), and nothing at 19 and below. The pairs 28/27 and 20/19 sit on both
  // sides of each step, so moving a threshold by one breaks a case.
  const Case cases[] = {{30, -0.6}, {28, -0.56}, {27, -0.27}, {24, -0.24}, {20, -0.2}, {19, 0}, {11, 0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(Typography::displayTracking(c.size), c.tracking, 1e-9) << c.size;
    // Qt keeps letter spacing in 64ths of a pixel.
    EXPECT_NEAR(Typography::display(c.size).letterSpacing(), c.tracking, 1.0 / 64) << c.size;
  }
}

TEST(Look, ThePaletteHoldsTheExactColours) {
  // Adding or removing a palette colour means changing this count. It also keeps the loop below
  // from passing on an empty list.
  EXPECT_EQ(Palette::all().size(), 25u);
  EXPECT_EQ(Palette::page(), QColor(Qt::white));
  EXPECT_EQ(Palette::ink().name(), QStringLiteral("#14161a"));
  EXPECT_EQ(Palette::red().name(), QStringLiteral("#e8433f"));
  EXPECT_EQ(Palette::inkSoft().name(), QStringLiteral("#565b64"));
  EXPECT_EQ(Palette::unread().name(), QStringLiteral("#b9bcc4"));
  // Every named colour is opaque; see-through variants, such as the key hint's dark border, are
  // not entries of the palette list.
  for (const Palette::Named& n : Palette::all()) EXPECT_EQ(n.colour().alpha(), 255) << n.name;
}

TEST(Look, ProgressIsClampedToZeroThroughOne) {
  struct Case {
    double value;
    double clamped;
  };
  // Not-a-number has to come out as 0. It compares false with everything, so a clamp written only
  // as "below 0" and "above 1" would let it through into the width.
  const Case cases[] = {{-0.2, 0}, {0, 0}, {0.5, 0.5}, {1, 1}, {1.5, 1}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(ProgressLine::clamped(c.value), c.clamped) << c.value;
    ProgressLine line(c.value, Palette::progress(), Palette::track(), 6);
    line.resize(200, 6);
    // The exact comparison works because the clamped values are 0, 0.5 and 1, which give 0, 100
    // and 200 without rounding.
    EXPECT_EQ(line.filledWidth(), 200 * c.clamped) << c.value;
    EXPECT_EQ(line.height(), 6);
  }
}

TEST(Look, TwoUpStandsSideBySideFromItsThresholdAndStacksBelowIt) {
  auto* leading = new QLabel(QStringLiteral("leading"));
  auto* trailing = new QLabel(QStringLiteral("trailing"));
  leading->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  trailing->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // 640 is the width from which the two stand side by side, and 300 is the width kept for the
  // trailing one.
  TwoUp fixed(640, 300, leading, trailing);
  struct Case {
    int width;
    bool sideBySide;
  };
  // The threshold itself counts as wide enough: 640 is side by side, 639 is stacked.
  for (const Case& c : {Case{640, true}, Case{639, false}, Case{1000, true}}) {
    EXPECT_EQ(fixed.sideBySide(c.width), c.sideBySide) << c.width;
  }
  const TwoUp::Placement at = fixed.place(640);
  EXPECT_EQ(at.trailing.width(), 300);
  // The leading side gets what the trailing side and the gap leave: 640 - 20 - 300 = 320.
  EXPECT_EQ(at.leading.width(), 640 - 20 - 300);
  // QRect::right() is the last pixel inside the rectangle, one less than left plus width, hence
  // the + 1 before the gap of 20. With the leading side at 0 to 319, the trailing one starts at
  // 340. The same holds for bottom() in the stacked case.
  EXPECT_EQ(at.trailing.left(), at.leading.right() + 1 + 20);
  EXPECT_EQ(at.leading.top(), at.trailing.top());

  const TwoUp::Placement under = fixed.place(639);
  EXPECT_EQ(under.leading.top(), 0);
  EXPECT_EQ(under.trailing.top(), under.leading.bottom() + 1 + 20) << "leading first, 20 apart";

  // Without a fixed trailing width the two share what the gap leaves: (820 - 20) / 2 = 400 each.
  TwoUp shared(640, std::nullopt, new QLabel(QStringLiteral("a")), new QLabel(QStringLiteral("b")));
  const TwoUp::Placement split = shared.place(820);
  EXPECT_EQ(split.leading.width(), 400);
  EXPECT_EQ(split.trailing.width(), 400);
}

TEST(Look, ASurfaceWithoutATitleHasNoHeadingAndNoGap) {
  auto* content = new QLabel(QStringLiteral("content"));
  Surface plain(std::nullopt, 20, content);
  settle(&plain, 300);
  // No title means no heading widget at all, rather than an empty one, so neither its height nor
  // the gap of 14 pushes the content down.
  EXPECT_EQ(plain.heading(), nullptr);
  EXPECT_EQ(content->y(), 20) << "content right at the padding";

  auto* titledContent = new QLabel(QStringLiteral("content"));
  Surface titled(QStringLiteral("Today"), 20, titledContent);
  settle(&titled, 300);
  // An ASSERT rather than an EXPECT, since the next lines dereference the heading and a null one
  // would crash the whole run.
  ASSERT_NE(titled.heading(), nullptr);
  EXPECT_EQ(titled.heading()->text(), QStringLiteral("TODAY"));
  // Padding, then the heading, then a gap of 14. The heading's height is read from the widget
  // because it depends on the font.
  EXPECT_EQ(titledContent->y(), 20 + titled.heading()->height() + 14);
}

TEST(Look, AnEyebrowIsInCapitalsInMutedInk) {
  Eyebrow eyebrow(QStringLiteral("Today"));
  EXPECT_EQ(eyebrow.text(), QStringLiteral("TODAY"));
  EXPECT_EQ(eyebrow.palette().color(QPalette::WindowText), Palette::inkMuted());
  // The tolerance has to allow for Qt's 64ths of a pixel: 0.6 is kept as 38/64, about 0.594, which
  // is within 0.01.
  EXPECT_NEAR(eyebrow.font().letterSpacing(), 0.6, 0.01);
}

TEST(Look, APageHeaderShowsItsSubtitleOnlyWhenGiven) {
  PageHeader plain(QStringLiteral("Practice"));
  EXPECT_EQ(plain.subtitle(), nullptr);
  PageHeader full(QStringLiteral("Saved"), QStringLiteral("Newest first"), new QLabel(QStringLiteral("x")));
  ASSERT_NE(full.subtitle(), nullptr);
  EXPECT_EQ(full.subtitle()->palette().color(QPalette::WindowText), Palette::inkSoft());
  full.resize(200, 80);
  // The title keeps the full text apart from the text it shows. It is resized by hand so that the
  // cut is tested at 120 pixels, whatever width the header's layout would give it.
  full.title()->setFullText(QStringLiteral("A title far too long to fit on one line of this narrow header"));
  full.title()->resize(120, full.title()->height());
  EXPECT_TRUE(full.title()->text().endsWith(QChar(0x2026))) << "cut to one line";
}

TEST(Look, ADinoBannerIsAtLeast190TallAndGrowsWithItsText) {
  DinoBanner brief(std::nullopt, QStringLiteral("Hi"), QStringLiteral("Short."), QStringLiteral("DinoReview"), 27);
  // A short text alone needs less than the minimum, so the result is exactly 190.
  EXPECT_EQ(brief.heightForWidth(700), 190);
  QString longText;
  // Thirty copies of a 30-character sentence make 900 characters, enough to wrap past the minimum
  // height at a width of 700.
  for (int i = 0; i < 30; ++i) longText += QStringLiteral("A detail that goes on and on. ");
  DinoBanner wordy(QStringLiteral("Eyebrow"), QStringLiteral("Hi"), longText, QStringLiteral("DinoReview"), 27);
  EXPECT_GT(wordy.heightForWidth(700), 190);
  EXPECT_NEAR(brief.title()->font().letterSpacing(), -0.27, 0.01);
  EXPECT_TRUE(Pictures::exists(DinoBanner::backdropName()));
  EXPECT_TRUE(Pictures::exists(QStringLiteral("V2DinoReview"))) << "the design's names work too";
}

TEST(Look, PillsAreColouredByKindAndOnlyOutlinesHaveABorder) {
  using K = PillButton::Kind;
  EXPECT_EQ(PillButton::coloursOf(K::Primary).fill, Palette::ink());
  EXPECT_EQ(PillButton::coloursOf(K::Primary).label, QColor(Qt::white));
  EXPECT_EQ(PillButton::coloursOf(K::Secondary).fill, Palette::fill());
  EXPECT_EQ(PillButton::coloursOf(K::Green).fill, Palette::green());
  EXPECT_EQ(PillButton::coloursOf(K::Outline).border, Palette::field());
  // A border with alpha 0 stands for no border. Outline is left out of the loop because it is the
  // one kind that has one.
  for (K k : {K::Primary, K::Secondary, K::Green}) EXPECT_EQ(PillButton::coloursOf(k).border.alpha(), 0);

  PillButton pill(QStringLiteral("Save"), K::Primary, 36);
  EXPECT_EQ(pill.sizeHint().height(), 36);
  // The width follows the label: its advance in the pill's own font plus 28 in all. The height is
  // the number given to the constructor.
  EXPECT_EQ(pill.sizeHint().width(), qCeil(pill.fontMetrics().horizontalAdvance(QStringLiteral("Save")) + 28));
}

TEST(Look, APressedPillShrinksAndFadesAndComesBack) {
  // With animations off, scale and opacity are at their targets as soon as the press returns. The
  // setting is static and is not put back, so later tests in the same process see it too.
  Motion::setAnimates(false);
  PillButton pill(QStringLiteral("Save"), PillButton::Kind::Primary, 36);
  pill.resize(pill.sizeHint());
  // The pill shows its press through the Elevation it installs as its graphics effect, so that is
  // where the test reads the result. The widget's own geometry does not tell.
  auto* elevation = qobject_cast<Elevation*>(pill.graphicsEffect());
  ASSERT_NE(elevation, nullptr);
  // Press and release are sent apart, so that the held state can be read in between. A mouseClick
  // would go straight through it.
  QTest::mousePress(&pill, Qt::LeftButton, {}, pill.rect().center());
  EXPECT_NEAR(elevation->scale(), 0.97, 1e-9);
  EXPECT_NEAR(elevation->opacity(), 0.85, 1e-9);
  QTest::mouseRelease(&pill, Qt::LeftButton, {}, pill.rect().center());
  EXPECT_NEAR(elevation->scale(), 1, 1e-9);
  EXPECT_NEAR(elevation->opacity(), 1, 1e-9);
}

TEST(Look, KeyHintsAndFlamesHaveTheirLightAndDarkColours) {
  EXPECT_EQ(KeyHint::coloursOf(false).text, Palette::inkSoft());
  EXPECT_EQ(KeyHint::coloursOf(false).fill, QColor(Qt::white));
  EXPECT_EQ(KeyHint::coloursOf(false).border, Palette::track());
  EXPECT_EQ(KeyHint::coloursOf(true).text, QColor(Qt::white));
  // On dark the hint has no fill of its own, only a white label and a border at 35% opacity.
  EXPECT_EQ(KeyHint::coloursOf(true).fill.alpha(), 0);
  EXPECT_NEAR(KeyHint::coloursOf(true).border.alphaF(), 0.35, 0.01);

  EXPECT_EQ(Flame::coloursOf(true).outer, Palette::flameOuter());
  EXPECT_EQ(Flame::coloursOf(true).inner, Palette::flameInner());
  EXPECT_EQ(Flame::coloursOf(false).outer, Palette::unread());
  EXPECT_EQ(Flame::coloursOf(false).inner, Palette::fill());
  const QRectF inner = Flame::innerBox(20);
  // The inner flame is 0.52 of the size wide (10.4 of 20), and its centre lies 0.16 of the size
  // (3.2) below the outer one's, as y grows downwards.
  EXPECT_NEAR(inner.width(), 10.4, 1e-9);
  EXPECT_NEAR(inner.center().y() - Flame::outerBox(20).center().y(), 3.2, 1e-9);
}

TEST(Look, AShadowIsBlurredOncePerSizeNotOncePerPaint) {
  ShadowPicture shadow(Elevations::lift());
  QImage target(200, 200, QImage::Format_ARGB32_Premultiplied);
  target.fill(Qt::white);
  QPainter p(&target);
  // The blurred picture is kept between paints: five paints of a 100 by 80 shape render it once,
  // and the change to 120 wide below makes it render a second time.
  for (int i = 0; i < 5; ++i) shadow.paint(p, QRectF(40, 40, 100, 80), 20);
  EXPECT_EQ(shadow.renders(), 1);
  shadow.paint(p, QRectF(40, 40, 120, 80), 20);
  EXPECT_EQ(shadow.renders(), 2);
  // Painting is ended before the pixels are read. The shape covers rows 40 to 119, so row 124 lies
  // just under its lower edge.
  p.end();
  // Below the shape the shadow darkens the page a little; far off it does nothing.
  EXPECT_LT(qRed(target.pixel(90, 124)), 255);
  // This pixel is 35 away from the shape's corner in both directions, out of the shadow's reach,
  // and still has the white the image was filled with.
  EXPECT_EQ(qRed(target.pixel(5, 5)), 255);
}

TEST(Look, EverySymbolHasOurOwnDrawing) {
  std::size_t count = 0;
  const Symbols::Entry* entries = Symbols::table(&count);
  // An empty table would let the loop pass without checking anything.
  ASSERT_GT(count, 0u);
  for (std::size_t i = 0; i < count; ++i) {
    const QString name = QLatin1String(entries[i].name);
    EXPECT_FALSE(Symbols::fallback(name).isNull()) << qPrintable(name);
    const QImage drawn = Symbols::pixmap(name, 24, Qt::black, 1).toImage();
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y) {
      // A pixel counts as inked when it is more than half opaque, so a drawing that is blank or
      // only a faint smear fails the limit of 10 below.
      for (int x = 0; x < drawn.width(); ++x) inked += qAlpha(drawn.pixel(x, y)) > 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 10) << qPrintable(name);
  }
  EXPECT_FALSE(Symbols::exists(QStringLiteral("no.such.symbol")));
}

TEST(Look, AWindowWithAnEmptyTitleIsCalledDravin) {
  DravinWindow window;
  window.setTitle(QString());
  // The empty title is kept as it was set. Only the window title and the accessible name fall back
  // to the application's name, so that neither the desktop nor a screen reader meets a nameless
  // window.
  EXPECT_EQ(window.title(), QString());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Dravin"));
  EXPECT_EQ(window.accessibleName(), QStringLiteral("Dravin"));
  window.setTitle(QStringLiteral("Le Petit Prince"));
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Le Petit Prince"));
  EXPECT_EQ(window.accessibleName(), QStringLiteral("Le Petit Prince"));
}

TEST(Look, TheDebugScrollReadsItsSettingOnce) {
  struct Case {
    std::optional<QString> setting;
    bool attached;
    bool toBottom;
  };
  // Only the exact word "bottom" scrolls to the end. Another text, even "Bottom" with a capital,
  // scrolls to the top, and no setting leaves the position alone.
  const Case cases[] = {{std::nullopt, false, false},
                        {QStringLiteral("bottom"), true, true},
                        {QStringLiteral("Bottom"), true, false},
                        {QStringLiteral("top"), true, false}};
  for (const Case& c : cases) {
    Defaults defaults;
    // The setting has to be stored before attach(), which is given these defaults. The hook is
    // then asked for its target without being told of any change.
    if (c.setting) defaults.setText(QStringLiteral("dravin-mac-scroll"), *c.setting);
    QScrollArea area;
    auto* tall = new QWidget;
    tall->setMinimumSize(100, 2000);
    area.setWidget(tall);
    area.resize(200, 200);
    settle(&area, 200);
    // The range is set by hand to the content height less the view, 2000 - 200 = 1800, so the
    // result does not depend on scroll bar or frame sizes. Starting at 900, in neither end
    // position, makes a move in either direction visible.
    area.verticalScrollBar()->setRange(0, 1800);
    area.verticalScrollBar()->setValue(900);
    DebugScroll* hook = DebugScroll::attach(&area, defaults);
    // attach() returns a hook even when there is no setting. Its target is then empty and scroll()
    // does nothing.
    EXPECT_EQ(hook->target().has_value(), c.attached);
    hook->scroll();
    const int expected = !c.attached ? 900 : (c.toBottom ? 1800 : 0);
    EXPECT_EQ(area.verticalScrollBar()->value(), expected) << (c.setting ? qPrintable(*c.setting) : "none");
  }
}

// Starts online with a clock that the test moves. Connectivity refers to the other two members, so
// it is declared last: it is then built after them and destroyed before them.
class NetworkGated : public ::testing::Test {
 protected:
  test::FakeClock clock;
  FakeNetworkReachability reachability{true};
  Connectivity connectivity{reachability, clock};
};

TEST_F(NetworkGated, AControlThatNeedsTheNetworkIsDisabledAndDimmedOffline) {
  PillButton ask(QStringLiteral("Ask"), PillButton::Kind::Primary, 32);
  ask.setToolTip(QStringLiteral("Ask about this word"));
  needsNetwork(&ask, connectivity);
  auto* elevation = qobject_cast<Elevation*>(ask.graphicsEffect());
  ASSERT_NE(elevation, nullptr);
  EXPECT_TRUE(ask.isEnabled());
  EXPECT_EQ(elevation->dim(), 1);

  reachability.report(false);
  // Being offline counts only after two seconds. 1999 ms and 2000 ms stand on both sides of that
  // limit.
  clock.advanceTo(std::chrono::milliseconds(1999));
  EXPECT_TRUE(ask.isEnabled()) << "a short drop dims nothing";
  clock.advanceTo(std::chrono::milliseconds(2000));
  EXPECT_FALSE(ask.isEnabled());
  EXPECT_NEAR(elevation->dim(), 0.4, 1e-9);
  EXPECT_EQ(ask.toolTip(), QStringLiteral("Needs an internet connection"));
  int clicks = 0;
  QObject::connect(&ask, &QAbstractButton::clicked, [&] { ++clicks; });
  // The pill is given a size first, so that its centre is a real point on it and the missing click
  // is due to its being disabled.
  ask.resize(ask.sizeHint());
  QTest::mouseClick(&ask, Qt::LeftButton, {}, ask.rect().center());
  EXPECT_EQ(clicks, 0);

  // Coming back takes effect at once, without the delay that going offline has. The control's own
  // tooltip returns, so it has to be remembered while the offline one is shown.
  reachability.report(true);
  EXPECT_TRUE(ask.isEnabled());
  EXPECT_EQ(elevation->dim(), 1);
  EXPECT_EQ(ask.toolTip(), QStringLiteral("Ask about this word"));
}

TEST_F(NetworkGated, AControlDisabledForAnotherReasonStaysDisabledOnline) {
  PillButton save(QStringLiteral("Save"), PillButton::Kind::Green, 32);
  // Disabled before it is gated, so there is an earlier reason to respect. A gate that simply
  // enabled its control on reconnecting would fail here.
  save.setEnabled(false);
  needsNetwork(&save, connectivity);
  reachability.report(false);
  clock.advanceTo(std::chrono::milliseconds(2000));
  reachability.report(true);
  EXPECT_FALSE(save.isEnabled());
}

TEST_F(NetworkGated, TheOfflineBannerTakesNoRoomOnlineAndNeverTakesClicks) {
  Motion::setAnimates(false);
  OfflineBanner banner(connectivity);
  EXPECT_FALSE(banner.showing());
  // The banner gives up its room by reporting no height, so a layout above the page closes up
  // while online.
  EXPECT_EQ(banner.heightForWidth(600), 0);
  // Clicks pass through to what lies beneath, whether the banner is showing or not.
  EXPECT_TRUE(banner.testAttribute(Qt::WA_TransparentForMouseEvents));
  EXPECT_EQ(banner.accessibleName(), OfflineBanner::message());

  reachability.report(false);
  clock.advanceTo(std::chrono::milliseconds(2000));
  EXPECT_TRUE(banner.showing());
  EXPECT_GT(banner.heightForWidth(600), 30);
  reachability.report(true);
  EXPECT_FALSE(banner.showing());
  EXPECT_EQ(banner.heightForWidth(600), 0);
}

}  // namespace
}  // namespace dravin

namespace dravin {
namespace {

TEST(Motion, TheApplicationSettingTurnsAnimationsOffWhereNoPortalAnswers) {
  Defaults defaults;
  defaults.setBoolean(QStringLiteral("dravin.reduceMotion"), true);
  Motion motion(defaults);
  EXPECT_FALSE(Motion::animates());
  // The change reaches the Motion that already exists; no new one is made after the setting is
  // written.
  defaults.setBoolean(QStringLiteral("dravin.reduceMotion"), false);
  EXPECT_TRUE(Motion::animates());
  // Leaves animations off for whatever test runs next in this process.
  Motion::setAnimates(false);
}

TEST(Motion, WithoutAnimationsASpringJumpsToItsTarget) {
  Motion::setAnimates(false);
  Spring spring(0.15);
  std::vector<qreal> seen;
  QObject::connect(&spring, &Spring::moved, [&](qreal v) { seen.push_back(v); });
  spring.moveTo(1);
  // Exactly one value is reported, the target itself: no starting value and no steps on the way. A
  // listener that works on each move therefore runs once.
  EXPECT_EQ(seen, (std::vector<qreal>{1}));
  EXPECT_EQ(spring.value(), 1);
}

}  // namespace
}  // namespace dravin
