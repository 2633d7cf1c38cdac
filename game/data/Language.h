#pragma once

#include <array>
#include <string>
#include <string_view>

// The seven language codes. Each names a content folder ("data/" + code + "/") and the language
// version of layouts, pictures and messages.
inline constexpr std::array<std::string_view, 7> kLanguageCodes = {"TW", "HK", "CN", "EN", "JP", "KO", "DE"};
// Key of the player's stored choice (string), written by the settings dialog.
inline constexpr const char* kLanguageKey = "Language";

[[nodiscard]] bool isLanguageCode(std::string_view code);

// Chinese in any script or region -> "TW", Japanese -> "JP", Korean -> "KO", anything else -> "EN".
// `deviceLanguage` is a locale name such as "ja", "de_DE", "zh_TW", "zh-Hans".
[[nodiscard]] std::string languageForDevice(std::string_view deviceLanguage);

// The first choice of a run: the device language, unless "Language" holds one of the seven codes
// (another stored value is ignored and logged). Sets GameData::languageCode; writes nothing.
void chooseLanguageAtStart();

// Title of every message box shown in `code`; "" for an unknown code.
[[nodiscard]] std::string_view messageTitle(std::string_view code);
