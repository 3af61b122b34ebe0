#pragma once

#include <QDBusConnection>
#include <QObject>

#include <optional>

class QDBusMessage;

namespace pennoxa {

// Whether the desktop is in its dark appearance: the freedesktop appearance setting
// ("org.freedesktop.appearance" "color-scheme", read from the desktop portal over D-Bus) when the
// desktop states a preference, else the brightness of the palette the platform gave at start.
class SystemAppearance final : public QObject {
    Q_OBJECT

public:
    explicit SystemAppearance(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    bool isDark() const;

    // 1 prefers dark, 2 prefers light; 0 and anything else state no preference.
    static std::optional<bool> darkFromColorScheme(uint value);

Q_SIGNALS:
    void changed();

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void read(const QString& method);
    void take(const QVariant& value);

    QDBusConnection bus_;
    bool paletteDark_;
    std::optional<bool> preference_;
};

} // namespace pennoxa
