/*
 * Turns the bytes of a raw or packed screen file into a 16384-byte screen image, and spreads such
 * an image over a Hercules page. decode_screen_picture is the whole path: it decides on the
 * header, cuts the data to size, then copies it or hands it to unpack_screen. The unpacker parses
 * the items and leaves the placing of bytes to LineWriter, which keeps the position between items
 * so that runs can cross lines. The functions share no state, and short input yields zero bytes
 * rather than an error.
 */
#include "picture/screen_formats.h"

#include <algorithm>
#include <cstring>

namespace picture {

bool has_image_header(std::span<const std::uint8_t> file) {
    return !file.empty() && file[0] == image_header_mark;
}

bool is_packed_name(std::string_view name) {
    return name.find(".pak") != std::string_view::npos ||
           name.find(".rlb") != std::string_view::npos;
}

ScreenPalette palette_bytes(std::span<const std::uint8_t> image) {
    ScreenPalette values{};
    // Index i is the register: an image of 8004 bytes supplies registers 0 and 1, while 2 and 3
    // become 0.
    for (std::size_t i = 0; i < values.size(); ++i) {
        const std::size_t at = palette_offsets[i];
        values[i] = at < image.size() ? image[at] : 0;
    }
    return values;
}

ScreenPalette effective_palette(std::span<const std::uint8_t> image,
                                const ScreenPalette& substitute) {
    const ScreenPalette own = palette_bytes(image);
    // One nonzero byte keeps all four: {0, 0, 4, 0} is used as it stands, zeros included.
    const bool any = std::any_of(own.begin(), own.end(), [](std::uint8_t v) { return v != 0; });
    return any ? own : substitute;
}

namespace {

// Where the unpacker writes next: the display-order walk over the 16000 line
// bytes.  A line goes straight into the target; a line that does not fit in
// a short target is built in a scratch line and copied as far as it fits.
class LineWriter {
  public:
    explicit LineWriter(std::span<std::uint8_t> target) : target_(target) { start_line(); }
    ~LineWriter() { finish_line(); }
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    bool done() const { return line_ >= screen_lines; }

    void put(std::uint8_t value) {
        *at_++ = value;
        if (at_ == line_end_)
            next_line();
    }

    void fill(std::uint8_t value, std::size_t count) {
        while (!done()) {
            const auto room = static_cast<std::size_t>(line_end_ - at_);
            // A count equal to the room takes the path below, so a full line is closed at once and
            // at_ does not rest on line_end_; the next pass then writes nothing and returns.
            if (count < room) {
                std::memset(at_, value, count);
                at_ += count;
                return;
            }
            std::memset(at_, value, room);
            count -= room;
            next_line();
        }
    }

    std::size_t written() const {
        return static_cast<std::size_t>(line_) * line_bytes +
               static_cast<std::size_t>(line_bytes - (line_end_ - at_));
    }

  private:
    void next_line() {
        finish_line();
        ++line_;
        start_line();
    }

    void start_line() {
        line_at_ = line_offset(line_);
        std::uint8_t* start = scratch_;
        if (!done() && line_at_ + line_bytes <= target_.size())
            start = target_.data() + line_at_;
        at_ = start;
        line_end_ = start + line_bytes;
    }

    void finish_line() {
        const std::uint8_t* start = line_end_ - line_bytes;
        if (start != scratch_ || done() || line_at_ >= target_.size())
            return;
        const auto n = std::min(static_cast<std::size_t>(at_ - start), target_.size() - line_at_);
        std::memcpy(target_.data() + line_at_, scratch_, n);
    }

    std::span<std::uint8_t> target_;
    int line_ = 0;
    std::size_t line_at_ = 0;
    std::uint8_t* at_ = nullptr;
    std::uint8_t* line_end_ = nullptr;
    std::uint8_t scratch_[line_bytes] = {};
};

} // namespace

std::size_t unpack_screen(std::span<const std::uint8_t> source, std::span<std::uint8_t> target) {
    LineWriter out{target};
    if (source.size() >= 3) {
        const std::uint8_t short_marker = source[1];
        const std::uint8_t long_marker = source[2];
        std::size_t at = 3;
        const std::size_t end = source.size();
        while (!out.done() && at < end) {
            const std::uint8_t b = source[at];
            // A count byte of 0 gives 4 bytes, 255 gives 259. A byte equal to a marker can be
            // stored only as the value of a run.
            if (b == short_marker) {
                if (end - at < 3)
                    break; // the stream ends inside the item
                out.fill(source[at + 2], static_cast<std::size_t>(source[at + 1]) + 4);
                at += 3;
            } else if (b == long_marker) {
                if (end - at < 4)
                    break;
                // Low byte first: 0x2C, 0x01 is a run of 300.
                std::size_t n = static_cast<std::size_t>(source[at + 1]) |
                                static_cast<std::size_t>(source[at + 2]) << 8;
                if (n == 0)
                    n = 65536;
                out.fill(source[at + 3], n);
                at += 4;
            } else {
                out.put(b);
                at += 1;
            }
        }
    }
    // Taken before the zero fill, which brings the count to 16000 for every stream.
    const std::size_t supplied = out.written();
    out.fill(0, visible_bytes); // an early end leaves the rest colour 0
    return supplied;
}

void convert_for_hercules(std::span<const std::uint8_t> image, std::span<std::uint8_t> page) {
    const std::size_t page_bytes = std::min(page.size(), hercules_page_size);
    if (page_bytes == 0)
        return;
    std::memset(page.data(), 0, page_bytes);
    auto copy_line = [&](int image_line, int display_line) {
        const std::size_t from = line_offset(image_line);
        const std::size_t to = hercules_line_offset(display_line) + 5;
        if (from >= image.size() || to >= page_bytes)
            return;
        const std::size_t n =
            std::min({static_cast<std::size_t>(line_bytes), image.size() - from, page_bytes - to});
        std::memcpy(page.data() + to, image.data() + from, n);
    };
    int d = 0;
    for (int i = 0; i < screen_lines; ++i) {
        copy_line(i, d);
        ++d;
        // 200 image lines spread over 347 display lines: repeat a line
        // whenever the display has fallen behind the image.
        if (200 * d < 348 * i) {
            copy_line(i, d);
            ++d;
        }
    }
}

void decode_screen_picture(std::span<const std::uint8_t> file, bool packed, HeaderRule rule,
                           std::size_t data_limit, ScreenPicture& picture) {
    picture = ScreenPicture{};
    picture.header =
        rule == HeaderRule::always || (rule == HeaderRule::first_byte && has_image_header(file));
    std::span<const std::uint8_t> data = file;
    if (picture.header) {
        data = data.subspan(std::min(data.size(), image_header_size));
    }
    // The limit counts from behind the header, and the cap at the image size keeps the copy below
    // inside picture.image.
    data = data.first(std::min({data.size(), data_limit, screen_image_size}));
    picture.data_bytes = data.size();
    if (packed) {
        picture.stream_bytes = unpack_screen(data, picture.image);
    } else {
        if (!data.empty())
            std::memcpy(picture.image.data(), data.data(), data.size());
        picture.palette = palette_bytes(picture.image);
    }
}

} // namespace picture
