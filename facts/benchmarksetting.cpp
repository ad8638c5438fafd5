#include "benchmarksetting.h"

#include "settingkeys.h"

#include <QFileInfo>
#include <QSettings>

QString BenchmarkKeyPath(const QString& portfolioPath) {
    const QFileInfo info(portfolioPath);
    const QString canonical = info.canonicalFilePath();
    const QString path = canonical.isEmpty() ? info.absoluteFilePath() : canonical;
    return SettingsKeyPath(QString::fromUtf16(Setting::kBenchmark.section), path);
}

QString ReadBenchmark(const QSettings& settings, const QString& portfolioPath) {
    const QString stored = settings.value(BenchmarkKeyPath(portfolioPath)).toString().trimmed();
    return stored.isEmpty() ? DefaultText(Setting::kBenchmark) : stored.toUpper();
}

void WriteBenchmark(QSettings& settings, const QString& portfolioPath, const QString& ticker) {
    const QString t = ticker.trimmed().toUpper();
    if (t.isEmpty() || t == DefaultText(Setting::kBenchmark))
        settings.remove(BenchmarkKeyPath(portfolioPath));
    else
        settings.setValue(BenchmarkKeyPath(portfolioPath), t);
}
