/*
 * Turns a message table into one language's text and hands it to the Director's message box. Row
 * lookup and number substitution are shared by messageText, which gets the code from its caller,
 * and show, which reads GameData's current code at each call.
 */
#include "game/data/Messages.h"

#include "engine/scene/Director.h"
#include "engine/services/MessageBox.h"
#include "game/data/GameData.h"
#include "game/data/Language.h"

namespace {

const MessageRow* findRow(const MessageTable& table, std::string_view code) {
    for (const MessageRow& row : table)
        if (row.code == code) return &row;
    return nullptr;
}

// Replaces only the first "{n}"; text without one is returned unchanged, so callers with no number
// can pass 0.
std::string substitute(std::string_view text, int n) {
    constexpr std::string_view kPlaceholder = "{n}";
    std::string out;
    const size_t at = text.find(kPlaceholder);
    if (at == std::string_view::npos) return std::string(text);
    // The number replaces three characters, so 8 extra leave room for 11, the length of
    // -2147483648.
    out.reserve(text.size() + 8);
    out += text.substr(0, at);
    out += Convert2String(n);
    out += text.substr(at + kPlaceholder.size());
    return out;
}

bool show(const MessageTable& table, int n) {
    const std::string& code = GameData::getInstance()->languageCode;
    const MessageRow* row = findRow(table, code);
    if (!row) return false;
    engine::Director::getInstance().messageBox().show(substitute(row->text, n),
                                                      std::string(messageTitle(code)));
    return true;
}

}  // namespace

std::string messageText(const MessageTable& table, std::string_view code, int n) {
    const MessageRow* row = findRow(table, code);
    return row ? substitute(row->text, n) : std::string();
}

bool showMessage(const MessageTable& table) {
    return show(table, 0);
}
bool showMessage(const MessageTable& table, int n) {
    return show(table, n);
}

void showMessage(const FixedMessage& message) {
    engine::Director::getInstance().messageBox().show(std::string(message.text), std::string(message.title));
}
