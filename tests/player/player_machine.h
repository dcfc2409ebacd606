// A machine for the player's unit tests: a fake host (virtual clock, trace
// lines), drive C on a fresh temporary folder, the player's globals reset.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../platform/fake_host.h"
#include "platform/machine.h"
#include "player/shell/globals.h"

namespace player_test {

class PlayerMachine {
  public:
    explicit PlayerMachine(pc::AdapterKind adapter = pc::AdapterKind::vga) {
        char pattern[] = "/tmp/tess-player-XXXXXX";
        folder_ = ::mkdtemp(pattern);
        pc::MachineConfig config;
        config.adapter = adapter;
        config.mouse = pc::MouseSetup::none;
        config.drives.push_back(pc::DriveMount{'C', folder_, false});
        machine_ = std::make_unique<pc::Machine>(config, host_);
        pc::install_machine(machine_.get());
        player::reset_globals();
    }
    ~PlayerMachine() {
        pc::install_machine(nullptr);
        machine_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    PlayerMachine(const PlayerMachine&) = delete;
    PlayerMachine& operator=(const PlayerMachine&) = delete;

    // The frequencies of the tones sounded so far, in order.
    std::vector<int> tones() const {
        std::vector<int> found;
        for (const std::string& e : host_.events)
            if (e.rfind("tone ", 0) == 0)
                found.push_back(std::stoi(e.substr(5)));
        return found;
    }
    const std::string& folder() const { return folder_; }

  private:
    pc::FakeHost host_;
    std::string folder_;
    std::unique_ptr<pc::Machine> machine_;
};

} // namespace player_test
