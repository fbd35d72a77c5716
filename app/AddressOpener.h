// Handing an address to the desktop's browser, replaceable where a test must see what would be opened.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qingli {

// Opens an address (GBK); false when it could not be handed on.
using AddressOpener = std::function<bool(const std::string& address)>;

// Whether a member-submitted address may reach the desktop's opener: an http or https address with a host. A file
// path, a local launcher (.desktop) or any other scheme could run something on the member's machine.
bool IsWebAddress(std::string_view address);

// The platform's opener: the desktop's default browser (the program named by $BROWSER where that is set).
AddressOpener DesktopAddressOpener();

}  // namespace qingli
