// The PC's services as a DOS program calls them: video BIOS, screen memory,
// I/O ports, interrupt vectors, BIOS keyboard, DOS console, mouse driver
// (int 33h), speaker and clock.  Each call reaches the installed Machine.
// DOS file services are in platform/dos/dos.h, the graphics kernel in
// platform/graphics/graphics.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/machine.h"

namespace pc {

// ---- video BIOS (int 10h) -------------------------------------------------
int bios_get_video_mode();                                   // AH=0Fh
void bios_set_video_mode(int mode);                          // AH=00h; unknown modes are ignored
void bios_set_palette_register(int reg, std::uint8_t value); // AX=1000h, EGA/VGA only
void bios_set_all_palette_registers(const std::uint8_t values[17]); // AX=1002h, 16 + border

// ---- screen memory --------------------------------------------------------
// Direct pointer to the memory at B800h or B000h; `size` receives its length.
// nullptr when the adapter has no memory there.
std::uint8_t* screen_segment(std::uint16_t segment, std::size_t* size = nullptr);
// A byte written at segment:offset.  A000h goes through the map mask
// (select planes with outp(0x3C4, 2); outp(0x3C5, mask)).
void poke(std::uint16_t segment, std::uint16_t offset, std::uint8_t value);
// A block move (REP MOVSB) of `count` bytes to segment:offset.
void poke_block(std::uint16_t segment, std::uint16_t offset, const std::uint8_t* bytes,
                std::size_t count);
std::uint8_t peek(std::uint16_t segment, std::uint16_t offset);

// ---- I/O ports -------------------------------------------------------------
// 20h PIC, 42h/43h timer, 60h keyboard data, 61h speaker/keyboard control,
// 3C4h/3C5h sequencer, 3D9h CGA colour select, 3DAh/3BAh display status.
void outp(std::uint16_t port, std::uint8_t value);
std::uint8_t inp(std::uint16_t port);

// ---- interrupt vectors -----------------------------------------------------
struct FarPointer {
    std::uint16_t segment = 0, offset = 0;
    bool is_null() const { return segment == 0 && offset == 0; }
};
FarPointer get_interrupt_vector(int number);  // int 21h AH=35h
std::uint8_t read_far_byte(FarPointer where); // the byte a vector points at

// The keyboard hardware interrupt (09h).  While a handler is installed every
// byte the keyboard controller sends calls it (during the program's next
// poll); it reads port 60h and acknowledges through 61h and 20h.  Nothing
// reaches the BIOS buffer meanwhile.  Returns the previous handler
// (nullptr = the BIOS's own).
InterruptHandler set_keyboard_interrupt(InterruptHandler handler);

// A program that waits for something only an interrupt changes (a flag its
// keyboard hook writes) calls this once per turn of its loop.
void idle_poll();

// ---- BIOS keyboard (int 16h) and DOS console (int 21h) ---------------------
bool bios_read_key(KeyPress& key);                         // non-blocking: false when nothing waits
KeyPress bios_wait_key();                                  // blocking
bool dos_direct_console_input(std::uint8_t& character);    // AH=06h DL=FFh
std::uint8_t dos_console_input_wait();                     // AH=07h
void dos_flush_type_ahead();                               // AH=0Ch
void dos_print_string(std::string_view dollar_terminated); // AH=09h
// A line written on the text screen (the player's Writeln on the CRT).
void text_write_line(std::string_view line);

// ---- mouse driver (int 33h) --------------------------------------------------
int mouse_reset(int* button_count = nullptr);       // fn 0: 0 = no mouse (0xFFFF when present)
void mouse_show();                                  // fn 1
void mouse_hide();                                  // fn 2
void mouse_get_state(int& buttons, int& x, int& y); // fn 3 (x on 0-639 in 320-pixel modes)
void mouse_set_graphics_cursor(int hot_x, int hot_y, const std::uint16_t masks[32]); // fn 9
void mouse_set_mickey_ratio(int horizontal, int vertical);                           // fn 0Fh

// ---- speaker and clock --------------------------------------------------------
void sound(unsigned hz); // speaker on at a frequency
void nosound();
void delay(unsigned ms);
TimeOfDay dos_get_time(); // AH=2Ch

} // namespace pc
