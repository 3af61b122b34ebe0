/*
 * Holds typed preferences in a QMap and mirrors them to a JSON object file. open and reload read
 * the file through readFile, which fills the map, starts empty when the file is missing, or hands
 * an unparsable file to moveAside. Every setter funnels into set, which schedules one zero-delay
 * flush per event-loop turn, and flush serialises the whole map and replaces the file through
 * QSaveFile. fileUnseen_ links these steps: once a file could be neither read nor moved aside,
 * flush refuses to write until a read succeeds.
 */
#include "models/PreferencesStore.h"

#include "models/Json.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <rapidjson/prettywriter.h>

#include <cmath>

namespace pennoxa {

namespace {

void setError(QString* error, const QString& text)
{
    if (error) {
        *error = text;
    }
}

// The same digits the file holds, so 20.0 reads "20.0" and not "20".
QString doubleText(double value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.Double(value);
    return QString::fromUtf8(buffer.GetString(), static_cast<qsizetype>(buffer.GetSize()));
}

QString stringOf(const rapidjson::Value& value)
{
    return QString::fromUtf8(value.GetString(), static_cast<qsizetype>(value.GetStringLength()));
}

// Values of a type the store does not know (objects, mixed lists, null, huge integers) are skipped.
std::optional<PreferenceValue> valueFromJson(const rapidjson::Value& value)
{
    // Int64 is tested before Double, so 3 stays an integer and only numbers written with a
    // fraction or exponent become doubles.
    if (value.IsBool()) {
        return value.GetBool();
    }
    if (value.IsInt64()) {
        return static_cast<qint64>(value.GetInt64());
    }
    if (value.IsDouble()) {
        return value.GetDouble();
    }
    if (value.IsString()) {
        return stringOf(value);
    }
    // One non-string element rejects the whole list, so the key is dropped rather than loaded in
    // part; an empty array gives an empty list.
    if (value.IsArray()) {
        QStringList list;
        for (const auto& element : value.GetArray()) {
            if (!element.IsString()) {
                return std::nullopt;
            }
            list.append(stringOf(element));
        }
        return list;
    }
    return std::nullopt;
}

using FileWriter = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

void writeString(FileWriter& writer, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    writer.String(utf8.constData(), static_cast<rapidjson::SizeType>(utf8.size()));
}

void writeValue(FileWriter& writer, const PreferenceValue& value)
{
    // The branches cover the five alternatives of PreferenceValue; the final else is the
    // QStringList case, written as a JSON array of strings.
    std::visit(
        [&writer](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                writer.Bool(v);
            } else if constexpr (std::is_same_v<T, qint64>) {
                writer.Int64(v);
            } else if constexpr (std::is_same_v<T, double>) {
                writer.Double(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                writeString(writer, v);
            } else {
                writer.StartArray();
                for (const QString& element : v) {
                    writeString(writer, element);
                }
                writer.EndArray();
            }
        },
        value);
}

} // namespace

// Equal values give equal text, so the result can be used to compare stores; for example true, 7,
// 2.0 and a list of a and b read as "true", "7", "2.0" and "[a, b]".
QString preferenceValueText(const PreferenceValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                return v ? QStringLiteral("true") : QStringLiteral("false");
            } else if constexpr (std::is_same_v<T, qint64>) {
                return QString::number(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return doubleText(v);
            } else if constexpr (std::is_same_v<T, QString>) {
                return v;
            } else {
                return QLatin1Char('[') + v.join(QStringLiteral(", ")) + QLatin1Char(']');
            }
        },
        value);
}

std::unique_ptr<PreferencesStore> PreferencesStore::open(const QString& filePath, QString* error)
{
    // new rather than std::make_unique because the constructor is private; a store whose first
    // read fails is destroyed at once, and with nothing dirty its destructor writes nothing.
    std::unique_ptr<PreferencesStore> store(new PreferencesStore(filePath));
    if (!store->readFile(error)) {
        return nullptr;
    }
    return store;
}

QString PreferencesStore::defaultFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)
        + QStringLiteral("/preferences.json");
}

PreferencesStore::PreferencesStore(QString filePath)
    : filePath_(std::move(filePath))
{
    // Quitting through the event loop must not drop a change made in the last turn.
    if (auto* application = QCoreApplication::instance()) {
        // The destructor's later flush then finds nothing dirty and returns at once.
        connect(application, &QCoreApplication::aboutToQuit, this, [this] {
            QString error;
            if (!flush(&error)) {
                logFailure(QStringLiteral("Error saving preferences: "), error);
            }
        });
    }
}

PreferencesStore::~PreferencesStore()
{
    QString error;
    if (!flush(&error)) {
        logFailure(QStringLiteral("Error saving preferences: "), error);
    }
}

bool PreferencesStore::reload(QString* error)
{
    // With fileUnseen_ set, flush could only fail, so it is skipped; pending changes are then
    // dropped if the re-read succeeds, because readFile replaces the map.
    if (!fileUnseen_ && !flush(error)) {
        return false;
    }
    return readFile(error);
}

bool PreferencesStore::readFile(QString* error)
{
    QFile file(filePath_);
    // A missing file is a fresh start: the map empties and the first flush creates the file.
    if (!file.exists()) {
        values_.clear();
        dirty_ = false;
        fileUnseen_ = false;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        fileUnseen_ = true;
        setError(error, QStringLiteral("cannot read %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    // Bounded even when the file is a device or a pipe that never ends.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (file.error() != QFileDevice::NoError) {
        fileUnseen_ = true;
        setError(error, QStringLiteral("cannot read %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    file.close();
    if (bytes.size() > maxFileSize) {
        return moveAside(QStringLiteral("it is larger than %1 bytes").arg(maxFileSize), error);
    }

    // Filled locally and assigned only after the whole document is read, so a parse failure leaves
    // values_ untouched until moveAside clears it.
    QMap<QString, PreferenceValue> loaded;
    try {
        const rapidjson::Document document = json::parse(bytes);
        if (!document.IsObject()) {
            return moveAside(QStringLiteral("the top level is not a JSON object"), error);
        }
        for (const auto& member : document.GetObject()) {
            if (auto value = valueFromJson(member.value)) {
                // Members that valueFromJson rejects are left out; with a repeated name,
                // QMap::insert keeps the later value.
                loaded.insert(stringOf(member.name), std::move(*value));
            }
        }
    } catch (const JsonError& parseError) {
        return moveAside(QString::fromStdString(parseError.what()), error);
    }
    values_ = std::move(loaded);
    dirty_ = false;
    fileUnseen_ = false;
    return true;
}

bool PreferencesStore::moveAside(const QString& reason, QString* error)
{
    // Picks the first free name: with x.bak and x.bak.1 both present, the file goes to x.bak.2.
    QString target = filePath_ + QStringLiteral(".bak");
    for (int n = 1; QFileInfo::exists(target); ++n) {
        target = filePath_ + QStringLiteral(".bak.") + QString::number(n);
    }
    // On failure the broken file is still in place, so fileUnseen_ makes flush refuse to overwrite
    // it.
    if (!QFile::rename(filePath_, target)) {
        fileUnseen_ = true;
        setError(error,
            QStringLiteral("%1 cannot be parsed (%2) and cannot be moved aside to %3")
                .arg(filePath_, reason, target));
        return false;
    }
    logFailure(QStringLiteral("Error loading preferences: "),
        QStringLiteral("%1 cannot be parsed (%2); kept it as %3 and using the defaults")
            .arg(filePath_, reason, target));
    values_.clear();
    dirty_ = false;
    fileUnseen_ = false;
    return true;
}

QStringList PreferencesStore::keys() const
{
    return values_.keys();
}

std::optional<PreferenceValue> PreferencesStore::value(const QString& key) const
{
    const auto it = values_.constFind(key);
    if (it == values_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

namespace {

// Answers only when the stored alternative is exactly T: an integer 5 read through getDouble gives
// nullopt, not 5.0.
template <typename T> std::optional<T> typed(const std::optional<PreferenceValue>& value)
{
    if (value && std::holds_alternative<T>(*value)) {
        return std::get<T>(*value);
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> PreferencesStore::getBool(const QString& key) const
{
    return typed<bool>(value(key));
}

std::optional<qint64> PreferencesStore::getInt(const QString& key) const
{
    return typed<qint64>(value(key));
}

std::optional<double> PreferencesStore::getDouble(const QString& key) const
{
    return typed<double>(value(key));
}

std::optional<QString> PreferencesStore::getString(const QString& key) const
{
    return typed<QString>(value(key));
}

std::optional<QStringList> PreferencesStore::getStringList(const QString& key) const
{
    return typed<QStringList>(value(key));
}

void PreferencesStore::setBool(const QString& key, bool value)
{
    set(key, value);
}

void PreferencesStore::setInt(const QString& key, qint64 value)
{
    set(key, value);
}

bool PreferencesStore::setDouble(const QString& key, double value)
{
    if (!std::isfinite(value)) {
        return false;
    }
    set(key, value);
    return true;
}

void PreferencesStore::setString(const QString& key, const QString& value)
{
    set(key, value);
}

void PreferencesStore::setStringList(const QString& key, const QStringList& value)
{
    set(key, value);
}

void PreferencesStore::remove(const QString& key)
{
    // Removing an absent key schedules no write.
    if (values_.remove(key) > 0) {
        scheduleWrite();
    }
}

void PreferencesStore::set(const QString& key, PreferenceValue value)
{
    const auto it = values_.constFind(key);
    // Equal means the same alternative and the same content, so storing the current value again
    // costs no write, while an integer 1 replacing a double 1.0 counts as a change.
    if (it != values_.constEnd() && *it == value) {
        return;
    }
    values_.insert(key, std::move(value));
    scheduleWrite();
}

void PreferencesStore::scheduleWrite()
{
    // dirty_ is raised on every change, but only the first change of a turn starts a timer; later
    // ones join the same pending write.
    dirty_ = true;
    if (writeScheduled_) {
        return;
    }
    writeScheduled_ = true;
    // A zero timeout runs the lambda on the next event-loop turn; with this as context it does not
    // run if the store is destroyed first, and the destructor's flush covers that case.
    QTimer::singleShot(0, this, [this] {
        writeScheduled_ = false;
        QString error;
        if (!flush(&error)) {
            logFailure(QStringLiteral("Error saving preferences: "), error);
        }
    });
}

bool PreferencesStore::flush(QString* error)
{
    // With nothing pending the file is not touched, even if it changed on disk.
    if (!dirty_) {
        return true;
    }
    if (fileUnseen_) {
        setError(error, QStringLiteral("%1 could not be read, so it is not overwritten").arg(filePath_));
        return false;
    }

    rapidjson::StringBuffer buffer;
    FileWriter writer(buffer);
    // The map is iterated in key order, so the file lists its keys ascending.
    writer.SetIndent(' ', 2);
    writer.StartObject();
    for (auto it = values_.constBegin(); it != values_.constEnd(); ++it) {
        writeString(writer, it.key());
        writeValue(writer, it.value());
    }
    writer.EndObject();

    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    // QSaveFile writes to a temporary file and only commit replaces the target, so a failed write
    // leaves the old file whole; write errors surface through commit.
    QSaveFile file(filePath_);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    file.write(buffer.GetString(), static_cast<qint64>(buffer.GetSize()));
    file.write("\n", 1);
    if (!file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(filePath_, file.errorString()));
        return false;
    }
    // Cleared only after a successful commit, so a failed flush stays pending and the next flush
    // tries again.
    dirty_ = false;
    return true;
}

} // namespace pennoxa
