/*
 * Turns an open netpbm stream into 8-bit RGB, three bytes a pixel. read_netpbm takes the magic,
 * lets one of two header readers fill a Layout, checks that Layout before allocating from it, and
 * hands it to RasterReader, which decodes row by row. They share one Input, so a step must leave
 * the stream exactly where the next begins; for a raw picture that is the first raster byte. A
 * failure returns false with a text in the error string, and the caller's image is filled only
 * after the whole raster has decoded.
 */
#include "tools/tesspic/netpbm_input.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tools/tesspic/file_kinds.h"

namespace tesspic {
namespace {

// Takes an int so that EOF can be passed, for which it is false. Negative char values are fine
// here too, which isspace would not allow.
bool blank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

bool digit(int c) {
    return c >= '0' && c <= '9';
}

// Header words and values longer than this are no netpbm header.
constexpr std::size_t longest_header_text = 256;
constexpr int most_pam_header_lines = 256;
// Keeps the sum in Input::number from overflowing: the largest value formed before the test is
// 4294967295 * 10 + 9, which 64 bits hold easily.
constexpr unsigned long long largest_number = 0xFFFFFFFFull;

// Reads with one character of lookahead: skip_blanks and number go one character too far and push
// it back, which is as much as ungetc guarantees. The stream is not closed here and stays the
// caller's.
class Input {
  public:
    explicit Input(std::FILE* file) : file_(file) {}

    int get() { return std::getc(file_); }
    void unget(int c) {
        // EOF is no character to push back; the end-of-file mark stays set, and damaged() relies
        // on it later.
        if (c != EOF)
            std::ungetc(c, file_);
    }
    bool read(unsigned char* to, std::size_t count) {
        return std::fread(to, 1, count, file_) == count;
    }
    bool ended() const { return std::feof(file_) != 0; }

    // Skips blanks and comments, which run from '#' to the end of the line.
    void skip_blanks() {
        for (int c = get();; c = get()) {
            if (c == '#') {
                while (c != EOF && c != '\n' && c != '\r')
                    c = get();
                if (c == EOF)
                    return;
            } else if (!blank(c)) {
                unget(c);
                return;
            }
        }
    }

    // A decimal number after blanks and comments.
    bool number(unsigned long long& value) {
        skip_blanks();
        int c = get();
        if (!digit(c)) {
            unget(c);
            return false;
        }
        value = 0;
        for (; digit(c); c = get()) {
            value = value * 10 + unsigned(c - '0');
            // Tested after each digit, so an endless run of digits is given up early, with the
            // rest unread.
            if (value > largest_number)
                return false;
        }
        // The character after the number goes back; in a raw header it is the blank that
        // read_pnm_header has yet to check and take.
        unget(c);
        return true;
    }

    // Characters up to a blank (or, with `to_line_end`, up to the line's
    // end), which is taken too; false when there are too many.  `ended_line`
    // tells whether the line (or the file) ended there.
    bool text(std::string& out, bool to_line_end, bool& ended_line) {
        out.clear();
        int c = get();
        // A '\r' counts as a blank, so in "ENDHDR\r\n" the word ends there with ended_line false,
        // and the value read next is empty.
        for (; c != EOF && c != '\n' && (to_line_end || !blank(c)); c = get()) {
            if (out.size() == longest_header_text)
                return false;
            out += char(c);
        }
        ended_line = c == EOF || c == '\n';
        return true;
    }

  private:
    std::FILE* file_;
};

enum class Raster { plain_bits, plain_numbers, raw_bits, raw_samples };

struct Layout {
    const char* name = "PPM";
    Raster raster = Raster::raw_samples;
    // A PBM header states no maxval, so the 1 set here stays and passes the range check in
    // read_netpbm.
    unsigned long long width = 0, height = 0, maxval = 1;
    unsigned long long depth = 1; // samples a pixel
    int colour_samples = 1;       // 1 grey, 3 RGB; any after them (alpha) are dropped
};

bool read_pnm_header(Input& in, char kind, Layout& layout, std::string& error) {
    const bool bits = kind == '1' || kind == '4';
    layout.name = bits ? "PBM" : (kind == '2' || kind == '5') ? "PGM" : "PPM";
    // '1' and '4' are taken first, so the test up to '3' leaves P2 and P3 to it, and P5 and P6 to
    // the last case.
    layout.raster = kind == '1'   ? Raster::plain_bits
                    : kind == '4' ? Raster::raw_bits
                    : kind <= '3' ? Raster::plain_numbers
                                  : Raster::raw_samples;
    layout.depth = layout.colour_samples = (kind == '3' || kind == '6') ? 3 : 1;
    const bool ok =
        in.number(layout.width) && in.number(layout.height) && (bits || in.number(layout.maxval));
    // One blank ends the header of a raw picture; its raster follows at once.
    if (!ok || (kind >= '4' && !blank(in.get()))) {
        error = std::string("damaged ") + layout.name + " header";
        return false;
    }
    return true;
}

bool pam_number(const std::string& value, unsigned long long& out) {
    // strtoull would accept leading blanks and a sign, and turn "-1" into a huge number, so the
    // first character must be a digit.
    if (value.empty() || !digit(value[0]))
        return false;
    char* end = nullptr;
    out = std::strtoull(value.c_str(), &end, 10);
    while (blank(*end))
        ++end;
    // The whole text must have been used up. A number too long for strtoull comes back as its
    // largest value and fails the second test.
    return *end == 0 && out <= largest_number;
}

std::string trimmed(const std::string& text) {
    std::size_t first = 0, last = text.size();
    while (first < last && blank(text[first]))
        ++first;
    while (last > first && blank(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

// The tuple type's samples: its depth and how many of them are colour.
bool pam_tuple_type(const std::string& type, unsigned long long depth, Layout& layout,
                    std::string& error) {
    static const struct {
        const char* name;
        unsigned long long depth;
        int colour;
    } types[] = {{"BLACKANDWHITE", 1, 1},       {"GRAYSCALE", 1, 1},       {"RGB", 3, 3},
                 {"BLACKANDWHITE_ALPHA", 2, 1}, {"GRAYSCALE_ALPHA", 2, 1}, {"RGB_ALPHA", 4, 3}};
    if (type.empty() && depth >= 1 && depth <= 4) {
        // No tuple type: grey or RGB by the depth, with alpha after.
        layout.colour_samples = depth >= 3 ? 3 : 1;
        return true;
    }
    // A named type must come with its own depth, so success in this function means a depth of 1 to
    // 4, which the four-sample arrays in RasterReader depend on.
    for (const auto& t : types)
        if (type == t.name) {
            if (depth != t.depth) {
                error = "damaged PAM header (tuple type " + type + " with depth " +
                        std::to_string(depth) + ")";
                return false;
            }
            layout.colour_samples = t.colour;
            return true;
        }
    error = "PAM tuple type '" + type + "' (depth " + std::to_string(depth) +
            ") is not a picture tesspic reads";
    return false;
}

bool read_pam_header(Input& in, Layout& layout, std::string& error) {
    layout.name = "PAM";
    layout.raster = Raster::raw_samples;
    const std::string damaged = "damaged PAM header";
    bool width = false, height = false, depth = false, maxval = false;
    std::string tuple_type;
    for (int line = 0;; ++line) {
        in.skip_blanks();
        std::string word, value;
        bool ended_line = false;
        // The word is empty when the file ends before ENDHDR. Blank and comment lines are skipped
        // beforehand and do not count towards the line limit, but ENDHDR does.
        if (line == most_pam_header_lines || !in.text(word, false, ended_line) || word.empty() ||
            (!ended_line && !in.text(value, true, ended_line))) {
            error = damaged;
            return false;
        }
        value = trimmed(value);
        if (word == "ENDHDR") {
            // The raster starts after this line.
            if (!value.empty()) {
                error = damaged;
                return false;
            }
            break;
        }
        // Fields may come in any order, and a repeated one replaces the earlier value. TUPLTYPE
        // lines are instead joined with a space between them.
        bool ok = true;
        if (word == "WIDTH")
            ok = width = pam_number(value, layout.width);
        else if (word == "HEIGHT")
            ok = height = pam_number(value, layout.height);
        else if (word == "DEPTH")
            ok = depth = pam_number(value, layout.depth);
        else if (word == "MAXVAL")
            ok = maxval = pam_number(value, layout.maxval);
        else if (word == "TUPLTYPE")
            tuple_type += (tuple_type.empty() ? "" : " ") + value;
        else
            ok = false;
        if (!ok) {
            error = damaged + " (" + word + ")";
            return false;
        }
    }
    // The flags are needed because Layout's defaults for depth and maxval would otherwise pass for
    // values the header gave.
    if (!(width && height && depth && maxval)) {
        error = damaged + " (it lacks WIDTH, HEIGHT, DEPTH or MAXVAL)";
        return false;
    }
    return pam_tuple_type(tuple_type, layout.depth, layout, error);
}

// The 8-bit value of every sample up to the maxval.
std::vector<std::uint8_t> sample_scale(unsigned long long maxval) {
    std::vector<std::uint8_t> scale(maxval + 1);
    // Adding half the maxval rounds to the nearest value: with maxval 31, sample 16 gives (4080 +
    // 15) / 31 = 132, where plain division would give 131. A maxval of 0 must have been refused
    // before this.
    for (unsigned long long v = 0; v <= maxval; ++v)
        scale[v] = std::uint8_t((v * 255 + maxval / 2) / maxval);
    return scale;
}

// Samples must already be checked against the maxval, since they index a table of maxval + 1
// entries. Those after the colour samples are ignored, which is how alpha is dropped.
void put_pixel(std::uint8_t* to, const unsigned* samples, int colour_samples,
               const std::vector<std::uint8_t>& scale) {
    if (colour_samples == 1) {
        to[0] = to[1] = to[2] = scale[samples[0]];
        return;
    }
    to[0] = scale[samples[0]];
    to[1] = scale[samples[1]];
    to[2] = scale[samples[2]];
}

// Keeps references to its arguments, so they must outlive it. The image must already have its full
// size, and the maxval its checked range, because the constructor builds the scale table from it.
class RasterReader {
  public:
    RasterReader(Input& in, const Layout& layout, RgbImage& image, std::string& error)
        : in_(in), layout_(layout), image_(image), error_(error),
          scale_(layout.raster == Raster::plain_numbers || layout.raster == Raster::raw_samples
                     ? sample_scale(layout.maxval)
                     : std::vector<std::uint8_t>{}) {}

    bool read() {
        const std::size_t width = std::size_t(layout_.width);
        for (std::size_t y = 0; y < std::size_t(layout_.height); ++y) {
            std::uint8_t* row = image_.rgb.data() + y * width * 3;
            bool ok = false;
            switch (layout_.raster) {
            case Raster::plain_bits:
                ok = plain_bits_row(row);
                break;
            case Raster::plain_numbers:
                ok = plain_numbers_row(row);
                break;
            case Raster::raw_bits:
                ok = raw_bits_row(row);
                break;
            case Raster::raw_samples:
                ok = raw_samples_row(row);
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }

  private:
    bool truncated() {
        error_ =
            std::string("truncated ") + layout_.name + " (its data ends before the picture does)";
        return false;
    }
    bool above_maxval() {
        error_ = std::string("damaged ") + layout_.name + " (a sample above its maxval " +
                 std::to_string(layout_.maxval) + ")";
        return false;
    }
    bool damaged() {
        // The end mark is set only once a read has run into the end, so a stray letter as the very
        // last byte is still reported as damage, not truncation.
        if (in_.ended())
            return truncated();
        error_ = std::string("damaged ") + layout_.name + " (a sample that is not a number)";
        return false;
    }

    // A PBM's 1 bits are black.
    static void put_bit(std::uint8_t* to, bool ink) { to[0] = to[1] = to[2] = ink ? 0 : 255; }

    bool plain_bits_row(std::uint8_t* row) {
        for (std::size_t x = 0; x < layout_.width; ++x) {
            // Takes one character a pixel, because plain bits may stand without blanks between
            // them; number() would read "0110" as a single value.
            in_.skip_blanks();
            const int c = in_.get();
            if (c != '0' && c != '1') {
                in_.unget(c);
                return damaged();
            }
            put_bit(row + x * 3, c == '1');
        }
        return true;
    }

    bool plain_numbers_row(std::uint8_t* row) {
        unsigned samples[4];
        for (std::size_t x = 0; x < layout_.width; ++x) {
            for (unsigned long long s = 0; s < layout_.depth; ++s) {
                unsigned long long value = 0;
                if (!in_.number(value))
                    return damaged();
                if (value > layout_.maxval)
                    return above_maxval();
                samples[s] = unsigned(value);
            }
            put_pixel(row + x * 3, samples, layout_.colour_samples, scale_);
        }
        return true;
    }

    bool raw_bits_row(std::uint8_t* row) {
        // Rows start on a whole byte with the leftmost pixel in the highest bit. A width of 10
        // takes 2 bytes; pixel 9 is byte 1 shifted right by 6, and the last 6 bits are padding.
        bytes_.resize((std::size_t(layout_.width) + 7) / 8);
        if (!in_.read(bytes_.data(), bytes_.size()))
            return truncated();
        for (std::size_t x = 0; x < layout_.width; ++x)
            put_bit(row + x * 3, (bytes_[x / 8] >> (7 - x % 8)) & 1);
        return true;
    }

    bool raw_samples_row(std::uint8_t* row) {
        const std::size_t sample_bytes = layout_.maxval > 255 ? 2 : 1;
        const std::size_t per_pixel = std::size_t(layout_.depth);
        bytes_.resize(std::size_t(layout_.width) * per_pixel * sample_bytes);
        if (!in_.read(bytes_.data(), bytes_.size()))
            return truncated();
        unsigned samples[4];
        const std::uint8_t* in = bytes_.data();
        for (std::size_t x = 0; x < layout_.width; ++x) {
            for (std::size_t s = 0; s < per_pixel; ++s, in += sample_bytes) {
                // Two-byte samples have the high byte first: with maxval 1000, the bytes 0x01 0xF4
                // give 500, which the table scales to 128. Alpha is checked against the maxval as
                // well.
                samples[s] = sample_bytes == 2 ? unsigned(in[0]) << 8 | in[1] : in[0];
                if (samples[s] > layout_.maxval)
                    return above_maxval();
            }
            put_pixel(row + x * 3, samples, layout_.colour_samples, scale_);
        }
        return true;
    }

    Input& in_;
    const Layout& layout_;
    RgbImage& image_;
    std::string& error_;
    const std::vector<std::uint8_t> scale_;
    // One row of raw bytes, kept between rows so that its memory is reused.
    std::vector<std::uint8_t> bytes_;
};

} // namespace

bool is_netpbm(const unsigned char* magic, std::size_t size) {
    return size >= 3 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7' && blank(magic[2]);
}

bool read_netpbm(std::FILE* file, RgbImage& image, std::string& error) {
    // Emptied first, so that a failed read does not leave an earlier picture behind.
    image = RgbImage{};
    Input in(file);
    unsigned char magic[3] = {};
    if (!in.read(magic, 3) || !is_netpbm(magic, 3)) {
        error = "not a netpbm picture";
        return false;
    }
    const char kind = char(magic[1]);
    Layout layout;
    if (kind == '7' ? !read_pam_header(in, layout, error)
                    : !read_pnm_header(in, kind, layout, error))
        return false;
    if (layout.width == 0 || layout.height == 0) {
        error = empty_picture_text(layout.width, layout.height);
        return false;
    }
    if (layout.maxval == 0 || layout.maxval > 65535) {
        error = std::string("damaged ") + layout.name + " header (maxval " +
                std::to_string(layout.maxval) + "; 1 to 65535 are read)";
        return false;
    }
    // Must come before the narrowing to int and the allocation below, as a header can claim sides
    // of up to 4294967295.
    if (!picture_size_allowed(static_cast<long long>(layout.width),
                              static_cast<long long>(layout.height), error))
        return false;
    RgbImage read;
    read.width = int(layout.width);
    read.height = int(layout.height);
    read.rgb.resize(std::size_t(layout.width) * std::size_t(layout.height) * 3);
    if (!RasterReader(in, layout, read, error).read())
        return false;
    image = std::move(read);
    return true;
}

} // namespace tesspic
