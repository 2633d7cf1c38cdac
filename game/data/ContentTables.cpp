/*
 * Holds one shared cache of parsed tables for a single language, plus a tag index derived from
 * them. Control enters through of(), which empties the cache when the language differs; table()
 * then parses files on demand, and tagKinds() builds its whole index on the first request from the
 * quest and stage tables. References handed out earlier die with a reset.
 */
#include "game/data/ContentTables.h"

#include "game/data/AchievementKinds.h"
#include "game/data/ContentFiles.h"

namespace {

ContentTables& instance() {
    static ContentTables tables;
    return tables;
}

int tagIndex(std::string_view tag) {
    const auto& kinds = achievementKinds();
    for (size_t k = 0; k < kinds.size(); ++k)
        if (tag == kinds[k].tag) return static_cast<int>(k);
    return -1;
}

}  // namespace

ContentTables& ContentTables::of(std::string_view languageCode) {
    ContentTables& tables = instance();
    if (tables.code_ != languageCode) {
        // reset() also clears code_, so the new code has to be stored after it.
        reset();
        tables.code_ = languageCode;
    }
    return tables;
}

void ContentTables::reset() {
    ContentTables& tables = instance();
    tables.code_.clear();
    tables.tables_.clear();
    tables.tags_.clear();
    tables.tagsBuilt_ = false;
}

const HCSVFile& ContentTables::table(std::string_view fileName) {
    for (const Entry& e : tables_)
        if (e.name == fileName) return e.table;
    // The entry stays even if the file cannot be read, so a missing file gives an empty table and
    // is not tried again until a reset.
    Entry& e = tables_.emplace_back(Entry{std::string(fileName), HCSVFile(",")});
    e.table.openFile(ContentFiles::path(code_, fileName));
    return e.table;
}

const std::vector<int8_t>& ContentTables::tagKinds(int m) {
    if (!tagsBuilt_) {
        tagsBuilt_ = true;
        const HCSVFile& quests = table(ContentFiles::kQuestFile);
        const int count = stageCount() * ContentFiles::kQuestsPerStage;
        tags_.assign(static_cast<size_t>(count), {});
        for (int q = 1; q <= count; ++q) {
            const int row = ContentFiles::questRow(q);
            const int n = quests.getColsFromRow(row);
            // Column 0 is not a tag. The count stops at the first empty cell, so tags behind a gap
            // are not seen, and cell() has a value for every column visited.
            for (int col = 1; col < n; ++col) {
                const std::string_view cell = *quests.cell(row, col);
                // getData drops a carriage return (the last cell of a CR LF line); rare, so copy then.
                const int k = cell.find('\r') == std::string_view::npos ? tagIndex(cell)
                                                                         : tagIndex(quests.getData(row, col));
                if (k >= 0) tags_[static_cast<size_t>(q - 1)].push_back(static_cast<int8_t>(k));
            }
        }
    }
    static const std::vector<int8_t> kNone;
    return m >= 1 && static_cast<size_t>(m) <= tags_.size() ? tags_[static_cast<size_t>(m - 1)] : kNone;
}
