/*
 * Builds the Whiteboard page: a row of colour swatches bound to the whiteboard colour, and a
 * displays section that is rebuilt from scratch on each bound update. Displays are queried afresh
 * on each rebuild; the refresh button only asks the settings state to trigger a refresh. With one
 * display the section shows a note. With two or more it shows an "All Displays" switch and one
 * checkbox per display, each writing to the state's list of monitor ids.
 */
#include "widgets/settings/WhiteboardTab.h"

#include "models/SettingsState.h"
#include "services/MultiMonitorService.h"
#include "widgets/settings/SettingsControls.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace pennoxa {

// A function-local static list, built once on the first call and shared by every caller.
const QList<QRgb>& WhiteboardTab::whiteboardSwatches()
{
    static const QList<QRgb> colors { 0xFFFAFAFA, 0xFFF2F2F2, 0xFFEEF6FB, 0xFF1F1F1F };
    return colors;
}

WhiteboardTab::WhiteboardTab(SettingsContext context, QWidget* parent)
    : SettingsTabPage(std::move(context), parent)
{
    QVBoxLayout* layout = addPageColumn(QStringLiteral("Whiteboard Settings"));
    auto* card = new SettingsCard(look(), this);
    QVBoxLayout* inner = addPaddedBody(card);
    const QPointer<SettingsState> state = this->context().settings;

    addSection(inner, QStringLiteral("Default Color"),
        QStringLiteral("Click to change the default whiteboard color"));
    // 32-pixel swatches spaced 10 apart with accent rings; the row reads and writes the state
    // through the given getter and setter.
    swatches_ = addSwatchRow(inner, whiteboardSwatches(), 32, 10, SwatchButton::RingStyle::accent,
        &SettingsState::whiteboardColor, &SettingsState::setWhiteboardColor);
    inner->addSpacing(16);

    // The title texts take the stretch, so the refresh button stays at the top right beside them.
    auto* titleRow = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    addSection(titles, QStringLiteral("Select Displays"),
        QStringLiteral(
            "Choose which monitors the Whiteboard Mode appears on. Click the refresh button to detect "
            "new displays."));
    titleRow->addLayout(titles, 1);
    refresh_ = new IconButton(QStringLiteral("refresh"), 30, look());
    refresh_->setToolTip(QStringLiteral("Refresh Displays"));
    refresh_->setObjectName(QStringLiteral("refreshDisplays"));
    titleRow->addWidget(refresh_, 0, Qt::AlignTop);
    inner->addLayout(titleRow);
    // This only sends a request to the state; the displays are read again when the bound rebuild
    // runs.
    connect(refresh_, &QAbstractButton::clicked, this, [state] {
        if (state) {
            state->triggerDisplayRefresh();
        }
    });
    // Rebuilt display widgets go into this fixed slot, so the section keeps its place under its
    // title.
    displaysLayout_ = new QVBoxLayout;
    inner->addLayout(displaysLayout_);
    layout->addWidget(card);
    layout->addStretch(1);
    bind([this] { rebuildDisplays(); });
}

QString WhiteboardTab::noteText() const
{
    return note_ != nullptr ? note_->text() : QString();
}

void WhiteboardTab::rebuildDisplays()
{
    // Asked again on every rebuild, so a display plugged in since shows after a refresh. The old
    // rows may be in the middle of delivering the tap that caused this, so they go later.
    if (displaysBox_ != nullptr) {
        displaysBox_->hide();
        displaysBox_->deleteLater();
    }
    // These are reset before building, so the accessors return null when the new display count
    // does not create those widgets.
    allDisplays_ = nullptr;
    note_ = nullptr;
    displayBoxes_.clear();
    displaysBox_ = new QWidget;
    displaysLayout_->addWidget(displaysBox_);
    auto* box = new QVBoxLayout(displaysBox_);
    box->setContentsMargins(0, 6, 0, 0);
    box->setSpacing(4);

    const QList<DisplayInfo> displays = context().displays->getAllDisplays();
    // With no displays, the new box is left empty.
    if (displays.isEmpty()) {
        return;
    }
    if (displays.size() == 1) {
        note_ = roleLabel(
            QStringLiteral("No extra displays connected. Connect an external monitor to choose specific "
                           "displays for the whiteboard."),
            "italic");
        note_->setWordWrap(true);
        box->addWidget(note_);
        return;
    }
    const QPointer<SettingsState> state = context().settings;
    const QStringList& ids = settings().whiteboardMonitorIds();
    // When "all" is in the id list, the switch is checked and every display box starts unchecked.
    const bool all = ids.contains(QStringLiteral("all"));
    allDisplays_ = new SwitchRow(QStringLiteral("All Displays"), QString(), look());
    allDisplays_->layout()->setContentsMargins(0, 4, 0, 4);
    allDisplays_->toggle()->setChecked(all);
    connect(allDisplays_->toggle(), &QAbstractButton::clicked, this, [this, state](bool on) {
        if (!state) {
            return;
        }
        if (on) {
            state->toggleWhiteboardMonitorId(QStringLiteral("all"));
        } else {
            // Turning "All Displays" off on its own means nothing; the boxes below choose.
            const QSignalBlocker blocker(allDisplays_->toggle());
            allDisplays_->toggle()->setChecked(true);
        }
    });
    box->addWidget(allDisplays_);
    // Ids are display positions as text: the second display has id "1" while its label reads
    // "Display 2".
    for (int position = 0; position < displays.size(); ++position) {
        QString label = QStringLiteral("Display %1").arg(position + 1);
        const QString& name = displays[position].name;
        // A non-empty name is appended in brackets unless it begins with the backslash prefix
        // tested here; for example, position 0 named "Main" reads "Display 1 (Main)".
        if (!name.isEmpty() && !name.startsWith(QLatin1String("\\\\.\\"))) {
            label += QStringLiteral(" (%1)").arg(name);
        }
        auto* check = new QCheckBox(label);
        const QString id = QString::number(position);
        // A box is checked only when its id is listed and "all" is not.
        check->setChecked(!all && ids.contains(id));
        connect(check, &QCheckBox::clicked, this, [state, id] {
            if (state) {
                state->toggleWhiteboardMonitorId(id);
            }
        });
        box->addWidget(check);
        displayBoxes_.append(check);
    }
}

} // namespace pennoxa
