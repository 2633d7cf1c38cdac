#pragma once

#include <string>
#include <string_view>

// Texts of the navigation screens by language code; "" for a language without one.
std::string stageLabelText(std::string_view code, int stage);
std::string stageLockText(std::string_view code, int needed);
std::string updateQuestionText(std::string_view code);
// The invite flow's "no network" message; false when the language has none (nothing is shown).
bool showNetworkMessage(std::string_view code);
