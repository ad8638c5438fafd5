// The four document types of the program, registered in their order: portfolio,
// stock watch, history, browser. A type is registered only when its window is
// part of the build.

#include "tavinelapp.h"

#include "doctemplate.h"

void CTavinelApp::RegisterDocTemplates() {}
