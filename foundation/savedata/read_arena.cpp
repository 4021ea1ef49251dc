#include "foundation/savedata/read_arena.h"

#include <malloc.h>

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

// A read frees megabytes at once (the text, the parser's tree, the arena's
// blocks beyond those kept). With the allocator's defaults the heap then
// shrinks and the next read faults every page in again, so reads after other
// work ran about twice as slow as reads in a row. Freed memory stays with the
// process instead: the heap top is trimmed only beyond 256 MB, and buffers up
// to 32 MB (the largest the allocator takes) come from the heap, not from
// their own mappings.
void KeepFreedPages() {
    static std::once_flag once;
    std::call_once(once, [] {
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    });
}

}  // namespace

ReadArena::ReadArena(std::string text) : text_(std::move(text)) { KeepFreedPages(); }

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
