#pragma once

#include <QDBusVariant>
#include <QObject>

#include <optional>

namespace pennoxa {

// Whether the desktop prefers a dark appearance: the freedesktop "color-scheme" setting when a
// settings portal answers, otherwise the darkness of the application palette. Announces changes.
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    // Without a session bus the palette decides from the start.
    explicit DesktopAppearance(bool askPortal = true, QObject* parent = nullptr);

    bool isDark() const;

    // The portal's value: 1 prefers dark, 2 prefers light, anything else leaves it to the palette.
    void setColorScheme(uint scheme);

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private Q_SLOTS:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void askPortalOnce();
    void announceIfChanged(bool wasDark);

    std::optional<bool> portalPrefersDark_;
    bool paletteDark_;
};

} // namespace pennoxa
