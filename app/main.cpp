/*
 * Reads the command line and hands the options to the app; bad options or a request for help end
 * the program before any game type is registered.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/AppOptions.h"
#include "app/Fail.h"
#include "game/core/GameTypes.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = app::parseOptions(args, error);
    if (!options) return app::fail(error, 2);
    if (options->help) {
        std::fputs(app::usage().c_str(), stdout);
        return 0;
    }
    game::registerGameTypes();
    return app::runApp(*options);
}
