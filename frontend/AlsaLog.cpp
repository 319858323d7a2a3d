#include "frontend/AlsaLog.h"

#include <alsa/asoundlib.h>
#include <fmt/format.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/Log.h"

namespace frontend {

namespace {
__attribute__((format(printf, 5, 6))) void ToLog(const char* /*file*/, int /*line*/, const char* function, int err,
                                                 const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  std::string line = fmt::format("sound: ALSA {}: {}", function ? function : "?", text);
  if (err != 0) line += fmt::format(" ({})", snd_strerror(err));
  engine::Log::Info(line);
}
}  // namespace

void RouteAlsaErrorsToLog() {
  // SDL opens the same libasound at run time, so its device probing reports here too.
  snd_lib_error_set_handler(ToLog);
}

}  // namespace frontend
