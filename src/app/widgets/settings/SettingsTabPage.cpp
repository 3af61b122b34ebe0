#include "widgets/settings/SettingsTabPage.h"

#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace pennoxa {

SettingsTabPage::SettingsTabPage(SettingsContext context, QWidget* parent)
    : QWidget(parent)
    , context_(std::move(context))
{
}

void SettingsTabPage::sync()
{
    if (!context_.settings) {
        return;
    }
    for (const auto& syncer : syncers_) {
        syncer();
    }
}

SwitchRow* SettingsTabPage::addSwitch(SettingsCard* card, const QString& label, const QString& description,
    std::function<bool(const SettingsState&)> read, std::function<void(SettingsState&, bool)> write)
{
    auto* row = new SwitchRow(label, description, look());
    card->addRow(row);
    ToggleSwitch* toggle = row->toggle();
    const QPointer<SettingsState> state = context_.settings;
    connect(toggle, &QAbstractButton::clicked, this, [state, write](bool on) {
        if (state) {
            write(*state, on);
        }
    });
    bind([this, toggle, read] {
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(read(settings()));
    });
    return row;
}

QLabel* SettingsTabPage::addHeading(QVBoxLayout* layout, const QString& text)
{
    auto* heading = roleLabel(text, "heading");
    layout->addWidget(heading);
    layout->addSpacing(4);
    return heading;
}

QVBoxLayout* SettingsTabPage::addPageColumn(const QString& heading, int spacing)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    addHeading(layout, heading);
    return layout;
}

QVBoxLayout* SettingsTabPage::addPaddedBody(SettingsCard* card, int bottom, int spacing)
{
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(16, 12, 16, bottom);
    if (spacing >= 0) {
        inner->setSpacing(spacing);
    }
    card->body()->addLayout(inner);
    return inner;
}

QVBoxLayout* SettingsTabPage::addScrollingList(QVBoxLayout* page)
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list);
    page->addWidget(scroll, 1);
    return column;
}

void SettingsTabPage::addSection(QVBoxLayout* layout, const QString& title, const QString& description)
{
    layout->addWidget(roleLabel(title, "section"));
    auto* text = roleLabel(description, "description");
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addSpacing(6);
}

} // namespace pennoxa
