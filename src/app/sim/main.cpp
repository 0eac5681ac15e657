// quox-sim: the headless runner. Its subcommands come from the files of this folder.

#include <CLI/CLI.hpp>

#include "SimCommand.h"

int main(int argc, char** argv) {
    CLI::App app{"quox-sim: the headless runner of the game"};
    app.require_subcommand(1);
    for (const quox::sim::SimCommand& command : quox::sim::Commands())
        command.registrar(app);
    CLI11_PARSE(app, argc, argv);
    return 0;
}
