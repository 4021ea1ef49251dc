#pragma once
// A crash at a chosen moment: body runs in a forked child and calls park()
// at that moment; the child is then killed with SIGKILL, so the files are left
// exactly as a crash there would leave them.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace testing_support {

using Park = std::function<void()>;

// Gives true when the child reached park() and died by the signal; a child
// that never parks is reaped and gives false.
inline bool KillChildWhenParked(const std::function<void(const Park& park)>& body) {
    int ready[2], hold[2];
    if (pipe(ready) != 0) return false;
    if (pipe(hold) != 0) {
        close(ready[0]);
        close(ready[1]);
        return false;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(ready[0]);
        close(hold[1]);
        const Park park = [&] {
            char b = 1;
            (void)!write(ready[1], &b, 1);
            (void)!read(hold[0], &b, 1);  // parked until killed
        };
        body(park);
        _exit(0);
    }
    close(ready[1]);
    close(hold[0]);
    bool parked = false;
    if (child > 0) {
        char b = 0;
        parked = read(ready[0], &b, 1) == 1;  // end of file: the child left without parking
        if (parked) kill(child, SIGKILL);
        int status = 0;
        parked = waitpid(child, &status, 0) == child && parked && WIFSIGNALED(status);
    }
    close(ready[0]);
    close(hold[1]);
    return parked;
}

}  // namespace testing_support
