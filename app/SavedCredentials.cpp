#include "app/SavedCredentials.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::vector<std::string> ReadLines(const std::filesystem::path& file) {
  std::vector<std::string> lines;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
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

SavedCredentials ReadCredentials(const std::filesystem::path& file) {
  SavedCredentials saved;
  bool inSection = false;
  for (const std::string& line : ReadLines(file)) {
    if (const auto section = SectionOf(line)) {
      inSection = SameName(*section, kSection);
      continue;
    }
    const auto key = KeyOf(line);
    if (!inSection || !key) continue;
    const std::string value = Trimmed(std::string_view(line).substr(line.find('=') + 1));
    if (SameName(*key, "account")) saved.account = value;
    if (SameName(*key, "password")) saved.password = value;
  }
  return saved;
}

bool WriteCredentials(const std::filesystem::path& file, const SavedCredentials& credentials) {
  std::vector<std::string> lines = ReadLines(file);
  const std::pair<const char*, const std::string*> keys[] = {{"account", &credentials.account},
                                                             {"password", &credentials.password}};
  bool written[2] = {false, false};
  std::optional<std::size_t> sectionEnd;  // the line after the section's last line
  bool inSection = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (const auto section = SectionOf(lines[i])) {
      inSection = SameName(*section, kSection);
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (!Trimmed(lines[i]).empty()) sectionEnd = i + 1;
    const auto key = KeyOf(lines[i]);
    for (int k = 0; k < 2 && key; ++k) {
      if (SameName(*key, keys[k].first)) {
        lines[i] = std::string(keys[k].first) + "=" + *keys[k].second;
        written[k] = true;
      }
    }
  }
  if (!sectionEnd) {
    lines.push_back(std::string("[") + kSection + "]");
    sectionEnd = lines.size();
  }
  for (int k = 1; k >= 0; --k) {
    if (!written[k]) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd),
                   std::string(keys[k].first) + "=" + *keys[k].second);
    }
  }
  std::ostringstream text;
  for (const std::string& line : lines) text << line << "\r\n";
  const std::string bytes = text.str();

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

}  // namespace qingli
