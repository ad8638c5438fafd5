#pragma once
// A demo portfolio and a demo stock watch for a first run, made in the data folder
// and put into the workspace so that the program opens them. Nothing is made when
// a workspace exists already or a demo file is there: the user's files are never
// touched.

#include <QDateTime>
#include <QString>
#include <QStringList>

class CProfile;

namespace DemoData {

inline const QString kPortfolioFile = QStringLiteral("Demo Portfolio.tvp");
inline const QString kWatchFile = QStringLiteral("Demo Watch.tvpw");

// Writes the two files into folder; false when one of them could not be written. The purchases
// are at the prices of the simulated market that a gateway without --seed gives, and the quotes
// those it gives at now.
bool WriteDemoFiles(const QString& folder, QStringList* paths = nullptr,
                    const QDateTime& now = QDateTime::currentDateTime());

// For a first run: the demo files in the data folder and the workspace naming them,
// when the settings hold no workspace yet and no demo file exists. Returns the
// paths made (empty when nothing was made).
QStringList MakeForFirstRun(CProfile& profile);

} // namespace DemoData
