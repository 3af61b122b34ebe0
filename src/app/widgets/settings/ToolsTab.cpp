/*
 * Builds the Tools page: one row per toolbar entry, with its icon, its name and a switch, listed
 * in the configuration's order. The bound sync compares that order with the order the rows were
 * built in, and rebuilds the whole card only when the two differ. Otherwise it just pushes each
 * entry's enabled flag into its switch. Switch clicks write back to the settings state. Maps keyed
 * by entry name let syncRows and toggle find a row's switch.
 */
#include "widgets/settings/ToolsTab.h"

#include "models/SettingsState.h"
#include "widgets/common/OutlineIcons.h"
#include "widgets/settings/SettingsControls.h"
#include "widgets/toolbar/ToolIcons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace pennoxa {

namespace {

// The tool's glyph and name, grey while the tool is hidden.
class ToolRow : public QWidget {
public:
    // The switch sits at the right edge after a stretch; the icon and name are painted, not laid
    // out, in the space to its left.
    ToolRow(ToolbarEntry tool, const QString& name, const SettingsLook& look, QWidget* parent)
        : QWidget(parent)
        , tool_(tool)
        , name_(name)
        , look_(look)
        , toggle_(new ToggleSwitch(look, this))
    {
        setFixedHeight(44);
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(16, 0, 16, 0);
        layout->addStretch(1);
        layout->addWidget(toggle_);
        toggle_->setAccessibleName(name);
    }

    ToggleSwitch* toggle() const { return toggle_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The row reads the switch state at paint time, so it must be repainted after the switch
        // changes.
        const bool shown = toggle_->isChecked();
        const QColor glyph = shown ? QColor::fromRgba(look_.accent) : look_.mutedText();
        outline_icons::paint(
            painter, toolIconName(tool_), QRectF(16, (height() - 16) / 2.0, 16, 16), glyph, 16);
        QFont font = this->font();
        font.setPixelSize(13);
        font.setWeight(shown ? QFont::Medium : QFont::Normal);
        painter.setFont(font);
        painter.setPen(shown ? look_.text() : look_.mutedText());
        // The name starts at x=44, after the 16-pixel glyph at x=16. Width minus 120 keeps the
        // text clear of the switch; for example, a 400-wide row gives the text 280 pixels.
        painter.drawText(QRect(44, 0, width() - 120, height()), Qt::AlignVCenter | Qt::AlignLeft, name_);
    }

private:
    ToolbarEntry tool_;
    QString name_;
    const SettingsLook& look_;
    ToggleSwitch* toggle_;
};

} // namespace

ToolsTab::ToolsTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Tools"), 6);
    layout->addWidget(roleLabel(QStringLiteral("Toggle to show/hide tools in the toolbar"), "note"));
    listLayout_ = addScrollingList(layout);
    bind([this] { syncRows(); });
}

void ToolsTab::rebuildRows()
{
    // A reset or a load may reorder the entries; the rows follow the configuration's order.
    if (card_ != nullptr) {
        // The old card is hidden at once, and its deletion waits for the event loop.
        card_->hide();
        card_->deleteLater();
    }
    // All three lookups are rebuilt from scratch, so they match the new card exactly.
    toggles_.clear();
    rows_.clear();
    order_.clear();
    auto* card = new SettingsCard(look());
    for (const ToolConfig& config : settings().toolConfigs()) {
        auto* row = new ToolRow(config.tool, config.name, look(), card);
        row->setObjectName(QStringLiteral("tool_") + entryName(config.tool));
        card->addRow(row);
        const ToolbarEntry tool = config.tool;
        const QPointer<SettingsState> state = context().settings;
        connect(row->toggle(), &QAbstractButton::clicked, this, [state, tool](bool on) {
            if (state) {
                state->setToolEnabled(tool, on);
            }
        });
        toggles_.insert(entryName(tool), row->toggle());
        rows_.insert(entryName(tool), row);
        order_.append(tool);
    }
    // The new card goes in at the top. The stretch is added only when the layout holds nothing
    // else, which happens on the first build. On later builds the old card stays in the layout
    // until its deferred deletion, so the count is above one and no second stretch is added.
    listLayout_->insertWidget(0, card);
    if (listLayout_->count() == 1) {
        listLayout_->addStretch(1);
    }
    card_ = card;
}

void ToolsTab::syncRows()
{
    // The order is compared by value. Since order_ starts empty, the first sync with a non-empty
    // configuration always builds.
    QList<ToolbarEntry> order;
    for (const ToolConfig& config : settings().toolConfigs()) {
        order.append(config.tool);
    }
    if (order != order_) {
        rebuildRows();
    }
    for (const ToolConfig& config : settings().toolConfigs()) {
        ToggleSwitch* toggle = toggles_.value(entryName(config.tool));
        // Blocks the switch's signals while it is set from the state, so a sync does not count as
        // a user change.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(config.enabled);
        // Repaints so the glyph and name colour follow the new switch state.
        rows_.value(entryName(config.tool))->update();
    }
}

ToggleSwitch* ToolsTab::toggle(ToolbarEntry tool) const
{
    return toggles_.value(entryName(tool));
}

// The order the current rows were built in.
QList<ToolbarEntry> ToolsTab::shownOrder() const
{
    return order_;
}

} // namespace pennoxa
