#include "stelvane/common/threading/processors.h"

#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <memory>

namespace stelvane {

int availableProcessors() {
    // The kernel refuses a set smaller than its own: grow it on machines with
    // more processors than the default set holds.
    for (int size = CPU_SETSIZE; size <= (1 << 20); size *= 2) {
        const std::unique_ptr<cpu_set_t, void (*)(cpu_set_t*)> set(
            CPU_ALLOC(size), [](cpu_set_t* s) { CPU_FREE(s); });
        if (!set) break;
        const size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set.get());
        if (::sched_getaffinity(0, bytes, set.get()) == 0)
            return std::max(1, CPU_COUNT_S(bytes, set.get()));
        if (errno != EINVAL) break;
    }
    return int(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
}

}  // namespace stelvane
