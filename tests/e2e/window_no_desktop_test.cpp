// Started for a window where there is no desktop, a program says so and
// ends instead of running unseen; its own line is all it prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "e2e_support.h"

TEST(WindowNoDesktop, BothProgramsRefuseToRunUnseen) {
    e2e::TempDir dir;
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    // Outside a desktop session there is no runtime folder either.
    ::unsetenv("XDG_RUNTIME_DIR");
    struct Case {
        const char* display; // nullptr: not set
        const char* reason;
    } cases[] = {
        {nullptr, "(DISPLAY is not set)"},
        {":9999", "(none answers at DISPLAY :9999)"}, // no X server is that far up
    };
    for (const Case& c : cases) {
        if (c.display != nullptr)
            ::setenv("DISPLAY", c.display, 1);
        else
            ::unsetenv("DISPLAY");
        for (const char* program : {"tessellon", "tessforge"}) {
            auto r = e2e::run(e2e::binary(program), {"--drive", "C=" + dir.path()}, dir.path(), 30);
            EXPECT_EQ(r.exit_code, 2) << program << "\n" << r.err;
            EXPECT_NE(r.err.find("--headless"), std::string::npos) << program << "\n" << r.err;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << program << "\n" << r.err;
            EXPECT_EQ(r.err.rfind(std::string(program) + ": ", 0), 0u) << program << "\n" << r.err;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << program << "\n" << r.err;
        }
    }
    ::unsetenv("DISPLAY");
}
