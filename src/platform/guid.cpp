/*
 * Draws 16 random bytes, stamps the version and variant bits into them and writes them out as
 * braced hex text.
 */
#include "platform/guid.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <random>

namespace glyphdeck::platform {
namespace {

std::array<uint8_t, 16> randomBytes() {
    // One engine serves all callers, and each draw changes its state, hence the mutex.
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::lock_guard<std::mutex> guard(mutex);
    std::array<uint8_t, 16> bytes{};
    for (size_t i = 0; i < bytes.size(); i += 8) {
        const uint64_t word = engine();
        for (size_t k = 0; k < 8; ++k)
            bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
    }
    // The low four bits stay random: 0xA7 becomes 0x47.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return bytes;
}

}  // namespace

std::u16string newGuidText() {
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    const auto bytes = randomBytes();
    std::u16string text = u"{";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Dashes before these bytes group the 32 digits as 8-4-4-4-12.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += u'-';
        text += hex[bytes[i] >> 4];
        text += hex[bytes[i] & 0x0F];
    }
    text += u'}';
    return text;
}

}  // namespace glyphdeck::platform
