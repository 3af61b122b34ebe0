/*
 * Drives a single ShortcutRecorderRow with synthetic mouse and key events and checks what it
 * records. Tapping the chip starts recording and gives the row focus. Key events then build a
 * combination, and recorded fires once with its text. After that, recording stops and the row
 * gives up focus. The tests also cover cancelling, clearing, empty rows, losing focus, and how
 * shifted symbols on different layouts map back to the physical key that parseKeyCombo expects.
 */
#include "services/KeyCombo.h"
#include "widgets/settings/ShortcutRecorderRow.h"

#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// One key event as the keyboard delivers it: which key, down or up, the modifiers held at that
// moment, and whether it is an auto-repeat.
struct Stroke {
    Qt::Key key;
    bool down;
    // The modifier state the event carries, which for a modifier key's own press already includes
    // that modifier.
    Qt::KeyboardModifiers held = Qt::NoModifier;
    bool repeat = false;
};

class ShortcutRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host_.resize(500, 60);
        // The row starts bound to Ctrl+Z, so tests can see whether a cancelled recording kept it.
        row_ = new ShortcutRecorderRow(
            { QStringLiteral("undo"), QStringLiteral("Undo"), QStringLiteral("Ctrl+Z") }, look_, &host_);
        row_->resize(500, 44);
        // A second focusable widget under the row, so a test can move focus away from the row.
        other_ = new QWidget(&host_);
        other_->setFocusPolicy(Qt::StrongFocus);
        other_->setGeometry(0, 44, 10, 10);
        host_.show();
        host_.activateWindow();
        // Focus changes only take effect in an active window, and the focus-loss test depends on
        // them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host_));
    }

    void tapChip() { QTest::mousePress(row_, Qt::LeftButton, {}, row_->chipRect().center()); }
    void tapClear() { QTest::mousePress(row_, Qt::LeftButton, {}, row_->clearRect().center()); }

    // Returns whether the row accepted the event. An accepted key does not propagate on to the
    // parent widgets.
    bool send(const Stroke& stroke)
    {
        QKeyEvent event(stroke.down ? QEvent::KeyPress : QEvent::KeyRelease, stroke.key, stroke.held,
            QString(), stroke.repeat);
        QCoreApplication::sendEvent(row_, &event);
        return event.isAccepted();
    }

    SettingsLook look_;
    QWidget host_;
    ShortcutRecorderRow* row_ = nullptr;
    QWidget* other_ = nullptr;
};

TEST_F(ShortcutRecorderTest, RecordsWhatIsPressed)
{
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    struct Case {
        const char* name;
        std::vector<Stroke> strokes;
        QString expected;
    };
    // A combination with a non-modifier key is recorded when that key goes down. Modifiers alone
    // are recorded when one of them is released: pressing Ctrl and Alt, then releasing Alt,
    // records "Ctrl+Alt". Auto-repeat events of a held Ctrl neither end the combination nor count
    // as a release. Escape is recorded as "ESC" rather than cancelling.
    const std::vector<Case> cases {
        { "a full combination at the moment its key goes down",
            { { Qt::Key_Control, true, Qt::ControlModifier }, { Qt::Key_Shift, true, ctrlShift },
                { Qt::Key_Z, true, ctrlShift } },
            QStringLiteral("Ctrl+Shift+Z") },
        { "Super and Alt written first and in that order",
            { { Qt::Key_Alt, true, Qt::AltModifier },
                { Qt::Key_Super_L, true, Qt::AltModifier | Qt::MetaModifier },
                { Qt::Key_F5, true, Qt::AltModifier | Qt::MetaModifier } },
            QStringLiteral("Super+Alt+F5") },
        { "two modifiers, one released",
            { { Qt::Key_Control, true, Qt::ControlModifier },
                { Qt::Key_Alt, true, Qt::ControlModifier | Qt::AltModifier },
                { Qt::Key_Alt, false, Qt::ControlModifier } },
            QStringLiteral("Ctrl+Alt") },
        { "a lone Shift", { { Qt::Key_Shift, true, Qt::ShiftModifier }, { Qt::Key_Shift, false } },
            QStringLiteral("Shift") },
        { "Escape is a key like any other", { { Qt::Key_Escape, true } }, QStringLiteral("ESC") },
        { "a key repeat of a held modifier changes nothing",
            { { Qt::Key_Control, true, Qt::ControlModifier },
                { Qt::Key_Control, false, Qt::ControlModifier, true },
                { Qt::Key_Control, true, Qt::ControlModifier, true },
                { Qt::Key_Space, true, Qt::ControlModifier } },
            QStringLiteral("Ctrl+SPACE") },
        { "a bracket key", { { Qt::Key_BracketLeft, true } }, QStringLiteral("[") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSignalSpy recorded(row_, &ShortcutRecorderRow::recorded);
        // Each case starts a new recording, since the previous case ended with recording off.
        tapChip();
        ASSERT_TRUE(row_->isRecording());
        EXPECT_EQ(row_->chipText(), QStringLiteral("Press keys..."));
        for (const Stroke& stroke : c.strokes) {
            EXPECT_TRUE(send(stroke)) << "every key is consumed while recording";
        }
        ASSERT_EQ(recorded.size(), 1);
        EXPECT_EQ(recorded.first().first().toString(), c.expected);
        EXPECT_FALSE(row_->isRecording());
        // Finishing a recording hands focus back, so later keys go to the rest of the window.
        EXPECT_FALSE(row_->hasFocus());
    }
}

TEST_F(ShortcutRecorderTest, ShiftedSymbolsAreRecordedByTheKeysUnshiftedNameAndParseBack)
{
    // As the X server delivers them: Qt names the symbol Shift gives, the scan code is the key's
    // (its evdev code plus 8).
    struct Case {
        Qt::Key key;
        const char* printed;
        quint32 scanCode;
        Qt::KeyboardModifiers held;
        QString expected;
        PhysicalKey physical;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // The name comes from the scan code, not the Qt key. Qt::Key_Slash with scan code 16 records
    // "7", and "ß" on scan code 20 records "-", the same as "_" with Shift.
    const std::vector<Case> cases {
        { Qt::Key_Exclam, "!", 10, ctrlShift, QStringLiteral("Ctrl+Shift+1"), PhysicalKey::digit1 },
        { Qt::Key_Plus, "+", 21, ctrlShift, QStringLiteral("Ctrl+Shift+="), PhysicalKey::equal },
        { Qt::Key_Underscore, "_", 20, ctrlShift, QStringLiteral("Ctrl+Shift+-"), PhysicalKey::minus },
        { Qt::Key_BraceLeft, "{", 34, Qt::ShiftModifier, QStringLiteral("Shift+["),
            PhysicalKey::bracketLeft },
        { Qt::Key_Question, "?", 61, Qt::AltModifier | Qt::ShiftModifier, QStringLiteral("Alt+Shift+/"),
            PhysicalKey::slash },
        // Shift+7 on a German layout prints "/", which names another key.
        { Qt::Key_Slash, "/", 16, ctrlShift, QStringLiteral("Ctrl+Shift+7"), PhysicalKey::digit7 },
        // An unshifted key whose symbol has no name (a German "ß" on the minus key).
        { Qt::Key_ssharp, "\u00df", 20, Qt::ControlModifier, QStringLiteral("Ctrl+-"), PhysicalKey::minus },
        // Letters keep the letter, with Shift or without.
        { Qt::Key_Z, "Z", 52, ctrlShift, QStringLiteral("Ctrl+Shift+Z"), PhysicalKey::z },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        QSignalSpy recorded(row_, &ShortcutRecorderRow::recorded);
        tapChip();
        // The constructor takes the native scan code, with native virtual key and native modifiers
        // left at 0, followed by the printed text.
        QKeyEvent press(QEvent::KeyPress, c.key, c.held, c.scanCode, 0, 0, QString::fromUtf8(c.printed));
        QCoreApplication::sendEvent(row_, &press);
        ASSERT_EQ(recorded.size(), 1);
        const QString combo = recorded.first().first().toString();
        EXPECT_EQ(combo, c.expected);
        // Each recorded text must parse back to the physical key that the case expects, so it can
        // be registered.
        const auto parsed = parseKeyCombo(combo);
        ASSERT_TRUE(parsed.has_value()) << "every recorded combination registers";
        EXPECT_EQ(parsed->key, c.physical);
    }
}

TEST_F(ShortcutRecorderTest, ModifierPressesAloneKeepRecording)
{
    QSignalSpy recorded(row_, &ShortcutRecorderRow::recorded);
    tapChip();
    // No release and no non-modifier key has come yet, so the combination is not finished.
    send({ Qt::Key_Control, true, Qt::ControlModifier });
    send({ Qt::Key_Shift, true, Qt::ControlModifier | Qt::ShiftModifier });
    EXPECT_TRUE(row_->isRecording());
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(ShortcutRecorderTest, KeysPassWhenNotRecording)
{
    QSignalSpy recorded(row_, &ShortcutRecorderRow::recorded);
    // Outside recording the row leaves key events unaccepted, so they reach the widgets above it.
    EXPECT_FALSE(send({ Qt::Key_A, true }));
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(ShortcutRecorderTest, ClearButtonCancelsRecordingOrClears)
{
    QSignalSpy recorded(row_, &ShortcutRecorderRow::recorded);
    QSignalSpy cleared(row_, &ShortcutRecorderRow::cleared);
    QSignalSpy recording(row_, &ShortcutRecorderRow::recordingChanged);
    // Tapping the chip shows the clear button even before anything is pressed.
    tapChip();
    ASSERT_TRUE(row_->isClearButtonShown());
    // While recording, the clear button only cancels: recordingChanged fires twice, for the start
    // and for the stop, and cleared never fires.
    tapClear();
    EXPECT_FALSE(row_->isRecording());
    EXPECT_TRUE(cleared.isEmpty()) << "cancelling keeps the old combination";
    EXPECT_EQ(recording.size(), 2);

    // Under the pointer a set combination offers the clear button.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row_, &enter);
    ASSERT_TRUE(row_->isClearButtonShown());
    // Once recording is off, the same button empties the combination and emits cleared.
    tapClear();
    EXPECT_EQ(cleared.size(), 1);
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(ShortcutRecorderTest, AnEmptyRowShowsRecordAndNoClearButtonEvenUnderThePointer)
{
    // An empty combination text makes the row an unbound one.
    row_->setShortcut({ QStringLiteral("undo"), QStringLiteral("Undo"), QString() });
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(row_, &enter);
    EXPECT_EQ(row_->chipText(), QStringLiteral("Record"));
    EXPECT_FALSE(row_->isClearButtonShown());
}

TEST_F(ShortcutRecorderTest, LosingFocusStopsRecordingWithoutAChange)
{
    QSignalSpy recorded(row_, &ShortcutRecorderRow::recorded);
    tapChip();
    ASSERT_TRUE(row_->hasFocus());
    // Moving focus to the other widget ends recording, and the chip shows the old combination
    // again.
    other_->setFocus(Qt::MouseFocusReason);
    EXPECT_FALSE(row_->isRecording());
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(row_->chipText(), QStringLiteral("Ctrl+Z"));
}

} // namespace
