// The remembered login against a real secret store: GNOME Keyring's Secret Service on a private session bus, which
// tests/app/secrets/secret-store-session.sh starts, and the same logins where no store runs (a bus without one, or no
// bus). The logins go through the login form against the private server; what the store holds is read with
// secret-tool, outside the client.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/AppState.h"
#include "app/LoginForm.h"
#include "app/SavedCredentials.h"
#include "app/SecretStore.h"
#include "common/GbkQString.h"
#include "tests/app/FormClick.h"
#include "tests/app/MemberFixture.h"
#include "tests/support/WindowProbe.h"

namespace qingli {
namespace {

using testing::PumpUntil;

// A store's answer comes within this long (the keyring daemon answers in milliseconds).
constexpr int kStoreAnswers = 10000;

class SecretStoreTest : public testing::MemberFixture {
 protected:
  // The session the script made: "keyring" or "none".
  void ExpectSession(const char* expected) {
    const char* session = std::getenv("QINGLI_SECRET_STORE");
    ASSERT_STREQ(session != nullptr ? session : "(unset)", expected)
        << "run by tests/app/secrets/secret-store-session.sh, which makes the session";
  }
  void SetUp() override {
    MemberFixture::SetUp();
    state.mainConnection.Reset(testing::ClientConnectOrFail());
    state.profile = profile;
    folder = std::filesystem::temp_directory_path() / ("qingli-secrets-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    config = folder / "config.conf";
    services.showMessage = [this](const std::string& text, const std::string&, unsigned) {
      shown.push_back(GbkToUtf8(text));
    };
    services.configFile = config;
    services.secretStore.emplace();  // the client's own service, in the session's store (if any)
  }
  void TearDown() override {
    state.Release();
    std::filesystem::remove_all(folder);
    MemberFixture::TearDown();
  }

  // Logs in through the form as the member would; the form closes.
  void LogInThrough(LoginForm& form, const std::string& account, const std::string& password) {
    form.show();
    testing::TypeInto(*Edit(form, "编辑框1"), account);
    testing::TypeInto(*Edit(form, "编辑框2"), password);
    testing::ClickAndWait(form, form.findChild<QPushButton*>(QStringLiteral("按钮1")));
    EXPECT_EQ(shown, std::vector<std::string>{});
    EXPECT_EQ(state.loggedIn, 1);
    state.loggedIn = 0;
  }
  static QLineEdit* Edit(LoginForm& form, const char* name) {
    return form.findChild<QLineEdit*>(QString::fromUtf8(name));
  }
  std::string Config() const {
    std::ifstream in(config, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // config.conf is written once the store has answered.
  bool ConfigWritten() const { return std::filesystem::exists(config); }
  // The password (UTF-8) that the store keeps for the account (UTF-8), read by secret-tool; empty for none.
  static std::string StoredPassword(const std::string& account) {
    QProcess lookup;
    lookup.start(QStringLiteral("secret-tool"),
                 {QStringLiteral("lookup"), QStringLiteral("user"), QString::fromUtf8(account),
                  QStringLiteral("server"), QString::fromLatin1(SecretStore::kService)});
    EXPECT_TRUE(lookup.waitForFinished(kStoreAnswers)) << "secret-tool did not answer";
    return lookup.readAllStandardOutput().toStdString();
  }

  AppState state;
  MemberServices services;
  std::filesystem::path folder;
  std::filesystem::path config;
  std::vector<std::string> shown;  // UTF-8
};

using SecretStoreKeyringTest = SecretStoreTest;
using SecretStoreFallbackTest = SecretStoreTest;

// A new member registers and logs in with a Chinese password: the store keeps it, config.conf the account alone;
// the next form shows the account at once and the password when the store answers, and logs in with it.
TEST_F(SecretStoreKeyringTest, ALoginKeepsThePasswordInTheStoreAndTheNextFormGetsItBack) {
  ExpectSession("keyring");
  const std::string account = "t29_林间钥匙";
  const std::string password = "钥匙pw_2029";
  Forget(Gbk(account));
  {
    LoginForm form(state, services);
    form.show();
    testing::ClickAndWait(form, form.findChild<QPushButton*>(QStringLiteral("超级按钮1")));
    testing::TypeInto(*Edit(form, "编辑框1"), account);
    testing::TypeInto(*Edit(form, "编辑框2"), password);
    testing::ClickAndWait(form, form.findChild<QPushButton*>(QStringLiteral("按钮1")));
    ASSERT_EQ(shown, std::vector<std::string>{"账号注册成功"});
    shown.clear();
    testing::ClickAndWait(form, form.findChild<QPushButton*>(QStringLiteral("按钮1")));
    ASSERT_EQ(state.loggedIn, 1);
    state.loggedIn = 0;
  }
  ASSERT_TRUE(PumpUntil([&] { return ConfigWritten(); }, kStoreAnswers)) << "config.conf never written";
  EXPECT_EQ(Config(), Gbk("[Config]\r\naccount=t29_林间钥匙\r\n")) << "no password in config.conf";
  EXPECT_EQ(Config().find(Gbk(password)), std::string::npos);
  EXPECT_EQ(StoredPassword(account), password) << "the store keeps it";

  LoginForm again(state, services);
  EXPECT_EQ(Edit(again, "编辑框1")->text().toStdString(), account) << "the account at once";
  EXPECT_TRUE(Edit(again, "编辑框2")->text().isEmpty()) << "the form opened without waiting for the store";
  ASSERT_TRUE(PumpUntil([&] { return !Edit(again, "编辑框2")->text().isEmpty(); }, kStoreAnswers));
  EXPECT_EQ(Edit(again, "编辑框2")->text().toStdString(), password) << "the password once the store answered";
  std::filesystem::remove(config);
  again.show();
  testing::ClickAndWait(again, again.findChild<QPushButton*>(QStringLiteral("按钮1")));
  EXPECT_EQ(shown, std::vector<std::string>{});
  EXPECT_EQ(state.currentAccount, Gbk(account)) << "logged in with the recalled password";
  ASSERT_TRUE(PumpUntil([&] { return ConfigWritten(); }, kStoreAnswers)) << "and remembered again";
  EXPECT_EQ(Config(), Gbk("[Config]\r\naccount=t29_林间钥匙\r\n"));
}

// config.conf from before the store held the password: the form shows it from the file, and the login moves it.
TEST_F(SecretStoreKeyringTest, APasswordConfigConfHeldFromBeforeMovesToTheStoreAtTheNextLogin) {
  ExpectSession("keyring");
  AddMember("t29_legacy", 3);
  std::filesystem::create_directories(folder);
  std::ofstream(config, std::ios::binary) << "[Config]\r\naccount=t29_legacy\r\npassword=secret1\r\ntheme=dark\r\n";
  LoginForm form(state, services);
  EXPECT_EQ(Edit(form, "编辑框2")->text().toStdString(), "secret1") << "from the file, at once";
  form.show();
  testing::ClickAndWait(form, form.findChild<QPushButton*>(QStringLiteral("按钮1")));
  ASSERT_EQ(state.loggedIn, 1);
  ASSERT_TRUE(PumpUntil([&] { return ReadCredentials(config).password.empty(); }, kStoreAnswers))
      << "the password stayed in config.conf: " << Config();
  EXPECT_EQ(Config(), "[Config]\r\naccount=t29_legacy\r\ntheme=dark\r\n") << "the other lines kept";
  EXPECT_EQ(StoredPassword("t29_legacy"), "secret1");
  struct stat info {};
  ASSERT_EQ(stat(config.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// The store answers after the member has begun to type: what was typed stays. The store answers its jobs in the
// order they were asked, so once the second form has its answer the first one has had its own.
TEST_F(SecretStoreKeyringTest, APasswordTypedBeforeTheStoreAnswersIsKept) {
  ExpectSession("keyring");
  bool stored = false;
  services.secretStore->Write("t29_typist", "stored1", [&stored](bool ok) { stored = ok; });
  ASSERT_TRUE(PumpUntil([&] { return stored; }, kStoreAnswers));
  ASSERT_TRUE(WriteAccountOnly(config, "t29_typist"));

  LoginForm typing(state, services);
  testing::TypeInto(*Edit(typing, "编辑框2"), "typed1");
  LoginForm otherAccount(state, services);
  testing::TypeInto(*Edit(otherAccount, "编辑框1"), "t29_someone");
  LoginForm untouched(state, services);
  ASSERT_TRUE(PumpUntil([&] { return !Edit(untouched, "编辑框2")->text().isEmpty(); }, kStoreAnswers));
  EXPECT_EQ(Edit(untouched, "编辑框2")->text().toStdString(), "stored1");
  EXPECT_EQ(Edit(typing, "编辑框2")->text().toStdString(), "typed1") << "not overwritten";
  EXPECT_TRUE(Edit(otherAccount, "编辑框2")->text().isEmpty()) << "not another account's password";
}

// No store: config.conf keeps both values (0600) as it always did, and the next form shows both at once. A file the
// store left with the account alone gets the password back at the next login.
TEST_F(SecretStoreFallbackTest, WithoutAStoreConfigConfKeepsThePassword) {
  ExpectSession("none");
  AddMember("t29_nostore", 3);
  ASSERT_TRUE(WriteAccountOnly(config, "t29_nostore"));
  {
    LoginForm form(state, services);
    EXPECT_EQ(Edit(form, "编辑框1")->text().toStdString(), "t29_nostore");
    LogInThrough(form, "t29_nostore", "secret1");
  }
  ASSERT_TRUE(PumpUntil([&] { return !ReadCredentials(config).password.empty(); }, kStoreAnswers))
      << "the password never reached config.conf: " << Config();
  EXPECT_EQ(Config(), "[Config]\r\naccount=t29_nostore\r\npassword=secret1\r\n");
  struct stat info {};
  ASSERT_EQ(stat(config.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  LoginForm again(state, services);
  EXPECT_EQ(Edit(again, "编辑框2")->text().toStdString(), "secret1") << "from config.conf, at once";
}

}  // namespace
}  // namespace qingli
