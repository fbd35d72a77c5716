// config.conf: the account and password of the last successful login, section [Config], keys account= and
// password=, values in GBK as typed. Beside the executable when that folder is writable and the program's own,
// else in the user's configuration folder; the file is readable by its owner only. Where the desktop's secret
// store keeps the password (app/RememberedLogin.h), the file holds the account alone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace qingli {

struct SavedCredentials {
  std::string account;
  std::string password;
};

// Where config.conf lives for this user: the executable's folder when it is writable and not a system folder, else
// $XDG_CONFIG_HOME/qingli (~/.config/qingli without it).
std::filesystem::path ConfigFilePath();

// The values of a config.conf text: the last account= and password= of section [Config] (names in any case),
// trimmed, with one pair of double quotes around a value taken off.
SavedCredentials ParseCredentials(std::string_view text);

// The same for a program in `programFolder`. A folder the system's packages share (under /usr, /bin, /sbin) is
// never the program's own, even for an administrator who may write there: an installed client keeps its file in
// the user's configuration folder.
std::filesystem::path ConfigFilePathFor(const std::filesystem::path& programFolder);

// The saved values; an empty text for a key that is missing and for a file that is absent or unreadable.
SavedCredentials ReadCredentials(const std::filesystem::path& file);

// `text` with both keys set in section [Config] (added at its end when missing), its other lines kept, every line
// ended by "\r\n". A value with a blank at either end, or in double quotes itself, is written in double quotes, so
// that it reads back as it was. Nothing when a value holds a line break, which no line can keep.
std::optional<std::string> WithCredentials(std::string_view text, const SavedCredentials& credentials);

// `text` with account= set as above and every password= of section [Config] taken out.
std::optional<std::string> WithAccountOnly(std::string_view text, const std::string& account);

// Writes both keys, keeping the file's other lines, through a new file (mode 0600) that replaces the old one.
// False when it could not be written, or a value holds a line break (the file is then left as it was).
bool WriteCredentials(const std::filesystem::path& file, const SavedCredentials& credentials);

// The same for the account alone: the file keeps no password= line.
bool WriteAccountOnly(const std::filesystem::path& file, const std::string& account);

}  // namespace qingli
