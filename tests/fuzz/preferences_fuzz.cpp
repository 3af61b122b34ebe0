// The preferences file as a user's disk may hold it, read by the store and then by the settings,
// which parse the JSON texts stored under some keys once more.
#include "FuzzSupport.h"
#include "models/PreferencesStore.h"
#include "models/SettingsState.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

using namespace pennoxa;

namespace {

QString filePath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzz::silenceLog();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv); // lives as long as the process
    static QTemporaryDir folder(QStringLiteral("/dev/shm/pennoxa-fuzz-XXXXXX"));
    filePath = (folder.isValid() ? folder.path() : QDir::tempPath()) + QStringLiteral("/preferences.json");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(filePath);
        fuzz::require(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "the scratch file opens");
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    std::shared_ptr<PreferencesStore> store = PreferencesStore::open(filePath);
    if (store) {
        SettingsState settings([store](QString&) { return store; });
        settings.loadSettings();
    }
    store.reset();
    QCoreApplication::sendPostedEvents();
    // A rejected file is kept aside; the next run must find the same empty folder.
    QFile::remove(filePath + QStringLiteral(".bak"));
    QFile::remove(filePath);
    return 0;
}
