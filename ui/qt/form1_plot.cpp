// The way from the main window to the flight's plot window.
#include "form1.h"

namespace korvella {

void Form1::ShowPlot() {}

}  // namespace korvella
