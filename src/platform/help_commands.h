// Commands of the help viewer and the context numbers of the windows that
// offer help. Each context number N is the anchor "context-N" of the help file.
#pragma once

#include <cstdint>

namespace lumbra::platform {

namespace HelpCommand {
inline constexpr int Context = 1;        // show the topic of a context number
inline constexpr int Quit = 2;           // close the help viewer
inline constexpr int Contents = 3;       // show the contents
inline constexpr int HelpOnHelp = 4;     // show how to use the help viewer
inline constexpr int PartialKey = 0x105; // open the search
} // namespace HelpCommand

namespace HelpContext {
inline constexpr uint32_t MainWindow = 100;
inline constexpr uint32_t Open = 110;
inline constexpr uint32_t Project = 120;
inline constexpr uint32_t Format = 200;
inline constexpr uint32_t View = 210;
inline constexpr uint32_t PageLayout = 300;
inline constexpr uint32_t PrintSetup = 310;
inline constexpr uint32_t Print = 320;
inline constexpr uint32_t SelectProc = 330;
inline constexpr uint32_t Fonts = 400;
inline constexpr uint32_t Colors = 410;
inline constexpr uint32_t Dialect = 500;
inline constexpr uint32_t FileExt = 510;
inline constexpr uint32_t Debug = 600;
inline constexpr uint32_t CommandLine = 700;
} // namespace HelpContext

} // namespace lumbra::platform
