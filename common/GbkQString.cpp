/*
 * Bridges GBK text and QString through common/Gbk's UTF-16 conversions, passing QString's UTF-16
 * units as char16_t.
 */
#include "common/GbkQString.h"

#include "common/Gbk.h"

namespace qingli {

QString GbkToQString(std::string_view gbk) { return QString::fromStdU16String(ToWide(gbk)); }

std::optional<std::string> QStringToGbk(const QString& text) {
  return ToGbkExactly(
      std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

}  // namespace qingli
