#pragma once
// The web engine is loaded only when the first browser window opens: it lives
// in the module "tavinel_webengine" beside the program. The engine's
// sandbox stays on unless the program runs as root, which the engine does not
// allow with it. The graphics context the engine shares is made then too, so a
// start without a browser window loads no OpenGL driver.

#include "browsercontrol.h"

#include <QString>

#include <functional>

// The sandbox switch for the engine's processes: off only for root.
void SetBrowserSandboxEnvironment();

using BrowserControlFactory = std::function<IBrowserControl*(QWidget* parent, IBrowserEvents* events)>;

// A control for a new browser window, or null with the reason in *error.
IBrowserControl* CreateBrowserControl(QWidget* parent, IBrowserEvents* events, QString* error);
// Tests: controls come from factory instead of the engine (empty: the engine again).
void SetBrowserControlFactory(BrowserControlFactory factory);
// True once the engine module has been loaded into the process.
bool IsBrowserEngineLoaded();
