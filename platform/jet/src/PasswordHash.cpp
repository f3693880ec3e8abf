/*
 * Makes and checks salted PBKDF2-HMAC-SHA256 password hashes through OpenSSL. Make draws a random
 * salt and derives the hash at the current iteration count. Matches derives again with the stored
 * salt and count and compares the two results in constant time.
 */
#include "PasswordHash.h"

#include "jet/Error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace jet {

namespace {

constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;
constexpr int kMaxIterations = 10000000; // a damaged file must not hang a login

bool Derive(const std::string& password, const std::vector<unsigned char>& salt, int iterations,
            std::vector<unsigned char>& out)
{
    // PBKDF2 writes exactly out.size() bytes, so the buffer is sized to 32 first.
    out.assign(kHashBytes, 0);
    return PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                             static_cast<int>(salt.size()), iterations, EVP_sha256(),
                             static_cast<int>(out.size()), out.data()) == 1;
}

} // namespace

PasswordHash PasswordHash::Make(const std::string& password)
{
    PasswordHash h;
    h.algorithm = kAlgorithm;
    h.iterations = kIterations;
    h.salt.assign(kSaltBytes, 0);
    if (RAND_bytes(h.salt.data(), static_cast<int>(h.salt.size())) != 1 || !Derive(password, h.salt, h.iterations, h.hash))
        throw JetError(errGeneric, "cannot hash the password");
    return h;
}

bool PasswordHash::Matches(const std::string& password) const
{
    if (algorithm != kAlgorithm || iterations < 1 || iterations > kMaxIterations || salt.empty() ||
        hash.size() != kHashBytes)
        return false;
    std::vector<unsigned char> probe;
    if (!Derive(password, salt, iterations, probe))
        return false;
    // CRYPTO_memcmp takes the same time wherever the bytes differ; the probe is wiped afterwards
    // so the derived key does not stay in memory.
    const bool same = CRYPTO_memcmp(probe.data(), hash.data(), kHashBytes) == 0;
    OPENSSL_cleanse(probe.data(), probe.size());
    return same;
}

} // namespace jet
