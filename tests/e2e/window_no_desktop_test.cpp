// Started for a window where there is no desktop, a program says so and
// ends instead of running unseen.
#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e_support.h"

TEST(WindowNoDesktop, BothProgramsRefuseToRunUnseen) {
    e2e::TempDir dir;
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    for (const char* program : {"tessellon", "tessforge"}) {
        auto r = e2e::run(e2e::binary(program), {"--drive", "C=" + dir.path()}, dir.path(), 30);
        EXPECT_EQ(r.exit_code, 2) << program << "\n" << r.err;
        EXPECT_NE(r.err.find("--headless"), std::string::npos) << program << "\n" << r.err;
    }
}
