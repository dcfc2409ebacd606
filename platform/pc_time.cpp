// Speaker and clock services as pc.h gives them to programs.
#include "platform/clock/clock.h"
#include "platform/pc.h"
#include "platform/speaker/speaker.h"

namespace pc {

void sound(unsigned hz) {
    machine().speaker().sound(hz);
}
void nosound() {
    machine().speaker().nosound();
}
void delay(unsigned ms) {
    machine().clock().delay_ms(ms);
}
TimeOfDay dos_get_time() {
    return machine().clock().time_of_day();
}

} // namespace pc
