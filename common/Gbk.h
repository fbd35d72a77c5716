// Conversions between the application's GBK texts and the UTF-16 / UTF-8 of the platform and of source files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qingli {

// GBK to UTF-16. A byte sequence that is not GBK becomes U+FFFD, one per byte.
std::u16string ToWide(std::string_view gbk);

// UTF-16 to GBK. A character GBK cannot hold becomes '?': for texts that are only shown (font names, titles).
std::string ToNarrow(std::u16string_view wide);

// UTF-16 to GBK for texts a member enters (typed, pasted, committed by the input method): empty when a character
// has no GBK form, so that the text is refused rather than stored with '?' in it.
std::optional<std::string> ToGbkExactly(std::u16string_view wide);

// A UTF-8 text (a literal in a source file) as GBK: Gbk("公告：").
std::string Gbk(std::string_view utf8);

// UTF-8 text from outside (a command line) as GBK: empty when it is no well-formed UTF-8 or holds a character GBK
// cannot, so that it is refused rather than stored with '?' in it.
std::optional<std::string> Utf8ToGbkExactly(std::string_view utf8);

// A GBK text as UTF-8, for logs, tests and tools that speak UTF-8.
std::string GbkToUtf8(std::string_view gbk);

// Whether the bytes are well-formed UTF-8 (shortest forms, no surrogates, nothing above U+10FFFF). Plain ASCII is.
bool IsUtf8(std::string_view text);

}  // namespace qingli
