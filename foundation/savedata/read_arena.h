#pragma once
// Memory of one read document: the file's text, which the values point into,
// every parameter map of the document and their entries, taken from blocks of
// 64 KB. The document's parameter sets hold the arena (their maps point into
// it); it is released with the last of them, and its blocks are kept for the
// next read (up to a few megabytes), so that reading files one after another
// neither calls the allocator per object nor faults in fresh pages; memory
// freed by a read stays with the process for the next one (read_arena.cpp).

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "foundation/savedata/save_data_value.h"

namespace ProjectHalcyra {

class ReadArena : public std::pmr::memory_resource {
public:
    explicit ReadArena(std::string text);
    ~ReadArena() override;
    ReadArena(const ReadArena&) = delete;
    ReadArena& operator=(const ReadArena&) = delete;

    std::string& text() { return text_; }
    // A new, empty map with its storage in the arena, alive as long as the arena.
    ParameterMap& NewMap() {
        maps_.emplace_back(static_cast<const ParameterMap::ArenaTag*>(nullptr), this);
        return maps_.back();
    }

    static constexpr std::size_t kBlock = 64 * 1024;

private:
    static std::unique_ptr<std::byte[]> TakeBlock();

    void* do_allocate(std::size_t bytes, std::size_t align) override {
        std::size_t pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
        if (cur_ == nullptr || pad + bytes > left_) {
            if (bytes + align > kBlock / 4) {  // large: a block of its own
                large_.push_back(std::unique_ptr<std::byte[]>(new std::byte[bytes + align]));
                void* p = large_.back().get();
                std::size_t space = bytes + align;
                return std::align(align, bytes, p, space);
            }
            blocks_.push_back(TakeBlock());
            cur_ = blocks_.back().get();
            left_ = kBlock;
            pad = (align - reinterpret_cast<std::uintptr_t>(cur_) % align) % align;
        }
        std::byte* p = cur_ + pad;
        cur_ = p + bytes;
        left_ -= pad + bytes;
        return p;
    }
    void do_deallocate(void*, std::size_t, std::size_t) override {}  // freed with the arena
    bool do_is_equal(const std::pmr::memory_resource& o) const noexcept override { return this == &o; }

    std::string text_;
    std::vector<std::unique_ptr<std::byte[]>> blocks_;  // kBlock each, kept for reuse
    std::vector<std::unique_ptr<std::byte[]>> large_;
    std::byte* cur_ = nullptr;
    std::size_t left_ = 0;
    std::pmr::deque<ParameterMap> maps_{this};  // destroyed before the blocks go
};

}  // namespace ProjectHalcyra
