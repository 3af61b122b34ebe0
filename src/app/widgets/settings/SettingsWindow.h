#pragma once

#include "widgets/settings/SettingsLook.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace pennoxa {

class IconButton;
class MultiMonitorService;
class MultiWorkspaceState;
class SettingsState;
class SettingsTabPage;

// The settings panel drawn inside the overlay: title bar, tab list and the selected tab. Every
// control writes its setting at once; the window follows each notification of the settings.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int panelWidth = 720;
    static constexpr int panelHeight = 580;
    static constexpr int fadeInMs = 120;
    static const QStringList& tabLabels(); // "General" ... "Help", by position

    SettingsWindow(SettingsState& settings, MultiWorkspaceState& workspace,
        const MultiMonitorService& displays, int initialTab, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    // Where the window first appears, in overlay coordinates: centred on the display under
    // `anchor` (the toolbar), else on the first display (the primary), else on the overlay.
    static QPointF initialPosition(
        const QList<QRectF>& displays, std::optional<QPointF> anchor, const QSizeF& overlaySize);
    // Displays in overlay coordinates and the toolbar's centre; asked at each placement.
    void setPlacementSources(
        std::function<QList<QRectF>()> displays, std::function<std::optional<QPointF>()> anchor);
    void place();
    // Shows a freshly placed window over 120 ms instead of at once.
    void fadeIn();
    bool isPlaced() const { return placed_; }

    // Opening again shows the tab asked for and makes it the active one, whatever was shown.
    void setInitialTab(int tab);
    int selectedTab() const { return selectedTab_; }
    void selectTab(int tab); // as a tap on the tab list does

    // The latest registration failures by action, shown under their shortcut rows.
    void setShortcutErrors(const QHash<QString, QString>& errors);

    SettingsTabPage* page(int tab) const;
    QWidget* tabButton(int tab) const;
    IconButton* closeButton() const { return closeButton_; }
    QWidget* titleBar() const { return titleBar_; }
    const SettingsLook& look() const { return look_; }

Q_SIGNALS:
    // The close button or Escape; the host decides when the window goes.
    void closeRequested();
    void hoverEntered();
    void hoverExited();
    // One dialogClosed follows every dialogOpened.
    void dialogOpened();
    void dialogClosed();
    // Each step of a drag, in the parent's coordinates.
    void positionChanged(QPointF position);
    // A shortcut row started or stopped recording keys.
    void recordingChanged(bool recording);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTabList(QWidget* column);
    void showTab(int tab);
    void onSettingsChanged();
    void onWorkspaceChanged();
    void moveTo(QPointF position);

    QPointer<SettingsState> settings_;
    QPointer<MultiWorkspaceState> workspace_;
    SettingsLook look_;
    int selectedTab_;
    bool placed_ = false;
    bool wasLocating_ = false;
    QPointF position_;
    std::optional<QPointF> dragAnchor_;
    std::function<QList<QRectF>()> displays_;
    std::function<std::optional<QPointF>()> anchor_;

    QWidget* titleBar_ = nullptr;
    QWidget* bottomStrip_ = nullptr;
    IconButton* closeButton_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QList<QWidget*> tabButtons_;
    QList<SettingsTabPage*> pages_;
};

} // namespace pennoxa
