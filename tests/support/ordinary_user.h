// Checks of access rights run as an ordinary user: root may read and write
// anywhere, so a test running as root checks in a child that has become
// "nobody".  The checks return one bit a failed check; the child's exit
// code carries them back.
#pragma once

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace test_support {

struct OrdinaryUserRun {
    bool ran = false; // false: no child, or it could not become an ordinary user
    int failed = 0;   // the checks' bits
    std::string why;  // when it did not run
};

inline OrdinaryUserRun run_as_ordinary_user(const std::function<int()>& checks) {
    constexpr int cannot_drop = 77;
    constexpr uid_t nobody = 65534;
    OrdinaryUserRun run;
    const pid_t child = fork();
    if (child < 0) {
        run.why = "cannot start a child to become an ordinary user";
        return run;
    }
    if (child == 0) {
        if (geteuid() == 0 && (setgid(nobody) != 0 || setuid(nobody) != 0))
            _exit(cannot_drop);
        _exit(checks());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        run.why = "the checking child did not end normally";
        return run;
    }
    if (WEXITSTATUS(status) == cannot_drop) {
        run.why = "cannot become an ordinary user here";
        return run;
    }
    run.ran = true;
    run.failed = WEXITSTATUS(status);
    return run;
}

} // namespace test_support
