/*
 * Gathers commands into one shared list as statics initialise, and hands out copies sorted by
 * name.
 */
#include "SimCommand.h"

#include <algorithm>

namespace quox::sim {

namespace {

// A function-local static is built on first use, so registration works whatever order files
// initialise in.
std::vector<SimCommand>& Registry() {
    static std::vector<SimCommand> commands;
    return commands;
}

}  // namespace

bool AddCommand(std::string name, CommandRegistrar registrar) {
    Registry().push_back({std::move(name), registrar});
    return true;
}

std::vector<SimCommand> Commands() {
    std::vector<SimCommand> sorted = Registry();
    std::sort(sorted.begin(), sorted.end(),
              [](const SimCommand& a, const SimCommand& b) { return a.name < b.name; });
    return sorted;
}

}  // namespace quox::sim
