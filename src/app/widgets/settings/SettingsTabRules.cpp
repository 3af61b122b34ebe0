/*
 * Small rules for the settings tabs: how a folder is shown relative to the home folder, how the
 * blur slider's positions map to sigmas and percentage labels, and how a web link is opened.
 */
#include "widgets/settings/SettingsTabRules.h"

#include "platform/Log.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cmath>

namespace pennoxa {

namespace {

constexpr std::array<double, 5> blurSigmas { 5.0, 10.0, 15.0, 20.0, 25.0 };

QString resolved(const QString& path)
{
    // canonicalFilePath is empty for a path that does not exist; the path is then kept as given.
    const QString target = QFileInfo(path).canonicalFilePath();
    return target.isEmpty() ? path : target;
}

} // namespace

QString displayPath(const QString& path)
{
    const QByteArray homeVariable = qgetenv("HOME");
    if (homeVariable.isEmpty()) {
        return path;
    }
    const QString resolvedPath = resolved(path);
    QString home = resolved(QString::fromLocal8Bit(homeVariable));
    // A HOME such as "/home/me/" is trimmed, so the prefix test below adds exactly one slash.
    if (home.endsWith(QLatin1Char('/'))) {
        home.chop(1);
    }
    if (resolvedPath == home) {
        return QStringLiteral("~");
    }
    // With HOME /home/me, "/home/me/pics" gives "~/pics", while "/home/meow" fails the test
    // because of the slash and comes back unchanged. The tail is taken from the resolved path, so
    // a link into home shows its target.
    if (!home.isEmpty() && resolvedPath.startsWith(home + QLatin1Char('/'))) {
        return QStringLiteral("~") + resolvedPath.mid(home.size());
    }
    return path;
}

int blurIntensityPosition(double sigma)
{
    for (int position = 0; position < static_cast<int>(blurSigmas.size()); ++position) {
        // For example, 10.5 gives position 1. A sigma of 12 is 2 away from 10 and 3 away from 15,
        // matches none, and falls to position 2.
        if (std::abs(blurSigmas[position] - sigma) < 1.0) {
            return position;
        }
    }
    return 2;
}

double blurSigmaAt(int position)
{
    // Positions out of range are clamped: -1 gives 5.0 and 7 gives 25.0.
    return blurSigmas[static_cast<size_t>(std::clamp(position, 0, static_cast<int>(blurSigmas.size()) - 1))];
}

QString blurIntensityLabel(int position)
{
    return QStringLiteral("%1%").arg((position + 1) * 20);
}

void launchUrl(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    // Only web pages: this is never a way to run or open local things.
    if (!url.isValid() || (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        logFailure(QStringLiteral("Failed to launch URL: "), QStringLiteral("not a web address: ") + address);
        return;
    }
    if (!QDesktopServices::openUrl(url)) {
        logFailure(QStringLiteral("Failed to launch URL: "), QStringLiteral("no handler for ") + address);
    }
}

} // namespace pennoxa
