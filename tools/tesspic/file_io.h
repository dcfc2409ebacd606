// Reading the toolkit's inputs no further than a valid file of their kind
// reaches, and writing outputs so that a failed or redirected write never
// touches anything but the output itself.  "-" is standard input or output.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace tesspic {

// At most `limit` bytes of `file`, appended to `bytes`; `more` is set when
// the input goes on past them.  Reads nothing beyond limit + 1 bytes.
bool read_some(std::FILE* file, std::size_t limit, std::vector<unsigned char>& bytes, bool& more);

// At most `limit` bytes of the file at `path`.
bool read_file(const std::string& path, std::size_t limit, std::vector<unsigned char>& bytes,
               bool& more, std::string& error);

// A file the toolkit describes, read as far as the largest valid file of its
// kind (told by the name and the first bytes, see largest_file_of); `more`
// is set when it is longer than that.
bool read_input(const std::string& path, std::vector<unsigned char>& bytes, bool& more,
                std::string& error);
bool read_input(std::FILE* file, const std::string& name, std::vector<unsigned char>& bytes,
                bool& more);

// The file opened for reading and able to seek: standard input is copied
// into an unnamed temporary file first, at most `limit` bytes of it.
// Returns null with `error` set on failure.
std::FILE* open_seekable(const std::string& path, std::size_t limit, std::string& error);
void close_input(std::FILE* file);

// Replaces `path` with `bytes`: written to a new, exclusively created file
// beside it, synced, then renamed over it, so a failed write leaves the old
// file as it was.  A replaced file keeps its permission bits; a link at
// `path` is refused, never followed.
bool write_whole_file(const std::string& path, const std::vector<unsigned char>& bytes,
                      std::string& error);

} // namespace tesspic
