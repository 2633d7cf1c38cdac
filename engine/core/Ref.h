#pragma once

#include <cstdint>

namespace engine {

// Intrusive reference count. A new Ref starts with one reference owned by its creator; `create`
// functions hand that reference to the autorelease pool, so an object nobody retains dies at the end
// of the frame. Adding a node to a parent retains it; removing it releases it.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when the count reaches zero.
    void release();
    // Releases once when the current autorelease pool is drained (end of frame). Returns this.
    Ref* autorelease();
    [[nodiscard]] uint32_t referenceCount() const { return refCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    uint32_t refCount_ = 1;
};

}  // namespace engine
