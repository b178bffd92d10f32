/*
 * Keeps a malloc'd buffer holding size_ used elements out of capacity_. push_back and append grow
 * it through reserve, which at least doubles the capacity (starting from 16), so repeated appends
 * cost amortised constant time. Every resize goes through reallocate. Ownership can only move,
 * never be copied, and the destructor and move assignment release the buffer with std::free.
 */
#pragma once
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace data {

// A growing array of plain values that grows with realloc: a large one is moved by remapping its
// pages rather than by copying them, which a list of a million rows would otherwise do at every step.
template <typename T>
class PodVector {
    // memcpy and realloc move elements as raw bytes, and no element constructor or destructor ever
    // runs; both are legal only for trivially copyable types.
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    PodVector() = default;
    // The source is left with a null buffer and zero sizes, so its destructor frees nothing.
    PodVector(PodVector&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    PodVector& operator=(PodVector&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    PodVector(const PodVector&) = delete;
    PodVector& operator=(const PodVector&) = delete;
    ~PodVector() { std::free(data_); }

    size_t size() const { return size_; }
    size_t capacity() const { return capacity_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](size_t i) { return data_[i]; }
    const T& operator[](size_t i) const { return data_[i]; }
    T& back() { return data_[size_ - 1]; }

    void push_back(T value) {
        if (size_ == capacity_)
            reserve(size_ + 1);
        data_[size_++] = value;
    }
    void append(const T* values, size_t n) {
        if (size_ + n > capacity_)
            reserve(size_ + n);
        if (n)
            std::memcpy(data_ + size_, values, n * sizeof(T));
        size_ += n;
    }
    void shrink_to_fit() { reallocate(size_); }

  private:
    // Example: capacity 16 and needed 17 give 32; capacity 0 and an append of 100 give 16, which
    // is less than 100, so 100 is used.
    void reserve(size_t needed) {
        size_t grown = capacity_ < 16 ? 16 : capacity_ * 2;
        reallocate(grown < needed ? needed : grown);
    }
    // If realloc fails, the old block stays valid because realloc does not free it, so the vector
    // keeps its contents when bad_alloc propagates. Capacity 0 frees the buffer outright instead
    // of calling realloc with size zero.
    void reallocate(size_t capacity) {
        if (capacity == capacity_)
            return;
        if (capacity == 0) {
            std::free(data_);
            data_ = nullptr;
        } else {
            void* moved = std::realloc(data_, capacity * sizeof(T));
            if (!moved)
                throw std::bad_alloc();
            data_ = static_cast<T*>(moved);
        }
        capacity_ = capacity;
    }

    T* data_ = nullptr;
    size_t size_ = 0;
    size_t capacity_ = 0;
};

} // namespace data
