#pragma once
// The promoted apps' pictures. A picture in a link is a picture name of the game's content, shown as
// it is, or an http(s) location: that one is downloaded once, checked (a PNG or JPEG within the size
// limit) and kept in the data folder's pictures/promo/, which the front end shows as "data/promo/...".
#include <string>
#include <string_view>

namespace PromoPictures {

// The picture name to show for a link's picture part; "" while a network picture is not kept yet, or
// when the text is neither a picture name nor a web location.
std::string Shown(const std::string& picture);
// Whether the picture part is a location to download (and not kept yet).
bool NeedsDownload(const std::string& picture);
// Checks and keeps a downloaded picture; the reason when it is refused.
std::string Keep(const std::string& location, std::string_view bytes);

bool IsPngOrJpeg(std::string_view bytes);

}  // namespace PromoPictures
