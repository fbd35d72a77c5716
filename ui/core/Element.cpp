/*
 * Implements the base element: its life cycle, its place in the host's sibling chains and spatial
 * index, its geometry, painting and message dispatch. Create attaches the element to the host
 * named by its window's control property, registers it for a handle, links it at the end of its
 * chain, indexes its bounds, builds its bitmap, then sends WM_CREATE and WM_PAINT; Destroy, which
 * each concrete class must call from its destructor, destroys children first and then undoes those
 * steps. SendEvent and PostEvent park their arguments with the host and send EXM_DISPATCH to the
 * window. DispatchEvent hands input messages to DispatchInput, which runs Receive before
 * HandleMessage, and both then run at most one registered handler, looking the handle up again
 * after each step since any of them may destroy the element.
 */
#include "ui/core/Element.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "common/GbkQString.h"
#include "ui/core/Accessibility.h"
#include "ui/core/Accessible.h"
#include "ui/core/ElementPaint.h"
#include "ui/core/Framework.h"
#include "ui/core/FrameworkWindow.h"
#include "ui/core/HostWindow.h"
#include "ui/gfx/Graphics.h"
#include "ui/platform/Input.h"
#include "ui/platform/MessageLoop.h"
#include "ui/platform/Messages.h"

namespace qingli::ui {
namespace {

// Used by Differs, PointInRect and RectsIntersect, so that values within 1e-7 of each other count
// as equal.
constexpr double kTolerance = 1e-7;

HandleRegistry& Handles() { return Framework::Globals().handles; }

bool Differs(double a, double b) { return std::abs(a - b) > kTolerance; }

}  // namespace

ExElement* FindElementByHandle(ElementHandle handle) {
  // Handle 0 never names an element.
  return handle == 0 ? nullptr : Handles().Element(handle.Value());
}

ExElement::ExElement() = default;

ExElement::~ExElement() {
  // The class's own part is gone by now, so a destruction here would skip its clean-up.
  assert(!IsLive() && "a concrete element class must call Destroy() in its destructor");
  // Still called when asserts are compiled out, so the handle and links are released either way.
  if (IsLive()) Destroy();
}

// -1 means unhandled; DispatchInput turns it into 0 when Receive reports the input as used.
LResult ExElement::HandleMessage(std::uint32_t, WParam, LParam) { return -1; }
void ExElement::OnMouseDown(const MouseEvent&) {}
void ExElement::OnMouseUp(const MouseEvent&) {}
void ExElement::OnMouseMove(const MouseEvent&) {}
bool ExElement::OnWheel(const MouseEvent&) { return false; }
bool ExElement::OnKey(const KeyEvent&) { return false; }
bool ExElement::OnChar(const KeyEvent&) { return false; }
void ExElement::PaintContent(ElementPaintContext&) {}

void ExElement::Paint(bool clear) {
  ElementPaintContext context;
  if (!BeginElementPaint(*this, context, std::nullopt, clear)) return;
  PaintContent(context);
  EndElementPaint(*this, context);
}

void ExElement::PaintPart(const QRectF& part) {
  // While a transition is set up, any partial repaint becomes a repaint of the whole element.
  if (transitionFrames_ != 0 && transitionPeriod_ != 0) {
    Paint();
    return;
  }
  // Aligned outward to whole pixels, then cut to the element's own area: part (-3.5, 2.2, 10, 5)
  // on a 20 by 20 element aligns to (-4, 2, 11, 6) and is cut to (0, 2, 7, 6).
  const QRectF area = QRectF(part.toAlignedRect()).intersected(QRectF(0, 0, bounds_.width(), bounds_.height()));
  if (area.isEmpty()) return;
  ElementPaintContext context;
  context.dirty = area;
  if (!BeginElementPaint(*this, context, std::nullopt, true)) return;
  PaintContent(context);
  EndElementPaint(*this, context);
}

bool ExElement::Receive(const InputEvent& input) {
  // Key events split into character and key handlers; their result is whether the key was used.
  if (const auto* key = std::get_if<KeyEvent>(&input)) return key->IsCharacter() ? OnChar(*key) : OnKey(*key);
  // Mouse coordinates are made relative to the element's top-left corner before the handlers see
  // them.
  const MouseEvent event = std::get<MouseEvent>(input).RelativeTo(bounds_.topLeft());
  switch (event.Code()) {
    case platform::WM_LBUTTONDOWN:
    case platform::WM_RBUTTONDOWN:
      OnMouseDown(event);
      return false;
    case platform::WM_LBUTTONUP:
    case platform::WM_RBUTTONUP:
      OnMouseUp(event);
      return false;
    case platform::WM_MOUSEMOVE:
      OnMouseMove(event);
      return false;
    case platform::WM_MOUSEWHEEL:
      // Only the wheel can report mouse input as used; presses, releases and moves always give
      // false.
      return OnWheel(event);
    default:
      return false;
  }
}

// host_ is 0 after Reset, so a destroyed element has no host.
ExHostWindow* ExElement::Host() const { return host_ == 0 ? nullptr : Handles().Host(host_); }

ElementHandle& ExElement::ChainFirst() {
  // Returns a reference to the link itself, so callers edit the parent's child list or the host's
  // top-level list in place.
  if (ExElement* parent = FindElementByHandle(parent_)) return parent->firstChild_;
  return Host()->TopLevel().first;
}

ElementHandle& ExElement::ChainLast() {
  if (ExElement* parent = FindElementByHandle(parent_)) return parent->lastChild_;
  return Host()->TopLevel().last;
}

ElementHandle ExElement::Create(Hwnd window, const QRectF& bounds, int kind, const ElementOptions& options) {
  platform::AssertUiThread();
  // An element already live keeps its handle and is not created again.
  if (IsLive()) return handle_;
  const auto host = static_cast<std::uintptr_t>(platform::GetProp(window, kPropControl));
  // A window with no host in its control property gets no element: the result is 0.
  if (host == 0) return 0;
  Attach(window, host, nullptr, bounds, kind, options);
  return handle_;
}

ElementHandle ExElement::Create(ElementHandle parent, const QRectF& bounds, int kind, const ElementOptions& options) {
  platform::AssertUiThread();
  if (IsLive()) return handle_;
  ExElement* parentElement = FindElementByHandle(parent);
  if (parentElement == nullptr) return 0;
  // The parent must still belong to the host of its window.
  const Hwnd window = parentElement->window_;
  // A parent left behind by a host its window no longer has cannot take children.
  if (parentElement->host_ != static_cast<std::uintptr_t>(platform::GetProp(window, kPropControl))) return 0;
  Attach(window, parentElement->host_, parentElement, bounds, kind, options);
  return handle_;
}

void ExElement::Attach(Hwnd window, std::uintptr_t host, ExElement* parentElement, const QRectF& bounds, int kind,
                       const ElementOptions& options) {
  // Every field is set here because the same object may be created again after Destroy has reset
  // it.
  bounds_ = bounds;
  cursor_ = options.cursor.value_or(0);
  tooltip_.clear();
  // Cleared so that SetParent below sees a change and, finding the element in no chain, only links
  // it under the parent.
  parent_ = 0;
  alpha_ = 255;
  kind_ = kind;
  visible_ = options.visible;
  focusable_ = options.focusable;
  disabled_ = false;
  redrawEnabled_ = true;
  prevSibling_ = nextSibling_ = 0;
  window_ = window;
  host_ = host;
  // Registered before linking, because the chain links and the index store the handle.
  handle_ = ElementHandle(Handles().AddElement(this));
  if (parentElement == nullptr) {
    LinkAtEnd();
  } else {
    SetParent(parentElement->handle_);
  }
  // After host_ is set, so the bitmap gets the host's pixel ratio.
  MakeBitmap();
  transitionPeriod_ = options.transitionPeriod;
  transitionFrames_ = options.transitionFrames;
  transitionStyle_ = static_cast<int>(options.transitionStyle);
  transitionStep_ = 0;
  // WM_CREATE carries the address of the bitmap in wParam.
  SendEvent(platform::WM_CREATE, reinterpret_cast<WParam>(&bitmap_), 0);
  SendEvent(platform::WM_PAINT, reinterpret_cast<WParam>(&bitmap_), 0);
}

void ExElement::MakeBitmap() {
  const int width = static_cast<int>(bounds_.width());
  const int height = static_cast<int>(bounds_.height());
  if (width > 0 && height > 0) {
    // At the host's device pixel ratio, so that what the class draws shows at the screen's resolution.
    const ExHostWindow* host = Host();
    bitmap_ = MakeSurface(width, height, host != nullptr ? host->Compositor().Ratio() : 1.0);
  } else {
    // An element of zero width or height has a null bitmap.
    bitmap_ = QImage();
  }
}

void ExElement::Destroy() {
  // Makes Destroy a no-op on an element that is not created or already destroyed, so the base
  // destructor's call does no harm.
  if (handle_ == 0 || host_ == 0) return;
  visible_ = false;
  // Invalidated while still linked and holding its bounds, so the posted rectangle covers where it
  // was drawn.
  Invalidate();
  for (ElementHandle child = firstChild_; child != 0;) {
    ExElement* element = FindElementByHandle(child);
    if (element == nullptr) break;
    // The next sibling is read first, because Destroy clears the child's own links.
    child = element->nextSibling_;
    element->Destroy();
  }
  // Called directly, not through SendEvent, so registered handlers do not get WM_DESTROY.
  HandleMessage(platform::WM_DESTROY, 0, 0);
  // The transition timer's id is the handle plus one, as StartTransitionTimer sets it.
  platform::KillTimer(window_, handle_.Value() + 1);
  if (ExHostWindow* host = Host()) {
    host->Input().ElementGone(handle_);
    host->ForgetAccessible(handle_);
    Unlink();
  }
  Handles().Remove(handle_.Value());
  // After leaving the registry, so lookups by the old handle find nothing.
  Reset();
  // Freed last: the adopted elements are destroyed already when they were children.
  owned_.Clear();
}

void ExElement::Reset() {
  window_ = 0;
  handle_ = 0;
  parent_ = 0;
  visible_ = disabled_ = false;
  focusable_ = redrawEnabled_ = false;
  cursor_ = 0;
  // Handlers are dropped, so a recreated element starts with none.
  handlers_.clear();
  bounds_ = oldBounds_ = QRectF();
  tooltip_.clear();
  tag_.clear();
  kind_ = 0;
  firstChild_ = lastChild_ = prevSibling_ = nextSibling_ = 0;
  chainOrder_ = 0;
  indexed_.reset();
  transitionStep_ = transitionPeriod_ = transitionFrames_ = transitionStyle_ = 0;
  bitmap_ = QImage();
  snapshot_ = QImage();
  host_ = 0;
  alpha_ = 0;
}

void ExElement::LinkAtEnd() {
  ElementHandle& first = ChainFirst();
  ElementHandle& last = ChainLast();
  ExElement* oldLast = FindElementByHandle(last);
  if (oldLast != nullptr) oldLast->nextSibling_ = handle_;
  // One past the old last; LinkAtFront goes one below the old first, so a front element over order
  // 0 gets -1.
  chainOrder_ = oldLast != nullptr ? oldLast->chainOrder_ + 1 : 0;
  prevSibling_ = last;
  nextSibling_ = 0;
  last = handle_;
  // An empty chain gets the element as both first and last.
  if (first == 0) first = handle_;
  // Indexed under the current parent_, which is the key Remove will need.
  IndexIn();
}

void ExElement::LinkAtFront() {
  ElementHandle& first = ChainFirst();
  ElementHandle& last = ChainLast();
  ExElement* oldFirst = FindElementByHandle(first);
  if (oldFirst != nullptr) oldFirst->prevSibling_ = handle_;
  chainOrder_ = oldFirst != nullptr ? oldFirst->chainOrder_ - 1 : 0;
  nextSibling_ = first;
  prevSibling_ = 0;
  first = handle_;
  if (last == 0) last = handle_;
  IndexIn();
}

void ExElement::IndexIn() {
  if (ExHostWindow* host = Host()) {
    host->Compositor().Index().Add(parent_, handle_, bounds_);
    // The bounds used are kept, because ChainIndex::Remove needs exactly those.
    indexed_ = bounds_;
  }
}

void ExElement::IndexOut() {
  ExHostWindow* host = Host();
  if (!indexed_ || host == nullptr) return;
  host->Compositor().Index().Remove(parent_, handle_, *indexed_);
  indexed_.reset();
}

void ExElement::Reindex() {
  // Nothing to do for an element never indexed or whose bounds match the indexed ones.
  if (!indexed_ || *indexed_ == bounds_) return;
  IndexOut();
  IndexIn();
}

void ExElement::Unlink() {
  if (Host() == nullptr) return;
  // An element is in its chain when it is the chain's first or has a predecessor (the links are kept both ways);
  // one that is not has only its own links to forget.
  if (prevSibling_ == 0 && ChainFirst() != handle_) {
    prevSibling_ = nextSibling_ = 0;
    return;
  }
  // Taken out of the index before the links change, while parent_ still names the chain it was
  // added under.
  IndexOut();
  ElementHandle& first = ChainFirst();
  ElementHandle& last = ChainLast();
  if (first == handle_) first = nextSibling_;
  if (last == handle_) last = prevSibling_;
  // Neighbours are joined so the chain stays linked in both directions.
  if (ExElement* prev = FindElementByHandle(prevSibling_)) prev->nextSibling_ = nextSibling_;
  if (ExElement* next = FindElementByHandle(nextSibling_)) next->prevSibling_ = prevSibling_;
  prevSibling_ = nextSibling_ = 0;
}

void ExElement::SetParent(ElementHandle parent) {
  // Same parent, or an element not created, changes nothing.
  if (parent == parent_ || !IsLive()) return;
  Unlink();
  parent_ = parent;
  // Relinked at the end of the new parent's children and indexed under it.
  LinkAtEnd();
  Invalidate();
}

QRectF ExElement::Rect(std::optional<QRectF> bounds) {
  if (bounds) {
    // Each part is truncated to int: a width of 10.7 becomes 10.
    Move(static_cast<int>(bounds->x()), static_cast<int>(bounds->y()), static_cast<int>(bounds->width()),
         static_cast<int>(bounds->height()), true);
  }
  return bounds_;
}

bool ExElement::Visible(std::optional<bool> value) {
  // Only a real change on a live element sends EXM_SHOWN or EXM_HIDDEN and posts a repaint.
  if (value && *value != visible_ && IsLive()) {
    visible_ = *value;
    SendEvent(visible_ ? EXM_SHOWN : EXM_HIDDEN, 0, 0);
    Invalidate();
  }
  return visible_;
}

bool ExElement::Disabled(std::optional<bool> value) {
  if (value && *value != disabled_ && IsLive()) {
    disabled_ = *value;
    // A focused element loses host focus and is told so by a posted EXM_KILLFOCUS, on either
    // change.
    if (HasFocus()) {
      Host()->Input().DropFocus();
      PostEvent(EXM_KILLFOCUS, 0, 0);
    }
    // Any change posts a mouse leave, so hover looks are reset.
    PostEvent(EXM_MOUSELEAVE, 0, 0);
    Invalidate();
  }
  return disabled_;
}

bool ExElement::Focusable(std::optional<bool> value) {
  if (value) focusable_ = *value;
  return focusable_;
}

bool ExElement::HasFocus() {
  // A class may answer EXM_QUERYFOCUS with 1 or 0; -1 falls back to the host's focus.
  const LResult answer = SendEvent(EXM_QUERYFOCUS, 0, 0);
  if (answer != -1) return answer == 1;
  const ExHostWindow* host = Host();
  return host != nullptr && host->Focus() == handle_;
}

LResult ExElement::Refresh() { return SendEvent(platform::WM_PAINT, 0, 0); }

void ExElement::Invalidate() {
  ExHostWindow* host = Host();
  if (host == nullptr) return;
  // The host gets its own copy of the bounds, valid however long the message waits.
  const LParam key = host->Park(EXM_INVALIDATE, 1, 0, bounds_);
  // If the post fails, the parked bounds are freed at once.
  if (!platform::PostMessage(window_, EXM_INVALIDATE, 1, key)) host->Unpark(key);
}

void ExElement::ShiftDescendants(double dx, double dy) {
  for (ElementHandle child = firstChild_; child != 0;) {
    ExElement* element = FindElementByHandle(child);
    if (element == nullptr) break;
    // Children keep the same coordinate frame as their parent, so they are moved by the parent's
    // offset and reindexed.
    element->bounds_.translate(dx, dy);
    element->Reindex();
    element->ShiftDescendants(dx, dy);
    child = element->nextSibling_;
  }
}

void ExElement::Move(std::optional<int> x, std::optional<int> y, std::optional<int> width, std::optional<int> height,
                     bool repaint) {
  if (!IsLive()) return;
  // Parts not given keep their current values, truncated to int.
  const QRectF target(x.value_or(static_cast<int>(bounds_.x())), y.value_or(static_cast<int>(bounds_.y())),
                      width.value_or(static_cast<int>(bounds_.width())),
                      height.value_or(static_cast<int>(bounds_.height())));
  const bool moved = Differs(target.x(), bounds_.x()) || Differs(target.y(), bounds_.y());
  const bool resized = Differs(target.width(), bounds_.width()) || Differs(target.height(), bounds_.height());
  // A change within the tolerance sends no messages and repaints nothing.
  if (!moved && !resized) return;

  // Kept so that the deferred repaint covers both where the element was and where it is.
  oldBounds_ = bounds_;
  bounds_ = target;
  // Reindexed before the children are moved, since each child reindexes itself.
  Reindex();
  ShiftDescendants(target.x() - oldBounds_.x(), target.y() - oldBounds_.y());
  if (resized) {
    // Only a resize rebuilds the bitmap and sends EXM_RESIZED and WM_PAINT; a move keeps the drawn
    // content.
    MakeBitmap();
    SendEvent(EXM_RESIZED, static_cast<WParam>(target.width()), static_cast<LParam>(target.height()));
    SendEvent(platform::WM_PAINT, static_cast<WParam>(target.width()), static_cast<LParam>(target.height()));
  }
  // The host takes the notice when it is not frozen; a frozen host keeps the repaint until it thaws.
  const LParam recompose = repaint && visible_ ? 1 : 0;
  // Any answer other than 1 defers a repaint of the union: moving (0, 0, 10, 10) to (20, 0, 10,
  // 10) defers (0, 0, 30, 10).
  if (platform::IsWindow(window_) && platform::SendMessage(window_, EXM_MOVED, handle_.Value(), recompose) != 1) {
    if (ExHostWindow* host = Host()) host->DeferRepaint(oldBounds_.united(bounds_));
  }
}

void ExElement::MatchHostRatio() {
  const ExHostWindow* host = Host();
  if (!IsLive() || host == nullptr) return;
  // Only an element with a bitmap at another ratio redraws; its children are checked either way.
  if (!bitmap_.isNull() && bitmap_.devicePixelRatio() != host->Compositor().Ratio()) {
    MakeBitmap();
    const auto width = static_cast<WParam>(bounds_.width());
    const auto height = static_cast<LParam>(bounds_.height());
    SendEvent(EXM_RESIZED, width, height);
    SendEvent(platform::WM_PAINT, width, height);
  }
  for (ElementHandle child = firstChild_; ExElement* element = FindElementByHandle(child);) {
    child = element->nextSibling_;
    element->MatchHostRatio();
  }
}

std::string ExElement::Tooltip(std::optional<std::string> text, bool apply) {
  if (text) {
    tooltip_ = *text;
    // With apply false the text is only stored and the host is not told.
    if (apply) ApplyTooltip(tooltip_);
  }
  return tooltip_;
}

void ExElement::ApplyTooltip(const std::string& text) {
  if (ExHostWindow* host = Host()) host->SetTooltip(handle_, text);
}

void ExElement::AddEventHandler(std::uint32_t code, EventHandler handler) { AddHandler(code, std::move(handler)); }

void ExElement::AddEventHandler(std::uint32_t code, ChildEventHandler handler) { AddHandler(code, std::move(handler)); }

void ExElement::AddHandler(std::uint32_t code, HandlerRoutine routine) {
  // One handler per code: adding another for the same code replaces the first.
  for (HandlerEntry& entry : handlers_) {
    if (entry.code == code) {
      entry.routine = std::move(routine);
      return;
    }
  }
  handlers_.push_back({code, std::move(routine)});
}

bool ExElement::HasHandler(std::uint32_t code) const {
  return std::any_of(handlers_.begin(), handlers_.end(),
                     [code](const HandlerEntry& entry) { return entry.code == code; });
}

AccessibleInfo ExElement::Describe() const {
  AccessibleInfo info;
  // An element with children is described as a group.
  info.role = firstChild_ != 0 ? QAccessible::Grouping : QAccessible::Client;
  info.description = GbkToQString(tooltip_);
  // Offers a press action only when a click handler is registered.
  if (HasHandler(EXM_CLICK)) info.actions << QAccessibleActionInterface::pressAction();
  return info;
}

bool ExElement::Act(const QString& action) {
  // Press is the only action; it goes through the host's input as a click.
  if (action != QAccessibleActionInterface::pressAction()) return false;
  ExHostWindow* host = Host();
  return host != nullptr && host->Input().Click(handle_);
}

void ExElement::Announce(QAccessible::Event event) {
  if (IsLive() && QAccessible::isActive()) AnnounceElement(*this, event);
}

void ExElement::OnClick(std::function<void()> handler) {
  // Wraps a callback with no arguments as a click handler, so it replaces any earlier click
  // handler.
  AddEventHandler(EXM_CLICK, EventHandler([handler = std::move(handler)](ElementHandle, std::uint32_t, WParam, LParam) {
                    handler();
                  }));
}

int ExElement::Alpha(std::optional<int> value, bool repaint) {
  if (value && IsLive()) {
    alpha_ = *value;
    // The new alpha travels in lParam.
    SendEvent(EXM_ALPHACHANGED, 0, *value);
    if (repaint) Invalidate();
  }
  return alpha_;
}

int ExElement::TransitionFrames(std::optional<int> frames, std::optional<int> period) {
  if (frames) transitionFrames_ = *frames;
  if (period) transitionPeriod_ = *period;
  return transitionFrames_;
}

int ExElement::TransitionPeriod(std::optional<int> value) {
  if (value) transitionPeriod_ = *value;
  return transitionPeriod_;
}

Transition ExElement::TransitionStyle(std::optional<Transition> value) {
  if (value) transitionStyle_ = static_cast<int>(*value);
  return static_cast<Transition>(transitionStyle_);
}

LResult ExElement::SendEvent(std::uint32_t code, WParam wParam, LParam lParam) {
  ExHostWindow* host = Host();
  // Without a host there is no window to dispatch through, so the answer is 0.
  if (host == nullptr) return 0;
  const LParam key = host->Park(code, wParam, lParam);
  const LResult result = platform::SendMessage(window_, EXM_DISPATCH, handle_.Value(), key);
  // Looked up again, because the dispatched message may have destroyed the element or its host.
  host = Host();
  if (host != nullptr) host->Unpark(key);  // still there when the window was gone
  return result;
}

bool ExElement::PostEvent(std::uint32_t code, WParam wParam, LParam lParam) {
  ExHostWindow* host = Host();
  if (host == nullptr) return false;
  const LParam key = host->Park(code, wParam, lParam);
  // Left parked on success, for the receiving side to take.
  if (platform::PostMessage(window_, EXM_DISPATCH, handle_.Value(), key)) return true;
  host->Unpark(key);
  return false;
}

int ExElement::Cursor(std::optional<int> cursorId) {
  if (cursorId) cursor_ = *cursorId;
  return cursor_;
}

std::string ExElement::Tag(std::optional<std::string> text) {
  if (text) tag_ = *text;
  return tag_;
}

int ExElement::Left(std::optional<int> value) {
  // A move of x only; the rest of the bounds stay.
  if (value && Differs(*value, bounds_.x())) Move(*value, std::nullopt);
  return static_cast<int>(bounds_.x());
}

int ExElement::Top(std::optional<int> value) {
  if (value && Differs(*value, bounds_.y())) Move(std::nullopt, *value);
  return static_cast<int>(bounds_.y());
}

int ExElement::Width(std::optional<int> value) {
  if (value && Differs(*value, bounds_.width())) Move(std::nullopt, std::nullopt, *value);
  return static_cast<int>(bounds_.width());
}

int ExElement::Height(std::optional<int> value) {
  if (value && Differs(*value, bounds_.height())) Move(std::nullopt, std::nullopt, std::nullopt, *value);
  return static_cast<int>(bounds_.height());
}

void ExElement::SetZOrder(int position, bool repaint) {
  if (!IsLive()) return;
  Unlink();
  // Position 2 puts the element first in its chain; any other value puts it last.
  if (position == 2) {
    LinkAtFront();
  } else {
    LinkAtEnd();
  }
  if (repaint) Invalidate();
}

void ExElement::RunHandler(std::uint32_t code, WParam wParam, LParam lParam) {
  for (const HandlerEntry& entry : handlers_) {
    const bool doubleClick =
        entry.code == platform::WM_LBUTTONDBLCLK && code == platform::WM_LBUTTONDOWN && wParam == kDoubleClickMark;
    const bool matches = entry.code == platform::WM_LBUTTONDBLCLK ? doubleClick : entry.code == code;
    if (!matches) continue;
    // A copy: the handler may destroy the element or replace itself.
    const auto routine = entry.routine;
    const ElementHandle self = handle_;
    const ElementHandle parent = parent_;
    if (const auto* plain = std::get_if<EventHandler>(&routine)) {
      if (*plain) (*plain)(self, code, wParam, lParam);
    } else if (const auto* child = std::get_if<ChildEventHandler>(&routine)) {
      if (*child) (*child)(parent, self, code, wParam, lParam);
    }
    // Only the first matching entry runs.
    return;
  }
}

void ExElement::StartTransitionTimer() {
  platform::SetTimer(window_, handle_.Value() + 1, static_cast<unsigned>(transitionPeriod_),
                     [](Hwnd, std::uint32_t, std::uintptr_t id, std::uint64_t) {
                       // The id minus one gives back the handle; a tick after the element is gone
                       // finds nothing and does nothing.
                       if (ExElement* element = FindElementByHandle(ElementHandle(id - 1))) element->TransitionTick();
                     });
}

void ExElement::TransitionTick() {
  ++transitionStep_;
  // Each tick recomposes the element's bounds so the next stage of the transition shows.
  if (ExHostWindow* host = Host()) host->ComposeRect(bounds_, true);
  // Frames 3 stops on the third tick; frames 0 stops on the first.
  if (transitionStep_ >= transitionFrames_) {
    platform::KillTimer(window_, handle_.Value() + 1);
    snapshot_ = QImage();
    transitionStep_ = 0;
    // Dispatched directly, not through SendEvent, so it does not go through the window.
    DispatchEvent(handle_, EXM_TRANSITIONDONE, 0, 0);
  }
}

LResult DispatchEvent(ElementHandle handle, std::uint32_t code, WParam wParam, LParam lParam) {
  ExElement* element = FindElementByHandle(handle);
  if (element == nullptr) return 0;
  // Messages that make an input event go to DispatchInput instead.
  if (const std::optional<InputEvent> input = InputEventOf(code, wParam, lParam, element->window_)) {
    return DispatchInput(handle, *input, code, wParam, lParam);
  }
  const LResult result = element->HandleMessage(code, wParam, lParam);
  // HandleMessage may have destroyed the element.
  element = FindElementByHandle(handle);
  if (element != nullptr) element->RunHandler(code, wParam, lParam);
  return result;
}

LResult DispatchInput(ElementHandle handle, const InputEvent& input, std::uint32_t code, WParam wParam, LParam lParam) {
  ExElement* element = FindElementByHandle(handle);
  if (element == nullptr) return 0;
  const bool used = element->Receive(input);
  // Each step may have destroyed the element.
  element = FindElementByHandle(handle);
  // If the element is gone, used input reports 0 and unused input -1.
  if (element == nullptr) return used ? 0 : -1;
  LResult result = element->HandleMessage(code, wParam, lParam);
  // Input Receive used counts as handled, even when HandleMessage returned -1.
  if (used && result == -1) result = 0;
  element = FindElementByHandle(handle);
  if (element != nullptr) element->RunHandler(code, wParam, lParam);
  return result;
}

LResult SendEventTo(ElementHandle handle, std::uint32_t code, WParam wParam, LParam lParam) {
  ExElement* element = FindElementByHandle(handle);
  return element != nullptr ? element->SendEvent(code, wParam, lParam) : 0;
}

ElementHandle FindElement(Hwnd window, ElementHandle parent, ElementHandle startAfter, int kind, bool matchKind) {
  ElementHandle current = 0;
  // The walk starts after startAfter if it is an element, else at the parent's first child, else
  // at the host's first top-level element.
  if (const ExElement* after = FindElementByHandle(startAfter)) {
    current = after->NextSibling();
  } else if (const ExElement* parentElement = FindElementByHandle(parent)) {
    current = parentElement->FirstChild();
  } else if (const ExHostWindow* host = HostOf(window)) {
    current = host->FirstTop();
  }
  while (const ExElement* element = FindElementByHandle(current)) {
    // With matchKind false the first element reached is returned.
    if (!matchKind || element->Kind() == kind) return current;
    current = element->NextSibling();
  }
  return 0;
}

bool PointInRect(const QRectF& rect, double x, double y) {
  // Left and top edges are inside, right and bottom outside: for (0, 0, 10, 10), x = 0 is in and x
  // = 10 is out.
  return x - rect.x() > -kTolerance && y - rect.y() > -kTolerance && rect.x() + rect.width() - x > kTolerance &&
         rect.y() + rect.height() - y > kTolerance;
}

bool RectsIntersect(const QRectF& a, const QRectF& b) {
  // Rectangles that only share an edge do not meet: (0, 0, 10, 10) and (10, 0, 5, 5) give 0, not
  // above the tolerance.
  return b.x() + b.width() - a.x() > kTolerance && a.x() + a.width() - b.x() > kTolerance &&
         b.y() + b.height() - a.y() > kTolerance && a.y() + a.height() - b.y() > kTolerance;
}

}  // namespace qingli::ui
