#include "stelvane/common/threading/programstart.h"

#include <fcntl.h>
#include <mutex>

namespace stelvane {

namespace {

struct Start {
    int image = -1;  // kept for the life of the process
};

const Start& start() {
    static Start taken;
    static std::once_flag once;
    std::call_once(once, [] { taken.image = ::open("/proc/self/exe", O_PATH | O_CLOEXEC); });
    return taken;
}

}  // namespace

void takeProgramStart() {
    start();
}

int runningImage() {
    return start().image;
}

}  // namespace stelvane
