#include "app/SavedCredentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>

namespace qingli {
namespace {

constexpr const char* kSection = "Config";

std::string Trimmed(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// The section a line opens, or nothing for any other line.
std::optional<std::string> SectionOf(const std::string& line) {
  const std::string text = Trimmed(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
  return Trimmed(std::string_view(text).substr(1, text.size() - 2));
}

// The key of a key=value line, or nothing.
std::optional<std::string> KeyOf(const std::string& line) {
  const std::size_t equals = line.find('=');
  if (equals == std::string::npos) return std::nullopt;
  return Trimmed(std::string_view(line).substr(0, equals));
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// Empty for a file that is absent or cannot be read (a folder in its place).
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();  // a failed read sets the stream's state, it throws nothing
  return text.str();
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A value is read trimmed, and one pair of double quotes around it is taken off (as the Windows profile functions
// do), so a value with blanks at either end, or one in quotes itself, is written in quotes.
std::string ValueText(const std::string& value) {
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || quoted)) return '"' + value + '"';
  return value;
}

std::string ValueOf(std::string_view line) {
  std::string value = Trimmed(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
  return value;
}

bool IsWritableFolder(const std::filesystem::path& folder) {
  return !folder.empty() && access(folder.c_str(), W_OK | X_OK) == 0;
}

bool IsSystemFolder(const std::filesystem::path& folder) {
  const std::filesystem::path normal = folder.lexically_normal();
  const auto top = normal.begin();
  if (!normal.is_absolute() || top == normal.end() || std::next(top) == normal.end()) return false;
  const std::filesystem::path first = *std::next(top);
  return first == "usr" || first == "bin" || first == "sbin";
}

// A key of section [Config] and what becomes of it: its value, or nothing to take every line of the key out.
struct Entry {
  const char* key;
  std::optional<std::string> value;
};

// `text` with the entries set in section [Config] (added at its end when missing, in the entries' order), its other
// lines kept, every line ended by "\r\n". Nothing when a value holds a line break, which no line can keep.
std::optional<std::string> WithEntries(std::string_view text, const std::vector<Entry>& entries) {
  // A line break in a value would end its line there, and what followed would read as lines of their own.
  for (const Entry& entry : entries) {
    if (entry.value && entry.value->find_first_of("\r\n") != std::string::npos) return std::nullopt;
  }
  std::vector<std::string> lines;
  std::vector<bool> written(entries.size(), false);
  std::optional<std::size_t> sectionEnd;  // the line after the section's last line
  bool inSection = false;
  for (const std::string& line : SplitLines(text)) {
    if (const auto section = SectionOf(line)) {
      inSection = SameName(*section, kSection);
      lines.push_back(line);
      if (inSection) sectionEnd = lines.size();
      continue;
    }
    const auto key = inSection ? KeyOf(line) : std::nullopt;
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&key](const Entry& e) { return key && SameName(*key, e.key); });
    if (entry == entries.end()) {
      lines.push_back(line);
      if (inSection && !Trimmed(line).empty()) sectionEnd = lines.size();
      continue;
    }
    if (!entry->value) continue;  // taken out
    lines.push_back(std::string(entry->key) + "=" + ValueText(*entry->value));
    written[static_cast<std::size_t>(entry - entries.begin())] = true;
    sectionEnd = lines.size();
  }
  if (!sectionEnd) {
    lines.push_back(std::string("[") + kSection + "]");
    sectionEnd = lines.size();
  }
  std::vector<std::string> added;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (entries[i].value && !written[i])
      added.push_back(std::string(entries[i].key) + "=" + ValueText(*entries[i].value));
  }
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), added.begin(), added.end());
  std::string result;
  for (const std::string& line : lines) result += line + "\r\n";
  return result;
}

// Replaces the file's contents through a new file (mode 0600) renamed over it; the old file stays on a failure.
bool ReplaceFile(const std::filesystem::path& file, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const std::filesystem::path fresh = file.string() + ".new";
  const int fd = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  fchmod(fd, 0600);  // also when an earlier attempt left the file behind with other rights
  bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ok = close(fd) == 0 && ok;
  if (ok) std::filesystem::rename(fresh, file, error);
  if (!ok || error) {
    std::filesystem::remove(fresh, error);
    return false;
  }
  return true;
}

}  // namespace

std::filesystem::path ConfigFilePath() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return ConfigFilePathFor(error ? std::filesystem::path() : program.parent_path());
}

std::filesystem::path ConfigFilePathFor(const std::filesystem::path& programFolder) {
  if (IsWritableFolder(programFolder) && !IsSystemFolder(programFolder)) return programFolder / "config.conf";
  std::error_code error;
  std::filesystem::path base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
    base = std::filesystem::path(home) / ".config";
  } else {
    base = std::filesystem::temp_directory_path(error);
  }
  return base / "qingli" / "config.conf";
}

SavedCredentials ParseCredentials(std::string_view text) {
  SavedCredentials saved;
  bool inSection = false;
  for (const std::string& line : SplitLines(text)) {
    if (const auto section = SectionOf(line)) {
      inSection = SameName(*section, kSection);
      continue;
    }
    const auto key = KeyOf(line);
    if (!inSection || !key) continue;
    if (SameName(*key, "account")) saved.account = ValueOf(line);
    if (SameName(*key, "password")) saved.password = ValueOf(line);
  }
  return saved;
}

SavedCredentials ReadCredentials(const std::filesystem::path& file) { return ParseCredentials(ReadFile(file)); }

std::optional<std::string> WithCredentials(std::string_view text, const SavedCredentials& credentials) {
  return WithEntries(text, {{"account", credentials.account}, {"password", credentials.password}});
}

std::optional<std::string> WithAccountOnly(std::string_view text, const std::string& account) {
  return WithEntries(text, {{"account", account}, {"password", std::nullopt}});
}

bool WriteCredentials(const std::filesystem::path& file, const SavedCredentials& credentials) {
  const std::optional<std::string> text = WithCredentials(ReadFile(file), credentials);
  return text && ReplaceFile(file, *text);
}

bool WriteAccountOnly(const std::filesystem::path& file, const std::string& account) {
  const std::optional<std::string> text = WithAccountOnly(ReadFile(file), account);
  return text && ReplaceFile(file, *text);
}

}  // namespace qingli
