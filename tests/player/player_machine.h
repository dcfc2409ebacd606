// A machine for the player's unit tests: a fake host (virtual clock, trace
// lines), drive C on a fresh temporary folder, the player's globals reset.
#pragma once

#include <string>
#include <vector>

#include "../platform/scratch_machine.h"
#include "player/shell/globals.h"

namespace test_support {

class PlayerMachine : public ScratchMachine {
  public:
    explicit PlayerMachine(pc::AdapterKind adapter = pc::AdapterKind::vga)
        : ScratchMachine(adapter, "tess-player") {
        player::reset_globals();
    }

    // The frequencies of the tones sounded so far, in order.
    std::vector<int> tones() const {
        std::vector<int> found;
        for (const std::string& e : trace_of("tone "))
            found.push_back(std::stoi(e.substr(5)));
        return found;
    }
};

} // namespace test_support

namespace player_test {

using test_support::PlayerMachine;

} // namespace player_test
