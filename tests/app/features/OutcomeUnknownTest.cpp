// A write whose connection drops in flight: cut before the commit reaches the server, the server keeps nothing;
// cut after the server committed and answered, it keeps everything; in both the client cannot know which, and
// tells the member that the outcome is unknown, never that it failed or succeeded. A connection cut before the
// commit (in the middle of the work) is a plain failure: the server rolled the work back.
#include <gtest/gtest.h>

#include <functional>

#include "app/CoinTransfer.h"
#include "app/Membership.h"
#include "app/ResourceOpening.h"
#include "app/ResourceSubmission.h"
#include "tests/app/MemberFixture.h"
#include "tests/support/StatementCutter.h"

namespace qingli {
namespace {

using Cut = testing::StatementCutter::Cut;

const std::string kMember = "t18u_member";
const std::string kOther = "t18u_other";
const std::string kNewcomer = "t18u_newcomer";
const ResourceCells kPaidRow = {kOther, "t", "d", "2026-12-12", "https://t18u.example/r"};

// What a write reports: the outcome is unknown, a plain failure, or something else.
enum class Told { kUnknown, kFailed, kOther };

struct Write {
  const char* name;
  std::function<Told(DbConnection&, bool& opened)> run;
  const char* firstWrite;  // how the first statement of its transaction that writes begins
};

Told Transfer(DbConnection& c, bool&) {
  switch (TransferCoins(c, ServerProfile::kCompatible, kMember, kOther, "3")) {
    case TransferOutcome::kUnknown:
      return Told::kUnknown;
    case TransferOutcome::kFailed:
    case TransferOutcome::kUnreachable:
      return Told::kFailed;
    default:
      return Told::kOther;
  }
}

Told Opening(DbConnection& c, bool& opened) {
  switch (OpenResource(c, ServerProfile::kCompatible, kPaidRow, kMember,
                       [&](const std::string&) { return opened = true; })) {
    case OpeningOutcome::kChargeUnknown:
      return Told::kUnknown;
    case OpeningOutcome::kChargeFailed:
    case OpeningOutcome::kServerFailed:
      return Told::kFailed;
    default:
      return Told::kOther;
  }
}

Told Submission(DbConnection& c, bool&) {
  const Proposal proposal{Gbk("断线投稿"), Gbk("提交时断线的投稿"), "https://t18u.example/p", Gbk("编程源码")};
  switch (SubmitResource(c, ServerProfile::kCompatible, kMember, proposal)) {
    case SubmissionOutcome::kUnknown:
      return Told::kUnknown;
    case SubmissionOutcome::kFailed:
    case SubmissionOutcome::kUnreachable:
      return Told::kFailed;
    default:
      return Told::kOther;
  }
}

Told Registration(DbConnection& c, bool&) {
  switch (Register(c, ServerProfile::kCompatible, kNewcomer, "secret1")) {
    case RegistrationOutcome::kUnknown:
      return Told::kUnknown;
    case RegistrationOutcome::kFailed:
      return Told::kFailed;
    default:
      return Told::kOther;
  }
}

class OutcomeUnknownTest : public testing::MemberFixture {
 protected:
  void SetUp() override {
    MemberFixture::SetUp();
    Reset();
  }
  void Reset() {
    AddMember(kMember, 10);
    AddMember(kOther, 5);
    Forget(kNewcomer);
    DbExecute(admin, JoinText("delete from ", Gbk("投稿审核"), " where ", DbField(admin, "ID", kMember)));
  }

  // Connects through the cutter, which cuts the first statement beginning with `prefix` as `how` says.
  DbConnection Through(testing::StatementCutter& cutter, const char* prefix, Cut how) {
    DbParams params = CompiledDbParams();
    params.host = "127.0.0.1";
    params.port = static_cast<unsigned>(cutter.Port());
    DbConnection client = DbConnect(params);
    cutter.CutAt(prefix, how);
    return client;
  }

  // Everything the writes could have written, as one text to compare before and after.
  std::string State() {
    return JoinText(
        Coins(kMember), "|", Coins(kOther), "|", Notice(kMember), "|", Notice(kOther), "|", Field(kNewcomer, "账号"),
        "|", testing::QueryOne(admin, JoinText("select count(*) from ", Gbk("投稿审核"), " where ID='", kMember, "'")),
        "|", Field(kMember, "正在审核的资源"));
  }
};

const Write kWrites[] = {
    {"transfer", Transfer, "update"},
    {"paid opening", Opening, "update"},
    {"submission", Submission, "insert"},
    {"registration", Registration, "insert"},
};

TEST_F(OutcomeUnknownTest, ACommitWhoseAnswerIsLostIsReportedUnknownWhetherOrNotTheServerKeptIt) {
  for (const Write& write : kWrites) {
    for (const Cut how : {Cut::kAfterAnswer, Cut::kBeforeServer}) {
      Reset();
      const bool kept = how == Cut::kAfterAnswer;
      SCOPED_TRACE(std::string(write.name) + (kept ? ", cut after the answer" : ", cut before the server"));
      const std::string before = State();
      testing::StatementCutter cutter(CompiledDbParams().port);
      DbConnection client = Through(cutter, "commit", how);
      ASSERT_TRUE(client);
      bool opened = false;
      EXPECT_EQ(write.run(client, opened), Told::kUnknown);
      EXPECT_TRUE(cutter.HasCut());
      // The server decided, the client could not know: kept whole, or nothing of it.
      if (kept) {
        EXPECT_NE(State(), before) << "the server kept the commit";
      } else {
        EXPECT_EQ(State(), before) << "the server never saw the commit";
      }
      // The same connection works again for the next write.
      EXPECT_EQ(write.run(client, opened), Told::kOther);
    }
  }
}

TEST_F(OutcomeUnknownTest, AConnectionCutBeforeTheCommitIsAFailureAndLeavesNothing) {
  for (const Write& write : kWrites) {
    SCOPED_TRACE(write.name);
    const std::string before = State();
    testing::StatementCutter cutter(CompiledDbParams().port);
    DbConnection client = Through(cutter, write.firstWrite, Cut::kAfterAnswer);
    bool opened = false;
    EXPECT_EQ(write.run(client, opened), Told::kFailed);
    EXPECT_TRUE(cutter.HasCut());
    EXPECT_FALSE(opened) << "a charge that failed opened the address";
    EXPECT_EQ(State(), before);
  }
}

TEST(OutcomeUnknownMessageTest, TheMemberIsToldTheOutcomeIsUnknownNotThatItFailed) {
  EXPECT_NE(TransferMessage(TransferOutcome::kUnknown), TransferMessage(TransferOutcome::kFailed));
  EXPECT_NE(TransferMessage(TransferOutcome::kUnknown).find(Gbk("未知")), std::string::npos);
  EXPECT_NE(OpeningMessage(OpeningOutcome::kChargeUnknown).find(Gbk("未知")), std::string::npos);
  EXPECT_EQ(OpeningMessage(OpeningOutcome::kChargeUnknown).find(Gbk("失败")), std::string::npos);
}

}  // namespace
}  // namespace qingli
