// The password's part in a sealed community's login, computed on the member's machine so that the password itself
// never travels and never appears in a statement:
//
//   key      = h(rounds), where h(1) = SHA-256(salt || password) and h(k+1) = SHA-256(h(k) || password)
//   stored   = SHA-256(key), kept by the server with the salt and the rounds ("$q1$<rounds>$<SALT>$<STORED>", hex)
//   proof    = key XOR SHA-256(stored || nonce), for the nonce the server handed out for this one login
//
// The server checks SHA-256(proof XOR SHA-256(stored || nonce)) == stored. Someone who sees a proof learns nothing
// they can use again (the nonce is used once); someone who reads the stored value must still find the key behind it,
// at `rounds` hashes for each password tried. Passwords and salts are bytes (GBK texts as typed); hex is upper case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qingli {

// The rounds a new password is hashed with, and the fewest the server accepts.
inline constexpr int kPasswordRounds = 10000;

// 32 bytes of key.
struct PasswordKey {
  std::string bytes;
};

PasswordKey DerivePasswordKey(std::string_view password, std::string_view salt, int rounds);

// SHA-256 of the key: what the server stores.
std::string StoredKeyOf(const PasswordKey& key);

// The proof for `nonceHex` (64 hex digits), in hex; nothing when the nonce is no such text.
std::optional<std::string> LoginProof(const PasswordKey& key, std::string_view nonceHex);

// 16 random bytes from the system's generator.
std::string NewPasswordSalt();

std::string ToHex(std::string_view bytes);
// Nothing unless `hex` is an even number of hex digits.
std::optional<std::string> FromHex(std::string_view hex);

}  // namespace qingli
