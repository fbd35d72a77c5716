#include "app/RememberedLogin.h"

#include <optional>
#include <utility>

#include "app/SavedCredentials.h"

namespace qingli {

void RecallPassword(const MemberServices& services, const std::string& account, const QObject& receiver,
                    std::function<void(const std::string&)> answer) {
  if (!services.secretStore || account.empty()) return;
  services.secretStore->Read(account, receiver, [answer = std::move(answer)](std::optional<std::string> password) {
    if (password && !password->empty()) answer(*password);
  });
}

void RememberLogin(const MemberServices& services, const std::string& account, const std::string& password) {
  // A failed write of config.conf is no reason to refuse the login: the member types the password next time.
  if (!services.secretStore) {
    WriteCredentials(services.configFile, {account, password});
    return;
  }
  services.secretStore->Write(account, password, [file = services.configFile, account, password](bool stored) {
    if (stored) {
      WriteAccountOnly(file, account);
    } else {
      WriteCredentials(file, {account, password});
    }
  });
}

}  // namespace qingli
