/*
 * Picks a row from the message tables for the language in use and fills in its placeholders, then
 * returns the text or shows it in a message box. The language is resolved afresh on each request,
 * so nothing here holds state. Callers that pass their own code bypass that choice.
 */
#include "game/data/OwnTexts.h"

#include "engine/scene/Director.h"
#include "engine/services/Locale.h"
#include "engine/services/MessageBox.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"

namespace {

// Replaces the first occurrence only; a text without the placeholder comes back unchanged.
std::string replaced(std::string text, std::string_view placeholder, std::string_view value) {
    if (const size_t at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), value);
    return text;
}

}  // namespace

std::string ownTextCode() {
    const std::string& code = GameData::getInstance()->languageCode;
    if (isLanguageCode(code)) return code;
    // Without a Director there is no locale to ask, so English stands in.
    if (!engine::Director::exists()) return "EN";
    return languageForDevice(engine::Director::getInstance().locale().deviceLanguage());
}

std::string ownText(const MessageTable& table, int n) {
    return messageText(table, ownTextCode(), n);
}

std::string ownText(const MessageTable& table, std::string_view s) {
    // `s` goes in last, so a "{n}" inside a name or post stays as written.
    return replaced(messageText(table, ownTextCode()), "{s}", s);
}

void showOwnMessage(const MessageTable& table, int n) {
    const std::string code = ownTextCode();
    engine::Director::getInstance().messageBox().show(messageText(table, code, n),
                                                      std::string(messageTitle(code)));
}

std::string saveRepairedText(std::string_view code, int kept, int lost) {
    // kept 5, lost 2 names both numbers; kept 1, lost 2 falls through to the one-kept text, which
    // gives no lost count.
    if (kept >= 2 && lost > 0)
        return replaced(messageText(kMsgSaveRepairedSomeKeptSomeLost, code, kept), "{lost}",
                        Convert2String(lost));
    const MessageTable& table = kept <= 0   ? kMsgSaveRepairedNoneKept
                                : kept == 1 ? kMsgSaveRepairedOneKept
                                            : kMsgSaveRepairedSomeKept;
    return messageText(table, code, kept);
}

void showSaveRepaired(int kept, int lost) {
    const std::string code = ownTextCode();
    engine::Director::getInstance().messageBox().show(saveRepairedText(code, kept, lost),
                                                      std::string(messageTitle(code)));
}

std::string achievementDescription(size_t index, std::string_view code, int target) {
    // The German array has the same length, so this check covers both lookups.
    if (index >= kTextAchievements.size()) return {};
    if (code == "DE")
        return replaced(std::string(kTextAchievementsGerman[index]), "{n}", Convert2String(target));
    return messageText(kTextAchievements[index], code, target);
}

std::string hostText(std::string_view id, std::string_view detail) {
    for (const HostTextRow& row : kHostTexts)
        if (row.id == id) return ownText(*row.table, detail);
    return {};
}

void installEngineTexts() {
    engine::PlayerTexts texts;
    // A function rather than a finished string: each call looks up the language again.
    texts.saveWarning = [] { return ownText(kTextSaveWarning); };
    texts.messageBoxButton = [] { return ownText(kTextMessageBoxOk); };
    engine::Director::getInstance().setPlayerTexts(std::move(texts));
}
