// libFuzzer entry for the runner's script parser: any text is read whole or refused at one line with a
// message, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  app::ScriptError error;
  const auto commands = app::ParseScript(in, &error);
  if (!commands && (error.message.empty() || error.line < 1)) std::abort();
  return 0;
}
