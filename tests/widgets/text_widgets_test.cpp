/*
 * Drives TextInputDialog and InteractiveTextWidget with synthetic Qt key, input-method and pointer
 * events, then checks the text, positions, callbacks and signals they produce. The dialog fixture
 * records each submit callback as a Submitted entry and counts close callbacks. Its key() helper
 * reports whether an event was left unaccepted. The interactive fixture connects every signal to
 * counters and writes each moved position back into the element, so the widget follows a drag as
 * an owner would. firstInk compares rendered pixels of both widgets to check that committed text
 * lands where it was typed.
 */
#include "support/TestImages.h"
#include "widgets/InteractiveTextWidget.h"
#include "widgets/TextInputDialog.h"
#include "widgets/pointer_input.h"

#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

#include <gtest/gtest.h>

using namespace pennoxa;

namespace {

// One recorded call of the dialog's submit callback: the text, where it goes, and the id of the
// edited element when an existing one was opened.
struct Submitted {
    QString text;
    QPointF position;
    std::optional<QString> editingId;
};

class TextInputDialogTest : public ::testing::Test {
protected:
    // The default inputs are position (50, 60), an opaque colour, size 48, the text tool, no
    // starting text and no editing id. Each call builds a new dialog as a child of top and
    // overwrites box without deleting the previous dialog, so a second open leaves the first one
    // under top.
    void open(TextInputDialog::Inputs inputs = { { 50, 60 }, 0xFFF44336, 48.0, DrawingTool::text, {}, {} })
    {
        top.resize(400, 300);
        box = new TextInputDialog(
            inputs,
            [this](const QString& t, QPointF p, const std::optional<QString>& id) {
                // Only the submit callback fills submitted; the close callback just counts, so
                // tests can tell a close without a report from a submit.
                submitted.push_back({ t, p, id });
            },
            [this] { ++closes; }, &top);
        top.show();
    }

    // Returns whether the box let the key travel on.
    bool key(int code, const QString& text = {})
    {
        // A key code of 0 with text stands for a plain character that has no special key meaning.
        QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier, text);
        QCoreApplication::sendEvent(box, &event);
        // Qt key events start out accepted, so true here means the box cleared the flag and the
        // event would go on to the parent.
        return !event.isAccepted();
    }

    void type(const QString& text)
    {
        for (QChar c : text) {
            // Each character arrives as its own key press, the way a user types it.
            key(0, QString(c));
        }
    }

    QWidget top;
    TextInputDialog* box = nullptr;
    std::vector<Submitted> submitted;
    int closes = 0;
};

TEST_F(TextInputDialogTest, TypingAndBackspace)
{
    open();
    type("Hi");
    key(Qt::Key_Backspace);
    type("o");
    // "Hi", then a backspace gives "H", then "o" gives "Ho". The third backspace below acts on an
    // already empty text and must leave it empty.
    EXPECT_EQ(box->text(), "Ho");
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    EXPECT_EQ(box->text(), "");
}

TEST_F(TextInputDialogTest, LineBreaksAndControlCharactersAreNotTyped)
{
    open();
    type("a");
    key(0, "\n");
    // The text ends as "a", so neither "b" nor "c" gets in: a key event whose text holds a
    // carriage return is refused as a whole, not just the control character.
    key(0, "b\rc");
    key(Qt::Key_Tab, "\t");
    // Character 1 is a control character and is refused even with a real letter key code.
    key(Qt::Key_A, QString(QChar(1)));
    EXPECT_EQ(box->text(), "a");
}

TEST_F(TextInputDialogTest, DeadKeysAndInputMethodsTypeTheirComposedCharacters)
{
    open();
    // Both properties are asked in one query, as an input method would ask them.
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImCursorRectangle);
    QCoreApplication::sendEvent(box, &query);
    EXPECT_TRUE(query.value(Qt::ImEnabled).toBool()) << "the box takes input-method text";
    // The rectangle only has to overlap a 10 by 10 square at the typing position (50, 60).
    EXPECT_TRUE(query.value(Qt::ImCursorRectangle).toRect().intersects(QRect(50, 60, 10, 10)))
        << "a candidate window opens at the text";

    const auto compose = [this](const QString& preedit, const QString& commit) {
        // The preedit string comes with no attributes, and the commit string is set separately. An
        // empty commit means the composition is still open.
        QInputMethodEvent event(preedit, {});
        event.setCommitString(commit);
        QCoreApplication::sendEvent(box, &event);
    };
    type("caf");
    compose(QStringLiteral("\u00b4"), {}); // a dead acute, still composing
    EXPECT_EQ(box->text(), "caf");
    // Preedit text is held apart from the typed text until it is committed.
    EXPECT_EQ(box->preeditText(), QStringLiteral("\u00b4"));
    compose({}, QStringLiteral("\u00e9"));
    EXPECT_EQ(box->text(), QStringLiteral("caf\u00e9"));
    EXPECT_TRUE(box->preeditText().isEmpty());
    compose({}, QStringLiteral("\u65e5\u672c")); // an input method commits several at once
    // A committed line break is dropped just like a typed one.
    compose({}, QStringLiteral("\n")); // never a line break
    EXPECT_EQ(box->text(), QStringLiteral("caf\u00e9\u65e5\u672c"));

    // A composition still open when the box commits counts as typed.
    compose(QStringLiteral("\u00f1"), {});
    // The open preedit "ñ" is appended before submitting, so it appears at the end of the reported
    // text.
    key(Qt::Key_Return);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].text, QStringLiteral("caf\u00e9\u65e5\u672c\u00f1"));
}

TEST_F(TextInputDialogTest, KeysTravelOnToTheOverlay)
{
    open();
    // The box handles these keys, since typing works in the other tests, yet it leaves them
    // unaccepted so the overlay behind it still sees them.
    EXPECT_TRUE(key(0, "x"));
    EXPECT_TRUE(key(Qt::Key_Backspace));
}

TEST_F(TextInputDialogTest, EnterSubmitsTheTextAsTypedOnce)
{
    open();
    type(" hello ");
    key(Qt::Key_Return);
    key(Qt::Key_Enter);
    // Return, Enter and a direct submit() together still produce one report and one close: after
    // the first submit, later ones do nothing. The spaces are kept untrimmed.
    box->submit();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].text, " hello ");
    EXPECT_EQ(submitted[0].position, QPointF(50, 60));
    EXPECT_FALSE(submitted[0].editingId.has_value());
    EXPECT_EQ(closes, 1);
}

TEST_F(TextInputDialogTest, BlankNewTextIsDroppedSilently)
{
    open();
    // With no editing id, empty text closes the box without a report.
    key(Qt::Key_Return);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(closes, 1);

    open();
    // Text of spaces only counts as blank for new text as well.
    type("   ");
    key(Qt::Key_Enter);
    EXPECT_TRUE(submitted.empty());
}

TEST_F(TextInputDialogTest, EmptiedExistingTextIsStillReported)
{
    // The starting text "ab" and id "42" put the box in editing mode for an existing element.
    // There, an empty result is still reported with the id.
    open({ { 10, 10 }, 0xFF000000, 40.0, DrawingTool::text, QString("ab"), QString("42") });
    EXPECT_EQ(box->text(), "ab");
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    key(Qt::Key_Return);
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].text, "");
    EXPECT_EQ(submitted[0].editingId, QString("42"));
}

TEST_F(TextInputDialogTest, EscapeClosesWithoutReporting)
{
    open();
    type("draft");
    key(Qt::Key_Escape);
    EXPECT_TRUE(submitted.empty());
    EXPECT_EQ(closes, 1);
}

TEST_F(TextInputDialogTest, ShownSizeIsClampedFromTheRequestedOne)
{
    open({ { 0, 0 }, 0xFF000000, 2 * 4.0, DrawingTool::text, {}, {} });
    // A requested 8 is raised to 16, and below a requested 96 is cut to 72, so the shown size
    // stays between those bounds.
    EXPECT_EQ(box->shownFontSize(), 16.0);
    box->setInputs({ { 0, 0 }, 0xFF000000, 24 * 4.0, DrawingTool::text, {}, {} });
    EXPECT_EQ(box->shownFontSize(), 72.0);
}

TEST_F(TextInputDialogTest, SwitchingAwayFromTheTextToolCommitsAfterTheFrame)
{
    open();
    type("note");
    box->setInputs({ { 50, 60 }, 0xFFF44336, 48.0, DrawingTool::freehand, {}, {} });
    // Changing to another tool does not submit at once. The commit is queued and only happens when
    // the event loop runs.
    EXPECT_TRUE(submitted.empty());
    QCoreApplication::processEvents();
    ASSERT_EQ(submitted.size(), 1u);
    EXPECT_EQ(submitted[0].text, "note");
}

TEST_F(TextInputDialogTest, NewPositionOrElementStartsAFreshText)
{
    open();
    type("abc");
    box->setInputs({ { 80, 90 }, 0xFFF44336, 48.0, DrawingTool::text, QString("xy"), QString("7") });
    // A new position and editing id throw away the typed "abc" and load the element's own text.
    EXPECT_EQ(box->text(), "xy");
    EXPECT_EQ(box->currentPosition(), QPointF(80, 90));
}

TEST_F(TextInputDialogTest, TapOutsideCommitsAndDraggingTheRowMovesIt)
{
    open();
    type("Hi");
    // Drag the row by (30, 40), then tap elsewhere.
    pointer::drag(top, { 60, 80 }, { 90, 120 });
    EXPECT_TRUE(submitted.empty());
    pointer::tap(top, { 350, 250 });
    ASSERT_EQ(submitted.size(), 1u);
    // The press at (60, 80) lands on the row near (50, 60), and the drag moves it by (30, 40), so
    // the commit reports (50 + 30, 60 + 40). The tap at (350, 250) is outside the box and commits.
    EXPECT_EQ(submitted[0].position, QPointF(80, 100));
}

TEST_F(TextInputDialogTest, CursorBlinksOncePerSecond)
{
    open();
    box->cursorAnimation().setCurrentTime(0);
    // At 0 ms the bar is fully shown, at 500 ms gone, and halfway in time it is about halfway in
    // opacity.
    EXPECT_DOUBLE_EQ(box->cursorOpacity(), 1.0);
    box->cursorAnimation().setCurrentTime(500);
    EXPECT_NEAR(box->cursorOpacity(), 0.0, 1e-9);
    box->cursorAnimation().setCurrentTime(250);
    EXPECT_NEAR(box->cursorOpacity(), 0.5, 0.01);
}

// Where ink first appears in an image, scanning rows then columns.
QPoint firstInk(const QImage& image)
{
    // A pixel counts as ink when both its alpha and its red channel are above 128, which fits the
    // red text used below. top is the first row holding any ink. left is the smallest ink column
    // over all rows, so the two can come from different pixels.
    int top = -1;
    int left = image.width();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 128 && qRed(image.pixel(x, y)) > 128) {
                top = top < 0 ? y : top;
                left = std::min(left, x);
            }
        }
    }
    // With no ink at all the result is (image width, -1).
    return { left, top };
}

TEST_F(TextInputDialogTest, CommittedTextSitsFourPixelsRightAndBelowWhereItWasTyped)
{
    open({ { 50, 60 }, 0xFFFF0000, 40.0, DrawingTool::text, QString("T"), {} });
    // At 500 ms the cursor bar is fully transparent, so only the glyph is measured.
    box->cursorAnimation().setCurrentTime(500); // the bar is invisible mid-blink
    const QPoint typed = firstInk(pennoxa::testing::renderedWithChildren(top));
    box->hide();

    auto* element = new InteractiveTextWidget(&top);
    // The committed element uses the same text, position, colour and size as the dialog above, so
    // any difference in first ink comes from the two layouts alone.
    element->setElement({ "1", "T", { 50, 60 }, 0xFFFF0000, 40.0, 0 });
    element->show();
    const QPoint committed = firstInk(pennoxa::testing::renderedWithChildren(top));
    EXPECT_EQ(committed - typed, QPoint(4, 4));
}

class InteractiveTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        top.resize(400, 300);
        element = new InteractiveTextWidget(&top);
        // Every signal only bumps a counter, except moved, which also records the position.
        QObject::connect(element, &InteractiveTextWidget::tapped, [this] { ++taps; });
        QObject::connect(element, &InteractiveTextWidget::doubleTapped, [this] { ++doubleTaps; });
        QObject::connect(element, &InteractiveTextWidget::moved, [this](QPointF p) {
            moves.push_back(p);
            // Writing the reported position back is what makes the widget actually move. Without
            // it the element would stay at (100, 100) and the position check in
            // DragMovesOnlyWhileSelected would fail.
            element->setElement(element->element().copyWith(std::nullopt, p));
        });
        QObject::connect(element, &InteractiveTextWidget::moveStarted, [this] { ++moveStarts; });
        QObject::connect(element, &InteractiveTextWidget::moveEnded, [this] { ++moveEnds; });
        // The element holds "Hello" at (100, 100) in size 24 and is interactive but not selected.
        element->setElement({ "1", "Hello", { 100, 100 }, 0xFF000000, 24.0, 0 });
        element->setInteractive(true);
        top.show();
    }

    QWidget top;
    InteractiveTextWidget* element = nullptr;
    int taps = 0;
    int doubleTaps = 0;
    int moveStarts = 0;
    int moveEnds = 0;
    std::vector<QPointF> moves;
};

TEST_F(InteractiveTextTest, SingleTapIsReportedOnceADoubleTapIsRuledOut)
{
    pointer::tap(top, { 110, 110 });
    QCoreApplication::processEvents();
    // A single tap is held back while a double tap could still follow, so nothing is reported yet.
    EXPECT_EQ(taps, 0);
    // Ending the wait now stands for the double-tap interval running out.
    element->setDoubleTapTimeout(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(doubleTaps, 0);
}

TEST_F(InteractiveTextTest, DoubleTapIsNotAlsoATap)
{
    // A real double click at the same point as the taps in the other tests.
    QTest::mouseDClick(pointer::windowOf(top), Qt::LeftButton, {}, QPoint(110, 110));
    element->setDoubleTapTimeout(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(doubleTaps, 1);
    EXPECT_EQ(taps, 0);
}

TEST_F(InteractiveTextTest, DragMovesOnlyWhileSelected)
{
    pointer::drag(top, { 110, 110 }, { 140, 150 });
    // An unselected element ignores drags: no moveStarted and no moved signals.
    EXPECT_TRUE(moves.empty());
    EXPECT_EQ(moveStarts, 0);

    element->setSelected(true);
    pointer::drag(top, { 110, 110 }, { 140, 150 });
    EXPECT_EQ(moveStarts, 1);
    EXPECT_EQ(moveEnds, 1);
    ASSERT_FALSE(moves.empty());
    // Dragging by (30, 40) from an element at (100, 100) ends at (130, 140). The last moved signal
    // and the stored element agree.
    EXPECT_EQ(moves.back(), QPointF(130, 140));
    EXPECT_EQ(element->element().position, QPointF(130, 140));
}

TEST_F(InteractiveTextTest, PaddedBoxTakesPressesAroundTheText)
{
    element->setDoubleTapTimeout(0);
    // The box starts at the element's position; the text itself 4 pixels further in.
    pointer::tap(top, { 101, 101 });
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
    // (101, 101) lies inside the padded box even though the text starts at 104. (98, 98) lies
    // before the box's origin, so that tap adds nothing.
    pointer::tap(top, { 98, 98 });
    QCoreApplication::processEvents();
    EXPECT_EQ(taps, 1);
}

} // namespace
