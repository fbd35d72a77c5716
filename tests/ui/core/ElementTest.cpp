/*
 * Exercises elements through testing::ProbeElement, which records what it hears (`heard`, Count),
 * on the window of a plain host that the fixture attaches before each test. Create links a new
 * element at the top of its parent's chain or the host's top-level chain and paints it. Move,
 * SetZOrder, Unlink and Destroy keep those chains, the bounds and the host's focus consistent.
 * Event handlers are kept per code, and a handler registered under WM_LBUTTONDBLCLK hears only
 * marked presses. Adopt gives ownership of an element to a parent or host, which destroys it
 * before freeing it.
 */
#include "ui/core/Element.h"

#include <gtest/gtest.h>

#include <thread>
#include <type_traits>

#include "tests/support/HostFixture.h"

namespace qingli::ui {
namespace {

using platform::WM_LBUTTONDBLCLK;
using platform::WM_LBUTTONDOWN;
using platform::WM_PAINT;
using testing::PumpUntil;

class ElementTest : public testing::HostTest {
 protected:
  void SetUp() override { AttachPlain(); }
};

TEST_F(ElementTest, CreateLinksAtTheTopAndPaints) {
  testing::ProbeElement first, second;
  // The element created later goes to the top, so `a` is FirstTop and `b` is LastTop.
  const ElementHandle a = first.Create(window, QRectF(10, 10, 50, 20), kKindLabel);
  const ElementHandle b = second.Create(window, QRectF(20, 20, 50, 20), kKindLabel);
  ASSERT_NE(a, ElementHandle());
  EXPECT_NE(a, b);
  EXPECT_EQ(host.FirstTop(), a);
  EXPECT_EQ(host.LastTop(), b);
  EXPECT_EQ(first.NextSibling(), b);
  EXPECT_EQ(second.PrevSibling(), a);
  EXPECT_EQ(first.Count(platform::WM_CREATE), 1u);
  EXPECT_EQ(first.Count(WM_PAINT), 1u);
  // The bitmap takes the size of the bounds, 50 x 20.
  EXPECT_EQ(first.Bitmap().size(), QSize(50, 20));
  // Calling Create again on a live element returns its handle and ignores the new bounds.
  EXPECT_EQ(first.Create(window, QRectF(0, 0, 5, 5), kKindLabel), a) << "a live element stays as it is";
  EXPECT_EQ(first.Bounds(), QRectF(10, 10, 50, 20));
}

// A window handle and an element handle are told apart by their types, so Create never has to guess which it got.
static_assert(!std::is_convertible_v<Hwnd, ElementHandle> && !std::is_convertible_v<ElementHandle, Hwnd>);

TEST_F(ElementTest, CreateTakesAWindowWithAHostOrALiveParentElement) {
  testing::ProbeElement top, child, underDead, underBareWindow;
  ASSERT_NE(top.Create(window, QRectF(0, 0, 100, 100), kKindLabel), ElementHandle());
  EXPECT_EQ(top.Parent(), ElementHandle()) << "top level";
  EXPECT_EQ(host.LastTop(), top.Handle());

  ASSERT_NE(child.Create(top.Handle(), QRectF(10, 10, 20, 20), kKindLabel), ElementHandle());
  EXPECT_EQ(top.FirstChild(), child.Handle());
  EXPECT_EQ(child.Parent(), top.Handle());
  EXPECT_EQ(child.Window(), window);

  // `gone` ends with its scope, so `dead` keeps a non-null handle that no longer names a live
  // element.
  ElementHandle dead;
  {
    testing::ProbeElement gone;
    dead = gone.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  }
  ASSERT_NE(dead, ElementHandle());
  EXPECT_EQ(underDead.Create(dead, QRectF(0, 0, 10, 10), kKindLabel), ElementHandle()) << "a dead parent element";
  EXPECT_FALSE(underDead.IsLive());

  // A framework window with no host attached, which Create must refuse.
  const Hwnd bare = CreateFrameworkWindow({.x = 0, .y = 0, .width = 50, .height = 50});
  ASSERT_NE(bare, 0u);
  EXPECT_EQ(underBareWindow.Create(bare, QRectF(0, 0, 10, 10), kKindLabel), ElementHandle())
      << "a window without a host";
  EXPECT_FALSE(underBareWindow.IsLive());
  platform::DestroyWindow(bare);
}

TEST_F(ElementTest, AHandlerRegisteredTwiceKeepsOneEntryWithTheSecondRoutine) {
  testing::ProbeElement element;
  element.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  std::vector<int> ran;
  element.AddEventHandler(EXM_CLICK,
                          EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ran.push_back(1); }));
  element.AddEventHandler(EXM_CLICK,
                          EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ran.push_back(2); }));
  // Only the second routine runs, because a second registration for the same code replaces the
  // entry.
  DispatchEvent(element.Handle(), EXM_CLICK, 0, 0);
  EXPECT_EQ(ran, std::vector<int>{2});
}

TEST_F(ElementTest, ADoubleClickHandlerRunsOnTheMarkedPressOnly) {
  testing::ProbeElement element;
  element.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  int doubleClicks = 0;
  int presses = 0;
  // The routine is stored under WM_LBUTTONDBLCLK but is called with WM_LBUTTONDOWN as its code.
  element.AddEventHandler(WM_LBUTTONDBLCLK, EventHandler([&](ElementHandle, std::uint32_t code, WParam, LParam) {
                            EXPECT_EQ(code, WM_LBUTTONDOWN);
                            ++doubleClicks;
                          }));
  // A press whose wParam is 1 has no kDoubleClickMark, so the double-click handler stays silent.
  DispatchEvent(element.Handle(), WM_LBUTTONDOWN, 1, 0);
  EXPECT_EQ(doubleClicks, 0);
  DispatchEvent(element.Handle(), WM_LBUTTONDOWN, kDoubleClickMark, 0);
  EXPECT_EQ(doubleClicks, 1);
  // With a press handler as well, at most one handler runs: the first registered that matches.
  element.AddEventHandler(WM_LBUTTONDOWN,
                          EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++presses; }));
  // The marked press goes only to the double-click handler, which was registered first. The plain
  // press goes to the press handler, giving counts of 2 and 1.
  DispatchEvent(element.Handle(), WM_LBUTTONDOWN, kDoubleClickMark, 0);
  DispatchEvent(element.Handle(), WM_LBUTTONDOWN, 1, 0);
  EXPECT_EQ(doubleClicks, 2);
  EXPECT_EQ(presses, 1);
}

TEST_F(ElementTest, AChildsHandlerHearsItsParentToo) {
  testing::ProbeElement parent, child;
  parent.Create(window, QRectF(0, 0, 100, 100), kKindLabel);
  child.Create(parent.Handle(), QRectF(10, 10, 20, 20), kKindLabel);
  ElementHandle heardParent = 0, heardElement = 0;
  child.AddEventHandler(EXM_CLICK,
                        ChildEventHandler([&](ElementHandle p, ElementHandle e, std::uint32_t, WParam, LParam) {
                          heardParent = p;
                          heardElement = e;
                        }));
  DispatchEvent(child.Handle(), EXM_CLICK, 0, 0);
  EXPECT_EQ(heardParent, parent.Handle());
  EXPECT_EQ(heardElement, child.Handle());
}

TEST_F(ElementTest, MoveSendsOnlyWhatChanged) {
  testing::ProbeElement element;
  element.Create(window, QRectF(10, 10, 50, 20), kKindLabel);
  // The cache key changes only when the bitmap is replaced, so it tells a plain move from a
  // resize.
  const qint64 bitmap = element.Bitmap().cacheKey();
  // Messages from Create are cleared so that the counts below come only from the moves.
  element.heard.clear();
  const std::size_t movedBefore = CountReceived(EXM_MOVED);

  element.Move(10, 10, 50, 20);
  EXPECT_TRUE(element.heard.empty()) << "the same bounds";
  EXPECT_EQ(CountReceived(EXM_MOVED), movedBefore);

  // A nullopt y keeps 10, and OldBounds keeps the bounds from before the move.
  element.Move(30, std::nullopt);
  EXPECT_EQ(element.Bounds(), QRectF(30, 10, 50, 20));
  EXPECT_EQ(element.OldBounds(), QRectF(10, 10, 50, 20));
  EXPECT_EQ(element.Bitmap().cacheKey(), bitmap) << "x alone keeps the bitmap";
  EXPECT_EQ(element.Count(EXM_RESIZED), 0u);
  EXPECT_EQ(element.Count(EXM_MOVED), 1u);

  // A width change makes a new 60 x 20 bitmap and sends one EXM_RESIZED and one repaint.
  element.Width(60);
  EXPECT_EQ(element.Bitmap().size(), QSize(60, 20));
  EXPECT_EQ(element.Count(EXM_RESIZED), 1u);
  EXPECT_EQ(element.Count(WM_PAINT), 1u);
  EXPECT_EQ(element.Width(), 60);
}

TEST_F(ElementTest, DescendantsFollowAMove) {
  testing::ProbeElement parent, child, grandchild;
  parent.Create(window, QRectF(10, 10, 100, 100), kKindLabel);
  child.Create(parent.Handle(), QRectF(20, 20, 50, 50), kKindLabel);
  grandchild.Create(child.Handle(), QRectF(30, 30, 10, 10), kKindLabel);
  // The parent moves by (+10, +5), so the child goes from (20, 20) to (30, 25) and the grandchild
  // from (30, 30) to (40, 35).
  parent.Move(20, 15);
  EXPECT_EQ(child.Bounds(), QRectF(30, 25, 50, 50));
  EXPECT_EQ(grandchild.Bounds(), QRectF(40, 35, 10, 10));
}

TEST_F(ElementTest, ZOrderMovesWithinTheChain) {
  testing::ProbeElement parent, only;
  parent.Create(window, QRectF(0, 0, 100, 100), kKindLabel);
  only.Create(parent.Handle(), QRectF(0, 0, 10, 10), kKindLabel);
  // With a single child, raising or lowering it leaves it both first and last.
  only.SetZOrder(1);
  EXPECT_EQ(parent.FirstChild(), only.Handle());
  EXPECT_EQ(parent.LastChild(), only.Handle());
  only.SetZOrder(2);
  EXPECT_EQ(parent.FirstChild(), only.Handle());
  EXPECT_EQ(parent.LastChild(), only.Handle());

  testing::ProbeElement a, b, c;
  a.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  b.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  c.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  // The top-level chain is parent, a, b, c; sending c to the bottom gives c, parent, a, b.
  c.SetZOrder(2);  // to the bottom
  EXPECT_EQ(host.FirstTop(), c.Handle());
  EXPECT_EQ(c.NextSibling(), parent.Handle());
  // Raising `a` gives c, parent, b, a.
  a.SetZOrder();  // to the top
  EXPECT_EQ(host.LastTop(), a.Handle());
  EXPECT_EQ(b.NextSibling(), a.Handle());
  // Unlinking b gives c, parent, a and clears b's own sibling links.
  b.Unlink();
  EXPECT_EQ(parent.NextSibling(), a.Handle());
  EXPECT_EQ(b.PrevSibling(), ElementHandle());
}

TEST_F(ElementTest, SettersThatChangeNothingSendNothing) {
  testing::ProbeElement element;
  element.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  element.heard.clear();
  // Values equal to the current ones send nothing.
  element.Visible(true);
  element.Disabled(false);
  EXPECT_TRUE(element.heard.empty());
  element.Visible(false);
  EXPECT_EQ(element.Count(EXM_HIDDEN), 1u);
  element.Visible(true);
  EXPECT_EQ(element.Count(EXM_SHOWN), 1u);
  // The new alpha arrives as the lParam of EXM_ALPHACHANGED.
  element.Alpha(128);
  ASSERT_EQ(element.Count(EXM_ALPHACHANGED), 1u);
  EXPECT_EQ(element.heard.back().lParam, 128);
}

TEST_F(ElementTest, DestroyTakesTheSubtreeAndClearsTheHostsFocus) {
  testing::ProbeElement parent, child, grandchild;
  parent.Create(window, QRectF(0, 0, 100, 100), kKindLabel);
  child.Create(parent.Handle(), QRectF(0, 0, 50, 50), kKindLabel);
  grandchild.Create(child.Handle(), QRectF(0, 0, 10, 10), kKindLabel);
  const ElementHandle handle = child.Handle();
  // Focus goes inside the subtree that is about to be destroyed, so Destroy must clear the host's
  // focus.
  host.SetFocus(grandchild.Handle(), true);
  EXPECT_EQ(host.Focus(), grandchild.Handle());
  int handlerRuns = 0;
  // The class hears WM_DESTROY, but this registered handler never does.
  child.AddEventHandler(platform::WM_DESTROY,
                        EventHandler([&](ElementHandle, std::uint32_t, WParam, LParam) { ++handlerRuns; }));

  child.Destroy();
  EXPECT_FALSE(child.IsLive());
  EXPECT_FALSE(grandchild.IsLive());
  EXPECT_EQ(child.Count(platform::WM_DESTROY), 1u);
  EXPECT_EQ(handlerRuns, 0) << "WM_DESTROY goes to the class only";
  EXPECT_EQ(host.Focus(), ElementHandle());
  EXPECT_EQ(parent.FirstChild(), ElementHandle());
  EXPECT_EQ(FindElementByHandle(handle), nullptr);
  EXPECT_EQ(DispatchEvent(handle, EXM_CLICK, 0, 0), 0) << "events to a dead handle are dropped";
  // A second Destroy on a dead element does nothing.
  child.Destroy();  // again: nothing
}

// Counts the live objects of its kind, to see when an adopted element is freed.
class CountedElement final : public testing::ProbeElement {
 public:
  explicit CountedElement(int& live) : live_(live) { ++live_; }
  // Destroy runs before the count drops, so the element leaves its chain before it is freed.
  ~CountedElement() override {
    Destroy();
    --live_;
  }

 private:
  int& live_;
};

TEST_F(ElementTest, AParentOwnsTheChildrenItAdoptsAtRunTime) {
  int live = 0;
  testing::ProbeElement parent;
  parent.Create(window, QRectF(0, 0, 100, 100), kKindLabel);
  std::vector<ElementHandle> rows;
  for (int i = 0; i < 3; ++i) {
    // Adopt hands ownership to the parent and returns the object with its own type, so Create can
    // link it as the parent's child.
    CountedElement& row = parent.Adopt(std::make_unique<CountedElement>(live));
    rows.push_back(row.Create(parent.Handle(), QRectF(0, 10.0 * i, 100, 10), kKindMenuItem));
  }
  EXPECT_EQ(live, 3);
  EXPECT_EQ(parent.FirstChild(), rows[0]);

  // DestroyChild both destroys and frees the child, so `live` drops to 2; asked again for the same
  // handle, it returns false.
  EXPECT_TRUE(parent.DestroyChild(rows[1]));
  EXPECT_EQ(live, 2);
  EXPECT_EQ(FindElementByHandle(rows[1]), nullptr) << "the handle tells that it is gone";
  EXPECT_EQ(parent.LastChild(), rows[2]);
  EXPECT_FALSE(parent.DestroyChild(rows[1])) << "already gone";

  // Destroying the parent frees the rows it still owns and empties its adopted list.
  parent.Destroy();
  EXPECT_EQ(live, 0) << "the others go with their parent";
  EXPECT_EQ(FindElementByHandle(rows[0]), nullptr);
  EXPECT_EQ(parent.AdoptedCount(), 0u);
}

// An element whose class does not destroy itself in its destructor: only an owner that destroys it first may free
// it without skipping its clean-up.
class ForgetfulElement final : public ExElement {
 public:
  explicit ForgetfulElement(int& destroyed) : destroyed_(destroyed) {}

 protected:
  // Returns -1 for every code and only counts WM_DESTROY, so the count shows whether the owner
  // destroyed the element before freeing it.
  LResult HandleMessage(std::uint32_t code, WParam, LParam) override {
    if (code == platform::WM_DESTROY) ++destroyed_;
    return -1;
  }

 private:
  int& destroyed_;
};

TEST_F(ElementTest, OwnersDestroyWhatTheyAdoptedBeforeFreeingIt) {
  int destroyed = 0;
  testing::ProbeElement parent;
  parent.Create(window, QRectF(0, 0, 100, 100), kKindLabel);
  const ElementHandle child =
      parent.Adopt(std::make_unique<ForgetfulElement>(destroyed)).Create(parent.Handle(), QRectF(0, 0, 10, 10), 0);
  EXPECT_TRUE(parent.DestroyChild(child));
  EXPECT_EQ(destroyed, 1) << "its class heard WM_DESTROY before it was freed";

  // A host owns the top-level elements it adopts until its window goes.
  const ElementHandle top = host.Adopt(std::make_unique<ForgetfulElement>(destroyed)).Create(window, QRectF(), 0);
  ASSERT_NE(FindElementByHandle(top), nullptr);
  // Destroying the window makes the host destroy and free its adopted top-level element, which
  // brings the count to 2.
  platform::DestroyWindow(window);
  EXPECT_EQ(destroyed, 2);
  EXPECT_EQ(FindElementByHandle(top), nullptr);
}

TEST_F(ElementTest, FindElementWalksOneChain) {
  testing::ProbeElement a, b, child;
  a.Create(window, QRectF(0, 0, 10, 10), kKindLabel);
  b.Create(window, QRectF(0, 0, 10, 10), kKindPicture);
  child.Create(a.Handle(), QRectF(0, 0, 5, 5), kKindPicture);
  // With kind 0 and false, the search finds the first top-level element, `a`. With kKindPicture
  // and true, it finds `b`, the first element of that kind.
  EXPECT_EQ(FindElement(window, 0, 0, 0, false), a.Handle());
  EXPECT_EQ(FindElement(window, 0, 0, kKindPicture, true), b.Handle());
  // Starting after `a` finds `b`, and starting after `b` finds nothing. With `a` as the second
  // argument, the search runs in `a`'s children.
  EXPECT_EQ(FindElement(window, 0, a.Handle(), 0, false), b.Handle());
  EXPECT_EQ(FindElement(window, 0, b.Handle(), 0, false), ElementHandle());
  EXPECT_EQ(FindElement(window, a.Handle(), 0, kKindPicture, true), child.Handle());
}

TEST(ElementGeometry, PointsAndRectanglesWithTolerance) {
  const QRectF rect(10, 10, 20, 20);
  EXPECT_TRUE(PointInRect(rect, 10, 10));
  // Rectangles are half-open: x = 30 lies on the right edge, which is outside.
  EXPECT_FALSE(PointInRect(rect, 30, 20)) << "the right edge is outside";
  EXPECT_TRUE(PointInRect(rect, 29.9, 29.9));
  EXPECT_TRUE(RectsIntersect(rect, QRectF(29, 29, 5, 5)));
  // Rectangles that only touch at an edge do not intersect.
  EXPECT_FALSE(RectsIntersect(rect, QRectF(30, 10, 5, 5))) << "touching is not intersecting";
}

}  // namespace
}  // namespace qingli::ui
