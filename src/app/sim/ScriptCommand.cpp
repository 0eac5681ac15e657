// quox-sim script FILE: plays a scenario script against the real game (docs/scenarios.md).

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>

#include "ScriptRunner.h"
#include "SimCommand.h"

namespace quox::sim {

namespace {

struct ScriptOptions {
    std::string file;
    bool verbose = false;
};

void RegisterScript(CLI::App& app) {
    // Shared, because the callback runs during parsing, after this function has returned.
    auto options = std::make_shared<ScriptOptions>();
    CLI::App* script = app.add_subcommand(
        "script",
        "play a scenario script; exit 0 when it passes, 1 when an expect fails, 2 "
        "for a line it cannot run");
    script->add_option("FILE", options->file, "the scenario script")->required();
    script->add_flag("-v,--verbose", options->verbose, "echo the game's log lines to stderr");
    script->callback([options] {
        // The inner block destroys the runner before the throw below, so the game is closed and
        // the clock, random source and log sink are put back first.
        int code = 0;
        {
            ScriptRunner runner(std::cout, std::cerr, options->verbose);
            code = runner.RunFile(options->file);
        }
        // Any code other than kPassed becomes the exit status of the process.
        if (code != ScriptRunner::kPassed) {
            throw CLI::RuntimeError(code);
        }
    });
}

}  // namespace

QUOX_SIM_COMMAND("script", RegisterScript);

}  // namespace quox::sim
