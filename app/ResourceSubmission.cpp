#include "app/ResourceSubmission.h"

#include "app/MemberRecord.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Transaction.h"

namespace qingli {

namespace {

// The longest texts the submissions' columns hold: 标题 varchar(255) and 地址 varchar(1024) count GBK characters,
// 说明 (TEXT) bytes.
constexpr std::size_t kLongestTitle = 255;
constexpr std::size_t kLongestDescription = 65535;
constexpr std::size_t kLongestAddress = 1024;

std::size_t GbkCharacters(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); i += GbkCharLength(text, i)) {
    ++characters;
  }
  return characters;
}

}  // namespace

std::string PendingSubmissionNotice() { return Gbk("你有一条投稿正在审核中，请耐心等待！"); }

SubmissionOutcome SubmitResource(DbConnection& connection, ServerProfile profile, std::string_view account,
                                 const Proposal& proposal) {
  if (proposal.title.size() < 2 && proposal.description.size() < 6) return SubmissionOutcome::kTooSketchy;
  if (GbkCharacters(proposal.title) > kLongestTitle) return SubmissionOutcome::kTitleTooLong;
  if (proposal.description.size() > kLongestDescription) return SubmissionOutcome::kDescriptionTooLong;
  if (GbkCharacters(proposal.address) > kLongestAddress) return SubmissionOutcome::kAddressTooLong;
  if (profile == ServerProfile::kSealed) {
    const RoutineAnswer answer = CallRoutine(
        connection, "qingli_submit", {proposal.title, proposal.description, proposal.address, proposal.category});
    if (answer.outcome == "submitted") return SubmissionOutcome::kSubmitted;
    if (answer.outcome == "too_sketchy") return SubmissionOutcome::kTooSketchy;
    if (answer.answerLost) return SubmissionOutcome::kUnknown;
    return !answer.row && DbUnreachable(connection) ? SubmissionOutcome::kUnreachable : SubmissionOutcome::kFailed;
  }
  const std::string assignments = JoinText(
      DbField(connection, "ID", account), ",", DbField(connection, Gbk("标题"), proposal.title), ",",
      DbField(connection, Gbk("说明"), proposal.description), ",", DbField(connection, Gbk("地址"), proposal.address),
      Gbk(",审核状态='审核中',"), DbField(connection, Gbk("分类"), proposal.category));
  // The proposal is the submission: committed or not at all. The pending mark and the notice follow it and may
  // fail without undoing it (the member's proposal is filed either way); they change the member's row together,
  // run again when a concurrent write to that row made the server refuse them. An update that matches no row (a
  // member whose account went) is no failure.
  const TransactionOutcome stored =
      DbRunTransactionOutcome(connection, [&](DbConnection& c) { return DbInsert(c, Gbk("投稿审核"), assignments); });
  if (stored == TransactionOutcome::kCommitted) {
    DbRunTransaction(connection, [&](DbConnection& c) {
      return DbUpdate(c, AccountTable(), Gbk("正在审核的资源='1'"), DbField(c, "ID", account)) &&
             DbUpdate(c, AccountTable(), DbField(c, Gbk("回执消息"), PendingSubmissionNotice()),
                      DbField(c, Gbk("账号"), account));
    });
  }
  switch (stored) {
    case TransactionOutcome::kCommitted:
      return SubmissionOutcome::kSubmitted;
    case TransactionOutcome::kUnknown:
      return SubmissionOutcome::kUnknown;
    case TransactionOutcome::kRolledBack:
      break;
  }
  return DbUnreachable(connection) ? SubmissionOutcome::kUnreachable : SubmissionOutcome::kFailed;
}

}  // namespace qingli
