/*
 * Decides whether deciphered bytes are a real document, going from raw bytes to structure:
 * encoding and characters, then the XML parse, then rules the parser does not enforce. The first
 * failure ends the check and gives the reason. DecryptDocument runs this after decryption and
 * reports a failure in the same result type, so a caller has one result to test whichever stage
 * refused the document.
 */
#include "promotion/PromoDocument.h"

#include <fmt/format.h>

#include <cstdint>
#include <pugixml.hpp>
#include <set>

namespace promo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Tab, line feed and carriage return are the only control characters allowed below 0x20, so a zero
// byte is refused too.
bool IsXmlChar(char32_t c) {
  return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0x10FFFF);
}

// The byte offset of the first sequence that is not UTF-8 (RFC 3629: no overlong forms, no surrogates,
// nothing above U+10FFFF) or not an XML character; nothing when the whole text is fine.
std::optional<std::string> TextError(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<uint8_t>(text[at]);
    std::size_t length = 0;
    char32_t c = 0;
    // The lead byte gives the length and the first bits of the character. 0xC0 and 0xC1 could only
    // begin overlong forms, and 0xF5 upwards only values above U+10FFFF, so they fall through to
    // the error, as does a stray continuation byte.
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
    } else {
      return "not UTF-8 at byte " + std::to_string(at);
    }
    // Must come before the loop, which reads up to text[at + length - 1]. The subtraction cannot
    // wrap, since `at` is below the size.
    if (text.size() - at < length) return "not UTF-8 at byte " + std::to_string(at) + " (cut short)";
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<uint8_t>(text[at + i]);
      if ((next & 0xC0) != 0x80) return "not UTF-8 at byte " + std::to_string(at);
      // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
      c = (c << 6) | (next & 0x3F);
    }
    // E0 80 80 would decode to 0, which fits in one byte, so it is refused. Two-byte forms need no
    // test because their lead starts at 0xC2. F4 90 80 80 gives 0x110000 and fails the upper
    // limit.
    const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
    if (overlong || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return "not UTF-8 at byte " + std::to_string(at);
    if (!IsXmlChar(c)) return fmt::format("not XML text (character U+{:04X} at byte {})", static_cast<uint32_t>(c), at);
    at += length;
  }
  return std::nullopt;
}

// pugixml is lenient where XML is not: it takes several root elements, text beside the root and repeated
// attributes without a word. These are checked here.
std::optional<std::string> StructureError(pugi::xml_document& doc) {
  int roots = 0;
  // True until a node has been seen. The parse options drop comments and text that is only white
  // space, so a line break around the root is not taken for stray text.
  bool first = true;
  for (const pugi::xml_node node : doc.children()) {
    switch (node.type()) {
      case pugi::node_element:
        ++roots;
        break;
      case pugi::node_pcdata:
      case pugi::node_cdata:
        return std::string("text outside the root element");
      case pugi::node_declaration:
        if (!first) return std::string("an XML declaration that is not at the start");
        break;
      case pugi::node_doctype:
        if (roots) return std::string("a document type after the root element");
        break;
      default:
        break;
    }
    first = false;
  }
  if (roots == 0) return std::string("no root element");
  if (roots > 1) return std::string("more than one root element");

  struct Walker : pugi::xml_tree_walker {
    std::optional<std::string> error;
    bool for_each(pugi::xml_node& node) override {
      // A new set for each element, as a name may recur in another element. Its views point into
      // `doc`, which outlives the walk.
      std::set<std::string_view> names;
      for (const pugi::xml_attribute a : node.attributes())
        if (!names.insert(a.name()).second) {
          error = std::string("the attribute ") + a.name() + " twice in <" + node.name() + ">";
          // Returning false stops the traversal, so the first repeated attribute is the one
          // reported.
          return false;
        }
      return true;
    }
  } walker;
  doc.traverse(walker);
  return walker.error;
}

}  // namespace

std::string_view WithoutByteOrderMark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

std::optional<std::string> PlainTextError(std::string_view text) {
  // The mark is cut off first, so byte offsets in the reasons count from the character after it.
  text = WithoutByteOrderMark(text);
  if (auto error = TextError(text)) return error;
  pugi::xml_document doc;
  // A fragment parse keeps what stands beside the root, so that StructureError can see it.
  const unsigned options = pugi::parse_default | pugi::parse_fragment | pugi::parse_declaration | pugi::parse_doctype;
  const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), options, pugi::encoding_utf8);
  if (!parsed)
    return "not well-formed XML: " + std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
  if (auto error = StructureError(doc)) return "not well-formed XML: " + *error;
  return std::nullopt;
}

DecryptResult DecryptDocument(std::string_view document, std::string_view passPhrase) {
  return DecryptDocument(document, KeyFromPassPhrase(passPhrase));
}

DecryptResult DecryptDocument(std::string_view document, const KeyForSalt& keyFor) {
  DecryptResult result = Decrypt(document, keyFor);
  if (!result.plain) return result;
  // A text that fails is replaced by the reason, so the caller does not receive the rejected plain
  // text.
  if (auto error = PlainTextError(*result.plain))
    return {std::nullopt, "the plain text is " + *error + " (a wrong pass phrase or a damaged document)"};
  // The difference in length is 3 with a mark and 0 without, so erase removes either the mark or
  // nothing.
  result.plain->erase(0, result.plain->size() - WithoutByteOrderMark(*result.plain).size());
  return result;
}

}  // namespace promo
