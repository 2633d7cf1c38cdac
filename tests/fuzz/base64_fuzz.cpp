// The Base64 pair and the int reader behind the stored coin balance, on any bytes.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

#include "game/data/Base64.h"
#include "game/data/GameData.h"
#include "tests/fuzz/FuzzEngine.h"

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool isAlphabet(char c) {
    return kAlphabet.find(c) != std::string_view::npos;
}

void checkEncoding(std::string_view bytes) {
    const std::string encoded = saveData(bytes);
    FUZZ_CHECK(encoded.size() % 4 == 0);
    FUZZ_CHECK(encoded.size() == (bytes.size() + 2) / 3 * 4);
    const size_t pad = encoded.find('=');
    for (size_t i = 0; i < encoded.size(); ++i)
        FUZZ_CHECK(i >= pad ? encoded[i] == '=' : isAlphabet(encoded[i]));
    FUZZ_CHECK(parseData(encoded) == bytes);
}

// What a formatted stream extraction reads; the reader promises the same value.
int streamInt(const std::string& text) {
    std::istringstream in(text);
    int value = 0;
    in >> value;
    return value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    checkEncoding(bytes);

    // Decoding reads the alphabet prefix only; whole groups re-encode to themselves.
    size_t prefix = 0;
    while (prefix < bytes.size() && isAlphabet(bytes[prefix])) ++prefix;
    const std::string once = parseData(bytes);
    FUZZ_CHECK(once == parseData(bytes.substr(0, prefix)));
    FUZZ_CHECK(once.size() == prefix / 4 * 3 + (prefix % 4 == 0 ? 0 : prefix % 4 - 1));
    const std::string again = saveData(once);
    FUZZ_CHECK(again.compare(0, prefix / 4 * 4, bytes.substr(0, prefix / 4 * 4)) == 0);
    FUZZ_CHECK(parseData(again) == once);

    // The coin path: Base64 of Base64 of a decimal, read back as an int.
    const std::string twice = parseData(once);
    int value = 12345;
    const bool read = convertFromString(value, twice);
    FUZZ_CHECK(value == streamInt(twice));
    if (!read) FUZZ_CHECK(value == 0);
    int direct = 0;
    convertFromString(direct, std::string(bytes));
    FUZZ_CHECK(direct == streamInt(std::string(bytes)));

    // Every int survives the trip the store makes with it.
    int n = 0;
    std::memcpy(&n, data, std::min(size, sizeof n));
    const std::string stored = saveData(saveData(Convert2String(n)));
    int back = 0;
    FUZZ_CHECK(convertFromString(back, parseData(parseData(stored))) && back == n);

    // And the progress store reads the stored text the same way.
    fuzz::Engine& engine = fuzz::Engine::get();
    engine.store().setString(GameData::kCoinKey, bytes);
    const int coins = GameData::getInstance()->getUserCoin();
    // A negative stored balance reads as none.
    FUZZ_CHECK(coins == (twice.empty() ? GameData::kStartingCoins : std::max(0, streamInt(twice))));
    engine.store().setString(GameData::kCoinKey, stored);
    FUZZ_CHECK(GameData::getInstance()->getUserCoin() == std::max(0, n));
    return 0;
}
