#pragma once

#include <cstdint>
#include <span>

// The files compiled into the program (assets/README.md says what each is and how it was made). The bytes
// live for the whole run. assets/CMakeLists.txt generates the definitions: one qingli_embed_asset line each.
namespace qingli::assets {

// The caption-button strip: a PNG of 729 x 20 pixels, 8-bit RGBA, stored without its 8-byte signature, so the
// bytes start with the IHDR chunk's length field. Put 89 50 4E 47 0D 0A 1A 0A in front before decoding.
std::span<const std::uint8_t> CaptionStrip();

// The glint buttons' skin: a PNG of 55 x 28 pixels, 8-bit RGBA, stored without its signature like the strip.
// Four looks of 13 x 28 at x = 0, 14, 28 and 42: normal, hover or focused, pressed, and a pale one no state uses.
std::span<const std::uint8_t> GlintSkin();

// The window backgrounds the member chooses among: ordinary baseline JPEG files of 800 x 600 pixels, drawn at
// their own size from the window's top-left corner. White is the default skin.
std::span<const std::uint8_t> BackgroundWhite();
std::span<const std::uint8_t> BackgroundBrown();
std::span<const std::uint8_t> BackgroundGreen();

// The pictures below are PNG files of 8-bit RGBA stored without their signature, like the caption strip: put
// 89 50 4E 47 0D 0A 1A 0A in front before decoding.

// The main window's button icons, 32 x 32 pixels: 编程源码, 软件工具, 活动线报, 个人中心, 转账 and 投稿.
std::span<const std::uint8_t> IconProgramming();
std::span<const std::uint8_t> IconTools();
std::span<const std::uint8_t> IconNotices();
std::span<const std::uint8_t> IconPersonal();
std::span<const std::uint8_t> IconTransfer();
std::span<const std::uint8_t> IconSubmit();
// The 青砾社区 button's icon, the community's mark, 28 x 32 pixels.
std::span<const std::uint8_t> IconCommunity();

// The message box's icons: 200 x 40 pixels, five 40 x 40 cells whose left edges are 0 error, 40 warning,
// 80 question, 120 information and 160 success.
std::span<const std::uint8_t> MessageBoxIcons();
// The message box's frame: 2 x 160 pixels, both columns alike. Rows 0 to 95 go behind the title, icon and text,
// rows 76 to 128 are one calm colour (the stretched middle), rows 129 to 159 go behind the buttons.
std::span<const std::uint8_t> MessageBoxFrame();

// The program's window icon, the community's mark at 32 x 32 and at 16 x 16 pixels.
std::span<const std::uint8_t> ProgramIcon32();
std::span<const std::uint8_t> ProgramIcon16();

// The check mark of a checked popup-menu entry, 20 x 20 pixels.
std::span<const std::uint8_t> MenuCheckMark();
// A "loading" animation: a GIF of 24 x 24 pixels, eight frames of 8 hundredths of a second each, looping.
std::span<const std::uint8_t> LoadingAnimation();

// The combo boxes' skin, 40 x 26 pixels: two looks of 20 x 26, at rest at x = 0 and highlighted at x = 20, each
// stretched with the centre (5, 5, 10, 16). And their arrow, 30 x 12 pixels: closed at x = 0, open at x = 15.
std::span<const std::uint8_t> ComboSkin();
std::span<const std::uint8_t> ComboArrow();

}  // namespace qingli::assets
