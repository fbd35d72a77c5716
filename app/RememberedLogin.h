// The login a member made last, offered again by the login form. The account is kept in config.conf. The password
// is kept in the desktop's secret store when one runs, and config.conf then holds none; without a store it stays
// beside the account in config.conf (readable by its owner only). A password that config.conf still holds from
// before moves to the store at the next login that the store keeps.
#pragma once

#include <functional>
#include <string>

#include "app/MemberForms.h"

class QObject;

namespace qingli {

// The password the store keeps for `account`, for the login form once the store answers; no answer without a store,
// for an empty account or when the store holds no password for it, nor once `receiver` is gone.
void RecallPassword(const MemberServices& services, const std::string& account, const QObject& receiver,
                    std::function<void(const std::string& password)> answer);

// After a successful login: the store keeps the password, and only once it has answered that it does is config.conf
// written with the account alone; else config.conf keeps both, as without a store. The writing may come after the
// form has gone.
void RememberLogin(const MemberServices& services, const std::string& account, const std::string& password);

}  // namespace qingli
