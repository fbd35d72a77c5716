// HostInput: where a host's mouse and keyboard go. It hit-tests the element tree, keeps the hover, the pressed
// element (with the mouse captured) and the keyboard focus, runs the host-level routines, the Alt mnemonics and the
// window's one tooltip, and drags and sizes the borderless window. An element that goes tells it with ElementGone.
#pragma once

#include <QSize>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/core/Element.h"

namespace qingli::ui {

class ExHostWindow;

// Host-level routines: (window, element, wparam, lparam, element kind).
using HostElementRoutine = std::function<void(Hwnd, ElementHandle, WParam, LParam, int)>;

struct HostRoutines {
  HostElementRoutine press, leftUp, click, doubleClick, rightDown, rightUp, mouseEnter, mouseLeave, focus, blur;
};

class HostInput {
 public:
  explicit HostInput(ExHostWindow& host) : host_(host) {}
  HostInput(const HostInput&) = delete;
  HostInput& operator=(const HostInput&) = delete;

  HostRoutines& Routines() { return routines_; }

  ElementHandle Focus() const { return focus_; }
  ElementHandle KeyboardFocus() const { return keyboardFocus_; }
  ElementHandle Hover() const { return hover_; }
  ElementHandle Pressed() const { return pressed_; }
  int DefaultCursor() const { return defaultCursor_; }
  void SetDefaultCursor(int cursor) { defaultCursor_ = cursor; }
  bool DragAnywhere() const { return dragAnywhere_; }
  void SetDragAnywhere(bool value) { dragAnywhere_ = value; }
  void SetResizable(bool value) { resizable_ = value; }

  ElementHandle HitTest(double x, double y) const;
  void SetFocus(ElementHandle element, bool byKeyboard);
  // Clicks a usable element as its access key does: its EXM_CLICK, then the host's click routine. False when it is
  // dead, hidden or disabled.
  bool Click(ElementHandle element, WParam wParam = 0, LParam lParam = 0);
  // The focus goes without the host telling anyone (the element tells itself).
  void DropFocus() { focus_ = 0; }
  // The focus stays, but no longer counts as given by the keyboard (the list's cue shows once).
  void DropKeyboardFocus() { keyboardFocus_ = 0; }
  // Makes the element the hovered one, as if the mouse had come onto it (a menu entry chosen by its key); the one
  // hovered before hears EXM_MOUSELEAVE.
  void SetHover(ElementHandle element);
  void SetTooltip(ElementHandle element, std::optional<std::string> text = std::nullopt);
  int SetMnemonic(ElementHandle element, int character);
  // The element is being destroyed: it holds the mouse, the hover and the focus no more.
  void ElementGone(ElementHandle element);

  // The window's messages.
  void OnMouse(std::uint32_t message, WParam wParam, LParam lParam);
  void OnMouseMove(WParam wParam, LParam lParam);
  void OnDoubleClick(WParam wParam, LParam lParam);
  void OnMouseLeave(WParam wParam, LParam lParam);
  void OnActivate(WParam wParam, LParam lParam);
  // True when the host set the cursor.
  bool OnSetCursor(WParam wParam);
  void OnKeyDown(WParam key, LParam lParam);
  int OnSysChar(WParam character, LParam lParam);
  // Keys, characters, the wheel and commands go to the focus.
  void ToFocus(std::uint32_t message, WParam wParam, LParam lParam);
  // The window lets go: no capture, no tooltip, nothing hovered, pressed or focused.
  void Clear();

 private:
  bool ResizeBorderTest(std::uint32_t message, LParam lParam);
  void MouseEnter(ElementHandle element, ElementHandle from, WParam wParam, LParam lParam);
  void ToggleMaximize();
  void CallRoutine(const HostElementRoutine& routine, ElementHandle element, WParam wParam, LParam lParam,
                   int kind) const;

  ExHostWindow& host_;
  HostRoutines routines_;
  ElementHandle focus_ = 0;
  ElementHandle keyboardFocus_ = 0;  // the focus when the keyboard (Tab) gave it
  ElementHandle hover_ = 0;
  ElementHandle pressed_ = 0;
  bool pressing_ = false;
  bool trackingLeave_ = false;
  WParam doubleClickKeys_ = 0;  // the key state of the double click that the marked press stands for
  int defaultCursor_ = 0;
  bool dragAnywhere_ = true;
  bool resizable_ = false;
  std::vector<std::pair<ElementHandle, int>> mnemonics_;
};

}  // namespace qingli::ui
