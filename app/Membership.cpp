#include "app/Membership.h"

#include "app/MemberRecord.h"
#include "app/PasswordProof.h"
#include "common/Gbk.h"
#include "common/Text.h"
#include "db/Transaction.h"

namespace qingli {
namespace {

constexpr unsigned kDuplicateKey = 1062;  // ER_DUP_ENTRY: another registration of the name came first

bool TooShort(std::string_view account, std::string_view password) {
  return account.size() < kShortestCredential || password.size() < kShortestCredential;
}

// An account name nobody could type again: a control character (a pasted line break, a tab), or a blank, ASCII or
// full-width, at either end. GBK's two-byte characters never hold a byte below 0x40.
bool BadAccountName(std::string_view account) {
  for (const char c : account) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  const std::string_view fullWidthBlank = "\xA1\xA1";
  // The last character is a full-width blank only when a character begins two bytes before the end.
  std::size_t last = 0;
  for (std::size_t i = 0; i < account.size(); i += GbkCharLength(account, i)) {
    last = i;
  }
  return account.front() == ' ' || account.back() == ' ' || account.starts_with(fullWidthBlank) ||
         account.substr(last) == fullWidthBlank;
}

LoginOutcome LoginOutcomeOf(std::string_view outcome) {
  if (outcome == "logged_in") return LoginOutcome::kLoggedIn;
  if (outcome == "no_account") return LoginOutcome::kNoSuchAccount;
  if (outcome == "wrong_password") return LoginOutcome::kWrongPassword;
  if (outcome == "banned") return LoginOutcome::kBanned;
  if (outcome == "locked") return LoginOutcome::kLocked;
  return LoginOutcome::kServerFailed;  // no answer, or a challenge that expired on the way
}

// The challenge and the proof. `password` derives the key, unless a key is given (a login made again).
LoginOutcome ProveLogin(DbConnection& connection, std::string_view account, std::string_view password, PasswordKey& key,
                        bool keyGiven) {
  const RoutineAnswer challenge = CallRoutine(connection, "qingli_login_begin", {account});
  if (challenge.outcome != "challenge") return LoginOutcomeOf(challenge.outcome);
  const std::optional<std::string> salt = FromHex(AnswerField(challenge, "salt"));
  const std::int64_t rounds = TextToNumber(AnswerField(challenge, "rounds"));
  if (!salt || rounds < 1 || rounds > 10'000'000) return LoginOutcome::kServerFailed;
  if (!keyGiven) key = DerivePasswordKey(password, *salt, static_cast<int>(rounds));
  const std::optional<std::string> proof = LoginProof(key, AnswerField(challenge, "nonce"));
  if (!proof) return LoginOutcome::kServerFailed;
  return LoginOutcomeOf(CallRoutine(connection, "qingli_login", {account, *proof}).outcome);
}

// Logs in with the password, or with `key` when `keyGiven`; the connection keeps the key for logging in again.
LoginOutcome SealedLogin(DbConnection& connection, std::string_view account, std::string_view password,
                         PasswordKey& key, bool keyGiven) {
  const LoginOutcome outcome = ProveLogin(connection, account, password, key, keyGiven);
  if (outcome == LoginOutcome::kLoggedIn) {
    DbSetResume(connection, [account = std::string(account), key](DbConnection& c) mutable {
      return ProveLogin(c, account, {}, key, true) == LoginOutcome::kLoggedIn;
    });
  }
  return outcome;
}

RegistrationOutcome SealedRegister(DbConnection& connection, std::string_view account, std::string_view password) {
  const std::string salt = NewPasswordSalt();
  const PasswordKey key = DerivePasswordKey(password, salt, kPasswordRounds);
  const RoutineAnswer answer = CallRoutine(
      connection, "qingli_register", {account, ToHex(salt), NumberToText(kPasswordRounds), ToHex(StoredKeyOf(key))});
  if (answer.outcome == "registered") return RegistrationOutcome::kRegistered;
  if (answer.outcome == "taken") return RegistrationOutcome::kTaken;
  if (answer.outcome == "too_short") return RegistrationOutcome::kTooShort;
  if (answer.outcome == "limited") return RegistrationOutcome::kLimited;
  if (answer.outcome == "bad_account") return RegistrationOutcome::kBadAccountName;
  return answer.answerLost ? RegistrationOutcome::kUnknown : RegistrationOutcome::kFailed;
}

}  // namespace

LoginOutcome CheckLogin(DbConnection& connection, ServerProfile profile, std::string_view account,
                        std::string_view password, PasswordKey* derived) {
  if (TooShort(account, password)) return LoginOutcome::kTooShort;
  if (profile == ServerProfile::kSealed) {
    PasswordKey key;
    const LoginOutcome outcome = SealedLogin(connection, account, password, key, false);
    if (derived != nullptr) *derived = key;
    return outcome;
  }
  const std::optional<MemberRow> member = ReadMember(connection, account);
  if (!member) return LoginOutcome::kServerFailed;
  if (!member->found || member->account != account) return LoginOutcome::kNoSuchAccount;
  if (member->password != password) return LoginOutcome::kWrongPassword;
  if (member->state == Gbk("封禁")) return LoginOutcome::kBanned;
  return LoginOutcome::kLoggedIn;
}

RegistrationOutcome Register(DbConnection& connection, ServerProfile profile, std::string_view account,
                             std::string_view password) {
  if (TooShort(account, password)) return RegistrationOutcome::kTooShort;
  if (account.find('\0') != std::string_view::npos || password.find('\0') != std::string_view::npos) {
    return RegistrationOutcome::kNulCharacter;
  }
  if (BadAccountName(account)) return RegistrationOutcome::kBadAccountName;
  if (profile == ServerProfile::kSealed) return SealedRegister(connection, account, password);
  const std::optional<MemberRow> member = ReadMember(connection, account);
  if (member && member->found && member->account == account) return RegistrationOutcome::kTaken;
  const std::string assignments =
      JoinText(DbField(connection, Gbk("账号"), account), ",", DbField(connection, Gbk("密码"), password),
               Gbk(",青砾币='2',投稿量='0',帐号状态='正常',回执消息='欢迎加入青砾资源社区'"));
  const std::string welcome =
      JoinText(DbField(connection, "ID", account), Gbk(",回执消息='快去分享资源赚青砾币下载资源吧！'"));
  // The account alone is the registration: committed or not at all. A commit the server refuses (on a cluster,
  // another node's registration of the same name came first) runs the insert again, which then finds the name
  // taken. A commit whose answer was lost may have created the account.
  bool taken = false;
  const TransactionOutcome outcome = DbRunTransactionOutcome(connection, [&](DbConnection& c) {
    if (DbInsert(c, AccountTable(), assignments)) return true;
    taken = c.LastErrorNumber() == kDuplicateKey;
    return false;
  });
  switch (outcome) {
    case TransactionOutcome::kCommitted:
      // The welcome notice follows the committed account; the member can log in whether or not it was stored.
      DbInsert(connection, Gbk("审核回执"), welcome);
      return RegistrationOutcome::kRegistered;
    case TransactionOutcome::kUnknown:
      return RegistrationOutcome::kUnknown;
    case TransactionOutcome::kRolledBack:
      break;
  }
  return taken ? RegistrationOutcome::kTaken : RegistrationOutcome::kFailed;
}

LoginOutcome LogInWithKey(DbConnection& connection, std::string_view account, const PasswordKey& key) {
  PasswordKey kept = key;
  return SealedLogin(connection, account, {}, kept, true);
}

}  // namespace qingli
