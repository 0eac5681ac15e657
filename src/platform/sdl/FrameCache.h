#pragma once
// Ageing of the painters' texture caches: entries remember the frame they were last drawn in,
// and a cache past its soft limit drops what has gone unused.

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace quox {

// Once more than softLimit entries are cached: drops those idle for idleFrames; when that
// leaves more than twice the limit (sizes change every frame, a tween), keeps only what the
// last frame drew. Entry must have a member lastUsed (a frame number).
template <class Key, class Entry>
void EvictIdleEntries(std::unordered_map<Key, Entry>& cache, uint64_t now, size_t softLimit,
                      uint64_t idleFrames) {
    if (cache.size() <= softLimit)
        return;
    std::erase_if(cache, [&](const auto& e) { return e.second.lastUsed + idleFrames < now; });
    if (cache.size() > 2 * softLimit) {
        std::erase_if(cache, [&](const auto& e) { return e.second.lastUsed + 1 < now; });
    }
}

}  // namespace quox
