/*
 * Checks saveData as the Base64 encoder and parseData as its decoder, first against each other
 * over many byte strings, then each alone against fixed texts. The decoder is expected to be
 * lenient: it returns what it decoded before the first character it cannot use.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/data/Base64.h"

namespace {

TEST(Base64, RoundTripsEveryByteValueAndLength) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    EXPECT_EQ(parseData(saveData(all)), all);
    for (size_t length = 0; length <= 64; ++length) {
        SCOPED_TRACE(length);
        std::string bytes;
        // Varies the bytes with position and length; for length 1 the only byte is (31 + 255) &
        // 0xFF = 30.
        for (size_t i = 0; i < length; ++i) bytes += static_cast<char>((i * 97 + length * 31 + 255) & 0xFF);
        const std::string text = saveData(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 =
        // 8.
        EXPECT_EQ(text.size(), (length + 2) / 3 * 4);
        EXPECT_EQ(parseData(text), bytes);
    }
}

TEST(Base64, KnownEncodings) {
    struct Case {
        const char* bytes;
        const char* text;
    };
    const Case kCases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"230", "MjMw"}, {"\xFF\xFE", "//4="},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(saveData(c.bytes), c.text);
    }
}

TEST(Base64, DecoderStopsAtTheFirstEqualsOrForeignCharacter) {
    struct Case {
        const char* name;
        const char* text;
        std::string bytes;
    };
    // Two leftover characters carry 12 bits, enough for one byte, and three carry 18, enough for
    // two; a single one has only 6 and is dropped.
    const Case kCases[] = {
        {"padding ends the input", "Zm9v=Zm9v", "foo"},
        {"text after padding is not read", "Zg==Zm9v", "f"},
        {"foreign character ends the input", "Zm9v!Zm9v", "foo"},
        {"space ends the input", "Zm 9v", "f"},
        {"two leftover characters give one byte", "Zm9vZg", "foof"},
        {"three leftover characters give two bytes", "Zm9vZm8", "foofo"},
        {"one leftover character gives nothing", "Zm9vZ", "foo"},
        {"only padding", "====", ""},
        {"empty", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseData(c.text), c.bytes);
    }
}

}  // namespace
