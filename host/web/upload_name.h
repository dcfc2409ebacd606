// The name a file uploaded to drive C: gets: an upper-case 8.3 name the
// programs list as it is, that no file of the folder shows already, so an
// upload never replaces a file nor changes the name another file shows.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace host {

// The suffixes tried when the plain name is taken: ~1 to ~999999, the base
// cut shorter to make room, as DOS short names do.
constexpr unsigned last_upload_number = 999999;

// `wanted` is the uploaded file's own name (UTF-8, any text); `shown` the
// DOS names the folder's files show.  Characters DOS refuses are dropped,
// base and extension cut to 8 and 3; an empty base becomes UPLOAD, and a
// device name (CON, NUL, ...) is never given.  Nothing when every name is
// taken.
std::optional<std::string> upload_name(std::string_view wanted,
                                       const std::unordered_set<std::string>& shown);

// The same for a folder holding these host names.
std::optional<std::string> upload_name_in(std::string_view wanted,
                                          const std::vector<std::string>& host_names);

} // namespace host
