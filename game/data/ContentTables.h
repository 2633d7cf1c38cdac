#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/data/HCSVFile.h"

// The content tables of the current language, each parsed once and kept until the language changes,
// and the achievement tags of every quest indexed by global quest number. A scene takes a copy of a
// table (copies share the parsed cells) instead of parsing the file again. A table can be prepared
// ahead of its first use (the loading overlay does it for the next scene): read at once and parsed on
// a thread of its own, so a pack of 1,000 stages is not parsed on the frame a scene is built. Main
// thread only, but for those parses.
class ContentTables {
public:
    // The tables of `languageCode`; asking for another code than last time drops the old ones.
    static ContentTables& of(std::string_view languageCode);
    // Drops every table (the files changed, or a new game starts in the same process).
    static void reset();

    // One of the ContentFiles::k*File names, read through the Director's file service on first use.
    // Valid until the language changes or reset().
    [[nodiscard]] const HCSVFile& table(std::string_view fileName);
    // Reads each of `fileNames` not held yet and parses it on another thread; table() waits for a
    // parse still under way.
    void prepare(std::initializer_list<std::string_view> fileNames);
    // Rows of the stage table.
    [[nodiscard]] int stageCount();
    // The counter indices (AchievementKinds order) of the tag cells of quest m's first row, in cell
    // order; a tag that counts for nothing is left out, one that occurs twice is there twice.
    [[nodiscard]] const std::vector<int8_t>& tagKinds(int m);

    ~ContentTables();

private:
    void finishParses();
    struct Entry {
        std::string name;
        HCSVFile table;
        std::shared_future<void> parsing;  // valid while a prepared table may still be being parsed
    };
    Entry* entry(std::string_view fileName);
    std::string code_;
    std::deque<Entry> tables_;  // a deque: a table handed out stays where it is while others are added
    // The tag kinds of every quest of the quest table, by m - 1: made with a prepared quest table on
    // its parse thread, else on first use.
    std::vector<std::vector<int8_t>> tags_;
    std::future<std::vector<std::vector<int8_t>>> tagsBuilding_;
    bool tagsBuilt_ = false;
};
