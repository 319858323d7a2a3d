#pragma once
// A promotion link names a picture and a package: "PICTURE" + link key + "PACKAGE", for example
// "promotion/icon_megaramps#iconcom.stuntdrive.megaramps" with the icon key "#icon". The picture is a
// picture name from content/textures/ or an http(s) location.
#include <string>
#include <string_view>

namespace PromotionLinks {

// The package identifier after the key; "" when the key is missing or the identifier is not a strict one.
std::string PackageOf(std::string_view link, std::string_view key);
// The picture before the key; "" when the key is missing.
std::string PictureOf(std::string_view link, std::string_view key);

// Letters, digits, '_' and '.', segments starting with a letter, at most 255 characters.
bool IsStrictPackage(std::string_view package);
// http:// or https://, then only the characters an address needs (no spaces, quotes, angle brackets or
// controls), at most 2048 characters.
bool IsStrictLocation(std::string_view location);

// Whether the app is installed here: a desktop entry "PACKAGE.desktop" in $XDG_DATA_HOME/applications
// or in an applications folder of $XDG_DATA_DIRS.
bool IsInstalled(const std::string& package);

// The store page that a press on the app's picture opens: the links file's store address and the
// identifier; "" unless it is a market or https address.
std::string StorePage(const std::string& package);

}  // namespace PromotionLinks

namespace PromotionLinks {
// A picture name from content/textures/: letters, digits, '_', '-', '.', '/' between parts, no "..".
bool IsPictureName(std::string_view name);
}  // namespace PromotionLinks
