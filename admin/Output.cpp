/*
 * Renders an Answer in one of two forms. AsText prints the message, then the fields as name-value
 * lines with aligned values, then a table whose columns are sized by terminal width, where East
 * Asian characters count twice. AsJson writes the same content as one object. Member-typed values
 * pass through Visible in text and through JsonString in JSON, which escape control characters.
 * IsNumber decides, by the column's name and the value's shape, which JSON values are left
 * unquoted.
 */
#include "admin/Output.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "common/Text.h"

namespace qingli::admin {
namespace {

// The columns whose values are whole numbers.
constexpr std::string_view kNumberColumns[] = {"id",       "coins",   "coins_before", "submissions", "waiting",
                                               "resource", "members", "banned",       "page_views",  "addresses"};

bool IsNumber(std::string_view column, std::string_view value) {
  // An optional minus, then 1 to 18 digits, in a listed column: "-5" in coins stays a number,
  // while "-", a 19-digit value, or "5" in a column not listed becomes a string.
  const std::string_view digits = value.starts_with('-') ? value.substr(1) : value;
  return std::find(std::begin(kNumberColumns), std::end(kNumberColumns), column) != std::end(kNumberColumns) &&
         !digits.empty() && digits.size() <= 18 &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Hex(unsigned value, int digits) {
  std::array<char, 8> buffer{};
  // "%0*X" takes the width from digits: Hex(0x1B, 2) is "1B", and Hex(0x85, 4) is "0085".
  std::snprintf(buffer.data(), buffer.size(), "%0*X", digits, value);
  return buffer.data();
}

// A value for the terminal: line breaks, tabs and every other control character (C0, DEL, C1) as escapes.
std::string Visible(std::string_view utf8) {
  std::string visible;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c == '\n') {
      visible += "\\n";
    } else if (c == '\t') {
      visible += "\\t";
    } else if (c == '\r') {
      visible += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      visible += JoinText("\\x", Hex(c, 2));
    } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0) {
      visible += JoinText("\\u", Hex(static_cast<unsigned char>(utf8[++i]), 4));
    } else {
      visible += static_cast<char>(c);
    }
  }
  return visible;
}

// Columns a text takes on a terminal: two for the wide characters of East Asian scripts, one for the others.
std::size_t Width(std::string_view utf8) {
  std::size_t width = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The sequence length comes from the lead byte; a stray continuation byte counts as one
    // character of width one.
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    // The mask keeps the lead byte's payload bits: for a three-byte lead, 0xFF >> 4 is 0x0F.
    char32_t code = length == 1 ? lead : lead & (0xFF >> (length + 1));
    // Stops at the end of the text, so a cut-off sequence is measured from the bytes present; i
    // then jumps past the end and the outer loop ends.
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    // Example: 编 is U+7F16, inside 0x2E80..0xA4CF, so it takes 2 columns.
    const bool wide = (code >= 0x1100 && code <= 0x115F) || (code >= 0x2E80 && code <= 0xA4CF) ||
                      (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF) ||
                      (code >= 0xFE30 && code <= 0xFE4F) || (code >= 0xFF00 && code <= 0xFF60) ||
                      (code >= 0xFFE0 && code <= 0xFFE6) || (code >= 0x20000 && code <= 0x3FFFD);
    width += wide ? 2 : 1;
    i += length;
  }
  return width;
}

std::string Padded(const std::string& text, std::size_t width) {
  // A text already wider than width gets no padding, and the min keeps the count from
  // underflowing.
  return text + std::string(width - std::min(width, Width(text)), ' ');
}

std::string JsonValue(std::string_view column, std::string_view value) {
  return IsNumber(column, value) ? std::string(value) : JsonString(value);
}

std::string JsonObject(const std::vector<std::string>& columns, const std::vector<std::string>& values) {
  std::string object = "{";
  // Pairs up to the shorter of the two vectors, so a short row gives an object with fewer keys.
  for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
    if (i > 0) object += ", ";
    object += JoinText(JsonString(columns[i]), ": ", JsonValue(columns[i], values[i]));
  }
  return object + "}";
}

}  // namespace

std::string JsonString(std::string_view utf8) {
  std::string json = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        json += "\\\"";
        break;
      case '\\':
        json += "\\\\";
        break;
      case '\n':
        json += "\\n";
        break;
      case '\r':
        json += "\\r";
        break;
      case '\t':
        json += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          json += JoinText("\\u", Hex(c, 4));
        } else {
          json += ch;
        }
    }
  }
  return json + "\"";
}

std::string AsText(const Answer& answer) {
  std::string text;
  if (!answer.message.empty()) text += JoinText(Visible(answer.message), "\n");
  std::size_t nameWidth = 0;
  // Field names are measured in bytes, plus one for the colon; the values then start one space
  // after the longest name.
  for (const auto& [name, value] : answer.fields) nameWidth = std::max(nameWidth, name.size() + 1);
  for (const auto& [name, value] : answer.fields) {
    text += JoinText(Padded(name + ":", nameWidth + 1), Visible(value), "\n");
  }
  // Without columns or rows there is no table, not even a header line.
  if (answer.columns.empty() || answer.rows.empty()) return text;
  if (!answer.fields.empty()) text += "\n";
  std::vector<std::vector<std::string>> cells;
  // The header row is used as given; only the rows' cells are escaped.
  cells.push_back(answer.columns);
  for (const std::vector<std::string>& row : answer.rows) {
    std::vector<std::string> visible;
    for (const std::string& cell : row) visible.push_back(Visible(cell));
    cells.push_back(std::move(visible));
  }
  std::vector<std::size_t> widths(answer.columns.size(), 0);
  for (const std::vector<std::string>& row : cells) {
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) widths[i] = std::max(widths[i], Width(row[i]));
  }
  for (const std::vector<std::string>& row : cells) {
    std::string line;
    for (std::size_t i = 0; i < row.size() && i < widths.size(); ++i) {
      // The last cell of a row is not padded, so lines carry no trailing spaces; the other cells
      // get their column's width plus two spaces of gap.
      line += i + 1 == row.size() ? row[i] : Padded(row[i], widths[i] + 2);
    }
    text += JoinText(line, "\n");
  }
  return text;
}

std::string AsJson(const Answer& answer) {
  std::string json = JoinText(
      "{\"ok\": ", answer.exitStatus == kDone ? "true" : "false", ", \"exit\": ", NumberToText(answer.exitStatus),
      ", \"outcome\": ", JsonString(answer.outcome), ", \"message\": ", JsonString(answer.message));
  for (const auto& [name, value] : answer.fields)
    json += JoinText(", ", JsonString(name), ": ", JsonValue(name, value));
  // The rows key appears whenever rowsName is set, as an empty array when there are no rows, and
  // is left out otherwise.
  if (!answer.rowsName.empty()) {
    json += JoinText(", ", JsonString(answer.rowsName), ": [");
    for (std::size_t i = 0; i < answer.rows.size(); ++i) {
      json += JoinText(i > 0 ? ", " : "", JsonObject(answer.columns, answer.rows[i]));
    }
    json += "]";
  }
  return json + "}\n";
}

}  // namespace qingli::admin
