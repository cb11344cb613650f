// Inputs that once crashed, hung or leaked under the fuzzers (fuzz/*.cpp),
// each fed again the way its fuzzer feeds it: the reader must now give a
// clean error that names the file, and the engine must go on working.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "tests/support/CaseName.h"
#include "tests/support/FileText.h"

namespace {

namespace fs = std::filesystem;

const fs::path kInputs = fs::path(__FILE__).parent_path() / "inputs";

std::string readInput(const std::string& name) {
    EXPECT_TRUE(fs::is_regular_file(kInputs / name)) << "missing regression input " << name;
    return testsupport::readFile(kInputs / name);
}

struct Outcome {
    std::string error;   // the loader's message
    std::string logged;  // warnings and errors of the frames after a good load
};

/// A private assets folder beside the real templates, as the loader fuzzers build it.
class FuzzAssets {
  public:
    FuzzAssets() {
        std::string pattern = (fs::temp_directory_path() / "quiver-fuzzreg-XXXXXX").string();
        root_ = mkdtemp(pattern.data());
        const std::string real = QUIVER_ASSETS_DIR;
        fs::create_directories(root_ / "scenes");
        fs::create_directories(root_ / "Resources" / "Fuzz");
        fs::copy_file(real + "/layers.json", root_ / "layers.json");
        fs::create_directory_symlink(real + "/Resources/Prefabs", root_ / "Resources" / "Prefabs");
    }
    ~FuzzAssets() {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    void write(const fs::path& relative, const std::string& text) const {
        std::ofstream(root_ / relative, std::ios::binary) << text;
    }
    /// Loads scene `name` in a fresh engine and runs a few frames when it
    /// loads; returns the loader's message and every warning and error logged.
    Outcome load(const std::string& name) const {
        engine::EngineConfig config;
        config.assetsDir = root_.string();
        engine::Engine engine(config);
        Outcome out;
        engine.log().setSink([&out](engine::LogLevel level, std::string_view line) {
            if (level != engine::LogLevel::Info) out.logged += std::string(line) + "\n";
        });
        out.error = engine.world().loadSceneNow(name);
        if (out.error.empty()) {
            for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
        }
        return out;
    }

  private:
    fs::path root_;
};

enum class Where { Loader, Log };

struct Case {
    const char* input;    // file under inputs/
    Where where;          // a load error naming the file, or a log line once running
    const char* message;  // what it must say
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.input; }

// ---- scene files (fuzz_scene) ----

class SceneRegression : public ::testing::TestWithParam<Case> {};

/// The outcome holds the expected clean error in the expected place.
void expectCleanError(const Outcome& out, const Case& c, const std::string& file) {
    if (c.where == Where::Loader) {
        EXPECT_NE(out.error.find(file), std::string::npos) << out.error;
        EXPECT_NE(out.error.find(c.message), std::string::npos) << out.error;
    } else {
        EXPECT_EQ(out.error, "");
        EXPECT_NE(out.logged.find(c.message), std::string::npos) << out.logged;
    }
}

TEST_P(SceneRegression, GivesACleanError) {
    const FuzzAssets assets;
    assets.write("scenes/fuzz.json", readInput(GetParam().input));
    expectCleanError(assets.load("fuzz"), GetParam(), "fuzz.json");
}

/// The input file's name without folder and extension.
std::string inputName(const testing::TestParamInfo<Case>& tested) {
    return testsupport::lastPart(
        std::string_view(tested.param.input).substr(0, std::string_view(tested.param.input).rfind('.')));
}

INSTANTIATE_TEST_SUITE_P(Inputs, SceneRegression,
                         ::testing::Values(
                             // A number beyond a double's range threw past the syntax-error handler.
                             Case{"scene/number-overflow.json", Where::Loader, "number overflow"},
                             // A 7000-by-2 enemy grid stalled the first frame for minutes.
                             Case{"scene/huge-enemy-grid.json", Where::Log,
                                  "rowNum 7000 x columnNum 2 is more than 1000 enemies"},
                             // Loaded silently as infinity, which then spread through the transforms.
                             Case{"scene/position-beyond-float.json", Where::Loader,
                                  "/objects/0/position/0: the number 1e+39 is too large for a float"}),
                         inputName);

// ---- template files (fuzz_template) ----

class TemplateRegression : public ::testing::TestWithParam<Case> {};

TEST_P(TemplateRegression, GivesACleanError) {
    const FuzzAssets assets;
    assets.write("Resources/Fuzz/Node.json", readInput(GetParam().input));
    assets.write("scenes/fuzz.json", R"({"objects": [{"template": "Fuzz/Node", "position": [0, 0, 5]}]})");
    expectCleanError(assets.load("fuzz"), GetParam(), "Node.json");
}

INSTANTIATE_TEST_SUITE_P(Inputs, TemplateRegression,
                         ::testing::Values(
                             // The same overflow, met while reading a placed template.
                             Case{"template/number-overflow.json", Where::Loader, "number overflow"},
                             Case{"template/rotation-beyond-float.json", Where::Loader,
                                  "/rotation/1: the number 1e+300 is too large for a float"}),
                         inputName);

}  // namespace
