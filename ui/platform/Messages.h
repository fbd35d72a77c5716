// Message numbers, flags and codes, with the values the framework's window code uses.
#pragma once

#include <cstdint>

namespace qingli::platform {

// Window messages.
inline constexpr std::uint32_t WM_CREATE = 1;
inline constexpr std::uint32_t WM_DESTROY = 2;
inline constexpr std::uint32_t WM_MOVE = 3;
inline constexpr std::uint32_t WM_SIZE = 5;
inline constexpr std::uint32_t WM_ACTIVATE = 6;
inline constexpr std::uint32_t WM_SETFOCUS = 7;
inline constexpr std::uint32_t WM_KILLFOCUS = 8;
inline constexpr std::uint32_t WM_SETTEXT = 12;
inline constexpr std::uint32_t WM_GETTEXT = 13;
inline constexpr std::uint32_t WM_PAINT = 15;
inline constexpr std::uint32_t WM_CLOSE = 16;
inline constexpr std::uint32_t WM_QUIT = 18;
inline constexpr std::uint32_t WM_SHOWWINDOW = 24;
inline constexpr std::uint32_t WM_SETCURSOR = 32;
inline constexpr std::uint32_t WM_GETMINMAXINFO = 36;
inline constexpr std::uint32_t WM_GETICON = 127;
inline constexpr std::uint32_t WM_SETICON = 128;
inline constexpr std::uint32_t WM_NCDESTROY = 130;
inline constexpr std::uint32_t WM_NCCALCSIZE = 131;
inline constexpr std::uint32_t WM_NCACTIVATE = 134;
inline constexpr std::uint32_t WM_STYLECHANGED = 125;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 161;
// WM_KEYDOWN through WM_SYSCHAR (256 to 262) all lie inside kFirstKeyMessage to kLastKeyMessage
// below.
inline constexpr std::uint32_t WM_KEYDOWN = 256;
inline constexpr std::uint32_t WM_KEYUP = 257;
inline constexpr std::uint32_t WM_CHAR = 258;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 260;
inline constexpr std::uint32_t WM_SYSKEYUP = 261;
inline constexpr std::uint32_t WM_SYSCHAR = 262;
inline constexpr std::uint32_t WM_IME_COMPOSITION = 271;
inline constexpr std::uint32_t WM_COMMAND = 273;
inline constexpr std::uint32_t WM_SYSCOMMAND = 274;
inline constexpr std::uint32_t WM_TIMER = 275;
inline constexpr std::uint32_t WM_MOUSEMOVE = 512;
inline constexpr std::uint32_t WM_LBUTTONDOWN = 513;
inline constexpr std::uint32_t WM_LBUTTONUP = 514;
inline constexpr std::uint32_t WM_LBUTTONDBLCLK = 515;
inline constexpr std::uint32_t WM_RBUTTONDOWN = 516;
inline constexpr std::uint32_t WM_RBUTTONUP = 517;
inline constexpr std::uint32_t WM_RBUTTONDBLCLK = 518;
// OnWheel puts the signed wheel delta in the high 16 bits of wparam (a delta of -120 goes in as
// 0xFF88) and the MK_ keys in the low ones; lparam holds screen coordinates, not client ones.
inline constexpr std::uint32_t WM_MOUSEWHEEL = 522;
// WM_CAPTURECHANGED (533) and WM_MOUSELEAVE (675) lie above kLastMouseMessage (525), outside the
// mouse range below.
inline constexpr std::uint32_t WM_CAPTURECHANGED = 533;
inline constexpr std::uint32_t WM_MOUSELEAVE = 675;
// ReportRatio puts the new dots per inch in both halves of wparam: a ratio of 1.5 gives 144, so
// wparam is 144 * 0x10001 = 0x00900090.
inline constexpr std::uint32_t WM_DPICHANGED = 736;
// Numbers from here up are free for the program's own messages, clear of the system ones above.
inline constexpr std::uint32_t WM_USER = 1024;

// Input ranges that a modal loop drops for other windows.
inline constexpr std::uint32_t kFirstKeyMessage = 255;
inline constexpr std::uint32_t kLastKeyMessage = 263;
// 512 to 525 runs from WM_MOUSEMOVE past WM_MOUSEWHEEL (522), so presses, releases and double
// clicks fall inside it too.
inline constexpr std::uint32_t kFirstMouseMessage = 512;
inline constexpr std::uint32_t kLastMouseMessage = 525;

// WM_ACTIVATE
inline constexpr std::uintptr_t WA_INACTIVE = 0;
inline constexpr std::uintptr_t WA_ACTIVE = 1;
inline constexpr std::uintptr_t WA_CLICKACTIVE = 2;

// WM_SIZE
inline constexpr std::uintptr_t SIZE_RESTORED = 0;
inline constexpr std::uintptr_t SIZE_MINIMIZED = 1;
inline constexpr std::uintptr_t SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND
inline constexpr std::uintptr_t SC_SIZE = 0xF000;
inline constexpr std::uintptr_t SC_MOVE = 0xF010;
inline constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr std::uintptr_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uintptr_t SC_CLOSE = 0xF060;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;
// SC_SIZE + one of these starts sizing from that edge; SC_MOVE + HTCAPTION (2) starts a caption drag.
inline constexpr std::uintptr_t WMSZ_LEFT = 1;
inline constexpr std::uintptr_t WMSZ_RIGHT = 2;
inline constexpr std::uintptr_t WMSZ_TOP = 3;
inline constexpr std::uintptr_t WMSZ_TOPLEFT = 4;
inline constexpr std::uintptr_t WMSZ_TOPRIGHT = 5;
inline constexpr std::uintptr_t WMSZ_BOTTOM = 6;
inline constexpr std::uintptr_t WMSZ_BOTTOMLEFT = 7;
inline constexpr std::uintptr_t WMSZ_BOTTOMRIGHT = 8;
inline constexpr std::uintptr_t HTCLIENT = 1;
inline constexpr std::uintptr_t HTCAPTION = 2;

// Mouse message wparam bits.
inline constexpr std::uintptr_t MK_LBUTTON = 1;
inline constexpr std::uintptr_t MK_RBUTTON = 2;
inline constexpr std::uintptr_t MK_SHIFT = 4;
inline constexpr std::uintptr_t MK_CONTROL = 8;

// WM_IME_COMPOSITION lparam bits: the composition (preedit) text changed (ImeComposition); the committed text is
// ready (ImeResultString). A commit of plain ASCII arrives as WM_CHAR instead, one message per character.
inline constexpr std::intptr_t GCS_COMPSTR = 0x8;
// GCS_RESULTSTR and kImeResultRefused share no bit, so a test of lparam & GCS_RESULTSTR is false
// for a refused commit.
inline constexpr std::intptr_t GCS_RESULTSTR = 0x800;
// Not a Win32 bit: the input method committed text GBK cannot hold. It was dropped (ImeResultString is empty), so
// that the window can tell the member instead of storing the text with '?' in it.
inline constexpr std::intptr_t kImeResultRefused = 0x10000;

// WM_GETICON / WM_SETICON
inline constexpr std::uintptr_t ICON_SMALL = 0;
inline constexpr std::uintptr_t ICON_BIG = 1;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000;
inline constexpr std::uint32_t WS_CHILD = 0x40000000;
inline constexpr std::uint32_t WS_MINIMIZE = 0x20000000;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000;
inline constexpr std::uint32_t WS_DISABLED = 0x08000000;
inline constexpr std::uint32_t WS_CLIPCHILDREN = 0x02000000;
inline constexpr std::uint32_t WS_MAXIMIZE = 0x01000000;
// WS_CAPTION is WS_BORDER | WS_DLGFRAME (0x800000 | 0x400000); a test for a caption must check
// that both bits are set.
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000;
inline constexpr std::uint32_t WS_BORDER = 0x00800000;
inline constexpr std::uint32_t WS_DLGFRAME = 0x00400000;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000;
inline constexpr std::uint32_t WS_THICKFRAME = 0x00040000;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000;
inline constexpr std::uint32_t WS_MAXIMIZEBOX = 0x00010000;
// WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX: 0xC00000 + 0x80000 +
// 0x40000 + 0x20000 + 0x10000.
inline constexpr std::uint32_t WS_OVERLAPPEDWINDOW = 0x00CF0000;
inline constexpr std::uint32_t WS_EX_TOPMOST = 0x00000008;
inline constexpr std::uint32_t WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr std::uint32_t WS_EX_LAYERED = 0x00080000;
// A class style: without it NativeWindow::IsDoubleClick never reports a double click, and a second
// press arrives as a plain button-down.
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;

// ShowWindow
inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_MAXIMIZE = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_RESTORE = 9;

// Virtual-key codes the framework reads.
inline constexpr int VK_BACK = 0x08;
inline constexpr int VK_TAB = 0x09;
inline constexpr int VK_RETURN = 0x0D;
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_ESCAPE = 0x1B;
inline constexpr int VK_SPACE = 0x20;
inline constexpr int VK_PRIOR = 0x21;
inline constexpr int VK_NEXT = 0x22;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_LEFT = 0x25;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_RIGHT = 0x27;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_DELETE = 0x2E;
// Later function keys follow on: VirtualKey gives F12 as VK_F1 + 11, which is 0x7B.
inline constexpr int VK_F1 = 0x70;

// System cursors (IDC_*).
inline constexpr int IDC_ARROW = 32512;
inline constexpr int IDC_IBEAM = 32513;
inline constexpr int IDC_WAIT = 32514;
inline constexpr int IDC_SIZENWSE = 32642;
inline constexpr int IDC_SIZENESW = 32643;
inline constexpr int IDC_SIZEWE = 32644;
inline constexpr int IDC_SIZENS = 32645;
inline constexpr int IDC_SIZEALL = 32646;
inline constexpr int IDC_HAND = 32649;

// Message box flags and results.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_ABORTRETRYIGNORE = 0x2;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_RETRYCANCEL = 0x5;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONWARNING = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
// A message box returns the button pressed, for instance IDYES or IDNO for MB_YESNO.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

}  // namespace qingli::platform
