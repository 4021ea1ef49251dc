#include "foundation/savedata/read_arena.h"

#include <mutex>

namespace ProjectHalcyra {

namespace {

constexpr std::size_t kKeptBlocks = 128;  // 8 MB

// Never destroyed: a document may outlive static destruction order.
std::mutex& Mutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::vector<std::unique_ptr<std::byte[]>>& Kept() {
    static auto* kept = new std::vector<std::unique_ptr<std::byte[]>>;
    return *kept;
}

}  // namespace

std::unique_ptr<std::byte[]> ReadArena::TakeBlock() {
    {
        std::lock_guard<std::mutex> lock(Mutex());
        auto& kept = Kept();
        if (!kept.empty()) {
            auto b = std::move(kept.back());
            kept.pop_back();
            return b;
        }
    }
    return std::unique_ptr<std::byte[]>(new std::byte[kBlock]);
}

ReadArena::~ReadArena() {
    maps_.clear();  // their storage is in the blocks
    maps_.shrink_to_fit();
    std::lock_guard<std::mutex> lock(Mutex());
    auto& kept = Kept();
    for (auto& b : blocks_) {
        if (kept.size() >= kKeptBlocks) break;
        kept.push_back(std::move(b));
    }
}

}  // namespace ProjectHalcyra
