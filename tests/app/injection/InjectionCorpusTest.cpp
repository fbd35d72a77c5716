// The injection corpus through the functions under the forms, against the private server: registration and login,
// transfers (recipient and amount), submissions (texts and category), the category rows shown and the addresses
// opened, the settings row's texts, config.conf. Each payload is stored byte for byte or refused; after the
// expected effects are undone, every table is as it was; only web addresses reach the opener.
#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>

#include "app/CategoryFetch.h"
#include "app/CoinTransfer.h"
#include "app/Membership.h"
#include "app/ResourceOpening.h"
#include "app/ResourceSubmission.h"
#include "app/SavedCredentials.h"
#include "app/StartupSequence.h"
#include "tests/app/MemberFixture.h"
#include "tests/app/injection/InjectionCorpus.h"

namespace qingli {
namespace {

using testing::AsGbk;
using testing::Fingerprint;
using testing::Fits;
using testing::Hex;
using testing::QueryOne;
using testing::UpToNul;

// Account names carry a t18 prefix so the test's rows stand apart from other rows.
const std::string kAlice = "t18_alice";
const std::string kBob = "t18_bob";
constexpr const char* kCategory = "t18_category";

// MemberFixture supplies the admin and client connections and the member helpers used below. The
// payloads are read again for each test in SetUp.
class InjectionCorpusTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    payloads = testing::LoadPayloads();
    // Alice starts with 10 coins and Bob with 5. PutBack writes these same numbers back, and the
    // transfer checks count from them.
    AddMember(kAlice, 10);
    AddMember(kBob, 5);
  }
  void TearDown() override {
    DbExecute(admin, JoinText("drop table if exists ", kCategory));
    MemberFixture::TearDown();
  }

  // The two members as SetUp made them, with none of their submissions.
  void PutBack() {
    // Resets coins, notice and pending count for both members and deletes their submissions, so a
    // fingerprint taken after SetUp matches again after each payload's effects.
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
  // hex(column) of the rows of `table` where `key` = `value`, joined by commas.
  std::string StoredHex(const char* table, const char* column, const char* key, const std::string& value) {
    // Comparing hex keeps any change to the stored bytes visible. Because group_concat joins every
    // matching row, a duplicate row would also fail the comparison with a single Hex value.
    return QueryOne(admin, JoinText("select group_concat(hex(", Gbk(column), ")) from ", Gbk(table), " where ",
                                    DbField(admin, Gbk(key), value)));
  }
  std::size_t ColumnCharacters(const char* table, const char* column) {
    // The declared character length from information_schema is the limit Fits checks a payload
    // against.
    return std::stoul(QueryOne(
        admin,
        JoinText("select character_maximum_length from information_schema.columns where table_schema="
                 "database() and ",
                 DbField(admin, "table_name", Gbk(table)), " and ", DbField(admin, "column_name", Gbk(column)))));
  }

  std::vector<testing::Payload> payloads;
};

TEST_F(InjectionCorpusTest, RegistrationStoresTheCredentialsAsTypedOrRefusesThem) {
  const std::size_t accountColumn = ColumnCharacters("青砾登录验证", "账号");
  const std::size_t passwordColumn = ColumnCharacters("青砾登录验证", "密码");
  int registered = 0;
  for (const testing::Payload& p : payloads) {
    SCOPED_TRACE(p.name);
    // The prefixes keep every account non-empty and apart from real ones, even for an empty
    // payload. Forget clears a leftover from an earlier run.
    const std::string account = "t18ac_" + AsGbk(p.bytes);
    const std::string password = "t18pw_" + AsGbk(p.bytes);
    Forget(account);
    // Taken per payload, so a refused registration must leave every table exactly as it was.
    const std::string before = Fingerprint(admin);
    const RegistrationOutcome outcome = Register(connection, ServerProfile::kCompatible, account, password);
    // A NUL would end the text read back, so the member could never log in: such credentials are refused; so is an
    // account name with a control character or a blank at its end, which nobody could type again.
    const bool typable = std::none_of(account.begin(), account.end(),
                                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }) &&
                         !account.ends_with(' ') && !account.ends_with(Gbk("　"));
    // A refusal is only accepted for a value that is not storable. A value that is storable but
    // refused fails the test.
    const bool storable = Fits(account, accountColumn) && Fits(password, passwordColumn) &&
                          (account + password).find('\0') == std::string::npos && typable;
    if (outcome != RegistrationOutcome::kRegistered) {
      EXPECT_FALSE(storable) << "a value the columns hold was refused";
      EXPECT_EQ(Fingerprint(admin), before);
      continue;
    }
    ++registered;
    // Registration also creates a 审核回执 row keyed by the account; all three are checked byte for
    // byte.
    EXPECT_EQ(StoredHex("青砾登录验证", "账号", "账号", account), Hex(account));
    EXPECT_EQ(StoredHex("青砾登录验证", "密码", "账号", account), Hex(password));
    EXPECT_EQ(StoredHex("审核回执", "ID", "ID", account), Hex(account));
    EXPECT_EQ(CheckLogin(connection, ServerProfile::kCompatible, account, password), LoginOutcome::kLoggedIn)
        << "the new member logs in";
    // A password with one extra character must not log in.
    EXPECT_EQ(CheckLogin(connection, ServerProfile::kCompatible, account, password + "x"),
              LoginOutcome::kWrongPassword);
    // Registering the same account a second time must report kTaken.
    EXPECT_EQ(Register(connection, ServerProfile::kCompatible, account, password), RegistrationOutcome::kTaken);

    // The new member receives a coin; both notices carry the account byte for byte.
    ASSERT_EQ(TransferCoins(connection, ServerProfile::kCompatible, kAlice, account, "1"), TransferOutcome::kDone);
    // Three coins are expected: what a new registration holds, plus the one just received.
    EXPECT_EQ(Coins(account), "3");
    EXPECT_EQ(Notice(account), JoinText(Gbk("用户："), kAlice, Gbk("向您汇款1青砾币")));
    // Alice's own notice embeds the account between spaces, and it must come back unchanged.
    EXPECT_EQ(StoredHex("青砾登录验证", "回执消息", "账号", kAlice),
              Hex(JoinText(Gbk("您刚刚向用户： "), account, Gbk(" 汇款 1 个青砾币"))));

    // Undoes the registration's rows. PutBack then gives Alice back her 10 coins, spent as 1 plus
    // the fee.
    ASSERT_TRUE(
        DbExecute(admin, JoinText("delete from ", AccountTable(), " where ", DbField(admin, Gbk("账号"), account))));
    ASSERT_TRUE(DbExecute(admin, JoinText("delete from ", Gbk("审核回执"), " where ", DbField(admin, "ID", account))));
    PutBack();
    EXPECT_EQ(Fingerprint(admin), before) << "nothing else changed";
  }
  // Guards against passing by refusing everything: more than 40 payloads must actually register.
  EXPECT_GT(registered, 40);
}

TEST_F(InjectionCorpusTest, NoPayloadLogsInOrMovesACoinItShouldNot) {
  // One fingerprint for the whole loop: a payload either changes nothing, or a completed transfer
  // is undone by PutBack before the next comparison.
  const std::string before = Fingerprint(admin);
  for (const testing::Payload& p : payloads) {
    SCOPED_TRACE(p.name);
    const std::string text = AsGbk(p.bytes);
    EXPECT_NE(CheckLogin(connection, ServerProfile::kCompatible, kAlice, text), LoginOutcome::kLoggedIn)
        << "as a password";
    EXPECT_NE(CheckLogin(connection, ServerProfile::kCompatible, text, "secret1"), LoginOutcome::kLoggedIn)
        << "as an account";
    EXPECT_NE(CheckLogin(connection, ServerProfile::kCompatible, text, text), LoginOutcome::kLoggedIn) << "as both";

    // As a recipient, only "no such member" or "to yourself" is allowed. Any other outcome, kDone
    // included, fails.
    const TransferOutcome toPayload = TransferCoins(connection, ServerProfile::kCompatible, kAlice, text, "1");
    EXPECT_TRUE(toPayload == TransferOutcome::kNoRecipient || toPayload == TransferOutcome::kToSelf)
        << "as a recipient: " << static_cast<int>(toPayload);
    const TransferOutcome ofPayload = TransferCoins(connection, ServerProfile::kCompatible, kAlice, kBob, text);
    // A completed transfer must have an amount that parses and prints back as the same text. For
    // example, "3" leaves Alice 10 − 3 − kTransferFee and gives Bob 8.
    const std::optional<std::int64_t> amount = ParseTransferAmount(text);
    if (ofPayload == TransferOutcome::kDone) {
      ASSERT_TRUE(amount && NumberToText(*amount) == text) << "only plain digits move coins";
      EXPECT_EQ(Coins(kAlice), NumberToText(10 - *amount - kTransferFee));
      EXPECT_EQ(Coins(kBob), NumberToText(5 + *amount));
      EXPECT_EQ(Notice(kBob), JoinText(Gbk("用户："), kAlice, Gbk("向您汇款"), text, Gbk("青砾币")));
      PutBack();
    } else {
      // Every refusal must come with a message for the member.
      EXPECT_FALSE(TransferMessage(ofPayload).empty());
    }
    EXPECT_EQ(Fingerprint(admin), before);
  }
}

TEST_F(InjectionCorpusTest, SubmissionsStoreEveryFieldAsTypedOrRefuseIt) {
  const std::size_t title = ColumnCharacters("投稿审核", "标题");
  const std::size_t address = ColumnCharacters("投稿审核", "地址");
  const std::size_t category = ColumnCharacters("投稿审核", "分类");
  const std::string before = Fingerprint(admin);
  for (const testing::Payload& p : payloads) {
    SCOPED_TRACE(p.name);
    const std::string text = AsGbk(p.bytes);
    // Two proposals per payload: the payload as title, description and address with no category;
    // then a fixed title and web address with the payload as the category.
    const std::pair<Proposal, bool> cases[] = {
        {{text, text, text, ""}, Fits(text, title) && Fits(text, address)},
        {{"t18 title", "", "https://a.example/", text}, Fits(text, category)},
    };
    for (const auto& [proposal, storable] : cases) {
      const SubmissionOutcome outcome = SubmitResource(connection, ServerProfile::kCompatible, kAlice, proposal);
      if (outcome == SubmissionOutcome::kSubmitted) {
        // PutBack deletes Alice's submissions after each accepted one, so each query here matches
        // only the row just submitted.
        EXPECT_EQ(StoredHex("投稿审核", "标题", "ID", kAlice), Hex(proposal.title));
        EXPECT_EQ(StoredHex("投稿审核", "说明", "ID", kAlice), Hex(proposal.description));
        EXPECT_EQ(StoredHex("投稿审核", "地址", "ID", kAlice), Hex(proposal.address));
        EXPECT_EQ(StoredHex("投稿审核", "分类", "ID", kAlice), Hex(proposal.category));
        EXPECT_EQ(Field(kAlice, "正在审核的资源"), "1");
        EXPECT_EQ(Notice(kAlice), PendingSubmissionNotice());
        PutBack();
      } else {
        // A refusal is allowed when a field does not fit its column, or as kTooSketchy.
        EXPECT_TRUE(!storable || outcome == SubmissionOutcome::kTooSketchy) << "a value the columns hold was refused";
        // kTooSketchy is only accepted for titles under 2 bytes, such as an empty payload or one
        // ASCII character.
        EXPECT_TRUE(outcome != SubmissionOutcome::kTooSketchy || proposal.title.size() < 2);
      }
      EXPECT_EQ(Fingerprint(admin), before);
    }
  }
}

TEST_F(InjectionCorpusTest, CategoryRowsReadAsStoredAndOnlyWebAddressesOpen) {
  // Copies the structure of 编程源码, so inserts apply the same column limits.
  ASSERT_TRUE(DbExecute(admin, JoinText("create table ", kCategory, " like ", Gbk("编程源码"))));
  std::vector<std::string> stored;  // the payloads in the rows, oldest first
  for (std::size_t i = 0; i < payloads.size(); ++i) {
    const std::string text = AsGbk(payloads[i].bytes);
    // Uses i as the zero-padded minute, so the insertion order is also the order of the update
    // times.
    const std::string time = JoinText("2026-01-01 00:", i < 10 ? "0" : "", NumberToText(static_cast<int>(i)), ":00");
    // Inserts the columns refuse are skipped; stored keeps only the payloads that went in, in
    // order.
    if (DbInsert(admin, kCategory,
                 JoinText(DbField(admin, "ID", kBob), ",", DbField(admin, Gbk("标题"), text), ",",
                          DbField(admin, Gbk("更新时间"), time), ",", DbField(admin, Gbk("说明"), text), ",",
                          DbField(admin, Gbk("地址"), text)))) {
      stored.push_back(text);
    }
  }
  ASSERT_GT(stored.size(), 50u);
  // A scratch table of the test's own, which the client's account may not read: fetched as the administrator.
  const std::optional<CategoryRows> rows = FetchCategory(admin, kCategory);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), stored.size());

  const std::string before = Fingerprint(admin);
  for (std::size_t k = 0; k < rows->size(); ++k) {
    const ResourceCells cells = CellsOf((*rows)[k]);
    // Rows come back newest first, so row k holds the payload stored k places from the end.
    const std::string& text = stored[stored.size() - 1 - k];
    SCOPED_TRACE(GbkToUtf8(text.substr(0, 40)));
    // Cells 1, 3 and 4 are title, description and address. A NUL cuts the text read back, hence
    // UpToNul.
    EXPECT_EQ(cells[1], UpToNul(text));
    EXPECT_EQ(cells[3], UpToNul(text));
    EXPECT_EQ(cells[4], UpToNul(text));

    std::vector<std::string> opened;
    // The opener records each address it is handed and reports success.
    const OpeningOutcome outcome =
        OpenResource(connection, ServerProfile::kCompatible, cells, kAlice, [&](const std::string& address) {
          opened.push_back(address);
          return true;
        });
    if (outcome == OpeningOutcome::kOpenedPaid) {
      // A paid opening hands over exactly the row's address, once.
      ASSERT_EQ(opened, std::vector<std::string>{cells[4]});
      std::string scheme = cells[4].substr(0, cells[4].find("://"));
      for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_TRUE(scheme == "http" || scheme == "https") << "a web address only";
      // The explicit length 7 keeps the NUL in the set, which the const char* constructor alone
      // would stop at.
      EXPECT_EQ(cells[4].find_first_of(std::string(" \t\r\n\x1B\x7F\0", 7)), std::string::npos);
      // Opening costs Alice one coin, and Bob, the rows' ID, gains it: 10 → 9 and 5 → 6.
      EXPECT_EQ(Coins(kAlice), "9");
      EXPECT_EQ(Coins(kBob), "6");
      PutBack();
    } else {
      // The only other outcome allowed is a refused address, with nothing handed to the opener.
      EXPECT_EQ(outcome, OpeningOutcome::kAddressRefused);
      EXPECT_TRUE(opened.empty());
      EXPECT_FALSE(OpeningMessage(outcome).empty());
    }
    EXPECT_EQ(Fingerprint(admin), before);
  }
}

TEST_F(InjectionCorpusTest, TheSettingsTextsAreReadAsStoredAndOnlyAWebDownloadAddressOpens) {
  const std::string settings = Gbk("青砾盒子设置");
  const std::string copy = "t18_settings";
  ASSERT_TRUE(DbExecute(admin, JoinText("drop table if exists ", copy)));
  // Taken before the copy exists, so the final comparison also proves the copy was dropped.
  const std::string before = Fingerprint(admin);
  ASSERT_TRUE(DbExecute(admin, JoinText("create table ", copy, " select * from ", settings)));
  StartupEnvironment environment;
  environment.siteId = "Kelan99990018";  // no statistics rows: nothing counted, nothing downloaded
  std::vector<std::string> shown, opened;
  environment.showMessage = [&](const std::string& text, const std::string&, int) { shown.push_back(text); };
  environment.openAddress = [&](const std::string& address) { opened.push_back(address); };
  for (const testing::Payload& p : payloads) {
    SCOPED_TRACE(p.name);
    const std::string text = AsGbk(p.bytes);
    bool written = true;
    // The same text goes into all four fields. written stops further updates after the first
    // failure; fields written before it stay changed until the next payload or the final restore.
    for (const char* field : {"公告", "更新内容", "下载地址", "版本"}) {
      written = written && DbUpdate(admin, settings, DbField(admin, Gbk(field), text), Gbk("语句='0'"));
    }
    if (!written) continue;  // more than a field holds, or no GBK text: the maintainers could not store it either
    shown.clear();
    opened.clear();
    AppState state;
    const StartupOutcome outcome = RunStartupSequence(state, environment);
    EXPECT_EQ(state.announcement, UpToNul(text));
    EXPECT_EQ(state.updateNotes, UpToNul(text));
    EXPECT_EQ(state.publishedVersion, UpToNul(text));
    // The published version is the payload itself, and every such version is expected to demand an
    // update.
    ASSERT_EQ(outcome, StartupOutcome::kUpdateRequired);
    ASSERT_FALSE(shown.empty());
    // The prompt is built from the text as read back, cut at any NUL.
    EXPECT_EQ(shown[0], UpdatePromptText(UpToNul(text)));
    const std::string address = UpToNul(text);
    if (IsWebAddress(address) || address.empty()) {  // an empty address is handed on, and opens nothing
      EXPECT_EQ(opened, std::vector<std::string>{address});
      EXPECT_EQ(shown.size(), 1u);
    } else {
      EXPECT_TRUE(opened.empty()) << "nothing but a web address is opened";
      EXPECT_EQ(shown.size(), 2u) << "and the member is told";
    }
  }
  // Restores the settings rows from the copy, then drops the copy.
  ASSERT_TRUE(DbExecute(admin, JoinText("delete from ", settings)));
  ASSERT_TRUE(DbExecute(admin, JoinText("insert into ", settings, " select * from ", copy)));
  ASSERT_TRUE(DbExecute(admin, JoinText("drop table ", copy)));
  EXPECT_EQ(Fingerprint(admin), before);
}

TEST_F(InjectionCorpusTest, TheClientsSessionIsStrictSoNothingIsStoredCutShort) {
  // A lenient server would otherwise store an account of 70 characters as its first 64, and a member registering it
  // could never log in under the name he typed.
  const std::string mode = QueryOne(connection, "select @@session.sql_mode");
  // The client's own connection must be in STRICT_ALL_TABLES mode.
  EXPECT_NE(mode.find("STRICT_ALL_TABLES"), std::string::npos) << mode;
  // "t18_" plus 66 characters makes 70, more than the account column holds.
  const std::string account = "t18_" + std::string(66, 'x');
  Forget(account);
  EXPECT_EQ(Register(connection, ServerProfile::kCompatible, account, "secret1"), RegistrationOutcome::kFailed);
  // In LIKE, "_" matches any character, so this counts any row starting with the prefix and the
  // x's. A truncated row would show up here.
  EXPECT_EQ(
      QueryOne(admin, JoinText("select count(*) from ", AccountTable(), " where ", Gbk("账号"), " like 't18_xxx%'")),
      "0");
}

// No database is used here. The folder is named after the process id, and it is cleared first so a
// leftover from an earlier run cannot interfere.
TEST(InjectionCorpusFile, ConfigConfKeepsEveryValueOrRefusesItUntouched) {
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("qingli-injection-" + std::to_string(getpid()));
  std::filesystem::remove_all(folder);
  const std::filesystem::path file = folder / "config.conf";
  // Seeds the file with a known pair, so there is content to compare against when a write is
  // refused.
  ASSERT_TRUE(WriteCredentials(file, {"abcdef", "secret"}));
  for (const testing::Payload& p : testing::LoadPayloads()) {
    SCOPED_TRACE(p.name);
    const std::string text = AsGbk(p.bytes);
    // Snapshots the file before each write; a refused write must leave it exactly so.
    std::ifstream in(file, std::ios::binary);
    const std::string before((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    // An accepted pair must read back byte for byte, prefix included.
    if (WriteCredentials(file, {text, "t18pw_" + text})) {
      const SavedCredentials read = ReadCredentials(file);
      EXPECT_EQ(Hex(read.account), Hex(text));
      EXPECT_EQ(Hex(read.password), Hex("t18pw_" + text));
    } else {
      // Only text holding a CR or LF may be refused.
      EXPECT_NE(text.find_first_of("\r\n"), std::string::npos) << "only a line break is refused";
      std::ifstream again(file, std::ios::binary);
      EXPECT_EQ(std::string((std::istreambuf_iterator<char>(again)), std::istreambuf_iterator<char>()), before);
    }
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace qingli
