#pragma once
// Where new portfolio and stock watch files go, and the file of a portfolio that
// has no path yet: the user's documents folder + "/Tavinel". Tests redirect it with
// QStandardPaths::setTestModeEnabled.

#include <QString>

// The folder's path, made when it does not exist yet (an empty text when it
// cannot be made).
QString TavinelDataFolder();
