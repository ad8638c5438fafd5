#include "listcolumn.h"
#include "listsettings.h"
#include "portfoliocolumns.h"
#include "profile.h"

#include <QTemporaryDir>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

const QString kSection = u"Settings\\Stock View"_s;

// A settings file of a build with the nine portfolio columns.
void WriteOldWidths(CProfile& profile) {
    for (int i = 0; i < 9; ++i)
        profile.WriteProfileInt(kSection, u"Column %1"_s.arg(i + 1), 61 + i);
}

// The portfolio's columns with one inserted after "Change".
std::vector<CListColumn> WithYield() {
    std::vector<CListColumn> out(kPortfolioColumns.begin(), kPortfolioColumns.end());
    CListColumn yield{.title = u"Yield", .defaultWidth = 50};
    yield.gainLoss = true;
    yield.widthKey = u"Yield";
    out.insert(out.begin() + 6, yield);
    return out;
}

} // namespace

class TestColumnWidthKeys : public QObject {
    Q_OBJECT
private slots:
    void oldFileReadsAsBefore() {
        QTemporaryDir dir;
        CProfile profile(dir.filePath(u"s.ini"_s));
        WriteOldWidths(profile);
        CListSettings s(profile, kSection);
        QCOMPARE(s.LoadWidths(kPortfolioColumns, std::vector<int>(9, 1)),
                 (std::vector<int>{61, 62, 63, 64, 65, 66, 67, 68, 69}));
    }

    void insertedColumnKeepsTheOthersWidths() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"s.ini"_s);
        const std::vector<CListColumn> columns = WithYield();
        {
            CProfile profile(ini);
            WriteOldWidths(profile);
            CListSettings s(profile, kSection);
            std::vector<int> widths = s.LoadWidths(columns, std::vector<int>(10, 50));
            // "Curr Value" (Column 7) keeps its width one place further on; the new one its default.
            QCOMPARE(widths, (std::vector<int>{61, 62, 63, 64, 65, 66, 50, 67, 68, 69}));
            widths[6] = 44;
            widths[7] = 77;
            s.SaveWidths(columns, widths);
        }
        // An older build reads the nine by place and finds its own columns' widths.
        CProfile profile(ini);
        CListSettings old(profile, kSection);
        QCOMPARE(old.LoadWidths(std::vector<int>(9, 1)),
                 (std::vector<int>{61, 62, 63, 64, 65, 66, 77, 68, 69}));
        QCOMPARE(profile.GetProfileInt(kSection, u"Yield"_s, 0), 44);
        QCOMPARE(profile.GetProfileInt(kSection, u"Column 10"_s, -1), -1);
    }

    // The row painter's coloured columns and icon column move with the table.
    void paintingRulesFollowTheTable() {
        QCOMPARE(ChangeIconColumn(kPortfolioColumns), 5);
        QCOMPARE(GainLossColumns(kPortfolioColumns), (1u << 5) | (1u << 7));
        const std::vector<CListColumn> columns = WithYield();
        QCOMPARE(ChangeIconColumn(columns), 5);
        QCOMPARE(GainLossColumns(columns), (1u << 5) | (1u << 6) | (1u << 8));
    }
};

QTEST_GUILESS_MAIN(TestColumnWidthKeys)
#include "test_columnwidthkeys.moc"
