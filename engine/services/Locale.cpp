#include "engine/services/Locale.h"

#include <cstdlib>
#include <string_view>

namespace engine {

std::string SystemLocale::deviceLanguage() const {
    // The first one set wins, as in setlocale(LC_MESSAGES, "").
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string_view locale(value);
        // "ja_JP.UTF-8" and "de_DE@euro" name the language by what comes before the codeset or modifier.
        locale = locale.substr(0, locale.find_first_of(".@"));
        if (locale.empty() || locale == "C" || locale == "POSIX") return "en";
        return std::string(locale);
    }
    return "en";
}

}  // namespace engine
