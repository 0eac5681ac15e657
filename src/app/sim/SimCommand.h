#pragma once
// quox-sim subcommands register themselves from their own file, so a new command is a new
// file: write `void RegisterFoo(CLI::App& app)` that adds the subcommand to app, then
// `QUOX_SIM_COMMAND("foo", RegisterFoo);`. A command ends with an exit code by throwing
// CLI::RuntimeError(code) from its callback; returning normally is exit code 0.

#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace quox::sim {

using CommandRegistrar = void (*)(CLI::App& app);

struct SimCommand {
    std::string name;
    CommandRegistrar registrar;
};

// Adds a command; true, so that it can initialise a static of the command's file.
bool AddCommand(std::string name, CommandRegistrar registrar);
// Every command added, sorted by name.
std::vector<SimCommand> Commands();

}  // namespace quox::sim

#define QUOX_SIM_COMMAND(name, registrar)                           \
    [[maybe_unused]] static const bool quoxSimCommand_##registrar = \
        ::quox::sim::AddCommand(name, &registrar)
