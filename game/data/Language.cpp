#include "game/data/Language.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/scene/Director.h"
#include "engine/services/KeyValueStore.h"
#include "engine/services/Locale.h"
#include "game/data/GameData.h"

namespace {

struct TitleRow {
    std::string_view code;
    std::string_view title;
};
// Fixed texts, as those of Messages.h: the Korean title reads "데이터".
// clang-format off
constexpr TitleRow kTitles[] = {
    {"TW", "訊息"}, {"HK", "訊息"}, {"CN", "讯息"}, {"EN", "Message"},
    {"JP", "メッセージ"}, {"KO", "데이터"}, {"DE", "Message"},
};
// clang-format on

struct DeviceRow {
    std::string_view language;  // ISO 639-1 code at the start of a locale name
    std::string_view code;
};
// The device alone yields TW, JP, KO or the EN fallback; HK, CN and DE come only from a stored
// choice.
constexpr DeviceRow kDeviceLanguages[] = {{"zh", "TW"}, {"ja", "JP"}, {"ko", "KO"}};

// "zh", "zh_TW", "zh-Hant", "ZH.UTF-8" all start with the language "zh"; "zhx" does not.
bool hasLanguage(std::string_view locale, std::string_view language) {
    if (locale.size() < language.size()) return false;
    // Only the locale's side is lowered, so a table language must be written in lower case to
    // match.
    for (size_t i = 0; i < language.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(locale[i])) != language[i]) return false;
    if (locale.size() == language.size()) return true;
    // In range, since equal lengths have returned: "ko-KR" reads index 2, the '-'.
    const char next = locale[language.size()];
    return next == '_' || next == '-' || next == '.' || next == '@';
}

}  // namespace

// The comparison is exact, so "en" is rejected.
bool isLanguageCode(std::string_view code) {
    for (const std::string_view c : kLanguageCodes)
        if (c == code) return true;
    return false;
}

std::string languageForDevice(std::string_view deviceLanguage) {
    for (const DeviceRow& row : kDeviceLanguages)
        if (hasLanguage(deviceLanguage, row.language)) return std::string(row.code);
    return "EN";
}

void chooseLanguageAtStart() {
    auto& director = engine::Director::getInstance();
    const std::string fromDevice = languageForDevice(director.locale().deviceLanguage());
    std::string stored = director.store().getString(kLanguageKey, fromDevice);
    // The code becomes part of every content path: only the seven codes are taken.
    if (!isLanguageCode(stored)) {
        engine::logWarning("stored \"%s\" value \"%s\" is not a language code; using \"%s\" from the device",
                           kLanguageKey, stored.c_str(), fromDevice.c_str());
        stored = fromDevice;
    }
    GameData::getInstance()->languageCode = stored;
}

std::string_view messageTitle(std::string_view code) {
    for (const TitleRow& row : kTitles)
        if (row.code == code) return row.title;
    return {};
}
