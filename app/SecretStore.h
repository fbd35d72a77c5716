// The desktop's secret store (the Secret Service of GNOME Keyring, KWallet and others), through QtKeychain: where a
// member's remembered password is kept when the desktop has one. Each item is the service's name and an account,
// holding that account's password as text.
//
// Every call returns at once and answers later, on the UI thread: a store may first ask the member to unlock it,
// and the session bus may take its time, so the UI thread never waits on either.
#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <string>

class QObject;

namespace qingli {

class SecretStore {
 public:
  // The client's own items are those of the service "qingli".
  static constexpr const char* kService = "qingli";

  explicit SecretStore(QString service = QString::fromLatin1(kService));

  // Answers the account's password (GBK), or nothing: none is stored, no store runs, the member refused to unlock
  // it, or GBK cannot hold what is stored. No answer comes once `receiver` is gone.
  void Read(const std::string& account, const QObject& receiver,
            std::function<void(std::optional<std::string> password)> answer) const;
  // Keeps the account's password (GBK) in place of the one before; answers true once the store holds it, false when
  // no store runs or it refused. The answer comes whatever became of the caller.
  void Write(const std::string& account, const std::string& password, std::function<void(bool stored)> answer) const;

 private:
  QString service_;
};

}  // namespace qingli
