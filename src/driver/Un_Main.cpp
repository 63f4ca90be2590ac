#include "driver/Un_Main.h"

#include "platform/platform.h"

int RunCorvane(int, char**) {
  platform::PrintLine("Corvane");
  platform::FlushOutput();
  return 0;
}
