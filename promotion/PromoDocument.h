#pragma once
// The plain text of a promotion document: one XML document in UTF-8, optionally behind a UTF-8
// byte-order mark. The cipher format carries no integrity check, so about one wrong pass phrase in 256
// passes the padding check; this check on the text is what refuses the garbage such a pass phrase
// gives. The promotion tool and the reader of the documents both read through it.
#include <optional>
#include <string>
#include <string_view>

#include "promotion/PromoCipher.h"

namespace promo {

// `text` without a leading UTF-8 byte-order mark.
std::string_view WithoutByteOrderMark(std::string_view text);

// Why `text` is not a promotion document's plain text, or nothing when it is: it must be UTF-8 of XML
// characters only, and well-formed XML with exactly one root element. A byte-order mark is ignored.
std::optional<std::string> PlainTextError(std::string_view text);

// Decrypt, then the plain-text check. The plain text comes back without a byte-order mark, so a document
// that has one reads like one without.
DecryptResult DecryptDocument(std::string_view document, std::string_view passPhrase);
DecryptResult DecryptDocument(std::string_view document, const KeyForSalt& keyFor);

}  // namespace promo
