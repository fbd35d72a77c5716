// The injection corpus typed into the real forms (headless, against the private server): the login window in both
// modes, the transfer form's recipient and amount, the submission form's texts. Every payload a member can type is
// stored byte for byte or refused with a message, and nothing else changes.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <filesystem>

#include "app/ListPage.h"
#include "app/LoginForm.h"
#include "app/PersonalPage.h"
#include "app/SavedCredentials.h"
#include "app/StartPage.h"
#include "app/SubmissionForm.h"
#include "app/TransferForm.h"
#include "tests/app/FormClick.h"
#include "tests/app/MemberFixture.h"
#include "tests/app/injection/InjectionCorpus.h"
#include "tests/support/HostFixture.h"

namespace qingli {
namespace {

using testing::Fingerprint;
using testing::Hex;
using testing::QueryOne;

// Test members that SetUp creates and PutBack resets.
const std::string kAlice = "t18_alice";
const std::string kBob = "t18_bob";
// The exact message each form must show for text that GBK cannot hold, as the test at the end of
// this file checks.
const std::string kUnusable = "输入的内容含有无法使用的字符（如表情符号），请修改后再试";

// Builds a main window with the start page and a live connection, then a PersonalPage whose
// services log every message into `shown` and write config.conf into a folder of this process.
// Each form is built with those services.
class InjectionFormsTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    // Payloads rejected by Typeable are left out of the form tests. The category test still
    // inserts every payload directly.
    for (const testing::Payload& p : testing::LoadPayloads()) {
      if (testing::Typeable(p.bytes)) typeable.push_back(p);
    }
    // PutBack writes back these same 10 and 5 coins, so the fingerprints taken before a loop stay
    // comparable.
    AddMember(kAlice, 10);
    AddMember(kBob, 5);
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ASSERT_NE(state.mainWindow, 0u);
    // Create reports success as 1.
    ASSERT_EQ(state.host.Create(state.mainWindow, ui::HostOptions{}), 1);
    ComposeStartPage(state);
    state.mainConnection.Reset(testing::ConnectOrFail());
    // The process id keeps parallel test runs from sharing a config.conf. Removing the folder
    // first stops a file left by an earlier run from being read back.
    folder = std::filesystem::temp_directory_path() / ("qingli-injection-forms-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    MemberServices services;
    // Messages arrive in GBK and are stored as UTF-8, so the tests compare them with plain
    // literals. Title and flags are ignored.
    services.showMessage = [this](const std::string& text, const std::string&, unsigned) {
      shown.push_back(GbkToUtf8(text));
    };
    services.configFile = folder / "config.conf";
    page = std::make_unique<PersonalPage>(state, services, [](bool) {});
  }
  void TearDown() override {
    // The table made by the category test is dropped while the admin connection is still open. The
    // page goes before the state it was built on is released.
    DbExecute(admin, "drop table if exists t18_category");
    page.reset();
    state.Release();
    std::filesystem::remove_all(folder);
    MemberFixture::TearDown();
  }

  // Restores both members' coins, receipt message and pending-review count, and deletes their rows
  // in the review table. This undoes a successful transfer or submission, so the next fingerprint
  // check can compare with the one taken before the loop.
  void PutBack() {
    for (const auto& [account, coins] : {std::pair{kAlice, "10"}, std::pair{kBob, "5"}}) {
      ASSERT_TRUE(
          DbUpdate(admin, AccountTable(),
                   JoinText(DbField(admin, Gbk("青砾币"), coins), ",", DbField(admin, Gbk("回执消息"), Gbk("旧消息")),
                            ",", DbField(admin, Gbk("正在审核的资源"), "0")),
                   DbField(admin, Gbk("账号"), account)));
      ASSERT_TRUE(
          DbExecute(admin, JoinText("delete from ", Gbk("投稿审核"), " where ", DbField(admin, "ID", account))));
    }
  }
  // group_concat joins the hex of every matching row with commas. A single row matches Hex(value),
  // while two stored rows come back as "AB,AB" and fail the comparison. Table, column and key
  // names are sent as GBK, like the schema's names.
  std::string StoredHex(const char* table, const char* column, const char* key, const std::string& value) {
    return QueryOne(admin, JoinText("select group_concat(hex(", Gbk(column), ")) from ", Gbk(table), " where ",
                                    DbField(admin, Gbk(key), value)));
  }

  // Types UTF-8 text into a cleared edit: ASCII as key presses, the rest as the input method's commits.
  static void Type(QDialog& form, const char* name, const std::string& text) {
    auto* edit = form.findChild<QLineEdit*>(QString::fromUtf8(name));
    ASSERT_NE(edit, nullptr);
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    const QString typed = QString::fromUtf8(text);
    // Splits the text into runs of ASCII and non-ASCII UTF-16 units. "ab中c" becomes key clicks
    // "ab", one commit "中", then key clicks "c". Both halves of a surrogate pair are at least
    // 0x80, so an emoji stays whole in one commit.
    for (qsizetype i = 0; i < typed.size();) {
      const bool ascii = typed[i].unicode() < 0x80;
      qsizetype end = i;
      while (end < typed.size() && (typed[end].unicode() < 0x80) == ascii) ++end;
      if (ascii) {
        QTest::keyClicks(edit, typed.mid(i, end - i));
      } else {
        QInputMethodEvent commit;
        commit.setCommitString(typed.mid(i, end - i));
        QCoreApplication::sendEvent(edit, &commit);
      }
      i = end;
    }
    // Fails if the edit's validator or length limit changed what was typed, which would make the
    // later byte-for-byte checks meaningless.
    ASSERT_EQ(edit->text(), typed) << "typed as given";
  }
  static void Click(QDialog& form, const char* name) {
    testing::ClickAndWait(form, form.findChild<QPushButton*>(QString::fromUtf8(name)));
  }
  // The one message a click showed; it must not be empty.
  std::string OneMessage() {
    // Each click must give exactly one non-empty message. With none, an empty string is returned
    // so the second check fails instead of reading past the end.
    EXPECT_EQ(shown.size(), 1u);
    const std::string message = shown.empty() ? std::string() : shown.front();
    EXPECT_FALSE(message.empty());
    // Cleared so the next click is counted from zero.
    shown.clear();
    return message;
  }

  AppState state;
  std::filesystem::path folder;
  std::unique_ptr<PersonalPage> page;
  std::vector<std::string> shown;
  std::vector<testing::Payload> typeable;
};

TEST_F(InjectionFormsTest, TypedCredentialsRegisterLogInAndAreSavedAsTypedOrAreRefused) {
  int loggedIn = 0;
  for (const testing::Payload& p : typeable) {
    SCOPED_TRACE(p.name);
    // The prefixes give each payload an account and password with some plain characters. Forget
    // drops any account left over from an earlier run.
    const std::string account = "t18ac_" + p.bytes;
    const std::string password = "t18pw_" + p.bytes;
    const std::string gbkAccount = testing::AsGbk(account);
    Forget(gbkAccount);
    const std::string before = Fingerprint(admin);
    shown.clear();
    LoginForm form(state, page->Services());
    form.show();
    // After this press, 按钮1 registers. Any answer other than the registration success is a
    // refusal, and a refusal must leave the database as it was.
    Click(form, "超级按钮1");
    Type(form, "编辑框1", account);
    Type(form, "编辑框2", password);
    Click(form, "按钮1");
    if (OneMessage() != "账号注册成功") {
      EXPECT_EQ(Fingerprint(admin), before);
      continue;
    }
    // Account and password must be stored as the GBK bytes of what was typed, in one row only.
    EXPECT_EQ(StoredHex("青砾登录验证", "账号", "账号", gbkAccount), Hex(gbkAccount));
    EXPECT_EQ(StoredHex("青砾登录验证", "密码", "账号", gbkAccount), Hex(Gbk(password)));
    // The test expects this second press to log in with the same edits and show no message.
    Click(form, "按钮1");
    EXPECT_TRUE(shown.empty()) << (shown.empty() ? "" : shown[0]);
    EXPECT_EQ(state.currentAccount, gbkAccount);
    ++loggedIn;
    // Logging in wrote config.conf. Its values must be byte for byte the GBK of the typed text,
    // and a new login form fills its password edit with the UTF-8 text again.
    const SavedCredentials saved = ReadCredentials(folder / "config.conf");
    EXPECT_EQ(Hex(saved.account), Hex(gbkAccount)) << "config.conf gives back what was typed";
    EXPECT_EQ(Hex(saved.password), Hex(Gbk(password)));
    LoginForm again(state, page->Services());
    EXPECT_EQ(again.findChild<QLineEdit*>(QStringLiteral("编辑框2"))->text().toStdString(), password);

    // Removes the account row and its receipt row. The fingerprint check then proves that
    // registering and logging in touched nothing else.
    ASSERT_TRUE(
        DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), gbkAccount))));
    ASSERT_TRUE(
        DbExecute(admin, JoinText("delete from ", Gbk("审核回执"), " where ", DbField(admin, "ID", gbkAccount))));
    EXPECT_EQ(Fingerprint(admin), before);
  }
  // More than 40 payloads must get through, so a form that refuses everything fails here.
  EXPECT_GT(loggedIn, 40);
}

// Each payload is tried twice on one form: first as the recipient with an amount of 1, then as the
// amount sent to Bob. The database must be unchanged after each try, with PutBack undoing the
// successful transfers.
TEST_F(InjectionFormsTest, ATypedRecipientOrAmountMovesNoCoinUnlessItIsOne) {
  state.currentAccount = kAlice;
  state.loggedIn = 1;
  TransferForm form(state, page->Services());
  form.show();
  const std::string before = Fingerprint(admin);
  for (const testing::Payload& p : typeable) {
    SCOPED_TRACE(p.name);
    Type(form, "编辑框1", p.bytes);
    Type(form, "编辑框2", "1");
    Click(form, "按钮1");
    // No payload is an account, so the transfer must be refused with a message and move nothing.
    OneMessage();
    EXPECT_EQ(Fingerprint(admin), before) << "as the recipient";

    Type(form, "编辑框1", kBob);
    Type(form, "编辑框2", p.bytes);
    Click(form, "按钮1");
    // rfind(..., 0) == 0 tests for the success prefix. A payload is let through only if its number
    // reads back as the same text, so "7" passes, and any payload whose number prints differently
    // fails.
    if (OneMessage().rfind("转账成功", 0) == 0) {
      EXPECT_EQ(NumberToText(TextToNumber(p.bytes)), p.bytes) << "only plain digits move coins";
      EXPECT_EQ(Coins(kBob), NumberToText(5 + TextToNumber(p.bytes)));
      PutBack();
    }
    EXPECT_EQ(Fingerprint(admin), before) << "as the amount";
  }
}

TEST_F(InjectionFormsTest, TypedSubmissionsAreStoredAsTypedOrRefused) {
  state.currentAccount = kAlice;
  state.loggedIn = 1;
  const std::string before = Fingerprint(admin);
  for (const testing::Payload& p : typeable) {
    SCOPED_TRACE(p.name);
    // A fresh form for each payload, since a successful submission may close it.
    SubmissionForm form(state, page->Services());
    form.show();
    Type(form, "编辑框1", p.bytes);
    Type(form, "编辑框2", p.bytes);
    Type(form, "编辑框3", p.bytes);
    // Index 2 is expected to store the category 活动线报, checked below.
    form.findChild<QComboBox*>(QStringLiteral("组合框1"))->setCurrentIndex(2);
    Click(form, "按钮1");
    const std::string message = OneMessage();
    // On success all three texts are stored as the GBK of the payload. On refusal the form stays
    // open with the member's input.
    if (message.rfind("投稿成功", 0) == 0) {
      const std::string text = Gbk(p.bytes);
      EXPECT_EQ(StoredHex("投稿审核", "标题", "ID", kAlice), Hex(text));
      EXPECT_EQ(StoredHex("投稿审核", "说明", "ID", kAlice), Hex(text));
      EXPECT_EQ(StoredHex("投稿审核", "地址", "ID", kAlice), Hex(text));
      EXPECT_EQ(StoredHex("投稿审核", "分类", "ID", kAlice), Hex(Gbk("活动线报")));
      PutBack();
    } else {
      EXPECT_TRUE(form.isVisible()) << message;
    }
    EXPECT_EQ(Fingerprint(admin), before);
  }
}

// Emoji, Korean and an emoji between ASCII letters, which the test's name says GBK cannot hold.
// Each form must refuse them with kUnusable and change nothing.
TEST_F(InjectionFormsTest, TextGbkCannotHoldIsRefusedWithItsMessageInEveryEdit) {
  state.currentAccount = kAlice;
  state.loggedIn = 1;
  const std::string before = Fingerprint(admin);
  for (const char* text : {"😀", "한국어", "x\xF0\x9F\x98\x80x"}) {
    SCOPED_TRACE(text);
    LoginForm login(state, page->Services());
    Type(login, "编辑框1", std::string("t18ac_") + text);
    Type(login, "编辑框2", "secret1");
    Click(login, "按钮1");
    EXPECT_EQ(OneMessage(), kUnusable);
    TransferForm transfer(state, page->Services());
    // Only the recipient is filled in, yet the unusable-text message is the one expected.
    Type(transfer, "编辑框1", text);
    Click(transfer, "按钮1");
    EXPECT_EQ(OneMessage(), kUnusable);
    SubmissionForm submission(state, page->Services());
    Type(submission, "编辑框3", text);
    Click(submission, "按钮1");
    EXPECT_EQ(OneMessage(), kUnusable);
  }
  EXPECT_EQ(Fingerprint(admin), before);
}

TEST_F(InjectionFormsTest, CategoryRowsAreShownInTheListAsStoredAndOpenNothingByThemselves) {
  // The copy has the layout of 编程源码, so the list can load it like a real category.
  ASSERT_TRUE(DbExecute(admin, JoinText("create table t18_category like ", Gbk("编程源码"))));
  std::vector<std::string> stored;  // newest first, as the list shows them
  // All payloads are used here, typeable or not, because they go straight into the table.
  const std::vector<testing::Payload> payloads = testing::LoadPayloads();
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    const std::string text = testing::AsGbk(payloads[i].bytes);
    // Minute i, zero-padded below 10: i = 3 gives "00:03:00" and i = 12 gives "00:12:00", so later
    // payloads get later times.
    const std::string time = JoinText("2026-01-01 00:", i < 10 ? "0" : "", NumberToText(static_cast<int>(i)), ":00");
    // An insert that fails is skipped. Each stored text goes to the front, so stored[0] is the
    // newest, matching the list's order.
    if (DbInsert(admin, "t18_category",
                 JoinText(DbField(admin, "ID", kBob), ",", DbField(admin, Gbk("标题"), text), ",",
                          DbField(admin, Gbk("更新时间"), time), ",", DbField(admin, Gbk("说明"), text), ",",
                          DbField(admin, Gbk("地址"), text)))) {
      stored.insert(stored.begin(), text);
    }
  }
  std::vector<std::string> opened;
  // Opening an address and showing a message are only recorded, so the test can check that loading
  // did neither.
  ListPage list(
      state, [](bool) {},
      [&](const std::string& address) {
        opened.push_back(address);
        return true;
      },
      [this](const std::string& text) { shown.push_back(text); });
  list.CreateList();
  // Taken after CreateList, so only the loading itself is checked for writes.
  const std::string before = Fingerprint(admin);
  list.LoadCategory("t18_category");
  list.Wait();
  // The list is expected to have loaded once Wait returns, with exactly one row per stored
  // payload.
  ASSERT_EQ(static_cast<std::size_t>(state.list.RowCount()), stored.size());
  for (std::size_t k = 0; k < stored.size(); ++k) {
    // List rows are 1-based.
    const int row = static_cast<int>(k) + 1;
    SCOPED_TRACE(GbkToUtf8(stored[k].substr(0, 40)));
    EXPECT_EQ(state.list.GetCellText(row, 1), kBob);
    // Title, description and address columns show the stored text up to its first NUL byte. Column
    // 1 shows the owner's ID.
    for (const int column : {2, 4, 5}) EXPECT_EQ(state.list.GetCellText(row, column), testing::UpToNul(stored[k]));
  }
  EXPECT_TRUE(opened.empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(Fingerprint(admin), before);
}

}  // namespace
}  // namespace qingli
