// The workspace: the windows open at exit are recorded in the recent file list
// (older entries do not survive) and reopened at the next start.

#include "appfixture.h"

using namespace Qt::StringLiterals;

namespace {
const QString kRecent = u"Recent File List"_s;
QStringList RecentEntries(CProfile& profile) {
    QStringList out;
    for (int i = 1; i <= 40; ++i) {
        const QString v = profile.GetProfileString(kRecent, u"File%1"_s.arg(i));
        if (v.isEmpty())
            break;
        out.append(v);
    }
    return out;
}
} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT

private slots:
    void noWindowsLeaveNoEntries();
};

void TestWorkspace::noWindowsLeaveNoEntries() {
    CAppFixture fx;
    for (int i = 1; i <= 3; ++i)
        fx.Profile().WriteProfileString(kRecent, u"File%1"_s.arg(i), fx.DataFile(u"old%1.tvp"_s.arg(i)));
    fx.Profile().WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Save Workspace"_s, 0);
    fx.Start();
    QCOMPARE(fx.App().GetRecentFileList().GetCount(), 3);
    fx.Stop();
    QCOMPARE(RecentEntries(fx.Profile()), QStringList());
}

QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
