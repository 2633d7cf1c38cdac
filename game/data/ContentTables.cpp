#include "game/data/ContentTables.h"

#include "engine/scene/Director.h"
#include "engine/services/Files.h"
#include "game/data/AchievementKinds.h"
#include "game/data/ContentFiles.h"

namespace {

ContentTables& instance() {
    static ContentTables tables;
    return tables;
}

// A browser build without threads parses a prepared table when it is first asked for.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr std::launch kParseThread = std::launch::deferred;
#else
constexpr std::launch kParseThread = std::launch::async;
#endif

int tagIndex(std::string_view tag) {
    const auto& kinds = achievementKinds();
    for (size_t k = 0; k < kinds.size(); ++k)
        if (tag == kinds[k].tag) return static_cast<int>(k);
    return -1;
}

// The counter indices of the tag cells of each quest's first row, for every quest of the table.
std::vector<std::vector<int8_t>> questTags(const HCSVFile& quests) {
    std::vector<std::vector<int8_t>> tags(static_cast<size_t>(ContentFiles::questCount(quests)));
    for (size_t i = 0; i < tags.size(); ++i)
        ContentFiles::forEachTag(quests, static_cast<int>(i) + 1, [&tags, i](std::string_view tag) {
            const int k = tagIndex(tag);
            if (k >= 0) tags[i].push_back(static_cast<int8_t>(k));
        });
    return tags;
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

int ContentTables::stageCount() {
    return ContentFiles::stageCount(table(ContentFiles::kStageFile));
}

ContentTables::~ContentTables() {
    finishParses();
}

void ContentTables::finishParses() {
    // A parse writes into its entry's table: done before any entry goes.
    if (tagsBuilding_.valid()) tagsBuilding_.wait();
    for (Entry& e : tables_)
        if (e.parsing.valid()) e.parsing.wait();
}

void ContentTables::reset() {
    ContentTables& tables = instance();
    tables.finishParses();
    tables.code_.clear();
    tables.tables_.clear();
    tables.tagsBuilding_ = {};
    tables.tags_.clear();
    tables.tagsBuilt_ = false;
}

ContentTables::Entry* ContentTables::entry(std::string_view fileName) {
    for (Entry& e : tables_)
        if (e.name == fileName) return &e;
    return nullptr;
}

const HCSVFile& ContentTables::table(std::string_view fileName) {
    if (Entry* e = entry(fileName)) {
        if (e->parsing.valid()) {
            e->parsing.get();
            e->parsing = {};
        }
        return e->table;
    }
    Entry& e = tables_.emplace_back(Entry{std::string(fileName), HCSVFile(","), {}});
    e.table.openFile(ContentFiles::path(code_, fileName));
    return e.table;
}

void ContentTables::prepare(std::initializer_list<std::string_view> fileNames) {
    for (const std::string_view name : fileNames) {
        if (entry(name) || !engine::Director::exists()) continue;
        const std::string path = ContentFiles::path(code_, name);
        engine::Files::Read read = engine::Director::getInstance().files().tryRead(path);
        if (!read || read.bytes.empty()) continue;  // table() opens it as usual, and says what is wrong
        Entry& e = tables_.emplace_back(Entry{std::string(name), HCSVFile(","), {}});
        // The parse touches nothing but the bytes and its own table, which nothing reads until it is done.
        std::shared_future<void> parsed =
            std::async(kParseThread, [table = &e.table, bytes = std::move(read.bytes)] {
                table->appendText(
                    std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            }).share();
        e.parsing = parsed;
        if (name == ContentFiles::kQuestFile && !tagsBuilt_)
            tagsBuilding_ = std::async(kParseThread, [parsed, table = &e.table] {
                parsed.wait();
                return questTags(*table);
            });
    }
}

const std::vector<int8_t>& ContentTables::tagKinds(int m) {
    if (!tagsBuilt_) {
        tagsBuilt_ = true;
        tags_ = tagsBuilding_.valid() ? tagsBuilding_.get() : questTags(table(ContentFiles::kQuestFile));
        // Quests past the stage table's stages are never counted.
        tags_.resize(static_cast<size_t>(stageCount() * ContentFiles::kQuestsPerStage));
    }
    static const std::vector<int8_t> kNone;
    return m >= 1 && static_cast<size_t>(m) <= tags_.size() ? tags_[static_cast<size_t>(m - 1)] : kNone;
}
