// tess_probe: a small DOS-style program for the end-to-end tests of the
// platform.  It opens graphics, draws a fixed picture on the right half of
// the screen and then acts on keys, writing one line of text for each event
// (the headless trace shows them as "text ..."):
//
//   0          return from the program (exit 0)     1-9  terminate with that code
//   b          beep 1800 Hz through sound()/delay    B    440 Hz through timer 2 and port 61h
//   m          look for a mouse driver; reset and show the pointer
//   h          take over the keyboard interrupt; count the loop turns that see
//              Right's make code until Esc; give it back
//   c          read keys through DOS direct console input until Esc
//   t          text mode 3 with two lines on it        T    write the time of day
//   z          delay without ever polling input
//
// With the mouse on, every change of position or buttons is written as
// "mouse BUTTONS X Y" in the driver's coordinates.
#include <cstdio>
#include <string>

#include "host/run/run.h"
#include "platform/graphics/graphics.h"
#include "platform/pc.h"

namespace {

bool mouse_on = false;
int last_buttons = -1, last_x = -1, last_y = -1;
volatile std::uint16_t last_scan_code = 0;

void say(const std::string& line) {
    pc::text_write_line(line);
}

void draw_picture() {
    bgi::cleardevice();
    bgi::setcolor(1);
    bgi::rectangle(200, 20, 239, 59);
    bgi::setcolor(2);
    bgi::line(200, 100, 299, 100);
    bgi::setcolor(3);
    bgi::rectangle(250, 20, 299, 79);
}

void beep_by_ports() {
    const unsigned divisor = 1193182 / 440;
    pc::outp(0x43, 0xB6);
    pc::outp(0x42, static_cast<std::uint8_t>(divisor & 0xFF));
    pc::outp(0x42, static_cast<std::uint8_t>(divisor >> 8));
    pc::outp(0x61, static_cast<std::uint8_t>(pc::inp(0x61) | 3));
    pc::delay(200);
    pc::outp(0x61, static_cast<std::uint8_t>(pc::inp(0x61) & ~3));
}

void start_mouse() {
    const pc::FarPointer vector = pc::get_interrupt_vector(0x33);
    if (vector.is_null() || pc::read_far_byte(vector) == 0xCF) {
        say("mouse none");
        return;
    }
    const int status = pc::mouse_reset();
    say("mouse on " + std::to_string(status));
    if (status == 0)
        return;
    pc::mouse_show();
    mouse_on = true;
}

void keyboard_hook() {
    last_scan_code = pc::inp(0x60);
    const std::uint8_t control = pc::inp(0x61);
    pc::outp(0x61, static_cast<std::uint8_t>(control | 0x80));
    pc::outp(0x61, control);
    pc::outp(0x20, 0x20);
}

void count_moves() {
    last_scan_code = 0;
    pc::InterruptHandler previous = pc::set_keyboard_interrupt(keyboard_hook);
    int moves = 0;
    for (;;) {
        pc::idle_poll();
        if (last_scan_code == 0x4D)
            ++moves;
        if (last_scan_code == 0x01)
            break;
    }
    pc::set_keyboard_interrupt(previous);
    int waiting = 0;
    pc::KeyPress key;
    while (pc::bios_read_key(key))
        ++waiting;
    say("moves " + std::to_string(moves) + " waiting " + std::to_string(waiting));
}

void console_keys() {
    for (;;) {
        std::uint8_t c;
        if (!pc::dos_direct_console_input(c))
            continue;
        say("con " + std::to_string(c));
        if (c == 27)
            return;
    }
}

void show_text_mode() {
    pc::bios_set_video_mode(3);
    say("TEXT MODE");
    say("second line");
}

void say_time() {
    const pc::TimeOfDay t = pc::dos_get_time();
    char text[32];
    std::snprintf(text, sizeof text, "time %02d:%02d:%02d.%02d", t.hour, t.minute, t.second,
                  t.hundredths);
    say(text);
}

// False when the program should end by returning.
bool act_on(const pc::KeyPress& key) {
    say("key " + std::to_string(key.character) + " " + std::to_string(key.scan));
    const char c = static_cast<char>(key.character);
    if (c == '0')
        return false;
    if (c >= '1' && c <= '9')
        pc::terminate(c - '0');
    switch (c) {
    case 'b':
        pc::sound(1800);
        pc::delay(350);
        pc::nosound();
        pc::delay(50);
        break;
    case 'B':
        beep_by_ports();
        break;
    case 'm':
        start_mouse();
        break;
    case 'h':
        count_moves();
        break;
    case 'c':
        console_keys();
        break;
    case 't':
        show_text_mode();
        break;
    case 'T':
        say_time();
        break;
    case 'z':
        for (;;)
            pc::delay(1000);
    default:
        break;
    }
    return true;
}

void poll_mouse() {
    int buttons, x, y;
    pc::mouse_get_state(buttons, x, y);
    if (buttons == last_buttons && x == last_x && y == last_y)
        return;
    last_buttons = buttons;
    last_x = x;
    last_y = y;
    say("mouse " + std::to_string(buttons) + " " + std::to_string(x) + " " + std::to_string(y));
}

void probe() {
    for (auto d : {bgi::BuiltinDriver::cga, bgi::BuiltinDriver::att, bgi::BuiltinDriver::egavga,
                   bgi::BuiltinDriver::herc})
        bgi::registerbgidriver(d);
    int driver = bgi::DETECT, mode = 0;
    bgi::initgraph(&driver, &mode, "");
    if (bgi::graphresult() != bgi::grOk) {
        say("no graphics");
        pc::bios_wait_key();
        pc::terminate(9);
    }
    // Then the four-colour mode (two colours on Hercules), as the player does.
    bgi::closegraph();
    if (driver == bgi::HERCMONO) {
        mode = bgi::HERCMONOHI;
    } else {
        driver = bgi::CGA;
        mode = bgi::CGAC1;
    }
    bgi::initgraph(&driver, &mode, "");
    draw_picture();
    for (;;) {
        pc::KeyPress key;
        if (pc::bios_read_key(key) && !act_on(key))
            return;
        if (mouse_on)
            poll_mouse();
    }
}

} // namespace

int main(int argc, char** argv) {
    return host::run_program(argc, argv, host::ProgramInfo{"tess_probe", "Probe", probe});
}
