// Command line of varkon-audio-capture.
#pragma once

#include <string>

namespace varkon::companion {

// Exit codes, also listed by --help.
enum ExitCode : int {
  kExitOk = 0,         // the program closed the link, a signal, --help, or already running
  kExitUsage = 1,      // unknown option or missing value
  kExitFolder = 2,     // the runtime folder or the lock file cannot be used
  kExitNoProgram = 3,  // nobody listens on the audio socket
  kExitInput = 4,      // the input file cannot be read, or the analyser cannot be set up
  kExitProtocol = 5,   // the program sent something that is not a valid frame
};

struct CompanionOptions {
  std::string folder;  // empty: the program's runtime folder
  std::string input;   // a sound file to read instead of capturing
  bool help = false;
};

// False with `error` set on a bad command line.
bool ParseCompanionOptions(int argc, char** argv, CompanionOptions& options, std::string& error);
std::string CompanionUsage();

}  // namespace varkon::companion
