// varkon-audio-capture: the audio-capture companion of the Varkon Korvu Wired program.
#include <cstdio>
#include <string>

#include "companion/companion_options.h"
#include "companion/companion_run.h"

int main(int argc, char** argv) {
  using namespace varkon::companion;
  CompanionOptions options;
  std::string error;
  if (!ParseCompanionOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "varkon-audio-capture: %s\n\n%s", error.c_str(), CompanionUsage().c_str());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(CompanionUsage().c_str(), stdout);
    return kExitOk;
  }
  return RunCompanion(options);
}
