// A file manager that only listens: it owns org.freedesktop.FileManager1 on the session bus and
// appends every ShowItems call ("ShowItems URI... STARTUP_ID") to a file.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QFile>
#include <QStringList>

#include <cstdio>

namespace {

class FileManager1 final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    explicit FileManager1(const QString& path)
        : file_(path)
    {
        if (!file_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        }
    }

public Q_SLOTS:
    void ShowItems(const QStringList& uris, const QString& startupId)
    {
        file_.write(QStringLiteral("ShowItems %1 %2\n").arg(uris.join(QLatin1Char(' ')), startupId).toUtf8());
        file_.flush();
    }

private:
    QFile file_;
};

} // namespace

// fake_file_manager OUTPUT
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: fake_file_manager OUTPUT\n");
        return 2;
    }
    FileManager1 manager(args.at(1));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(
            QStringLiteral("/org/freedesktop/FileManager1"), &manager, QDBusConnection::ExportAllSlots)
        || !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::fprintf(
            stderr, "cannot own org.freedesktop.FileManager1: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return application.exec();
}

#include "fake_file_manager.moc"
