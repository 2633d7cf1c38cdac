#pragma once

#include <cstddef>
#include <vector>

namespace engine {

class Ref;

// Objects handed over with Ref::autorelease() are released once when the pool drains. The Director
// drains the pool at the end of every frame. Main thread only.
class AutoreleasePool {
public:
    static AutoreleasePool& current();

    void add(Ref* object);
    // Releases every object added so far; objects added while draining wait for the next drain.
    void drain();
    [[nodiscard]] size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
};

}  // namespace engine
