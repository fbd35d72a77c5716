#pragma once

#include <cstdint>
#include <span>

// The files compiled into the program (assets/README.md says what each is and how it was made). The bytes
// live for the whole run. assets/CMakeLists.txt generates the definitions: one qingli_embed_asset line each.
namespace qingli::assets {

// The caption-button strip: a PNG of 729 x 20 pixels, 8-bit RGBA, stored without its 8-byte signature, so the
// bytes start with the IHDR chunk's length field. Put 89 50 4E 47 0D 0A 1A 0A in front before decoding.
std::span<const std::uint8_t> CaptionStrip();

// The window backgrounds the member chooses among: ordinary baseline JPEG files of 800 x 600 pixels, drawn at
// their own size from the window's top-left corner. White is the default skin.
std::span<const std::uint8_t> BackgroundWhite();
std::span<const std::uint8_t> BackgroundBrown();
std::span<const std::uint8_t> BackgroundGreen();

}  // namespace qingli::assets
