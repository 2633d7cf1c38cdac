// The content checker on any bytes, cut at 0x1E into the six files of one language folder (fewer
// pieces leave the later files missing). It must accept or report problems, never crash or hang.
#include <stdlib.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "engine/services/Files.h"
#include "game/data/ContentFiles.h"
#include "game/data/HCSVFile.h"
#include "tests/fuzz/FuzzEngine.h"
#include "tools/content_check/ContentCheck.h"

namespace {

namespace fs = std::filesystem;

constexpr std::array<const char*, 6> kFiles = {
    ContentFiles::kStageFile, ContentFiles::kQuestFile,    ContentFiles::kDescriptionFile,
    ContentFiles::kWordFile,  ContentFiles::kCategoryFile, ContentFiles::kPictureLinkFile};
constexpr char kCut = '\x1e';
// Picture identifiers the seed stage names; their pictures exist in the scratch asset root.
constexpr int kPictures = 30;

struct Scratch {
    fs::path root;
    fs::path language;
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "lumo-fuzz-content-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        root = pattern;
        language = root / "data" / "EN";
        fs::create_directories(language);
        fs::create_directories(root / "images" / "QuestPic");
        for (int i = 1; i <= kPictures; ++i)
            std::ofstream(root / "images" / "QuestPic" / ("p" + std::to_string(i) + ".png"));
        std::atexit([] {
            std::error_code error;
            fs::remove_all(get().root, error);
        });
    }
    static Scratch& get() {
        static Scratch* scratch = new Scratch();
        return *scratch;
    }
};

void checkReport(const content_check::Report& report) {
    int errors = 0;
    for (const content_check::Problem& p : report.problems) {
        FUZZ_CHECK(!p.file.empty() && !p.message.empty());
        FUZZ_CHECK(p.row >= 0 && p.column >= 0);
        FUZZ_CHECK(p.row > 0 || p.column == 0);
        const std::string line = content_check::format(p);
        FUZZ_CHECK(line.rfind(p.file, 0) == 0 && line.find(p.message) != std::string::npos);
        errors += p.severity == content_check::Severity::Error ? 1 : 0;
    }
    FUZZ_CHECK(report.errors() == errors);
    FUZZ_CHECK(report.errors() + report.warnings() == static_cast<int>(report.problems.size()));
}

// A picture the checker passes must be one the game can open: the game reads it through the file
// service, which looks it up under the asset root and refuses paths that leave it.
void checkPicturesAgree(const content_check::Report& report, std::string_view stageText,
                        const fs::path& root) {
    for (const content_check::Problem& p : report.problems)
        if (p.message.find("further problems") != std::string::npos) return;  // the report was cut short
    static engine::Files* files = [&root] {
        auto* f = new engine::Files();
        f->addSearchPath(root.string());
        return f;
    }();
    HCSVFile stage;
    stage.appendText(stageText);
    for (int row = 0; row < stage.getRows(); ++row) {
        for (int col = 1; col <= ContentFiles::kQuestsPerStage; ++col) {
            const std::string id = stage.getData(row, col);
            if (id.empty()) continue;
            const std::string complaint = "found \"" + id + "\", expected ";
            bool reported = false;
            for (const content_check::Problem& p : report.problems)
                reported |= p.message.rfind(complaint, 0) == 0;
            const std::string asset = "images/QuestPic/" + id + ".png";
            if (!reported && !(engine::Files::isSafeRelativePath(asset) && files->exists(asset))) {
                std::fprintf(stderr, "picture \"%s\" passed the checker, but the game cannot open %s\n",
                             id.c_str(), asset.c_str());
                fuzz::fail("the checker passes a picture the game cannot open");
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Scratch& scratch = Scratch::get();
    std::optional<std::string_view> rest(std::in_place, reinterpret_cast<const char*>(data), size);
    const std::string_view stageText = rest->substr(0, rest->find(kCut));
    for (const char* name : kFiles) {
        const fs::path file = scratch.language / name;
        std::error_code error;
        fs::remove(file, error);
        if (!rest) continue;
        const size_t cut = rest->find(kCut);
        const std::string_view piece = rest->substr(0, cut);
        std::ofstream(file, std::ios::binary).write(piece.data(), std::streamsize(piece.size()));
        rest = cut == std::string_view::npos ? std::nullopt : std::optional(rest->substr(cut + 1));
    }

    const content_check::Report report = content_check::check(scratch.language, scratch.root);
    checkReport(report);
    FUZZ_CHECK(report.files == static_cast<int>(kFiles.size()));
    checkPicturesAgree(report, stageText, scratch.root);
    // As an asset root too, the way `./lumo content check build/assets` is run.
    if (size % 4 == 0) checkReport(content_check::check(scratch.root));
    return 0;
}
