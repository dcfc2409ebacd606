// A fixed block of bytes that reads as zeros from the start without being
// written: taken with calloc, so the pages of it a run never uses are never
// touched.  A display holds over 300 KB of memories; a picture converted on
// it, or a program in a text mode, uses little of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace pc {

class ZeroedBytes {
  public:
    ZeroedBytes() = default;
    explicit ZeroedBytes(std::size_t size)
        : bytes_(static_cast<std::uint8_t*>(std::calloc(size, 1))), size_(size) {
        if (size > 0 && !bytes_)
            throw std::bad_alloc();
    }

    std::uint8_t* data() { return bytes_.get(); }
    const std::uint8_t* data() const { return bytes_.get(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    std::uint8_t& operator[](std::size_t at) { return bytes_[at]; }
    const std::uint8_t& operator[](std::size_t at) const { return bytes_[at]; }

  private:
    struct Free {
        void operator()(std::uint8_t* bytes) const { std::free(bytes); }
    };
    std::unique_ptr<std::uint8_t[], Free> bytes_;
    std::size_t size_ = 0;
};

} // namespace pc
