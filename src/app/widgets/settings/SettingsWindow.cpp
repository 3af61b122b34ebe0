/*
 * Builds and runs the settings panel: a drawn title bar with a close button, a scrolling column of
 * tab buttons, a stack with one page per tab, and a drawn bottom strip. Every page shares one
 * SettingsContext, whose look pointer and callbacks lead back to this window. The small drawn
 * widgets hold a reference to the window's look_, so replacing look_ after a settings notification
 * recolours them all on their next repaint. The window starts hidden until the owner calls
 * place(). Dragging the title bar or the bottom strip moves it through moveTo(), which reports
 * each position.
 */
#include "widgets/settings/SettingsWindow.h"

#include "models/MultiWorkspaceState.h"
#include "models/SettingsEnums.h"
#include "models/SettingsState.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/settings/AboutTab.h"
#include "widgets/settings/AppearanceTab.h"
#include "widgets/settings/BlurTab.h"
#include "widgets/settings/ColorsTab.h"
#include "widgets/settings/GeneralTab.h"
#include "widgets/settings/HelpTab.h"
#include "widgets/settings/ScreenshotTab.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/settings/ShortcutsTab.h"
#include "widgets/settings/ToolsTab.h"
#include "widgets/settings/WhiteboardTab.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

// These fixed sizes set the two strips' heights and the tab list's width. paintEvent reuses them
// to draw the divider between the list and the pages.
constexpr int titleHeight = 40;
constexpr int tabColumnWidth = 180;
constexpr int bottomStripHeight = 12;
// These indices assume the pages are built in SettingsTab's order, as the constructor's list does.
constexpr int toolsTab = static_cast<int>(SettingsTab::tools);
constexpr int shortcutsTab = static_cast<int>(SettingsTab::shortcuts);

// Only dark mode and the accent colour go into the look. Comparing two looks tells the window
// whether a notification needs a restyle.
SettingsLook lookOf(const SettingsState& settings)
{
    return { settings.isDarkModeActive(), settings.accentColor() };
}

// One entry of the tab list.
class TabButton : public QAbstractButton {
public:
    TabButton(const QString& label, const SettingsLook& look, QWidget* parent)
        : QAbstractButton(parent)
        , look_(look)
    {
        setText(label);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFixedHeight(36);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        if (isChecked()) {
            // A checked tab gets a 15% accent fill and bold accent text. An unchecked tab under
            // the mouse gets the hover fill, and its text keeps the plain colour.
            painter.setBrush(look_.accentAt(0.15));
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        } else if (underMouse()) {
            painter.setBrush(look_.hoverFill());
            painter.drawRoundedRect(QRectF(rect()), 8, 8);
        }
        QFont font = this->font();
        font.setPixelSize(13);
        font.setBold(isChecked());
        painter.setFont(font);
        painter.setPen(isChecked() ? QColor::fromRgba(look_.accent) : look_.text());
        painter.drawText(rect().adjusted(12, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft, text());
    }

private:
    // This is a reference to the window's look_, not a copy, so the button paints with the
    // window's latest colours after a change.
    const SettingsLook& look_;
};

// The title bar's gear and heading and the bottom strip's grips are drawn, not laid out.
class TitleBar : public QWidget {
public:
    TitleBar(const SettingsLook& look, QWidget* parent)
        : QWidget(parent)
        , look_(look)
    {
        setFixedHeight(titleHeight);
        // The whole bar is a drag handle; the window filters its mouse events to move itself.
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        outline_icons::paint(
            painter, QStringLiteral("settings"), QRectF(14, 10, 20, 20), QColor::fromRgba(look_.accent), 18);
        QFont font = this->font();
        font.setPixelSize(15);
        font.setWeight(QFont::DemiBold);
        painter.setFont(font);
        painter.setPen(look_.text());
        painter.drawText(
            QRect(42, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Settings"));
        painter.setPen(QPen(look_.divider(), 1));
        painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
    }

private:
    const SettingsLook& look_;
};

class BottomStrip : public QWidget {
public:
    BottomStrip(const SettingsLook& look, QWidget* parent)
        : QWidget(parent)
        , look_(look)
    {
        setFixedHeight(bottomStripHeight);
        setCursor(Qt::SizeAllCursor);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const QColor grip = look_.mutedText();
        outline_icons::paint(painter, QStringLiteral("grip-horizontal"), QRectF(6, 0, 14, 12), grip, 12);
        outline_icons::paint(
            painter, QStringLiteral("grip-horizontal"), QRectF(width() - 20, 0, 14, 12), grip, 12);
    }

private:
    const SettingsLook& look_;
};

// Used for the tab column and for each page. Turning off auto fill on the viewport and the content
// lets the window's own rounded panel show through instead of a square background.
QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return area;
}

} // namespace

const QStringList& SettingsWindow::tabLabels()
{
    static const QStringList labels { QStringLiteral("General"), QStringLiteral("Appearance"),
        QStringLiteral("Screenshot"), QStringLiteral("Colors"), QStringLiteral("Whiteboard"),
        QStringLiteral("Blur"), QStringLiteral("Tools"), QStringLiteral("Shortcuts"), QStringLiteral("About"),
        QStringLiteral("Help") };
    return labels;
}

SettingsWindow::SettingsWindow(SettingsState& settings, MultiWorkspaceState& workspace,
    const MultiMonitorService& displays, int initialTab, QWidget* parent)
    : QWidget(parent)
    , settings_(&settings)
    , workspace_(&workspace)
    , look_(lookOf(settings))
    , selectedTab_(std::clamp(initialTab, 0, static_cast<int>(tabLabels().size()) - 1))
    , wasLocating_(workspace.isLocating())
{
    setObjectName(QStringLiteral("settingsWindow"));
    setFixedSize(panelWidth, panelHeight);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    // The style sheet colours labels by their role; it is set again whenever the look changes.
    setStyleSheet(look_.styleSheet());

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    titleBar_ = new TitleBar(look_, this);
    titleBar_->setObjectName(QStringLiteral("settingsTitleBar"));
    auto* titleLayout = new QHBoxLayout(titleBar_);
    titleLayout->setContentsMargins(0, 0, 8, 0);
    titleLayout->addStretch(1);
    closeButton_ = new IconButton(QStringLiteral("x"), 28, look_, titleBar_);
    closeButton_->setObjectName(QStringLiteral("settingsClose"));
    closeButton_->setAccessibleName(QStringLiteral("Close"));
    titleLayout->addWidget(closeButton_);
    connect(closeButton_, &QAbstractButton::clicked, this, &SettingsWindow::closeRequested);
    // The filter sees only events delivered to the bar itself; clicks on the close button go to
    // the button.
    titleBar_->installEventFilter(this);
    outer->addWidget(titleBar_);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto* column = new QWidget;
    buildTabList(column);
    auto* columnScroll = scrolling(column, this);
    columnScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    columnScroll->setFixedWidth(tabColumnWidth);
    body->addWidget(columnScroll);

    stack_ = new QStackedWidget(this);
    SettingsContext context;
    context.settings = settings_;
    context.workspace = workspace_;
    context.look = &look_;
    context.displays = &displays;
    context.onDialogOpened = [this] { Q_EMIT dialogOpened(); };
    context.onDialogClosed = [this] { Q_EMIT dialogClosed(); };
    context.onRecordingChanged = [this](bool recording) {
        // A row that gave up the keyboard hands it back to the window, so Escape still closes it.
        QWidget* focus = QApplication::focusWidget();
        // Focus is taken back only when it has left the window altogether, as happens after a row
        // clears its own focus. Focus on another control in the window is left alone.
        if (!recording && (focus == nullptr || !isAncestorOf(focus))) {
            setFocus(Qt::OtherFocusReason);
        }
        Q_EMIT recordingChanged(recording);
    };
    // The order must follow tabLabels() and SettingsTab. Tab buttons select pages by index, and
    // toolsTab, shortcutsTab and setShortcutErrors index this list directly.
    pages_ = {
        new GeneralTab(context),
        new AppearanceTab(context),
        new ScreenshotTab(context),
        new ColorsTab(context),
        new WhiteboardTab(context),
        new BlurTab(context),
        new ToolsTab(context),
        new ShortcutsTab(context),
        new AboutTab(context),
        new HelpTab(context),
    };
    for (int tab = 0; tab < pages_.size(); ++tab) {
        SettingsTabPage* page = pages_[tab];
        page->setObjectName(QStringLiteral("settingsTab%1").arg(tab));
        // Tools and Shortcuts scroll their list only, below a fixed heading.
        QWidget* holder = page;
        if (tab != toolsTab && tab != shortcutsTab) {
            auto* padded = new QWidget;
            auto* padding = new QVBoxLayout(padded);
            padding->setContentsMargins(24, 24, 24, 24);
            padding->addWidget(page);
            // The other tabs scroll as a whole, with 24 px of padding on every side inside the
            // scroll area.
            holder = scrolling(padded, stack_);
        } else {
            // These two get the same padding on the page itself, but only 12 px at the bottom,
            // under their list.
            page->setContentsMargins(24, 24, 24, 12);
        }
        stack_->addWidget(holder);
        // Each page shows the current values before the window is first seen.
        page->sync();
    }
    body->addWidget(stack_, 1);
    outer->addLayout(body, 1);

    bottomStrip_ = new BottomStrip(look_, this);
    bottomStrip_->installEventFilter(this);
    outer->addWidget(bottomStrip_);

    connect(&settings, &SettingsState::changed, this, &SettingsWindow::onSettingsChanged);
    connect(&workspace, &MultiWorkspaceState::changed, this, &SettingsWindow::onWorkspaceChanged);

    // Checks the button and shows the page of the clamped initial tab.
    showTab(selectedTab_);
    // Until placed the window stays invisible; the owner places it once it is laid out.
    hide();
}

SettingsWindow::~SettingsWindow() = default;

void SettingsWindow::buildTabList(QWidget* column)
{
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(10, 12, 10, 12);
    layout->setSpacing(2);
    for (int tab = 0; tab < tabLabels().size(); ++tab) {
        auto* button = new TabButton(tabLabels()[tab], look_, column);
        button->setObjectName(QStringLiteral("settingsTabButton%1").arg(tab));
        connect(button, &QAbstractButton::clicked, this, [this, tab] { selectTab(tab); });
        layout->addWidget(button);
        tabButtons_.append(button);
    }
    layout->addStretch(1);
}

QPointF SettingsWindow::initialPosition(
    const QList<QRectF>& displays, std::optional<QPointF> anchor, const QSizeF& overlaySize)
{
    // A display at (1920, 0) sized 1920 by 1080 that holds the anchor has its centre at (2880,
    // 540), so the panel goes to (2520, 250). With no displays and a 1280 by 800 overlay, it goes
    // to (280, 110).
    const QSizeF half(panelWidth / 2.0, panelHeight / 2.0);
    if (displays.isEmpty()) {
        return { overlaySize.width() / 2 - half.width(), overlaySize.height() / 2 - half.height() };
    }
    // With no anchor, or an anchor outside every display, the first display is used. When displays
    // overlap, the first one containing the anchor wins.
    QRectF target = displays.first();
    if (anchor) {
        for (const QRectF& display : displays) {
            if (display.contains(*anchor)) {
                target = display;
                break;
            }
        }
    }
    return { target.center().x() - half.width(), target.center().y() - half.height() };
}

void SettingsWindow::setPlacementSources(
    std::function<QList<QRectF>()> displays, std::function<std::optional<QPointF>()> anchor)
{
    displays_ = std::move(displays);
    anchor_ = std::move(anchor);
}

void SettingsWindow::place()
{
    const QList<QRectF> displays = displays_ ? displays_() : QList<QRectF> {};
    const std::optional<QPointF> anchor = anchor_ ? anchor_() : std::nullopt;
    // Without a parent, the window's own size stands in for the overlay; this only matters when no
    // displays are given.
    const QSizeF overlay = parentWidget() != nullptr ? QSizeF(parentWidget()->size()) : QSizeF(size());
    // Set before moving so that later workspace changes may place the window again.
    placed_ = true;
    moveTo(initialPosition(displays, anchor, overlay));
    show();
    raise();
}

void SettingsWindow::fadeIn()
{
    // The effect renders the whole panel offscreen on every paint, so it lives only while fading.
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0.0);
    setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(fadeInMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Removing the effect deletes it, and the window paints directly again. The animation deletes
    // itself when stopped.
    connect(fade, &QPropertyAnimation::finished, this, [this] { setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SettingsWindow::moveTo(QPointF position)
{
    // The exact position is kept as floating-point values, so drag deltas add up without the
    // rounding that move() applies.
    position_ = position;
    move(position.toPoint());
    Q_EMIT positionChanged(position_);
}

void SettingsWindow::setInitialTab(int tab)
{
    // A tab out of range is ignored, and nothing changes.
    if (tab < 0 || tab >= pages_.size()) {
        return;
    }
    // Asked for the tab it was opened with after the user moved on, it goes back to that tab too:
    // what it shows and the active tab in the settings must never disagree.
    if (tab != selectedTab_) {
        showTab(tab);
    }
    // Writes only when the stored tab differs from the one now shown.
    if (settings_ && settings_->activeSettingsTab() != tab) {
        settings_->setActiveSettingsTab(tab);
    }
}

void SettingsWindow::selectTab(int tab)
{
    if (tab < 0 || tab >= pages_.size()) {
        return;
    }
    showTab(tab);
    if (settings_) {
        settings_->setActiveSettingsTab(tab);
    }
}

void SettingsWindow::showTab(int tab)
{
    // There is no bounds check here. selectTab and setInitialTab check first, and the constructor
    // passes the clamped tab.
    selectedTab_ = tab;
    stack_->setCurrentIndex(tab);
    for (int i = 0; i < tabButtons_.size(); ++i) {
        static_cast<QAbstractButton*>(tabButtons_[i])->setChecked(i == tab);
    }
    // Only the shown page is synced here; the others were synced on the last notification.
    pages_[tab]->sync();
}

SettingsTabPage* SettingsWindow::page(int tab) const
{
    return tab >= 0 && tab < pages_.size() ? pages_[tab] : nullptr;
}

QWidget* SettingsWindow::tabButton(int tab) const
{
    return tab >= 0 && tab < tabButtons_.size() ? tabButtons_[tab] : nullptr;
}

void SettingsWindow::setShortcutErrors(const QHash<QString, QString>& errors)
{
    // The cast relies on pages_ holding a ShortcutsTab at that index, as the constructor builds
    // it.
    static_cast<ShortcutsTab*>(pages_[shortcutsTab])->setErrors(errors);
}

void SettingsWindow::onSettingsChanged()
{
    if (!settings_) {
        return;
    }
    const SettingsLook look = lookOf(*settings_);
    // Restyling and repainting every child happen only when dark mode or the accent changed;
    // otherwise only the values are refreshed.
    if (look != look_) {
        look_ = look;
        setStyleSheet(look_.styleSheet());
        // The drawn widgets read look_ by reference and repaint only when asked, so each child is
        // updated explicitly.
        for (QWidget* child : findChildren<QWidget*>()) {
            child->update();
        }
        update();
    }
    // Every page syncs, hidden ones too, so switching tabs never shows old values.
    for (SettingsTabPage* page : pages_) {
        page->sync();
    }
}

void SettingsWindow::onWorkspaceChanged()
{
    if (!workspace_) {
        return;
    }
    const bool locating = workspace_->isLocating();
    // The window is placed again only when locating starts, and only if it was placed before, so a
    // window that was never placed stays hidden.
    if (locating && !wasLocating_ && placed_) {
        place();
    }
    wasLocating_ = locating;
}

void SettingsWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(look_.border(), 1));
    painter.setBrush(look_.surface());
    // The half-pixel inset puts the 1 px border on whole pixels; the corner radius is 14.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    painter.setPen(QPen(look_.divider(), 1));
    // The divider sits on the last pixel column of the tab list, running from under the title bar
    // to above the bottom strip.
    const qreal x = tabColumnWidth - 0.5;
    painter.drawLine(QPointF(x, titleHeight), QPointF(x, height() - bottomStripHeight));
}

void SettingsWindow::enterEvent(QEnterEvent*)
{
    Q_EMIT hoverEntered();
}

void SettingsWindow::leaveEvent(QEvent*)
{
    Q_EMIT hoverExited();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT closeRequested();
        // Escape is accepted here so it goes no further. Other keys fall to the default handling.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SettingsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the two drag handles are handled here; events for any other watched object pass
    // through.
    if (watched != titleBar_ && watched != bottomStrip_) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            // A left press on either strip starts a drag from the global cursor position and is
            // consumed.
            dragAnchor_ = mouse->globalPosition();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (dragAnchor_ && (mouse->buttons() & Qt::LeftButton)) {
            // Global coordinates are used because the window moves under the cursor during the
            // drag. The anchor resets to the cursor each step, so each delta is only the latest
            // movement.
            const QPointF delta = mouse->globalPosition() - *dragAnchor_;
            dragAnchor_ = mouse->globalPosition();
            // Not kept inside the screen: the user may park it partly off screen.
            moveTo(position_ + delta);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // Release ends the drag but is not consumed.
        dragAnchor_.reset();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace pennoxa
