#pragma once
// The room a test of peak memory leaves beyond the bound it checks, for the rest of the work:
// 32 MB. Only a build with the address sanitizer gets more: its quarantine keeps up to 256 MB of
// freed blocks before any is used again, and every block carries red zones and shadow memory.
#if defined(__SANITIZE_ADDRESS__)
#define QUILVAREN_MIT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUILVAREN_MIT_ASAN 1
#endif
#endif

namespace testsupport {
#ifdef QUILVAREN_MIT_ASAN
inline constexpr long kSpeicherspielraumKB = (32L + 256L + 96L) << 10;
#else
inline constexpr long kSpeicherspielraumKB = 32L << 10;
#endif
} // namespace testsupport
