#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <variant>

namespace pennoxa {

// One stored preference. The JSON file keeps the type visible: integers without a fraction,
// doubles always with one.
using PreferenceValue = std::variant<bool, qint64, double, QString, QStringList>;

// The text form of a value: true/false, decimal numbers (a double always with a fraction), a
// string as it is, a list as "[a, b]".
QString preferenceValueText(const PreferenceValue& value);

// The per-user preferences: typed values under text keys, kept in one JSON object file. Writes
// change the in-memory view at once and reach the file on the next turn of the event loop, all
// pending changes in one atomic replacement. A file that cannot be parsed is moved aside, never
// overwritten unseen.
class PreferencesStore : public QObject {
    Q_OBJECT

public:
    // The real file holds a few kilobytes; a larger one is not ours and is kept aside unread.
    static constexpr qint64 maxFileSize = qint64(1) << 20;

    // Reads the store from filePath (a missing file is an empty store). Null, with the reason in
    // error, when the file exists but can be neither read nor moved aside.
    static std::unique_ptr<PreferencesStore> open(const QString& filePath, QString* error = nullptr);

    // "preferences.json" in the per-user configuration folder (~/.config/pennoxa).
    static QString defaultFilePath();

    ~PreferencesStore() override;

    const QString& filePath() const { return filePath_; }

    // Replaces the in-memory view with the file, after writing pending changes. A file that is not
    // a JSON object is moved aside to "<name>.bak" (or "<name>.bak.N") with one log line and the
    // store starts empty. False, with the reason, when pending changes cannot be written or the file
    // can be neither read nor moved aside; the file is then not written until a reload succeeds.
    bool reload(QString* error = nullptr);

    QStringList keys() const; // ascending
    bool contains(const QString& key) const { return values_.contains(key); }
    std::optional<PreferenceValue> value(const QString& key) const;

    // Each getter answers only for a value of its own type.
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    std::optional<double> getDouble(const QString& key) const;
    std::optional<QString> getString(const QString& key) const;
    std::optional<QStringList> getStringList(const QString& key) const;

    void setBool(const QString& key, bool value);
    void setInt(const QString& key, qint64 value);
    // JSON has no NaN or infinity: such a value is refused (false) and the key left as it was.
    bool setDouble(const QString& key, double value);
    void setString(const QString& key, const QString& value);
    void setStringList(const QString& key, const QStringList& value);
    void remove(const QString& key);

    // Writes pending changes now. False, with the reason, when the file could not be written.
    bool flush(QString* error = nullptr);
    bool hasPendingChanges() const { return dirty_; }

private:
    explicit PreferencesStore(QString filePath);

    bool readFile(QString* error);
    bool moveAside(const QString& reason, QString* error);
    void set(const QString& key, PreferenceValue value);
    void scheduleWrite();

    QString filePath_;
    QMap<QString, PreferenceValue> values_;
    bool dirty_ = false;
    bool writeScheduled_ = false;
    // The file on disk was not read (or not moved aside), so writing it would destroy it unseen.
    bool fileUnseen_ = false;
};

} // namespace pennoxa
