#include "companion/companion_options.h"

#include <string_view>

namespace varkon::companion {

bool ParseCompanionOptions(int argc, char** argv, CompanionOptions& options, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--folder" || arg == "--input") {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') {
        error = std::string(arg) + " needs a value";
        return false;
      }
      (arg == "--folder" ? options.folder : options.input) = argv[++i];
    } else {
      error = "unknown option " + std::string(arg);
      return false;
    }
  }
  return true;
}

std::string CompanionUsage() {
  return "Usage: varkon-audio-capture [--folder DIR] [--input FILE]\n"
         "\n"
         "Captures what the computer plays (the monitor of the default output, through\n"
         "PulseAudio or PipeWire) and sends spectrum frames to the Varkon Korvu Wired\n"
         "program over DIR/audio.sock once the program asks for them. It never records a\n"
         "microphone. One instance runs per folder (DIR/audio-capture.lock).\n"
         "\n"
         "  --folder DIR   runtime folder of the program (default:\n"
         "                 $XDG_RUNTIME_DIR/varkon-korvu-wired)\n"
         "  --input FILE   read a sound file at its own pace instead of capturing\n"
         "  --help         show this text\n"
         "\n"
         "VARKON_DEBUG=1 prints diagnostics to stderr.\n"
         "\n"
         "Exit status:\n"
         "  0  the program closed the link, SIGTERM/SIGINT, --help, or another instance runs\n"
         "  1  bad command line\n"
         "  2  the folder or the lock file cannot be used\n"
         "  3  the program's audio socket did not answer\n"
         "  4  the input file cannot be read, or the analyser cannot be set up\n"
         "  5  the program sent an invalid frame\n";
}

}  // namespace varkon::companion
