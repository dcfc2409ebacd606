// The DOS kernel's state for one machine.
#include "platform/dos/dos.h"

namespace pc {

struct Dos::State {
};

Dos::Dos(const MachineConfig& config, Host& host) : state_(std::make_unique<State>()) {
    (void)config;
    (void)host;
}

Dos::~Dos() = default;

} // namespace pc
