// GBK texts to and from Qt's QString, for the platform layer and the Qt Widgets forms. A separate library from
// the rest of common/, so that the database layer and the pure-logic tests need no Qt.
#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace qingli {

// Bytes that are not GBK become U+FFFD, one per byte.
QString GbkToQString(std::string_view gbk);

// Empty when GBK cannot hold some character of `text` (an emoji, a Korean syllable, a lone surrogate): the caller
// refuses the text with a message instead of storing it with '?' in it.
std::optional<std::string> QStringToGbk(const QString& text);

}  // namespace qingli
