/*
 * Draws 16 bytes from OpenSSL's generator and writes each byte as two lowercase hex digits, high
 * nibble first, giving a 32-character password.
 */
#include "RandomPassword.h"

#include "jet/Error.h"

#include <openssl/rand.h>

namespace vaultsmith {

std::string RandomPassword()
{
    static constexpr char kDigits[] = "0123456789abcdef";
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1)
        throw jet::JetError(jet::errGeneric, "no random source for a password");
    std::string out;
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0f];
    }
    return out;
}

} // namespace vaultsmith
