// A fresh folder under the system's temporary folder for one test, fixture,
// benchmark or fuzz run, removed with everything in it when the object goes:
//
//     test_support::TempFolder folder("tess-save");   // /tmp/tess-save-XXXXXX
//     test_support::write_text(folder.path() / "A.PIC", "x");
//     run_program({"--drive", "C=" + folder.str()});
//     EXPECT_EQ(test_support::read_text(folder.file("A.PIC")), "x");
//
// Tests that take permissions away inside it need not give them back: the
// owner's rights are restored on every folder before the removal.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace test_support {

class TempFolder {
  public:
    explicit TempFolder(std::string_view prefix = "tess-test") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder " + pattern);
        path_ = pattern;
    }
    ~TempFolder() { remove(); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    // The host path of `name` inside the folder.
    std::string file(std::string_view name) const { return (path_ / name).string(); }

  private:
    void remove() noexcept {
        namespace fs = std::filesystem;
        std::error_code ignored;
        // Read-only or unlistable folders would stop remove_all part way;
        // each folder gets its rights back before the walk goes into it.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        std::error_code walk;
        for (fs::recursive_directory_iterator it(path_, walk), end; !walk && it != end;
             it.increment(walk)) {
            std::error_code status_error;
            if (it->symlink_status(status_error).type() == fs::file_type::directory)
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        }
        fs::remove_all(path_, ignored);
    }

    std::filesystem::path path_;
};

} // namespace test_support
