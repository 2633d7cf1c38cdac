#pragma once

#include <string>

namespace engine {

// The device language as a locale name: "ja", "de_DE", "zh_TW", "zh-Hans", "ko", "en".
class Locale {
public:
    virtual ~Locale() = default;
    [[nodiscard]] virtual std::string deviceLanguage() const = 0;
};

// From LC_ALL, LC_MESSAGES or LANG ("ja_JP.UTF-8" gives "ja_JP"); "en" when none is set.
class SystemLocale : public Locale {
public:
    std::string deviceLanguage() const override;
};

class FixedLocale : public Locale {
public:
    explicit FixedLocale(std::string language) : language_(std::move(language)) {}
    std::string deviceLanguage() const override { return language_; }

private:
    std::string language_;
};

}  // namespace engine
