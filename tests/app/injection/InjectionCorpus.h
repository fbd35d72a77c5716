// The injection corpus (injection-payloads.txt beside this file) and what the tests that run it share: the
// payloads' bytes, their GBK form, and a fingerprint of every table of the community's database.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Database.h"
#include "tests/support/DbTestSupport.h"

namespace qingli::testing {

struct Payload {
  std::string name;
  std::string bytes;  // UTF-8 text, or raw bytes where the line wrote \xHH
};

inline std::string DecodePayload(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      bytes += text[i];
      continue;
    }
    const char next = text[++i];
    switch (next) {
      case '0':
        bytes += '\0';
        break;
      case 't':
        bytes += '\t';
        break;
      case 'r':
        bytes += '\r';
        break;
      case 'n':
        bytes += '\n';
        break;
      case 'x':
        bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
        i += 2;
        break;
      default:
        bytes += next;
        break;
    }
  }
  return bytes;
}

inline std::vector<Payload> LoadPayloads() {
  std::vector<Payload> payloads;
  std::ifstream in(QINGLI_INJECTION_PAYLOADS, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::size_t repeatTab = line.find('\t', tab + 1);
    const std::string one = DecodePayload(std::string_view(line).substr(tab + 1, repeatTab - tab - 1));
    std::string bytes = one;
    if (repeatTab != std::string::npos) {
      const long times = std::stol(line.substr(repeatTab + 2));
      for (long i = 1; i < times; ++i) bytes += one;
    }
    payloads.push_back({line.substr(0, tab), bytes});
  }
  EXPECT_GE(payloads.size(), 50u) << "the corpus is read from " << QINGLI_INJECTION_PAYLOADS;
  return payloads;
}

// Whether a member can type the payload: text, without control characters.
inline bool Typeable(std::string_view bytes) {
  if (!IsUtf8(bytes)) return false;
  for (const char c : bytes) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  }
  return true;
}

// The payload as the client holds it: the GBK form of text GBK can hold, else the bytes as they are (as a row, a
// file or another program could hand them over).
inline std::string AsGbk(const std::string& bytes) {
  if (!IsUtf8(bytes)) return bytes;
  const std::string gbk = Gbk(bytes);
  const auto marks = [](const std::string& text) { return std::count(text.begin(), text.end(), '?'); };
  return marks(gbk) == marks(bytes) ? gbk : bytes;
}

// Whether GBK bytes are text that a column of `characters` characters holds. The server's gbk lacks the single
// byte 0x80 (code page 936's euro sign), which the client's conversion knows.
inline bool Fits(const std::string& gbk, std::size_t characters) {
  for (std::size_t i = 0; i < gbk.size(); i += IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) ? 2 : 1) {
    if (gbk[i] == '\x80') return false;
  }
  const std::u16string wide = ToWide(gbk);
  return wide.find(u'\uFFFD') == std::u16string::npos && wide.size() <= characters;
}

inline std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  for (const char c : bytes) {
    hex += kDigits[static_cast<unsigned char>(c) >> 4];
    hex += kDigits[static_cast<unsigned char>(c) & 15];
  }
  return hex;
}

// The bytes a statement reads as text stop at a NUL.
inline std::string UpToNul(const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); }

// The tables' names and their checksums: equal fingerprints, equal tables.
inline std::string Fingerprint(DbConnection& admin) {
  std::string fingerprint;
  DbResult tables = DbSelect(admin, "show tables");
  for (std::size_t i = 0; i < tables.RowCount(); ++i) {
    std::string table;
    DbReadField(tables, 0, table);
    std::string sum;
    DbReadField(DbSelect(admin, JoinText("checksum table ", table, " extended")), 1, sum);
    fingerprint += JoinText(GbkToUtf8(table), "=", sum, "\n");
    tables.Next();
  }
  return fingerprint;
}

}  // namespace qingli::testing
