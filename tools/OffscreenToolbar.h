#pragma once

#include "models/MultiWorkspaceState.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"
#include "widgets/toolbar/FloatingToolbar.h"
#include "widgets/toolbar/ToolbarModelPort.h"
#include "widgets/toolbar/ToolbarPorts.h"
#include "widgets/toolbar/ToolbarSettingsPort.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace pennoxa::tools {

// A toolbar laid out offscreen has no overlay window to focus, hide or close.
class NoWindow : public ToolbarDesktop {
public:
    bool isWindowFocused() const override { return true; }
    void requestFocus(std::function<void()> then) override { then(); }
    void hideApp() override { }
    void hideWindow() override { }
    void destroyWindowAndExit() override { }
};

// Runs pending events and jumps every running animation below root to its end, so what is read
// or rendered is the settled look.
inline void settle(QWidget* root)
{
    for (int round = 0; round < 4; ++round) {
        QCoreApplication::processEvents();
        for (auto* animation : root->findChildren<QAbstractAnimation*>()) {
            if (animation->state() == QAbstractAnimation::Running) {
                animation->setCurrentTime(animation->totalDuration());
            }
        }
    }
    QCoreApplication::processEvents();
}

// Shows host and settles it; false when the platform never exposes it.
inline bool showSettled(QWidget& host)
{
    host.show();
    if (!QTest::qWaitForWindowExposed(&host)) {
        return false;
    }
    settle(&host);
    return true;
}

// Prints "NAME X Y": the centre of widget, or the point at inside it, in host coordinates.
inline void printCentre(
    const QString& name, QWidget* widget, QWidget* host, std::optional<QPoint> at = std::nullopt)
{
    if (widget) {
        const QPoint centre = widget->mapTo(host, at.value_or(widget->rect().center()));
        std::printf("%s %d %d\n", qPrintable(name), centre.x(), centre.y());
    }
}

// Prints the rows of an open popup top to bottom as prefix0, prefix1, ...
template <typename Row = QWidget>
void printRows(const QString& prefix, QWidget* popup, QWidget* host, const QString& objectName = {})
{
    if (!popup) {
        return;
    }
    auto rows = popup->findChildren<Row*>(objectName);
    std::sort(rows.begin(), rows.end(), [](QWidget* a, QWidget* b) { return a->y() < b->y(); });
    for (int i = 0; i < rows.size(); ++i) {
        printCentre(prefix + QString::number(i), rows.at(i), host);
    }
}

// The settings over a preferences file of their own, started from the defaults.
inline SettingsState::StoreProvider freshPreferences(const QString& path)
{
    QFile::remove(path);
    return [path](QString& error) {
        return std::shared_ptr<PreferencesStore>(PreferencesStore::open(path, &error));
    };
}

// The real toolbar over the models pennoxa would load from its own preferences file, in a host
// the size of the overlay.
struct StoredToolbar {
    StoredToolbar(int width, int height)
        : annotations(model)
        , toolbarSettings(settings)
    {
        settings.loadSettings();
        model.initializeDefaults(drawingDefaultsOf(settings));
        host.resize(width, height);
        toolbar = std::make_unique<FloatingToolbar>(annotations, toolbarSettings, desktop, &host);
    }

    // In the order of their use: the toolbar refers to everything above it.
    SettingsState settings;
    MultiWorkspaceState model;
    ToolbarModelPort annotations;
    ToolbarSettingsPort toolbarSettings;
    NoWindow desktop;
    QWidget host;
    std::unique_ptr<FloatingToolbar> toolbar;
};

// The start every layout program shares, once the application exists: reading the same
// preferences file as pennoxa, the toolbar is laid out in a host the size of the overlay (the first
// two arguments), shown and settled. With no toolbar, the exit code says why: 2 for a wrong usage
// (printed), 1 when the platform never shows the host.
struct LayoutStart {
    std::unique_ptr<StoredToolbar> stored;
    int exitCode = 0;
};

inline LayoutStart startLayout(const char* usage, bool moreArguments)
{
    QApplication::setApplicationName(QStringLiteral("pennoxa"));
    QApplication::setOrganizationName(QString());
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() < 3 || (!moreArguments && arguments.size() > 3)) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return { nullptr, 2 };
    }
    auto stored = std::make_unique<StoredToolbar>(arguments.at(1).toInt(), arguments.at(2).toInt());
    if (!showSettled(stored->host)) {
        return { nullptr, 1 };
    }
    return { std::move(stored), 0 };
}

// Writes picture into folder and prints where, and its size; false, with a message, when it cannot.
template <typename Picture>
bool savePicture(const Picture& picture, const QString& folder, const QString& name)
{
    const QString path = QDir(folder).filePath(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(path), picture.width(), picture.height());
    return true;
}

// The start every picture program shares: offscreen unless another platform is asked for, and
// the content file kept in scratch, away from the user's own. Empty when the usage is wrong.
inline std::optional<QString> pictureFolder(const char* program, const QTemporaryDir& scratch)
{
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", program);
        return std::nullopt;
    }
    qputenv("XDG_DATA_HOME", scratch.filePath(QStringLiteral("data")).toUtf8());
    return arguments.at(1);
}

inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

} // namespace pennoxa::tools
