#pragma once
// The engine's log. Lines go to every registered sink; with no sink they go nowhere.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Info, Warning, Error };

namespace Log {
using Sink = std::function<void(LogLevel, std::string_view)>;

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(LogLevel level, std::string_view text);

int AddSink(Sink sink);  // returns an id for RemoveSink
void RemoveSink(int id);
void RemoveAllSinks();
}  // namespace Log

}  // namespace engine
