/*
 * Converts a promotion document between its plain and enciphered form from the command line. The
 * argc overload only gathers the words and the environment variable; the other one does the work
 * on what it is given, so it can run without a real process environment. It sorts the words, gets
 * the pass phrase, reads the input, converts it in memory and writes the output last. Each failed
 * step prints its reason and returns at once.
 */
#include "promotion/PromoTool.h"

#include <openssl/crypto.h>

#include <cstdlib>
#include <iostream>

#include "platform/Files.h"
#include "promotion/PromoCipher.h"
#include "promotion/PromoDocument.h"

namespace {
constexpr std::size_t kMaxDocumentBytes = 16u << 20;
constexpr std::size_t kMaxPassPhraseBytes = 4096;

constexpr const char* kUsage =
    "usage: stuntdrive promo encrypt IN OUT [--passphrase-file F]\n"
    "       stuntdrive promo decrypt IN OUT [--passphrase-file F]\n"
    "The pass phrase is read from F, else from the environment variable STUNTDRIVE_PROMO_PASSPHRASE.\n";

int Usage(std::ostream& err) {
  err << kUsage;
  return 2;
}

// Wipes the pass phrase when the tool is done with it.
struct Secret {
  std::string text;
  // OPENSSL_cleanse is not optimised away, as a plain memset on a dying buffer may be.
  ~Secret() { OPENSSL_cleanse(text.data(), text.size()); }
};

bool ReadPassPhrase(const std::optional<std::string>& file, const std::optional<std::string>& env, Secret& secret,
                    std::ostream& err) {
  // A given file decides alone: when it cannot be read or is empty, the environment is not tried
  // instead.
  if (file) {
    auto read = engine::Files::ReadAll(*file, kMaxPassPhraseBytes);
    if (!read) {
      err << "cannot read the pass phrase file " << *file << ": " << read.error() << "\n";
      return false;
    }
    secret.text = std::move(*read);
    // First the line feed, then the carriage return, so both Unix and Windows line ends go:
    // "key\r\n" becomes "key". Of "key\n\n" one line feed stays and is part of the pass phrase.
    if (!secret.text.empty() && secret.text.back() == '\n') secret.text.pop_back();
    if (!secret.text.empty() && secret.text.back() == '\r') secret.text.pop_back();
    // Tested after the stripping, so a file with just a line break counts as empty.
    if (secret.text.empty()) {
      err << "the pass phrase file " << *file << " is empty\n";
      return false;
    }
    return true;
  }
  if (!env || env->empty()) {
    err << "no pass phrase: set " << kPromoPassPhraseVariable << " or give --passphrase-file F\n";
    return false;
  }
  secret.text = *env;
  return true;
}
}  // namespace

int RunPromoTool(const std::vector<std::string>& args, const std::optional<std::string>& envPassPhrase,
                 std::ostream& out, std::ostream& err) {
  if (args.size() == 1 && (args[0] == "--help" || args[0] == "help")) {
    out << kUsage;
    return 0;
  }
  std::vector<std::string> words;
  std::optional<std::string> passFile;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--passphrase-file") {
      // A second file, or the option as the last word with no value after it, is wrong usage.
      if (passFile || i + 1 == args.size()) return Usage(err);
      // Steps over the value, so that it is not counted among the words below.
      passFile = args[++i];
    } else if (args[i].starts_with("--passphrase")) {
      // e.g. --passphrase=..., which would put the secret in the process list: refuse without echoing it.
      err << "the pass phrase is not taken from the command line; use " << kPromoPassPhraseVariable
          << " or --passphrase-file F\n";
      return 2;
    } else {
      words.push_back(args[i]);
    }
  }
  // The verb, IN and OUT; the option may stand before, between or after them.
  if (words.size() != 3 || (words[0] != "encrypt" && words[0] != "decrypt")) return Usage(err);
  const bool encrypt = words[0] == "encrypt";
  const std::string& in = words[1];
  const std::string& outFile = words[2];

  // The destructor runs on each return below, so a failed run wipes the text too.
  Secret pass;
  if (!ReadPassPhrase(passFile, envPassPhrase, pass, err)) return 1;
  auto input = engine::Files::ReadAll(in, kMaxDocumentBytes);
  if (!input) {
    err << "cannot read " << in << ": " << input.error() << "\n";
    return 1;
  }

  std::string result;
  if (encrypt) {
    // A document the game could not read is refused before it is made.
    if (auto failure = promo::PlainTextError(*input)) {
      err << in << " cannot be a promotion document: it is " << *failure << "\n";
      return 1;
    }
    auto document = promo::Encrypt(*input, pass.text);
    if (!document) {
      err << "cannot encrypt: the system's random source failed\n";
      return 1;
    }
    result = std::move(*document);
  } else {
    auto decrypted = promo::DecryptDocument(*input, pass.text);
    if (!decrypted.plain) {
      err << in << " is not a readable promotion document: " << decrypted.error << "\n";
      return 1;
    }
    result = std::move(*decrypted.plain);
  }
  // Reached only with a complete result: an earlier failure leaves OUT untouched.
  if (auto written = engine::Files::WriteAtomically(outFile, result); !written) {
    err << "cannot write " << outFile << ": " << written.error() << "\n";
    return 1;
  }
  out << (encrypt ? "encrypted " : "decrypted ") << in << " to " << outFile << " (" << result.size() << " bytes)\n";
  return 0;
}

int RunPromoTool(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  std::optional<std::string> env;
  // Unset stays empty optional and set-but-empty becomes ""; ReadPassPhrase refuses both.
  if (const char* value = std::getenv(kPromoPassPhraseVariable)) env = value;
  return RunPromoTool(args, env, std::cout, std::cerr);
}
