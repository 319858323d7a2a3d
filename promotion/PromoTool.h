#pragma once
// `stuntdrive promo encrypt IN OUT` and `stuntdrive promo decrypt IN OUT`: the enciphered promotion
// documents (promotion/PromoCipher.h) to and from their plain XML. Both refuse a plain text that is not
// UTF-8 XML (promotion/PromoDocument.h); decrypt writes it without a byte-order mark.
//
// The pass phrase comes from the environment variable STUNTDRIVE_PROMO_PASSPHRASE, or from a file given
// with `--passphrase-file F` (which wins; one trailing line break is dropped). It is never taken from
// the command line, where other users' process lists would show it, and never printed.
// Exit 0, or the reason on standard error and 1; wrong usage prints the usage and exits 2.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

inline constexpr const char* kPromoPassPhraseVariable = "STUNTDRIVE_PROMO_PASSPHRASE";

// argv[0] is the word "promo": call it as RunPromoTool(argc - 1, argv + 1) from main's arguments.
int RunPromoTool(int argc, char** argv);
// The same with the words after "promo", the environment variable's value and the output streams given.
int RunPromoTool(const std::vector<std::string>& args, const std::optional<std::string>& envPassPhrase,
                 std::ostream& out, std::ostream& err);
