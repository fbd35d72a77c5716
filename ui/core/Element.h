// ExElement: the base of every drawn control. An element lives in one host window, has bounds in the window's
// client pixels, a place in the host's element tree (chain order is z-order: first drawn first, last hit first),
// its own bitmap that its class draws into, an opacity, a cursor, a tooltip, event handlers and the state of its
// animated transitions. The host composes the bitmaps (ExHostWindow).
//
// An element is known by its handle, a number that stays valid while the element is live and is never reused;
// the tree holds handles. Who owns the object, in one rule: an element made with its owner is a member of the
// object that declares it (the application record, a page, an element class for its fixed parts such as the
// list's scroll bars); an element made at run time is adopted by the element or host it lives in (Adopt), which
// destroys it before freeing it (OwnedElements). Either way it must not move while live.
//
// Destroying a live element must reach its class, so that its WM_DESTROY clean-up runs (timers, access keys): an
// owner that adopted it destroys it first, and every concrete class calls Destroy() in its own destructor, while
// all of it still exists. The base checks that this happened.
// Elements are used on the UI thread only; another thread hands its work over with platform::OnUiThread.
#pragma once

#include <QAccessible>
#include <QImage>
#include <QRectF>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "ui/core/ElementHandle.h"
#include "ui/core/Events.h"
#include "ui/core/InputEvents.h"
#include "ui/core/OwnedElements.h"
#include "ui/core/Transition.h"
#include "ui/platform/Types.h"

namespace qingli::ui {

using platform::Hwnd;
using platform::LParam;
using platform::LResult;
using platform::WParam;

class ExHostWindow;
struct ElementPaintContext;
struct AccessibleInfo;
class AccessibleItems;
class AccessibleText;
class AccessibleValue;

// Handlers receive (element, code, wparam, lparam), or (parent, element, code, wparam, lparam) for an element that
// has a parent. Their result is ignored.
using EventHandler = std::function<void(ElementHandle, std::uint32_t, WParam, LParam)>;
using ChildEventHandler = std::function<void(ElementHandle, ElementHandle, std::uint32_t, WParam, LParam)>;

struct ElementOptions {
  bool visible = true;
  bool focusable = true;
  std::optional<int> cursor{};  // an IDC_* id; none: the host's default
  int transitionPeriod = 0;     // ms between transition frames
  int transitionFrames = 0;
  Transition transitionStyle = Transition::kCrossFade;
};

class ExElement {
 public:
  ExElement();
  virtual ~ExElement();
  ExElement(const ExElement&) = delete;
  ExElement& operator=(const ExElement&) = delete;

  // Creates the element at the top level of a framework window with a host, or under a live element of such a
  // window. Sends WM_CREATE then WM_PAINT. Returns the handle, or 0 when the window has no host or the parent is
  // dead. On a live element it does nothing and returns the handle.
  ElementHandle Create(Hwnd window, const QRectF& bounds, int kind, const ElementOptions& options = {});
  ElementHandle Create(ElementHandle parent, const QRectF& bounds, int kind, const ElementOptions& options = {});
  // Takes the element and its subtree out of the host: hides, destroys the children, WM_DESTROY, unlinks, and
  // frees the elements it adopted.
  void Destroy();

  // Takes ownership of a child made at run time (an editable combo box's edit): it is destroyed and freed with
  // this element, or earlier by DestroyChild. Others keep its handle to check that it is still live. A host adopts
  // the top-level elements it makes at run time the same way (ExHostWindow::Adopt).
  template <typename T>
  T& Adopt(std::unique_ptr<T> child) {
    return owned_.Adopt(std::move(child));
  }
  // Destroys and frees the adopted element with this handle; false when this element does not own it.
  bool DestroyChild(ElementHandle child) { return owned_.Free(child); }
  std::size_t AdoptedCount() const { return owned_.Count(); }

  ElementHandle Handle() const { return handle_; }
  Hwnd Window() const { return window_; }
  ElementHandle Parent() const { return parent_; }
  ExHostWindow* Host() const;
  int Kind() const { return kind_; }
  bool IsLive() const { return handle_ != 0; }

  // Moves the element to the end of the new parent's children (0: top level).
  void SetParent(ElementHandle parent);
  QRectF Rect(std::optional<QRectF> bounds = std::nullopt);
  const QRectF& Bounds() const { return bounds_; }
  const QRectF& OldBounds() const { return oldBounds_; }
  bool Visible(std::optional<bool> value = std::nullopt);
  bool Disabled(std::optional<bool> value = std::nullopt);
  bool Focusable(std::optional<bool> value = std::nullopt);
  bool HasFocus();
  LResult Refresh();
  // Asks the host to recompose the element's bounds.
  void Invalidate();
  // Missing values keep theirs. Descendants follow the move; a new size makes a new bitmap (EXM_RESIZED, WM_PAINT).
  void Move(std::optional<int> x, std::optional<int> y, std::optional<int> width = std::nullopt,
            std::optional<int> height = std::nullopt, bool repaint = true);
  // After the host's device pixel ratio changed: a new bitmap at the new ratio, drawn again like one of a new size
  // (EXM_RESIZED, WM_PAINT), for the element and its descendants.
  void MatchHostRatio();
  std::string Tooltip(std::optional<std::string> text = std::nullopt, bool apply = false);
  void ApplyTooltip(const std::string& text);
  // One handler per code: registering a code again replaces its routine.
  void AddEventHandler(std::uint32_t code, EventHandler handler);
  void AddEventHandler(std::uint32_t code, ChildEventHandler handler);
  // A click (EXM_CLICK: a press and release on the element, or its access key); replaces an earlier one.
  void OnClick(std::function<void()> handler);
  int Alpha(std::optional<int> value = std::nullopt, bool repaint = true);
  int TransitionFrames(std::optional<int> frames = std::nullopt, std::optional<int> period = std::nullopt);
  int TransitionPeriod(std::optional<int> value = std::nullopt);
  int TransitionStep() const { return transitionStep_; }
  Transition TransitionStyle(std::optional<Transition> value = std::nullopt);
  // Delivers an event through the host window (on its thread) and returns the class's answer.
  LResult SendEvent(std::uint32_t code, WParam wParam, LParam lParam);
  bool PostEvent(std::uint32_t code, WParam wParam, LParam lParam);
  int Cursor(std::optional<int> cursorId = std::nullopt);
  std::string Tag(std::optional<std::string> text = std::nullopt);
  int Left(std::optional<int> value = std::nullopt);
  int Top(std::optional<int> value = std::nullopt);
  int Width(std::optional<int> value = std::nullopt);
  int Height(std::optional<int> value = std::nullopt);
  // Position 2 puts the element at the bottom of its chain, anything else at the top.
  void SetZOrder(int position = 1, bool repaint = true);
  void Unlink();
  void DisableRedraw() { redrawEnabled_ = false; }
  void EnableRedraw() { redrawEnabled_ = true; }
  bool RedrawEnabled() const { return redrawEnabled_; }

  // The tree.
  ElementHandle FirstChild() const { return firstChild_; }
  ElementHandle LastChild() const { return lastChild_; }
  ElementHandle PrevSibling() const { return prevSibling_; }
  ElementHandle NextSibling() const { return nextSibling_; }
  // The element's place in its chain as a number that grows from first to last (not from 0 or by 1).
  std::int64_t ChainOrder() const { return chainOrder_; }

  // What the host composes.
  QImage& Bitmap() { return bitmap_; }
  QImage& Snapshot() { return snapshot_; }
  bool IsVisible() const { return visible_; }
  bool IsDisabled() const { return disabled_; }
  bool IsFocusable() const { return focusable_; }
  int CurrentAlpha() const { return alpha_; }
  int CurrentCursor() const { return cursor_; }
  bool HasHandler(std::uint32_t code) const;

  // For assistive technology (ui/core/Accessible.h), asked only while a tool listens. Describe: the role, name,
  // value and the class's own states; by default a client area named by its tooltip, pressable when it has a click
  // handler. Act: one of the actions Describe lists; the default press is a click, as the element's access key
  // gives. The parts: what the element draws itself as items, its text, its value; none by default.
  virtual AccessibleInfo Describe() const;
  virtual bool Act(const QString& action);
  virtual AccessibleItems* Items() { return nullptr; }
  virtual AccessibleText* TextPart() { return nullptr; }
  virtual AccessibleValue* ValuePart() { return nullptr; }
  // Tells a listening tool about a change of the element (QAccessible::NameChanged, ValueChanged, Focus, ...);
  // nothing when none listens. States and texts have their own calls (ui/core/Accessibility.h).
  void Announce(QAccessible::Event event);

 protected:
  // The class's reaction to a numbered event; -1 leaves it alone (and asks for the default where the caller asks).
  // Mouse and key events reach the On... handlers below first, as values; the dispatch (DispatchEvent) calls it.
  virtual LResult HandleMessage(std::uint32_t code, WParam wParam, LParam lParam);

  // The mouse and the keyboard, as values with the element-relative position and the real key state.
  virtual void OnMouseDown(const MouseEvent& event);
  virtual void OnMouseUp(const MouseEvent& event);
  virtual void OnMouseMove(const MouseEvent& event);
  // True when the element used the wheel, the key or the character; the event then answers 0.
  virtual bool OnWheel(const MouseEvent& event);
  virtual bool OnKey(const KeyEvent& event);
  virtual bool OnChar(const KeyEvent& event);

  // Draws the element's look into its bitmap; context.rect is the element in its own coordinates.
  virtual void PaintContent(ElementPaintContext& context);
  // One paint pass, run by the base: the bitmap is prepared (keeping the old look when a transition is set up),
  // the class draws its content, and the new look goes to the host, at once or as a transition. `clear` false
  // draws over the current look and hands nothing on (a frame drawn inside a running transition).
  void Paint(bool clear = true);
  // Paint of a part of the element (its own coordinates, widened to whole pixels): only that part of the bitmap is
  // drawn again and composed. An element with a transition configured draws its whole look.
  void PaintPart(const QRectF& part);

 private:
  friend LResult DispatchEvent(ElementHandle, std::uint32_t, WParam, LParam);
  friend LResult DispatchInput(ElementHandle, const InputEvent&, std::uint32_t, WParam, LParam);
  friend bool BeginElementPaint(ExElement&, ElementPaintContext&, std::optional<QRectF>, bool);
  friend void EndElementPaint(ExElement&, ElementPaintContext&);

  using HandlerRoutine = std::variant<EventHandler, ChildEventHandler>;
  struct HandlerEntry {
    std::uint32_t code = 0;
    HandlerRoutine routine;
  };

  void Attach(Hwnd window, std::uintptr_t host, ExElement* parentElement, const QRectF& bounds, int kind,
              const ElementOptions& options);
  void AddHandler(std::uint32_t code, HandlerRoutine routine);
  bool Receive(const InputEvent& input);
  void LinkAtEnd();
  void LinkAtFront();
  // The host's index of the chains (ChainIndex) follows the element's chain and bounds.
  void IndexIn();
  void IndexOut();
  void Reindex();
  void ShiftDescendants(double dx, double dy);
  void MakeBitmap();
  void RunHandler(std::uint32_t code, WParam wParam, LParam lParam);
  void TransitionTick();
  void StartTransitionTimer();
  void Reset();

  // The chain the element is in: its parent's children or the host's top level.
  ElementHandle& ChainFirst();
  ElementHandle& ChainLast();

  Hwnd window_ = 0;
  ElementHandle handle_ = 0;
  ElementHandle parent_ = 0;
  bool visible_ = false;
  bool disabled_ = false;
  bool focusable_ = true;
  bool redrawEnabled_ = true;
  int cursor_ = 0;
  std::vector<HandlerEntry> handlers_;
  QRectF bounds_;
  std::string tooltip_;
  std::string tag_;
  int kind_ = 0;
  ElementHandle firstChild_ = 0;
  ElementHandle lastChild_ = 0;
  ElementHandle prevSibling_ = 0;
  ElementHandle nextSibling_ = 0;
  std::int64_t chainOrder_ = 0;
  std::optional<QRectF> indexed_;  // the bounds the host's index has for the element; none when not in it
  int transitionStep_ = 0;
  QImage bitmap_;
  std::uintptr_t host_ = 0;
  int alpha_ = 255;
  QImage snapshot_;
  int transitionPeriod_ = 0;
  QRectF oldBounds_;
  int transitionFrames_ = 0;
  int transitionStyle_ = 0;
  OwnedElements owned_;
};

// The live element with this handle, or nullptr.
ExElement* FindElementByHandle(ElementHandle handle);

// Runs the element's handler of a mouse or key event (with the value read from the numbers), its HandleMessage,
// then the first registered handler that matches the code (a handler for WM_LBUTTONDBLCLK matches WM_LBUTTONDOWN
// with wparam kDoubleClickMark); returns HandleMessage's answer (0 when it left alone an event the handler used),
// 0 for a dead element.
LResult DispatchEvent(ElementHandle element, std::uint32_t code, WParam wParam, LParam lParam);
// DispatchEvent with the value the host built from the window's message, which knows more than the numbers the
// element event carries (the key state of a captured press or of a double click).
LResult DispatchInput(ElementHandle element, const InputEvent& input, std::uint32_t code, WParam wParam, LParam lParam);
// SendEvent of the element with this handle; 0 for a dead one.
LResult SendEventTo(ElementHandle element, std::uint32_t code, WParam wParam, LParam lParam);

// Walks one chain: the next siblings of `startAfter`, else the children of `parent`, else the window's top-level
// elements; the first one (of `kind` when matchKind), or 0.
ElementHandle FindElement(Hwnd window, ElementHandle parent, ElementHandle startAfter, int kind, bool matchKind);

// With the framework's tolerance of 1e-7.
bool PointInRect(const QRectF& rect, double x, double y);
bool RectsIntersect(const QRectF& a, const QRectF& b);

}  // namespace qingli::ui
