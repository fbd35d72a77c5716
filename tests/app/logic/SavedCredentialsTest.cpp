// config.conf: GBK values, the owner's rights only, other lines kept, and an unreadable file read as empty.
#include "app/SavedCredentials.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "common/Gbk.h"

namespace qingli {
namespace {

using namespace std::string_literals;

// Each test gets a folder of this process. The file sits in a "sub" folder that does not exist
// yet, so a write must create it.
class SavedCredentialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = std::filesystem::temp_directory_path() / ("qingli-config-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    file = folder / "sub" / "config.conf";
  }
  void TearDown() override { std::filesystem::remove_all(folder); }

  std::string Contents() {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  std::filesystem::path folder;
  std::filesystem::path file;
};

TEST_F(SavedCredentialsTest, RoundTripsGbkValuesInAFileOnlyItsOwnerCanRead) {
  // A missing file reads as empty values.
  EXPECT_EQ(ReadCredentials(file).account, "") << "no file: empty edits";
  const SavedCredentials saved{Gbk("林间小溪"), "p=ss word"};
  ASSERT_TRUE(WriteCredentials(file, saved));
  // Section [Config] with CRLF line ends. Only the first '=' splits key from value, so "p=ss word"
  // is kept whole.
  EXPECT_EQ(Contents(), Gbk("[Config]\r\naccount=林间小溪\r\npassword=p=ss word\r\n"));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  // Only the owner may read and write, whatever the process umask.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const SavedCredentials read = ReadCredentials(file);
  EXPECT_EQ(read.account, saved.account);
  EXPECT_EQ(read.password, saved.password);
}

TEST_F(SavedCredentialsTest, ARewriteKeepsTheOtherLinesAndTightensTheRights) {
  std::filesystem::create_directories(file.parent_path());
  // The section and key are matched without regard to case. [config]'s PASSWORD line is rewritten
  // in place as "password", the account is added at the section's end before the blank line, and
  // [Other]'s account stays. Every line comes out with CRLF.
  std::ofstream(file) << "; kept\n[Other]\naccount=elsewhere\n[config]\nPASSWORD=old\ntheme=dark\n\n[Last]\nx=1\n";
  // Opening the rights fully first shows that a rewrite narrows them to 0600.
  std::filesystem::permissions(file, std::filesystem::perms::all);
  ASSERT_TRUE(WriteCredentials(file, {"abcdef", "secret"}));
  EXPECT_EQ(Contents(),
            "; kept\r\n[Other]\r\naccount=elsewhere\r\n[config]\r\npassword=secret\r\ntheme=dark\r\naccount=abcdef\r\n"
            "\r\n[Last]\r\nx=1\r\n");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadCredentials(file).account, "abcdef") << "the key of another section is not ours";
}

TEST_F(SavedCredentialsTest, ValuesWithBlanksOrQuotesAtTheirEndsReadBackAsTyped) {
  // Blanks or quotes at a value's ends must survive a write and a read, as must a NUL inside a
  // value.
  for (const std::string& value : {std::string(" secret1"), std::string("secret1\t"), std::string("\"quoted\""),
                                   std::string("\" half"), std::string("\"\""), "a\0b"s}) {
    ASSERT_TRUE(WriteCredentials(file, {"abcdef", value}));
    EXPECT_EQ(ReadCredentials(file).password, value);
  }
  // The file left by the last value shows the NUL written as it is, unquoted.
  EXPECT_EQ(Contents(), "[Config]\r\naccount=abcdef\r\npassword=a\0b\r\n"s) << "plain values unquoted";
  // In a hand-written file, a quoted value keeps its blanks, while an unquoted one is trimmed.
  std::ofstream(file, std::ios::binary) << "[Config]\naccount=\"  spaced  \"\npassword=  plain  \n";
  EXPECT_EQ(ReadCredentials(file).account, "  spaced  ");
  EXPECT_EQ(ReadCredentials(file).password, "plain");
}

// A CR or LF in either value makes the write fail, and the file stays byte for byte as it was.
TEST_F(SavedCredentialsTest, AValueWithALineBreakIsNotWrittenAndTheFileStaysAsItWas) {
  ASSERT_TRUE(WriteCredentials(file, {"abcdef", "secret"}));
  const std::string before = Contents();
  for (const SavedCredentials& values :
       {SavedCredentials{"abcdef", "x\r\naccount=evil"}, SavedCredentials{"abc\n[Config]", "secret"},
        SavedCredentials{"abcdef", "\r"}}) {
    EXPECT_FALSE(WriteCredentials(file, values));
    EXPECT_EQ(Contents(), before);
  }
  EXPECT_EQ(ReadCredentials(file).account, "abcdef");
}

// Once the secret store keeps the password, the file keeps the account alone: every password line of the section
// goes (one from before included), the other lines and sections stay.
TEST_F(SavedCredentialsTest, TheAccountAloneTakesEveryPasswordOfTheSectionOut) {
  std::filesystem::create_directories(file.parent_path());
  // Password lines of [Config] go in any case and any number, while [Other]'s password line stays.
  std::ofstream(file) << "[Other]\npassword=kept\n[Config]\naccount=old\nPassword=legacy\ntheme=dark\npassword=twice\n";
  ASSERT_TRUE(WriteAccountOnly(file, Gbk("林间小溪")));
  EXPECT_EQ(Contents(), Gbk("[Other]\r\npassword=kept\r\n[Config]\r\naccount=林间小溪\r\ntheme=dark\r\n"));
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(ReadCredentials(file).password, "");
  // WithAccountOnly turns existing contents into new ones, so an empty text stands for a new file.
  // A value starting with a blank is quoted.
  EXPECT_EQ(WithAccountOnly("", " blank"), "[Config]\r\naccount=\" blank\"\r\n") << "a new file";
  EXPECT_FALSE(WriteAccountOnly(file, "two\nlines"));
  EXPECT_EQ(ReadCredentials(file).account, Gbk("林间小溪")) << "left as it was";
}

TEST_F(SavedCredentialsTest, AFileThatCannotBeReadOrWrittenLeavesTheValuesEmpty) {
  // A directory where the file should be makes reads give empty values and writes fail, and the
  // directory is left in place.
  std::filesystem::create_directories(file);  // a folder where the file should be
  const SavedCredentials read = ReadCredentials(file);
  EXPECT_EQ(read.account, "");
  EXPECT_EQ(read.password, "");
  EXPECT_FALSE(WriteCredentials(file, {"abcdef", "secret"}));
  EXPECT_TRUE(std::filesystem::is_directory(file));
}

// The file sits beside the running program exactly when the program's folder is writable.
TEST_F(SavedCredentialsTest, LivesBesideTheProgramWhenItsFolderIsWritable) {
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe");
  const bool writable = access(program.parent_path().c_str(), W_OK) == 0;
  EXPECT_EQ(ConfigFilePath().parent_path() == program.parent_path(), writable);
  EXPECT_EQ(ConfigFilePath().filename(), "config.conf");
}

// An installed client shares /usr/bin with other programs: its file goes to the user's configuration folder even
// for an administrator, who could write beside it.
TEST_F(SavedCredentialsTest, LivesInTheUsersConfigurationFolderWhenTheProgramsFolderIsNotItsOwn) {
  std::filesystem::create_directories(folder / "portable");
  const std::filesystem::path xdg = folder / "xdg";
  const char* saved = std::getenv("XDG_CONFIG_HOME");
  // The old value is copied, since setenv may overwrite the string getenv returned. It is restored
  // at the end so other tests see it unchanged.
  const std::string before = saved != nullptr ? saved : "";
  setenv("XDG_CONFIG_HOME", xdg.c_str(), 1);
  // A writable folder of the program's own keeps the file beside it. A missing folder, the
  // system's program folders (with or without a trailing slash) and an empty path all lead to
  // qingli under XDG_CONFIG_HOME.
  const struct {
    std::filesystem::path programFolder;
    std::filesystem::path expected;
  } cases[] = {
      {folder / "portable", folder / "portable" / "config.conf"},
      {folder / "missing", xdg / "qingli" / "config.conf"},
      {"/usr/bin", xdg / "qingli" / "config.conf"},
      {"/usr/local/bin/", xdg / "qingli" / "config.conf"},
      {"/bin", xdg / "qingli" / "config.conf"},
      {"", xdg / "qingli" / "config.conf"},
  };
  for (const auto& c : cases) EXPECT_EQ(ConfigFilePathFor(c.programFolder), c.expected) << c.programFolder;
  if (saved != nullptr) {
    setenv("XDG_CONFIG_HOME", before.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
}

}  // namespace
}  // namespace qingli
