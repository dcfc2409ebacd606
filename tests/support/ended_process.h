// A process id that was just in use and is now gone: a child's that has
// ended and been reaped (for code that tells living owners from dead ones).
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

inline pid_t pid_of_an_ended_process() {
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    int status = 0;
    waitpid(child, &status, 0);
    return child;
}

} // namespace test_support
