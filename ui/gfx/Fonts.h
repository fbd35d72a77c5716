// Fonts: pixel-sized QFont values made from GBK face names, with the framework's fallbacks. A face is
// "installed" when the font database knows it or one of its substitutions (RegisterFontSubstitutions) names an
// installed family. Everything here needs the Qt application object, which the platform's start-up creates.
#pragma once

#include <QFont>

#include <optional>
#include <string>
#include <string_view>

namespace qingli::ui {

// Style bits of MakeFont.
inline constexpr int kFontBold = 1;
inline constexpr int kFontItalic = 2;
inline constexpr int kFontUnderline = 4;
inline constexpr int kFontStrikeout = 8;

// Lets the Windows Chinese faces the application names ("宋体", "新宋体", "黑体", "微软雅黑" and their English
// names) draw with WenQuanYi Micro Hei. Idempotent; the font functions below call it before their first look-up.
void RegisterFontSubstitutions();

// Whether a face (GBK) can be drawn with: installed itself, or through a registered substitution.
bool FontInstalled(std::string_view gbkFace);

// A font of the face at `pixelSize` pixels with the style bits. A face that is not installed is replaced by the
// DefaultFont's family. QFont takes whole pixels: the size is rounded half up, and a size that rounds below 1
// counts as 1. Empty when the size is not above 0, or the face is missing and there is no default font.
std::optional<QFont> MakeFont(std::string_view gbkFace, float pixelSize, int style);

// The font's family name as GBK.
std::string FontFaceName(const QFont& font);

// The first installed of "宋体" and the caption font (SystemFontFace(2)), 12 pixels, regular; empty when
// neither is installed.
std::optional<QFont> DefaultFont();

// The desktop's font face (GBK) for which = 1 menu, 2 caption, 3 message. "Tahoma" is taken as "宋体"; a face
// that is not installed, or no answer from the desktop, gives "宋体".
std::string SystemFontFace(int which = 2);

}  // namespace qingli::ui
