#include "app/Membership.h"

#include "app/MemberRecord.h"
#include "common/Gbk.h"
#include "common/Text.h"

namespace qingli {
namespace {

bool TooShort(std::string_view account, std::string_view password) {
  return account.size() < kShortestCredential || password.size() < kShortestCredential;
}

}  // namespace

LoginOutcome CheckLogin(DbConnection& connection, std::string_view account, std::string_view password) {
  if (TooShort(account, password)) return LoginOutcome::kTooShort;
  const std::optional<MemberRow> member = ReadMember(connection, account);
  if (!member) return LoginOutcome::kServerFailed;
  if (!member->found || member->account != account) return LoginOutcome::kNoSuchAccount;
  if (member->password != password) return LoginOutcome::kWrongPassword;
  if (member->state == Gbk("封禁")) return LoginOutcome::kBanned;
  return LoginOutcome::kLoggedIn;
}

RegistrationOutcome Register(DbConnection& connection, std::string_view account, std::string_view password) {
  if (TooShort(account, password)) return RegistrationOutcome::kTooShort;
  if (account.find('\0') != std::string_view::npos || password.find('\0') != std::string_view::npos) {
    return RegistrationOutcome::kNulCharacter;
  }
  const std::optional<MemberRow> member = ReadMember(connection, account);
  if (member && member->found && member->account == account) return RegistrationOutcome::kTaken;
  const std::string assignments =
      JoinText(DbField(connection, Gbk("账号"), account), ",", DbField(connection, Gbk("密码"), password),
               Gbk(",青砾币='2',投稿量='0',帐号状态='正常',回执消息='欢迎加入青砾资源社区'"));
  if (!DbInsert(connection, AccountTable(), assignments)) {
    return DbAnswerLost(connection) ? RegistrationOutcome::kUnknown : RegistrationOutcome::kFailed;
  }
  DbInsert(connection, Gbk("审核回执"),
           JoinText(DbField(connection, "ID", account), Gbk(",回执消息='快去分享资源赚青砾币下载资源吧！'")));
  return RegistrationOutcome::kRegistered;
}

}  // namespace qingli
