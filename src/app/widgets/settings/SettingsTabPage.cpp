/*
 * Builds a settings tab out of controls that are each tied to one setting by a read function and a
 * write function. Each add helper connects the control's signal so that it writes into the live
 * settings object, and registers a syncer through bind() that later copies the current value back
 * into the control. sync() runs every syncer in the order they were registered, so the controls
 * show what the settings hold. The layout helpers give every tab the same heading, padding,
 * sections and scrolling list.
 */
#include "widgets/settings/SettingsTabPage.h"

#include "models/SettingsState.h"
#include "widgets/settings/SettingsControls.h"

#include <QHBoxLayout>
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
    // The QPointer becomes null once the settings object is destroyed. Every syncer dereferences
    // settings() without checking, so this guard must stay ahead of the loop.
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
    // The write handler captures its own copy of the guarded pointer, so a click that arrives
    // after the settings are gone writes nothing.
    const QPointer<SettingsState> state = context_.settings;
    connect(toggle, &QAbstractButton::clicked, this, [state, write](bool on) {
        if (state) {
            write(*state, on);
        }
    });
    bind([this, toggle, read] {
        // Blocking the toggle's signals while it is set from the settings keeps this programmatic
        // update from being reported as a change of its own.
        const QSignalBlocker blocker(toggle);
        toggle->setChecked(read(settings()));
    });
    return row;
}

SegmentedChoice* SettingsTabPage::addChoice(QVBoxLayout* layout, const QString& objectName,
    QList<SegmentedChoice::Option> options, std::function<int(const SettingsState&)> read,
    std::function<void(SettingsState&, int)> write)
{
    auto* choice = new SegmentedChoice(std::move(options), look());
    choice->setObjectName(objectName);
    layout->addWidget(choice);
    const QPointer<SettingsState> state = context_.settings;
    connect(choice, &SegmentedChoice::optionTapped, this, [state, write](int index) {
        if (state) {
            write(*state, index);
        }
    });
    bind([this, choice, read] { choice->setSelected(read(settings())); });
    return choice;
}

QList<SwatchButton*> SettingsTabPage::addSwatchRow(QVBoxLayout* layout, const QList<QRgb>& colors,
    int diameter, int spacing, SwatchButton::RingStyle ring, std::function<QRgb(const SettingsState&)> read,
    std::function<void(SettingsState&, QRgb)> write)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    QList<SwatchButton*> swatches;
    const QPointer<SettingsState> state = context_.settings;
    for (const QRgb color : colors) {
        auto* swatch = new SwatchButton(color, diameter, ring, look());
        row->addWidget(swatch);
        swatches.append(swatch);
        connect(swatch, &QAbstractButton::clicked, this, [state, write, color] {
            if (state) {
                write(*state, color);
            }
        });
    }
    row->addStretch(1);
    layout->addLayout(row);
    // Exactly the swatches whose colour equals the current value are marked. A value outside the
    // list marks none, and a colour listed twice marks both.
    bind([this, swatches, read] {
        const QRgb current = read(settings());
        for (SwatchButton* swatch : swatches) {
            swatch->setSelected(swatch->color() == current);
        }
    });
    return swatches;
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
    // The layout is created on the page itself and becomes its top-level layout. Zero margins
    // leave the padding to whatever holds the page.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    addHeading(layout, heading);
    return layout;
}

QVBoxLayout* SettingsTabPage::addPaddedBody(SettingsCard* card, int bottom, int spacing)
{
    auto* inner = new QVBoxLayout;
    // The body gets 16 px on each side and 12 on top. With the defaults it also gets 16 at the
    // bottom and 4 between rows.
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
    // setWidget gives the scroll area ownership of the list, which had no parent until here.
    // widgetResizable lets the list take the viewport's width, and the stretch factor of 1 makes
    // the area take the page's leftover height.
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
