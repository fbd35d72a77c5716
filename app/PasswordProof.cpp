/*
 * Computes the client side of a sealed login. The key comes from hashing the salt and password
 * with SHA-256 many times, the stored value from hashing the key once more, and a one-time proof
 * from masking the key with a hash of the stored value and the server's nonce. Hex conversion and
 * salt generation serve these steps.
 */
#include "app/PasswordProof.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

namespace qingli {
namespace {

QByteArrayView View(std::string_view bytes) {
  return QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// Returns the raw 32-byte digest of `first` followed by `second`. StoredKeyOf passes an empty
// second part, so it hashes the key alone.
std::string Sha256(std::string_view first, std::string_view second) {
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(View(first));
  hash.addData(View(second));
  const QByteArrayView digest = hash.resultView();
  return std::string(digest.data(), static_cast<std::size_t>(digest.size()));
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

PasswordKey DerivePasswordKey(std::string_view password, std::string_view salt, int rounds) {
  std::string h = Sha256(salt, password);
  // With rounds 3 this gives h1 = H(salt||pw), then h2 = H(h1||pw), then h3 = H(h2||pw). Rounds of
  // 1 or less still hash once.
  for (int k = 1; k < rounds; ++k) h = Sha256(h, password);
  return PasswordKey{std::move(h)};
}

std::string StoredKeyOf(const PasswordKey& key) { return Sha256(key.bytes, {}); }

std::optional<std::string> LoginProof(const PasswordKey& key, std::string_view nonceHex) {
  const std::optional<std::string> nonce = FromHex(nonceHex);
  // Only 64 hex digits decode to 32 bytes. Odd, non-hex or differently sized nonces give nothing.
  if (!nonce || nonce->size() != 32) return std::nullopt;
  const std::string mask = Sha256(StoredKeyOf(key), *nonce);
  std::string proof = key.bytes;
  // The key is XORed byte by byte with the mask. A derived key and the mask are both 32 bytes
  // long.
  for (std::size_t i = 0; i < proof.size() && i < mask.size(); ++i) proof[i] = static_cast<char>(proof[i] ^ mask[i]);
  return ToHex(proof);
}

std::string NewPasswordSalt() {
  std::array<quint32, 4> words{};
  QRandomGenerator::system()->fillRange(words.data(), words.size());
  // Four 32-bit words give the 16 raw bytes in memory order.
  return std::string(reinterpret_cast<const char*>(words.data()), sizeof(words));
}

std::string ToHex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    // The high nibble comes first, so the byte 0x3F becomes "3F".
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0xF];
  }
  return hex;
}

std::optional<std::string> FromHex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = HexDigit(hex[i]);
    const int low = HexDigit(hex[i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // Either letter case is accepted. "a1" gives 10*16+1 = 161.
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

}  // namespace qingli
