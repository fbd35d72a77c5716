// The login, transfer and submission forms driven by typed input and clicks against the private server, with the
// personal page they refresh on a real main window (headless).
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "app/LoginForm.h"
#include "app/Membership.h"
#include "app/PersonalPage.h"
#include "app/ResourceSubmission.h"
#include "app/SavedCredentials.h"
#include "app/StartPage.h"
#include "app/SubmissionForm.h"
#include "app/TransferForm.h"
#include "common/GbkQString.h"
#include "tests/app/FormClick.h"
#include "tests/app/MemberFixture.h"
#include "tests/support/HostFixture.h"
#include "ui/platform/Messages.h"
#include "ui/platform/Window.h"

namespace qingli {
namespace {

// One message-box call as the forms' showMessage service makes it, with text and title converted
// to UTF-8; the defaulted == lets a whole vector of them be compared at once.
struct Shown {
  std::string text;  // UTF-8, as the rest
  std::string title;
  unsigned flags;
  bool operator==(const Shown&) const = default;
};
// Lets gtest print a mismatching Shown with its text, title and flags.
std::ostream& operator<<(std::ostream& out, const Shown& shown) {
  return out << '"' << shown.text << "\" title \"" << shown.title << "\" flags " << shown.flags;
}

using testing::QueryOne;

// Starts each test with 10 coins (kBob with 5), which the transfer test's numbers rely on.
const std::string kAlice = "t13_alice";
// Fixtures that make the server refuse the writes that follow a registration's or a submission's main write.
constexpr const char* kRefuseWelcome = "refuse_welcome_notice";
// TearDown drops both triggers whether or not a test created them, so a refusal never leaks into a
// later test.
constexpr const char* kRefuseMark = "refuse_pending_mark";
const std::string kBob = "t13_bob";

// Builds a headless main window with the start page, a client connection held in state, and a
// PersonalPage whose services record every message and save credentials into a per-process
// temporary folder.
class MemberFormsTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    AddMember(kAlice, 10);
    AddMember(kBob, 5);
    state.mainWindow = ui::CreateFrameworkWindow({.x = 50, .y = 50, .width = 494, .height = 441});
    ASSERT_NE(state.mainWindow, 0u);
    ui::HostOptions options;
    options.backgroundColour = 0xFFFFFF;
    ASSERT_EQ(state.host.Create(state.mainWindow, options), 1);
    ComposeStartPage(state);
    state.mainConnection.Reset(testing::ClientConnectOrFail());
    state.profile = profile;

    // The process ID keeps parallel runs apart; remove_all first drops anything left in a folder
    // of the same name.
    folder = std::filesystem::temp_directory_path() / ("qingli-forms-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    MemberServices services;
    // Messages are recorded, not shown, so a test reads them from shown instead of waiting on a
    // box.
    services.showMessage = [this](const std::string& text, const std::string& title, unsigned flags) {
      shown.push_back({GbkToUtf8(text), GbkToUtf8(title), flags});
    };
    // Saved credentials go to this file, where tests read its bytes and mode and TearDown removes
    // it.
    services.configFile = folder / "config.conf";
    // Each request to show or hide the list is recorded; a login is expected to send exactly one
    // false.
    page = std::make_unique<PersonalPage>(state, services, [this](bool show) { listPageCalls.push_back(show); });
    page->BindButtons();
  }
  void TearDown() override {
    // Triggers go first so nothing later is refused; the page is destroyed before the state it was
    // built on is released.
    for (const char* trigger : {kRefuseWelcome, kRefuseMark})
      DbExecute(admin, JoinText("drop trigger if exists ", trigger));
    page.reset();
    state.Release();
    std::filesystem::remove_all(folder);
    MemberFixture::TearDown();
  }

  template <typename Form>
  static Form* Child(QDialog& form, const char* name) {
    // Looks the child up by its object name; a missing one records a failure naming it and yields
    // null.
    Form* child = form.findChild<Form*>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  // Types `text` (UTF-8) into the edit after clearing it, as the member would.
  static void Type(QDialog& form, const char* edit, const std::string& text) {
    testing::TypeInto(*Child<QLineEdit>(form, edit), text);
  }
  static void Click(QDialog& form, const char* button) {
    testing::ClickAndWait(form, Child<QPushButton>(form, button));
  }
  // Opens the form, turns it to registering and registers `account` with `password`, as the member would.
  static void RegisterThrough(QDialog& form, const std::string& account, const std::string& password) {
    form.show();
    // 超级按钮1 turns the form to registering, after which 按钮1 reads 注册.
    Click(form, "超级按钮1");
    Type(form, "编辑框1", account);
    Type(form, "编辑框2", password);
    Click(form, "按钮1");
  }
  void LogInAs(const std::string& account) {
    // The Hold from Take lasts only for this statement, so the connection is free again once the
    // login is sent.
    LogInOn(*state.mainConnection.Take(), account);
    state.currentAccount = account;
    // Mirrors the login in the shared state, where the page and forms read who is logged in.
    state.loggedIn = 1;
  }
  // The page's labels once its read of the member's values has come.
  std::string LabelText(int slot) {
    page->Wait();
    return GbkToUtf8(state.Label(slot).Text());
  }
  // All five widgets must be visible; a page only partly shown counts as not shown.
  bool PageShown() {
    page->Wait();
    return state.Button(6).IsVisible() && state.Button(7).IsVisible() && state.Label(2).IsVisible() &&
           state.Label(3).IsVisible() && state.Label(4).IsVisible();
  }

  AppState state;
  std::filesystem::path folder;
  std::unique_ptr<PersonalPage> page;
  std::vector<Shown> shown;
  std::vector<bool> listPageCalls;
};

TEST_F(MemberFormsTest, TheFormsHaveTheirSizesControlsAndNoTitle) {
  LoginForm login(state, page->Services());
  TransferForm transfer(state, page->Services());
  SubmissionForm submission(state, page->Services());
  // Each row: the form, its size, the name of one button, that button's geometry and its text.
  const std::tuple<QDialog*, QSize, const char*, QRect, const char*> cases[] = {
      {&login, {231, 164}, "按钮1", {72, 88, 96, 24}, "登录"},
      {&login, {231, 164}, "超级按钮1", {8, 112, 48, 16}, "注册"},
      {&transfer, {320, 153}, "按钮1", {184, 26, 96, 24}, "确定"},
      {&submission, {380, 170}, "按钮1", {256, 80, 96, 24}, "确定"},
  };
  for (const auto& [form, size, name, place, text] : cases) {
    EXPECT_EQ(form->size(), size);
    // Trimmed, so a title made only of blanks also counts as none.
    EXPECT_TRUE(form->windowTitle().trimmed().isEmpty()) << "no title text";
    const QPushButton* button = Child<QPushButton>(*form, name);
    EXPECT_EQ(button->geometry(), place) << name;
    EXPECT_EQ(button->text().toStdString(), text);
  }
  EXPECT_EQ(Child<QLineEdit>(login, "编辑框2")->geometry(), QRect(71, 56, 96, 21));
  EXPECT_EQ(Child<QLabel>(transfer, "标签3")->text().toStdString(), "转账实时到帐！每笔转账收取1青砾币");
  EXPECT_EQ(Child<QLineEdit>(submission, "编辑框3")->geometry(), QRect(64, 80, 184, 24));
  const QComboBox* categories = Child<QComboBox>(submission, "组合框1");
  EXPECT_EQ(categories->geometry(), QRect(264, 16, 80, 20));
  EXPECT_EQ(categories->count(), 3);
  EXPECT_EQ(categories->itemText(2).toStdString(), "活动线报");
  EXPECT_EQ(categories->currentIndex(), -1) << "no category chosen at first";
  // winId creates the native window, without which windowHandle would be null; its title must
  // still differ from the application's display name.
  login.winId();
  EXPECT_NE(login.windowHandle()->title(), QApplication::applicationDisplayName());
}

// The password shows as dots; the box beside it, reached by Tab from the password and checked by Space, shows it.
TEST_F(MemberFormsTest, ThePasswordShowsAsDotsUntilTheMemberAsksToSeeIt) {
  LoginForm form(state, page->Services());
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Type(form, "编辑框1", kAlice);
  Type(form, "编辑框2", "密码secret1");
  QLineEdit* password = Child<QLineEdit>(form, "编辑框2");
  QCheckBox* show = Child<QCheckBox>(form, "显示密码");
  EXPECT_EQ(password->text().toStdString(), "密码secret1");
  // The display is one repeated character as long as the text, which is how Password echo mode
  // shows it.
  EXPECT_EQ(password->displayText(), QString(password->text().size(), password->displayText().front()));
  EXPECT_NE(password->displayText(), password->text()) << "dots, not the text";
  EXPECT_TRUE(form.rect().contains(show->geometry())) << "inside the form";
  EXPECT_LE(show->sizeHint().width(), show->width()) << "its text is not cut";
  EXPECT_FALSE(show->geometry().intersects(password->geometry()));

  // Focus starts in the account edit so the Tab order can be walked from there.
  Child<QLineEdit>(form, "编辑框1")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), password) << "Tab from the account reaches the password";
  QTest::keyClick(password, Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), show) << "and Tab from there the box";
  // Space toggles the focused check box: the first press shows the password, the second hides it
  // again.
  QTest::keyClick(show, Qt::Key_Space);
  EXPECT_EQ(password->displayText().toStdString(), "密码secret1") << "checked: shown";
  QTest::keyClick(show, Qt::Key_Space);
  EXPECT_NE(password->displayText(), password->text()) << "unchecked: dots again";
  QTest::keyClick(show, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>(form, "按钮1")) << "then the button";
}

TEST_F(MemberFormsTest, LoginAndRegistrationRefuseWithTheirMessages) {
  // A member whose state is 封禁, for the banned case below.
  AddMember("t13_banned", 3, Gbk("封禁"));
  Forget(Gbk("三个字"));
  const std::string registrationTitle = "提示：";
  const std::string kBadName = "账号不能含有换行、制表符等控制字符，开头和结尾也不能是空格";
  struct Case {
    const char* why;
    bool registering;
    std::string account;
    std::string password;
    Shown expected;
  };
  // The length rule counts bytes: abcde is 5 and refused, while 三个字 is three characters but 6
  // bytes and so passes on to the lookup. Login messages carry an empty title and registration
  // ones 提示：; only refusals of a taken or malformed name add MB_ICONERROR. T13_ALICE and Secret1
  // show that account and password are compared with case.
  const Case cases[] = {
      {"5 bytes", false, "abcde", "12345678", {"账号密码不能少于6位", "", 0}},
      {"5 bytes, registering", true, "abcde", "12345678", {"账号密码不能少于6位", registrationTitle, 0}},
      {"a password of 5", false, kAlice, "12345", {"账号密码不能少于6位", "", 0}},
      {"three Chinese characters are 6 bytes", false, "三个字", "secret1", {"账号不存在", "", 0}},
      {"an unknown account", false, "t13_nobody", "secret1", {"账号不存在", "", 0}},
      {"the account differs in case", false, "T13_ALICE", "secret1", {"账号不存在", "", 0}},
      {"a wrong password", false, kAlice, "Secret1", {"密码错误", "", 0}},
      {"banned", false, "t13_banned", "secret1", {"帐号已被封禁，封号原因：恶意刷取青砾币或恶意投稿", "", 0}},
      {"registering a taken account",
       true,
       kAlice,
       "secret1",
       {"注册失败，该账号已被注册", registrationTitle, platform::MB_ICONERROR}},
      {"a leading blank", true, " t13_lead", "secret1", {kBadName, registrationTitle, platform::MB_ICONERROR}},
      {"a trailing full-width blank",
       true,
       "t13_trail\xE3\x80\x80",
       "secret1",
       {kBadName, registrationTitle, platform::MB_ICONERROR}},
      {"an emoji",
       false,
       "t13_\xF0\x9F\x98\x80x",
       "secret1",
       {"输入的内容含有无法使用的字符（如表情符号），请修改后再试", "", 0}},
  };
  // A fresh form for each case; every refusal leaves it open and nobody logged in.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    shown.clear();
    LoginForm form(state, page->Services());
    form.show();
    if (c.registering) Click(form, "超级按钮1");
    EXPECT_EQ(Child<QPushButton>(form, "按钮1")->text().toStdString(), c.registering ? "注册" : "登录");
    Type(form, "编辑框1", c.account);
    Type(form, "编辑框2", c.password);
    Click(form, "按钮1");
    EXPECT_EQ(shown, std::vector<Shown>{c.expected});
    EXPECT_TRUE(form.isVisible()) << "the form stays open";
    EXPECT_EQ(state.loggedIn, 0);
  }
  // After all cases, the taken-account attempt left no welcome notice and no refused login saved
  // credentials.
  EXPECT_EQ(QueryOne(admin, JoinText("select count(*) from ", Gbk("审核回执"), " where ID='t13_alice'")), "0")
      << "no welcome notice for a refused registration";
  EXPECT_FALSE(std::filesystem::exists(folder / "config.conf"));
}

// Names that could never be typed again (a pasted line break, a tab) or that differ from another only by a blank at
// an end are refused before any statement is sent.
TEST_F(MemberFormsTest, AnAccountNameNobodyCouldTypeAgainIsRefusedBeforeAnyStatement) {
  const std::string names[] = {"t13_two\nlines", "t13_a\tb",   "t13_bell\x07",    "t13_del\x7F",
                               " t13_lead",      "t13_trail ", Gbk("　t13_wide"), Gbk("t13_wide　")};
  for (const std::string& name : names) {
    Forget(name);
    // Questions itself sends one statement, so a rise of exactly one means Register sent none.
    const long before = Questions();
    EXPECT_EQ(Register(connection, profile, name, "secret1"), RegistrationOutcome::kBadAccountName) << name;
    EXPECT_EQ(Questions(), before + 1) << "only the count's own question: " << name;
    EXPECT_EQ(Field(name, "青砾币"), "<none>") << name;
  }
  // A blank inside the name, even among Chinese characters, is accepted.
  const std::string fine = Gbk("t13_中间 空格");
  Forget(fine);
  EXPECT_EQ(Register(connection, profile, fine, "secret1"), RegistrationOutcome::kRegistered) << "a blank inside";
}

TEST_F(MemberFormsTest, ANewMemberRegistersLogsInAndSeesHisPage) {
  const std::string account = "t13_newbie";
  Forget(account);
  LoginForm form(state, page->Services());
  RegisterThrough(form, account, "secret9");
  // The registration message carries the 提示： title, and the form switches its button back to 登录
  // with both edits kept.
  EXPECT_EQ(shown, std::vector<Shown>({{"账号注册成功", "提示：", 0}}));
  EXPECT_EQ(Child<QPushButton>(form, "按钮1")->text().toStdString(), "登录");
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Child<QLineEdit>(form, "编辑框1")->text().toStdString(), account) << "both edits unchanged";
  // The new row's ID column holds the account name.
  EXPECT_EQ(QueryOne(admin, JoinText("select ID from ", AccountTable(), " where ", Gbk("账号"), "='", account, "'")),
            account)
      << "the ID column follows the account";
  EXPECT_EQ(GbkToUtf8(QueryOne(
                admin, JoinText("select ", Gbk("回执消息"), " from ", Gbk("审核回执"), " where ID='", account, "'"))),
            "快去分享资源赚青砾币下载资源吧！");
  // Registering alone neither logs in nor shows the page.
  EXPECT_FALSE(PageShown());

  shown.clear();
  // The same button with the same edits now logs in, closing the form as accepted.
  Click(form, "按钮1");
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(form.isVisible()) << "a login closes the form";
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(state.loggedIn, 1);
  EXPECT_EQ(state.currentAccount, account);
  EXPECT_TRUE(PageShown());
  EXPECT_EQ(listPageCalls, std::vector<bool>{false}) << "the list hidden";
  // A new member starts with 2 coins, no submissions and the welcome notice.
  EXPECT_EQ(LabelText(2), "青砾币：2");
  EXPECT_EQ(LabelText(3), "投稿量：0");
  EXPECT_EQ(LabelText(4), "消息：欢迎加入青砾资源社区");
  EXPECT_EQ(GbkToUtf8(platform::GetWindowText(state.mainWindow)), "青砾资源社区   1.5 beta  - 正式版 id t13_newbie");

  std::ifstream saved(folder / "config.conf", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // An INI section written with CRLF line ends, holding account and password as typed.
  EXPECT_EQ(text, "[Config]\r\naccount=t13_newbie\r\npassword=secret9\r\n");
  struct stat info {};
  ASSERT_EQ(stat((folder / "config.conf").c_str(), &info), 0);
  // Mode 0600: only the owner can read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // A new form reads the saved file and fills both edits.
  LoginForm again(state, page->Services());
  EXPECT_EQ(Child<QLineEdit>(again, "编辑框1")->text().toStdString(), account) << "the next opening shows both";
  EXPECT_EQ(Child<QLineEdit>(again, "编辑框2")->text().toStdString(), "secret9");
}

TEST_F(MemberFormsTest, AnyStateButTheBanLetsTheMemberInUnderAChineseAccount) {
  // The account is stored in GBK while the test types it in UTF-8, so the login converts what is
  // typed.
  const std::string account = Gbk("林间小溪t13");
  // State 冻结 is not the ban and still lets the member in.
  AddMember(account, 4, Gbk("冻结"));
  LoginForm form(state, page->Services());
  form.show();
  Type(form, "编辑框1", "林间小溪t13");
  Type(form, "编辑框2", "secret1");
  Click(form, "按钮1");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(state.currentAccount, account);
  EXPECT_EQ(LabelText(2), "青砾币：4");
  // The saved account is the GBK form, not the UTF-8 text typed.
  EXPECT_EQ(ReadCredentials(folder / "config.conf").account, account) << "saved in GBK";
}

TEST_F(MemberFormsTest, AfterTheServerWentAwayALoginFailsWhateverAnEarlierOneReadAndSaysWhy) {
  {
    // The block releases the Hold before the form needs the connection.
    const GuardedConnection::Hold connection = state.mainConnection.Take();
    ASSERT_EQ(CheckLogin(*connection, profile, kAlice, "secret1"), LoginOutcome::kLoggedIn);
  }
  state.mainConnection.Reset();  // every statement fails from now on
  LoginForm form(state, page->Services());
  form.show();
  Type(form, "编辑框1", kAlice);
  Type(form, "编辑框2", "secret1");
  Click(form, "按钮1");
  // The earlier successful check is not reused; the login reports the server out of reach.
  EXPECT_EQ(shown, std::vector<Shown>({{"登录失败：无法连接服务器，请稍后再试", "", 0}}));
  EXPECT_EQ(state.loggedIn, 0);
  shown.clear();
  // A registration on the dead connection gets the generic failure with the error icon.
  Click(form, "超级按钮1");
  Click(form, "按钮1");
  EXPECT_EQ(shown, std::vector<Shown>({{"账号注册失败", "提示：", platform::MB_ICONERROR}}));
}

TEST_F(MemberFormsTest, ThePersonalCenterButtonOpensTheLoginWindowWhileNobodyIsLoggedIn) {
  bool sawForm = false;
  // The click opens the login form modally and returns only once it closes; this timer fires
  // inside that loop, notes the form and rejects it so the click can return.
  QTimer::singleShot(50, [&] {
    auto* form = dynamic_cast<LoginForm*>(QApplication::activeModalWidget());
    sawForm = form != nullptr && form->isVisible();
    if (form != nullptr) form->reject();  // the member closes it
  });
  state.Button(5).SendEvent(ui::EXM_CLICK, 0, 0);
  EXPECT_TRUE(sawForm);
  EXPECT_FALSE(PageShown()) << "the page stays as it was";
  EXPECT_TRUE(listPageCalls.empty());
  // With nobody logged in label 2 keeps 获取失败.
  EXPECT_EQ(LabelText(2), "获取失败");
}

TEST_F(MemberFormsTest, APageValueThatCannotBeReadShowsItsPrefixAlone) {
  LogInAs(kAlice);
  state.Button(5).SendEvent(ui::EXM_CLICK, 0, 0);
  // 旧消息 is the notice kAlice's row holds from setup, as the pending-mark test also shows.
  EXPECT_EQ(LabelText(2), "青砾币：10");
  EXPECT_EQ(LabelText(4), "消息：旧消息");
  // From here every read fails, and the page shows each label's prefix with nothing after it.
  state.mainConnection.Reset();
  page->Show();
  EXPECT_TRUE(PageShown());
  EXPECT_EQ(LabelText(2), "青砾币：");
  EXPECT_EQ(LabelText(3), "投稿量：");
  EXPECT_EQ(LabelText(4), "消息：");
}

TEST_F(MemberFormsTest, ATransferRefreshesThePageAndTheFormStaysOpen) {
  LogInAs(kAlice);
  TransferForm form(state, page->Services());
  form.show();
  Type(form, "编辑框1", kBob);
  // Seven amounts that are not a plain positive integer: zero, negative, letters, trailing
  // letters, a leading blank, a leading zero and a full-width digit; each gets the same refusal.
  for (const char* amount : {"0", "-5", "abc", "5abc", " 5", "05", "１"}) {
    Type(form, "编辑框2", amount);
    Click(form, "按钮1");
  }
  // 10 with a balance of 10 is refused as too little, since the 1-coin fee makes it 11.
  Type(form, "编辑框2", "10");
  Click(form, "按钮1");
  ASSERT_EQ(shown.size(), 8u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_EQ(shown[i].text, "转账金额必须是大于0的整数（只用数字，不以0开头）");
  EXPECT_EQ(shown[7], (Shown{"你的账户余额不足", "", 0}));
  EXPECT_EQ(Coins(kAlice), "10");
  EXPECT_FALSE(PageShown());

  shown.clear();
  // 9 plus the 1-coin fee uses all 10 of kAlice's coins; kBob goes from 5 to 14.
  Type(form, "编辑框2", "9");
  Click(form, "按钮1");
  EXPECT_EQ(shown, std::vector<Shown>({{"转账成功\r\n温馨提示：青砾币以后将支持商城物品购买啦！敬请期待", "", 0}}));
  EXPECT_EQ(Coins(kAlice), "0");
  EXPECT_EQ(Coins(kBob), "14");
  EXPECT_TRUE(PageShown());
  EXPECT_EQ(LabelText(2), "青砾币：0");
  EXPECT_EQ(LabelText(4), "消息：您刚刚向用户： t13_bob 汇款 9 个青砾币");
  // The form stays open with both edits as typed, ready for another transfer.
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(Child<QLineEdit>(form, "编辑框1")->text().toStdString(), kBob);
  EXPECT_EQ(Child<QLineEdit>(form, "编辑框2")->text().toStdString(), "9");

  // A transfer on the dead connection is reported as not sent out.
  state.mainConnection.Reset();  // the server out of reach from now on
  shown.clear();
  Type(form, "编辑框1", kAlice);
  Type(form, "编辑框2", "1");
  Click(form, "按钮1");
  EXPECT_EQ(shown, std::vector<Shown>({{"转账失败：无法连接服务器，青砾币没有转出。请检查网络后重试", "", 0}}));
}

TEST_F(MemberFormsTest, ASubmissionStoresItsCategoryAndClosesTheForm) {
  LogInAs(kAlice);
  // Read before submitting, to show the count is unchanged while the proposal waits for review.
  const std::string submissions = Field(kAlice, "投稿量");
  const auto category = [&](const char* title) {
    return GbkToUtf8(
        QueryOne(admin, JoinText("select concat(", Gbk("分类"), ",'|',", Gbk("审核状态"), ") from ", Gbk("投稿审核"),
                                 " where ID='t13_alice' and ", Gbk("标题"), "='", title, "'")));
  };
  {
    SubmissionForm form(state, page->Services());
    form.show();
    // A one-character title is refused with an information message whatever the description, and
    // the form stays open.
    Type(form, "编辑框1", "a");
    Type(form, "编辑框2", "12345");
    Click(form, "按钮1");
    EXPECT_EQ(shown, std::vector<Shown>({{"请认真填写要发布的资源", "", platform::MB_ICONINFORMATION}}));
    EXPECT_TRUE(form.isVisible());

    shown.clear();
    Type(form, "编辑框1", "ab");
    Type(form, "编辑框2", "");
    Type(form, "编辑框3", "https://qingli.example/t13");
    // From no choice at -1, three Down presses step to index 2, 活动线报.
    for (int i = 0; i < 3; ++i) QTest::keyClick(Child<QComboBox>(form, "组合框1"), Qt::Key_Down);
    Click(form, "按钮1");
    EXPECT_EQ(shown, std::vector<Shown>(
                         {{"投稿成功，进入官方审核\r\n审核时间为12小时内！", "", platform::MB_ICONINFORMATION}}));
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Accepted);
  }
  EXPECT_EQ(category("ab"), "活动线报|审核中");
  EXPECT_EQ(category("a"), "<none>");
  // The submission sets the pending mark to 1 and the notice, but leaves 投稿量 as it was.
  EXPECT_EQ(Field(kAlice, "正在审核的资源"), "1");
  EXPECT_EQ(Field(kAlice, "投稿量"), submissions);
  EXPECT_EQ(LabelText(4), "消息：你有一条投稿正在审核中，请耐心等待！");

  shown.clear();
  SubmissionForm plain(state, page->Services());
  plain.show();
  Type(plain, "编辑框1", "cd");
  Click(plain, "按钮1");
  EXPECT_EQ(category("cd"), "|审核中") << "no category chosen: an empty one";

  // On a dead connection the form reports the failure and stays open with its texts.
  state.mainConnection.Reset();
  shown.clear();
  SubmissionForm failing(state, page->Services());
  failing.show();
  Type(failing, "编辑框1", "ef");
  Click(failing, "按钮1");
  EXPECT_EQ(shown, std::vector<Shown>({{"投稿失败：无法连接服务器，投稿没有提交。请检查网络后重试", "", 0}}));
  EXPECT_TRUE(failing.isVisible()) << "kept open with its texts";
  EXPECT_EQ(Child<QLineEdit>(failing, "编辑框1")->text().toStdString(), "ef");
}

// A text longer than its column says which one it is, and nothing is sent; the title and the address count
// characters, so 255 Chinese characters (510 bytes) are a title that fits.
TEST_F(MemberFormsTest, ATextTooLongForItsColumnIsNamedBeforeAnyStatement) {
  // Limits checked: 255 characters for the title, 65,535 bytes for the description and 1,024
  // characters for the address; one past each is refused before any statement.
  LogInAs(kAlice);
  std::string chineseTitle;
  for (int i = 0; i < 255; ++i) chineseTitle += Gbk("长");
  struct Case {
    const char* why;
    Proposal proposal;
    SubmissionOutcome expected;
  };
  // Proposal fields in order: title, description, address, and a fourth left empty.
  const Case cases[] = {
      {"a title of 256", {std::string(256, 't'), "d", "", ""}, SubmissionOutcome::kTitleTooLong},
      {"a description of 65,536 bytes",
       {"title", std::string(65536, 'd'), "", ""},
       SubmissionOutcome::kDescriptionTooLong},
      {"an address of 1,025", {"title", "d", std::string(1025, 'a'), ""}, SubmissionOutcome::kAddressTooLong},
  };
  for (const Case& c : cases) {
    // Questions costs one statement itself, so a rise of one means nothing was sent.
    const long before = Questions();
    EXPECT_EQ(SubmitResource(connection, profile, kAlice, c.proposal), c.expected) << c.why;
    EXPECT_EQ(Questions(), before + 1) << "only the count's own question: " << c.why;
  }
  LogInOn(connection, kAlice);
  // 255 Chinese characters (510 bytes) and a 1,024-byte address both fit.
  EXPECT_EQ(SubmitResource(connection, profile, kAlice, {chineseTitle, "d", std::string(1024, 'a'), ""}),
            SubmissionOutcome::kSubmitted);

  shown.clear();
  SubmissionForm form(state, page->Services());
  form.show();
  // Through the form, a 300-character title is refused with a message naming the title's limit.
  Type(form, "编辑框1", std::string(300, 't'));
  Click(form, "按钮1");
  EXPECT_EQ(shown, std::vector<Shown>({{"标题太长了：最多255个字，请缩短后再投稿", "", platform::MB_ICONINFORMATION}}));
  EXPECT_TRUE(form.isVisible());
}

// The welcome notice after a registration and the pending mark and notice after a submission follow the main write,
// which stands when they fail: the server refuses them here (a trigger), and the member still has his account, or
// his proposal filed, and is told so.
TEST_F(MemberFormsTest, ARegistrationStandsWhenItsWelcomeNoticeIsRefused) {
  if (profile == ServerProfile::kSealed) GTEST_SKIP() << "the sealed server writes them in one transaction";
  const std::string account = "welcome_refused";
  Forget(account);
  // Signalling SQLSTATE 45000 makes every insert into 审核回执 fail with the message refused.
  ASSERT_TRUE(DbExecute(admin, JoinText("create trigger ", kRefuseWelcome, " before insert on ", Gbk("审核回执"),
                                        " for each row signal sqlstate '45000' set message_text='refused'")));
  LoginForm form(state, page->Services());
  RegisterThrough(form, account, "secret9");
  EXPECT_EQ(shown, std::vector<Shown>({{"账号注册成功", "提示：", 0}}));
  // The account row was kept with the starting 2 coins.
  EXPECT_EQ(Coins(account), "2") << "the account was kept";
  EXPECT_EQ(QueryOne(admin, JoinText("select count(*) from ", Gbk("审核回执"), " where ID='", account, "'")), "0")
      << "the welcome notice was refused";

  shown.clear();
  Click(form, "按钮1");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(state.loggedIn, 1) << "the new member logs in";
  // Even with no notice row written, the page shows the welcome text after login.
  EXPECT_EQ(LabelText(4), "消息：欢迎加入青砾资源社区");
}

TEST_F(MemberFormsTest, ASubmissionStandsWhenItsPendingMarkAndNoticeAreRefused) {
  if (profile == ServerProfile::kSealed) GTEST_SKIP() << "the sealed server writes them in one transaction";
  LogInAs(kAlice);
  // Only updates to kAlice's account row are refused, so the pending mark fails while the insert
  // into 投稿审核 goes through.
  ASSERT_TRUE(DbExecute(admin, JoinText("create trigger ", kRefuseMark, " before update on ", AccountTable(),
                                        " for each row begin if NEW.", Gbk("账号"), "='", kAlice,
                                        "' then signal sqlstate '45000' set message_text='refused'; end if; end")));
  SubmissionForm form(state, page->Services());
  form.show();
  Type(form, "编辑框1", "mark refused");
  Type(form, "编辑框2", "the pending mark is refused");
  Type(form, "编辑框3", "https://qingli.example/mark-refused");
  Click(form, "按钮1");
  EXPECT_EQ(shown,
            std::vector<Shown>({{"投稿成功，进入官方审核\r\n审核时间为12小时内！", "", platform::MB_ICONINFORMATION}}));
  EXPECT_FALSE(form.isVisible());
  EXPECT_EQ(GbkToUtf8(QueryOne(admin, JoinText("select ", Gbk("审核状态"), " from ", Gbk("投稿审核"),
                                               " where ID='t13_alice' and ", Gbk("标题"), "='mark refused'"))),
            "审核中")
      << "the proposal was filed";
  // The mark stayed 0 and the notice kept 旧消息.
  EXPECT_EQ(Field(kAlice, "正在审核的资源"), "0") << "the mark was refused";
  EXPECT_EQ(GbkToUtf8(Notice(kAlice)), "旧消息");
  EXPECT_EQ(LabelText(4), "消息：旧消息") << "the page shows what the row holds";
}

}  // namespace
}  // namespace qingli
