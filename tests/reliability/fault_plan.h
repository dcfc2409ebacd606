// Faults injected into the DOS layer's own host calls, planned by call
// number: a save is first run clean to count its calls, then once for every
// call with that call failing (or, for a write, storing half its bytes and
// the disk full from then on).
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/dos/posix_calls.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace reliability {

namespace fs = std::filesystem;
using pc::dos::SystemCall;

struct Fault {
    int at = -1;              // the call that fails; -1: none
    int error = EIO;          // its errno
    bool short_write = false; // a write at `at` stores half, every later write: disk full
    bool crash = false;       // the process dies just before call `at` runs
};

constexpr int crash_exit_code = 77;

// Counts every host call and fails the planned one while it is installed.
class FaultInjector {
  public:
    explicit FaultInjector(Fault fault) : fault_(fault) {
        pc::dos::set_fault_hook(
            [this](SystemCall call, std::size_t& count) { return next(call, count); });
    }
    ~FaultInjector() { pc::dos::set_fault_hook({}); }
    FaultInjector(const FaultInjector&) = delete;
    FaultInjector& operator=(const FaultInjector&) = delete;

    const std::vector<SystemCall>& calls() const { return calls_; }
    // The kind of the call that was made to fail; false when none was reached.
    bool fired(SystemCall& kind) const {
        if (fault_.at < 0 || fault_.at >= int(calls_.size()))
            return false;
        kind = calls_[std::size_t(fault_.at)];
        return true;
    }

  private:
    int next(SystemCall call, std::size_t& count) {
        const int index = int(calls_.size());
        calls_.push_back(call);
        if (disk_full_ && call == SystemCall::write)
            return ENOSPC;
        if (index != fault_.at)
            return 0;
        if (fault_.crash)
            ::_exit(crash_exit_code);
        if (fault_.short_write && call == SystemCall::write && count > 1) {
            count /= 2;
            disk_full_ = true;
            return 0;
        }
        return fault_.error;
    }

    Fault fault_;
    std::vector<SystemCall> calls_;
    bool disk_full_ = false;
};

inline const char* call_name(SystemCall call) {
    static const char* const names[] = {"open",  "read",   "write",    "fsync", "rename",
                                        "mkdir", "unlink", "truncate", "close"};
    return names[static_cast<int>(call)];
}

// Every fault worth trying at call `at` of kind `call`.
inline std::vector<Fault> faults_for(int at, SystemCall call) {
    std::vector<Fault> faults = {{at, EIO, false}, {at, EACCES, false}};
    if (call == SystemCall::write || call == SystemCall::open || call == SystemCall::rename)
        faults.push_back({at, ENOSPC, false});
    if (call == SystemCall::write)
        faults.push_back({at, 0, true});
    return faults;
}

inline std::string describe(const Fault& fault, SystemCall call) {
    return std::string("call ") + std::to_string(fault.at) + " (" + call_name(call) + ") " +
           (fault.short_write ? "half written, then disk full"
                              : "fails with errno " + std::to_string(fault.error));
}

// ---- folders and files --------------------------------------------------------------

using Folder = test_support::TempFolder;
using test_support::read_text;
using test_support::write_text;

// The names in a folder, sorted.
inline std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Bytes that differ from their neighbours and from any other test's file.
inline std::string pattern_bytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 17 + (i >> 8)) & 0xFF);
    return bytes;
}

} // namespace reliability
