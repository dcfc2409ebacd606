// The start scripts: ./run.sh installs and builds only what playing needs,
// the first build says so and shows its progress, and later builds are
// silent.  apt-get, dpkg, id and cmake are stand-ins on PATH that write down
// how they were called, so nothing is installed or built for real.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "e2e_support.h"

namespace {

// A folder of stand-in commands, put first on PATH.
class FakeTools {
  public:
    FakeTools() { std::filesystem::create_directories(bin()); }
    std::string bin() const { return dir_.file("bin"); }
    std::string log() const { return dir_.file("calls.log"); }
    void add(const std::string& name, const std::string& body) {
        const std::string path = bin() + "/" + name;
        test_support::write_text(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
    }
    // Runs a bash script with the stand-ins first on PATH.
    e2e::RunResult run(const std::string& script, const std::vector<std::string>& args,
                       const std::string& working_dir) const {
        std::vector<std::string> all{"-u",
                                     "TESS_EXTRA_PACKAGES",
                                     "PATH=" + bin() + ":/usr/bin:/bin",
                                     "CALLS=" + log(),
                                     "bash",
                                     script};
        all.insert(all.end(), args.begin(), args.end());
        return e2e::run("/usr/bin/env", all, working_dir, 60);
    }

  private:
    e2e::TempDir dir_;
};

// The build script alone in a tree of its own; its path there.
std::string copy_build_script(const e2e::TempDir& tree) {
    std::filesystem::create_directories(tree.file("scripts"));
    std::filesystem::copy_file(e2e::source("scripts/build.sh"), tree.file("scripts/build.sh"));
    return tree.file("scripts/build.sh");
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(FirstStartScripts, PlayingInstallsOnlyWhatPlayingNeeds) {
    struct Case {
        std::vector<std::string> args;
        bool test_tools;
    } cases[] = {
        {{"--play"}, false},
        {{}, true},
    };
    for (const Case& c : cases) {
        FakeTools tools;
        tools.add("dpkg", "exit 1\n"); // nothing is installed
        tools.add("id", "echo 0\n");
        tools.add("apt-get", "echo \"apt-get $*\" >>\"$CALLS\"\n");
        auto r = tools.run(e2e::source("scripts/install-deps.sh"), c.args, tools.bin());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        EXPECT_TRUE(has(r.err, "Installing ")) << r.err;
        const std::string calls = test_support::read_text(tools.log());
        for (const char* p :
             {"cmake", "ninja-build", "g++", "libpng-dev", "libjpeg-dev", "libsdl2-dev"})
            EXPECT_TRUE(has(calls, std::string(" ") + p)) << p << "\n" << calls;
        for (const char* p : {"libgtest-dev", "libbenchmark-dev", "netpbm", "xvfb", "xdotool"})
            EXPECT_EQ(has(calls, std::string(" ") + p), c.test_tools) << p << "\n" << calls;
    }
}

TEST(FirstStartScripts, NothingMissingIsSilent) {
    FakeTools tools;
    tools.add("dpkg", "exit 0\n");
    tools.add("apt-get", "echo \"apt-get $*\" >>\"$CALLS\"\n");
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--play"}, {}}) {
        auto r = tools.run(e2e::source("scripts/install-deps.sh"), args, tools.bin());
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_EQ(r.out + r.err, "");
    }
    EXPECT_FALSE(std::filesystem::exists(tools.log()));
}

// A stand-in cmake: configuring writes the tree's build.ninja and cache;
// building prints ninja's lines, progress the first time and "no work to
// do" after.  The web preset's tree is build-web/, every other build/.
const char* const fake_cmake =
    "echo \"cmake $*\" >>\"$CALLS\"\n"
    "tree=build\n"
    "case \" $* \" in *' web '*) tree=build-web;; esac\n"
    "case \"$1\" in\n"
    "  --build)\n"
    "    if [ -f $tree/built ]; then echo 'ninja: no work to do.'; exit 0; fi\n"
    "    if [ -f $tree/fail ]; then echo 'x.cpp:1: error: oops'; exit 1; fi\n"
    "    echo '[1/1] Linking CXX executable tessellon'; touch $tree/built ;;\n"
    "  *)\n"
    "    mkdir -p $tree; touch $tree/build.ninja\n"
    "    for a in \"$@\"; do case \"$a\" in -DBUILD_TESTING=*)\n"
    "      echo \"BUILD_TESTING:BOOL=${a#-DBUILD_TESTING=}\" >$tree/CMakeCache.txt;; esac; done "
    ";;\n"
    "esac\n";

// "Built in 3.4 s.": the first build's closing line.
bool tells_its_time(const std::string& text) {
    return std::regex_search(text, std::regex("\nBuilt in [0-9]+\\.[0-9] s\\.\n$"));
}

} // namespace

TEST(FirstStartScripts, FirstBuildSaysWhatAndHowLongLaterBuildsAreSilent) {
    struct Case {
        std::vector<std::string> args;
        const char* announced; // the first line
        const char* configure; // the configuring call
        const char* build;     // the building call
        const char* tree;
    } cases[] = {
        {{"--play"},
         "Building tessellon, tessforge and tesspic in build/ …\n",
         "cmake --preset release -DBUILD_TESTING=OFF\n",
         "cmake --build --preset release -- tessellon tessforge tesspic\n",
         "build"},
        {{"--web"},
         "Building the browser page (index.html, tess.js, tess.wasm, tess.data) in build-web/ …\n",
         "cmake --preset web\n",
         "cmake --build --preset web -- tess\n",
         "build-web"},
        {{},
         "Building tessellon, tessforge, tesspic and the tests in build/ …\n",
         "cmake --preset release -DBUILD_TESTING=ON\n",
         "cmake --build --preset release --\n",
         "build"},
        {{"tessellon", "tess_icons"},
         "Building tessellon tess_icons in build/ …\n",
         "cmake --preset release -DBUILD_TESTING=ON\n",
         "cmake --build --preset release -- tessellon tess_icons\n",
         "build"},
    };
    for (const Case& c : cases) {
        FakeTools tools;
        tools.add("cmake", fake_cmake);
        e2e::TempDir tree;
        const std::string script = copy_build_script(tree);

        auto first = tools.run(script, c.args, tree.path());
        ASSERT_EQ(first.exit_code, 0) << first.err;
        EXPECT_EQ(first.err.rfind(c.announced, 0), 0u) << first.err;
        EXPECT_TRUE(tells_its_time(first.err)) << first.err;
        EXPECT_FALSE(has(first.err, "minutes")) << first.err;
        EXPECT_TRUE(has(first.out, "[1/1] Linking")) << first.out;
        const std::string calls = test_support::read_text(tools.log());
        EXPECT_TRUE(has(calls, c.configure)) << calls;
        EXPECT_TRUE(has(calls, c.build)) << calls;
        EXPECT_TRUE(std::filesystem::exists(tree.file(std::string(c.tree) + "/built")));

        auto later = tools.run(script, c.args, tree.path());
        EXPECT_EQ(later.exit_code, 0) << later.err;
        EXPECT_EQ(later.out + later.err, "");
    }
}

TEST(FirstStartScripts, TestsAfterPlayingAreTurnedOnSilentlyAndFailuresShow) {
    FakeTools tools;
    tools.add("cmake", fake_cmake);
    e2e::TempDir tree;
    const std::string script = copy_build_script(tree);
    ASSERT_EQ(tools.run(script, {"--play"}, tree.path()).exit_code, 0);

    // ./test.sh after ./run.sh turns the tests on in the same tree, still
    // without a word.
    auto tests = tools.run(script, {}, tree.path());
    EXPECT_EQ(tests.exit_code, 0) << tests.err;
    EXPECT_EQ(tests.out + tests.err, "");
    const std::string calls = test_support::read_text(tools.log());
    EXPECT_TRUE(has(calls, "-DBUILD_TESTING=ON")) << calls;

    // A failing later build still shows the compiler's message and fails.
    std::filesystem::remove(tree.file("build/built"));
    test_support::write_text(tree.file("build/fail"), "");
    auto failed = tools.run(script, {"--play"}, tree.path());
    EXPECT_NE(failed.exit_code, 0);
    EXPECT_TRUE(has(failed.out, "error: oops")) << failed.out;
}

TEST(FirstStartScripts, RunBuildsThePlayingSetAndStartsTheProgramAsked) {
    // run.sh in a tree whose scripts, programs and web server are stand-ins.
    struct Case {
        std::vector<std::string> args;
        const char* build;   // how build.sh is asked
        const char* started; // what runs last
    } cases[] = {
        {{}, "scripts/build.sh --play\n", "build/tessellon \n"},
        {{"maker", "--scale", "3"}, "scripts/build.sh --play\n", "build/tessforge --scale 3\n"},
        {{"--adapter", "cga"}, "scripts/build.sh --play\n", "build/tessellon --adapter cga\n"},
        {{"web"}, "scripts/build.sh --web\n", "python3 -m http.server 8000 --bind 127.0.0.1\n"},
    };
    for (const Case& c : cases) {
        FakeTools tools;
        tools.add("python3", "echo \"python3 $*\" >>\"$CALLS\"\n");
        e2e::TempDir tree;
        std::filesystem::create_directories(tree.file("scripts"));
        std::filesystem::create_directories(tree.file("build-web/web"));
        std::filesystem::copy_file(e2e::source("run.sh"), tree.file("run.sh"));
        for (const char* name : {"scripts/install-deps.sh", "scripts/build.sh", "build/tessellon",
                                 "build/tessforge"}) {
            test_support::write_text(tree.file(name), std::string("#!/bin/sh\necho \"") + name +
                                                          " $*\" >>\"$CALLS\"\n");
            ::chmod(tree.file(name).c_str(), 0755);
        }
        auto r = tools.run(tree.file("run.sh"), c.args, tree.path());
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::string calls = test_support::read_text(tools.log());
        EXPECT_EQ(calls.find("scripts/build.sh"), calls.find(c.build)) << calls;
        EXPECT_FALSE(has(calls, "scripts/install-deps.sh \n")) << "no test tools\n" << calls;
        EXPECT_TRUE(calls.size() >= std::string(c.started).size() &&
                    calls.compare(calls.size() - std::string(c.started).size(), std::string::npos,
                                  c.started) == 0)
            << calls;
    }
}
