// What the drawing tools share: writing a finished file in one step, and reading a PNG's big-endian fields.
#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>

#include <cstdint>
#include <cstdio>

namespace qingli::tools {

// Writes `bytes` to `path` whole or not at all; says why on failure, as `tool`.
inline bool WriteFile(const char* tool, const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, qPrintable(path), qPrintable(file.errorString()));
    return false;
  }
  return true;
}

inline std::uint32_t BigEndian32(const QByteArray& bytes, int at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

}  // namespace qingli::tools
