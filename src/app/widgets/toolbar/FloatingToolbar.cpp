/*
 * The floating toolbar panel: a drag handle and a strip of item widgets, positioned and styled
 * from the annotation model and the settings. apply() drives everything. It snapshots the model
 * into a ToolbarUiState, then either rebuilds the strip when the item list or orientation changed
 * or reconfigures the existing widgets. It also fades the strip on collapse, cross-fades the
 * border and shadow decoration, and animates the panel to its new size. Buttons do not act
 * directly. They emit commandRequested with a command name, or write colour and width into the
 * model. A drag moves the position in the model and stores it in settings when it ends. Size and
 * input region are published through signals, and the size report is deferred to the event loop
 * and skips repeats.
 */
#include "widgets/toolbar/FloatingToolbar.h"

#include "models/ToolTraits.h"
#include "widgets/color/ColorRules.h"
#include "widgets/common/ShadowLayer.h"
#include "widgets/toolbar/ColorSelectorButton.h"
#include "widgets/toolbar/CompactToolButton.h"
#include "widgets/toolbar/DragHandle.h"
#include "widgets/toolbar/MenuCoordinator.h"
#include "widgets/toolbar/QuickColorGrid.h"
#include "widgets/toolbar/SettingsButton.h"
#include "widgets/toolbar/StrokeWidthButton.h"
#include "widgets/toolbar/SubMenuItem.h"
#include "widgets/toolbar/ToolIcons.h"
#include "widgets/toolbar/ToolbarDivider.h"
#include "widgets/toolbar/WhiteboardSwatches.h"

#include <QBoxLayout>
#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

namespace pennoxa {

namespace {

// The painted frame and the shadow layer both use this radius, so the shadow follows the rounded
// corners.
constexpr int panelRadius = 14;
constexpr int handleOffset = 2; // from the panel's edge to the handle's box
// 42: the handle's 40-px box placed 2 px in from the edge.
constexpr int stripStart = handleOffset + 40; // the strip begins after the handle
constexpr int endPadding = 2;

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    const auto lerp = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    return QColor::fromRgbF(lerp(a.redF(), b.redF()), lerp(a.greenF(), b.greenF()),
        lerp(a.blueF(), b.blueF()), lerp(a.alphaF(), b.alphaF()));
}

QList<BoxShadow> faded(QList<BoxShadow> shadows, qreal factor)
{
    for (auto& shadow : shadows) {
        shadow.color.setAlphaF(static_cast<float>(shadow.color.alphaF() * factor));
    }
    return shadows;
}

// An empty margin-free column with 2-px spacing; the group menu builders fill it with rows.
QWidget* menuColumn()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return content;
}

} // namespace

FloatingToolbar::FloatingToolbar(
    ToolbarAnnotations& model, ToolbarSettings& settings, ToolbarDesktop& desktop, QWidget* parent)
    : QWidget(parent)
    , model_(model)
    , settings_(settings)
    , desktop_(desktop)
    , coordinator_(new MenuCoordinator(this))
    , handle_(new DragHandle(this))
    , strip_(new QWidget(this))
    , stripLayout_(new QBoxLayout(QBoxLayout::LeftToRight, strip_))
    , stripOpacity_(new QGraphicsOpacityEffect(strip_))
    , fade_(this)
    , resize_(this)
    , decorationAnimation_(this)
{
    setObjectName(QStringLiteral("floatingToolbar"));
    // The panel paints its own rounded background, so no system background is filled behind the
    // corners.
    setAttribute(Qt::WA_NoSystemBackground);
    stripLayout_->setContentsMargins(0, 0, 0, 0);
    stripLayout_->setSpacing(0);
    handle_->move(handleOffset, handleOffset);

    // The strip only goes through an offscreen layer while it fades.
    stripOpacity_->setEnabled(false);
    strip_->setGraphicsEffect(stripOpacity_);
    fade_.setDuration(fadeMs);
    connect(&fade_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { stripOpacity_->setOpacity(value.toDouble()); });
    // When a fade ends, a shown strip leaves the opacity effect and renders directly again. A
    // faded-out strip is hidden, so its buttons cannot receive input.
    connect(&fade_, &QVariantAnimation::finished, this, [this] {
        const bool shown = fade_.endValue().toDouble() > 0.5;
        stripOpacity_->setEnabled(!shown);
        strip_->setVisible(shown);
    });

    // The cubic curve (0.42, 0)–(0.58, 1) is the common ease-in-out, slow at both ends.
    QEasingCurve easeInOut(QEasingCurve::BezierSpline);
    easeInOut.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    resize_.setDuration(resizeMs);
    resize_.setEasingCurve(easeInOut);
    connect(&resize_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant& value) { resize(value.toSize()); });
    connect(&resize_, &QVariantAnimation::finished, this, &FloatingToolbar::reportSize);

    // A 0 → 1 progress value; each step rebuilds the blended shadows in decorationStep.
    decorationAnimation_.setDuration(decorationMs);
    decorationAnimation_.setStartValue(0.0);
    decorationAnimation_.setEndValue(1.0);
    connect(&decorationAnimation_, &QVariantAnimation::valueChanged, this, &FloatingToolbar::decorationStep);

    connect(handle_, &DragHandle::panStarted, this, [this](QPointF global) {
        // The grab offset is taken in parent coordinates from the press point. With the toolbar at
        // (100, 50) and the press at (110, 60), the offset is (10, 10). Moving the pointer to
        // (210, 80) then places the toolbar at (200, 70).
        dragOffset_ = toParent(global) - model_.toolbarPosition();
        model_.setDraggingToolbar(true);
    });
    connect(handle_, &DragHandle::panUpdated, this, [this](QPointF global) {
        // Without an offset from panStarted, updates are ignored.
        if (dragOffset_) {
            model_.setToolbarPosition(toParent(global) - *dragOffset_);
        }
    });
    connect(handle_, &DragHandle::panEnded, this, [this] {
        dragOffset_.reset();
        model_.setDraggingToolbar(false);
        // The position is saved once when the drag ends, not on every move.
        settings_.setToolbarPosition(model_.toolbarPosition());
    });
    connect(handle_, &DragHandle::tapped, this, [this] { model_.toggleToolbarCollapse(); });
    connect(handle_, &DragHandle::hoveredChanged, this, [this] { handle_->update(); });

    // Model changes pass through modelChanged, which skips unchanged snapshots. Settings changes
    // always run apply.
    connect(&model_, &ToolbarAnnotations::changed, this, &FloatingToolbar::modelChanged);
    connect(&settings_, &ToolbarSettings::changed, this, &FloatingToolbar::apply);

    // Created before apply(), because updateDecoration and decorationStep read and write its
    // shadows.
    shadowLayer_ = new ShadowLayer(this);
    apply();
    resize(targetSize_);
    // The first size report waits until the event loop runs.
    scheduleSizeReport();
}

FloatingToolbar::~FloatingToolbar()
{
    // Buttons close their popups as they go; they must go while the toolbar is still whole.
    qDeleteAll(itemWidgets_);
    itemWidgets_.clear();
    delete shadowLayer_;
}

QPointF FloatingToolbar::toParent(QPointF globalPosition) const
{
    // Without a parent, global coordinates are used unchanged.
    return parentWidget() ? parentWidget()->mapFromGlobal(globalPosition) : globalPosition;
}

void FloatingToolbar::refresh()
{
    apply();
}

void FloatingToolbar::modelChanged()
{
    // Equal to the last applied snapshot means nothing the toolbar shows has changed, so the whole
    // apply is skipped.
    if (state_ && ToolbarUiState::from(model_) == *state_) {
        return;
    }
    apply();
}

void FloatingToolbar::apply()
{
    const ToolbarUiState state = ToolbarUiState::from(model_);
    if (state.isToolbarCollapsed && state_ && !state_->isToolbarCollapsed) {
        // A popup of a hidden button would keep counting as open, and the overlay would keep
        // taking every click.
        coordinator_->closeAllMenus();
    }
    state_ = state;
    look_ = ToolbarLook { settings_.isDarkModeActive(), settings_.accentColor(),
        settings_.isToolbarHorizontal() };
    configs_ = settings_.toolConfigs();
    // The last draw and shape tools are remembered so a tap on a group button reselects them even
    // after another tool was used.
    if (isDrawTool(state.currentTool)) {
        lastDrawTool_ = state.currentTool;
    }
    if (isShapeTool(state.currentTool)) {
        lastShapeTool_ = state.currentTool;
    }

    // The model position is a float; it is rounded to whole pixels for the widget.
    move(QPoint(qRound(state.position.x()), qRound(state.position.y())));
    handle_->setIconSvg(toolbarHandleIconSvg(look_.dark, look_.accent));
    handle_->setExpanded(!state.isToolbarCollapsed);
    handle_->setVertical(!look_.horizontal);
    handle_->setDragging(state.isDraggingToolbar);

    const QList<StripItem> items = composeToolStrip(configs_);
    // The strip is rebuilt when the item list differs, the orientation differs from the one it was
    // built in, or nothing is built yet. Otherwise each widget is reconfigured in place; this
    // relies on itemWidgets_[i] having been created for items_[i].
    if (items != items_ || builtHorizontal_ != look_.horizontal || itemWidgets_.isEmpty()) {
        items_ = items;
        rebuildStrip();
    } else {
        for (int i = 0; i < items_.size(); ++i) {
            configureItem(items_.at(i), itemWidgets_.at(i));
        }
    }

    const double shown = state.isToolbarCollapsed ? 0.0 : 1.0;
    // A null end value means this is the first apply.
    if (fade_.endValue().isNull()) {
        // The first build shows the strip as it is, without fading.
        fade_.setEndValue(shown);
        strip_->setVisible(shown > 0);
    } else if (fade_.endValue().toDouble() != shown) {
        // A fade in progress continues from its current opacity. Otherwise it starts from the
        // opposite end: collapsing a steady, shown strip runs 1.0 → 0.0.
        const double from = stripOpacity_->isEnabled() ? stripOpacity_->opacity() : 1.0 - shown;
        fade_.stop();
        fade_.setStartValue(from);
        fade_.setEndValue(shown);
        stripOpacity_->setOpacity(from);
        stripOpacity_->setEnabled(true);
        // The strip is shown during a fade-out too, so the fade is visible; the finished handler
        // hides it afterwards.
        strip_->show();
        fade_.start();
    }

    updateDecoration();
    // Resizing is animated, and updateSize itself falls back to an instant resize when the panel
    // is not visible yet.
    updateSize(true);
    scheduleSizeReport();
    update();
}

void FloatingToolbar::rebuildStrip()
{
    for (QWidget* old : std::as_const(itemWidgets_)) {
        // A button may be the one whose press led here; it goes once that press is handled.
        stripLayout_->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    itemWidgets_.clear();
    builtHorizontal_ = look_.horizontal;
    // One layout serves both orientations by switching its direction.
    stripLayout_->setDirection(look_.horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Items are centred across the strip's thickness.
    const Qt::Alignment across = look_.horizontal ? Qt::AlignVCenter : Qt::AlignHCenter;
    for (const StripItem item : std::as_const(items_)) {
        QWidget* widget = createItem(item);
        configureItem(item, widget);
        itemWidgets_.append(widget);
        stripLayout_->addWidget(widget, 0, across);
    }
    // Placing the new widgets now gives the input region computed next their real positions.
    stripLayout_->activate();
    emitInputRegion();
}

// Any StripItem without its own case becomes a CompactToolButton, and that button's presses go
// through requestFocusThen. This covers cursor, eraser, groups, undo, redo, clear, blur,
// magnifier, laser, whiteboard and screenshot.
QWidget* FloatingToolbar::createItem(StripItem item)
{
    QWidget* widget = nullptr;
    switch (item) {
    case StripItem::divider:
        widget = new ToolbarDivider;
        break;
    case StripItem::strokeWidth:
        widget = new StrokeWidthButton;
        break;
    case StripItem::settings:
        widget = new SettingsButton;
        break;
    case StripItem::quickColors:
        widget = new QuickColorGrid;
        break;
    case StripItem::colorSelector:
        widget = new ColorSelectorButton;
        break;
    case StripItem::spacer:
        widget = new QWidget;
        widget->setFixedSize(2, 2);
        break;
    default: {
        auto* button = new CompactToolButton;
        button->setFocusRequest([this](std::function<void()> then) { requestFocusThen(std::move(then)); });
        widget = button;
        break;
    }
    }
    widget->setParent(strip_);
    // Each widget is tagged with its item's name in the "stripItem" property.
    widget->setProperty("stripItem", QString::fromLatin1(stripItemName(item)));
    if (auto* popupButton = qobject_cast<PopupButton*>(widget)) {
        wirePopupButton(popupButton);
    }
    return widget;
}

void FloatingToolbar::wirePopupButton(PopupButton* button)
{
    button->setCoordinator(coordinator_);
    // A popup opening or closing is forwarded as menuOpened and menuClosed. configureWhiteboard
    // clears these for its own button.
    button->setMenuCallbacks([this] { Q_EMIT menuOpened(); }, [this] { Q_EMIT menuClosed(); });
    // A popup appearing or going away changes the area that must take input.
    connect(button, &PopupButton::popupChanged, this, &FloatingToolbar::emitInputRegion);
}

void FloatingToolbar::requestFocusThen(std::function<void()> then)
{
    // If the window already has focus, the action runs at once. Otherwise it waits for the
    // desktop's focus request.
    if (desktop_.isWindowFocused()) {
        then();
    } else {
        desktop_.requestFocus(std::move(then));
    }
}

void FloatingToolbar::selectTool(DrawingTool tool)
{
    Q_EMIT commandRequested(QString::fromLatin1(traitsOf(tool).selectCommand));
}

void FloatingToolbar::configureItem(StripItem item, QWidget* widget)
{
    // state_ is set by apply() before any item is configured, so it is not empty here.
    const ToolbarUiState& state = *state_;
    // Builds a tap handler that selects the given tool when the button is pressed.
    const auto select = [this](DrawingTool tool) { return [this, tool] { selectTool(tool); }; };
    const auto current = [&](DrawingTool tool) { return state.currentTool == tool; };
    if (auto* popupButton = qobject_cast<PopupButton*>(widget)) {
        popupButton->setLook(look_);
    }

    switch (item) {
    case StripItem::divider:
        static_cast<ToolbarDivider*>(widget)->setLook(look_);
        break;
    case StripItem::cursor:
        configurePlain(static_cast<CompactToolButton*>(widget), DrawingTool::cursor, QStringLiteral("Cursor"),
            QStringLiteral("tool_cursor"), select(DrawingTool::cursor), current(DrawingTool::cursor));
        break;
    case StripItem::eraser:
        configurePlain(static_cast<CompactToolButton*>(widget), DrawingTool::eraser, QStringLiteral("Eraser"),
            QStringLiteral("tool_eraser"), select(DrawingTool::eraser), current(DrawingTool::eraser));
        break;
    case StripItem::drawGroup:
        configureGroup(static_cast<CompactToolButton*>(widget), ToolGroup::draw);
        break;
    case StripItem::shapesGroup:
        configureGroup(static_cast<CompactToolButton*>(widget), ToolGroup::shapes);
        break;
    case StripItem::strokeWidth: {
        auto* button = static_cast<StrokeWidthButton*>(widget);
        // The stroke button is given the current colour as well as the width.
        button->setWidthAndColor(state.currentStrokeWidth, state.currentColor);
        button->setOnWidthChanged([this](double width) { model_.setStrokeWidth(width); });
        break;
    }
    case StripItem::whiteboard:
        configureWhiteboard(static_cast<CompactToolButton*>(widget));
        break;
    case StripItem::laserPointer:
        configurePlain(static_cast<CompactToolButton*>(widget), DrawingTool::laserPointer,
            QStringLiteral("Laser Pointer"), QStringLiteral("tool_laser"), select(DrawingTool::laserPointer),
            current(DrawingTool::laserPointer));
        break;
    case StripItem::undo:
        configurePlain(
            static_cast<CompactToolButton*>(widget), ToolbarAction::undo, QStringLiteral("Undo"),
            QStringLiteral("undo"), [this] { Q_EMIT commandRequested(QStringLiteral("undo")); }, false);
        break;
    case StripItem::redo:
        configurePlain(
            static_cast<CompactToolButton*>(widget), ToolbarAction::redo, QStringLiteral("Redo"),
            QStringLiteral("redo"), [this] { Q_EMIT commandRequested(QStringLiteral("redo")); }, false);
        break;
    case StripItem::clear:
        configurePlain(
            static_cast<CompactToolButton*>(widget), ToolbarAction::clear, QStringLiteral("Clear"),
            QStringLiteral("clear"), [this] { Q_EMIT commandRequested(QStringLiteral("clear")); }, false);
        break;
    case StripItem::screenshotGroup:
        configureScreenshotGroup(static_cast<CompactToolButton*>(widget));
        break;
    case StripItem::blur:
        configurePlain(static_cast<CompactToolButton*>(widget), DrawingTool::blur, QStringLiteral("Blur"),
            QStringLiteral("tool_blur"), select(DrawingTool::blur), current(DrawingTool::blur));
        break;
    case StripItem::magnifier:
        configurePlain(static_cast<CompactToolButton*>(widget), DrawingTool::magnifier,
            QStringLiteral("Magnifier"), QStringLiteral("tool_magnifier"), select(DrawingTool::magnifier),
            current(DrawingTool::magnifier));
        break;
    case StripItem::settings: {
        // Hiding and quitting can run after the toolbar is gone, so those callbacks check a
        // QPointer first.
        QPointer<FloatingToolbar> self(this);
        static_cast<SettingsButton*>(widget)->setActions({
            [this](int tab) { Q_EMIT settingsTabRequested(tab); },
            [self] {
                if (self) {
                    self->desktop_.hideApp();
                }
            },
            [self] {
                if (self) {
                    self->quit();
                }
            },
        });
        break;
    }
    case StripItem::quickColors: {
        auto* grid = static_cast<QuickColorGrid*>(widget);
        grid->setColors(settings_.quickColors(), state.currentColor, look_);
        grid->setOnPick([this](QRgb color) { model_.setColor(color); });
        break;
    }
    case StripItem::colorSelector: {
        auto* button = static_cast<ColorSelectorButton*>(widget);
        button->setColor(state.currentColor);
        button->setOnColorSelected([this](QRgb color) { model_.setColor(color); });
        break;
    }
    case StripItem::spacer:
        break;
    }
}

// A button without a menu. The menu id is cleared so no earlier group's popup stays tied to it.
void FloatingToolbar::configurePlain(CompactToolButton* button, ToolbarEntry tool, const QString& label,
    const QString& action, std::function<void()> onTap, bool isActive)
{
    CompactToolButton::Config config;
    config.icon = toolIconName(tool);
    // The tooltip is the label plus the shortcut bound to the action, if any.
    config.tooltip = label + shortcutSuffix(settings_.shortcuts(), action);
    config.onTap = std::move(onTap);
    config.isActive = isActive;
    button->setMenuId(std::nullopt);
    button->setConfig(std::move(config));
}

void FloatingToolbar::configureGroup(CompactToolButton* button, ToolGroup group)
{
    const QList<ToolbarToolEntry> members = groupMembers(configs_, group);
    // A group with no members in the configured tools hides its button.
    button->setVisible(!members.isEmpty());
    if (members.isEmpty()) {
        return;
    }
    const DrawingTool currentTool = state_->currentTool;
    // A one-member group is a plain button for that tool, with the tool's own action used for the
    // shortcut.
    if (members.size() == 1) {
        const ToolbarToolEntry& only = members.first();
        const DrawingTool tool = *only.tool.drawingTool();
        configurePlain(
            button, tool, only.name, actionForTool(tool).value_or(QString()),
            [this, tool] { selectTool(tool); }, currentTool == tool);
        return;
    }

    const bool draw = group == ToolGroup::draw;
    DrawingTool& remembered = draw ? lastDrawTool_ : lastShapeTool_;
    QList<DrawingTool> tools;
    for (const auto& member : members) {
        tools.append(*member.tool.drawingTool());
    }
    // If the remembered tool was taken out of the group, the first member becomes the remembered
    // one.
    if (!tools.contains(remembered)) {
        remembered = tools.first();
    }

    CompactToolButton::Config config;
    // The group icon shows the remembered tool, with freehand or line passed as the default.
    config.icon = groupIconName(group, remembered, draw ? DrawingTool::freehand : DrawingTool::line);
    config.tooltip = draw ? QStringLiteral("Draw") : QStringLiteral("Shapes");
    config.isActive = draw ? isDrawTool(currentTool) : isShapeTool(currentTool);
    // The remembered tool is read at tap time, so a choice made in the menu takes effect without a
    // new config.
    config.onTap = [this, draw] { selectTool(draw ? lastDrawTool_ : lastShapeTool_); };
    config.hasMenu = true;
    // currentTool is captured when the config is built. The checkmark therefore reflects that
    // moment, and setConfig rebuilds an open popup so it refreshes.
    config.menuBuilder = [this, members, draw, currentTool](std::function<void()> close) {
        QWidget* content = menuColumn();
        for (const auto& member : members) {
            auto* row = new SubMenuItem(
                toolIconName(member.tool), member.name, member.tool == currentTool,
                [this, draw, tool = *member.tool.drawingTool(), close] {
                    (draw ? lastDrawTool_ : lastShapeTool_) = tool;
                    selectTool(tool);
                    close();
                },
                look_);
            row->setFocusRequest([this](std::function<void()> then) { requestFocusThen(std::move(then)); });
            content->layout()->addWidget(row);
        }
        return content;
    };
    // When the group wheel setting is off, the handler returns false so the wheel event goes to
    // the parent. It returns true even when no next tool exists, so the wheel is still consumed.
    // The current tool is read live from the model.
    config.onWheel = [this, tools](double delta) {
        if (!settings_.mouseWheelToolGroup()) {
            return false;
        }
        if (const auto next = wheelStepInGroup(model_.currentTool(), tools, delta)) {
            selectTool(*next);
        }
        return true;
    };
    button->setMenuId(draw ? QStringLiteral("draw") : QStringLiteral("shapes"));
    button->setConfig(std::move(config));
}

void FloatingToolbar::configureScreenshotGroup(CompactToolButton* button)
{
    const QList<ToolbarToolEntry> members = groupMembers(configs_, ToolGroup::screenshot);
    button->setVisible(!members.isEmpty());
    if (members.isEmpty()) {
        return;
    }
    const auto requestFor = [this](ToolbarEntry entry) {
        return [this, entry] {
            if (entry == ToolbarAction::screenshotFull) {
                Q_EMIT commandRequested(QStringLiteral("screenshot_full"));
            } else {
                Q_EMIT commandRequested(QStringLiteral("screenshot_region"));
            }
        };
    };
    if (members.size() == 1) {
        const ToolbarToolEntry& only = members.first();
        // This name is used only to look up the shortcut shown in the tooltip.
        const QString action = only.tool == ToolbarAction::screenshotFull
            ? QStringLiteral("screenshot_full")
            : QStringLiteral("screenshot_region");
        configurePlain(button, only.tool, only.name, action, requestFor(only.tool), false);
        return;
    }
    CompactToolButton::Config config;
    config.icon = QStringLiteral("camera");
    config.tooltip = QStringLiteral("Screenshot");
    // A plain tap on the group button takes a full screenshot; the menu offers each configured
    // kind.
    config.onTap = requestFor(ToolbarAction::screenshotFull);
    config.hasMenu = true;
    config.menuBuilder = [this, members, requestFor](std::function<void()> close) {
        QWidget* content = menuColumn();
        for (const auto& member : members) {
            auto* row = new SubMenuItem(
                toolIconName(member.tool), member.name, false,
                [run = requestFor(member.tool), close] {
                    run();
                    close();
                },
                look_);
            row->setFocusRequest([this](std::function<void()> then) { requestFocusThen(std::move(then)); });
            content->layout()->addWidget(row);
        }
        return content;
    };
    button->setMenuId(QStringLiteral("screenshot"));
    button->setConfig(std::move(config));
}

void FloatingToolbar::configureWhiteboard(CompactToolButton* button)
{
    const bool on = state_->isWhiteboardMode;
    CompactToolButton::Config config;
    config.icon = toolIconName(ToolbarAction::whiteboard);
    config.tooltip = QStringLiteral("Whiteboard")
        + shortcutSuffix(settings_.shortcuts(), QStringLiteral("toggle_whiteboard"));
    config.onTap = [this] { Q_EMIT commandRequested(QStringLiteral("toggle_whiteboard")); };
    config.isActive = on;
    // The colour popup exists only while whiteboard mode is on.
    config.hasMenu = on;
    if (on) {
        config.menuBuilder = [this](std::function<void()> close) {
            QWidget* content = menuColumn();
            content->layout()->addWidget(
                new WhiteboardSwatches(settings_.whiteboardColor(), look_, [this, close](QRgb color) {
                    settings_.setWhiteboardColor(color);
                    close();
                }));
            return content;
        };
    }
    // The host does not count this popup as an open menu.
    button->setMenuCallbacks({}, {});
    button->setMenuId(QStringLiteral("whiteboard_color"));
    button->setConfig(std::move(config));
}

// The window is hidden first, content is saved when the setting asks for it, and only then is the
// window destroyed and the app exited.
void FloatingToolbar::quit()
{
    desktop_.hideWindow();
    if (settings_.rememberContentAfterExit()) {
        model_.saveContent();
    }
    desktop_.destroyWindowAndExit();
}

QWidget* FloatingToolbar::stripWidget(StripItem item, int occurrence) const
{
    for (int i = 0; i < items_.size(); ++i) {
        // occurrence counts from zero and drops only on matching items. For the items [divider,
        // cursor, divider], asking for (divider, 1) returns the third widget.
        if (items_.at(i) == item && occurrence-- == 0) {
            return itemWidgets_.at(i);
        }
    }
    return nullptr;
}

QColor FloatingToolbar::borderColor() const
{
    // During a decoration change, the border blends from the previous colour to the new one. At
    // rest it is the new colour.
    const qreal t = decorationAnimation_.state() == QAbstractAnimation::Running
        ? decorationAnimation_.currentValue().toDouble()
        : 1.0;
    return mix(previousDecoration_.border, decoration_.border, t);
}

const QList<BoxShadow>& FloatingToolbar::shadows() const
{
    return shadowLayer_->shadows();
}

QList<BoxShadow> FloatingToolbar::shadowsFor(const Decoration& decoration) const
{
    if (decoration.glow) {
        const QColor glow = QColor::fromRgb(decoration.glowColor);
        // A glowing panel gets two coloured shadows, the second at 60 % alpha. A normal panel gets
        // one black shadow whose alpha is 0.3 in dark mode and 0.12 otherwise.
        return { BoxShadow { glow, 5, 20, {} }, BoxShadow { withAlpha(glow, 0.6), 40, 100, {} } };
    }
    return { BoxShadow { withAlpha(Qt::black, decoration.dark ? 0.3 : 0.12), 1, 12, { 0, 2 } } };
}

void FloatingToolbar::updateDecoration()
{
    const ToolbarUiState& state = *state_;
    // The border takes the accent while drawing, or while the window is focused with the cursor
    // tool.
    const bool highlighted
        = state.isDrawingMode || (desktop_.isWindowFocused() && state.currentTool == DrawingTool::cursor);
    Decoration next;
    next.border = highlighted ? look_.accentAt(0.6) : look_.neutralBorder();
    next.glow = state.isLocating;
    next.glowColor = withLightness(state.currentColor, 0.6);
    next.dark = look_.dark;
    // The decoration is left alone only when nothing changed and shadows already exist.
    if (next == decoration_ && !shadowLayer_->shadows().isEmpty()) {
        return;
    }
    // An empty shadow list means the decoration was never drawn, so it is set directly with no
    // transition.
    const bool first = shadowLayer_->shadows().isEmpty();
    previousDecoration_ = first ? next : decoration_;
    // The previous border is the colour on screen now, so a change arriving mid-transition starts
    // from the blend instead of jumping.
    previousDecoration_.border = first ? next.border : borderColor();
    decoration_ = next;
    decorationAnimation_.stop();
    if (first) {
        // With the animation stopped, decorationStep uses t = 1 and shows the new decoration
        // fully.
        decorationStep();
    } else {
        decorationAnimation_.start();
    }
}

void FloatingToolbar::decorationStep()
{
    const qreal t = decorationAnimation_.state() == QAbstractAnimation::Running
        ? decorationAnimation_.currentValue().toDouble()
        : 1.0;
    // Old and new shadows cross-fade, with the old ones drawn first. At t = 0.25 the old shadows
    // keep 75 % of their alpha and the new ones have 25 %.
    QList<BoxShadow> shadows = faded(shadowsFor(decoration_), t);
    if (t < 1.0) {
        shadows = faded(shadowsFor(previousDecoration_), 1.0 - t) + shadows;
    }
    shadowLayer_->setShadows(shadows, panelRadius);
    update();
}

bool FloatingToolbar::event(QEvent* event)
{
    // An item's size can change after the strip was measured (a font or style arriving after
    // the toolbar was built); measure again rather than squeeze the items into the old length.
    if (event->type() == QEvent::LayoutRequest && state_) {
        // The size is re-measured only once a state exists, since updateSize reads it.
        updateSize(true);
    }
    return QWidget::event(event);
}

void FloatingToolbar::updateSize(bool animate)
{
    const QSize strip = stripLayout_->sizeHint();
    // Collapsed, the panel is a thickness × thickness square around the handle. Expanded, its
    // length is 42 + the strip's length + 2, so a 300-px strip gives 344.
    const int length = state_->isToolbarCollapsed
        ? thickness
        : stripStart + (look_.horizontal ? strip.width() : strip.height()) + endPadding;
    const QSize target = look_.horizontal ? QSize(length, thickness) : QSize(thickness, length);
    // The strip's geometry is set even when the target size is unchanged, so it tracks the
    // layout's current hint.
    strip_->setGeometry(look_.horizontal ? QRect(stripStart, 0, strip.width(), thickness)
                                         : QRect(0, stripStart, thickness, strip.height()));
    if (target == targetSize_) {
        return;
    }
    targetSize_ = target;
    resize_.stop();
    // The resize is animated only when the panel is on screen and already has a size. Otherwise it
    // jumps straight to the target.
    if (animate && isVisible() && !size().isEmpty()) {
        resize_.setStartValue(size());
        resize_.setEndValue(target);
        resize_.start();
    } else {
        resize(target);
    }
}

void FloatingToolbar::scheduleSizeReport()
{
    // Several requests in one event-loop turn produce a single report.
    if (sizeReportPending_) {
        return;
    }
    sizeReportPending_ = true;
    QTimer::singleShot(0, this, [this] {
        sizeReportPending_ = false;
        reportSize();
    });
}

void FloatingToolbar::reportSize()
{
    const QSizeF measured(size());
    // Empty sizes and a repeat of the last reported size are not emitted.
    if (measured.isEmpty() || (lastReportedSize_ && *lastReportedSize_ == measured)) {
        return;
    }
    lastReportedSize_ = measured;
    Q_EMIT sizeChanged(measured);
}

QRegion FloatingToolbar::inputRegion() const
{
    QWidget* window = this->window();
    // The panel's own rectangle in window coordinates, plus the area of every visible popup from
    // the strip's buttons.
    QRegion region(QRect(mapTo(window, QPoint(0, 0)), size()));
    for (auto* button : strip_->findChildren<PopupButton*>()) {
        if (button->popup() && button->popup()->isVisible()) {
            region += button->popup()->geometry();
        }
    }
    return region;
}

void FloatingToolbar::emitInputRegion()
{
    Q_EMIT inputRegionChanged(inputRegion());
}

void FloatingToolbar::moveEvent(QMoveEvent*)
{
    emitInputRegion();
}

void FloatingToolbar::resizeEvent(QResizeEvent*)
{
    emitInputRegion();
}

void FloatingToolbar::enterEvent(QEnterEvent*)
{
    // The flag makes enter and exit signals alternate; a repeated enter emits nothing.
    if (!hovered_) {
        hovered_ = true;
        Q_EMIT hoverEntered();
    }
}

void FloatingToolbar::leaveEvent(QEvent*)
{
    if (hovered_) {
        hovered_ = false;
        Q_EMIT hoverExited();
    }
}

void FloatingToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A half-pixel inset puts the 1-px border on pixel centres, so it draws crisp and is not
    // clipped at the edges.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(frame, panelRadius, panelRadius);
    painter.fillPath(path, look_.panelBackground());
    painter.setPen(QPen(borderColor(), 1));
    painter.drawPath(path);
}

} // namespace pennoxa
