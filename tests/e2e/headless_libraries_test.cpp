// Headless runs and the toolkit never load the window's libraries: SDL and
// the X client libraries are mapped only when a window opens.  The dynamic
// linker's own account (LD_DEBUG=libs) names every library it loads.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* what;
    const char* executable;
    std::vector<std::string> args; // "@" stands for the run's folder
    int exit_code;
};

TEST(HeadlessLibraries, NoRunWithoutAWindowLoadsSdlOrX) {
    e2e::TempDir dir;
    const std::string folder = dir.path();
    test_support::write_text(dir.file("script.txt"), "shot " + dir.file("first.png") + "\n");
    const std::vector<Case> cases = {
        {"tessellon headless", "tessellon", {"--headless", "--script", "@/script.txt"}, 3},
        {"tessforge headless", "tessforge", {"--headless", "--script", "@/script.txt"}, 3},
        {"tesspic show",
         "tesspic",
         {"show", e2e::source("samples/MOSAIC.DAB"), "-o", "@/m.png"},
         0},
    };
    for (const Case& c : cases) {
        if (!fs::exists(e2e::binary(c.executable)))
            continue;
        std::vector<std::string> args = {"LD_DEBUG=libs", e2e::binary(c.executable)};
        for (std::string arg : c.args) {
            if (arg.find('@') != std::string::npos)
                arg.replace(arg.find('@'), 1, folder);
            args.push_back(arg);
        }
        const e2e::RunResult r = e2e::run("/usr/bin/env", args, folder, 60);
        EXPECT_EQ(r.exit_code, c.exit_code) << c.what << "\n" << r.err;
        // The account is there at all: the C library is always loaded.
        EXPECT_NE(r.err.find("libc.so"), std::string::npos) << c.what;
        for (const char* library : {"libSDL2", "libX11", "libxcb", "libasound", "libpulse"})
            EXPECT_EQ(r.err.find(library), std::string::npos) << c.what << " loads " << library;
    }
}

} // namespace
