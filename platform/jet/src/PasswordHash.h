#pragma once
// Salted PBKDF2-HMAC-SHA256 password hashes. The parameters travel with each hash so that the
// iteration count can grow without breaking stored hashes.
#include <string>
#include <vector>

namespace jet {

struct PasswordHash {
    static constexpr const char* kAlgorithm = "pbkdf2-sha256";
    static constexpr int kIterations = 100000;

    std::string algorithm;
    int iterations = 0;
    std::vector<unsigned char> salt;
    std::vector<unsigned char> hash;

    // A new hash of `password` with a fresh random salt. Throws JetError when OpenSSL fails.
    static PasswordHash Make(const std::string& password);
    // Compares in constant time; false for an unknown algorithm or damaged parameters.
    bool Matches(const std::string& password) const;
};

} // namespace jet
