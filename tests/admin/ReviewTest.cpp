// The review through the real console against the sealed server: a member's submission (filed by the client's own
// routine) approved shows in the client's category list once, with the member as publisher; a rejection tells the
// member why; a submission decided once stays as it is.
#include <gtest/gtest.h>

#include "app/CategoryFetch.h"
#include "app/ResourceSubmission.h"
#include "tests/admin/AdminFixture.h"

namespace qingli {
namespace {

using testing::Printed;
using testing::QueryOne;
using testing::RunAsAdministrator;

const std::string kMember = "t34_alice";

class ReviewTest : public testing::AdminFixture {
 protected:
  // The client's rows of `category` (UTF-8) published by the member.
  std::vector<ResourceCells> PublishedBy(const std::string& account, const char* category) {
    std::vector<ResourceCells> found;
    // Reads the category the way the client does, over `connection`, with the category name
    // converted to GBK first.
    const std::optional<CategoryRows> rows = FetchCategory(connection, Gbk(category));
    EXPECT_TRUE(rows.has_value());
    // value_or turns a failed fetch, already reported by the EXPECT above, into no rows instead of
    // a throw.
    for (const std::string& row : rows.value_or(CategoryRows{})) {
      // The first cell holds the publisher's account.
      if (CellsOf(row)[0] == account) found.push_back(CellsOf(row));
    }
    return found;
  }
};

TEST_F(ReviewTest, AnApprovedSubmissionIsInTheClientsListOnceAndTheMemberIsTold) {
  AddMember(kMember, 5);
  LogInOn(connection, kMember);
  const Proposal proposal{Gbk("t34 批量改名工具"), Gbk("按规则批量改名，附预览"), "https://t34.example/rename",
                          Gbk("软件辅助")};
  // The client's SubmitResource files this one instead of the fixture's File, so the review sees
  // exactly what a member sends.
  ASSERT_EQ(SubmitResource(connection, profile, kMember, proposal), SubmissionOutcome::kSubmitted);
  // The newest number for this member is the submission just filed.
  const std::string id = QueryOne(admin, Gbk("select max(编号) from 投稿审核 where ID='t34_alice'"));

  const testing::AdminRun list = RunAsAdministrator({"review", "list", "--json"});
  ASSERT_EQ(list.exit, 0) << Printed(list);
  bool listed = false;
  // Other submissions may be pending as well, so only the row with this number is checked. Its
  // text comes back as UTF-8.
  for (const QJsonValue row : list.Json().value("rows").toArray()) {
    if (row["id"].toInteger() != std::stoll(id)) continue;
    listed = true;
    EXPECT_EQ(row["title"].toString().toStdString(), "t34 批量改名工具");
    EXPECT_EQ(row["account"].toString().toStdString(), kMember);
    EXPECT_EQ(row["category"].toString().toStdString(), "软件辅助");
    EXPECT_EQ(row["address"].toString().toStdString(), "https://t34.example/rename");
    EXPECT_FALSE(row["submitted"].toString().isEmpty());
  }
  EXPECT_TRUE(listed) << Printed(list);

  const testing::AdminRun approve = RunAsAdministrator({"review", "approve", id});
  ASSERT_EQ(approve.exit, 0) << Printed(approve);
  EXPECT_NE(approve.out.find("approved"), std::string::npos) << approve.out;

  // Exactly one published row. Its cells are account, title, today's date as YYYY-MM-DD,
  // description and address, in GBK as the client reads them.
  const std::vector<ResourceCells> published = PublishedBy(kMember, "软件辅助");
  ASSERT_EQ(published.size(), 1u);
  EXPECT_EQ(published[0][1], proposal.title);
  EXPECT_EQ(published[0][2], QueryOne(admin, "select date_format(curdate(), '%Y-%m-%d')"));
  EXPECT_EQ(published[0][3], proposal.description);
  EXPECT_EQ(published[0][4], proposal.address);
  // Approval counts one published submission and clears the waiting mark, because nothing else of
  // the member waits.
  EXPECT_EQ(Field(kMember, "投稿量"), "1");
  EXPECT_EQ(Field(kMember, "正在审核的资源"), "0");
  EXPECT_EQ(Notice(kMember), Gbk("您投稿的《t34 批量改名工具》已通过审核，已发布到软件辅助"));
  // A single receipt line says the submission passed, so the member is told once.
  EXPECT_EQ(QueryOne(admin, Gbk("select count(*) from 审核回执 where ID='t34_alice' and 回执消息 like '%已通过%'")),
            "1");
  EXPECT_EQ(SubmissionState(id), Gbk("已通过"));

  // Approving again does nothing.
  const testing::AdminRun again = RunAsAdministrator({"review", "approve", id, "--json"});
  // A second approval is refused as already_approved. It publishes no second row and counts no
  // second submission.
  EXPECT_EQ(again.exit, 1) << Printed(again);
  EXPECT_EQ(again.Outcome(), "already_approved");
  EXPECT_EQ(PublishedBy(kMember, "软件辅助").size(), 1u);
  EXPECT_EQ(Field(kMember, "投稿量"), "1");
}

TEST_F(ReviewTest, ARejectionTellsTheMemberWhyAndKeepsTheMarkWhileAnotherWaits) {
  AddMember(kMember, 5);
  // Filed directly, so the waiting mark is set by hand below to match two waiting submissions.
  const std::string first = File(kMember, Gbk("第一篇"), Gbk("编程源码"));
  File(kMember, Gbk("第二篇"), Gbk("活动线报"));
  DbExecute(admin, Gbk("update 青砾登录验证 set 正在审核的资源='1' where 账号='t34_alice'"));

  const testing::AdminRun reject = RunAsAdministrator({"review", "reject", first, "--reason", "地址打不开"});
  ASSERT_EQ(reject.exit, 0) << Printed(reject);
  EXPECT_EQ(Notice(kMember), Gbk("您投稿的《第一篇》未通过审核，原因：地址打不开"));
  // The mark stays 1 because the second submission still waits, and a rejection counts nothing.
  EXPECT_EQ(Field(kMember, "正在审核的资源"), "1");
  EXPECT_EQ(Field(kMember, "投稿量"), "0");
  EXPECT_EQ(SubmissionState(first), Gbk("未通过"));
  EXPECT_TRUE(PublishedBy(kMember, "编程源码").empty());

  // Both decisions on a rejected submission are refused with the same outcome, so a rejection can
  // never turn into a publication.
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"review", "approve", first, "--json"},
        std::vector<std::string>{"review", "reject", first, "--reason", "x", "--json"}}) {
    const testing::AdminRun decided = RunAsAdministrator(command);
    EXPECT_EQ(decided.exit, 1) << Printed(decided);
    EXPECT_EQ(decided.Outcome(), "already_rejected") << Printed(decided);
  }
  EXPECT_TRUE(PublishedBy(kMember, "编程源码").empty());
}

TEST_F(ReviewTest, RefusedReviewsChangeNothing) {
  AddMember(kMember, 5);
  AddMember("t34_gone", 0);
  // Filed with an empty category, so approving it without --category has nowhere to publish.
  const std::string uncategorised = File(kMember, Gbk("无分类"), "");
  const std::string orphan = File("t34_gone", Gbk("孤儿"), Gbk("编程源码"));
  // Removing the member leaves a submission whose account no longer exists.
  DbExecute(admin, Gbk("delete from 青砾登录验证 where 账号='t34_gone'"));
  // Puts the row counts of the three categories, every t34 submission's state, and the t34
  // members' counts and notices into one string. Any change made by a refused command then shows
  // as a difference.
  const auto snapshot = [&] {
    return QueryOne(admin,
                    Gbk("select concat_ws('|', (select count(*) from 编程源码), (select count(*) from 软件辅助), "
                        "(select count(*) from 活动线报), (select group_concat(审核状态 order by 编号) from 投稿审核 "
                        "where ID like 't34%'), (select group_concat(投稿量, 回执消息) from 青砾登录验证 where "
                        "账号 like 't34%'))"));
  };
  const std::string before = snapshot();
  struct Case {
    std::vector<std::string> arguments;
    std::string outcome;
  };
  // 4000000000 is a number none of the submissions has. For every case the outcome is checked and
  // the message must not be empty.
  const Case cases[] = {
      {{"review", "approve", "4000000000"}, "no_submission"},
      {{"review", "show", "4000000000"}, "no_submission"},
      {{"review", "reject", "4000000000", "--reason", "x"}, "no_submission"},
      {{"review", "approve", uncategorised}, "no_category"},
      {{"review", "approve", orphan}, "no_member"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = c.arguments;
    arguments.push_back("--json");
    const testing::AdminRun run = RunAsAdministrator(arguments);
    EXPECT_EQ(run.exit, 1) << Printed(run);
    EXPECT_EQ(run.Outcome(), c.outcome) << Printed(run);
    EXPECT_FALSE(run.Json().value("message").toString().isEmpty());
  }
  EXPECT_EQ(snapshot(), before);

  // The reviewer chooses the category the member left open.
  const testing::AdminRun chosen = RunAsAdministrator({"review", "approve", uncategorised, "--category", "活动线报"});
  EXPECT_EQ(chosen.exit, 0) << Printed(chosen);
  EXPECT_EQ(PublishedBy(kMember, "活动线报").size(), 1u);
  DbExecute(admin, Gbk("delete from 投稿审核 where ID='t34_gone'"));
}

TEST_F(ReviewTest, AMembersTextCannotSteerTheOperatorsTerminal) {
  AddMember(kMember, 5);
  // The title holds escape and BEL control bytes and a newline, all ASCII, so it is filed without
  // a GBK conversion.
  const std::string id = File(kMember, "t34 \x1b[2J\x1b]0;owned\x07 title\nnext", Gbk("编程源码"));
  const testing::AdminRun show = RunAsAdministrator({"review", "show", id});
  ASSERT_EQ(show.exit, 0) << Printed(show);
  // The text output must hold none of the raw control bytes.
  EXPECT_EQ(show.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(show.out.find('\x07'), std::string::npos);
  // Instead they are written as visible escapes, with upper-case hex for ESC.
  EXPECT_NE(show.out.find("t34 \\x1B[2J\\x1B]0;owned\\x07 title\\nnext"), std::string::npos) << show.out;
  // JSON carries the text itself, escaped as JSON.
  const testing::AdminRun json = RunAsAdministrator({"review", "show", id, "--json"});
  EXPECT_EQ(json.Json().value("title").toString().toStdString(), "t34 \x1b[2J\x1b]0;owned\x07 title\nnext");
}

}  // namespace
}  // namespace qingli
