// The public address on the IP-echo page: the text between the first '[' and the next ']' ("当前 IP：[5.6.7.8]").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qingli {

// The address on `page`, whether the page is GBK or UTF-8; nothing when the page has no bracketed text or what
// the brackets hold is not a dotted address.
std::optional<std::string> AddressOnIpEchoPage(std::string_view page);

// Four decimal numbers of 0 to 255 joined by dots ("5.6.7.8").
bool IsDottedAddress(std::string_view text);

}  // namespace qingli
